/*
 * Builds interchange item lists from the shown tree and imports them back as new records, keeping
 * the data set and the shown tree consistent. Export collects the chosen blocks, replaces each
 * item's data with its record string, and fills the header. Import works in a fixed order: it
 * copies and normalises the list, reserves one block of record numbers, and builds every record.
 * It then remembers the keys for undo, writes all records and the pending mark in one transaction,
 * inserts the items into the tree and saves the tree file. A failed tree save takes the records
 * back and restores the tree from a snapshot taken just before it changed.
 */
#include "dataset/Interchange.h"

#include "crypto/BodySealer.h"
#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/RecordUndo.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "dataset/TreeRecovery.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "records/OlderRecordString.h"
#include "records/RecordString.h"
#include "text/StoredText.h"
#include "time/DateFormat.h"
#include "trees/TreeList.h"

#include <algorithm>

namespace norvo {

namespace {

// Data given to a new file's root item; no record is written for it.
constexpr const char* kRootData = "0\xFEZ2";

// The last part of a style's full path ("Folders\Travel\" names "Travel").
std::string styleName(const StylePaths& styles, const std::string& id)
{
    // A non-numeric id reads as 0 through atol and is passed to stylePath as such.
    std::string path = styles.stylePath(std::atol(id.c_str()));
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    // A path without a backslash is returned whole, and an empty path stays empty.
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// An empty string means the item carries no record, so the caller makes a fresh one. A
// current-version string goes to StringToRecord and anything else to the older reader.
bool readRecordString(const std::string& text, const StylePaths& styles, NoteRecord& out)
{
    if (text.empty())
        return false;
    if (GetField1(text, 1) == kRecordStringVersion)
        return StringToRecord(text, out, styles);
    return ReadOlderRecordString(text, out, styles);
}

// A snapshot of the shown tree taken before an import changes it, so a failed tree save can put it
// back.
struct TreeState
{
    std::vector<TreeItem> items;
    int current = -1;
    std::string tag;
};

TreeState keep(const TreeList& tree)
{
    return {tree.items(), tree.currentIndex(), tree.tag()};
}

// The items are inserted with their flags, and then each selected index is set again explicitly.
// The current index and tag are restored last.
void putBack(TreeList& tree, const TreeState& state)
{
    tree.clear();
    std::vector<TreeItem> items = state.items;
    std::vector<int> selected;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected)
            selected.push_back(static_cast<int>(i));
    tree.insertBuffer(TreeListBuffer(std::move(items)), TreeList::Place::AtTop);
    for (int index : selected)
        tree.setSelected(index, true);
    tree.setCurrentIndex(state.current);
    tree.setTag(state.tag);
}

} // namespace

bool MakeInterchangeItems(DataSet& dataSet, Records& records, UserPort& port,
                          const StylePaths& styles, TreeList& tree, const std::string& fileKey,
                          const std::string& now, InterchangeFile& out)
{
    // With no selection, the current item alone is exported, and only when its index is valid.
    std::vector<int> chosen = tree.selectedIndexes();
    if (chosen.empty() && tree.isValidIndex(tree.currentIndex()))
        chosen.push_back(tree.currentIndex());
    if (chosen.empty())
        return false;
    const int level = tree.level(chosen.front());
    if (std::any_of(chosen.begin(), chosen.end(), [&](int i) { return tree.level(i) != level; })) {
        port.showMessage("To Export Multiple Items, All must be at the same Indent Level",
                         MsgCode::OkExclamation, kProgramTitle);
        const int current = tree.currentIndex();
        tree.clearSelection();
        tree.setSelected(current, true);
        return false;
    }

    const DataSetParms& parms = dataSet.parms();
    // The file's position in the parameter lists picks its name and both style ids below.
    const long position = FindField1(parms.fileKeys, fileKey);
    const std::string fileName = UnescapeDelims(GetField1(parms.fileNames, position));

    // All chosen items are at one level, so none lies inside another: each block comes once.
    const bool wholeFile = chosen.front() == 0;
    // Only a first chosen index of 0 exports the whole tree; any other choice copies each block in
    // selection order.
    std::vector<TreeItem> items;
    if (wholeFile) {
        items = tree.copyAll().items();
        items.front().text = fileName;
    } else {
        for (int index : chosen) {
            const TreeListBuffer block = tree.copyItem(index);
            items.insert(items.end(), block.items().begin(), block.items().end());
        }
    }
    if (items.empty())
        return false;

    // An item whose number is "0" gets a fresh record of the file. An item whose record cannot be
    // read keeps empty data and still counts in the header's item count.
    for (TreeItem& item : items) {
        const std::string number = GetField2(item.data, 1);
        NoteRecord record;
        if (number == "0")
            record = FreshImportRecord(fileKey, fileName, now);
        else if (!records.ReadRecordByKey(number, record)) {
            // Exported without its note; the import makes it a note of its own.
            item.data.clear();
            continue;
        }
        item.data = RecordToString(record, styles);
    }

    InterchangeHeader& header = out.header;
    header.itemCount = std::to_string(items.size());
    header.dateMade = FormatStamp(now, "dd mmm yyyy");
    header.sourceFileName = wholeFile ? fileName : std::string();
    header.version = std::string(kInterchangeVersion);
    header.importMode = std::string(kInterchangeVersion);
    header.noteStyleName = styleName(styles, GetField1(parms.fileNoteStyles, position));
    header.folderStyleName = styleName(styles, GetField1(parms.fileFolderStyles, position));
    out.items = std::move(items);
    return true;
}

long ImportInterchangeItems(DataSet& dataSet, Records& records, UserPort& port,
                            const StylePaths& styles, TreeList& tree, const std::string& fileKey,
                            const std::vector<TreeItem>& items, const InterchangeImport& options)
{
    if (dataSet.IsReadOnly())
        return 0;
    if (items.empty() || !wellFormedLevels(items)) {
        port.beep();
        port.beep();
        return 0;
    }
    // The list is copied so the caller's items stay untouched. Selection flags are cleared so
    // inserting does not select every imported item.
    std::vector<TreeItem> work = items;
    for (TreeItem& item : work)
        item.selected = false;

    // A new file's root: the exported root when the list is one whole file, else a root made
    // for it with the list below. Either way no record stands for it.
    if (options.newFile) {
        NoteRecord first;
        // The first item counts as an exported root only when it reads as a record, its tree
        // string's second field is "Z2", and no later item is at level 0. Otherwise every level
        // moves down one: levels 0,1,0 become 1,2,1 under a new empty root at 0.
        const bool exportedRoot = readRecordString(work.front().data, styles, first) &&
                                  GetField2(first.treeString, 2) == "Z2" &&
                                  std::none_of(work.begin() + 1, work.end(),
                                               [](const TreeItem& i) { return i.level == 0; });
        if (!exportedRoot) {
            for (TreeItem& item : work)
                ++item.level;
            work.insert(work.begin(), TreeItem{});
        }
        work.front().text = options.fileName;
        work.front().data = kRootData;
        work.front().sorted = options.mode == "1";
        work.front().expanded = true;
    }

    // Every record is numbered and built before anything is written; the numbers are taken
    // in one block, so a large import writes the parameter record once, not once per item.
    const std::size_t first = options.newFile ? 1 : 0;
    const std::optional<long> block =
        dataSet.NextRecordNumbers(static_cast<long>(work.size() - first));
    if (!block)
        return 0; // the fatal message has been shown; nothing was written
    long nextNumber = *block;
    std::vector<NoteRecord> made;
    for (std::size_t i = first; i < work.size(); ++i) {
        TreeItem& item = work[i];
        // An item is a folder when the next item is deeper; a fresh folder record gets "X" in its
        // tree string's second field.
        const bool hasChildren = i + 1 < work.size() && work[i + 1].level > item.level;
        NoteRecord record;
        if (!readRecordString(item.data, styles, record)) {
            record = FreshImportRecord(fileKey, item.text, options.now);
            record.treeString = hasChildren ? PutField2("", 2, "X") : std::string();
        }
        // The old number is kept because a sealed body opens only under the number it was sealed
        // with.
        const long oldNumber = record.number;
        record.number = static_cast<std::int32_t>(nextNumber++);
        record.fileKey = fileKey;
        record.messageNumber = 0;
        std::string tree = record.treeString;
        // A root mark coming from the file is turned into a folder mark, so no imported item
        // becomes a root.
        if (GetField2(tree, 2) == "Z2")
            tree = PutField2(tree, 2, "X");
        // The tree string's first field becomes the new key, or the key alone when the string was
        // empty.
        record.treeString = tree.empty() ? record.key() : PutField2(tree, 1, record.key());
        if (record.isSealed() && options.sealer) {
            const std::optional<std::string> opened =
                options.sealer->open(record.sectionTexts, {oldNumber, record.sectionCount});
            // When opening or resealing fails, the body is kept exactly as it came.
            if (opened) {
                if (std::optional<std::string> sealed =
                        options.sealer->seal(*opened, {record.number, record.sectionCount}))
                    record.sectionTexts = std::move(*sealed);
            }
        }
        // The tree item's data becomes the tree string, which links the item to its newly numbered
        // record.
        item.data = record.treeString;
        if (options.mode == "1" && GetField2(item.data, 2) == "X")
            item.sorted = true;
        made.push_back(std::move(record));
    }

    RecordStore& store = dataSet.store();
    RecordUndo undo(store);
    // Every key is remembered before anything is written, so undo.restore can take back all
    // records if the tree save fails.
    for (const NoteRecord& record : made) {
        if (const StoreStatus status = undo.remember(record.key()); status != kStoreOk) {
            records.ReportRecordError(status, 0, "NewClipRec");
            return 0;
        }
    }
    // All records and the pending mark go in one transaction. The first failing write's status
    // ends it and is reported below.
    const StoreStatus status = InOneTransaction(store, [&] {
        for (const NoteRecord& record : made) {
            if (const StoreStatus written = records.WriteRecord(record); written != kStoreOk)
                return written;
        }
        return MarkTreePending(store, fileKey);
    });
    if (status != kStoreOk) {
        records.ReportRecordError(status, 0, "NewClipRec");
        return 0;
    }

    // The snapshot is taken after the store is written but before the tree changes.
    const TreeState before = keep(tree);
    const TreeListBuffer buffer(work);
    tree.clearSelection();
    if (options.newFile) {
        tree.clear();
        tree.insertBuffer(buffer, TreeList::Place::AtTop);
        tree.setCurrentIndex(0);
        tree.setSelected(0, true);
    } else {
        // An invalid current index falls back to the root. A current note is replaced by its
        // parent folder, and the result is never below 0.
        int target = tree.currentIndex();
        if (!tree.isValidIndex(target))
            target = 0;
        const int note = target;
        if (!IsFolderData(tree.item(target).data))
            target = std::max(0, tree.parent(target));
        // The items go right after the note only when the current item was a note and its folder
        // is unsorted; otherwise they become the folder's last children.
        if (options.afterCurrentNote && note != target && !tree.item(target).sorted)
            tree.insertBuffer(buffer, TreeList::Place::After, note);
        else
            tree.insertBuffer(buffer, TreeList::Place::AsChild, target);
        // Each top-level imported item is found by its data, which holds its new unique key, and
        // then selected.
        for (const TreeItem& item : work) {
            if (item.level == 0)
                tree.setSelected(tree.findData(item.data, TreeList::Match::Exact), true);
        }
        tree.setExpanded(target, true);
        tree.setCurrentIndex(target);
    }
    tree.markChanged();
    const AtomicFile::Result saved = SaveTreeFile(dataSet, tree, dataSet.treeFilePath(fileKey));
    // On a failed save the records are restored and the tree is put back before the message, so
    // the user sees the tree as it was.
    if (!saved) {
        (void)undo.restore({fileKey});
        putBack(tree, before);
        port.showMessage("The items were not imported; nothing was changed.\n\n" +
                             WriteFailureText(saved),
                         MsgCode::OkExclamation, kProgramTitle);
        return 0;
    }
    (void)ClearTreePending(store, fileKey);
    // Counts the list as given, not counting a root added for a new file.
    return static_cast<long>(items.size());
}

} // namespace norvo
