// nrvtool find and find-dates over a generated data set with one known note added.
#include "support/RunNrvtool.h"
#include "support/TempDir.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

using norvo::test::runNrvtool;
using norvo::test::TempDir;

namespace {

// Each test builds its own data set: 30 generated notes in file "00001" plus one imported Markdown
// note that goes into file "00002".
struct FindSet
{
    TempDir dir;
    // Members are initialised in declaration order, so dir already exists when set takes its path.
    std::string set = dir.file("set");

    FindSet()
    {
        int exitCode = -1;
        std::string text = runNrvtool({"generate", set, "--notes", "30", "--files", "1", "--seed",
                                       "9", "--appdir", dir.file("app")},
                                      dir, &exitCode);
        EXPECT_EQ(exitCode, 0) << text;
        // The known note goes into a file of its own, "00002".
        const std::string folder = dir.file("Sightings");
        std::filesystem::create_directories(folder);
        // The heading line becomes the note's title, and the folder name becomes the name of the
        // new file, as the find test expects.
        TempDir::writeTo(folder + "/q.md", "# Quokka sighting\nA wombat and a quokka\n");
        text = runNrvtool({"import-text", set, folder}, dir, &exitCode);
        EXPECT_EQ(exitCode, 0) << text;
    }

    // Runs nrvtool inside dir, checks the exit code against the expected one (2 is the code for
    // bad arguments) and returns the output for further checks.
    std::string run(const std::vector<std::string>& args, int expectedExit = 0)
    {
        int exitCode = -1;
        const std::string text = runNrvtool(args, dir, &exitCode);
        EXPECT_EQ(exitCode, expectedExit) << text;
        return text;
    }
};

// Matches the count by its exact text including the following comma, so a count of 1 does not
// match 10.
bool finds(const std::string& json, int count)
{
    return json.find("\"found\": " + std::to_string(count) + ",") != std::string::npos;
}

} // namespace

TEST(NrvtoolFind, WordsTitlesAndOneFile)
{
    FindSet f;
    // Matching ignores case: QUOKKA finds the note titled "Quokka sighting".
    std::string json = f.run({"find", f.set, "QUOKKA"});
    EXPECT_TRUE(finds(json, 1)) << json;
    EXPECT_NE(json.find("\"title\": \"Quokka sighting\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"Sightings\""), std::string::npos) << json;
    // A prefix finds the word; a word only in the text is not a title.
    EXPECT_TRUE(finds(f.run({"find", f.set, "quok"}), 1));
    EXPECT_TRUE(finds(f.run({"find", f.set, "wombat", "--titles"}), 0));
    EXPECT_TRUE(finds(f.run({"find", f.set, "sighting", "--titles"}), 1));
    EXPECT_TRUE(finds(f.run({"find", f.set, "quokka", "--file", "00001"}), 0));
    EXPECT_TRUE(finds(f.run({"find", f.set, "quokka", "--file", "00002"}), 1));
    // Query syntax typed by a user is only text.
    EXPECT_TRUE(finds(f.run({"find", f.set, "NEAR(quokka", "wombat)*"}), 0));
    // find without a search word is an argument error and exits with 2.
    f.run({"find", f.set}, 2);
}

TEST(NrvtoolFind, DatesFromToOpenEndsAndBadArguments)
{
    FindSet f;
    char today[9];
    const std::time_t now = std::time(nullptr);
    // The note was created during this run, so a range from today's date with an open end "-"
    // finds it. The %Y%m%d date fills eight characters plus the terminator of today[9].
    std::strftime(today, sizeof today, "%Y%m%d", std::localtime(&now));
    const std::string json = f.run({"find-dates", f.set, "created", today, "-"});
    EXPECT_NE(json.find("\"title\": \"Quokka sighting\""), std::string::npos) << json;
    EXPECT_TRUE(finds(f.run({"find-dates", f.set, "created", "-", "19000101"}), 0));
    // An unknown date kind and a missing bound each exit with 2.
    f.run({"find-dates", f.set, "yesterday", "-", "-"}, 2);
    f.run({"find-dates", f.set, "created", "-"}, 2);
}

namespace {

// The --appdir given to generate gets these files in its SysData folder.
TEST(NrvtoolGenerate, TheProgramDirectoryGetsTheShippedFilesAFirstStartCopies)
{
    FindSet set;
    for (const char* name : {"NrvParms.Sys", "NrvTips", "NrvIconThemes", "StandardStyles.nvs"})
        EXPECT_TRUE(std::filesystem::exists(set.dir.file("app/SysData/") + name)) << name;
}

} // namespace
