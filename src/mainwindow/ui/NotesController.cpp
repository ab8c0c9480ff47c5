/*
 * NotesController connects the main window with the notes tree. It implements NotesTreeView and
 * StyleDefaultsView, mostly by forwarding to the window UI, the editor and the tree UI. It
 * registers the toolbar and menu commands, most of them only for the notes view. It routes Cut,
 * Copy and Paste either to the tree or to the focused text box, and keeps their enabled states
 * current through focus, selection and clipboard signals. Tree commands run through treeCommand,
 * so the tree shows its selection after each one. Style and folder choices use hooks in the
 * options when these are set, and dialogs otherwise.
 */
#include "mainwindow/ui/NotesController.h"

#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/EditorController.h"
#include "mainwindow/ui/FileSelector.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmTlPick.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionLabelBox.h"
#include "platform/ModalCount.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/WindowIds.h"
#include "styles/StyleDefaults.h"
#include "styles/StylesView.h"
#include "styles/ui/frmStySel.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace norvo {

namespace {

// The style chooser's modes for the style of this one note or folder, and for a new file's
// defaults for its notes and its folders.
constexpr int kChooseNoteStyle = 4;
constexpr int kChooseFolderStyle = 7;
constexpr int kChooseFileNoteStyle = 2;
constexpr int kChooseFileFolderStyle = 3;
// The file list's entry of the styles.
constexpr int kStylesEntry = 1;
// The mode of a new note or folder that opens the style chooser.
constexpr int kAskForStyle = 4;

} // namespace

NotesController::NotesController(MainParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

void NotesController::connectTree()
{
    // Cut items stay in the tree, greyed, until their Paste moves them.
    if (auto* model = qobject_cast<TreeListModel*>(m_parts.window->noteTreeView()->model()))
        model->setDimmed([this](int item) {
            // Only the notes view dims items; in the styles view no item is greyed, even while a
            // cut is waiting.
            return m_parts.session->view() == kNotesView && m_parts.notes->cutWaiting(item);
        });
    m_parts.treeUi->setStyleMenuHandler(
        [this](int item) { (void)m_parts.styleDefaults->PopMnuSetStyle(item); });
    m_parts.treeUi->setIconTarget([this](int icon) {
        // The chosen icon goes to the styles tree in the styles view and to the notes tree
        // otherwise.
        const EditResult result = m_parts.session->view() == kStylesView
                                      ? m_parts.styles->SetItemIcon(icon)
                                      : m_parts.notes->SetItemIcon(icon);
        // Nothing was changed (a failed record write has said why).
        if (result == EditResult::Failed)
            beep();
    });
}

void NotesController::addCommands(CommandRouter& router)
{
    // Cut, Copy and Paste act on the widget with the focus: the tree or a text box.
    router.add(QStringLiteral("btnCut"), [this] { editCommand(EditAction::Cut); });
    router.add(QStringLiteral("btnCopy"), [this] { editCommand(EditAction::Copy); });
    router.add(QStringLiteral("btnPaste"), [this] { editCommand(EditAction::Paste); });
    // Each focus change hooks the newly focused plain text box or line edit. Qt::UniqueConnection
    // keeps a box that gets the focus again from being connected twice and calling updateEditTools
    // more than once per change.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A text box tells when its selection comes and goes while it has the focus.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(now))
            connect(plain, &QPlainTextEdit::selectionChanged, this,
                    &NotesController::updateEditTools, Qt::UniqueConnection);
        else if (auto* line = qobject_cast<QLineEdit*>(now))
            connect(line, &QLineEdit::selectionChanged, this, &NotesController::updateEditTools,
                    Qt::UniqueConnection);
        // The target of the edit tools may have changed with the focus, so their states are
        // recomputed at once.
        updateEditTools();
    });
    // A clipboard change can turn Paste on or off.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &NotesController::updateEditTools);
    NotesTree& notes = *m_parts.notes;
    // Option 24 has the toolbar's new note and new folder ask for their styles.
    router.add(
        QStringLiteral("btnNewNote"),
        [this, &notes] { treeCommand([&] { (void)notes.NewNote(newItemMode()); }); }, kNotesView);
    router.add(
        QStringLiteral("btnNewFldr"),
        [this, &notes] { treeCommand([&] { (void)notes.NewFolder(newItemMode()); }); }, kNotesView);
    // The keys choose for themselves whether the style is asked for.
    router.add(
        QStringLiteral("keyNewNote"),
        [this, &notes] { treeCommand([&] { (void)notes.NewNote(0); }); }, kNotesView);
    // kAskForStyle makes the new note open the style chooser whatever the option says; keyNewNote
    // passes 0 and does not ask.
    router.add(
        QStringLiteral("keyNewNoteAskStyle"),
        [this, &notes] { treeCommand([&] { (void)notes.NewNote(kAskForStyle); }); }, kNotesView);
    router.add(
        QStringLiteral("keyNewFolderAskStyle"),
        [this, &notes] { treeCommand([&] { (void)notes.NewFolder(kAskForStyle); }); }, kNotesView);
    router.add(
        QStringLiteral("btnDelete"), [this] { deleteCommand(); }, kNotesView);
    router.add(
        QStringLiteral("btnCancel"), [this] { cancelCommand(); }, kNotesView);
    router.add(
        QStringLiteral("btnBack"), [this] { historyStep(false); }, kNotesView);
    router.add(
        QStringLiteral("btnFwd"), [this] { historyStep(true); }, kNotesView);
    router.add(
        QStringLiteral("mnuChgName"),
        [this, &notes] { treeCommand([&] { (void)notes.RenameFile(); }); }, kNotesView);
    // New File is registered without a view, unlike Delete File below.
    router.add(QStringLiteral("mnuNewFile"), [this] { newFileCommand(); });
    router.add(
        QStringLiteral("mnuDeleteFile"),
        [this, &notes] { treeCommand([&] { notes.deleteFile(); }); }, kNotesView);
    // Encrypts the shown note, or un-encrypts it when it is encrypted.
    router.add(
        QStringLiteral("btnEncrypt"),
        [this] { (void)m_parts.encryption->DecryptNote(m_parts.session->noteTree()); }, kNotesView);
    // The switch works from either view, so it is not limited to the notes view.
    router.add(QStringLiteral("mnuSwStyles"), [this] { switchStylesAndNotes(); });
    // A damaged tree file is rebuilt from the file's notes; a sound one gets back notes that no
    // item shows.
    router.add(
        QStringLiteral("mnuRebuildTree"),
        [this] { treeCommand([this] { (void)m_parts.session->RebuildCurrentTree(); }); },
        kNotesView);
}

