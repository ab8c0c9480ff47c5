/*
 * Declares the find and find-dates subcommands, each taking the arguments after its name and
 * returning the exit code.
 */
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {
int runFind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runFindDates(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace nrvtool
