/*
 * Declares the tree show and record show commands, each returning an exit code from its arguments.
 */
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {
int runTree(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRecord(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace nrvtool
