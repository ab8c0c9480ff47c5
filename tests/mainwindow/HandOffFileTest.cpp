/*
 * Checks the file that hands one line from one run of the program to another. write stores the
 * line with mode 0600 by replacing the file, leaves no other file behind, and refuses text with a
 * line break or a missing directory. readFirstLine returns the first line without its CR. It
 * returns nothing when the file is missing, is not a regular file, or is a link.
 */
#include "mainwindow/HandOffFile.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

// lstat reports the link itself rather than its target, so a link left in place would show up.
mode_t modeOf(const std::string& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode;
}

TEST(HandOffFile, WritesOnePrivateLineAndReadsItBack)
{
    test::TempDir dir;
    const HandOffFile file(dir.file("norvo_go"));
    // With umask 0, the 0600 seen afterwards comes from write itself and not from the process
    // mask.
    const mode_t oldMask = ::umask(0);
    ASSERT_TRUE(file.write("/home/u/a.nvx /home/u/b.csv"));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(file.path()) & 0777, 0600u);
    EXPECT_EQ(test::TempDir::read(file.path()), "/home/u/a.nvx /home/u/b.csv\n");
    EXPECT_EQ(file.readFirstLine(), "/home/u/a.nvx /home/u/b.csv");

    // Replaced whole, and only the first line counts (a file written elsewhere with CR LF).
    ASSERT_TRUE(file.write("second"));
    EXPECT_EQ(file.readFirstLine(), "second");
    test::TempDir::writeTo(file.path(), "first\r\nmore\r\n");
    EXPECT_EQ(file.readFirstLine(), "first");
    // No temporary files left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(HandOffFile, APlantedLinkIsReplacedNotFollowed)
{
    test::TempDir dir;
    const std::string victim = dir.write("victim.txt", "precious\n");
    const HandOffFile file(dir.file("norvo_go"));
    // The hand-off path is a link to another file. write must put a regular file in its place and
    // leave the target's text as it was.
    fs::create_symlink(victim, file.path());

    EXPECT_FALSE(file.readFirstLine().has_value()); // a link is not read either
    ASSERT_TRUE(file.write("/tmp/x.nvx"));
    EXPECT_EQ(test::TempDir::read(victim), "precious\n");
    EXPECT_TRUE(S_ISREG(modeOf(file.path())));
    EXPECT_EQ(file.readFirstLine(), "/tmp/x.nvx");
}

TEST(HandOffFile, RefusesWhatItCannotHandOver)
{
    test::TempDir dir;
    const HandOffFile file(dir.file("norvo_go"));
    EXPECT_FALSE(file.readFirstLine().has_value()); // missing
    // Text with a line break is refused, and no file is created.
    EXPECT_FALSE(file.write("two\nlines"));
    EXPECT_FALSE(fs::exists(file.path()));
    fs::create_directory(file.path());
    EXPECT_FALSE(file.readFirstLine().has_value()); // not a regular file
    // write fails when the parent directory does not exist.
    EXPECT_FALSE(HandOffFile(dir.file("missing/norvo_go")).write("x"));
}

} // namespace
