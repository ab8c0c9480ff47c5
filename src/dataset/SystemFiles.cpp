/*
 * Creates the data set's system files and folders when they are missing. EnsureSystemFile makes
 * the file through DataSet::NewFile and gives it an item in the file list. It saves the file's own
 * tree of one root item, then saves the file list as "NrvTrees" and sets the new file's bookmark
 * to its root; the current file and the list selection are put back. EnsureSystemFolder builds a
 * folder record in the import buffer from the standard folder style and writes it. It then adds an
 * item with SystemFolderData either to the shown tree, left marked changed, or to another file's
 * tree, which it loads and saves.
 */
#include "dataset/SystemFiles.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

namespace norvo {

namespace {
constexpr long kStandardFolderStyle = -102;
constexpr long kStandardNoteStyle = -104;
} // namespace

std::string RootItemData()
{
    // Subfield 1 stays "0" and subfield 2 becomes "Z2".
    return PutField2("0", 2, "Z2");
}

std::string SystemFolderData(long recordNumber)
{
    // Record 57, for example, gives subfields 57, "X" and the standard note style.
    return PutField2(PutField2(std::to_string(recordNumber), 2, "X"), 3,
                     std::to_string(kStandardNoteStyle));
}

bool EnsureSystemFile(DataSet& dataSet, TreeList& fileList, const std::string& key,
                      const std::string& name, int picture)
{
    if (fileList.findData(key, TreeList::Match::Exact) >= 0)
        return true;
    // Remembered here and put back once the new file is saved, so creating a system file does not
    // change what the user has open.
    const long previousFile = dataSet.parms().currentFile;
    const int previousItem = fileList.currentIndex();
    // An empty result from NewFile means the file was not made; nothing else is touched.
    if (dataSet.NewFile(name, kStandardNoteStyle, kStandardFolderStyle, key).empty())
        return false;

    // The window may have listed the new file already through its hooks; a list without a
    // window gets the item here.
    int item = fileList.findData(key, TreeList::Match::Exact);
    if (item < 0) {
        // In a list that has items, the new one becomes a child of item 0; otherwise it becomes
        // the first item.
        item = fileList.count() > 0 ? fileList.addChild(0, name) : fileList.addItem(name);
        fileList.setData(item, key);
    }
    fileList.setPicture(item, picture);
    fileList.setPictureNumber(item, picture);

    TreeList tree;
    int root = tree.addItem(name);
    tree.setData(root, RootItemData());
    tree.setPicture(root, picture);
    tree.setPictureNumber(root, picture);
    tree.setSorted(root, true);
    tree.markChanged();
    // If the file's own tree cannot be saved, false is returned before the file list is saved and
    // before the current file and bookmark are restored.
    if (!SaveTreeFile(dataSet, tree, dataSet.treeFilePath(key)))
        return false;
    // The file list's save result is ignored; a failed save leaves it marked changed.
    fileList.markChanged();
    (void)SaveTreeFile(dataSet, fileList, dataSet.path() + "/NrvTrees");

    dataSet.parms().currentFile = static_cast<std::int16_t>(previousFile);
    // The bookmark at the position of the key in fileKeys is set to the root item data, so the new
    // file's bookmark points at its root item.
    dataSet.parms().fileBookmarks = PutField1(
        dataSet.parms().fileBookmarks, FindField1(dataSet.parms().fileKeys, key), RootItemData());
    (void)dataSet.WriteDataSetParms();
    // The earlier selection is restored only when that index still exists.
    if (fileList.isValidIndex(previousItem))
        fileList.setCurrentIndex(previousItem);
    return true;
}

bool EnsureSystemFolder(DataSet& dataSet, Records& records, TreeList& noteTree,
                        const std::string& currentFileKey, const std::string& key,
                        long recordNumber, const std::string& label, const std::string& title,
                        int parentIndex, const std::string& now)
{
    // A folder of the shown file changes that tree in place and is not saved here; any other
    // file's tree is loaded and saved below.
    const bool shown = key == currentFileKey;
    TreeList loaded;
    std::string loadedPath;
    if (!shown && !LoadTreeFile(dataSet, loaded, key, loadedPath))
        return false;
    TreeList& tree = shown ? noteTree : loaded;

    const std::string data = SystemFolderData(recordNumber);
    // An item with this data already exists, so no record is written.
    if (tree.findData(data, TreeList::Match::Exact) >= 0)
        return true;

    NoteRecord& folder = records.importBuffer();
    // If the standard folder style cannot be read, no record is written, but the tree item is
    // still added. Fields not set below keep the style's values, and only its first section is
    // kept.
    if (records.ReadRecordByKey(std::to_string(kStandardFolderStyle))) {
        folder.number = static_cast<std::int32_t>(recordNumber);
        folder.created = now;
        folder.modified.clear();
        folder.treeString = data;
        folder.fileKey = key;
        folder.title = EscapeDelims(title);
        folder.sectionCount = 1;
        folder.sectionKinds = std::to_string(folder.sectionKind(1));
        folder.sectionLinkFlags = "0";
        folder.sectionLabels =
            label.empty() ? GetField2(folder.sectionLabels, 1) : EscapeDelims(label);
        folder.sectionTexts = EscapeDelims(title);
        (void)records.WriteRecord(folder);
    }

    // An invalid parent falls back to item 0; in a tree with no items, the folder becomes the
    // first item.
    if (!tree.isValidIndex(parentIndex))
        parentIndex = 0;
    int item =
        tree.isValidIndex(parentIndex) ? tree.addChild(parentIndex, title) : tree.addItem(title);
    tree.setData(item, data);
    tree.setSorted(item, true);
    tree.markChanged();
    if (!shown)
        return SaveTreeFile(dataSet, loaded, loadedPath).ok;
    return true;
}

} // namespace norvo
