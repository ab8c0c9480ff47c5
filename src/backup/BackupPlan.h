#pragma once
// What a backup saves and where each file goes in the archive. The system data (SysData, with
// the parameter file at the archive root as "NrvParms.sys"), the settings file as "Norvo.ini",
// each chosen data set's folder and the chosen extra folders, each under its stored path (see
// BackupManifest.h), subfolders included. Linux paths: an absolute path takes the role a drive
// path had; a network share is just a mounted path.
#include "backup/BackupManifest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norvo {

class SystemParmsFile;

// One row of the backup list: the system data (row 0) or a data set of kind "L" or "R".
struct BackupCandidate
{
    std::string label;     // "\" + folder name, a tab, the name
    std::string folder;    // the folder on disk
    long dataSetIndex = 0; // position in the data set lists, from 1; 0 for the system data
    bool available = true; // the folder exists
    bool checked = true;
};

std::vector<BackupCandidate> BackupCandidates(const SystemParmsFile& system);

// A folder to save: its manifest label, where it is, and its stored path.
struct BackupFolder
{
    std::string label;
    std::string folder;
    std::string storedPath;
};

// The stored path of `folder`: its name alone when it lies directly in the program directory,
// else the full path without the leading "/". Empty for a path that is not absolute.
std::string StoredFolderPath(const std::string& appDir, const std::string& folder);

// "\" + the last component of a folder path ("/" or "\" separated, trailing separators ignored).
std::string ShortFolderName(const std::string& folder);

// One file to write into the archive.
struct BackupFile
{
    std::string source;     // the file on disk
    std::string storedName; // its name in the archive
    std::uint64_t size = 0;
};

struct BackupPlan
{
    std::string appDir;
    std::vector<BackupFolder> folders; // the system data first
    std::vector<BackupFile> files;     // in archive order, the manifest not included
    Manifest manifest;

    // Adds the system data and the settings file; then the caller adds folders.
    static BackupPlan start(const std::string& appDir, const std::tm& now);
    void addFolder(const std::string& label, const std::string& folder);
    // Lists every regular file of the folders, sorted by path within each folder. Links and
    // special files are never saved. Writes nothing.
    void listFiles();
};

// The archive path for a target folder and a day: target + "/NorvoBackup" + "YYYY-MM-DD.zip".
std::string ArchivePath(const std::string& targetFolder, const std::tm& day);
// The first free name for keeping an existing archive: its stem + "000", "001", ... + ".zip".
std::string KeptArchivePath(const std::string& archivePath);
// "LastBackupName": the archive path less as many characters as the target folder setting has.
std::string LastBackupName(const std::string& targetFolder, const std::string& archivePath);

} // namespace norvo
