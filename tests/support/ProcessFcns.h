#pragma once
// Starting other programs. Always with an argument list, never a shell string, so a path or a
// text from a note can never become a command of its own.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace norvo {

// Starts the program (argv[0], searched on PATH when it holds no "/") detached from this one.
// Returns its process id, or 0 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& argv);

// Starts the program and waits until it has ended, calling `whileWaiting` every few
// milliseconds so a window can keep handling its events. True when it could be started.
bool RunAndWait(const std::vector<std::string>& argv,
                const std::function<void()>& whileWaiting = {}, int* exitCode = nullptr);

// The full path of a program found on PATH (or the name itself when it holds a "/"); empty
// when there is no such executable.
std::string FindExecutable(const std::string& name);

} // namespace norvo
