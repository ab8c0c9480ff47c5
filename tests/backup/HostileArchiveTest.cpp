// Archives made by someone else: every entry is checked before anything is written, a folder
// that cannot be restored is reported, and the parameter record keeps what the installation
// had, with restored data sets entered and extra folders never taken for data sets.
#include "backup/RestoreRun.h"
#include "settings/SystemParmsFile.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <zip.h>

using namespace norvo;
using norvo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// One archive member. The mode is written into the Unix external attributes, so a test can plant
// links and pipes; the default is a regular file with mode 0644.
struct Entry
{
    std::string name;
    std::string bytes;
    mode_t mode = S_IFREG | 0644;
};

// Writes an archive of the entries; the contents live until zip_close in `entries`.
void writeArchive(const std::string& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // ASSERT_* inside a void helper returns only from the helper. The calling test goes on and
    // fails later, when the manifest cannot be read.
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, 0);
        ASSERT_GE(index, 0) << entry.name;
        // File type and permissions go in the high 16 bits of the external attributes, tagged as a
        // Unix host. For a link entry, the entry's data is the link target.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(entry.mode) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The heading line and then each manifest line, every one ended by CRLF. Data set lines read
// "\\Folder\tName||storedPath"; extra folders read "^Folder^Label||storedPath".
std::string manifestOf(const std::vector<std::string>& lines)
{
    std::string text = "Norvo! Backup started: Sun Dec 13, 2026 @ 10:46 PM\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A program directory with an empty parameter record and one data set "Old" (kind "R").
struct Home
{
    // The members are declared in the order dir, appDir, system. That order is what makes this
    // initialiser list valid, since system is built from appDir, and appDir from dir.
    Home() : appDir(dir.file("app")), system(appDir)
    {
        fs::create_directories(appDir + "/SysData");
        // "/somewhere/Old" does not exist. The system-data test replaces it with a real folder
        // when it needs the set found.
        system.parms().dataSetPaths = "/somewhere/Old";
        system.parms().dataSetNames = "Old";
        system.parms().dataSetKinds = "R";
        // A value the restore must keep, checked in the system-data test.
        system.parms().options = "kept options";
        EXPECT_TRUE(system.parms().writeFile(system.path()).ok);
    }

    RestoreReport restore(const std::vector<Entry>& entries, const RestoreHooks& hooks = {})
    {
        // Each call rewrites backup.zip in the test folder and restores every manifest line from
        // it.
        const std::string archive = dir.file("backup.zip");
        writeArchive(archive, entries);
        Manifest manifest;
        std::string message;
        EXPECT_TRUE(ReadArchiveManifest(archive, manifest, message)) << message;
        return RestoreFolders(appDir, archive, manifest.lines, system, hooks);
    }

    // Every path below the test folder, for checking that nothing was written.
    std::set<std::string> everything() const
    {
        std::set<std::string> paths;
        // Covers the program directory and SysData too, so any file or folder a restore creates
        // shows up as a difference against the earlier listing.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.path().filename() != "backup.zip")
                paths.insert(entry.path().string());
        return paths;
    }

    TempDir dir;
    std::string appDir;
    SystemParmsFile system;
};

} // namespace

TEST(HostileArchive, AnyBadEntryRefusesTheArchiveBeforeAnythingIsWritten)
{
    struct Case
    {
        Entry bad;
        std::string fault;
    } cases[] = {
        {{"Work/../../escaped", "x"}, "a \"..\" component"},
        {{"../escaped", "x"}, "a \"..\" component"},
        {{"Work\\..\\..\\escaped", "x"}, "a \"..\" component"},
        {{"/tmp/escaped", "x"}, "an absolute path"},
        {{"Work/link", "/etc/passwd", S_IFLNK | 0777}, "a symbolic link"},
        {{"Work/pipe", "", S_IFIFO | 0644}, "a special file"},
    };
    // Each case gets a fresh Home. A good entry is listed before the bad one, so the refusal must
    // come from checking every entry before "Work/Nrv00001" is written.
    for (const Case& c : cases) {
        Home home;
        const std::set<std::string> before = home.everything();
        RestoreReport report = home.restore({
            {"Work/Nrv00001", "tree"},
            c.bad,
            {"NorvoBackup.log", manifestOf({"\\Work\tWork||Work"})},
        });
        EXPECT_TRUE(report.refused()) << c.bad.name;
        EXPECT_NE(report.refusal.find(c.fault), std::string::npos) << report.refusal;
        EXPECT_EQ(home.everything(), before) << c.bad.name;
        EXPECT_FALSE(fs::exists(home.dir.file("escaped")));
    }
}

TEST(HostileArchive, AManifestFolderThatClimbsOutIsRefused)
{
    // A stored folder that climbs out, an absolute one, one that leads back up to the program
    // directory, and an empty one; each must be refused with nothing written.
    for (const char* stored : {"../outside", "/etc", "Work/..", ""}) {
        Home home;
        const std::set<std::string> before = home.everything();
        RestoreReport report = home.restore({
            {"outside/file", "x"},
            {"NorvoBackup.log", manifestOf({std::string("\\X\tX||") + stored})},
        });
        EXPECT_TRUE(report.refused()) << stored;
        EXPECT_EQ(home.everything(), before) << stored;
    }
}

