#pragma once
// What the data-set session asks of the main window: the visible side of the loaded and empty
// states, the caption, the status strip and the deferred-event queue. Every call does nothing by
// default, so the session runs headless in tests and tools.

#include "records/NoteRecord.h"

#include <string>
#include <vector>

namespace norvo {

class SessionView
{
public:
    virtual ~SessionView() = default;

    virtual void setBusy(bool /*busy*/) {}
    virtual void beep() {}
    // Menus, toolbars, file selector, status strip, tree and editor for the loaded (or empty)
    // state; `writable` is loaded and not read-only.
    virtual void applyDataLoaded(bool /*loaded*/, bool /*writable*/) {}
    virtual void setCaption(const std::string& /*caption*/) {}
    virtual void clearEditor() {}
    // 1 the note tree, 4 the style tree.
    virtual void showView(int /*view*/) {}
    // The file selector strip: the shown file's name and picture number.
    virtual void showFileSelector(const std::string& /*text*/, int /*picture*/) {}
    virtual void setDeleteFileEnabled(bool /*enabled*/) {}
    virtual void setStatusText(const std::string& /*text*/) {}
    virtual void setDataSetPanel(const std::string& /*text*/) {}
    // The line of note dates under the tree, and the reminder panel of the status strip.
    virtual void setDateLine(const std::string& /*text*/) {}
    virtual void setReminderPanel(const std::string& /*text*/, bool /*iconVisible*/) {}
    // Codes of the main window's second deferred queue (8: refresh after a data set change).
    virtual void postDelayedEvent(int /*code*/) {}
    // Saves the note or style being edited (the editor's own save); false when it could not.
    virtual bool saveEdit() { return true; }
    virtual void discardEdit() {}
    virtual void focusTree() {}
    virtual void modalStarted() {}
    virtual void modalEnded() {}

    // ---- The folder and note tree (NotesTree) ----------------------------------------------
    // Enables a tool or menu item by its object name ("btnBack", "mnuAddSection", "mnuTl_13",
    // "mnuSend_0", ...).
    virtual void setToolEnabled(const std::string& /*name*/, bool /*enabled*/) {}
    // The editor opens an empty note (or folder note) built from the style, shows the title box
    // with the focus and its text selected; the user's save comes back as NotesTree::SaveNote.
    virtual void openNewNote(long /*styleId*/, bool /*folder*/) {}
    // The editor shows the title box and gives it the focus (renaming a note or folder).
    virtual void startTitleEdit() {}
    // The style chooser: folder or note mode, the style preselected; the chosen style's record
    // number, 0 when cancelled.
    virtual long chooseStyle(bool /*folderMode*/, long preselected) { return preselected; }
    // Shows the icon picker next to the note pane; a pick comes back as NotesTree::SetItemIcon.
    virtual void showIconPicker() {}
    // The note dirty flag of the editor was cleared or set by the core.
    virtual void noteModifiedChanged(bool /*modified*/) {}

    // ---- Styles (StylesView, StyleDefaults) ------------------------------------------------
    // Shows or hides a tool or menu by its object name ("btnStdStyles", "mnuStyles").
    virtual void setToolVisible(const std::string& /*name*/, bool /*visible*/) {}
    // A new caption for a tool or menu item; "\n" breaks a large toolbar caption in two.
    virtual void setToolCaption(const std::string& /*name*/, const std::string& /*caption*/) {}
    // Status panel 3: the default style for new notes (" Style: " and its name).
    virtual void setStylePanel(const std::string& /*text*/) {}
    // The style chooser in one of its modes (1 to 9) with the style preselected; the chosen
    // style's id, 0 when cancelled.
    virtual long pickStyle(int /*mode*/, long preselected) { return preselected; }
    // The editor shows a style's sections for editing; its save comes back as
    // StylesView::SaveStyle.
    virtual void showStyleSections(const NoteRecord& /*style*/,
                                   const std::vector<NoteSection>& /*sections*/)
    {
    }
    // The editor opens a new style with these sections, marks the first one and puts the
    // focus in its label.
    virtual void openNewStyle(const std::vector<NoteSection>& /*sections*/) {}
    // Removes the mark from the section being edited.
    virtual void clearSectionMark() {}
    // Opens the style properties dialog over the shown style; its OK comes back as
    // StylesView::ApplyLinkParameters.
    virtual void editStyleProperties() {}
};

} // namespace norvo
