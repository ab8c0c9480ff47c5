// What a backup saves and under which names, the manifest it writes, and the archive names.
#include "backup/BackupPlan.h"

#include "settings/SystemParmsFile.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// Builds a broken-down time from a calendar year, a month from 1 to 12, a day and a clock time,
// shifting them to tm's counting from 1900 and from 0.
std::tm day(int year, int month, int mday, int hour = 0, int minute = 0)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = mday;
    when.tm_hour = hour;
    when.tm_min = minute;
    // mktime runs on a copy because it may normalise fields or adjust for daylight saving; only
    // its weekday is taken, so every other field stays as given.
    std::tm copy = when;
    std::mktime(&copy); // fills in the weekday
    when.tm_wday = copy.tm_wday;
    return when;
}

} // namespace

// A folder directly in the program directory stores its last name, a trailing slash ignored; a
// deeper or outside folder stores its absolute path without the leading slash, and a relative path
// stores nothing.
TEST(BackupPlan, StoredFolderPathIsTheNameInsideTheProgramDirectoryElseThePathWithoutRoot)
{
    const std::string app = "/home/ann/.local/share/norvo";
    struct Case
    {
        std::string folder, stored;
    } cases[] = {
        {app + "/Work", "Work"},
        {app + "/Work/", "Work"},
        {app + "/Deep/Work", "home/ann/.local/share/norvo/Deep/Work"},
        {"/srv/data/Notes", "srv/data/Notes"},
        {"relative/Notes", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredFolderPath(app, c.folder), c.stored) << c.folder;
}

TEST(BackupPlan, ManifestHeadingUsesTheTwelveHourClock)
{
    // 22:46 becomes 10:46 PM and 00:07 becomes 12:07 AM, with a two-digit day and the weekday that
    // day() filled in.
    EXPECT_EQ(ManifestHeading(day(2026, 12, 13, 22, 46)),
              "Norvo! Backup started: Sun Dec 13, 2026 @ 10:46 PM");
    EXPECT_EQ(ManifestHeading(day(2002, 3, 5, 0, 7)),
              "Norvo! Backup started: Tue Mar 05, 2002 @ 12:07 AM");
}

TEST(BackupPlan, ManifestListsSystemDataDataSetsAndExtrasWithTheirStoredPaths)
{
    // start adds the system data line first, so three added folders make four manifest lines under
    // the heading.
    BackupPlan plan = BackupPlan::start("/app", day(2026, 12, 13, 9, 5));
    plan.addFolder("\\Work\tWork notes", "/app/Work");
    plan.addFolder("\\Notes\tElsewhere", "/srv/Notes/");
    // The downloads label marks an extra: its line starts with ^Extra^ instead of a backslash
    // name, and the folder stores as its bare name.
    plan.addFolder(std::string(kDownloadsLabel), "/app/NorvoDownLoads/");
    EXPECT_EQ(plan.manifest.text(), "Norvo! Backup started: Sun Dec 13, 2026 @ 09:05 AM\r\n"
                                    "\\SysData\tSystem Data||SysData\r\n"
                                    "\\Work\tWork notes||Work\r\n"
                                    "\\Notes\tElsewhere||srv/Notes\r\n"
                                    "^Extra^Downloads Folder||NorvoDownLoads\r\n");

    Manifest read;
    // Parsing the written text back must give the same heading and lines; itemText keeps the
    // backslash name and tab, while dataSetName is the part after the tab.
    ASSERT_TRUE(Manifest::parse(plan.manifest.text(), read));
    ASSERT_EQ(read.lines.size(), 4u);
    EXPECT_EQ(read.heading, plan.manifest.heading);
    EXPECT_EQ(read.lines[1].itemText(), "\\Work\tWork notes");
    EXPECT_EQ(read.lines[1].dataSetName(), "Work notes");
    EXPECT_EQ(read.lines[3].itemText(), "Downloads Folder");
    EXPECT_TRUE(read.lines[3].isExtra());
    EXPECT_TRUE(read.lines[0].isSystemData());
}

TEST(BackupPlan, FilesKeepTheParameterFileAtTheRootAndSkipLinks)
{
    TempDir dir;
    const std::string app = dir.file("app");
    dir.write("app/SysData/NrvParms.Sys", "parms");
    dir.write("app/SysData/Other.dat", "o");
    dir.write("app/Norvo.ini", "[Backup]\n");
    dir.write("app/Work/Nrv00001", "tree");
    dir.write("app/Work/sub/file", "deep");
    dir.write("secret", "not for the archive");
    // The link inside the data set points to a file outside it, and the expected names show it is
    // not archived.
    std::filesystem::create_symlink(dir.file("secret"), app + "/Work/link");

    BackupPlan plan = BackupPlan::start(app, day(2026, 1, 1));
    plan.addFolder("\\Work\tW", app + "/Work");
    plan.listFiles();
    std::vector<std::string> names;
    for (const BackupFile& file : plan.files)
        names.push_back(file.storedName);
    // The parameter file is stored at the root as NrvParms.sys, while other system data keeps its
    // SysData folder; the vector comparison also fixes the order: system data, the ini file, then
    // the data set files.
    EXPECT_EQ(names, (std::vector<std::string>{"NrvParms.sys", "SysData/Other.dat", "Norvo.ini",
                                               "Work/Nrv00001", "Work/sub/file"}));
}

TEST(BackupPlan, OnlyLocalAndRemoteDataSetsAreOfferedAndMissingOnesAreUnavailable)
{
    TempDir dir;
    const std::string app = dir.file("app");
    std::filesystem::create_directories(app + "/Work");
    std::filesystem::create_directories(dir.file("Far"));
    SystemParmsFile system(app);
    SystemParms& parms = system.parms();
    auto add = [&parms](long i, const std::string& path, const char* name, const char* kind) {
        parms.dataSetPaths = PutField1(parms.dataSetPaths, i, path);
        parms.dataSetNames = PutField1(parms.dataSetNames, i, name);
        parms.dataSetKinds = PutField1(parms.dataSetKinds, i, kind);
    };
    // Kinds L and R are offered and A is not, hence four rows: system data plus three sets; the
    // local path /Work is taken inside the program directory.
    add(1, "/Work", "Local", "L");
    add(2, "/attached/Set", "Attached", "A");
    add(3, "/gone/Set", "Gone", "R");
    add(4, dir.file("Far"), "Far away", "R");

    std::vector<BackupCandidate> rows = BackupCandidates(system);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, "\\SysData\tSystem Data");
    EXPECT_EQ(rows[1].label, "\\Work\tLocal");
    EXPECT_EQ(rows[1].folder, app + "/Work");
    // A remote set whose folder is missing is still listed, labelled by its last path name, but
    // unavailable and unticked.
    EXPECT_EQ(rows[2].label, "\\Set\tGone");
    EXPECT_FALSE(rows[2].available);
    EXPECT_FALSE(rows[2].checked);
    EXPECT_EQ(rows[3].dataSetIndex, 4);
    EXPECT_TRUE(rows[3].available);
}

TEST(BackupPlan, ArchiveNamesAndTheKeptNameCountFromZero)
{
    TempDir dir;
    const std::string target = dir.path().string();
    // A target ending in a slash gets no second slash before the archive name.
    const std::string archive = ArchivePath(target + "/", day(2002, 3, 5));
    EXPECT_EQ(archive, target + "/NorvoBackup2002-03-05.zip");
    // The target is cut off exactly as given, so without a trailing slash the kept name begins
    // with one.
    EXPECT_EQ(LastBackupName(target, archive), "/NorvoBackup2002-03-05.zip");
    EXPECT_EQ(LastBackupName(target + "/", archive), "NorvoBackup2002-03-05.zip");

    // A kept name adds a three-digit counter from 000 before .zip and takes the first number with
    // no file on disk.
    EXPECT_EQ(KeptArchivePath(archive), target + "/NorvoBackup2002-03-05000.zip");
    dir.write("NorvoBackup2002-03-05000.zip", "x");
    EXPECT_EQ(KeptArchivePath(archive), target + "/NorvoBackup2002-03-05001.zip");
}
