/*
 * Classifies what is wrong with a program directory's system parameter file, rebuilds one from the
 * data set folders the directory holds, and asks the user before doing so. offerSystemParmsRebuild
 * runs checkSystemParms, asks only when a problem is found, then calls rebuildSystemParms.
 * rebuildSystemParms sets the old file aside before writing a fresh record. A folder counts as a
 * data set only when it is a plain folder of the program directory whose own parameter record
 * reads.
 */
#include "setup/SystemParmsRepair.h"

#include "platform/UserPort.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParms.h"
#include "setup/FirstStart.h"
#include "text/StoredText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace norvo {

namespace {

// Folders of the program directory that hold a readable data set, in name order.
std::vector<std::string> dataSetFolders(const std::string& appDir)
{
    std::vector<std::string> found;
    std::error_code error;
    // With an error code the iterator simply ends on failure, so a directory that cannot be listed
    // yields no data sets.
    for (const auto& entry : fs::directory_iterator(appDir, error)) {
        const std::string name = entry.path().filename().string();
        // The system folder, names starting with a dot, non-directories and symbolic links are
        // skipped.
        if (name == SystemParms::kFolderName || name.starts_with(".") ||
            !entry.is_directory(error) || entry.is_symlink(error))
            continue;
        const DataSetParms::Location location = DataSetParms::locate(entry.path().string());
        DataSetParms parms;
        if (location.found && parms.readFile(location.path).ok)
            found.push_back(name);
    }
    // Sorting makes the new list's order, and so its first, current data set, follow the folder
    // names.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

SystemParmsCheck checkSystemParms(const std::string& appDir)
{
    const std::string path = SystemParms::pathIn(appDir);
    SystemParms parms;
    const BinaryRecord::Status read = parms.readFile(path);
    if (!read.ok) {
        // ENOENT is Missing and any other errno is Unreadable with its system text. A read that
        // failed without an errno is Damaged, with the reader's own message.
        if (read.error == ENOENT)
            return {SystemParmsProblem::Missing, "the file is missing"};
        if (read.error != 0)
            return {SystemParmsProblem::Unreadable, std::strerror(read.error)};
        return {SystemParmsProblem::Damaged, read.message};
    }
    // A record of zero bytes decodes to version 0 with no data sets: nothing any version wrote.
    if (parms.version < 1)
        return {SystemParmsProblem::Damaged, "it holds no parameter record"};
    // Names and kinds must count as many fields as paths, and the current data set must lie from 0
    // to that count: three paths with current 4 are Damaged.
    const long paths = CountFields1(parms.dataSetPaths);
    if (CountFields1(parms.dataSetNames) != paths || CountFields1(parms.dataSetKinds) != paths ||
        parms.currentDataSet < 0 || parms.currentDataSet > paths)
        return {SystemParmsProblem::Damaged, "its data set lists do not agree"};
    return {};
}

SystemParmsRebuild rebuildSystemParms(const std::string& appDir, const std::string& now)
{
    SystemParmsRebuild result;
    const std::string path = SystemParms::pathIn(appDir);
    std::error_code error;
    // The folder is made first, so a missing folder does not stop the write.
    fs::create_directories(fs::path(path).parent_path(), error);
    // symlink_status also sees a dangling link, which is moved aside like a file.
    if (fs::exists(fs::symlink_status(path, error))) {
        const std::string kept = path + ".damaged-" + now;
        fs::rename(path, kept, error);
        // If the old file cannot be moved, nothing is written and it stays in place.
        if (error) {
            result.message = "Unable to keep a copy of " + path + ": " + error.message();
            return result;
        }
        result.keptCopy = kept;
    }
    SystemParms parms = FreshSystemParms();
    for (const std::string& folder : dataSetFolders(appDir)) {
        // Each folder is appended as the next field: folders A and B give paths "\A" and "\B",
        // with current data set 1, or 0 when none is found.
        const long index = CountFields1(parms.dataSetPaths) + 1;
        parms.dataSetPaths = PutField1(parms.dataSetPaths, index, "\\" + folder);
        parms.dataSetNames = PutField1(parms.dataSetNames, index, folder);
        parms.dataSetKinds = PutField1(parms.dataSetKinds, index, "L");
        parms.dataSetSharing = PutField1(parms.dataSetSharing, index, "");
        ++result.dataSets;
    }
    parms.currentDataSet = result.dataSets > 0 ? 1 : 0;
    const BinaryRecord::Status written = parms.writeFile(path);
    // A failed write returns with keptCopy still set, since the old file was already moved.
    if (!written.ok) {
        result.message = written.message;
        return result;
    }
    result.ok = true;
    return result;
}

bool offerSystemParmsRebuild(const std::string& appDir, UserPort& port)
{
    const SystemParmsCheck check = checkSystemParms(appDir);
    // A usable file returns at once without any message.
    if (check.problem == SystemParmsProblem::None)
        return true;
    const std::string path = SystemParms::pathIn(appDir);
    const int answer = port.showMessage(
        "The system parameter file " + path + " can not be used: " + check.detail +
            ".\r\n\r\nNorvo can make a new one that lists the data sets found in " + appDir +
            "; the present file is kept beside it. Make a new one now?",
        MsgCode::YesNoInformation, kProgramTitle);
    if (answer != Answer::Yes)
        return false;
    // The rebuild takes its default stamp for the kept copy's name.
    const SystemParmsRebuild rebuilt = rebuildSystemParms(appDir);
    if (!rebuilt) {
        port.showMessage("A new system parameter file could not be made: " + rebuilt.message,
                         MsgCode::OkStop, kProgramTitle);
        return false;
    }
    port.showMessage("A new system parameter file lists " + std::to_string(rebuilt.dataSets) +
                         " data set(s) found in " + appDir +
                         (rebuilt.keptCopy.empty()
                              ? std::string(".")
                              : ". The old file is kept as " + rebuilt.keptCopy + "."),
                     MsgCode::OkInformation, kProgramTitle);
    return true;
}

} // namespace norvo
