#pragma once
// Moving the selected items of the shown tree to another folder: of another file (their
// records change file, their tree items move to that file's tree file) or of the same file.

#include <string>

namespace norvo {

class DataSet;
class Records;
class TreeList;
class UserPort;

// Whether an item data string is that of a folder (kind "X") or a file's root ("Z2").
bool IsFolderData(const std::string& itemData);

// `noteTree` is the shown tree of `currentFileKey`; `targetFolderData` the data string of the
// target folder (empty: the target file's root). False when nothing was moved.
bool MoveItemsToFile(DataSet& dataSet, Records& records, UserPort& port, TreeList& noteTree,
                     const std::string& currentFileKey, const std::string& targetKey,
                     const std::string& targetFolderData);

} // namespace norvo
