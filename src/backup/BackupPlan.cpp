/*
 * Decides what a backup contains and where each file lands in the archive. BackupCandidates lists
 * the system data and the "L"/"R" data sets for the user to choose from. BackupPlan::start seeds a
 * plan with the system data, and addFolder appends a folder and its manifest line together, so
 * folders[i] matches manifest.lines[i]. listFiles then walks the folders in order into the flat
 * file list. The remaining helpers derive stored paths and archive names from plain strings.
 */
#include "backup/BackupPlan.h"

#include "platform/AppPaths.h"
#include "platform/FileFcns.h"
#include "settings/SystemParmsFile.h"
#include "text/StoredText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace norvo {

namespace fs = std::filesystem;

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // The size > 1 test keeps a lone "/" rather than emptying it; "/a//" becomes "/a".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

std::string ShortFolderName(const std::string& folder)
{
    std::string path = withoutTrailingSlashes(folder);
    std::size_t slash = path.find_last_of("/\\");
    // "/home/u/Work/" gives "\Work"; a path with no separator gives "\" plus the whole path.
    return "\\" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

std::vector<BackupCandidate> BackupCandidates(const SystemParmsFile& system)
{
    std::vector<BackupCandidate> rows;
    // Row 0 is always the system data, checked and available whether or not its folder exists.
    rows.push_back({std::string(kSystemDataLabel), system.appDir() + "/SysData", 0, true, true});
    for (long i = 1, n = system.dataSetCount(); i <= n; ++i) {
        DataSetEntry entry = system.dataSet(i);
        if (entry.kind != "L" && entry.kind != "R")
            continue;
        BackupCandidate row;
        row.folder = withoutTrailingSlashes(entry.path);
        row.label = ShortFolderName(row.folder) + "\t" + entry.name;
        row.dataSetIndex = i;
        // A data set whose folder is missing is still listed, but unavailable and unchecked.
        row.available = DirExists(row.folder);
        row.checked = row.available;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string StoredFolderPath(const std::string& appDir, const std::string& folder)
{
    std::string path = withoutTrailingSlashes(folder);
    // An empty or relative path has no stored path.
    if (path.empty() || path.front() != '/')
        return {};
    std::string name = ShortFolderName(path).substr(1);
    // With appDir "/opt/norvo", "/opt/norvo/Work" stores as "Work" and "/data/Work" stores as
    // "data/Work". The comparison is on the text of the paths.
    if (path == appDir + "/" + name)
        return name;
    return path.substr(1);
}

BackupPlan BackupPlan::start(const std::string& appDir, const std::tm& now)
{
    BackupPlan plan;
    plan.appDir = appDir;
    plan.manifest.heading = ManifestHeading(now);
    // The system data must be folders[0]: listFiles renames the parameter file and adds the
    // settings file only for index 0.
    plan.addFolder(std::string(kSystemDataLabel), appDir + "/SysData");
    return plan;
}

void BackupPlan::addFolder(const std::string& label, const std::string& folder)
{
    BackupFolder entry{label, withoutTrailingSlashes(folder), StoredFolderPath(appDir, folder)};
    manifest.lines.push_back({entry.label, entry.storedPath});
    folders.push_back(std::move(entry));
}

void BackupPlan::listFiles()
{
    // Cleared so that calling this again does not repeat entries.
    files.clear();
    auto addTree = [this](const BackupFolder& folder) {
        std::vector<BackupFile> found;
        std::error_code error;
        // If the folder cannot be opened, it contributes no files; an error part-way through ends
        // that folder's walk but keeps what was found.
        fs::recursive_directory_iterator it(folder.folder, fs::directory_options::none, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // Only regular files: a link could point anywhere, and a pipe would never end.
            struct stat info;
            // lstat does not follow links, so a link to a regular file is skipped too.
            if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            // "/opt/norvo/SysData/a/b.txt" under the stored path "SysData" becomes
            // "SysData/a/b.txt".
            std::string relative = it->path().lexically_relative(folder.folder).generic_string();
            found.push_back({it->path().string(), folder.storedPath + "/" + relative,
                             static_cast<std::uint64_t>(info.st_size)});
        }
        // Sorted within each folder only; the folders keep the order in which they were added.
        std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
            return a.storedName < b.storedName;
        });
        return found;
    };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::vector<BackupFile> found = addTree(folders[i]);
        for (BackupFile& file : found) {
            // The parameter file goes to the archive root, where no restore of SysData reaches.
            if (i == 0 && file.storedName == "SysData/NrvParms.Sys")
                file.storedName = "NrvParms.sys";
            files.push_back(std::move(file));
        }
        // The settings file goes right after the system data files, and only when it is a regular
        // file.
        if (i == 0) {
            struct stat info;
            std::string ini = SettingsFilePath(appDir);
            if (::lstat(ini.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                files.push_back({ini, "Norvo.ini", static_cast<std::uint64_t>(info.st_size)});
        }
    }
}

std::string ArchivePath(const std::string& targetFolder, const std::tm& day)
{
    char date[48];
    // tm_mon is counted from 0, so January prints as "01".
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday);
    std::string folder = targetFolder;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/NorvoBackup" + date + ".zip";
}

std::string KeptArchivePath(const std::string& archivePath)
{
    // Drops the last four characters, the ".zip" the archive path ends with.
    std::string stem = archivePath.substr(0, archivePath.size() - 4);
    for (int n = 0; n < 1000; ++n) {
        std::string counter = std::to_string(n);
        // Pads to three digits, so 7 becomes "007".
        counter.insert(0, 3 - counter.size(), '0');
        std::string candidate = stem + counter + ".zip";
        struct stat info;
        // The first name that lstat cannot find is taken; after 1000 names are in use, it returns
        // empty.
        if (::lstat(candidate.c_str(), &info) != 0)
            return candidate;
    }
    return {};
}

std::string LastBackupName(const std::string& targetFolder, const std::string& archivePath)
{
    // Cuts by count, not by matching: target "/mnt/b" (6 characters) and archive
    // "/mnt/b/NorvoBackupX.zip" give "/NorvoBackupX.zip". A target at least as long as the archive
    // path gives the whole path.
    return targetFolder.size() < archivePath.size() ? archivePath.substr(targetFolder.size())
                                                    : archivePath;
}

} // namespace norvo