int NotesController::newItemMode() const
{
    return m_parts.session->options().promptForStyle() ? kAskForStyle : 0;
}

void NotesController::newFileCommand()
{
    // The edit in hand is kept (or the half-made item dropped) before another file is shown.
    if (m_parts.session->noteDirty())
        m_parts.session->SaveIt(false);
    else if (m_parts.notes->creationPending())
        m_parts.notes->CancelEdit();
    // The save or cancel above runs first, so NewFileCommand starts with no pending edit in the
    // shown file.
    treeCommand([this] { (void)m_parts.notes->NewFileCommand(); });
}

namespace {

// The widget the Edit menu's Cut, Copy and Paste act on: the notes tree, or a text box.
enum class EditTarget
{
    None,
    Tree,
    Text
};

// A null focus widget gives None. The tree is checked before the text box types, and the view and
// its viewport both count as the tree.
EditTarget editTargetOf(QWidget* focus, const TreeListView* tree)
{
    if (!focus)
        return EditTarget::None;
    if (focus == tree || focus == tree->viewport())
        return EditTarget::Tree;
    if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QLineEdit*>(focus))
        return EditTarget::Text;
    return EditTarget::None;
}

} // namespace

void NotesController::editCommand(EditAction action)
{
    // The hook, when set, names the widget the user was in, so a menu holding the focus does not
    // turn the target into None.
    QWidget* focus = m_editFocus ? m_editFocus() : QApplication::focusWidget();
    switch (editTargetOf(focus, m_parts.window->noteTreeView())) {
    case EditTarget::Tree:
        // In the styles view a tree-focused Cut, Copy or Paste does nothing, and the early return
        // also skips the refresh of the tools.
        if (m_parts.session->view() != kNotesView)
            return;
        // The chained conditional picks exactly one of the three tree operations; its result is
        // discarded.
        treeCommand([this, action] {
            NotesTree& notes = *m_parts.notes;
            (void)(action == EditAction::Cut    ? notes.CutItems()
                   : action == EditAction::Copy ? notes.CopyItems()
                                                : notes.PasteItems());
        });
        break;
    case EditTarget::Text:
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            if (action == EditAction::Cut)
                plain->cut();
            else if (action == EditAction::Copy)
                plain->copy();
            else
                plain->paste();
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            if (action == EditAction::Cut)
                rich->cut();
            else if (action == EditAction::Copy)
                rich->copy();
            else
                rich->paste();
        } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            // In a section label box Paste goes through pasteClean; Cut and Copy behave as in any
            // line edit.
            auto* label = qobject_cast<SectionLabelBox*>(line);
            if (action == EditAction::Cut)
                line->cut();
            else if (action == EditAction::Copy)
                line->copy();
            else if (label)
                label->pasteClean();
            else
                line->paste();
        }
        break;
    case EditTarget::None:
        break;
    }
    // The action may have changed the selection or the clipboard, so all three tools are
    // re-evaluated.
    updateEditTools();
}

