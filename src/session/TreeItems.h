#pragma once
// The rules for the items of any tree list of the program: folders, parents, paths, the
// built-in pictures, and the placeholder of an item being created.
//
// Pictures. An item's picture number is 0 (none) or icon n + 10; its picture is the entry of
// the picture table that is drawn: 0 note or sorted folder with children, 1 sorted folder
// without children, 2 unsorted folder, 3 unsorted folder with children, expanded; n + 10 icon n.
// The window maps entries to images.

#include "trees/TreeList.h"

#include <string>

namespace norvo {

class DataSet;

// The item data of the placeholder of an item being created.
inline constexpr const char* kPendingItemData = "-111";
// Picture-table entries of the built-in pictures, and the offset of the icons.
inline constexpr int kPictureNote = 0;
inline constexpr int kPictureSortedEmpty = 1;
inline constexpr int kPictureUnsorted = 2;
inline constexpr int kPictureUnsortedOpen = 3;
inline constexpr int kIconPictureOffset = 10;

// Has children, or subfield 2 of its data string is "X"; the root counts as a folder.
bool IsFolder(const TreeList& tree, int index);
// 0 for index 0, else the nearest item above with a smaller level (-1 for a bad index).
int ParentOf(const TreeList& tree, int index);
// The item when it is a folder (or the root), else the folder it sits in; the root for a bad
// index. New items are put there.
int FolderHolding(const TreeList& tree, int index);
// The texts from the root down to the item, joined by "\".
std::string ItemPath(const TreeList& tree, int index);
// True when at most one item is selected or all selected items share the first one's level.
bool SameIndentLevel(const TreeList& tree);
// The picture of an unsorted folder: open when it shows children.
int unsortedFolderPicture(const TreeList& tree, int index);
// The built-in picture rule for one item; nothing for an item with its own icon.
void FixItemPicture(TreeList& tree, int index);
// The unsorted-folder rule for every folder whose Sorted flag is clear.
void FixAllFolderPictures(TreeList& tree);
// Saves a notes tree to its tree file (SaveTreeFile) without the placeholder of a note being
// created: a crash before that note is saved must not leave an item without a record.
AtomicFile::Result SaveNoteTreeFile(const DataSet& dataSet, TreeList& tree,
                                    const std::string& path);
// The record number of an item data string (subfield 1); 0 for the root or a bad string.
long RecordNumberOf(const std::string& itemData);

} // namespace norvo
