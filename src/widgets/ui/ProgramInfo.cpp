#include "widgets/ui/ProgramInfo.h"

#include <QCoreApplication>

namespace norvo {

void setUpProgram(QCommandLineParser& parser, const ProgramInfo& info)
{
    QCoreApplication::setApplicationName(info.name);
    QCoreApplication::setApplicationVersion(QStringLiteral(NORVO_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Norvo"));
    parser.setApplicationDescription(info.description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(*QCoreApplication::instance());
}

} // namespace norvo