void NotesController::updateEditTools()
{
    QWidget* focus = m_editFocus ? m_editFocus() : QApplication::focusWidget();
    bool cut = false;
    bool copy = false;
    bool paste = false;
    // On a read-only data set only Copy of selected text can be enabled.
    const bool writable = !m_parts.session->readOnly();
    switch (editTargetOf(focus, m_parts.window->noteTreeView())) {
    case EditTarget::Tree: {
        const bool notes = m_parts.session->view() == kNotesView && writable;
        // Tree Cut and Copy need the notes view, a writable data set and at least one item, so an
        // empty tree disables both.
        cut = copy = notes && m_parts.session->noteTree().count() > 0;
        paste = notes && m_parts.notes->pasteAvailable();
        break;
    }
    case EditTarget::Text: {
        bool selected = false;
        bool readOnlyBox = false;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            selected = plain->textCursor().hasSelection();
            readOnlyBox = plain->isReadOnly();
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            selected = rich->textCursor().hasSelection();
            readOnlyBox = rich->isReadOnly();
        } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            selected = line->hasSelectedText();
            readOnlyBox = line->isReadOnly();
        }
        copy = selected;
        cut = selected && writable && !readOnlyBox;
        // Paste into a text box needs non-empty clipboard text, so a clipboard holding only an
        // image leaves it disabled.
        paste = writable && !readOnlyBox && !QApplication::clipboard()->text().isEmpty();
        break;
    }
    case EditTarget::None:
        break;
    }
    // With no target all three flags stay false, and all three tools end up disabled.
    m_parts.window->setToolEnabled(QStringLiteral("btnCut"), cut);
    m_parts.window->setToolEnabled(QStringLiteral("btnCopy"), copy);
    m_parts.window->setToolEnabled(QStringLiteral("btnPaste"), paste);
}

void NotesController::treeCommand(const std::function<void()>& command)
{
    command();
    // Running after the command makes the tree's highlight follow whatever item the command made
    // current.
    m_parts.treeUi->showSelection();
}

void NotesController::deleteCommand()
{
    // With several sections, the current one goes; otherwise the tree's item.
    if (m_parts.editor->deleteCurrentSection())
        return;
    treeCommand([this] {
        // A label edit in progress is cancelled before the deletion, except while a new item is
        // still pending creation.
        if (m_parts.treeUi->labelEditing() && !m_parts.notes->creationPending())
            m_parts.treeUi->cancelLabelEdit();
        m_parts.notes->DeleteItem();
    });
}

void NotesController::cancelCommand()
{
    // Cancel first ends only a label edit; only a later Cancel reaches the tree's CancelEdit.
    treeCommand([this] {
        if (m_parts.treeUi->labelEditing())
            m_parts.treeUi->cancelLabelEdit();
        else
            m_parts.notes->CancelEdit();
    });
}

void NotesController::historyStep(bool forward)
{
    treeCommand([this, forward] {
        // The label edit is committed rather than cancelled, so a name being typed is kept before
        // moving through the history.
        if (m_parts.treeUi->labelEditing())
            m_parts.treeUi->commitLabelEdit();
        m_parts.notes->HistoryStep(forward);
    });
}

void NotesController::switchStylesAndNotes()
{
    if (m_parts.session->view() == kNotesView) {
        // The file list is moved to the styles entry before the trees switch to it.
        m_parts.session->fileList().setCurrentIndex(kStylesEntry);
        m_parts.notes->SwitchTrees(kStylesEntry);
    } else {
        // From the styles view the current file is found again by its key, as if the user had
        // chosen it.
        onFileChosen(q(m_parts.session->currentFileKey()));
    }
}

void NotesController::showItem(int index)
{
    // An index outside the tree is ignored.
    if (!m_parts.session->noteTree().isValidIndex(index))
        return;
    m_parts.notes->SelectItem(index);
    (void)m_parts.styleDefaults->SetUpStyles();
    // The lock panel is cleared for item 0, or when the loaded note buffer's number is 0.
    if (index == 0 || m_parts.session->records().noteBuffer().number == 0)
        m_parts.editor->setLockPanel(false, 0);
    m_parts.treeUi->showSelection();
}

