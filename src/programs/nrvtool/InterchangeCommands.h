/*
 * Entry points of export-nvx and import-nvx: 0 done, 1 failure, 2 usage.
 */
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {

int runExportNvx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runImportNvx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nrvtool
