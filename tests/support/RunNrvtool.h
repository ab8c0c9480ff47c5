#pragma once
// Runs the built nrvtool as a script would, with its standard output and error captured.

#include "support/ProcessFcns.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norvo::test {

inline std::string runNrvtool(const std::vector<std::string>& args, const TempDir& dir,
                              int* exitCode)
{
    const std::string outFile = dir.file("tool.out");
    std::vector<std::string> argv = {"sh", "-c",    "out=$1; shift; exec \"$@\" > \"$out\" 2>&1",
                                     "sh", outFile, std::string(NORVO_BIN_DIR) + "/nrvtool"};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_TRUE(RunAndWait(argv, {}, exitCode));
    return TempDir::read(outFile);
}

} // namespace norvo::test
