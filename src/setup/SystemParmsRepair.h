#pragma once
// When the system parameter file (SysData/NrvParms.Sys) is missing or damaged, the notes it
// lists are still intact in their folders. Rather than locking the user out, the program offers
// to make a new file: the damaged one is kept beside it, and the new one lists every data set
// found in the program directory (a folder whose parameter record reads), current the first.
// Data sets elsewhere on the disk cannot be found this way; the user attaches them again.

#include "time/DayNumber.h"

#include <string>

namespace norvo {

class UserPort;

enum class SystemParmsProblem
{
    None,
    Missing,
    Unreadable, // the file is there but cannot be read (permissions, I/O)
    Damaged     // it reads, but it is not a parameter record
};

struct SystemParmsCheck
{
    SystemParmsProblem problem = SystemParmsProblem::None;
    std::string detail; // what is wrong, for the message; empty when nothing is
};

// Reads the file of the program directory and tells what, if anything, is wrong with it.
SystemParmsCheck checkSystemParms(const std::string& appDir);

struct [[nodiscard]] SystemParmsRebuild
{
    bool ok = false;
    std::string keptCopy; // where the damaged file now is; empty when there was none
    int dataSets = 0;     // how many data sets the new file lists
    std::string message;  // why it failed; empty on success
    explicit operator bool() const { return ok; }
};

// Keeps the present file (if any) as "NrvParms.Sys.damaged-<stamp>" and writes a new one.
SystemParmsRebuild rebuildSystemParms(const std::string& appDir,
                                      const std::string& now = NowStamp());

// The start-up path: nothing to do when the file reads; else says what is wrong (naming the
// file), offers the rebuild, and rebuilds. True when the program can go on.
bool offerSystemParmsRebuild(const std::string& appDir, UserPort& port);

} // namespace norvo
