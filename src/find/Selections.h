#pragma once
// The saved selections of files (subsets) of a data set: two parallel level-1 lists of its
// parameter record, the names (escaped) and, at the same position, a level-2 list of the file
// keys of each. Positions count from 1. The caller writes the record back after a change.

#include "settings/DataSetParms.h"

#include <string>
#include <vector>

namespace norvo {

// The names, plain.
std::vector<std::string> SelectionNames(const DataSetParms& parms);
// The file keys of the selection at `position`; none for a position out of range.
std::vector<std::string> SelectionFiles(const DataSetParms& parms, long position);
// Stores the selection at `position`; -1 or a position past the last appends. The position it
// now has.
long PutSelection(DataSetParms& parms, long position, const std::string& name,
                  const std::vector<std::string>& fileKeys);
// Removes the selection at `position` from both lists; false when there is none.
bool RemoveSelection(DataSetParms& parms, long position);

} // namespace norvo
