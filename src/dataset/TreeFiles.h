#pragma once
// Saving and loading the tree files of the open data set ("Nrv" + file key in its folder, and
// "NrvTrees" for the file list). A tree that cannot be saved stays marked as changed, so the
// next save point tries again; the caller decides what the user is told (WriteFailureText).
//
// A tree file that is there but cannot be read is marked damaged in the data set: from then on
// no save replaces it, whatever path the save comes from, until its tree has been rebuilt.

#include "platform/AtomicFile.h"
#include "trees/TreeListBuffer.h"

#include <string>

namespace norvo {

class DataSet;
class TreeList;

// Refused while the data set is open read-only or the file is marked damaged; written through
// the data set's tree writer otherwise.
AtomicFile::Result SaveTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& path);
// Clears the tree and loads "Nrv" + name from the data set folder; item 0 comes out expanded.
// `pathUsed` is the file's path whether or not it could be loaded. A file that is there but
// cannot be read is marked damaged (DataSet::treeDamage says why).
bool LoadTreeFile(DataSet& dataSet, TreeList& tree, const std::string& name, std::string& pathUsed);
// The icon list: a tree file of its own in SysData.
bool LoadIconFile(TreeList& icons, const std::string& path);
// The items of a tree file as a list buffer; an invalid buffer when it is missing or damaged.
TreeListBuffer LoadTreeBuffer(const std::string& path);

} // namespace norvo
