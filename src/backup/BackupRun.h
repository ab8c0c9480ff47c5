#pragma once
// Writing a backup archive: the plan's files (record files through consistent copies), then the
// manifest as the last entry, into a ZIP archive readable by any unzip. The archive is built
// beside its final name and renamed over it when complete, so a failure or a cancel leaves the
// old archive (or none) instead of half of one. The archive is read back in full (every entry,
// every checksum) before the settings say a backup was made.
#include "backup/BackupPlan.h"

#include <ctime>
#include <functional>
#include <string>

namespace norvo {

enum class ExistingArchive
{
    Update, // an archive of that name takes the new files in place of its own
    Keep    // it is renamed to the first free numbered name first
};

enum class BackupStatus
{
    Done,
    Cancelled,
    DiskFull,
    Failed
};

struct BackupOutcome
{
    BackupStatus status = BackupStatus::Done;
    int code = 0;        // the archive library's error number for Failed
    std::string message; // what failed, naming the file; empty on success
    std::string keptAs;  // where an existing archive was kept, when it was
};

struct BackupRequest
{
    std::string targetFolder; // as the user chose it (the "LastBackupLocn" setting)
    std::string archivePath;
    ExistingArchive existing = ExistingArchive::Keep;
    std::tm today{};
    // Private temporary files (the manifest, copies of record files) go below this folder;
    // empty: the system's temporary folder.
    std::string tempBase;
    // Called with "Saving: " + a file name as each file is written; false cancels the run.
    std::function<bool(const std::string& text)> progress;
    // Tests only: called after the archive was written and before it is read back.
    std::function<void(const std::string& archivePath)> afterWrite;
};

// Writes the archive and, only when it was written and read back whole, the three settings of
// section "Backup" of the program directory's settings file.
BackupOutcome RunBackup(const BackupPlan& plan, const BackupRequest& request);

// Reads every entry of the archive through to its checksum; the names must be `expected`.
bool VerifyArchive(const std::string& archivePath, const std::vector<std::string>& expected,
                   std::string& message);

} // namespace norvo
