// NrvRestore: Restores chosen folders from a Norvo backup archive.
#include "backup/ui/NRestFrm1.h"
#include "backup/ui/RunningNorvo.h"
#include "platform/AppPaths.h"
#include "widgets/ui/ProgramInfo.h"
#include "widgets/ui/QtUserPort.h"

#include <QApplication>
#include <QCommandLineParser>

// Unlike NrvBackup, no command-line switches are read; the wizard gets no way to close a running
// Norvo, only a way to ask whether one is running.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    norvo::setUpProgram(parser,
                        {QStringLiteral("nrvrestore"), QStringLiteral("NrvRestore"),
                         QStringLiteral("Restores chosen folders from a Norvo backup archive.")});

    // Declared before the wizard, so it outlives the wizard that holds the lambda capturing it by
    // reference.
    const norvo::RunningNorvo running;
    norvo::QtUserPort port;
    norvo::NRestFrm1::Options options;
    options.appDir = norvo::DefaultAppDir();
    options.port = &port;
    options.isNorvoRunning = [&running] { return running.isRunning(); };
    norvo::NRestFrm1 wizard(options);
    wizard.show();
    wizard.raise();
    wizard.activateWindow();
    wizard.exec();
    // The value of exec() is not used; only the wizard's fatal flag decides between exit code 1
    // and 0.
    return wizard.fatal() ? 1 : 0;
}
