/*
 * Free functions that read a TreeList's structure (levels, parents, item data) to classify its
 * items and set the drawn picture by those rules. IsFolder is the base test that FolderHolding,
 * FixItemPicture and FixAllFolderPictures build on. SaveNoteTreeFile saves a stripped copy when a
 * placeholder item is present.
 */
#include "session/TreeItems.h"

#include "dataset/NoteEncryption.h"
#include "dataset/TreeFiles.h"
#include "text/StoredText.h"

#include <algorithm>
#include <cstdlib>

namespace norvo {

int unsortedFolderPicture(const TreeList& tree, int index)
{
    // Entry 3 is used only when the folder has children and is expanded; a collapsed or childless
    // folder gets entry 2.
    return tree.hasChildren(index) && tree.item(index).expanded ? kPictureUnsortedOpen
                                                                : kPictureUnsorted;
}

bool IsFolder(const TreeList& tree, int index)
{
    if (!tree.isValidIndex(index))
        return false;
    return index == 0 || tree.hasChildren(index) || GetField2(tree.item(index).data, 2) == "X";
}

int ParentOf(const TreeList& tree, int index)
{
    if (index == 0)
        return 0;
    return tree.isValidIndex(index) ? tree.parent(index) : -1;
}

int FolderHolding(const TreeList& tree, int index)
{
    if (!tree.isValidIndex(index))
        return 0;
    // std::max turns a negative parent into the root.
    return IsFolder(tree, index) ? index : std::max(tree.parent(index), 0);
}

std::string ItemPath(const TreeList& tree, int index)
{
    std::string path;
    // Each step prepends the ancestor's text and a backslash, so the item's own text ends the
    // path; an invalid index gives an empty string.
    for (int at = index; tree.isValidIndex(at); at = tree.parent(at))
        path = path.empty() ? tree.item(at).text : tree.item(at).text + "\\" + path;
    return path;
}

bool SameIndentLevel(const TreeList& tree)
{
    const std::vector<int> selected = tree.selectedIndexes();
    if (selected.size() <= 1)
        return true;
    const int level = tree.level(selected.front());
    return std::all_of(selected.begin(), selected.end(),
                       [&](int index) { return tree.level(index) == level; });
}

void FixItemPicture(TreeList& tree, int index)
{
    if (!tree.isValidIndex(index))
        return;
    const TreeItem& item = tree.item(index);
    // A picture number above 9 is an own icon (icon n is stored as n + 10), and this rule leaves
    // such an item alone.
    if (item.pictureNumber > 9)
        return;
    int picture = kPictureNote;
    if (!IsFolder(tree, index)) {
        // An encrypted note without an icon keeps its lock.
        if (item.colour == NoteEncryption::kPurple)
            picture = NoteEncryption::kLockTreePicture;
    } else if (item.sorted) {
        picture = tree.hasChildren(index) ? kPictureNote : kPictureSortedEmpty;
    } else {
        picture = unsortedFolderPicture(tree, index);
    }
    tree.setPicture(index, picture);
}

void FixAllFolderPictures(TreeList& tree)
{
    // The loop starts at 1 so the root keeps its picture; sorted folders, notes and items with
    // their own icons are not touched.
    for (int i = 1; i < tree.count(); ++i) {
        const TreeItem& item = tree.item(i);
        if (!item.sorted && item.pictureNumber <= 9 && IsFolder(tree, i))
            tree.setPicture(i, unsortedFolderPicture(tree, i));
    }
}

AtomicFile::Result SaveNoteTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& path)
{
    if (tree.findData(kPendingItemData) < 0)
        return SaveTreeFile(dataSet, tree, path);
    TreeList copy;
    TreeListBuffer all = tree.copyAll();
    copy.insertBuffer(all, TreeList::Place::AtTop);
    TListFreeBuffer(all);
    // The search runs again after each removal, since removing an item shifts the indexes of the
    // items after it.
    for (int i = copy.findData(kPendingItemData); i > 0; i = copy.findData(kPendingItemData))
        copy.removeItem(i);
    AtomicFile::Result saved = SaveTreeFile(dataSet, copy, path);
    // Only the copy went through SaveTreeFile, so the shown tree is marked saved here, and only
    // when the save succeeded.
    if (saved)
        tree.markSaved();
    return saved;
}

long RecordNumberOf(const std::string& itemData)
{
    // std::atol gives 0 when the subfield does not start with a number.
    return std::atol(GetField2(itemData, 1).c_str());
}

} // namespace norvo
