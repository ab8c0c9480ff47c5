/*
 * Rebuilds a file's tree from the record file and tracks which trees still need it.
 * PlaceStrayRecords walks every record of the file and compares record numbers with the numbers in
 * the tree's item data. Records that are not shown go under a "Recovered" folder below the root,
 * reusing one already in the tree, reusing a lost Recovered folder record, or making a new folder.
 * RebuildTreeFile renames the damaged file aside and builds a tree of only a root, so every record
 * becomes a stray. It saves that tree, or renames the old file back and restores its damage mark
 * on failure. The pending functions keep a comma-separated list of file keys in the store's note
 * kTreesPendingName.
 */
#include "dataset/TreeRecovery.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/SystemFiles.h"
#include "dataset/TreeFiles.h"
#include "platform/FileFcns.h"
#include "records/NoteRecord.h"
#include "store/RecordStore.h"
#include "store/RecordStoreStatus.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace norvo {

namespace {

// Picture-table entries a sorted folder is drawn with (session/TreeItems.h has the full table),
// and the offset of the icons.
constexpr int kPictureSortedWithChildren = 0;
constexpr int kPictureSortedEmpty = 1;
// A record icon of 3, for example, is drawn as picture 13.
constexpr int kIconPictureOffset = 10;

struct FileRecord
{
    long number = 0;
    std::string title;
    std::string treeString;
    int icon = 0;

    // A record is a folder when subfield 2 of its tree string is "X".
    bool folder() const { return GetField2(treeString, 2) == "X"; }
};

long recordNumberOf(const std::string& itemData)
{
    // Parsed with atol, so data that does not start with a number gives 0; the root's "0" also
    // gives 0.
    return std::atol(GetField2(itemData, 1).c_str());
}

// Every note and folder record of the file, by a walk over the whole record file: field 11 has
// no index of its own.
StoreStatus fileRecords(RecordStore& store, const std::string& fileKey,
                        std::vector<FileRecord>& out)
{
    // The walk starts at the beginning; kStoreNotFound ends it as success.
    if (const StoreStatus status = store.VmxBOF(); status != kStoreOk)
        return status;
    std::string key, position1, position2;
    StoreRecord raw;
    for (;;) {
        const StoreStatus status =
            store.VmxGet(0, RecordStore::kGetNextPlain, key, position1, position2, raw);
        if (status == kStoreNotFound)
            return kStoreOk;
        if (status != kStoreOk)
            return status;
        const NoteRecord record = NoteRecord::fromStoreRecord(raw);
        // Records of other files, and those numbered 0 or below, are skipped.
        if (record.fileKey != fileKey || record.number <= 0)
            continue;
        out.push_back(
            {record.number, UnescapeDelims(record.title), record.treeString, record.icon});
    }
}

int findRecoveredFolder(const TreeList& tree)
{
    for (int i = 1; i < tree.subtreeEnd(0); i = tree.subtreeEnd(i)) {
        // A match needs both the Recovered text and folder kind "X".
        if (tree.item(i).text == kRecoveredFolderText && GetField2(tree.item(i).data, 2) == "X")
            return i;
    }
    return -1;
}

void styleItem(TreeList& tree, int index, const FileRecord& record)
{
    // Folders are bold, sorted and drawn empty; a record icon of 1 or more then replaces the
    // picture.
    if (record.folder()) {
        tree.setBold(index, true);
        tree.setSorted(index, true);
        tree.setPicture(index, kPictureSortedEmpty);
    }
    if (record.icon >= 1) {
        tree.setPictureNumber(index, record.icon + kIconPictureOffset);
        tree.setPicture(index, record.icon + kIconPictureOffset);
    }
}

std::string keptPath(const std::string& path, const std::string& stamp)
{
    std::string kept = path + ".damaged-" + stamp;
    // The first free name of "path.damaged-" + stamp, then "-2", "-3" and so on, so an earlier
    // kept file is never overwritten.
    for (int n = 2; FileExists(kept); ++n)
        kept = path + ".damaged-" + stamp + "-" + std::to_string(n);
    return kept;
}

} // namespace

