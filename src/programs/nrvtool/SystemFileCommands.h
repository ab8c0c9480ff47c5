/*
 * Declares the styles, icons and dataset create commands; each takes its arguments after the
 * command word and returns an exit code.
 */
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {
int runStyles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runIcons(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runDataSetCreate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace nrvtool
