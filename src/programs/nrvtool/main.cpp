// nrvtool: the command-line companion of Norvo, for scripts, tests and benchmarks.
#include "Command.h"
#include "ExportCommands.h"
#include "FieldsCommand.h"
#include "FindCommands.h"
#include "GenerateCommand.h"
#include "ImportCommands.h"
#include "IniCommand.h"
#include "InterchangeCommands.h"
#include "ReportCommands.h"
#include "SystemFileCommands.h"
#include "TreeRecordCommands.h"
#include "platform/AppPaths.h"

#include <iostream>

namespace nrvtool {

// Built once, on first use, as a function-local static. The order of the table is the order of the
// help text, and main runs the first entry whose name matches.
const std::vector<Command>& commands()
{
    // Each row holds the name, the usage, the one-line summary and the function that runs it; a
    // new command needs its header included and a row here.
    static const std::vector<Command> table = {
        {"ini", "get|set|delete FILE SECTION [KEY [VALUE|DEFAULT]]",
         "read, write or delete a key or section of a settings file", runIni},
        {"fields", "< VALUE", "list the fields and subfields of a stored delimited value",
         runFields},
        {"sysparms", "show FILE", "print a system parameter file (NrvParms.Sys) as JSON",
         runSysParms},
        {"dataset",
         "show DIR | create APPDIR --description TEXT --name SHORT [--parent DIR] "
         "[--first-file NAME]",
         "print a data set's parameter record as JSON, or make a new data set (and the "
         "program directory when it is new)",
         runDataSet},
        {"store", "stat DIR [PASSWORD]",
         "print the record count and layout of a data set's record file as JSON", runStore},
        {"generate", "DIR [--notes N] [--files F] [--seed S] [--appdir APPDIR] [--name NAME]",
         "make a data set of made-up notes, the same for the same seed", runGenerate},
        {"styles", "write FILE", "write the standard styles as a style interchange file",
         runStyles},
        {"icons", "write FILE", "write the shipped icon list (NrvIcons)", runIcons},
        {"tree", "show FILE", "print a tree file as JSON", runTree},
        {"export-nvx", "DIR FILEKEY [FOLDER] OUT.nvx",
         "write a file's tree, or the folder with that record number, as an interchange file",
         runExportNvx},
        {"import-nvx", "DIR IN.nvx", "import an interchange file as a new file of the data set",
         runImportNvx},
        {"import-csv", "DIR FILE --style NUMBER|new --target KEY[/FOLDER]|new:NAME [--header]",
         "import the rows of a comma- or tab-delimited file as notes", runImportCsv},
        {"import-bookmarks", "DIR FILE --kind netscape|firefox|chromium|url|opera [--target KEY]",
         "import a browser's bookmarks as folders and link notes", runImportBookmarks},
        {"import-ctb", "DIR FILE.ctb [--name NAME]",
         "import a CherryTree document (SQLite form) as a new file", runImportCtb},
        {"import-zim", "DIR NOTEBOOK [--name NAME]", "import a Zim notebook as a new file",
         runImportZim},
        {"import-text", "DIR FOLDER [--name NAME]",
         "import a folder tree of text and Markdown files as a new file", runImportText},
        {"find", "DIR WORDS... [--titles] [--file KEY]",
         "find notes by words (prefixes; AND, OR; side by side a phrase), grouped by file",
         runFind},
        {"find-dates", "DIR created|modified|reminder FROM TO",
         "find notes by a date range (YYYYMMDD, - for open), grouped by file", runFindDates},
        {"record", "show DIR NUMBER [--string] [--password PASSWORD]",
         "print a record as JSON, or with --string as its record string", runRecord},
        {"export-html", "DIR FILEKEY OUTDIR [--pattern P] [--one-file]",
         "write a file of a data set as HTML pages (or one page) from a pattern", runExportHtml},
        {"export-text", "DIR FILEKEY OUT --form plain|csv|structured [--labels none|first|each]",
         "write a file of a data set as plain text, CSV or structured text", runExportText},
    };
    return table;
}

} // namespace nrvtool

namespace {
// NORVO_VERSION is joined to the text by literal concatenation, so it must be defined as a string
// literal when the program is built.
void printHelp(std::ostream& out)
{
    out << "nrvtool " NORVO_VERSION " - command-line companion of Norvo\n\n"
        << "usage: nrvtool COMMAND [ARGS]\n\ncommands:\n";
    for (const nrvtool::Command& c : nrvtool::commands())
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    // The default directory comes from DefaultAppDir at run time; the text tells users that
    // $NORVO_HOME overrides it.
    out << "\noptions:\n  --help      this text\n  --version   the version\n"
        << "\nThe default program directory is " << norvo::DefaultAppDir()
        << " ($NORVO_HOME overrides it).\n";
}
} // namespace

int main(int argc, char** argv)
{
    // The program name is dropped, so args[0] is the command word.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Only the first word is checked for the help option, so "nrvtool tree --help" goes to the
    // tree command.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printHelp(std::cout);
        // Running with no words at all prints the help but exits with 2; asking for help exits
        // with 0.
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "nrvtool " NORVO_VERSION "\n";
        return 0;
    }
    // The match is exact and case-sensitive.
    for (const nrvtool::Command& c : nrvtool::commands()) {
        if (args[0] == c.name)
            return c.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    // Unknown commands exit with 2, like usage errors.
    std::cerr << "nrvtool: unknown command '" << args[0] << "'; see nrvtool --help\n";
    return 2;
}
