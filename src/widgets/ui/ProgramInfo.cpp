/*
 * Does the shared start-up work: application and desktop names, the version from NORVO_VERSION, a
 * window icon built from the embedded icon sizes, the shipped icons, then command-line parsing. It
 * needs an existing application object, since it parses that object's arguments.
 */
#include "widgets/ui/ProgramInfo.h"

#include "widgets/ui/ShippedIcons.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace norvo {

void setUpProgram(QCommandLineParser& parser, const ProgramInfo& info)
{
    QCoreApplication::setApplicationName(info.name);
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVO_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Norvo"));
    // The desktop entry "norvo.desktop" names the program; the icon is built into each program.
    QGuiApplication::setDesktopFileName(QStringLiteral("norvo"));
    QIcon icon;
    // Each folder under ":/icons" counts as one size, so adding a size needs no change here; if no
    // file is found, the icon stays null and the default window icon is kept.
    const QStringList sizes = QDir(QStringLiteral(":/icons")).entryList(QDir::Dirs);
    for (const QString& size : sizes)
        icon.addFile(QStringLiteral(":/icons/%1/apps/norvo.png").arg(size));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    ShippedIcons::install();
    parser.setApplicationDescription(info.description);
    parser.addHelpOption();
    parser.addVersionOption();
    // Runs last; --help and --version print and end the program inside this call.
    parser.process(*QCoreApplication::instance());
}

} // namespace norvo
