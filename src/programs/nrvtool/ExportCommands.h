/*
 * Declares the export-html and export-text subcommands, each taking the arguments after its name
 * and returning the exit code.
 */
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace nrvtool {
int runExportHtml(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runExportText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
} // namespace nrvtool
