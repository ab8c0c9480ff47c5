/*
 * Tests PrivateTempFolder, which creates a folder under a given base, writes files into it by
 * plain name, and removes the folder with its contents when cleared or destroyed. The tests check
 * the folder and file permissions, that a symbolic link planted under a target name is replaced,
 * and that names able to point outside the folder are refused.
 */
#include "platform/PrivateTempFolder.h"

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace norvo {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Masks to the permission and special bits; lstat reports on a link itself, not on its target.
mode_t modeOf(const std::string& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(PrivateTempFolder, FilesAreOnlyForThisUserAndGoWithTheFolder)
{
    test::TempDir base;
    std::string folder;
    {
        // The scope closes before the last check, so that check tests the removal done by the
        // destructor.
        PrivateTempFolder temp(base.path().string());
        auto written = temp.writeFile("My note.txt", "secret words");
        ASSERT_TRUE(written);
        folder = temp.path();
        EXPECT_EQ(fs::path(written.path).parent_path().string(), folder);
        // 0700 and 0600 give read and write access to the owning user alone.
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(written.path), 0600u);
        EXPECT_EQ(readAll(written.path), "secret words");
        // Writing the same name again replaces the file.
        ASSERT_TRUE(temp.writeFile("My note.txt", "new"));
        EXPECT_EQ(readAll(written.path), "new");
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateTempFolder, APlantedLinkIsReplacedNeverFollowed)
{
    test::TempDir base;
    const std::string outside = base.write("outside.txt", "keep me");
    PrivateTempFolder temp(base.path().string());
    ASSERT_FALSE(temp.path().empty());
    // Links are put under the names about to be written: one points at a real file outside the
    // folder, the other at a file that does not exist.
    fs::create_symlink(outside, temp.path() + "/note.txt");
    fs::create_symlink(base.file("dangling"), temp.path() + "/other.txt");

    auto written = temp.writeFile("note.txt", "note text");
    ASSERT_TRUE(written);
    EXPECT_FALSE(fs::is_symlink(written.path));
    EXPECT_EQ(readAll(written.path), "note text");
    EXPECT_EQ(readAll(outside), "keep me");

    ASSERT_TRUE(temp.writeFile("other.txt", "x"));
    // Writing through the dangling link would have created its target, so the target's absence
    // shows the link was replaced.
    EXPECT_FALSE(fs::exists(base.file("dangling")));

    temp.clear();
    EXPECT_EQ(readAll(outside), "keep me");
}

TEST(PrivateTempFolder, OnlyPlainNamesAreWritten)
{
    test::TempDir base;
    PrivateTempFolder temp(base.path().string());
    // The empty name, the dot entries and any name containing a slash are each refused with
    // EINVAL, and nothing is written.
    for (const char* name : {"", ".", "..", "../escape.txt", "a/b.txt", "/etc/x"}) {
        auto written = temp.writeFile(name, "x");
        EXPECT_FALSE(written) << name;
        EXPECT_EQ(written.error, EINVAL) << name;
    }
    EXPECT_FALSE(fs::exists(base.file("escape.txt")));
}

} // namespace
} // namespace norvo
