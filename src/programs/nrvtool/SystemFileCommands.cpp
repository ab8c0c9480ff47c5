// nrvtool styles / icons write: regenerate the shipped SysData files from their tables.
// nrvtool dataset create: make a data set in a program directory as the data set manager does,
// making the program directory first (as a first start would) when it is new.
#include "SystemFileCommands.h"

#include "ConsolePort.h"
#include "platform/AppPaths.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/DataSetCreation.h"
#include "setup/FirstStart.h"
#include "setup/StandardIcons.h"
#include "setup/StandardStyles.h"
#include "trees/TreeFile.h"

#include <ostream>

namespace nrvtool {

namespace {

// Printed for any bad or missing argument of dataset create, after the specific complaint when
// there is one.
constexpr const char* kCreateUsage =
    "usage: nrvtool dataset create APPDIR --description TEXT --name SHORT [--parent DIR] "
    "[--first-file NAME]\n";

} // namespace

int runStyles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Exactly two words are accepted, "write" and the target path; anything else, extra words
    // included, is a usage error with exit code 2.
    if (args.size() != 2 || args[0] != "write") {
        err << "usage: nrvtool styles write FILE\n";
        return 2;
    }
    // A fixed date keeps the shipped file the same every time it is regenerated.
    norvo::StyleInterchangeResult written =
        norvo::WriteStyleInterchangeFile(args[1], norvo::ShippedStandardStyles("20240101"));
    // The result is false when the write failed; its message goes to err and the command exits
    // with 1.
    if (!written) {
        err << "nrvtool: " << written.message << "\n";
        return 1;
    }
    out << "wrote the standard styles to " << args[1] << "\n";
    return 0;
}

// Works like runStyles, but the standard icon items go out as a tree file through writeTreeFile.
int runIcons(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2 || args[0] != "write") {
        err << "usage: nrvtool icons write FILE\n";
        return 2;
    }
    norvo::AtomicFile::Result written = norvo::writeTreeFile(args[1], norvo::StandardIconItems());
    if (!written) {
        err << "nrvtool: " << written.message << "\n";
        return 1;
    }
    out << "wrote the icon list to " << args[1] << "\n";
    return 0;
}

// The order of the steps matters: the program directory is made or found first, then its system
// parameters are read, then the settings file is loaded, and only then is the data set created
// from the request.
int runDataSetCreate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string appDir;
    norvo::NewDataSetRequest request;
    // Options and the one positional APPDIR may come in any order. An option with no value after
    // it falls through to the positional test and is refused because it starts with '-'; for "DIR
    // --name", i = 1 has no value, so "--name" is a bad argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--description" && hasValue)
            request.description = args[++i];
        else if (arg == "--name" && hasValue)
            request.shortName = args[++i];
        else if (arg == "--parent" && hasValue)
            request.parentFolder = args[++i];
        else if (arg == "--first-file" && hasValue)
            request.firstFileName = args[++i];
        else if (appDir.empty() && !arg.empty() && arg[0] != '-')
            appDir = arg;
        else {
            err << "nrvtool: dataset create: bad argument '" << arg << "'\n" << kCreateUsage;
            return 2;
        }
    }
    // The description and short name are required; the parent folder and first file name keep the
    // request's defaults when they are not given.
    if (appDir.empty() || request.description.empty() || request.shortName.empty()) {
        err << kCreateUsage;
        return 2;
    }

    // Messages from the setup steps reach err through this port, and its shown count is used
    // further down to avoid repeating a failure.
    ConsolePort port(err);
    const std::string shipped = norvo::ShippedDataDir(norvo::CurrentExecutablePath());
    // A new directory is filled from the shipped data found beside the running executable.
    norvo::ProgramDirectoryResult dir = norvo::EnsureProgramDirectory(appDir, shipped, port);
    if (dir.status == norvo::ProgramDirectoryStatus::Created)
        out << "made the program directory " << appDir << " with the data set \""
            << norvo::kFirstDataSetName << "\"\n";
    else if (dir.status != norvo::ProgramDirectoryStatus::Existing) {
        err << "nrvtool: " << dir.message << "\n";
        return 1;
    }

    norvo::SystemParmsFile system(appDir);
    // Exits with 1 without adding a message of its own.
    if (!system.ReadSystemParms(port))
        return 1;
    norvo::PrivateIni ini;
    ini.FileName(norvo::SettingsFilePath(appDir));
    norvo::DataSetSettings settings = norvo::DataSetSettings::fromIni(ini);
    // If CreateDataSet already showed something through the port, the count has moved and its
    // message is not printed a second time.
    const int shownBefore = port.shownCount();
    norvo::DataSetCreationResult created = norvo::CreateDataSet(request, system, port, settings);
    if (!created) {
        if (port.shownCount() == shownBefore)
            err << "nrvtool: " << created.message << "\n";
        return 1;
    }
    out << "created the data set \"" << request.description << "\" in " << created.path
        << " (number " << created.index << ", now current)\n";
    return 0;
}

} // namespace nrvtool
