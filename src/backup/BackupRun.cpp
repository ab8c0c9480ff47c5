/*
 * Writes a backup archive with libzip and then checks it. RunBackup copies the plan's files and
 * replaces SQLite files with snapshots made in a private temporary folder. It adds the manifest
 * last and, when asked, renames an existing archive out of the way. It then adds every file and
 * lets zip_close do the writing, while onProgress and onCancel share a CloseState. VerifyArchive
 * then reopens the archive and reads every entry in full; the backup settings are written only
 * after that succeeds. Each failure becomes a BackupOutcome with status Cancelled, DiskFull or
 * Failed.
 */
#include "backup/BackupRun.h"

#include "backup/RecordSnapshot.h"
#include "platform/AppPaths.h"
#include "platform/PrivateTempFolder.h"
#include "settings/PrivateIni.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <zip.h>

namespace norvo {

namespace fs = std::filesystem;

namespace {

// The deflate level set for every entry.
constexpr zip_uint32_t kDeflateLevel = 6;

// Shared by onProgress and onCancel through libzip's user data; it lives on RunBackup's stack
// until zip_close returns.
struct CloseState
{
    // Aligned with archive indices, so a fraction of the whole maps to an entry name.
    std::vector<std::string> names; // by archive index
    const std::function<bool(const std::string&)>* progress = nullptr;
    // Starts at -1 so that the first report is always shown.
    long shown = -1;
    // Set when the progress function returns false; onCancel passes it to libzip at its next
    // check.
    bool cancelled = false;
};

void onProgress(zip_t*, double fraction, void* data)
{
    auto* state = static_cast<CloseState*>(data);
    // With no names or an empty progress function, nothing is reported.
    if (state->names.empty() || !*state->progress)
        return;
    // libzip reports each entry as an equal share of the whole.
    long index =
        std::min<long>(static_cast<long>(fraction * static_cast<double>(state->names.size())),
                       static_cast<long>(state->names.size()) - 1);
    // With 10 names, a fraction of 0.37 gives index 3, and 1.0 gives 10, clamped to 9. The same
    // index as last time calls nothing.
    if (index == state->shown)
        return;
    state->shown = index;
    std::string name = state->names[static_cast<std::size_t>(index)];
    // Only the part after the last "/" is shown, so "SysData/a/b.txt" shows as "Saving: b.txt".
    std::size_t slash = name.rfind('/');
    if (!(*state->progress)("Saving: " +
                            (slash == std::string::npos ? name : name.substr(slash + 1))))
        state->cancelled = true;
}

int onCancel(zip_t*, void* data)
{
    // A nonzero return makes libzip abort the close.
    return static_cast<CloseState*>(data)->cancelled ? 1 : 0;
}

BackupOutcome zipFailure(zip_error_t* error, const std::string& path)
{
    BackupOutcome outcome;
    int code = zip_error_code_zip(error);
    // A cancel carries no code or message.
    if (code == ZIP_ER_CANCELLED) {
        outcome.status = BackupStatus::Cancelled;
        return outcome;
    }
    // Running out of space becomes DiskFull; every other error is Failed, with libzip's code and
    // text.
    outcome.status =
        zip_error_code_system(error) == ENOSPC ? BackupStatus::DiskFull : BackupStatus::Failed;
    outcome.code = code;
    outcome.message = path + ": " + zip_error_strerror(error);
    return outcome;
}

bool endsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The name of a file up to its first ".": the files of one record file share it.
std::string recordFileStem(const std::string& path)
{
    // "/d/Work/notes.db" gives "/d/Work/notes", so the files of one record file, which differ only
    // after the first ".", fall into one group.
    fs::path p(path);
    std::string name = p.filename().string();
    return (p.parent_path() / name.substr(0, name.find('.'))).string();
}

// Replaces SQLite files of the plan by consistent copies in `temp` and drops their logs.
bool snapshotRecordFiles(std::vector<BackupFile>& files, const std::string& temp,
                         std::string& message)
{
    std::set<std::string> databases;
    std::map<std::string, std::vector<std::size_t>> groups; // record file stem -> files
    for (std::size_t i = 0; i < files.size(); ++i)
        if (IsSqliteFile(files[i].source)) {
            databases.insert(files[i].source);
            groups[recordFileStem(files[i].source)].push_back(i);
        }
    int n = 0;
    for (const auto& [stem, members] : groups) {
        // Each group gets its own numbered subfolder (1, 2, ...), so files with the same name from
        // different folders cannot collide.
        std::string folder = temp + "/" + std::to_string(++n);
        if (::mkdir(folder.c_str(), 0700) != 0) {
            message = folder + ": " + std::strerror(errno);
            return false;
        }
        std::vector<std::string> sources, targets;
        for (std::size_t i : members) {
            sources.push_back(files[i].source);
            targets.push_back(folder + "/" + fs::path(files[i].source).filename().string());
        }
        // A group is snapshotted in one call; any failure stops the whole backup with its message.
        if (SnapshotResult made = SnapshotDatabases(sources, targets); !made) {
            message = made.message;
            return false;
        }
        // Only the source changes; the stored name stays, so archive names are the same as for the
        // live files.
        for (std::size_t k = 0; k < members.size(); ++k)
            files[members[k]].source = targets[k];
    }
    // Drops "-wal", "-shm" and "-journal" files of snapshotted databases: "/d/notes.db-wal" goes
    // when "/d/notes.db" was a database. databases holds the original paths, gathered before the
    // sources were swapped.
    std::erase_if(files, [&](const BackupFile& file) {
        for (std::string_view log : {"-wal", "-shm", "-journal"})
            if (endsWith(file.source, log) &&
                databases.count(file.source.substr(0, file.source.size() - log.size())))
                return true;
        return false;
    });
    return true;
}

std::string dayText(const std::tm& day)
{
    // Slash-separated, the form written to "LastBackupDone".
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday);
    return text;
}

} // namespace