void NotesController::onFileChosen(const QString& key)
{
    TreeList& files = m_parts.session->fileList();
    // An unknown key gives -1, and then nothing changes.
    const int index = files.findData(key.toStdString());
    if (index < 0)
        return;
    files.setCurrentIndex(index);
    m_parts.notes->SwitchTrees(index);
    m_parts.treeUi->showSelection();
}

void NotesController::lockPanelClick()
{
    // Clicks are ignored outside the notes view or before data is loaded.
    if (m_parts.session->view() == kNotesView && m_parts.session->dataLoaded())
        m_parts.encryption->lockPanelClicked(m_parts.session->noteTree());
}

// ---- NotesTreeView and StyleDefaultsView ----------------------------------------------------

void NotesController::beep()
{
    m_parts.windowUi->beep();
}

void NotesController::shownNoteToClipboard()
{
    NoteEditor* editor = m_parts.window->noteEditor();
    const bool sealed = m_parts.session->records().noteBuffer().isSealed();
    // A locked note shows only its notice: there is no text to give away.
    if (editor->sectionCount() == 0 || (sealed && !editor->editable()))
        return;
    // Once setMimeData is called, the clipboard owns this object.
    auto* mime = new QMimeData;
    mime->setText(editor->NoteAsText());
    // The desktop's clipboard managers keep no history of an encrypted note's text.
    if (sealed)
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setMimeData(mime);
}

void NotesController::cutMarksChanged()
{
    // Repainting the viewport makes the dimming callback run again, so greyed items match the cut
    // marks.
    m_parts.window->noteTreeView()->viewport()->update();
}

void NotesController::setBusy(bool busy)
{
    m_parts.windowUi->setBusy(busy);
}

void NotesController::setCaption(const std::string& caption)
{
    m_parts.windowUi->setCaption(caption);
}

void NotesController::setStatusText(const std::string& text)
{
    m_parts.windowUi->setStatusText(text);
}

void NotesController::setToolEnabled(const std::string& name, bool enabled)
{
    m_parts.windowUi->setToolEnabled(name, enabled);
}

void NotesController::showFileSelector(const std::string& text, int picture)
{
    m_parts.windowUi->showFileSelector(text, picture);
}

void NotesController::clearEditor()
{
    m_parts.windowUi->clearEditor();
}

void NotesController::discardEdit()
{
    m_parts.editor->discardEdit();
}

void NotesController::focusTree()
{
    m_parts.windowUi->focusTree();
}

// The folder flag is not used; the editor opens the new item from the style id alone.
void NotesController::openNewNote(long styleId, bool /*folder*/)
{
    m_parts.editor->openNewNote(styleId);
}

void NotesController::startTitleEdit()
{
    m_parts.editor->startTitleEdit();
}

long NotesController::chooseStyle(bool folderMode, long preselected)
{
    // Folder mode and note mode select different modes of the same chooser, through pickStyle.
    return pickStyle(folderMode ? kChooseFolderStyle : kChooseNoteStyle, preselected);
}

long NotesController::chooseFileStyle(bool folderMode, long preselected)
{
    return pickStyle(folderMode ? kChooseFileFolderStyle : kChooseFileNoteStyle, preselected);
}

void NotesController::showIconPicker()
{
    m_parts.treeUi->ShowIconPicker();
}

std::string NotesController::pickFolder(const std::string& caption, const std::string& instruction,
                                        std::string& fileKey, const std::string& preselect)
{
    // When the options supply a folder picker, it answers in place of the dialog and receives
    // fileKey to fill in.
    if (m_parts.options->folderPicker)
        return m_parts.options->folderPicker(fileKey, preselect);
    frmTlPick picker(*m_parts.session, m_parts.window);
    // The scope object lives until the return, so the modal count covers the whole time the picker
    // is open.
    ModalCount::Scope modal;
    return picker.GetRecNo(q(caption), q(instruction), fileKey, preselect, true, false);
}

void NotesController::setStylePanel(const std::string& text)
{
    m_parts.windowUi->setStylePanel(text);
}

long NotesController::pickStyle(int mode, long preselected)
{
    // When the options supply a style chooser, it answers in place of the frmStySel dialog and
    // receives the same mode and preselection.
    if (m_parts.options->styleChooser)
        return m_parts.options->styleChooser(mode, preselected);
    return frmStySel::choose(m_parts.session->records(), m_parts.session->styleTree(), preselected,
                             mode, m_parts.window);
}

} // namespace norvo
