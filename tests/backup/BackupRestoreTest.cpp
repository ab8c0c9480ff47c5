// A backup of a generated installation and its restore into a fresh program directory: the
// archive passes unzip's own test, records and trees come back identical, a record file open
// with saves under way is copied as one moment, and the settings say a backup was made only
// when the archive was written and read back whole.
#include "backup/BackupRun.h"
#include "backup/RestoreRun.h"
#include "records/NoteRecord.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "store/RecordStore.h"
#include "support/TempDir.h"
#include "testdata/TestDataGenerator.h"
#include "text/StoredText.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace norvo;
using norvo::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::tm today()
{
    // A fixed clock, so archive names and the LastBackupDone setting come out the same on every
    // run. As in the C library's struct tm, tm_year counts from 1900 and tm_mon from 0. The checks
    // below therefore expect the twelfth month, in both the setting and the archive name.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 13;
    // 0 is Sunday in struct tm's day-of-week numbering.
    when.tm_wday = 0;
    when.tm_hour = 22;
    when.tm_min = 46;
    return when;
}

// Opens the record file "Nrv" below the folder read-only and walks it with kGetNext until a get
// returns anything but kStoreOk. Each note is keyed by its number, so two trees compare equal
// whatever order their records are stored in, and a later note with a repeated number replaces the
// earlier one. A failed open is a non-fatal expectation that names the folder; the walk then still
// runs.
std::map<long, NoteRecord> readRecords(const std::string& folder)
{
    RecordStore store;
    std::map<long, NoteRecord> records;
    EXPECT_EQ(store.VmxOpen(folder + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk)
        << folder;
    std::string key, p1, p2;
    StoreRecord record;
    // The walk starts from the beginning, so the loop below sees the records from the first one
    // on.
    EXPECT_EQ(store.VmxBOF(), kStoreOk);
    while (store.VmxGet(0, RecordStore::kGetNext, key, p1, p2, record) == kStoreOk) {
        NoteRecord note = NoteRecord::fromStoreRecord(record);
        records[note.number] = note;
    }
    return records;
}

// Every file that is not part of the record file, by its path below the folder.
std::map<std::string, std::string> otherFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are made relative to the folder so that two trees under different roots compare
        // equal. rfind(…, 0) is a starts-with test: a relative path beginning "Nrv." is a piece of
        // the record file and is skipped here, because readRecords compares those pieces by
        // content instead.
        std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_regular_file() && name.rfind("Nrv.", 0) != 0)
            files[name] = TempDir::read(entry.path().string());
    }
    return files;
}

// Reads one key from the [Backup] section of Norvo.ini in the given program directory. The tests
// use it to see what a backup run did or did not write there.
std::string setting(const std::string& appDir, const char* key)
{
    PrivateIni ini;
    ini.FileName(appDir + "/Norvo.ini");
    ini.SectionName("Backup");
    return ini.GetString(key);
}

// An installation of two generated data sets: "Work" in the program directory (kind "L") and
// "Notes" in a folder elsewhere (kind "R"), a few hundred notes each.
struct Installation
{
    // Builds two generated sets of 300 notes and 2 files each. The far set is generated with seed
    // 2, while Work uses whatever seed the options start with.
    Installation()
    {
        appDir = dir.file("app");
        elsewhere = dir.file("far/Projects/Notes");
        TestDataOptions options;
        options.notes = 300;
        options.files = 2;
        EXPECT_TRUE(TestDataGenerator(options).generate(appDir + "/Work"));
        options.seed = 2;
        EXPECT_TRUE(TestDataGenerator(options).generate(elsewhere));
        // Registration writes the far set into the parameter record. The record is read back
        // afterwards, so the write at the end keeps that entry alongside Work.
        EXPECT_TRUE(TestDataGenerator::registerDataSet(appDir, elsewhere, "Far notes").ok);
        SystemParmsFile system(appDir);
        EXPECT_TRUE(system.parms().readFile(system.path()).ok);
        // Work is entered with the path "/Work" and kind "L". After a restore, the first test
        // expects it at the fresh program directory's Work folder.
        EnterDataSet(system, "/Work", "Work notes", "L");
        EXPECT_TRUE(system.parms().writeFile(system.path()).ok);
        // A stale LastBackupDone lets the tests tell whether a run touched it: a finished run must
        // replace it, while a failed or cancelled run must leave it.
        dir.write("app/Norvo.ini", "[Backup]\nLastBackupDone=2026/01/01\n");
        // The target folder exists beforehand, so a run never has to create it.
        fs::create_directories(dir.file("target"));
    }

