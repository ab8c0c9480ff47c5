/*
 * Runs interchange imports in stages separated by posted delayed events. importFile(), or the
 * picker, stores the path in m_importPath and posts kShowImport. showImportWindow() asks where the
 * Notes go and posts kImportIntoFolder or kImportAsNewFile. importPosted() then takes the path and
 * imports. Making an interchange file and making a file from a folder run at once. Each entry
 * point settles the open note first.
 */
#include "mainwindow/ui/InterchangeController.h"

#include "dataset/SystemFiles.h"
#include "interchange/InterchangeSession.h"
#include "interchange/ui/NvxImport.h"
#include "interchange/ui/nvxFile.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/frm1.h"
#include "platform/ModalCount.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/WindowIds.h"

namespace norvo {

InterchangeController::InterchangeController(MainParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

void InterchangeController::addCommands(CommandRouter& router)
{
    router.add(
        QStringLiteral("mnuMakeNVX"), [this] { MakeInterchangeFile(); }, kNotesView);
    router.add(
        QStringLiteral("mnuImportNVX"), [this] { pickFileToImport(); }, kNotesView);
    router.add(
        QStringLiteral("mnuMakeFileFromFolder"), [this] { makeFileFromFolder(); }, kNotesView);
}

void InterchangeController::connectEvents()
{
    SessionWindowUi& ui = *m_parts.windowUi;
    // One handler per stage; importPosted() is told whether the Notes go into a new file.
    ui.onDelayedEvent(MsgPost::kShowImport, [this] { showImportWindow(); });
    ui.onDelayedEvent(MsgPost::kImportIntoFolder, [this] { importPosted(false); });
    ui.onDelayedEvent(MsgPost::kImportAsNewFile, [this] { importPosted(true); });
}

void InterchangeController::MakeInterchangeFile()
{
    if (!m_parts.notes->SettleOpenNote())
        return;
    DataSetSession& session = *m_parts.session;
    InterchangeFile file;
    // When the tree gives nothing to write, no picker opens.
    if (!MakeInterchangeFromTree(session, file))
        return;
    const TreeList& tree = session.noteTree();
    const int current = tree.currentIndex();
    // The current item's text goes to the picker, or an empty string when no item is current.
    const std::string currentText = tree.isValidIndex(current) ? tree.item(current).text : "";
    {
        // In its own block, so the picker and the modal count end before the selection is touched.
        nvxFile picker(*m_parts.port, *m_parts.settings, session.dataSetPath(), m_parts.window);
        picker.nvxFileInit(NvxMode::Make, &file, currentText);
        ModalCount::Scope modal;
        picker.exec();
    }
    // A selection of two or more Notes is cleared once the picker has closed.
    if (session.noteTree().selectedCount() >= 2)
        m_parts.notes->ClearMultiSelection(true);
}

void InterchangeController::pickFileToImport()
{
    if (!m_parts.notes->SettleOpenNote())
        return;
    nvxFile picker(*m_parts.port, *m_parts.settings, m_parts.session->dataSetPath(),
                   m_parts.window);
    // Import mode writes no file, hence no InterchangeFile.
    picker.nvxFileInit(NvxMode::Import, nullptr, {});
    {
        ModalCount::Scope modal;
        if (picker.exec() != QDialog::Accepted)
            return;
    }
    // The chosen path is not imported yet; it goes through the same posted stages as a dropped
    // file.
    importFile(picker.chosenPath());
}

void InterchangeController::importFile(const std::string& path)
{
    m_importPath = path;
    m_parts.windowUi->postDelayedEvent(MsgPost::kShowImport);
}

void InterchangeController::showImportWindow()
{
    // Nothing pending, or a note that will not settle, leaves the window closed; in the second
    // case the path stays stored.
    if (m_importPath.empty() || !m_parts.notes->SettleOpenNote())
        return;
    DataSetSession& session = *m_parts.session;
    // Outside the notes view, the tree is first switched to the file list's entry for the current
    // file.
    if (session.view() != kNotesView) {
        // The import goes into a file: show the one last shown.
        const int entry = session.fileList().findData(session.currentFileKey());
        m_parts.notes->SwitchTrees(entry);
    }
    NvxImport dialog(session, m_parts.window);
    // A file the import window cannot read is forgotten, so a later posted code finds nothing to
    // import.
    if (!dialog.InitImport(m_importPath)) {
        m_importPath.clear();
        return;
    }
    {
        ModalCount::Scope modal;
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    switch (dialog.choice()) {
    case NvxImport::Choice::IntoFolder:
        // The chosen folder is made current now, so the posted import lands in it.
        m_parts.notes->GoToItem(dialog.chosenFileKey(), dialog.chosenFolderData());
        m_parts.windowUi->postDelayedEvent(MsgPost::kImportIntoFolder);
        break;
    case NvxImport::Choice::NewFile:
        m_parts.windowUi->postDelayedEvent(MsgPost::kImportAsNewFile);
        break;
    case NvxImport::Choice::None:
        return;
    }
    frm1& w = *m_parts.window;
    // The main window is brought back only when it is minimized or hidden.
    if (w.isMinimized() || !w.isVisible()) {
        w.showNormal();
        w.raise();
        w.activateWindow();
    }
}

void InterchangeController::importPosted(bool newFile)
{
    // The path is taken and the member emptied, so each stored path is imported at most once; the
    // clear leaves the moved-from string empty.
    const std::string path = std::move(m_importPath);
    m_importPath.clear();
    if (path.empty())
        return;
    DataSetSession& session = *m_parts.session;
    if (newFile) {
        // The file just made is the file list's current entry.
        m_parts.notes->SwitchTrees(session.fileList().currentIndex(), true);
    }
    // A count above zero means Notes were imported, and the current item is shown again.
    if (ImportInterchangeFile(session, path, newFile) > 0)
        m_parts.notes->ShowItem();
}

void InterchangeController::makeFileFromFolder()
{
    if (!m_parts.notes->SettleOpenNote())
        return;
    DataSetSession& session = *m_parts.session;
    const std::string key = MakeFileFromFolder(session);
    // An empty key means no file was made.
    if (key.empty())
        return;
    // The new file is opened at its root item.
    m_parts.notes->GoToItem(key, RootItemData());
}

} // namespace norvo
