// NrvBackup: Saves Norvo's system data, settings and data sets into a dated ZIP archive.
#include "platform/AppPaths.h"
#include "platform/UserPort.h"
#include "settings/PrivateIni.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/ProgramInfo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    norvo::setUpProgram(
        parser,
        {QStringLiteral("nrvbackup"), QStringLiteral("NrvBackup"),
         QStringLiteral(
             "Saves Norvo's system data, settings and data sets into a dated ZIP archive.")});

    // The archive work arrives with the backup and restore issues; the settings it will use are
    // already read the way it will read them (whole, however long the path).
    const std::string appDir = norvo::DefaultAppDir();
    norvo::PrivateIni ini;
    ini.FileName(norvo::SettingsFilePath(appDir));
    ini.SectionName("Backup");
    const QString location = QString::fromStdString(ini.GetString("LastBackupLocn"));
    norvo::ShowMessage(
        QStringLiteral("NrvBackup %1\r\nProgram directory: %2\r\nLast backup location: %3")
            .arg(QCoreApplication::applicationVersion(), QString::fromStdString(appDir),
                 location.isEmpty() ? QStringLiteral("(none)") : location),
        norvo::MsgCode::OkInformation, QStringLiteral("NrvBackup"));
    return 0;
}
