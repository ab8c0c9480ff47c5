/*
 * Moves the selected items of the shown tree into a folder, either of another file or of the same
 * file. For another file, the records of every moving note are first remembered by RecordUndo.
 * They are then changed in one transaction that also marks both tree files pending, and only after
 * that are the target and source tree files written; a failed write puts the records back through
 * RecordUndo::restore. Within one file only the tree changes: it is rearranged in memory and
 * saved, and it is rebuilt from a kept copy if the save fails. Indexes shift as items are removed,
 * so items are found again by their data strings.
 */
#include "dataset/MoveItems.h"

#include "dataset/DataSet.h"
#include "dataset/RecordUndo.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "dataset/TreeRecovery.h"
#include "platform/UserPort.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <vector>

namespace norvo {

namespace {

// The folder to move into: the item with that data string, or the folder of a note found so.
int findTargetFolder(UserPort& port, const TreeList& tree, const std::string& folderData)
{
    // An empty data string means the target file's root, taken as index 0; an empty tree has no
    // target and gives -1.
    if (folderData.empty())
        return tree.count() > 0 ? 0 : -1;
    int found = tree.findData(folderData, TreeList::Match::Exact);
    if (found < 0) {
        port.showMessage("Target Folder Not Found", MsgCode::OkInformation, kProgramTitle);
        return -1;
    }
    // A match that is a note rather than a folder sends the items into the folder that holds that
    // note.
    if (!IsFolderData(tree.item(found).data))
        found = tree.parent(found);
    return found;
}

// The selected items with, for a selected folder, everything below it; each index once.
std::vector<int> selectedWithDescendants(const TreeList& tree)
{
    // Each selected index adds the range from itself up to subtreeEnd, which lies one past its
    // last descendant. A folder at 3 whose subtree ends at 6, selected together with its child 4,
    // gives 3, 4, 5, 4; sorting and std::unique leave 3, 4, 5, so no record is remembered or moved
    // twice.
    std::vector<int> indexes;
    for (int index : tree.selectedIndexes()) {
        for (int i = index; i < tree.subtreeEnd(index); ++i)
            indexes.push_back(i);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// Selected items that are not inside another selected item: removing these removes the rest.
std::vector<int> selectedRoots(const TreeList& tree)
{
    std::vector<int> roots;
    // One past the end of the last root kept; an index below it lies inside that root's subtree.
    // Selecting 3 (subtree ending at 6), 5 and 7 gives the roots 3 and 7.
    int coveredUntil = -1;
    for (int index : tree.selectedIndexes()) {
        if (index < coveredUntil)
            continue;
        roots.push_back(index);
        coveredUntil = tree.subtreeEnd(index);
    }
    return roots;
}

void removeItems(TreeList& tree, const std::vector<int>& roots)
{
    // Highest index first, so removing a later subtree leaves the indexes of the earlier roots
    // unchanged.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        tree.removeItem(*it);
}

void copyInto(const TreeList& from, TreeList& to)
{
    // The destination is emptied and refilled with every item of the source; the buffer is freed
    // once it has been inserted.
    TreeListBuffer all = from.copyAll();
    to.clear();
    to.insertBuffer(all, TreeList::Place::AtTop);
    TListFreeBuffer(all);
}

void reportNotMoved(UserPort& port, const std::string& cause)
{
    port.showMessage("The items were not moved; nothing was changed.\n\n" + cause,
                     MsgCode::OkExclamation, kProgramTitle);
}

} // namespace

bool IsFolderData(const std::string& itemData)
{
    const std::string kind = GetField2(itemData, 2);
    return kind == "X" || kind == "Z2";
}

bool MoveItemsToFile(DataSet& dataSet, Records& records, UserPort& port, TreeList& noteTree,
                     const std::string& currentFileKey, const std::string& targetKey,
                     const std::string& targetFolderData)
{
    const std::vector<int> roots = selectedRoots(noteTree);
    if (roots.empty())
        return false;

    // Another file: the records must change file as well as the tree items.
    if (targetKey != currentFileKey) {
        TreeList work;
        std::string workPath;
        if (!LoadTreeFile(dataSet, work, targetKey, workPath)) {
            const std::string damage = dataSet.treeDamage(workPath);
            port.showMessage(damage.empty()
                                 ? "Target File Not Found"
                                 : "The tree file " + workPath + " cannot be read: " + damage,
                             MsgCode::OkInformation, kProgramTitle);
            return false;
        }
        // Looked up in the target file's tree, not in the shown one.
        const int target = findTargetFolder(port, work, targetFolderData);
        if (target < 0)
            return false;

        // The records change in one transaction that also marks both trees pending; the
        // trees are written after it, and a failed tree write takes everything back.
        RecordStore& store = dataSet.store();
        RecordUndo undo(store);
        // Every moving item with its descendants is taken, since each note below a moved folder
        // changes file too. All of them are remembered before the transaction, so there is a way
        // back.
        const std::vector<int> moving = selectedWithDescendants(noteTree);
        for (int index : moving) {
            if (const StoreStatus status = undo.remember(GetField2(noteTree.item(index).data, 1));
                status != kStoreOk) {
                records.ReportRecordError(status, 0, "MoveItems");
                return false;
            }
        }
        const StoreStatus status = InOneTransaction(store, [&] {
            for (int index : moving) {
                const int parent = noteTree.parent(index);
                // The parent's data string goes with each note. MoveNoteToFile keeps it, together
                // with the old file key, only when the target is the deleted-items file; top items
                // pass an empty string.
                const std::string parentData = parent >= 0 ? noteTree.item(parent).data : "";
                if (!records.MoveNoteToFile(GetField2(noteTree.item(index).data, 1), targetKey,
                                            parentData))
                    return kStoreBulkAborted;
            }
            if (const StoreStatus marked = MarkTreePending(store, targetKey); marked != kStoreOk)
                return marked;
            return MarkTreePending(store, currentFileKey);
        });
        if (status != kStoreOk) {
            if (status != kStoreBulkAborted)
                records.ReportRecordError(status, 0, "MoveItems");
            return false;
        }
        // Both pending marks are taken off either by restore together with the records, or one by
        // one after both trees have been written.
        const std::vector<std::string> pending = {targetKey, currentFileKey};

        TreeList targetBefore;
        // The target tree as it was loaded, kept so it can be written back if the source tree
        // cannot be written.
        copyInto(work, targetBefore);
        TreeListBuffer moved = noteTree.copySelected();
        // The moved items go in as children of the target folder found in the loaded tree.
        work.insertBuffer(moved, TreeList::Place::AsChild, target);
        TListFreeBuffer(moved);
        work.markChanged();
        const AtomicFile::Result savedTarget = SaveTreeFile(dataSet, work, workPath);
        if (!savedTarget) {
            (void)undo.restore(pending);
            reportNotMoved(port, WriteFailureText(savedTarget));
            return false;
        }
        TreeList sourceAfter;
        copyInto(noteTree, sourceAfter);
        // A copy of the shown tree without the moved roots is written; the shown tree itself
        // changes only once the move stands.
        removeItems(sourceAfter, roots);
        const std::string sourcePath = dataSet.treeFilePath(currentFileKey);
        const AtomicFile::Result savedSource = SaveTreeFile(dataSet, sourceAfter, sourcePath);
        // A failed source write is undone only when the target file could be put back as it was.
        // If that write fails too, the move stands with the records already changed.
        if (!savedSource && SaveTreeFile(dataSet, targetBefore, workPath)) {
            (void)undo.restore(pending);
            reportNotMoved(port, WriteFailureText(savedSource));
            return false;
        }
        removeItems(noteTree, roots);
        // The item just above the first moved root becomes current, or the first item when that
        // root was at 0 or 1.
        noteTree.setCurrentIndex(std::max(0, roots.front() - 1));
        if (savedSource) {
            noteTree.markSaved();
            (void)ClearTreePending(store, targetKey);
            (void)ClearTreePending(store, currentFileKey);
        } else {
            // Neither tree could be put back: the items are where their records say, and
            // this tree is written at the next save point.
            noteTree.markChanged();
            port.showMessage("The items were moved, but the tree of this file could not be "
                             "written; it is written again at the next save.\n\n" +
                                 WriteFailureText(savedSource),
                             MsgCode::OkExclamation, kProgramTitle);
        }
        return true;
    }

    const int target = findTargetFolder(port, noteTree, targetFolderData);
    if (target < 0)
        return false;
    // The target is already the folder of the first moved root, so there is nothing to move: two
    // beeps and no change.
    if (target == noteTree.parent(roots.front())) {
        port.beep();
        port.beep();
        return false;
    }
    // A folder cannot go into itself or below itself.
    for (int root : roots) {
        // A target inside a root's subtree range is either the root itself or one of its
        // descendants.
        if (target >= root && target < noteTree.subtreeEnd(root)) {
            port.beep();
            return false;
        }
    }
    // Data strings, not indexes, identify the target and the item to reselect, because removing
    // the roots shifts every index after them.
    const std::string targetData = noteTree.item(target).data;
    const int neighbour = std::max(0, roots.front() - 1);
    const std::string neighbourData = noteTree.item(neighbour).data;
    // Kept in memory, not reloaded from the disk: the shown tree may hold changes that are
    // not written yet (icons, expanded folders), and a failed move must not lose them.
    TreeList before;
    copyInto(noteTree, before);
    // Selection, current item and tag are saved separately and set again by hand after the tree is
    // copied back.
    const std::vector<int> selection = noteTree.selectedIndexes();
    const int current = noteTree.currentIndex();
    const std::string tag = noteTree.tag();
    TreeListBuffer moved = noteTree.copySelected();
    removeItems(noteTree, roots);
    // The target is found again by its data string in the tree with the roots removed.
    noteTree.insertBuffer(moved, TreeList::Place::AsChild,
                          noteTree.findData(targetData, TreeList::Match::Exact));
    TListFreeBuffer(moved);
    noteTree.clearSelection();
    int reselect = noteTree.findData(neighbourData, TreeList::Match::Exact);
    // The neighbour becomes current if it is still found; otherwise the first item does.
    noteTree.setCurrentIndex(reselect >= 0 ? reselect : 0);
    noteTree.markChanged();
    const std::string path = dataSet.treeFilePath(currentFileKey);
    const AtomicFile::Result saved = SaveTreeFile(dataSet, noteTree, path);
    if (!saved) {
        // Undoes the in-memory move: the tree is refilled from the kept copy, so unsaved changes
        // held before the move survive.
        copyInto(before, noteTree);
        for (int index : selection)
            noteTree.setSelected(index, true);
        noteTree.setCurrentIndex(current);
        noteTree.setTag(tag);
        reportNotMoved(port, WriteFailureText(saved));
        return false;
    }
    return true;
}

} // namespace norvo
