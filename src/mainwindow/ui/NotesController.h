#pragma once
// The main window's side of the folder and note tree: what the tree asks of the window
// (NotesTreeView), the default styles' questions (StyleDefaultsView), the tree's commands,
// the click that shows an item, the file list and the switch between notes and styles.

#include "mainwindow/ui/MainParts.h"
#include "session/NotesTreeView.h"
#include "styles/StyleDefaultsView.h"

#include <QObject>
#include <functional>

namespace norvo {

class CommandRouter;

class NotesController : public QObject, public NotesTreeView, public StyleDefaultsView
{
    Q_OBJECT

public:
    NotesController(MainParts& parts, QObject* parent);

    // Connects the tree's menus, its icon picker and the file list.
    void connectTree();
    void addCommands(CommandRouter& router);

    // The user made note tree item `index` current: shows the note and its dates.
    void showItem(int index);
    // The user chose the file with that key in the file list.
    void onFileChosen(const QString& key);
    // The click on the lock panel of the status strip.
    void lockPanelClick();

    // NotesTreeView
    void beep() override;
    void shownNoteToClipboard() override;
    void cutMarksChanged() override;
    void setBusy(bool busy) override;
    void setCaption(const std::string& caption) override;
    void setStatusText(const std::string& text) override;
    void setToolEnabled(const std::string& name, bool enabled) override;
    void showFileSelector(const std::string& text, int picture) override;
    void clearEditor() override;
    void discardEdit() override;
    void focusTree() override;
    void openNewNote(long styleId, bool folder) override;
    void startTitleEdit() override;
    long chooseStyle(bool folderMode, long preselected) override;
    long chooseFileStyle(bool folderMode, long preselected) override;
    void showIconPicker() override;
    std::string pickFolder(const std::string& caption, const std::string& instruction,
                           std::string& fileKey, const std::string& preselect) override;
    // StyleDefaultsView
    void setStylePanel(const std::string& text) override;
    long pickStyle(int mode, long preselected) override;

    enum class EditAction
    {
        Cut,
        Copy,
        Paste
    };
    // The Edit menu's Cut, Copy and Paste on the widget with the focus; their enabled states
    // follow that widget (the tree: its clipboard; a text box: its selection and the system
    // clipboard; nothing on a read-only data set but Copy of selected text).
    void editCommand(EditAction action);
    // Where Cut, Copy and Paste act (the box or tree the user was in, even while a menu holds
    // the focus); by default the focused widget.
    void setEditFocus(std::function<QWidget*()> editFocus) { m_editFocus = std::move(editFocus); }
    void updateEditTools();

private:
    // A tree command: the label being edited in the tree ends first as `command` needs, and
    // the tree shows the selection afterwards.
    void treeCommand(const std::function<void()>& command);
    // The mode of a new note or folder from the toolbar: 4 (ask for the style) or 0.
    int newItemMode() const;
    void newFileCommand();
    void deleteCommand();
    void cancelCommand();
    void historyStep(bool forward);
    void switchStylesAndNotes();

    MainParts& m_parts;
    std::function<QWidget*()> m_editFocus;
};

} // namespace norvo
