// Norvo: the information manager.
#include "foundation/AppPaths.h"
#include "foundation/UserPort.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/ProgramInfo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A file to open."));
    norvo::setUpProgram(parser, {QStringLiteral("norvo"), QStringLiteral("Norvo!"),
                                 QStringLiteral("Norvo! - a free-form information manager.")});

    // The main window comes with the start-up work; until then Norvo says where it would work.
    const QString appDir = QString::fromStdString(norvo::DefaultAppDir());
    norvo::ShowMessage(QStringLiteral("Norvo! %1\r\nProgram directory: %2")
                           .arg(QCoreApplication::applicationVersion(), appDir),
                       norvo::MsgCode::OkInformation, QStringLiteral("Norvo!"));
    return 0;
}
