/*
 * Connects a DataSetSession to the interchange and file-making routines. Each function gathers
 * what those routines need from the session: the data set, records, user port, the style tree's
 * style paths, the notes tree and the shown file's key. Each reports to the user through the port.
 * The three functions that import or make files return 0 or an empty key at once when the session
 * is read-only. MakeFileFromFolder turns one folder into a new file through ordered writes: first
 * the new tree, then the notes' records, then the old tree.
 */
#include "interchange/InterchangeSession.h"

#include "dataset/DataSet.h"
#include "dataset/Interchange.h"
#include "dataset/MoveItems.h"
#include "dataset/RecordUndo.h"
#include "dataset/Records.h"
#include "dataset/SystemFiles.h"
#include "dataset/TreeFiles.h"
#include "dataset/TreeRecovery.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "records/StylePaths.h"
#include "session/DataSetSession.h"
#include "styles/StyleCatalog.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "trees/TreeList.h"

#include <cstdlib>

namespace norvo {

namespace {

// Looks up the shown file's key in the file key list and unescapes the name at that position.
std::string shownFileName(DataSetSession& session)
{
    const DataSetParms& parms = session.dataSet().parms();
    const long position = FindField1(parms.fileKeys, session.currentFileKey());
    return UnescapeDelims(GetField1(parms.fileNames, position));
}

} // namespace

bool MakeInterchangeFromTree(DataSetSession& session, InterchangeFile& out)
{
    const StylePathList styles = StylePathsOfTree(session.styleTree().items());
    return MakeInterchangeItems(session.dataSet(), session.records(), session.port(), styles,
                                session.noteTree(), session.currentFileKey(), NowStamp(), out);
}

long ImportInterchangeFile(DataSetSession& session, const std::string& path, bool newFile)
{
    if (session.readOnly())
        return 0;
    UserPort& port = session.port();
    InterchangeFile file;
    // A file that cannot be read as interchange is reported with the reader's own message and
    // imports nothing.
    if (const InterchangeResult read = ReadInterchangeFile(path, file); !read) {
        port.showMessage(path + "  is not an Norvo Export File\r\n" + read.message, MsgCode::OkStop,
                         kProgramTitle);
        return 0;
    }
    InterchangeImport options;
    // The import mode comes from the file's header, newFile from the caller, and the file name
    // from the shown file.
    options.mode = file.header.importMode;
    options.newFile = newFile;
    options.fileName = shownFileName(session);
    options.now = NowStamp();
    options.sealer = &session.sealer();
    const StylePathList styles = StylePathsOfTree(session.styleTree().items());
    const long count =
        ImportInterchangeItems(session.dataSet(), session.records(), port, styles,
                               session.noteTree(), session.currentFileKey(), file.items, options);
    // The count is reported even when it is 0.
    port.showMessage(std::to_string(count) + "  Items Imported", MsgCode::OkInformation,
                     kProgramTitle);
    return count;
}

std::string NewFileForImport(DataSetSession& session, const InterchangeHeader& header)
{
    if (session.readOnly())
        return {};
    // An empty answer counts as cancelled and makes no file. Styles are matched against the style
    // tree by name prefix.
    const std::string name =
        session.port().askName("Enter Name for New File", header.sourceFileName);
    if (name.empty())
        return {};
    const long noteStyle = StyleIdByNamePrefix(session.styleTree(), header.noteStyleName);
    const long folderStyle = StyleIdByNamePrefix(session.styleTree(), header.folderStyleName);
    return session.dataSet().NewFile(name, noteStyle, folderStyle);
}

std::string MakeFileFromFolder(DataSetSession& session)
{
    if (session.readOnly())
        return {};
    UserPort& port = session.port();
    TreeList& tree = session.noteTree();
    // Two or more selected items are refused with a message. The root, a non-folder or an empty
    // folder return empty without one.
    if (tree.selectedCount() >= 2) {
        port.showMessage("To make a file from a folder, \r\nselect a single folder",
                         MsgCode::OkExclamation, kProgramTitle);
        return {};
    }
    const int folder = tree.currentIndex();
    if (folder <= 0 || !tree.isValidIndex(folder) || !IsFolderData(tree.item(folder).data) ||
        !tree.hasChildren(folder))
        return {};

    DataSet& dataSet = session.dataSet();
    Records& records = session.records();
    // Copies the folder with its subtree and rebases the levels so the folder sits at level 0:
    // levels 2, 3, 4 become 0, 1, 2.
    std::vector<TreeItem> items = tree.copyItem(folder).items();
    const int base = items.front().level;
    for (TreeItem& item : items) {
        item.level -= base;
        item.selected = false;
    }
    const std::string name = items.front().text;
    // Field 1 of the folder's data is its own note's key, and field 3 is its note style, which
    // becomes the new file's note style.
    const std::string folderKey = GetField2(items.front().data, 1);
    const long noteStyle = std::atol(GetField2(items.front().data, 3).c_str());

    // The notes' records with their new file key, all read before anything changes.
    std::vector<NoteRecord> moved;
    // Every item below the folder is read before any file is made, so a single unreadable record
    // stops the move with nothing changed.
    for (std::size_t i = 1; i < items.size(); ++i) {
        NoteRecord record;
        if (!records.ReadRecordByKey(GetField2(items[i].data, 1), record)) {
            port.showMessage("The folder was not made into a file: the note \"" + items[i].text +
                                 "\" could not be read.",
                             MsgCode::OkExclamation, kProgramTitle);
            return {};
        }
        moved.push_back(std::move(record));
    }

    const std::string oldKey = session.currentFileKey();
    const std::string newKey = dataSet.NewFile(name, noteStyle, session.defaultFolderStyle());
    if (newKey.empty()) {
        port.showMessage("The folder was not made into a file: no new file could be made.",
                         MsgCode::OkExclamation, kProgramTitle);
        return {};
    }
    for (NoteRecord& record : moved)
        record.fileKey = newKey;

    // 1. The new file's tree, on the disk before any note changes file.
    items.front().data = RootItemData();
    // The top item becomes the new tree's root. If this tree cannot be saved, the new key is still
    // returned, with its file left empty and the notes unmoved.
    items.front().pictureNumber = 0;
    items.front().picture = 0;
    items.front().expanded = true;
    TreeList made;
    made.insertBuffer(TreeListBuffer(items), TreeList::Place::AtTop);
    made.setCurrentIndex(0);
    const std::string newTreePath = dataSet.treeFilePath(newKey);
    if (const AtomicFile::Result saved = SaveTreeFile(dataSet, made, newTreePath); !saved) {
        port.showMessage("The folder was not made into a file; the new file \"" + name +
                             "\" is empty.\n\n" + WriteFailureText(saved),
                         MsgCode::OkExclamation, kProgramTitle);
        return newKey;
    }

    // 2. The notes change file in one transaction.
    RecordStore& store = dataSet.store();
    // The record writes and the pending mark on the new tree run in one transaction, and the first
    // failing write returns its status from it.
    const StoreStatus status = InOneTransaction(store, [&] {
        for (const NoteRecord& record : moved) {
            if (const StoreStatus written = records.WriteRecord(record); written != kStoreOk)
                return written;
        }
        return MarkTreePending(store, newKey);
    });
    if (status != kStoreOk) {
        records.ReportRecordError(status, 0, "MakeFileFromFolder");
        // The notes stay where they were: the new file goes back to an empty root.
        TreeList empty;
        empty.insertBuffer(TreeListBuffer({items.front()}), TreeList::Place::AtTop);
        (void)SaveTreeFile(dataSet, empty, newTreePath);
        return newKey;
    }

    // 3. Only now does the folder leave the old tree. Should that write fail, the tree stays
    // marked changed and is written at the next save point; its notes are in the new file.
    tree.clearSelection();
    tree.removeItem(folder);
    tree.setCurrentIndex(0);
    tree.markChanged();
    if (const AtomicFile::Result saved = SaveTreeFile(dataSet, tree, dataSet.treeFilePath(oldKey));
        !saved)
        port.showMessage(WriteFailureText(saved), MsgCode::OkExclamation, kProgramTitle);
    (void)ClearTreePending(store, newKey);

    // The folder's own note is gone with it: the new root stands for the file.
    if (const StoreStatus erased = store.VmxDelete(folderKey);
        erased != kStoreOk && erased != kStoreNotFound)
        records.ReportRecordError(erased, 0, "MakeFileFromFolder");
    (void)store.VmxFlush();
    // Like the earlier failure paths after NewFile, this returns the new file's key.
    return newKey;
}

} // namespace norvo
