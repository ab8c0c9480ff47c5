#pragma once
// Saving and loading the tree files of the open data set ("Nrv" + file key in its folder, and
// "NrvTrees" for the file list). Tree-file errors are not reported to the user: a tree that
// cannot be saved stays marked as changed, so the next save point tries again.

#include "trees/TreeListBuffer.h"

#include <string>

namespace norvo {

class DataSet;
class TreeList;

// Nothing while the data set is open read-only. True when the file was written.
bool SaveTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& path);
// Clears the tree and loads "Nrv" + name from the data set folder; item 0 comes out expanded.
// `pathUsed` is the file's path whether or not it could be loaded.
bool LoadTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& name,
                  std::string& pathUsed);
// The icon list: a tree file of its own in SysData.
bool LoadIconFile(TreeList& icons, const std::string& path);
// The items of a tree file as a list buffer; an invalid buffer when it is missing or damaged.
TreeListBuffer LoadTreeBuffer(const std::string& path);

} // namespace norvo