TreeRecovery PlaceStrayRecords(DataSet& dataSet, Records& records, TreeList& tree,
                               const std::string& fileKey, const std::string& now)
{
    TreeRecovery result;
    if (tree.count() == 0) {
        result.message = "The tree of file " + fileKey + " has no root";
        return result;
    }
    std::vector<FileRecord> found;
    if (const StoreStatus status = fileRecords(dataSet.store(), fileKey, found);
        status != kStoreOk) {
        result.message = "The notes of file " + fileKey +
                         " cannot be read: " + RecordStore::VmxReturnCode(status);
        return result;
    }
    // Every number found in item data; since records numbered 0 or below were left out, the root's
    // 0 matches nothing.
    std::set<long> shown;
    for (const TreeItem& item : tree.items())
        shown.insert(recordNumberOf(item.data));
    std::vector<FileRecord> strays;
    for (const FileRecord& record : found) {
        if (!shown.contains(record.number))
            strays.push_back(record);
    }
    // Success even when nothing is stray; the tree is then left unchanged.
    result.ok = true;
    if (strays.empty())
        return result;

    int folder = findRecoveredFolder(tree);
    if (folder < 0) {
        // A Recovered folder whose own tree item was lost too is used again, not nested.
        const auto earlier = std::find_if(strays.begin(), strays.end(), [](const FileRecord& r) {
            return r.folder() && r.title == kRecoveredFolderText;
        });
        // The lost folder's full tree string is its data, and it is removed from the strays so it
        // is not placed inside itself.
        if (earlier != strays.end()) {
            folder = tree.addChild(0, kRecoveredFolderText);
            tree.setData(folder, earlier->treeString);
            styleItem(tree, folder, *earlier);
            strays.erase(earlier);
        } else {
            const std::optional<long> number = dataSet.NextRecordNumber();
            if (!number) {
                // The fatal message has told the user and the program is ending: nothing is
                // placed, and no second message follows.
                result.ok = false;
                return result;
            }
            (void)EnsureSystemFolder(dataSet, records, tree, fileKey, fileKey, *number, "",
                                     kRecoveredFolderText, 0, now);
            folder = tree.findData(SystemFolderData(*number), TreeList::Match::Exact);
            if (folder >= 0)
                tree.setBold(folder, true);
        }
    }
    if (folder < 0) {
        result.ok = false;
        result.message = "The folder " + std::string(kRecoveredFolderText) +
                         " cannot be made in file " + fileKey;
        return result;
    }
    for (const FileRecord& record : strays) {
        const int item = tree.addChild(folder, record.title);
        // An item that cannot be added is skipped and not counted in placed.
        if (item < 0)
            continue;
        // Folders keep their whole tree string (kind and style); notes get only their number.
        tree.setData(item, record.folder() ? record.treeString : std::to_string(record.number));
        styleItem(tree, item, record);
        ++result.placed;
    }
    tree.setSorted(folder, true);
    // The Recovered folder now has children, so it is redrawn with the picture for a sorted folder
    // with children.
    tree.setPicture(folder, kPictureSortedWithChildren);
    tree.setExpanded(0, true);
    tree.markChanged();
    return result;
}

TreeRecovery RebuildTreeFile(DataSet& dataSet, Records& records, const std::string& fileKey,
                             const std::string& fileName, const std::string& now)
{
    TreeRecovery result;
    if (dataSet.IsReadOnly() || !dataSet.isOpen()) {
        result.message = "The data set is not open for update";
        return result;
    }
    const std::string path = dataSet.treeFilePath(fileKey);
    // Read before the rename so putBack can mark the path damaged again.
    const std::string damage = dataSet.treeDamage(path);
    // A missing file is simply rebuilt; an existing one is kept under a new name first, and a
    // failed rename stops the rebuild.
    if (FileExists(path)) {
        result.keptAs = keptPath(path, now);
        std::error_code error;
        std::filesystem::rename(path, result.keptAs, error);
        if (error) {
            result.message = "Cannot keep the damaged tree file " + path + " as " + result.keptAs +
                             ": " + error.message();
            result.keptAs.clear();
            return result;
        }
    }
    // Undoes the rename (its error is ignored) and restores the damage mark, so a failed rebuild
    // leaves things as they were found.
    const auto putBack = [&] {
        if (result.keptAs.empty())
            return;
        std::error_code error;
        std::filesystem::rename(result.keptAs, path, error);
        result.keptAs.clear();
        if (!damage.empty())
            dataSet.markTreeDamaged(path, damage);
    };

    TreeList tree;
    const int root = tree.addItem(fileName);
    tree.setData(root, RootItemData());
    tree.setSorted(root, true);
    tree.setExpanded(root, true);
    // The new tree has only the root, so every record of the file is placed under Recovered.
    TreeRecovery placed = PlaceStrayRecords(dataSet, records, tree, fileKey, now);
    if (!placed) {
        putBack();
        result.message = placed.message;
        return result;
    }
    // Cleared before the save, because SaveTreeFile refuses a path marked damaged.
    dataSet.clearTreeDamaged(path);
    const AtomicFile::Result saved = SaveTreeFile(dataSet, tree, path);
    if (!saved) {
        putBack();
        result.message = WriteFailureText(saved);
        return result;
    }
    result.ok = true;
    result.placed = placed.placed;
    return result;
}

namespace {

StoreStatus writePending(RecordStore& store, const std::vector<std::string>& keys)
{
    // Keys "A" and "B", for example, give "A,B"; no keys write an empty list.
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ",") + key;
    return store.VmxWriteNote(kTreesPendingName, list);
}

} // namespace

StoreStatus MarkTreePending(RecordStore& store, const std::string& fileKey)
{
    std::vector<std::string> keys = PendingTrees(store);
    // A key already listed is not added twice and nothing is written.
    if (std::find(keys.begin(), keys.end(), fileKey) != keys.end())
        return kStoreOk;
    keys.push_back(fileKey);
    return writePending(store, keys);
}

StoreStatus ClearTreePending(RecordStore& store, const std::string& fileKey)
{
    std::vector<std::string> keys = PendingTrees(store);
    const auto found = std::find(keys.begin(), keys.end(), fileKey);
    if (found == keys.end())
        return kStoreOk;
    keys.erase(found);
    return writePending(store, keys);
}

std::vector<std::string> PendingTrees(RecordStore& store)
{
    std::string list;
    (void)store.VmxReadNote(kTreesPendingName, list);
    std::vector<std::string> keys;
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        // Empty pieces are skipped: ",A,,B" gives "A" and "B".
        if (end > start)
            keys.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return keys;
}

} // namespace norvo