    // Starts from the program directory and the fixed day, adds both folders under their list
    // labels ("\\Folder\tName"), and lists files last. The first test finds three manifest lines
    // with the far folder third, so start contributes one line ahead of the two added here.
    BackupPlan plan() const
    {
        BackupPlan plan = BackupPlan::start(appDir, today());
        plan.addFolder("\\Work\tWork notes", appDir + "/Work");
        plan.addFolder("\\Notes\tFar notes", elsewhere);
        plan.listFiles();
        return plan;
    }

    // The archive path is derived from the target folder and the day. tempBase keeps scratch files
    // inside the test's own folder. Each call builds a fresh request, so a test that needs a
    // second run can ask again.
    BackupRequest request() const
    {
        BackupRequest request;
        request.targetFolder = dir.file("target");
        request.archivePath = ArchivePath(request.targetFolder, today());
        request.today = today();
        request.tempBase = dir.file("");
        return request;
    }

    // Owns the whole tree: appDir, elsewhere and the target all lie inside it and go with it.
    TempDir dir;
    std::string appDir;
    std::string elsewhere;
};

} // namespace

TEST(BackupRestore, GeneratedInstallationComesBackIdenticalInAFreshProgramDirectory)
{
    Installation setup;
    std::vector<std::string> shown;
    BackupRequest request = setup.request();
    // Collects every progress text and returns true, which lets the run go on. The cancellation
    // test shows that returning false stops it.
    request.progress = [&shown](const std::string& text) {
        shown.push_back(text);
        return true;
    };
    BackupOutcome outcome = RunBackup(setup.plan(), request);
    ASSERT_EQ(outcome.status, BackupStatus::Done) << outcome.message;
    EXPECT_FALSE(shown.empty());
    // The log is the last thing saved, so its progress line must be the final one shown.
    EXPECT_EQ(shown.back(), "Saving: NorvoBackup.log");
    EXPECT_EQ(setting(setup.appDir, "LastBackupDone"), "2026/12/13");
    // LastBackupName holds only the file name with a leading "/", not the full archive path.
    EXPECT_EQ(setting(setup.appDir, "LastBackupName"), "/NorvoBackup2026-12-13.zip");

    // unzip's own test runs only where unzip is installed (command -v exits 0 when it is found);
    // elsewhere the check is skipped without failing.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("unzip -tqq '" + request.archivePath + "' >/dev/null").c_str()), 0);
    }

    Manifest manifest;
    std::string message;
    ASSERT_TRUE(ReadArchiveManifest(request.archivePath, manifest, message)) << message;
    // One line comes from BackupPlan::start, then one for Work and one for the far folder.
    ASSERT_EQ(manifest.lines.size(), 3u);
    EXPECT_EQ(manifest.lines[2].storedPath,
              setup.elsewhere.substr(1)); // the full path without its leading "/"

    // A fresh program directory with an empty parameter record; the far data set's folder is
    // moved aside so that its restore makes it anew where it was.
    const std::string fresh = setup.dir.file("fresh");
    // The fresh directory holds only SysData and an empty parameter record. The record has to
    // exist before the restore, because RestoreFolders enters the restored data sets into it.
    SystemParmsFile system(fresh);
    fs::create_directories(fresh + "/SysData");
    ASSERT_TRUE(system.parms().writeFile(system.path()).ok);
    const std::string moved = setup.dir.file("far/Projects/Original");
    // After the rename, the far folder's own location is empty again, but its parent far/Projects
    // remains. That is why the empty RestoreHooks below need no missing-folder answer.
    fs::rename(setup.elsewhere, moved);

    RestoreReport report =
        RestoreFolders(fresh, request.archivePath, manifest.lines, system, RestoreHooks{});
    ASSERT_FALSE(report.refused()) << report.refusal;
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    // Three folders: SysData plus both data sets.
    EXPECT_EQ(report.restored.size(), 3u);

    // Records are compared by content through readRecords, and every other file byte for byte
    // through otherFiles. The moved copy serves as the reference for the far set.
    EXPECT_EQ(readRecords(fresh + "/Work"), readRecords(setup.appDir + "/Work"));
    EXPECT_EQ(otherFiles(fresh + "/Work"), otherFiles(setup.appDir + "/Work"));
    EXPECT_EQ(readRecords(setup.elsewhere), readRecords(moved));
    EXPECT_EQ(otherFiles(setup.elsewhere), otherFiles(moved));
    EXPECT_FALSE(fs::exists(fresh + "/Norvo.ini")); // never restored
    // The archive does hold NrvParms.sys (the update test finds it there), yet the restore leaves
    // the program directory without that file.
    EXPECT_FALSE(fs::exists(fresh + "/NrvParms.sys"));

    SystemParmsFile entered(fresh);
    ASSERT_TRUE(entered.parms().readFile(entered.path()).ok);
    // The fresh record started empty, so both entries come from the restore, in manifest order.
    // The "L" set is placed in the fresh program directory, and the "R" set goes back to its
    // original absolute path.
    ASSERT_EQ(entered.dataSetCount(), 2);
    EXPECT_EQ(entered.dataSet(1).path, fresh + "/Work");
    EXPECT_EQ(entered.dataSet(1).kind, "L");
    EXPECT_EQ(entered.dataSet(1).name, "Work notes");
    EXPECT_EQ(entered.dataSet(2).path, setup.elsewhere);
    EXPECT_EQ(entered.dataSet(2).kind, "R");
    EXPECT_EQ(entered.dataSet(2).name, "Far notes");
}

