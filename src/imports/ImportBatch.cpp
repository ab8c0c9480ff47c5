/*
 * Checks the target and takes one block of record numbers for the items and for a new style, if
 * there is one. It then builds each item's tree entry beside its record and writes the records and
 * pending marks in one transaction. Only after that commit does it enter a new file, fill and save
 * the tree, and add and save a new style. A failed tree save deletes the written records and puts
 * the tree back as it was. A failed styles save keeps the notes and leaves the styles' file
 * pending.
 */
#include "imports/ImportBatch.h"

#include "dataset/DataSet.h"
#include "dataset/RecordUndo.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "dataset/TreeRecovery.h"
#include "session/TreeItems.h"
#include "settings/DataSetParms.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <filesystem>
#include <optional>
#include <unordered_set>

namespace norvo {

namespace {

// A key no file has and no tree file uses, from the parameter record's next-key counter on.
std::string freeFileKey(DataSet& dataSet)
{
    // Keys are tried upwards from the next-key counter (at least 1). A key is taken only when no
    // listed file has it and no tree file exists at its path, so a tree file on disk blocks its
    // key even when the lists lack it.
    const DataSetParms& parms = dataSet.parms();
    for (long number = std::max<long>(parms.nextFileKey, 1); number < 32767; ++number) {
        const std::string key = fileKeyText(number);
        std::error_code ignored;
        if (FindField1(parms.fileKeys, key) == 0 &&
            !std::filesystem::exists(dataSet.treeFilePath(key), ignored))
            return key;
    }
    // The empty key makes WriteImportBatch fail before anything is numbered or written.
    return {};
}

ImportOutcome failed(std::string message)
{
    ImportOutcome outcome;
    outcome.status = ImportOutcome::Status::Failed;
    outcome.message = std::move(message);
    return outcome;
}

ImportOutcome cancelled()
{
    ImportOutcome outcome;
    outcome.status = ImportOutcome::Status::Cancelled;
    return outcome;
}

// The note style is the third subfield, the one ImportItem::folderNoteStyle describes.
std::string folderData(const NoteRecord& record, long noteStyle)
{
    std::string data = record.key();
    data += kDelim2;
    data += "X";
    data += kDelim2;
    data += std::to_string(noteStyle);
    return data;
}

} // namespace

// `items` is taken by value: each record is numbered and keyed in place, and the same vector is
// used to delete them again when a later step fails.
ImportOutcome WriteImportBatch(DataSet& dataSet, Records& records, std::vector<ImportItem> items,
                               ImportTarget& target, ImportNewStyle* newStyle,
                               const ImportProgress& progress)
{
    if (dataSet.IsReadOnly())
        return failed("The data set is open read-only; nothing was imported.");
    // An empty key means a new file; only an existing file needs a given tree and a valid folder
    // index.
    const bool newFile = target.fileKey.empty();
    if (!newFile && (target.tree == nullptr || !target.tree->isValidIndex(target.folder)))
        return failed("There is no folder to import into.");
    if (newStyle && newStyle->styles == nullptr)
        return failed("The styles tree is not loaded.");

    const std::string fileKey = newFile ? freeFileKey(dataSet) : target.fileKey;
    if (fileKey.empty())
        return failed("No new file can be made in this data set.");

    // A new style takes the block's first number: with 3 items and a block from 500, the style is
    // 500 and the items 501 to 503.
    const long extra = newStyle ? 1 : 0;
    const std::optional<long> block =
        dataSet.NextRecordNumbers(static_cast<long>(items.size()) + extra);
    if (!block)
        return failed("No record numbers could be taken; nothing was imported.");
    long next = *block;
    long styleNumber = 0;
    if (newStyle) {
        styleNumber = next++;
        newStyle->record.number = static_cast<std::int32_t>(styleNumber);
        newStyle->record.fileKey = kStylesFileKey;
    }
    // A new file with default note style 0 takes the made style's number, which is still 0 when no
    // style is made.
    const long noteStyle = newFile && target.noteStyle == 0 ? styleNumber : target.noteStyle;

    std::vector<TreeItem> treeItems;
    treeItems.reserve(items.size());
    std::unordered_set<std::string> madeFolders;
    for (ImportItem& item : items) {
        NoteRecord& record = item.record;
        record.number = static_cast<std::int32_t>(next++);
        record.fileKey = fileKey;
        record.messageNumber = 0;
        // The item's own folder note style wins, then the batch's; when both are 0 and a style is
        // made, its number is used.
        long itemNoteStyle = item.folderNoteStyle == 0 ? noteStyle : item.folderNoteStyle;
        if (newStyle && itemNoteStyle == 0)
            itemNoteStyle = styleNumber;
        TreeItem tree;
        tree.level = item.level;
        tree.text = UnescapeDelims(record.title);
        if (item.folder) {
            record.treeString = folderData(record, itemNoteStyle);
            tree.data = record.treeString;
            tree.bold = true;
            tree.sorted = true;
            tree.picture = kPictureSortedEmpty;
            // These data strings find this batch's folders again after insertion, for sorting.
            madeFolders.insert(tree.data);
        } else {
            record.treeString.clear();
            tree.data = record.key();
        }
        // An icon replaces the folder picture, so only folders without one keep
        // kPictureSortedEmpty for the pass below.
        if (record.icon > 0) {
            tree.pictureNumber = record.icon + kIconPictureOffset;
            tree.picture = tree.pictureNumber;
        }
        treeItems.push_back(std::move(tree));
    }
    // A sorted folder with children is drawn with the note picture (TreeItems.h).
    for (std::size_t i = 0; i + 1 < treeItems.size(); ++i)
        if (treeItems[i].picture == kPictureSortedEmpty &&
            treeItems[i + 1].level > treeItems[i].level)
            treeItems[i].picture = 0;

    RecordStore& store = dataSet.store();
    // The styles' key, when present, is pushed last; the styles save failure below pops it on that
    // basis.
    std::vector<std::string> pending{fileKey};
    if (newStyle)
        pending.push_back(kStylesFileKey);
    bool wasCancelled = false;
    const StoreStatus status = InOneTransaction(store, [&]() -> StoreStatus {
        if (newStyle) {
            if (const StoreStatus s = records.WriteRecord(newStyle->record); s != kStoreOk)
                return s;
        }
        const std::size_t total = items.size();
        // About 200 reports at most, plus the last item: with 1000 items the step is 5, so calls
        // report 1, 6, …, 996 and then 1000.
        const std::size_t step = std::max<std::size_t>(total / 200, 1);
        for (std::size_t i = 0; i < total; ++i) {
            if (const StoreStatus s = records.WriteRecord(items[i].record); s != kStoreOk)
                return s;
            if (progress && (i % step == 0 || i + 1 == total) && !progress(i + 1, total)) {
                // The flag tells this abort apart from a store failure, so the caller gets
                // Cancelled rather than Failed.
                wasCancelled = true;
                return kStoreBulkAborted;
            }
        }
        for (const std::string& key : pending)
            if (const StoreStatus s = MarkTreePending(store, key); s != kStoreOk)
                return s;
        return kStoreOk;
    });
    if (wasCancelled)
        return cancelled();
    if (status != kStoreOk)
        return failed("The notes could not be written (" + RecordStoreStatusText(status) +
                      "); nothing was imported.");

    // From here the records are there; what fails takes them back.
    auto takeBack = [&](const std::string& why) {
        // The numbers were new, so taking back is removing.
        (void)InOneTransaction(store, [&]() -> StoreStatus {
            // Every delete and clear is tried whatever the others return; the reported failure is
            // always `why`.
            for (const ImportItem& item : items)
                (void)store.VmxDelete(item.record.key());
            if (newStyle)
                (void)store.VmxDelete(newStyle->record.key());
            for (const std::string& key : pending)
                (void)ClearTreePending(store, key);
            return kStoreOk;
        });
        return failed(why + " Nothing was imported.");
    };

    TreeList ownTree;
    // A new file builds into the caller's tree when one is given, else into a local one.
    TreeList& tree = newFile ? (target.tree ? *target.tree : ownTree) : *target.tree;
    // Copied before any change, so a failed save can restore the tree and its current item.
    std::vector<TreeItem> keptItems = tree.items();
    const int keptCurrent = tree.currentIndex();
    if (newFile) {
        const std::string key =
            dataSet.NewFile(target.newFileName, noteStyle, target.folderStyle, fileKey);
        if (key.empty())
            return takeBack("The new file \"" + target.newFileName + "\" could not be made.");
        TreeItem root;
        root.text = target.newFileName;
        root.data = kImportRootData;
        root.expanded = true;
        // A new file's tree is replaced whole: the root at index 0, every item below it.
        tree.clear();
        tree.insert(root, TreeList::Place::AtTop);
        tree.insertBuffer(TreeListBuffer(std::move(treeItems)), TreeList::Place::AsChild, 0);
        tree.setCurrentIndex(0);
    } else {
        const int folder = target.folder;
        tree.insertBuffer(TreeListBuffer(std::move(treeItems)), TreeList::Place::AsChild, folder);
        tree.setExpanded(folder, true);
        // Setting the sort again places the new children among the existing ones.
        if (tree.item(folder).sorted)
            tree.setSorted(folder, true); // sorts again with the new children
        tree.setCurrentIndex(folder);
    }
    // The folders made here are sorted, as a folder made by hand is: one pass in tree order sorts
    // each one's children (a sort moves only items after the folder, not yet visited).
    if (!madeFolders.empty()) {
        // Only items whose data was recorded above are sorted; sorted folders already under the
        // target keep their order.
        const int from = newFile ? 0 : target.folder;
        for (int i = from; i < tree.subtreeEnd(from); ++i)
            if (tree.item(i).sorted && madeFolders.count(tree.item(i).data))
                tree.setSorted(i, true);
    }
    tree.markChanged();
    const std::string treePath = dataSet.treeFilePath(fileKey);
    if (const AtomicFile::Result saved = SaveTreeFile(dataSet, tree, treePath); !saved) {
        tree.clear();
        // An empty copy means the tree had no items, so it stays empty.
        if (!keptItems.empty())
            tree.insertBuffer(TreeListBuffer(std::move(keptItems)), TreeList::Place::AtTop);
        tree.setCurrentIndex(keptCurrent);
        std::string why = "The tree could not be written: " + WriteFailureText(saved) + ".";
        if (newFile)
            why += " The new file \"" + target.newFileName + "\" is left empty.";
        return takeBack(why);
    }
    // Reached only after the notes' tree is saved; the style's record number becomes its item's
    // value.
    if (newStyle) {
        TreeList& styles = *newStyle->styles;
        const int index = styles.addItem(UnescapeDelims(newStyle->record.title));
        styles.setValue(index, styleNumber);
        if (newStyle->record.icon > 0) {
            styles.setPictureNumber(index, newStyle->record.icon + kIconPictureOffset);
            styles.setPicture(index, newStyle->record.icon + kIconPictureOffset);
        }
        styles.markChanged();
        if (const AtomicFile::Result saved =
                SaveTreeFile(dataSet, styles, dataSet.treeFilePath(kStylesFileKey));
            !saved) {
            // The notes are in place; the style record stays, and the pending mark brings
            // it back into the styles tree at the next start.
            styles.removeItem(index);
            // Drops the styles' key, so only the styles' file stays pending.
            pending.pop_back();
        }
    }
    // Only the keys of trees that were saved are cleared.
    for (const std::string& key : pending)
        (void)ClearTreePending(store, key);
    (void)store.VmxFlush();

    ImportOutcome outcome;
    // The count includes folders; styleNumber stays 0 when no style was made.
    outcome.count = static_cast<long>(items.size());
    outcome.fileKey = fileKey;
    outcome.styleNumber = styleNumber;
    return outcome;
}

} // namespace norvo
