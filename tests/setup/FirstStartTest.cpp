/*
 * Tests EnsureProgramDirectory, which sets up a program directory from a shipped folder holding
 * the standard styles and a tips file. The fixture builds that shipped folder inside a temporary
 * directory and points appDir at home/norvo below it, which does not exist yet. A missing or empty
 * directory must end up with the copied system files, a system record and a 'My Notes' data set
 * that opens. A directory that already has SysData is left alone, and a missing styles file must
 * leave nothing behind.
 */
#include "setup/FirstStart.h"

#include "dataset/DataSet.h"
#include "settings/SystemParmsFile.h"
#include "setup/StandardStyles.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shipped = dir.file("share");
        fs::create_directories(shipped + "/SysData");
        ASSERT_TRUE(WriteStyleInterchangeFile(shipped + "/SysData/StandardStyles.nvs",
                                              ShippedStandardStyles("20240101")));
        test::TempDir::writeTo(shipped + "/SysData/NrvTips", "[English]\nmax=1\n1=Hello\n");
        appDir = dir.file("home/norvo");
    }
    ProgramDirectoryResult run() { return EnsureProgramDirectory(appDir, shipped, port); }
    std::vector<std::string> listing(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    std::string shipped, appDir;
    ScriptedUserPort port;
};

} // namespace

TEST_F(FirstStart, ANewProgramDirectoryGetsItsSystemFilesAndMyNotes)
{
    // A missing and an empty program directory both count as new; home is wiped on each pass so
    // the second run starts over.
    for (bool existsEmpty : {false, true}) {
        fs::remove_all(dir.file("home"));
        if (existsEmpty)
            fs::create_directories(appDir);
        ProgramDirectoryResult result = run();
        ASSERT_EQ(result.status, ProgramDirectoryStatus::Created) << result.message;
        EXPECT_TRUE(port.messages().empty());
        EXPECT_EQ(test::TempDir::read(appDir + "/SysData/NrvTips"),
                  test::TempDir::read(shipped + "/SysData/NrvTips"));
        // Only the program directory itself is left beside it: no staging folder.
        EXPECT_EQ(listing(dir.file("home")).front(), appDir);
        // Exactly one entry directly under home means any folder used while building has gone.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("home")), fs::directory_iterator()),
                  1);

        SystemParmsFile system(appDir);
        ASSERT_TRUE(system.ReadSystemParms(port));
        const SystemParms& p = system.parms();
        EXPECT_EQ(p.showTips, 1);
        EXPECT_EQ(p.nextTip, 1);
        EXPECT_EQ(p.windowWidth, 0);
        EXPECT_EQ(p.currentDataSet, 1);
        EXPECT_EQ(p.dataSetNames, "My Notes");
        EXPECT_EQ(p.dataSetPaths, "/My Notes");
        EXPECT_EQ(p.dataSetKinds, "L");

        // The data set opens where the record says, after the move into place.
        DataSetHooks hooks;
        DataSet dataSet(port, hooks);
        ASSERT_TRUE(dataSet.OpenDataSetParms(appDir + "/My Notes"));
        EXPECT_EQ(dataSet.fileName(1), "New File");
        EXPECT_TRUE(dataSet.OpenNoteFile(system)) << ::testing::PrintToString(port.messages());
    }
}

TEST_F(FirstStart, AnExistingDirectoryIsNeverRebuilt)
{
    fs::create_directories(appDir + "/SysData");
    // A SysData folder alone makes the directory NotNew, and a readable system record makes it
    // Existing.
    ASSERT_EQ(run().status, ProgramDirectoryStatus::NotNew);

    SystemParms parms = FreshSystemParms();
    ASSERT_TRUE(parms.writeFile(SystemParms::pathIn(appDir)).ok);
    EXPECT_EQ(run().status, ProgramDirectoryStatus::Existing);

    // A one-byte record that cannot be read gives Unreadable, and that record and everything
    // beside it must stay untouched, with no message shown.
    test::TempDir::writeTo(SystemParms::pathIn(appDir), "\x01");
    const std::vector<std::string> before = listing(appDir);
    EXPECT_EQ(run().status, ProgramDirectoryStatus::Unreadable);
    EXPECT_EQ(test::TempDir::read(SystemParms::pathIn(appDir)), "\x01");
    EXPECT_EQ(listing(appDir), before);
    EXPECT_TRUE(port.messages().empty());
}

TEST_F(FirstStart, WithoutTheShippedStylesNothingIsMade)
{
    // Without the shipped styles the run fails before appDir is made; home may remain, but it must
    // be empty.
    fs::remove(shipped + "/SysData/StandardStyles.nvs");
    ProgramDirectoryResult result = run();
    EXPECT_EQ(result.status, ProgramDirectoryStatus::Failed);
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Unable to find the file 'StandardStyles.nvs'"});
    EXPECT_FALSE(fs::exists(appDir));
    EXPECT_TRUE(fs::is_empty(dir.file("home")));
}
