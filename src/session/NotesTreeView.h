#pragma once
// What the folder and note tree (NotesTree) asks of the window around it: the tools it enables,
// the caption and status, the editor's side of creating and renaming, and the choosers.

#include <string>

namespace norvo {

class NotesTreeView
{
public:
    virtual ~NotesTreeView() = default;

    virtual void beep() = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    // Enables a tool or menu item by its object name ("btnBack", "mnuAddSection", "mnuTl_13",
    // "mnuSend_0", ...).
    virtual void setToolEnabled(const std::string& name, bool enabled) = 0;
    // The file selector strip: the shown file's name and picture number.
    virtual void showFileSelector(const std::string& text, int picture) = 0;
    virtual void clearEditor() = 0;
    virtual void discardEdit() = 0;
    virtual void focusTree() = 0;
    // The editor opens an empty note (or folder note) built from the style, shows the title box
    // with the focus and its text selected; the user's save comes back as NotesTree::SaveNote.
    virtual void openNewNote(long styleId, bool folder) = 0;
    // The editor shows the title box and gives it the focus (renaming a note or folder).
    virtual void startTitleEdit() = 0;
    // The style chooser: folder or note mode, the style preselected; the chosen style's record
    // number, 0 when cancelled.
    virtual long chooseStyle(bool folderMode, long preselected) = 0;
    // The same for a new file's defaults: the style of its new notes or of its new folders.
    virtual long chooseFileStyle(bool folderMode, long preselected) = 0;
    // Shows the icon picker next to the note pane; a pick comes back as NotesTree::SetItemIcon.
    virtual void showIconPicker() = 0;
    // One item was cut or copied: the shown note goes on the desktop's clipboard as plain text
    // too, for other programs.
    virtual void shownNoteToClipboard() {}
    // The items waiting for a Paste after a Cut changed (NotesTree::cutWaiting).
    virtual void cutMarksChanged() {}
    // The folder picker: a file (its key in `fileKey`, empty for the shown file, and the key
    // chosen on return) and a folder of it, `preselect` marked first. The chosen item's data
    // string; empty when cancelled. A window without a picker cancels.
    virtual std::string pickFolder(const std::string& /*caption*/,
                                   const std::string& /*instruction*/, std::string& /*fileKey*/,
                                   const std::string& /*preselect*/)
    {
        return {};
    }
};

} // namespace norvo
