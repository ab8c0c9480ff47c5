#pragma once
// The part every Norvo program does the same way at start: application names, --help and
// --version, and the program directory it works on.

#include <QCommandLineParser>
#include <QString>

namespace norvo {

struct ProgramInfo
{
    QString name;        // "norvo", "nrvbackup", "nrvrestore"
    QString displayName; // shown in titles
    QString description; // one line for --help
};

// Sets the application names and processes --help and --version (which print and exit).
void setUpProgram(QCommandLineParser& parser, const ProgramInfo& info);

} // namespace norvo
