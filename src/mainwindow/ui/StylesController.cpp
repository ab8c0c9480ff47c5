/*
 * Drives the main window's styles view. It registers the view's commands on the router, opens the
 * style tree's context menu, and imports and exports style interchange files. It also carries out
 * the callbacks the styles view uses to reach the window, the editor and the status strip,
 * forwarding to the objects in MainParts. Every import goes through importStyleFile, which first
 * settles any pending edit and then gives a frmNVS dialog a callback that imports and reselects
 * the first style. The file pickers remember the last import and export folders in the private
 * settings.
 */
#include "mainwindow/ui/StylesController.h"

#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/EditorController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/FileFcns.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/WindowIds.h"
#include "settings/PrivateIni.h"
#include "setup/StandardStyles.h"
#include "styles/StylesView.h"
#include "styles/ui/frmNVS.h"
#include "styles/ui/prStyles.h"
#include "time/DateFormat.h"
#include "time/DayNumber.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>

namespace norvo {

StylesController::StylesController(MainParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

void StylesController::connectTree()
{
    TreeListView* styleTree = m_parts.window->styleTreeView();
    // With the custom policy the tree emits customContextMenuRequested with a point relative to
    // its viewport, which is mapped to global coordinates before the menu opens there.
    styleTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(styleTree, &QWidget::customContextMenuRequested, this,
            [this, styleTree](const QPoint& at) {
                showStyleMenu(styleTree->viewport()->mapToGlobal(at));
            });
}

void StylesController::addCommands(CommandRouter& router)
{
    router.add(
        QStringLiteral("btnNewNote"), [this] { (void)m_parts.styles->NewStyle(); }, kStylesView);
    router.add(
        QStringLiteral("btnStdStyles"), [this] { importStandardStyles(); }, kStylesView);
    router.add(
        QStringLiteral("mnuMakeNVX"), [this] { makeStyleFile(); }, kStylesView);
    router.add(
        QStringLiteral("mnuImportNVX"), [this] { importChosenStyleFile(); }, kStylesView);
    // Insert and Alt+Insert make a new style here (there is no style to choose for one).
    for (const char* key : {"keyNewNote", "keyNewNoteAskStyle"})
        router.add(
            QString::fromLatin1(key), [this] { (void)m_parts.styles->NewStyle(); }, kStylesView);
    router.add(
        QStringLiteral("btnDelete"), [this] { deleteCommand(); }, kStylesView);
    router.add(
        QStringLiteral("btnCancel"), [this] { m_parts.styles->CancelEdit(); }, kStylesView);
}

void StylesController::deleteCommand()
{
    // A current section of several goes; otherwise the style itself (with its questions).
    NoteEditor* editor = m_parts.window->noteEditor();
    // A current section above 0 means a section is selected; with the section count, DeleteCommand
    // decides whether to delete that section or the style.
    const bool section = editor->currentSection() > 0;
    // Only when DeleteCommand returns true does the editor drop the current section; that call's
    // result is ignored.
    if (m_parts.styles->DeleteCommand(section, editor->sectionCount()))
        (void)editor->DeleteSection(false);
}

void StylesController::showItem(int index)
{
    // Indices the style tree does not hold are ignored.
    if (m_parts.styles->tree().isValidIndex(index))
        m_parts.styles->SelectItem(index);
}

void StylesController::showStyleMenu(const QPoint& where)
{
    // Opens only in the styles view, and only when the styles view allows a menu.
    if (m_parts.session->view() != kStylesView || !m_parts.styles->CanOpenMenu())
        return;
    QMenu menu(m_parts.window);
    menu.setObjectName(QStringLiteral("popTlStyle"));
    // An entry with a null caption is a separator; the loop tests the caption, not the index.
    constexpr int kSeparator = -1;
    const std::pair<int, const char*> items[] = {
        {StyleMenu::kChangeIcon, "Change &Icon"},
        {StyleMenu::kResetIcon, "Reset Icon"},
        {kSeparator, nullptr},
        {StyleMenu::kDelete, "&Delete"},
        {StyleMenu::kRename, "Rena&me"},
        {kSeparator, nullptr},
        {StyleMenu::kProperties, "P&roperties"},
        {kSeparator, nullptr},
        {StyleMenu::kMakeInterchange, "Ma&ke Style Interchange File"},
        {StyleMenu::kImportInterchange, "&Import Style Interchange File"}};
    for (const auto& [index, caption] : items) {
        if (!caption) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(caption));
        // Each action's object name is built from its menu index, so the name changes if an index
        // value changes.
        action->setObjectName(QStringLiteral("mnuTlStyle_%1").arg(index));
        connect(action, &QAction::triggered, this, [this, index] {
            // Three entries are handled by this controller; every other index goes to the styles
            // view's PopMnuTlStyle.
            if (index == StyleMenu::kChangeIcon)
                showIconPicker();
            else if (index == StyleMenu::kImportInterchange)
                importChosenStyleFile();
            else if (index == StyleMenu::kMakeInterchange)
                makeStyleFile();
            else
                (void)m_parts.styles->PopMnuTlStyle(index);
        });
    }
    // menu.exec() blocks in a nested event loop, and the scope covers that whole time.
    ModalCount::Scope modal;
    menu.exec(where);
}

bool StylesController::importStyleFile(const std::string& path)
{
    DataSetSession& session = *m_parts.session;
    // With no data set loaded there is nothing to import into.
    if (!session.dataLoaded())
        return false;
    if (session.readOnly()) {
        m_parts.port->showMessage("This DataSet is open for Read Only access: no styles can be "
                                  "imported into it.\r\n" +
                                      path,
                                  MsgCode::OkInformation, kProgramTitle);
        return false;
    }
    // The import changes the styles list under whatever is being edited.
    if (session.noteDirty()) {
        if (!session.SaveIt(false))
            return false;
    } else if (m_parts.notes->creationPending()) {
        m_parts.notes->CancelEdit();
    } else if (m_parts.styles->creationPending()) {
        m_parts.styles->CancelEdit();
    }
    frmNVS dialog(
        *m_parts.port,
        [this, &session](const StyleInterchangeFile& file, const std::vector<bool>& chosen) {
            setBusy(true);
            const bool imported = ImportChosenStyles(session.dataSet(), *m_parts.port,
                                                     session.styleTree(), file, chosen, NowStamp())
                                      .ok;
            // The busy state is lowered before the result is checked, so the cursor is restored on
            // failure too.
            setBusy(false);
            // After a successful import the selection is cleared and the first style becomes
            // current. In the styles view this goes through SelectItem so the editor follows;
            // otherwise only the tree list changes.
            if (imported) {
                TreeList& styles = session.styleTree();
                styles.clearSelection();
                if (session.view() == kStylesView)
                    m_parts.styles->SelectItem(0);
                else
                    styles.setCurrentIndex(0);
            }
            return imported;
        },
        m_parts.window);
    // A file the dialog cannot load returns false without the dialog being shown.
    if (!dialog.Init(path))
        return false;
    ModalCount::Scope modal;
    // True only when the dialog was accepted.
    return dialog.exec() == QDialog::Accepted;
}

void StylesController::importChosenStyleFile()
{
    PrivateIni& settings = *m_parts.settings;
    settings.SectionName("NVS Files");
    // Defaults to the data set's folder until a folder has been remembered.
    const std::string lastDir = settings.GetString("LastImportDir", m_parts.session->dataSetPath());
    const std::string path =
        m_parts.port->pickFile(FilePickMode::Open, "Select Style Interchange File", lastDir,
                               "Norvo! Styles (*.nvs)|*.nvs|All Files (*.*)|*.*");
    // An empty path means the picker was cancelled.
    if (path.empty())
        return;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // The folder is written only when it changed, and the section is selected again before the
    // write.
    if (dir != lastDir) {
        settings.SectionName("NVS Files");
        (void)settings.IniWrite("LastImportDir", dir);
    }
    (void)importStyleFile(path);
}

void StylesController::makeStyleFile()
{
    DataSetSession& session = *m_parts.session;
    // Stops when nothing is loaded or when a dirty note fails to save.
    if (!session.dataLoaded() || (session.noteDirty() && !session.SaveIt(false)))
        return;
    std::string proposed = "Styles Exported on " + FormatStamp(NowStamp(), "Short Date") + ".nvs";
    // Slashes and backslashes from the short date format become hyphens, so the proposed name
    // holds no path separators.
    std::replace_if(
        proposed.begin(), proposed.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
    PrivateIni& settings = *m_parts.settings;
    settings.SectionName("NVX Files");
    const std::string lastDir = settings.GetString("LastExportDir", session.dataSetPath());
    std::string path = m_parts.port->pickFile(
        FilePickMode::Save, "Save Style Interchange As:", lastDir + "/" + proposed,
        "Norvo! Styles (*.nvs)|*.nvs|All Files (*.*)|*.*");
    TreeList& styles = session.styleTree();
    // Cancelling the picker also clears the style selection.
    if (path.empty()) {
        styles.clearSelection();
        return;
    }
    // A name without an extension gets ".nvs"; a name with any extension keeps it.
    if (std::filesystem::path(path).extension().empty())
        path += ".nvs";
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir != lastDir) {
        settings.SectionName("NVX Files");
        (void)settings.IniWrite("LastExportDir", dir);
    }
    setBusy(true);
    const StyleInterchangeFile file =
        MakeStyleInterchange(session.records(), styles, NowStamp().substr(0, 8));
    const StyleInterchangeResult written = WriteStyleInterchangeFile(path, file);
    // The selection is cleared and the busy state lowered whether or not the write succeeded, so
    // the cursor is normal while any error is shown.
    styles.clearSelection();
    setBusy(false);
    // The result tests false on failure, and only then is its message shown.
    if (!written)
        m_parts.port->showMessage(written.message, MsgCode::OkExclamation, kProgramTitle);
}

void StylesController::importStandardStyles()
{
    const std::string path = StandardStylesPath(m_parts.options->appDir);
    // A missing standard file is reported here and is not passed on to the import.
    if (!FileExists(path)) {
        m_parts.port->showMessage("Standard Styles file (" + path + ") is missing!",
                                  MsgCode::OkInformation, kProgramTitle);
        return;
    }
    (void)importStyleFile(path);
}

// ---- StylesTreeView ------------------------------------------------------------------------

void StylesController::beep()
{
    // These callbacks forward to the window UI, so the styles view shares the window's beep, busy
    // depth, status panels and tool handling.
    m_parts.windowUi->beep();
}

void StylesController::setBusy(bool busy)
{
    m_parts.windowUi->setBusy(busy);
}

void StylesController::setStatusText(const std::string& text)
{
    m_parts.windowUi->setStatusText(text);
}

void StylesController::setStylePanel(const std::string& text)
{
    m_parts.windowUi->setStylePanel(text);
}

void StylesController::setToolEnabled(const std::string& name, bool enabled)
{
    m_parts.windowUi->setToolEnabled(name, enabled);
}

void StylesController::setToolVisible(const std::string& name, bool visible)
{
    // Visibility goes straight to the window's tool set, not through the window UI.
    m_parts.window->tools().setVisible(q(name), visible);
}

void StylesController::setToolCaption(const std::string& band, const std::string& name,
                                      const std::string& caption)
{
    // Toolbar buttons show their caption on one line under the icon, as the desktop's toolbars
    // do: a caption broken in two would make the whole bar taller in one view than in the other.
    const QString text = q(caption).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Only actions whose parent object is named band get the caption; the same tool name in other
    // bands keeps its text.
    for (QAction* action : m_parts.window->tools().actions(q(name)))
        if (action->parent() && action->parent()->objectName() == q(band))
            action->setText(text);
}

void StylesController::clearEditor()
{
    m_parts.windowUi->clearEditor();
}

void StylesController::discardEdit()
{
    m_parts.editor->discardEdit();
}

void StylesController::focusTree()
{
    m_parts.windowUi->focusTree();
}

void StylesController::clearSectionMark()
{
    m_parts.window->noteEditor()->RefreshBox();
}

void StylesController::showStyleSections(const NoteRecord& /*style*/,
                                         const std::vector<NoteSection>& sections)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    editor->setStylesView(true);
    // The sections are editable only when the data set is not read-only.
    editor->BuildNote(sections, !m_parts.session->readOnly());
}

void StylesController::openNewStyle(const std::vector<NoteSection>& sections)
{
    NoteEditor* editor = m_parts.window->noteEditor();
    editor->setStylesView(true);
    // A new style is always editable; section 1 takes the focus and its label is opened for
    // editing.
    editor->BuildNote(sections, true);
    editor->focusSection(1);
    editor->editLabel(1);
}

void StylesController::showIconPicker()
{
    m_parts.treeUi->ShowIconPicker();
}

void StylesController::editStyleProperties()
{
    // The one section count goes to linkParameters, load and ApplyLinkParameters, so all three
    // work on the same number of sections.
    const int count = m_parts.window->noteEditor()->sectionCount();
    prStyles dialog(m_parts.window);
    dialog.setBeeper([this] { beep(); });
    dialog.load(m_parts.styles->linkParameters(count), count);
    ModalCount::Scope modal;
    // The values are applied only when the dialog is accepted, and the apply result is ignored.
    if (dialog.exec() == QDialog::Accepted)
        (void)m_parts.styles->ApplyLinkParameters(dialog.values(), count);
}

} // namespace norvo
