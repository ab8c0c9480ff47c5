#pragma once
// Getting a file's notes back into its tree. A note lives in two places: its record (field 11
// names its file) and an item of its file's tree file, which alone holds its folder and place.
// Two faults can part them:
//
// - the tree file is damaged or unreadable: RebuildTreeFile keeps the damaged file beside a
//   new one ("Nrv<key>.damaged-<stamp>") and puts every record of the file into the new tree;
// - a record was committed and the tree write that should follow never happened (a crash, a
//   full disk whose undo failed too): writers mark the file pending in the same transaction as
//   the records (MarkTreePending) and clear the mark once the tree is on the disk; the next
//   open finds the mark and PlaceStrayRecords puts back what no item shows.
//
// Records that are put back go under a folder "Recovered" at the top of their file, as notes,
// or as folders when their record says they were folders. Their old places are lost with the
// tree file; nothing else is.

#include "store/RecordStoreStatus.h"

#include <string>
#include <vector>

namespace norvo {

class DataSet;
class Records;
class RecordStore;
class TreeList;

inline constexpr const char* kRecoveredFolderText = "Recovered";

struct [[nodiscard]] TreeRecovery
{
    bool ok = false;
    int placed = 0;     // records put under the Recovered folder
    std::string keptAs; // where the damaged tree file was kept (RebuildTreeFile)
    std::string message;

    explicit operator bool() const { return ok; }
};

// Builds the tree of `fileKey` anew from its records, under a root named `fileName`; the
// damaged file is renamed to "<its path>.damaged-<stamp>" first and renamed back when the new
// tree cannot be written. `now` ("YYYYMMDDhhmmss") dates the Recovered folder's record.
TreeRecovery RebuildTreeFile(DataSet& dataSet, Records& records, const std::string& fileKey,
                             const std::string& fileName, const std::string& now);

// Puts the records of `fileKey` that no item of `tree` (that file's tree) shows under its
// Recovered folder, which is made when missing. The caller saves the tree when `placed` > 0.
TreeRecovery PlaceStrayRecords(DataSet& dataSet, Records& records, TreeList& tree,
                               const std::string& fileKey, const std::string& now);

// The named text of the record file that lists the files whose tree write is outstanding.
inline constexpr const char* kTreesPendingName = "TreesPending";
// Adds `fileKey` to the pending list; call it inside the transaction of the record changes.
StoreStatus MarkTreePending(RecordStore& store, const std::string& fileKey);
// Takes `fileKey` off the pending list once its tree is on the disk.
StoreStatus ClearTreePending(RecordStore& store, const std::string& fileKey);
std::vector<std::string> PendingTrees(RecordStore& store);

} // namespace norvo
