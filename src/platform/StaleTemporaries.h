#pragma once
// Temporary files that whole-file saves (AtomicFile) left behind when their process was killed
// between creating and renaming them. Their names are the program's own pattern,
//     "." + target name + ".tmp-" + writer's process id + "-" + counter,
// and one whose writer no longer runs can never be finished: it is only disk used up.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace norvo {

// The writer's process id of an AtomicFile temporary name (a name, not a path); 0 when the
// name is not of that pattern.
pid_t temporaryWriter(std::string_view name);

// Removes the temporaries of the folder (not of its subfolders) whose writer is no longer
// running. Temporaries of this process and of running processes are kept, and nothing else is
// touched. Returns how many were removed.
int removeStaleTemporaries(const std::string& folder);

} // namespace norvo
