#pragma once
// nrvtool is a set of subcommands over the core; each lives in its own file and registers
// itself in the table of main.cpp.

#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {

struct Command
{
    const char* name;
    const char* usage;   // arguments after the name
    const char* summary; // one line for --help
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

const std::vector<Command>& commands();

} // namespace nrvtool
