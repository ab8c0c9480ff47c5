/*
 * Checks the two ways of running another program. RunAndWait runs an argument vector directly,
 * calls a pump function while it waits, and reports the exit code. StartProgram launches a program
 * and returns its process id without waiting. A program that cannot start is reported as false by
 * the first and as 0 by the second.
 */
#include "support/ProcessFcns.h"

#include "support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace norvo;
using norvo::test::TempDir;

TEST(ProcessFcns, RunAndWaitPassesArgumentsWithoutAShell)
{
    TempDir dir;
    std::string target = dir.file("out; touch injected");
    int exitCode = -1;
    // The script sleeps 0.1 s so the wait lasts long enough for the pump to run at least once. The
    // extra "sh" fills $0, so "$(id)" and the target become $1 and $2.
    int pumps = 0;
    // Any shell would split this argument; as one argument it names one odd but valid file.
    ASSERT_TRUE(RunAndWait(
        {"sh", "-c", "sleep 0.1; echo \"$1\" > \"$2\"", "sh", "$(id)", target}, [&] { ++pumps; },
        &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(TempDir::read(target), "$(id)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("injected")));
}

TEST(ProcessFcns, ReportsProgramsThatCannotStart)
{
    EXPECT_FALSE(RunAndWait({"no-such-program-norvo"}));
    EXPECT_FALSE(RunAndWait({}));
    EXPECT_EQ(StartProgram({"no-such-program-norvo"}), 0);
    int exitCode = 0;
    // A program that runs and exits nonzero still counts as started: the call returns true, with
    // exit code 1.
    EXPECT_TRUE(RunAndWait({"false"}, {}, &exitCode));
    EXPECT_EQ(exitCode, 1);
}

TEST(ProcessFcns, StartProgramLeavesTheProgramRunningOnItsOwn)
{
    TempDir dir;
    std::string marker = dir.file("started");
    pid_t pid = StartProgram({"touch", marker});
    EXPECT_GT(pid, 0);
    // Polls up to 200 times at 10 ms, two seconds in all, because the started program runs on its
    // own.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
}
