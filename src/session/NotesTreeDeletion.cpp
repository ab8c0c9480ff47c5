// The notes tree: deleting items (into Deleted Items, or for good from there) and files.

#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/NoteEncryption.h"
#include "dataset/RecordUndo.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "dataset/TreeRecovery.h"
#include "platform/UserPort.h"
#include "records/IconNumbers.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/NotesTreeView.h"
#include "session/WindowIds.h"
#include "store/RecordStoreStatus.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <algorithm>
#include <cstdlib>

namespace norvo {

namespace {

// Shown before anything in the Deleted Items file is erased for good; DeleteSelected asks it as a
// second question after its own.
constexpr const char* kEraseQuestion =
    "This will erase all selected Items\r\nIt can not be undone - do you wish to proceed";

} // namespace

// Erases for good the records of each root and all its descendants, without touching the shown
// tree. Every record is remembered for undo, then all deletions and the file's pending mark are
// made in one transaction. Then a copy of the tree without the roots is written to the tree file,
// and the records are restored if that write fails. Returns true only when both steps succeeded,
// and the caller then removes the same items from the shown tree.
bool NotesTree::eraseRecords(const std::vector<int>& roots)
{
    TreeList& t = tree();
    Records& records = m_session.records();
    RecordStore& store = m_session.dataSet().store();
    const std::string fileKey = m_session.currentFileKey();
    RecordUndo undo(store);
    std::vector<std::string> datas;
    for (int root : roots) {
        // subtreeEnd is one past the root's last descendant. A folder at 3 holding notes at 4 and
        // 5 gives 6, so items 3, 4 and 5 are taken.
        for (int i = root; i < t.subtreeEnd(root); ++i) {
            datas.push_back(t.item(i).data);
            // A failure here comes before any deletion, so returning leaves both the store and the
            // tree untouched.
            if (const StoreStatus status = undo.remember(GetField2(t.item(i).data, 1));
                status != kStoreOk) {
                records.ReportRecordError(status, 0, "DeleteNote");
                return false;
            }
        }
    }
    // Message files named by the deleted records are gathered here and removed only after the tree
    // file is written, so a failed write that restores the records still finds them.
    std::vector<std::string> messageFiles;
    const StoreStatus status = InOneTransaction(store, [&] {
        for (const std::string& data : datas) {
            if (const StoreStatus deleted = records.DeleteNote(data, messageFiles);
                deleted != kStoreOk)
                return deleted;
        }
        // The pending mark is committed with the deletions, so the store never holds the deletions
        // without it.
        return MarkTreePending(store, fileKey);
    });
    if (status != kStoreOk) {
        // A bulk-aborted status is not reported again here; every other failure is reported under
        // "DeleteNote".
        if (status != kStoreBulkAborted)
            records.ReportRecordError(status, 0, "DeleteNote");
        return false;
    }
    // The copy is what gets saved, so the shown tree changes only after the write has succeeded.
    TreeList after;
    TreeListBuffer all = t.copyAll();
    after.insertBuffer(all, TreeList::Place::AtTop);
    TListFreeBuffer(all);
    // Going from the back, removing one root with its subtree does not shift the indexes of the
    // roots before it.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        after.removeItem(*it);
    const AtomicFile::Result saved =
        SaveNoteTreeFile(m_session.dataSet(), after, m_session.dataSet().treeFilePath(fileKey));
    // The shown tree was never changed, so once the records are put back it matches them again.
    if (!saved) {
        (void)undo.restore({fileKey});
        m_session.port().showMessage("Nothing was deleted.\n\n" + WriteFailureText(saved),
                                     MsgCode::OkExclamation, kProgramTitle);
        return false;
    }
    (void)ClearTreePending(store, fileKey);
    Records::RemoveMessageFiles(messageFiles);
    return true;
}

// Entry point of the Delete command. A note still being created is simply dropped, two or more
// selected items go to DeleteSelected, the root deletes the whole file, and any other item goes to
// DelNote after a question. The warn option decides whether the question is asked.
void NotesTree::DeleteItem()
{
    if (!writable())
        return;
    TreeList& t = tree();
    UserPort& port = m_session.port();
    const bool warn = m_session.options().warnOnDeleteNote();
    m_view.beep();
    // A note being created has no record yet, so only the pending item and the editor's text are
    // dropped.
    if (m_creationPending) {
        if (!warn ||
            port.showMessage("Delete This Note?", MsgCode::OkCancel, kProgramTitle) == Answer::Ok) {
            m_session.setNoteDirty(false);
            m_view.discardEdit();
            cancelPending();
            // As with Cancel, the dropped note's serial numbers are given out again.
            m_session.restoreSerialCounters();
            (void)ResetBMK(m_bookmark, true);
            m_view.setStatusText("");
        }
        m_view.focusTree();
        return;
    }
    const int current = t.currentIndex();
    // The multi-selection check comes first, so a selection that includes the root never deletes
    // the file.
    if (t.selectedCount() >= 2) {
        DeleteSelected();
    } else if (current == 0) {
        deleteFile();
    } else if (current > 0) {
        const char* question = IsFolder(t, current) ? "Delete This Folder AND ALL of its Contents?"
                                                    : "Delete This Note?";
        if (!warn || port.showMessage(question, MsgCode::OkCancel, kProgramTitle) == Answer::Ok)
            DelNote();
    }
    m_view.focusTree();
}

// Deletes the current item in one of two ways. In the Deleted Items file it is erased for good
// after a Yes. Anywhere else the selection, or the current item if nothing is selected, is moved
// into the Deleted Items file.
void NotesTree::DelNote()
{
    if (!writable())
        return;
    TreeList& t = tree();
    const int current = t.currentIndex();
    if (current <= 0)
        return;
    DataSet& dataSet = m_session.dataSet();
    Records& records = m_session.records();
    if (m_session.currentFileKey() == kDeletedKey) {
        if (m_session.port().showMessage(kEraseQuestion, MsgCode::YesNoInformation,
                                         kProgramTitle) != Answer::Yes)
            return;
        // If the scope is refused, nothing has been changed yet.
        DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
        if (!writing)
            return;
        // The editor is emptied first because the record it shows is about to go.
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        m_view.setStatusText("");
        if (!eraseRecords({current}))
            return;
        // eraseRecords saved a tree without this item. Removing it here brings the shown tree to
        // the same state, and markSaved records that the two match.
        t.removeItem(current);
        // The item above becomes current: erasing item 5 selects item 4.
        int next = std::max(0, current - 1);
        // Only the root is left, so there is no note to show.
        if (t.count() <= 1) {
            next = 0;
            m_bookmark.clear();
            m_view.clearEditor();
        }
        t.clearSelection();
        t.setSelected(next, true);
        setCurrentSilently(next);
        FixItemPicture(t, next);
        t.markSaved();
    } else {
        DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
        if (!writing)
            return;
        m_view.setStatusText("");
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        // MoveItemsToFile works on the selection, so an unselected current item is selected first.
        if (t.selectedCount() == 0)
            t.setSelected(current, true);
        if (!MoveItemsToFile(dataSet, records, m_session.port(), t, m_session.currentFileKey(),
                             kDeletedKey, ""))
            return;
        // After the move the current index may be -1; it is clamped to the root.
        const int next = std::max(0, t.currentIndex());
        t.clearSelection();
        t.setSelected(next, true);
        setCurrentSilently(next);
        FixItemPicture(t, next);
    }
    ShowItem();
}

// Deletes two or more selected items. They must share one indent level, so none of them lies
// inside another. In the Deleted Items file two questions are always asked; elsewhere the warn
// option decides whether one question is asked.
void NotesTree::DeleteSelected()
{
    TreeList& t = tree();
    UserPort& port = m_session.port();
    if (!SameIndentLevel(t)) {
        port.showMessage("To Delete multiple items, all items must have the same indent level",
                         MsgCode::OkStop, kProgramTitle);
        ClearMultiSelection(true);
        return;
    }
    bool deleted = false;
    if (m_session.currentFileKey() == kDeletedKey) {
        if (port.showMessage("Delete ALL Selected Notes?", MsgCode::YesNoInformation,
                             kProgramTitle) == Answer::Yes &&
            port.showMessage(kEraseQuestion, MsgCode::YesNoInformation, kProgramTitle) ==
                Answer::Yes) {
            DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
            if (!writing)
                return;
            m_view.setStatusText("Deleting.....");
            const std::vector<int> selected = t.selectedIndexes();
            // The parent's data is kept rather than its index, because indexes shift as items are
            // removed.
            const std::string parentData = t.item(ParentOf(t, selected.front())).data;
            // eraseRecords leaves the tree alone, so the items are found again by their data
            // afterwards and removed last first.
            std::vector<std::string> datas;
            for (int index : selected)
                datas.push_back(t.item(index).data);
            if (!eraseRecords(selected)) {
                m_view.setStatusText("");
                ClearMultiSelection(true);
                return;
            }
            for (auto it = datas.rbegin(); it != datas.rend(); ++it) {
                const int index = t.findData(*it);
                if (index > 0)
                    t.removeItem(index);
            }
            // A parent that cannot be found again falls back to the root.
            int parent = t.findData(parentData);
            if (parent < 0)
                parent = 0;
            m_session.setNoteDirty(false);
            m_view.discardEdit();
            t.clearSelection();
            t.setSelected(parent, true);
            setCurrentSilently(parent);
            FixItemPicture(t, parent);
            t.markSaved();
            m_view.setStatusText("");
            deleted = true;
        }
    } else if (!m_session.options().warnOnDeleteNote() ||
               port.showMessage("Delete ALL Selected Notes?", MsgCode::OkCancel, kProgramTitle) ==
                   Answer::Ok) {
        DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
        if (!writing)
            return;
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        deleted = MoveItemsToFile(m_session.dataSet(), m_session.records(), port, t,
                                  m_session.currentFileKey(), kDeletedKey, "");
        if (deleted) {
            const int next = std::max(0, t.currentIndex());
            t.clearSelection();
            t.setSelected(next, true);
            setCurrentSilently(next);
            FixItemPicture(t, next);
        }
    }
    // If the user declined or the move or erase failed, the multi-selection is cleared and nothing
    // is shown.
    if (!deleted) {
        ClearMultiSelection(true);
        return;
    }
    ShowItem();
}

// Deletes the whole shown file together with the records of all its items.
void NotesTree::deleteFile()
{
    if (!writable())
        return;
    TreeList& t = tree();
    // Written first, so that nothing marked changed is left to be saved under a deleted name.
    (void)SaveTree();
    // Index 0 is the file's root and has no record, so keys are taken from item 1 on.
    std::vector<std::string> keys;
    for (int i = 1; i < t.count(); ++i)
        keys.push_back(GetField2(t.item(i).data, 1));
    m_session.setNoteDirty(false);
    if (m_session.dataSet().DeleteFile(m_session.fileList().count(), keys, true)) {
        // History entries may point into the deleted file, so the whole history is dropped.
        m_history.clear();
        m_historyPosition = 0;
        // Only shown when the tree still has items after the deletion.
        if (tree().count() > 0)
            ShowItem();
    }
}

} // namespace norvo
