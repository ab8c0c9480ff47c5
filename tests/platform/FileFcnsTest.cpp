/*
 * Checks the free helpers that test paths, trim one trailing separator and read small text files,
 * each against a real temporary folder.
 */
#include "platform/FileFcns.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

TEST(FileFcns, TellsFilesFromFolders)
{
    TempDir dir;
    std::string file = dir.write("a.txt", "x");
    // FileExists holds only for a file and DirExists only for a folder. Wildcard characters are
    // taken literally, and an empty path is neither.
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
    // Only one separator is removed, either a slash or a backslash, and the root "/" is kept.
    EXPECT_EQ(TrimTrailingBackslash("/a/b//"), "/a/b/");
    EXPECT_EQ(TrimTrailingBackslash("C:\\x\\"), "C:\\x");
    EXPECT_EQ(TrimTrailingBackslash("/"), "/");
}

TEST(FileFcns, ReadsTextFilesWithSizeAndBinaryRules)
{
    TempDir dir;
    // 30000 bytes are still read; one byte more gives kFileTooLarge.
    EXPECT_EQ(ReadTextFile(dir.write("30000", std::string(30000, 'a'))), std::string(30000, 'a'));
    EXPECT_EQ(ReadTextFile(dir.write("30001", std::string(30001, 'a'))), kFileTooLarge);

    std::string lateNul(300, 'x');
    // A NUL at offset 199 is accepted, while a control byte at offset 2 marks the file as binary.
    lateNul[199] = '\0';
    EXPECT_EQ(ReadTextFile(dir.write("late", lateNul)), lateNul);
    // The literal is split so that \x01 is not read together with the hex digits c and d that
    // follow it.
    EXPECT_EQ(ReadTextFile(dir.write("early", std::string("ab\x01"
                                                          "cd"))),
              kFileIsBinary);
    EXPECT_EQ(ReadTextFile(dir.write("tabs", "a\tb\r\n")), "a\tb\r\n");
    EXPECT_EQ(ReadTextFile(dir.write("empty", "")), "");
    // A missing path and a folder both give an empty string.
    EXPECT_EQ(ReadTextFile(dir.file("missing")), "");
    EXPECT_EQ(ReadTextFile(dir.path().string()), "");
    // An old file in Windows-1252 is shown as the same characters.
    EXPECT_EQ(ReadTextFile(dir.write("cp1252", "caf\xE9 \x80")), "caf\xC3\xA9 \xE2\x82\xAC");
}
