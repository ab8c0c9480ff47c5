#include "platform/FileFcns.h"

#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

TEST(FileFcns, TellsFilesFromFolders)
{
    TempDir dir;
    std::string file = dir.write("a.txt", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.path().string()));
    EXPECT_TRUE(DirExists(dir.path().string()));
    EXPECT_FALSE(DirExists(file));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.file("a.tx?")));
    EXPECT_FALSE(DirExists(dir.path().string() + "/*"));
    EXPECT_FALSE(FileExists(dir.file("missing")));
}

TEST(FileFcns, TrimsOneTrailingSeparator)
{
    EXPECT_EQ(TrimTrailingBackslash("/a/b/"), "/a/b");
    EXPECT_EQ(TrimTrailingBackslash("/a/b//"), "/a/b/");
    EXPECT_EQ(TrimTrailingBackslash("C:\\x\\"), "C:\\x");
    EXPECT_EQ(TrimTrailingBackslash("/"), "/");
}

TEST(FileFcns, EnsureFolderRefusesAFileOfThatName)
{
    TempDir dir;
    std::string file = dir.write("notes", "x");
    ScriptedUserPort port;
    EXPECT_FALSE(EnsureFolder(port, file, true));
    EXPECT_EQ(port.messages(), std::vector<std::string>{"Folder '" + file + "/' is a FILE"});
    EXPECT_FALSE(EnsureFolder(port, file, false));
}

TEST(FileFcns, EnsureFolderCreatesTheWholePathOnlyWhenAllowed)
{
    TempDir dir;
    std::string folder = dir.file("x/y/z");
    ScriptedUserPort port;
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

TEST(FileFcns, EnsureFolderReportsAPathThatCannotBeMade)
{
    TempDir dir;
    std::string blocker = dir.write("file", "x");
    ScriptedUserPort port;
    EXPECT_FALSE(EnsureFolder(port, blocker + "/sub", false));
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Folder '" + blocker + "/sub/' is NOT valid"});
}

TEST(FileFcns, ValidatesFileNames)
{
    ScriptedUserPort port;
    EXPECT_TRUE(ValidateFileName(port, "My Notes 2"));
    EXPECT_EQ(port.shown().size(), 0u);
    for (const char* bad : {"what?", "a/b", "a\\b", "c:x", "x*", "<x>", "a|b", "say \"hi\""}) {
        port.clear();
        EXPECT_FALSE(ValidateFileName(port, bad)) << bad;
        EXPECT_EQ(port.beeps(), 1);
        EXPECT_EQ(port.messages(),
                  std::vector<std::string>{
                      "A file name may not contain the following characters\r\n\\/:*?<>|\""});
    }
}

TEST(FileFcns, ReadsTextFilesWithSizeAndBinaryRules)
{
    TempDir dir;
    EXPECT_EQ(ReadTextFile(dir.write("30000", std::string(30000, 'a'))), std::string(30000, 'a'));
    EXPECT_EQ(ReadTextFile(dir.write("30001", std::string(30001, 'a'))), kFileTooLarge);

    std::string lateNul(300, 'x');
    lateNul[199] = '\0';
    EXPECT_EQ(ReadTextFile(dir.write("late", lateNul)), lateNul);
    EXPECT_EQ(ReadTextFile(dir.write("early", std::string("ab\x01"
                                                          "cd"))),
              kFileIsBinary);
    EXPECT_EQ(ReadTextFile(dir.write("tabs", "a\tb\r\n")), "a\tb\r\n");
    EXPECT_EQ(ReadTextFile(dir.write("empty", "")), "");
    EXPECT_EQ(ReadTextFile(dir.file("missing")), "");
    EXPECT_EQ(ReadTextFile(dir.path().string()), "");
    // An old file in Windows-1252 is shown as the same characters.
    EXPECT_EQ(ReadTextFile(dir.write("cp1252", "caf\xE9 \x80")), "caf\xC3\xA9 \xE2\x82\xAC");
}