bool VerifyArchive(const std::string& archivePath, const std::vector<std::string>& expected,
                   std::string& message)
{
    int error = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency when opening it.
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        message = archivePath + ": " + zip_error_strerror(&detail);
        zip_error_fini(&detail);
        return false;
    }
    std::set<std::string> wanted(expected.begin(), expected.end());
    std::set<std::string> found;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (zip_int64_t i = 0, n = zip_get_num_entries(archive, 0); ok && i < n; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        zip_file_t* file =
            name ? zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0) : nullptr;
        if (!file) {
            message = archivePath + ": " + zip_strerror(archive);
            ok = false;
            break;
        }
        zip_int64_t got;
        // Each entry is read to its end, so a data error shows as a negative zip_fread result.
        while ((got = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        }
        if (got < 0) {
            message = archivePath + ": " + name + ": " + zip_file_strerror(file);
            ok = false;
        }
        zip_fclose(file);
        found.insert(name);
    }
    // The archive was opened read-only; discarding just closes it.
    zip_discard(archive);
    // Names are checked only if every entry read well; entries not in expected are allowed.
    if (ok) {
        for (const std::string& name : wanted)
            if (!found.count(name)) {
                message = archivePath + ": " + name + " is missing";
                return false;
            }
    }
    return ok;
}

