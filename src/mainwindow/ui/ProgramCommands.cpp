/*
 * Adds the program-level commands to a CommandRouter under their tool names and carries them out
 * against the shared MainParts. They cover a modal About box, the tip-of-the-day dialog, the help
 * viewer pages, a key list window, starting the chosen browser, and a backup. The backup asks
 * first and then starts the backup program detached.
 */
#include "mainwindow/ui/ProgramCommands.h"

#include "mainwindow/ui/BackupReminderPrompt.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmKeys.h"
#include "mainwindow/ui/frmStart.h"
#include "mainwindow/ui/frmTips.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "session/WindowIds.h"
#include "settings/SystemParmsFile.h"
#include "text/StoredText.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"

#include <QProcess>

namespace norvo {

QString backupProgramOf(const MainOptions& options)
{
    // An empty option falls back to the prompt's default program.
    return options.backupProgram.isEmpty() ? BackupReminderPrompt::defaultProgram()
                                           : options.backupProgram;
}

ProgramCommands::ProgramCommands(MainParts& parts) : m_parts(parts) {}

void ProgramCommands::addCommands(CommandRouter& router)
{
    router.add(QStringLiteral("btnAbout"), [this] { showAbout(); });
    router.add(QStringLiteral("btnHelpTips"), [this] { showTipOfTheDay(); });
    router.add(QStringLiteral("btnHelpF1"), [] { HelpViewer::instance().ShowHelpContents(); });
    router.add(QStringLiteral("btnHelpSrch"), [] { HelpViewer::instance().ShowHelpContents(); });
    // The key list is the window's own keyboard map, not a page that could drift from it.
    router.add(QStringLiteral("btnHelpKeys"), [this] {
        // Parented to the window and shown without exec(), so it stays open beside the window and
        // Qt deletes it with the window; each use opens another one.
        auto* keys = new frmKeys(m_parts.window);
        keys->show();
    });
    router.add(QStringLiteral("btnHelpHelp"), [] { HelpViewer::instance().ShowHelpOnHelp(); });
    router.add(QStringLiteral("btnBackup"), [this] { runBackup(); });
}

void ProgramCommands::showAbout()
{
    frmStart about(m_parts.window);
    about.InitAbout();
    // Held for the whole of exec(); SingleInstance refuses hand-offs while ModalCount is above
    // zero.
    ModalCount::Scope modal;
    about.exec();
}

void ProgramCommands::showTipOfTheDay()
{
    frmTips tips(*m_parts.system, *m_parts.port, m_parts.window);
    tips.ShowTips();
}

bool ProgramCommands::startBrowser()
{
    // The chosen browser, from its stored path (field 15 is indexed by browser number).
    const SystemParms& parms = m_parts.system->parms();
    // A browser number of 0 or below means none is chosen; the path is then empty and no start is
    // tried.
    const QString path = parms.browser > 0
                             ? q(UnescapeDelims(GetField1(parms.browserPaths, parms.browser)))
                             : QString();
    // False both when there is no path and when the process failed to start.
    return !path.isEmpty() && QProcess::startDetached(path, {});
}

void ProgramCommands::runBackup()
{
    const int answer = m_parts.port->showMessage(
        "Warning - the Backup can not be run while Norvo! is running. \r\n"
        "If you continue, Norvo! will be shut down and then restarted \r\n"
        "after the backup is complete -- Proceed with the backup?",
        MsgCode::YesNoInformation, kProgramTitle);
    // Any answer other than Yes does nothing. This copy does not close itself here; per
    // SingleInstance, the backup utility asks it to through the socket's close message.
    if (answer == Answer::Yes)
        QProcess::startDetached(backupProgramOf(*m_parts.options), {QStringLiteral("/R/A")});
}

} // namespace norvo
