#pragma once
// The start-up backup reminder as the main window runs it: BackupReminder's decision and box
// (through the port, so a QtUserPort shows frmGenMsg), the option list written back when
// option 31 changed, and the backup utility started with "/R/A" when the answer is OK.

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

namespace norvo {

class PrivateIni;
class SystemParmsFile;
class UserPort;

class BackupReminderPrompt
{
public:
    struct Result
    {
        bool shown = false;          // the reminder box was shown
        bool optionsChanged = false; // option 31 became "X" and the record was written
        bool backupStarted = false;
    };

    // The backup utility next to the running executable.
    static QString defaultProgram();

    // `settings` is the program's settings file (its section is "Backup" afterwards), `file` the
    // system parameter record whose option list holds options 31 and 41; it is written when
    // option 31 changes. `program` is the backup utility to start (tests point it elsewhere);
    // it is started with an argument list, never through a shell.
    static Result run(QWidget* mainWindow, SystemParmsFile& file, UserPort& port,
                      PrivateIni& settings, const QDate& today,
                      const QString& program = defaultProgram());
};

} // namespace norvo
