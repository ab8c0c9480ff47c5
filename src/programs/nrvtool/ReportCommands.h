/*
 * Declares the sysparms, dataset and store commands: each takes the words after its command name,
 * writes to the two streams given and returns an exit code.
 */
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {
int runSysParms(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runDataSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runStore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace nrvtool
