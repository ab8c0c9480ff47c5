#pragma once
// The files and folders every data set must have: Deleted Items (made when a data set is
// loaded), and the e-mail file with its "InBox" and "Sent Items" folders (made before mail is
// sent or received). Each call does nothing when its file or folder is already there.

#include <string>

namespace norvo {

class DataSet;
class Records;
class TreeList;

// Item data of a file's root item: "0" with kind "Z2".
std::string RootItemData();
// Item data of a system folder: its record number, kind "X", default note style -104.
std::string SystemFolderData(long recordNumber);

// Adds the file `key` with its one-item tree when the file list has no item for it. The file
// list is the tree saved as "NrvTrees"; the current file stays current. True when the file was
// there or was made.
bool EnsureSystemFile(DataSet& dataSet, TreeList& fileList, const std::string& key,
                      const std::string& name, int picture);

// Adds the folder `recordNumber` under `parentIndex` of the file `key` when it is missing, with a
// record made from the standard folder style -102. `noteTree` is the shown tree of
// `currentFileKey`: a folder of that file goes into it (and marks it changed), any other file's
// tree is loaded, changed and saved.
bool EnsureSystemFolder(DataSet& dataSet, Records& records, TreeList& noteTree,
                        const std::string& currentFileKey, const std::string& key,
                        long recordNumber, const std::string& label, const std::string& title,
                        int parentIndex, const std::string& now);

} // namespace norvo
