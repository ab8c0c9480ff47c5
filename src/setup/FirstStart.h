#pragma once
// The first start: when the program directory has no system parameter file and is new (missing
// or empty), it is made from the shipped SysData files, a fresh system parameter record and a
// first data set "My Notes" with its file "New File", made exactly as the data set manager
// makes one.
//
// The directory is built beside its final place and renamed into it only when complete, so a
// first start that is interrupted leaves the program directory as new as it was and the next
// start simply tries again.
//
// A parameter file that exists is never replaced: when it cannot be read that stays the fatal
// error it always was, and a directory that holds other things but no parameter file is left
// exactly as it is (its data sets may be there; only a person can tell).

#include "dataset/DataSet.h"
#include "settings/SystemParms.h"
#include "time/DayNumber.h"

#include <string>

namespace norvo {

class UserPort;

enum class ProgramDirectoryStatus
{
    Existing,   // the system parameter file is there and readable: nothing to do
    Created,    // a new program directory, with "My Notes" current
    Unreadable, // the system parameter file is there but cannot be read; left as it is
    NotNew,     // no system parameter file, but the directory holds other things; untouched
    Failed      // the new directory could not be made; nothing was left behind
};

struct [[nodiscard]] ProgramDirectoryResult
{
    ProgramDirectoryStatus status = ProgramDirectoryStatus::Failed;
    std::string message; // what is wrong, for the caller to log or show; empty when all is well
};

inline constexpr std::string_view kFirstDataSetName = "My Notes";

// `shippedDataDir` is the shipped data folder (share/norvo), whose SysData is copied.
ProgramDirectoryResult EnsureProgramDirectory(const std::string& appDir,
                                              const std::string& shippedDataDir, UserPort& port,
                                              const DataSetSettings& settings = {},
                                              const std::string& now = NowStamp());

// The system parameter record of a new installation: no placement stored (the window takes its
// design size), the tip of the day on and starting at tip 1, no data sets, every option at its
// default.
SystemParms FreshSystemParms();

} // namespace norvo
