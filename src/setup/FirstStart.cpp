/*
 * Sets up a program directory on first start. EnsureProgramDirectory leaves an existing parameter
 * file alone and refuses a directory that holds files without one. Otherwise it builds the whole
 * directory in a hidden staging folder beside the target, with SysData copied from the shipped
 * data, a fresh system record and the first data set made through CreateDataSet. Only a finished
 * staging folder is renamed onto the target, and each failure before that removes the staging
 * folder.
 */
#include "setup/FirstStart.h"

#include "settings/SystemParms.h"
#include "settings/SystemParmsFile.h"
#include "setup/DataSetCreation.h"

#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace norvo {

namespace {

ProgramDirectoryResult status(ProgramDirectoryStatus s, std::string message = {})
{
    return {s, std::move(message)};
}

// The staging folder is hidden and sits beside the target, so the final rename stays within one
// parent folder. The process id and a random number keep two starts apart, for example
// ".nrv.new-4120-381907" for /opt/nrv.
std::string stagingPath(const fs::path& appDir)
{
    std::random_device random;
    return (appDir.parent_path() /
            ("." + appDir.filename().string() + ".new-" + std::to_string(::getpid()) + "-" +
             std::to_string(random() % 1000000)))
        .string();
}

} // namespace

// Starts from the member defaults and sets the choices of a new installation. Tips are shown from
// the first tip, no window placement is stored, and no data set is current until CreateDataSet
// sets one.
SystemParms FreshSystemParms()
{
    SystemParms parms;
    parms.showTips = 1;
    parms.nextTip = 1;
    parms.windowWidth = 0;
    parms.currentDataSet = 0;
    // The list bar starts closed: a new installation has no shortcuts to show in it.
    parms.listBarShown = 0;
    return parms;
}

ProgramDirectoryResult EnsureProgramDirectory(const std::string& appDir,
                                              const std::string& shippedDataDir, UserPort& port,
                                              const DataSetSettings& settings,
                                              const std::string& now)
{
    std::error_code error;
    const std::string parmsPath = SystemParms::pathIn(appDir);
    // Any entry at the parameter path, even a dangling link, counts as an installation. It is only
    // read, to tell a working one from a damaged one, and neither case changes anything.
    if (fs::exists(fs::symlink_status(parmsPath, error))) {
        SystemParms parms;
        if (parms.readFile(parmsPath).ok)
            return status(ProgramDirectoryStatus::Existing);
        return status(ProgramDirectoryStatus::Unreadable, parmsPath + " cannot be read");
    }
    const fs::path target = fs::path(appDir).lexically_normal();
    const bool exists = fs::exists(fs::symlink_status(target, error));
    // Only a missing target or an empty directory may be filled; a file at that path or a
    // directory with contents gives NotNew.
    if (exists && !(fs::is_directory(target, error) && fs::is_empty(target, error)))
        return status(ProgramDirectoryStatus::NotNew,
                      "The program directory " + appDir + " holds files but no " +
                          "SysData/NrvParms.Sys; nothing in it was changed");

    // The parent is made so that the staging folder beside the target can be created; an error
    // here shows up when create_directory below fails.
    fs::create_directories(target.parent_path(), error);
    const std::string staging = stagingPath(target);
    auto fail = [&](std::string message) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return status(ProgramDirectoryStatus::Failed, std::move(message));
    };
    if (!fs::create_directory(staging, error))
        return fail("Unable to make " + staging + ": " + error.message());

    const fs::path sysData = fs::path(staging) / std::string(SystemParms::kFolderName);
    fs::create_directory(sysData, error);
    const fs::path shipped = fs::path(shippedDataDir) / std::string(SystemParms::kFolderName);
    if (!shippedDataDir.empty() && fs::is_directory(shipped, error))
        fs::copy(shipped, sysData, fs::copy_options::recursive, error);
    if (error)
        return fail("Unable to copy " + shipped.string() + ": " + error.message());

    // The system record belongs to the staging folder, so the first data set is kind "L" with a
    // path relative to it, which stays valid after the rename.
    SystemParmsFile system(staging);
    system.parms() = FreshSystemParms();
    NewDataSetRequest request;
    request.description = std::string(kFirstDataSetName);
    request.shortName = std::string(kFirstDataSetName);
    request.parentFolder = staging;
    request.firstFileName = std::string(kDefaultFirstFileName);
    DataSetCreationResult created = CreateDataSet(request, system, port, settings, now);
    if (!created)
        return fail(created.message);

    // The one step that makes the new directory appear, whole. An empty directory that was
    // there takes no part in it but its name.
    if (exists)
        fs::remove(target, error);
    fs::rename(staging, target, error);
    if (error)
        return fail("Unable to move the new program directory into " + appDir + ": " +
                    error.message());
    return status(ProgramDirectoryStatus::Created);
}

} // namespace norvo