TEST(HostileArchive, ALinkInTheDestinationIsNotFollowedAndTheFolderIsReportedFailed)
{
    Home home;
    fs::create_directories(home.appDir + "/Work");
    fs::create_directories(home.dir.file("outside"));
    // Work/sub is a directory link pointing outside the program directory. A planted entry written
    // through it would land in "outside".
    fs::create_directory_symlink(home.dir.file("outside"), home.appDir + "/Work/sub");
    RestoreReport report = home.restore({
        {"Work/sub/planted", "x"},
        {"Extra/file", "e"},
        {"NorvoBackup.log", manifestOf({"\\Work\tWork||Work", "^Extra^Downloads Folder||Extra"})},
    });
    ASSERT_FALSE(report.refused()) << report.refusal;
    EXPECT_TRUE(fs::is_empty(home.dir.file("outside")));
    // Only Work fails, and the extra folder is still restored: one folder's failure does not stop
    // the others.
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("\"Work\""), std::string::npos) << report.failures[0];
    EXPECT_EQ(report.restored, std::vector<std::string>{"Extra"});
    EXPECT_EQ(TempDir::read(home.appDir + "/Extra/file"), "e");

    // Neither the failed data set nor the extra folder was entered.
    SystemParmsFile read(home.appDir);
    ASSERT_TRUE(read.parms().readFile(read.path()).ok);
    // The count stays at 1, for Old. Neither the failed Work set nor the extra folder was entered.
    EXPECT_EQ(read.dataSetCount(), 1);
}

TEST(HostileArchive, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough)
{
    Home home;
    fs::create_directories(home.appDir + "/Work");
    home.dir.write("victim", "untouched");
    // Nrv00001 is a link to "victim". The restore must replace the link itself rather than write
    // into its target.
    fs::create_symlink(home.dir.file("victim"), home.appDir + "/Work/Nrv00001");
    RestoreReport report = home.restore({
        {"Work/Nrv00001", "restored"},
        {"NorvoBackup.log", manifestOf({"\\Work\tWork||Work"})},
    });
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(TempDir::read(home.dir.file("victim")), "untouched");
    EXPECT_FALSE(fs::is_symlink(home.appDir + "/Work/Nrv00001"));
    EXPECT_EQ(TempDir::read(home.appDir + "/Work/Nrv00001"), "restored");
}

TEST(HostileArchive, SystemDataNeverReplacesTheParameterRecordAndKnownDataSetsKeepTheirPlace)
{
    Home home;
    const std::string old = home.dir.file("somewhere/Old");
    // Old's path is made real, so the restore finds that set in place and keeps its path.
    home.system.parms().dataSetPaths = old;
    fs::create_directories(old);
    fs::create_directories(home.dir.file("alt"));
    std::vector<std::string> asked;
    RestoreHooks hooks;
    // Receives the missing parent folder and the data set's label, and returns the folder to use
    // instead. For example, stored "gone/away/Notes" asks "/gone/away \\Notes" and then lands in
    // alt/Notes.
    hooks.missingFolder = [&](const std::string& folder, const std::string& name) {
        asked.push_back(folder + " " + name);
        return home.dir.file("alt");
    };
    RestoreReport report = home.restore(
        {
            {"SysData/NrvParms.Sys", "planted parameters"},
            {"SysData/Other.dat", "other"},
            {"NrvParms.sys", "archived parameters"},
            {"Norvo.ini", "[Backup]\n"},
            {old.substr(1) + "/Nrv00001", "t"},
            {"gone/away/Notes/Nrv00001", "n"},
            {"NorvoBackup.log",
             manifestOf({"\\SysData\tSystem Data||SysData", "\\Old\tRenamed||" + old.substr(1),
                         "\\Notes\tMoved||gone/away/Notes"})},
        },
        hooks);
    ASSERT_FALSE(report.refused()) << report.refusal;
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(TempDir::read(home.appDir + "/SysData/Other.dat"), "other");
    EXPECT_EQ(TempDir::read(old + "/Nrv00001"), "t");
    EXPECT_EQ(TempDir::read(home.dir.file("alt/Notes/Nrv00001")), "n");
    EXPECT_FALSE(fs::exists(home.appDir + "/Norvo.ini"));
    EXPECT_FALSE(fs::exists(home.appDir + "/NrvParms.sys"));
    EXPECT_EQ(asked, std::vector<std::string>{"/gone/away \\Notes"});

    SystemParmsFile read(home.appDir);
    ASSERT_TRUE(read.parms().readFile(read.path()).ok);
    // The options and Old's path survive, while Old takes the name "Renamed" from the archive.
    // Notes is entered as a new "R" set at its replacement folder.
    EXPECT_EQ(read.parms().options, "kept options");
    ASSERT_EQ(read.dataSetCount(), 2);
    EXPECT_EQ(read.dataSet(1).path, old);
    EXPECT_EQ(read.dataSet(1).name, "Renamed");
    EXPECT_EQ(read.dataSet(2).path, home.dir.file("alt/Notes"));
    EXPECT_EQ(read.dataSet(2).name, "Moved");
    EXPECT_EQ(read.dataSet(2).kind, "R");
}
