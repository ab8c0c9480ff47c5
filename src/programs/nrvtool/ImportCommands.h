/*
 * Entry points of the nrvtool import commands: each takes DIR, then the input and options, prints
 * its count to out and errors to err, and returns 0, 1 or 2 as its exit code.
 */
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {

int runImportCsv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runImportBookmarks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int runImportCtb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runImportZim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runImportText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nrvtool