BackupOutcome RunBackup(const BackupPlan& plan, const BackupRequest& request)
{
    BackupOutcome outcome;
    PrivateTempFolder temp(request.tempBase.empty() ? fs::temp_directory_path().string()
                                                    : request.tempBase);
    // An empty path means the temporary folder could not be made.
    if (temp.path().empty())
        return {BackupStatus::Failed, 0, "no private temporary folder", {}};

    // A copy, so the plan itself is left unchanged by the snapshot swaps.
    std::vector<BackupFile> files = plan.files;
    if (!snapshotRecordFiles(files, temp.path(), outcome.message)) {
        outcome.status = BackupStatus::Failed;
        return outcome;
    }
    // The manifest is written to a file and added after every other file, so it becomes the
    // archive's last entry.
    PrivateTempFolder::WriteResult manifest = temp.writeFile(kManifestName, plan.manifest.text());
    if (!manifest)
        return {BackupStatus::Failed,
                0,
                std::string(kManifestName) + ": " + std::strerror(manifest.error),
                {}};
    files.push_back({manifest.path, std::string(kManifestName), 0});

    struct stat info;
    bool exists = ::stat(request.archivePath.c_str(), &info) == 0;
    // Keep renames the old archive out of the way and then creates a fresh one; otherwise an
    // existing archive is opened and updated.
    if (exists && request.existing == ExistingArchive::Keep) {
        outcome.keptAs = KeptArchivePath(request.archivePath);
        // Fails when all 1000 kept names are taken or the rename fails.
        if (outcome.keptAs.empty() ||
            std::rename(request.archivePath.c_str(), outcome.keptAs.c_str()) != 0)
            return {BackupStatus::Failed,
                    0,
                    request.archivePath + ": cannot be kept: " + std::strerror(errno),
                    {}};
        exists = false;
    }

    int error = 0;
    zip_t* archive =
        zip_open(request.archivePath.c_str(), exists ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        outcome = zipFailure(&detail, request.archivePath);
        zip_error_fini(&detail);
        return outcome;
    }
    std::vector<std::string> names;
    for (const BackupFile& file : files) {
        // libzip reads the source file when zip_close writes, so the snapshots in temp must still
        // exist then.
        zip_source_t* source = zip_source_file(archive, file.source.c_str(), 0, 0);
        zip_int64_t index = source ? zip_file_add(archive, file.storedName.c_str(), source,
                                                  ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                   : -1;
        if (index < 0) {
            // A source that was not added still belongs to us and is freed; zip_discard drops
            // every added entry and leaves the file on disk untouched.
            if (source)
                zip_source_free(source);
            outcome = zipFailure(zip_get_error(archive), file.source);
            zip_discard(archive);
            return outcome;
        }
        auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, kDeflateLevel);
        // Marks each entry as a Unix regular file with mode 0644, held in the high 16 bits.
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
        names.push_back(file.storedName);
    }

    CloseState state;
    // Names are read back from the archive, including entries an updated archive already had, so
    // progress indices match archive indices.
    for (zip_int64_t i = 0, n = zip_get_num_entries(archive, 0); i < n; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        state.names.push_back(name ? name : "");
    }
    state.progress = &request.progress;
    zip_register_progress_callback_with_state(archive, 0.001, onProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, onCancel, nullptr, &state);
    // When zip_close fails, the archive stays open and must be discarded.
    if (zip_close(archive) != 0) {
        outcome = zipFailure(zip_get_error(archive), request.archivePath);
        zip_discard(archive);
        return outcome;
    }
    // Runs between writing and verifying.
    if (request.afterWrite)
        request.afterWrite(request.archivePath);
    // Only the names added in this run are required; a failure is reported with ZIP_ER_INCONS.
    if (!VerifyArchive(request.archivePath, names, outcome.message)) {
        outcome.status = BackupStatus::Failed;
        outcome.code = ZIP_ER_INCONS;
        return outcome;
    }

    // The settings are written only after the archive has been verified.
    PrivateIni ini;
    ini.FileName(SettingsFilePath(plan.appDir));
    ini.SectionName("Backup");
    ini.IniWrite("LastBackupLocn", request.targetFolder);
    ini.IniWrite("LastBackupName", LastBackupName(request.targetFolder, request.archivePath));
    ini.IniWrite("LastBackupDone", dayText(request.today));
    return outcome;
}

} // namespace norvo
