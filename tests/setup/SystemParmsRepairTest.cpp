/*
 * Tests the check, the rebuild and the user offer for the system parms file, each run against a
 * fresh scratch program directory. Each test builds a ProgramDir, damages or removes its file, and
 * then calls checkSystemParms, rebuildSystemParms or offerSystemParmsRebuild. Where a new file is
 * written, the test reads it back through SystemParmsFile or checks it again. The fixture keeps
 * the bytes of a valid file, and the truncated and zero-filled cases are made from them.
 */
#include "setup/SystemParmsRepair.h"

#include "settings/DataSetParms.h"
#include "settings/SystemParmsFile.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace norvo {
namespace {

namespace fs = std::filesystem;

// Passed to rebuildSystemParms as the current time. The damaged file is kept under its own path
// plus ".damaged-" and this value, so a fixed value gives a name the test can check.
constexpr const char* kNow = "20260102030405";

// A program directory with two data sets and a folder that is none.
struct ProgramDir
{
    ProgramDir()
    {
        // Each of these two folders gets a NrvParms.Dir. The space in "My Notes" shows that a
        // folder name with a space is still found by the rebuild.
        for (const char* name : {"Work", "My Notes"}) {
            fs::create_directories(dir.file(name));
            EXPECT_TRUE(DataSetParms{}.writeFile(dir.file(name) + "/NrvParms.Dir").ok);
        }
        // Photos has no NrvParms.Dir, and Broken has one that holds only two bytes. The rebuild
        // test expects exactly 2 data sets, so neither folder is counted.
        fs::create_directories(dir.file("Photos"));
        dir.write("Broken/NrvParms.Dir", "xx");
        SystemParms parms;
        // The written file names only Work. A rebuild that reports two data sets has therefore
        // scanned the folders rather than reused this list.
        parms.dataSetPaths = "\\Work";
        parms.dataSetNames = "Work";
        parms.dataSetKinds = "L";
        parms.currentDataSet = 1;
        fs::create_directories(dir.file("SysData"));
        EXPECT_TRUE(parms.writeFile(path()).ok);
        // The valid file's bytes, kept so that the damage cases can make truncated or zero-filled
        // versions of the same file.
        good = test::TempDir::read(path());
    }
    std::string appDir() const { return dir.path().string(); }
    std::string path() const { return SystemParms::pathIn(appDir()); }

    test::TempDir dir;
    std::string good;
};

TEST(SystemParmsRepair, TellsMissingAndDamagedFilesFromGoodOnes)
{
    struct Case
    {
        const char* what;
        std::function<void(ProgramDir&)> damage;
        SystemParmsProblem problem;
    };
    const Case cases[] = {
        {"good", [](ProgramDir&) {}, SystemParmsProblem::None},
        {"missing", [](ProgramDir& p) { fs::remove(p.path()); }, SystemParmsProblem::Missing},
        {"truncated",
         [](ProgramDir& p) {
             // Keeps the first half of the bytes, for example 60 of 120. The start looks right but
             // the content ends early, which must still count as Damaged.
             test::TempDir::writeTo(p.path(), p.good.substr(0, p.good.size() / 2));
         },
         SystemParmsProblem::Damaged},
        {"zero-filled",
         [](ProgramDir& p) { test::TempDir::writeTo(p.path(), std::string(p.good.size(), '\0')); },
         SystemParmsProblem::Damaged},
        {"random",
         [](ProgramDir& p) {
             std::string bytes(200, '\0');
             for (std::size_t i = 0; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
             test::TempDir::writeTo(p.path(), bytes);
         },
         SystemParmsProblem::Damaged},
        {"a folder in its place",
         [](ProgramDir& p) {
             // Replaces the file with a directory at the same path. The path exists but cannot be
             // read as a file, and the check reports Unreadable rather than Missing.
             fs::remove(p.path());
             fs::create_directory(p.path());
         },
         SystemParmsProblem::Unreadable},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so one case's damage never carries over to the next.
        ProgramDir p;
        c.damage(p);
        const SystemParmsCheck check = checkSystemParms(p.appDir());
        EXPECT_EQ(check.problem, c.problem) << c.what;
        // A detail text is expected exactly when there is a problem, and an empty one for a good
        // file.
        EXPECT_EQ(check.detail.empty(), c.problem == SystemParmsProblem::None) << c.what;
    }
}

TEST(SystemParmsRepair, ANewFileListsTheDataSetsFoundAndKeepsTheDamagedOne)
{
    ProgramDir p;
    // Zero-filled at the good file's length, so the kept copy can be compared with these exact
    // bytes.
    const std::string damaged(p.good.size(), '\0');
    test::TempDir::writeTo(p.path(), damaged);

    const SystemParmsRebuild rebuilt = rebuildSystemParms(p.appDir(), kNow);
    ASSERT_TRUE(rebuilt) << rebuilt.message;
    EXPECT_EQ(rebuilt.dataSets, 2);
    EXPECT_EQ(rebuilt.keptCopy, p.path() + ".damaged-" + kNow);
    EXPECT_EQ(test::TempDir::read(rebuilt.keptCopy), damaged);

    EXPECT_EQ(checkSystemParms(p.appDir()).problem, SystemParmsProblem::None);
    SystemParmsFile system(p.appDir());
    ScriptedUserPort port;
    ASSERT_TRUE(system.ReadSystemParms(port));
    ASSERT_EQ(system.dataSetCount(), 2);
    // The rebuilt file lists "My Notes" before "Work", which is alphabetical order. Each path
    // joins the program directory and the folder name, and data set 1 becomes the current one.
    EXPECT_EQ(system.dataSet(1).name, "My Notes");
    EXPECT_EQ(system.dataSet(1).path, p.appDir() + "/My Notes");
    EXPECT_EQ(system.dataSet(2).name, "Work");
    EXPECT_EQ(system.parms().currentDataSet, 1);
}

TEST(SystemParmsRepair, TheUserIsAskedAndMayDecline)
{
    ProgramDir p;
    fs::remove(p.path());
    {
        ScriptedUserPort port;
        port.answerMessage(Answer::No);
        EXPECT_FALSE(offerSystemParmsRebuild(p.appDir(), port));
        ASSERT_EQ(port.messages().size(), 1u);
        EXPECT_NE(port.messages()[0].find(p.path() + " can not be used: the file is missing"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(p.path()));
    }
    // Answering Yes rebuilds the file. The second message then reports how many data sets the new
    // file lists.
    ScriptedUserPort port;
    port.answerMessage(Answer::Yes);
    EXPECT_TRUE(offerSystemParmsRebuild(p.appDir(), port));
    ASSERT_EQ(port.messages().size(), 2u);
    EXPECT_NE(port.messages()[1].find("lists 2 data set(s)"), std::string::npos);
    EXPECT_EQ(checkSystemParms(p.appDir()).problem, SystemParmsProblem::None);

    // A good file asks nothing.
    ScriptedUserPort quiet;
    // With a valid file in place, the offer returns true without showing anything.
    EXPECT_TRUE(offerSystemParmsRebuild(p.appDir(), quiet));
    EXPECT_TRUE(quiet.shown().empty());
}

} // namespace
} // namespace norvo
