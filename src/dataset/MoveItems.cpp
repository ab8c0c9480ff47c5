#include "dataset/MoveItems.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "platform/UserPort.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <algorithm>

namespace norvo {

namespace {

// The folder to move into: the item with that data string, or the folder of a note found so.
int findTargetFolder(UserPort& port, const TreeList& tree, const std::string& folderData)
{
    if (folderData.empty())
        return tree.count() > 0 ? 0 : -1;
    int found = tree.findData(folderData, TreeList::Match::Exact);
    if (found < 0) {
        port.showMessage("Target Folder Not Found", MsgCode::OkInformation, kProgramTitle);
        return -1;
    }
    if (!IsFolderData(tree.item(found).data))
        found = tree.parent(found);
    return found;
}

// The selected items with, for a selected folder, everything below it; each index once.
std::vector<int> selectedWithDescendants(const TreeList& tree)
{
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
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        tree.removeItem(*it);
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

    if (targetKey != currentFileKey) {
        TreeList work;
        std::string workPath;
        if (!LoadTreeFile(dataSet, work, targetKey, workPath)) {
            port.showMessage("Target File Not Found", MsgCode::OkInformation, kProgramTitle);
            return false;
        }
        const int target = findTargetFolder(port, work, targetFolderData);
        if (target < 0)
            return false;

        for (int index : selectedWithDescendants(noteTree)) {
            int parent = noteTree.parent(index);
            const std::string parentData = parent >= 0 ? noteTree.item(parent).data : "";
            (void)records.MoveNoteToFile(GetField2(noteTree.item(index).data, 1), targetKey,
                                         parentData);
        }
        (void)dataSet.store().VmxFlush();

        TreeListBuffer moved = noteTree.copySelected();
        work.insertBuffer(moved, TreeList::Place::AsChild, target);
        work.markChanged();
        (void)SaveTreeFile(dataSet, work, workPath);
        removeItems(noteTree, roots);
        noteTree.setCurrentIndex(std::max(0, roots.front() - 1));
        noteTree.markChanged();
        (void)SaveTreeFile(dataSet, noteTree, dataSet.treeFilePath(currentFileKey));
        return true;
    }

    const int target = findTargetFolder(port, noteTree, targetFolderData);
    if (target < 0)
        return false;
    if (target == noteTree.parent(roots.front())) {
        port.beep();
        port.beep();
        return false;
    }
    // A folder cannot go into itself or below itself.
    for (int root : roots) {
        if (target >= root && target < noteTree.subtreeEnd(root)) {
            port.beep();
            return false;
        }
    }
    const std::string targetData = noteTree.item(target).data;
    const int neighbour = std::max(0, roots.front() - 1);
    const std::string neighbourData = noteTree.item(neighbour).data;
    TreeListBuffer moved = noteTree.copySelected();
    removeItems(noteTree, roots);
    noteTree.insertBuffer(moved, TreeList::Place::AsChild,
                          noteTree.findData(targetData, TreeList::Match::Exact));
    TListFreeBuffer(moved);
    noteTree.clearSelection();
    int reselect = noteTree.findData(neighbourData, TreeList::Match::Exact);
    noteTree.setCurrentIndex(reselect >= 0 ? reselect : 0);
    noteTree.markChanged();
    (void)SaveTreeFile(dataSet, noteTree, dataSet.treeFilePath(currentFileKey));
    return true;
}

} // namespace norvo
