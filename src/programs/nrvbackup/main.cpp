// NrvBackup: Saves Norvo's system data, settings and data sets into a dated ZIP archive.
#include "backup/ui/NbkFrm1.h"
#include "backup/ui/RunningNorvo.h"
#include "platform/AppPaths.h"
#include "widgets/ui/ProgramInfo.h"
#include "widgets/ui/QtUserPort.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcess>
#include <ctime>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    norvo::setUpProgram(
        parser,
        {QStringLiteral("nrvbackup"), QStringLiteral("NrvBackup"),
         QStringLiteral(
             "Saves Norvo's system data, settings and data sets into a dated ZIP archive.")});

    // The switches may stand anywhere in the line, in either case ("/R/A" from Norvo itself).
    const QString line = QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toUpper();
    const bool restart = line.contains(QStringLiteral("/R"));
    const norvo::RunningNorvo running;

    norvo::QtUserPort port;
    norvo::NbkFrm1::Options options;
    options.appDir = norvo::DefaultAppDir();
    options.port = &port;
    options.closeRunning = line.contains(QStringLiteral("/A"));
    options.isNorvoRunning = [&running] { return running.isRunning(); };
    // Norvo saves what is open as it closes; a minute is ample even for a large data set.
    options.closeNorvo = [&running] {
        return running.requestClose() && running.waitUntilEnded(60000);
    };
    options.now = [] {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return local;
    };
    norvo::NbkFrm1 wizard(options);
    wizard.show();
    wizard.raise();
    wizard.activateWindow();
    wizard.exec();
    if (wizard.fatal())
        return 1;
    if (restart) {
        wizard.hide();
        const QString norvo =
            QFileInfo(QString::fromStdString(norvo::CurrentExecutablePath())).absolutePath() +
            QStringLiteral("/norvo");
        QProcess::startDetached(norvo, {});
    }
    return 0;
}
