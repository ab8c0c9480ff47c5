// Norvo: the information manager.
#include "dataset/DataSet.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/SingleInstance.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmStart.h"
#include "platform/AppPaths.h"
#include "platform/AppTitle.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/FirstStart.h"
#include "setup/SystemParmsRepair.h"
#include "widgets/ui/DesktopLocale.h"
#include "widgets/ui/ProgramInfo.h"
#include "widgets/ui/QtUserPort.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Files to open."));
    norvo::setUpProgram(parser, {QStringLiteral("norvo"), QString::fromLatin1(norvo::kProgramTitle),
                                 QStringLiteral("Norvo! - a free-form information manager.")});

    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const norvo::CommandLine commandLine = norvo::CommandLine::fromArguments(arguments);

    // A second copy hands its command line to the running one and ends without a window.
    norvo::SingleInstance instance;
    if (!instance.tryBecomePrimary()) {
        instance.handOver(QString::fromStdString(commandLine.text()));
        return 0;
    }

    const std::string appDir = norvo::DefaultAppDir();
    norvo::QtUserPort port;
    (void)norvo::EnsureProgramDirectory(
        appDir, norvo::ShippedDataDir(norvo::CurrentExecutablePath()), port);

    norvo::PrivateIni settings;
    settings.FileName(norvo::SettingsFilePath(appDir));
    // A missing or damaged parameter file would lock the user out of intact data sets.
    if (!norvo::offerSystemParmsRebuild(appDir, port)) {
        port.showMessage("Fatal Error - NrvParms.Sys File Missing or Corrupt",
                         norvo::MsgCode::OkStop, norvo::kProgramTitle);
        return 1;
    }
    norvo::SystemParmsFile system(appDir);
    if (!system.ReadSystemParms(port))
        return 1;

    norvo::frmStart splash;
    splash.showSplash();

    // Dates and numbers shown or written by the core follow the desktop from here on.
    norvo::UseDesktopLocale();

    norvo::MainController::Options options;
    options.appDir = appDir;
    options.commandLine = commandLine;
    options.dataSetSettings = norvo::DataSetSettings::fromIni(settings);
    norvo::MainController controller(settings, system, options);
    QObject::connect(&instance, &norvo::SingleInstance::raiseRequested, &controller,
                     &norvo::MainController::raiseWindow);
    QObject::connect(&instance, &norvo::SingleInstance::handOffReceived, &controller,
                     &norvo::MainController::handOffReceived);
    // Posted: the window closes after the request was answered, not inside the socket's handler.
    QObject::connect(&instance, &norvo::SingleInstance::closeRequested, &controller,
                     [&controller] { controller.posts().post(norvo::MsgPost::kCloseWindow); });
    QObject::connect(&controller, &norvo::MainController::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    controller.Form_Load(&splash);

    // For measuring start-up: end as soon as the data set is shown, before any deferred work.
    if (qEnvironmentVariableIsSet("NORVO_QUIT_WHEN_LOADED")) {
        controller.window().repaint();
        controller.window().close();
        return 0;
    }
    return app.exec();
}
