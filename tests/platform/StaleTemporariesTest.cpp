/*
 * Tests how temporaries left by AtomicFile are recognised and removed. temporaryWriter parses a
 * temporary's name to the id of the process that wrote it and gives 0 for any name outside that
 * pattern. removeStaleTemporaries deletes only the regular files whose writer no longer runs and
 * returns how many it removed.
 */
#include "platform/StaleTemporaries.h"

#include "platform/AtomicFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norvo {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (and been reaped), so nothing runs under it now.
pid_t deadProcess()
{
    // The child exits at once, and waiting reaps it, so no live process has its id unless the id
    // is reused.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(StaleTemporaries, TheNamesOfAtomicFileAreRecognised)
{
    test::TempDir dir;
    const std::string target = dir.file("NrvParms.Dir");
    std::string seen;
    // Look at the folder while the save is under way: its temporary is there then.
    auto peek = [&](int fd, const char* data, size_t size) -> ssize_t {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            seen = entry.path().filename().string();
        return ::write(fd, data, size);
    };
    ASSERT_TRUE(AtomicFile::write(target, "contents", peek));
    // The temporary made during this save names this process as its writer.
    EXPECT_EQ(temporaryWriter(seen), ::getpid()) << seen;

    // A name counts only when it is a dot, the target name, ".tmp-", a decimal pid, "-" and a
    // counter. A missing dot, a non-digit pid, an empty pid or counter, no counter, or no target
    // name each give 0.
    const std::pair<const char*, pid_t> names[] = {
        {".NrvParms.Dir.tmp-123-4", 123},
        {".x.tmp-7-0", 7},
        {"NrvParms.Dir.tmp-123-4", 0},
        {".NrvParms.Dir.tmp-12a-4", 0},
        {".x.tmp-7-", 0},
        {".x.tmp--1", 0},
        {".x.tmp-7", 0},
        {"Nrv.isd-journal", 0},
        {".tmp-5-5", 0},
    };
    for (const auto& [name, pid] : names)
        EXPECT_EQ(temporaryWriter(name), pid) << name;
}

TEST(StaleTemporaries, OnlyTemporariesOfEndedWritersAreRemoved)
{
    test::TempDir dir;
    const pid_t dead = deadProcess();
    const std::string stale = dir.write(".NrvA.tmp-" + std::to_string(dead) + "-0", "half");
    const std::string mine = dir.write(".NrvB.tmp-" + std::to_string(::getpid()) + "-3", "busy");
    // The parent process is still running, so its temporary stays.
    const std::string parent =
        dir.write(".NrvC.tmp-" + std::to_string(::getppid()) + "-1", "running writer");
    const std::string other = dir.write("NrvA", "the real file");
    // A directory and a symbolic link carrying a dead writer's id are left alone, so only the
    // regular file counts toward the 1.
    fs::create_directory(dir.file(".NrvD.tmp-" + std::to_string(dead) + "-2"));
    const std::string outside = dir.write("keep/target", "outside");
    fs::create_symlink(outside, dir.file(".NrvE.tmp-" + std::to_string(dead) + "-5"));

    EXPECT_EQ(removeStaleTemporaries(dir.path().string()), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(parent));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::is_directory(dir.file(".NrvD.tmp-" + std::to_string(dead) + "-2")));
    EXPECT_TRUE(fs::is_symlink(dir.file(".NrvE.tmp-" + std::to_string(dead) + "-5")));
    EXPECT_EQ(test::TempDir::read(outside), "outside");
    // A folder that does not exist gives zero removals.
    EXPECT_EQ(removeStaleTemporaries(dir.file("missing")), 0);
}

} // namespace
} // namespace norvo
