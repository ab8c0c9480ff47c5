#pragma once
// Restoring folders from a backup archive. The manifest says what the archive holds; each chosen
// line's folder is extracted from its stored path into its destination, and restored data sets
// are entered in the installation's data set lists.
//
// Where a folder goes: a stored path without "/" (a folder of the program directory, SysData
// included) into the program directory; any other into the folder its path names without its
// last component ("home/ann/Work/Notes" into "/home/ann/Work", the prefix "home/ann/Work/" taken
// off the stored names), or wherever the caller's answer puts it when that folder is missing.
//
// The archive may come from anywhere, so nothing is written before every entry was checked: an
// absolute name, a ".." component, a link or any other special entry refuses the whole archive.
// Every file lands inside its destination folder, never through a link found there, and replaces
// the old file whole.
#include "backup/BackupManifest.h"

#include <functional>
#include <string>
#include <vector>

namespace norvo {

class SystemParmsFile;

// Reads the manifest straight from the archive (no copy of it on the disk). False with a
// message naming the archive when it cannot be read or holds no manifest.
bool ReadArchiveManifest(const std::string& archivePath, Manifest& manifest, std::string& message);

// Why a stored name may not be extracted; empty when it may.
std::string StoredNameFault(const std::string& name);

struct RestoreDestination
{
    std::string folder; // where the stored names land once the prefix is taken off
    std::string prefix; // taken off each stored name; empty for a folder of the program directory
};
RestoreDestination DestinationOf(const std::string& appDir, const std::string& storedPath);

struct RestoreHooks
{
    // The destination folder is missing: a folder to use instead, or an empty text to skip.
    std::function<std::string(const std::string& folder, const std::string& name)> missingFolder;
    // "Restoring Folder " + the stored path, before each folder.
    std::function<void(const std::string& text)> progress;
};

struct RestoreReport
{
    std::string refusal;               // the archive was refused as a whole: why
    std::vector<std::string> restored; // stored paths restored
    std::vector<std::string> skipped;  // stored paths the user chose to skip
    std::vector<std::string> failures; // one text per folder that could not be restored
    bool refused() const { return !refusal.empty(); }
};

// Restores `lines` of the archive's manifest. `system` is the installation's current parameter
// record (read by the caller); restored data sets are entered in it and it is written back
// whole. The settings file and the parameter file kept in the archive are never restored.
RestoreReport RestoreFolders(const std::string& appDir, const std::string& archivePath,
                             const std::vector<ManifestLine>& lines, SystemParmsFile& system,
                             const RestoreHooks& hooks);

// Enters a restored data set in the lists: found by where it is (its position kept, its name
// and kind set again) or appended. Returns the position.
long EnterDataSet(SystemParmsFile& system, const std::string& storedFolder, const std::string& name,
                  const std::string& kind);

} // namespace norvo
