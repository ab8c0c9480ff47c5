/*
 * Runs the HTML and text exporters over the tree the window shows. prepare refuses to start when
 * no data set is loaded or when saving a dirty note fails, and shownTree picks the styles tree in
 * the styles view and the notes tree otherwise. After the dialog closes, resetSelection narrows a
 * multiple selection to the current item.
 */
#include "mainwindow/ui/ExportController.h"

#include "export/ExportNotes.h"
#include "export/ui/frmHTML.h"
#include "export/ui/frmText.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/frm1.h"
#include "platform/AppPaths.h"
#include "session/DataSetSession.h"

namespace norvo {

ExportController::ExportController(MainParts& parts) : m_parts(parts) {}

void ExportController::addCommands(CommandRouter& router)
{
    router.add(QStringLiteral("btnExpHTML"), [this] { exportHtml(); });
    router.add(QStringLiteral("btnExpText"), [this] { exportText(); });
}

bool ExportController::prepare()
{
    DataSetSession& session = *m_parts.session;
    if (!session.dataLoaded())
        return false;
    // A clean note needs no save; a dirty note must save successfully before the export can start.
    return !session.noteDirty() || session.SaveIt(false);
}

TreeList& ExportController::shownTree()
{
    DataSetSession& session = *m_parts.session;
    return session.view() == kStylesView ? session.styleTree() : session.noteTree();
}

void ExportController::resetSelection(TreeList& tree)
{
    // A selection of 0 or 1 items is left alone. With 2 or more, only the current item stays
    // selected, or none if there is no current index (-1).
    if (tree.selectedCount() < 2)
        return;
    const int current = tree.currentIndex();
    tree.clearSelection();
    if (current >= 0)
        (void)tree.setSelected(current, true);
}

void ExportController::exportHtml()
{
    if (!prepare())
        return;
    TreeList& tree = shownTree();
    RecordsNoteSource notes(m_parts.session->records());
    // The HTML template path is HtmlOut.html in the shipped data directory found from the running
    // executable.
    frmHTML dialog(*m_parts.settings, *m_parts.port, m_parts.options->appDir,
                   ShippedDataDir(CurrentExecutablePath()) + "/HtmlOut.html", m_parts.window);
    dialog.TLInit(tree, notes, m_parts.session->view() == kStylesView);
    dialog.ShowExporter();
    resetSelection(tree);
}

void ExportController::exportText()
{
    if (!prepare())
        return;
    DataSetSession& session = *m_parts.session;
    TreeList& tree = shownTree();
    const TreeList& files = session.fileList();
    // The text exporter is given the file list's current item text, or an empty name when that
    // list has no valid current item.
    const std::string fileName =
        files.isValidIndex(files.currentIndex()) ? files.item(files.currentIndex()).text : "";
    RecordsNoteSource notes(session.records());
    frmText dialog(*m_parts.settings, *m_parts.port, session.dataSetPath(), m_parts.window);
    dialog.TLInit(tree, notes, session.view() == kStylesView, fileName);
    dialog.ShowExporter();
    resetSelection(tree);
}

} // namespace norvo
