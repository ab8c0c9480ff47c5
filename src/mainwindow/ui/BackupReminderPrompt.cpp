/*
 * run wraps BackupReminder::run. It builds an option list from the parameter record, passes
 * today's date as year, month and day, then acts on the outcome: it writes the record when an
 * option changed and starts the backup utility detached when asked.
 */
#include "mainwindow/ui/BackupReminderPrompt.h"

#include "mainwindow/BackupReminder.h"
#include "settings/OptionList.h"
#include "settings/SystemParmsFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

namespace norvo {

QString BackupReminderPrompt::defaultProgram()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QString::fromLatin1(BackupReminder::kProgramName);
}

BackupReminderPrompt::Result BackupReminderPrompt::run(QWidget* mainWindow, SystemParmsFile& file,
                                                       UserPort& port, PrivateIni& settings,
                                                       const QDate& today, const QString& program)
{
    Result result;
    // A working copy of the options. It reaches the record only when the outcome reports a change.
    OptionList options(file.parms().options, file.appDir());
    const BackupReminder::Outcome outcome =
        BackupReminder::run(options, settings, {today.year(), today.month(), today.day()}, port);
    result.shown = outcome.shown;
    if (outcome.optionChanged) {
        file.parms().options = options.text();
        // This is the result of the write, so it is false when writing failed, even though the
        // in-memory record already holds the new option text.
        result.optionsChanged = file.WriteSystemParms(port);
    }
    if (outcome.startBackup) {
        // The backup utility closes this program first; the window is brought up to date so
        // it is not left half drawn behind the utility's window.
        if (mainWindow && mainWindow->isVisible() && !mainWindow->isMinimized())
            mainWindow->repaint();
        QStringList arguments;
        for (const std::string& argument : BackupReminder::arguments())
            arguments << QString::fromStdString(argument);
        // startDetached returns false when the program cannot be started, and backupStarted
        // reports exactly that.
        result.backupStarted = QProcess::startDetached(program, arguments);
    }
    return result;
}

} // namespace norvo
