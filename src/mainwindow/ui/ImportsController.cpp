/*
 * Opens the three import windows, both from the notes view's commands and from files that are
 * dropped or handed over. Every path first asks NotesTree::SettleOpenNote() to settle the note
 * being edited, and stops if it refuses. Each window runs modally inside a ModalCount::Scope. A
 * handed-over file waits for a zero-delay timer, so its window opens only after the event that
 * brought it has returned.
 */
#include "mainwindow/ui/ImportsController.h"

#include "imports/ui/frmCSV.h"
#include "imports/ui/frmImport.h"
#include "imports/ui/frmImportPages.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/frm1.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/WindowIds.h"
#include "settings/PrivateIni.h"

#include <QTimer>
#include <cstdlib>
#include <filesystem>

namespace norvo {

ImportsController::ImportsController(MainParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

void ImportsController::addCommands(CommandRouter& router)
{
    // Each of the three tools is registered with the router together with kNotesView.
    router.add(
        QStringLiteral("btnImpText"), [this] { pickDelimitedText(); }, kNotesView);
    router.add(
        QStringLiteral("btnImpBmk"), [this] { importBookmarks(); }, kNotesView);
    router.add(
        QStringLiteral("btnImpPages"), [this] { importPages(); }, kNotesView);
}

void ImportsController::pickDelimitedText()
{
    if (!m_parts.notes->SettleOpenNote())
        return;
    PrivateIni& settings = *m_parts.settings;
    settings.SectionName("CSV Files");
    // The last folder used for an import, or the data set's own folder when none is stored.
    const std::string lastDir = settings.GetString("LastImportDir", m_parts.session->dataSetPath());
    const std::string path = m_parts.port->pickFile(
        FilePickMode::Open, "Select Delimited Text File to Import", lastDir,
        "All Files (*.*)|*.*|CSV Files(*.csv)|*.csv|Text Files (*.txt)|*.txt");
    if (path.empty())
        return;
    // The chosen file's folder: "/home/u/lists/a.csv" gives "/home/u/lists". It is stored only
    // when it differs from the folder the picker started in, and the section is selected again
    // just before the write.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir != lastDir) {
        settings.SectionName("CSV Files");
        (void)settings.IniWrite("LastImportDir", dir);
    }
    showCsvWizard(path);
}

void ImportsController::importDelimitedText(const std::string& path)
{
    // The path is captured by value because the caller's string may be gone when the timer fires;
    // the note is settled then, not now.
    QTimer::singleShot(0, this, [this, path] {
        if (m_parts.notes->SettleOpenNote())
            showCsvWizard(path);
    });
}

void ImportsController::showCsvWizard(const std::string& path)
{
    frmCSV wizard(*m_parts.session, *m_parts.notes, m_parts.window);
    // A file the wizard cannot take ends here, before any modal count is taken.
    if (!wizard.Init(path))
        return;
    ModalCount::Scope modal;
    wizard.exec();
}

void ImportsController::importBookmarks()
{
    if (!m_parts.notes->SettleOpenNote())
        return;
    // With HOME unset, the bookmarks wizard gets an empty start folder.
    const char* home = std::getenv("HOME");
    frmImport wizard(*m_parts.session, *m_parts.notes, home ? home : "", m_parts.window);
    ModalCount::Scope modal;
    wizard.exec();
}

void ImportsController::importPages()
{
    if (m_parts.notes->SettleOpenNote())
        showPagesWindow({});
}

void ImportsController::importCherryTree(const std::string& path)
{
    QTimer::singleShot(0, this, [this, path] {
        if (m_parts.notes->SettleOpenNote())
            showPagesWindow(path);
    });
}

void ImportsController::showPagesWindow(const std::string& cherryTree)
{
    frmImportPages window(*m_parts.session, *m_parts.notes, m_parts.window);
    // An empty path opens the window with no source chosen; a CherryTree path is preset as the
    // source.
    if (!cherryTree.empty())
        window.setSource(frmImportPages::Source::CherryTree, QString::fromStdString(cherryTree));
    ModalCount::Scope modal;
    window.exec();
}

} // namespace norvo
