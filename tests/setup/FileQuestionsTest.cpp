/*
 * Tests the folder and file-name checks in FileQuestions, each run through a ScriptedUserPort that
 * records shown messages, answers questions from a script and counts beeps. The third argument of
 * EnsureFolder decides whether a missing folder may be offered for creation, and the folder paths
 * in the expected messages end in a slash.
 */
#include "setup/FileQuestions.h"

#include "platform/FileFcns.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

TEST(FileQuestions, EnsureFolderRefusesAFileOfThatName)
{
    TempDir dir;
    std::string file = dir.write("notes", "x");
    ScriptedUserPort port;
    // A regular file of that name blocks the folder whether or not creation is allowed.
    EXPECT_FALSE(EnsureFolder(port, file, true));
    EXPECT_EQ(port.messages(), std::vector<std::string>{"Folder '" + file + "/' is a FILE"});
    EXPECT_FALSE(EnsureFolder(port, file, false));
}

TEST(FileQuestions, EnsureFolderCreatesTheWholePathOnlyWhenAllowed)
{
    TempDir dir;
    std::string folder = dir.file("x/y/z");
    ScriptedUserPort port;
    // Answering No leaves nothing behind; answering Yes builds all three levels at once. The later
    // call with a trailing slash finds the folder and asks nothing, so exactly two questions were
    // shown.
    port.answerMessage(Answer::No);
    EXPECT_FALSE(EnsureFolder(port, folder, true));
    EXPECT_FALSE(DirExists(folder));
    ASSERT_EQ(port.shown().size(), 1u);
    EXPECT_EQ(port.shown()[0].text, "Folder '" + folder + "/' does not exist - Create it?");
    EXPECT_EQ(port.shown()[0].code, MsgCode::YesNoCancelQuestion);

    port.answerMessage(Answer::Yes);
    EXPECT_TRUE(EnsureFolder(port, folder, true));
    EXPECT_TRUE(DirExists(folder));
    EXPECT_TRUE(EnsureFolder(port, folder + "/", true));
    EXPECT_EQ(port.shown().size(), 2u);
}

TEST(FileQuestions, EnsureFolderReportsAPathThatCannotBeMade)
{
    TempDir dir;
    std::string blocker = dir.write("file", "x");
    ScriptedUserPort port;
    // A path below a regular file can never be made, so it is reported as NOT valid instead of
    // being asked about.
    EXPECT_FALSE(EnsureFolder(port, blocker + "/sub", false));
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Folder '" + blocker + "/sub/' is NOT valid"});
}

TEST(FileQuestions, ValidatesFileNames)
{
    ScriptedUserPort port;
    EXPECT_TRUE(ValidateFileName(port, "My Notes 2"));
    EXPECT_EQ(port.shown().size(), 0u);
    // Each forbidden character alone makes the name fail with one beep and the same fixed message;
    // clear() resets the port between names.
    for (const char* bad : {"what?", "a/b", "a\\b", "c:x", "x*", "<x>", "a|b", "say \"hi\""}) {
        port.clear();
        EXPECT_FALSE(ValidateFileName(port, bad)) << bad;
        EXPECT_EQ(port.beeps(), 1);
        EXPECT_EQ(port.messages(),
                  std::vector<std::string>{
                      "A file name may not contain the following characters\r\n\\/:*?<>|\""});
    }
}