TEST(BackupRestore, AnOpenRecordFileIsCopiedAsOneMomentOfItsCommittedSaves)
{
    Installation setup;
    const std::string work = setup.appDir + "/Work";
    RecordStore store;
    // Opened for update, so the backup below runs while this store still holds the record file
    // open.
    ASSERT_EQ(store.VmxOpen(work + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
              kStoreOk);
    NoteRecord saved = FreshImportRecord("00001", "Saved before the backup", "20261213224600");
    saved.number = 900001;
    ASSERT_EQ(store.VmxPut(saved.key(), saved.toStoreRecord()), kStoreOk); // in the log only
    // A batch begins here, and the put of 900002 inside it stays uncommitted until endBulk(true).
    // Because that call comes only after the backup, the archive must hold 900001 but not 900002.
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    NoteRecord pending = saved;
    pending.number = 900002;
    ASSERT_EQ(store.VmxPut(pending.key(), pending.toStoreRecord()), kStoreOk);

    BackupRequest request = setup.request();
    BackupOutcome outcome = RunBackup(setup.plan(), request);
    ASSERT_EQ(outcome.status, BackupStatus::Done) << outcome.message;
    // Committing after the backup makes 900002 real in the live file. The live file therefore ends
    // with exactly one record more than the restored copy.
    ASSERT_EQ(store.endBulk(true), kStoreOk);
    ASSERT_EQ(store.VmxClose(), kStoreOk);

    const std::string fresh = setup.dir.file("fresh");
    SystemParmsFile system(fresh);
    fs::create_directories(fresh + "/SysData");
    ASSERT_TRUE(system.parms().writeFile(system.path()).ok);
    Manifest manifest;
    std::string message;
    ASSERT_TRUE(ReadArchiveManifest(request.archivePath, manifest, message)) << message;
    RestoreReport report =
        RestoreFolders(fresh, request.archivePath, {manifest.lines[1]}, system, RestoreHooks{});
    ASSERT_TRUE(report.failures.empty() && !report.refused());

    std::map<long, NoteRecord> restored = readRecords(fresh + "/Work");
    ASSERT_TRUE(restored.count(900001));
    EXPECT_EQ(restored[900001], saved);
    EXPECT_FALSE(restored.count(900002));
    EXPECT_EQ(restored.size() + 1, readRecords(work).size());
    // No file in the restored folder has "-wal" in its name. So the save that was only in the log
    // reached the archive inside the copied record file, not as a separate log file.
    for (const auto& entry : fs::directory_iterator(fresh + "/Work"))
        EXPECT_EQ(entry.path().string().find("-wal"), std::string::npos) << entry.path();
}

TEST(BackupRestore, SettingsSayNothingWhenTheArchiveFailsItsCheckOrTheRunIsCancelled)
{
    Installation setup;
    BackupRequest request = setup.request();
    // Runs on the written archive before it is read back, so changing it here must make the run's
    // read-back check fail.
    request.afterWrite = [](const std::string& path) {
        // One byte changed inside the first entry's data: its checksum no longer matches.
        std::string bytes = TempDir::read(path);
        bytes[200] = static_cast<char>(bytes[200] ^ 0x55);
        TempDir::writeTo(path, bytes);
    };
    BackupOutcome outcome = RunBackup(setup.plan(), request);
    EXPECT_EQ(outcome.status, BackupStatus::Failed);
    // The preset LastBackupDone survives and LastBackupLocn stays empty, so a failed check records
    // nothing in the settings.
    EXPECT_EQ(setting(setup.appDir, "LastBackupDone"), "2026/01/01");
    EXPECT_EQ(setting(setup.appDir, "LastBackupLocn"), "");

    BackupRequest cancelled = setup.request();
    // The archive left by the failed run is removed, so the existence check below shows that the
    // cancelled run left no archive of its own.
    fs::remove(cancelled.archivePath);
    int calls = 0;
    // Returns true on calls 1 and 2. On call 3, ++calls gives 3 and 3 < 3 is false, which cancels
    // the run.
    cancelled.progress = [&calls](const std::string&) { return ++calls < 3; };
    outcome = RunBackup(setup.plan(), cancelled);
    EXPECT_EQ(outcome.status, BackupStatus::Cancelled);
    EXPECT_FALSE(fs::exists(cancelled.archivePath));
    EXPECT_EQ(setting(setup.appDir, "LastBackupDone"), "2026/01/01");
}

TEST(BackupRestore, AnExistingArchiveIsKeptUnderTheFirstFreeNameOrUpdatedInPlace)
{
    Installation setup;
    BackupRequest request = setup.request();
    ASSERT_EQ(RunBackup(setup.plan(), request).status, BackupStatus::Done);
    const std::string first = TempDir::read(request.archivePath);

    setup.dir.write("app/Work/Added.txt", "new");
    // A second run on the same day with the default handling of an existing archive. The first
    // archive is moved to the first free numbered name (suffix "000"), and the byte comparison
    // proves it was kept unchanged.
    BackupOutcome kept = RunBackup(setup.plan(), request);
    ASSERT_EQ(kept.status, BackupStatus::Done) << kept.message;
    EXPECT_EQ(kept.keptAs, setup.dir.file("target/NorvoBackup2026-12-13000.zip"));
    EXPECT_EQ(TempDir::read(kept.keptAs), first);

    // Updating keeps what the archive held and the plan no longer names.
    BackupPlan smaller = BackupPlan::start(setup.appDir, today());
    // This plan holds only what start adds, without the Work folder. Work/Added.txt can therefore
    // only be in the archive because Update keeps existing entries.
    smaller.listFiles();
    request.existing = ExistingArchive::Update;
    ASSERT_EQ(RunBackup(smaller, request).status, BackupStatus::Done);
    std::string message;
    EXPECT_TRUE(VerifyArchive(request.archivePath, {"Work/Added.txt", "NrvParms.sys"}, message))
        << message;
    // Updating writes in place, so no further numbered name is taken.
    EXPECT_FALSE(fs::exists(setup.dir.file("target/NorvoBackup2026-12-13001.zip")));
}
