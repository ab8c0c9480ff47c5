#pragma once

#include <iosfwd>
#include <string>

namespace norvo {
class DataSet;
}

namespace nrvtool {

// Opens the data set in `dir` for update as the only entry of a system parameter record that
// lives only in memory: the installation's own list is neither read nor changed. False, with
// the reason on `err`, when it cannot be opened.
bool openDataSet(norvo::DataSet& dataSet, const std::string& dir, std::ostream& err);

} // namespace nrvtool
