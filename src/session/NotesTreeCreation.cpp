// The notes tree: creating notes and folders, the editor's save, renaming and cancelling.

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

constexpr const char* kNewNoteText = "**New Note**";
constexpr const char* kNewFolderText = "**New Folder**";
constexpr const char* kNoTitle = "* No Title *";

bool blankText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

void NotesTree::dropPendingItem()
{
    TreeList& t = tree();
    for (int index = t.findData(kPendingItemData); index > 0;
         index = t.findData(kPendingItemData)) {
        const bool wasCurrent = t.currentIndex() == index;
        const int before = std::max(0, index - 1);
        t.removeItem(index);
        if (wasCurrent)
            setCurrentSilently(std::min(before, t.count() - 1));
    }
}

void NotesTree::cancelPending()
{
    m_creationPending = false;
    m_creatingFolder = false;
    dropPendingItem();
    m_view.setToolEnabled("btnCancel", false);
    m_view.setStatusText("");
}

int NotesTree::insertAtCreationPlace(int anchor, const std::string& text)
{
    TreeList& t = tree();
    int index = -1;
    if (anchor <= 0) {
        index = t.insertItem(t.subtreeEnd(0), text, 1);
        t.setExpanded(0, true);
    } else if (IsFolder(t, anchor)) {
        index = t.insertItem(t.subtreeEnd(anchor), text, t.level(anchor) + 1);
        t.setExpanded(anchor, true);
        FixItemPicture(t, anchor);
    } else {
        // A note has no children: right after it is also after the last item of its folder.
        index = t.insertItem(anchor + 1, text, t.level(anchor));
    }
    return index;
}

bool NotesTree::startCreation(bool folder, int mode)
{
    if (!writable())
        return false;
    if (m_session.styleTree().count() < 2) {
        m_session.port().showMessage(folder ? "You must have at least one Style to create a Folder!"
                                            : "You must have at least one Style to create a Note! ",
                                     MsgCode::OkExclamation, kProgramTitle);
        return false;
    }
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    if (m_creationPending)
        cancelPending();

    TreeList& t = tree();
    int anchor = t.currentIndex();
    if (anchor < 0 || t.item(anchor).data == kPendingItemData)
        anchor = 0;
    t.setSelected(anchor, false);
    m_creationPending = true;
    m_creatingFolder = folder;
    NoteRecord& note = m_session.records().noteBuffer();
    note = NoteRecord{};
    ClearRecord(note);
    m_bookmark = t.item(anchor).data;
    m_view.setStatusText(folder ? "Adding Folder" : "Adding Note");

    long style = folder ? m_session.defaultFolderStyle() : folderNoteStyle(anchor);
    long notesInFolder = folderNoteStyle(anchor);
    if (mode == 4) {
        style = m_view.chooseStyle(folder, style);
        if (style != 0 && folder)
            notesInFolder = m_view.chooseStyle(false, notesInFolder);
        if (style == 0 || notesInFolder == 0) {
            CancelEdit();
            return false;
        }
    }
    m_newNoteStyle = style;
    m_newFolderNoteStyle = notesInFolder;

    ClearSelection(false);
    const int index = insertAtCreationPlace(anchor, folder ? kNewFolderText : kNewNoteText);
    if (index < 0) {
        cancelPending();
        return false;
    }
    t.setData(index, kPendingItemData);
    if (folder)
        t.setBold(index, true);
    t.setSelected(index, true);
    setCurrentSilently(index);
    m_view.setToolEnabled("btnCancel", true);
    m_view.openNewNote(style, folder);
    m_session.setNoteDirty(false);
    return true;
}

bool NotesTree::NewNote(int mode)
{
    return startCreation(false, mode);
}

bool NotesTree::NewFolder(int mode)
{
    return startCreation(true, mode);
}

bool NotesTree::SaveNote(const std::string& title, const std::vector<NoteSection>& sections,
                         int icon)
{
    if (!writable())
        return false;
    DataSetSession::SaveScope saving(m_session, DataSetSession::SaveKind::Write);
    if (!saving)
        return false;
    TreeList& t = tree();
    DataSet& dataSet = m_session.dataSet();
    Records& records = m_session.records();
    RecordStore& store = dataSet.store();
    const std::string fileKey = m_session.currentFileKey();
    const bool isNew = m_creationPending;
    int index = isNew ? t.findData(kPendingItemData) : t.findData(m_bookmark);
    if (index <= 0)
        return false;
    const std::string text = blankText(title) ? kNoTitle : title;
    if (m_interactive)
        m_view.setStatusText("Saving Note");

    // The record is committed before the tree changes, with the file marked pending in the
    // same transaction (TreeRecovery.h): a failed write leaves the tree as it was and the edit
    // still pending, and a crash before the tree write has the note put back at the next open.
    NoteRecord& note = records.noteBuffer();
    const NoteRecord before = note;
    std::string data;
    bool folder = false;
    if (isNew) {
        const std::optional<long> taken = dataSet.NextRecordNumber();
        if (!taken) {
            // The fatal message has been shown and the program is ending. The new note stays
            // unsaved in the editor: written under a number that is not stored, it would be
            // overwritten by the next new note after a restart.
            m_view.setStatusText("");
            return false;
        }
        const long number = *taken;
        folder = m_creatingFolder;
        data = std::to_string(number);
        if (folder)
            data += std::string(1, kDelim2) + "X" + kDelim2 + std::to_string(m_newFolderNoteStyle);
        note.number = static_cast<std::int32_t>(number);
        note.fileKey = m_session.currentFileKey();
        note.created = m_now();
    } else {
        data = t.item(index).data;
        folder = IsFolder(t, index);
        if (note.number != RecordNumberOf(data))
            return false; // the buffer holds another record: never write it under this item
    }
    note.title = EscapeDelims(text);
    if (icon >= 0)
        note.icon = static_cast<std::int16_t>(icon);
    const std::string treeString = folder ? data : std::string();
    const std::int16_t keptIcon = note.icon;
    note.treeString = treeString;
    RecordUndo undo(store);
    StoreStatus status = undo.remember(note.key());
    if (status == kStoreOk) {
        status = InOneTransaction(store, [&] {
            if (!records.UpdateNote(false, sections, isNew))
                return kStoreBulkAborted;
            if (isNew) {
                // A new record starts from the cleared form, which empties the tree string and
                // the icon: put them back.
                note.treeString = treeString;
                note.icon = keptIcon;
                if (const StoreStatus put = records.WriteRecord(note); put != kStoreOk)
                    return put;
            }
            return m_interactive ? MarkTreePending(store, fileKey) : kStoreOk;
        });
    }
    if (status != kStoreOk) {
        note = before;
        // UpdateNote shows its own failures; a failed commit is shown here.
        if (status != kStoreBulkAborted)
            records.ReportRecordError(status, 0, "SaveNote");
        m_view.setStatusText("");
        return false;
    }

    const TreeItem itemBefore = t.item(index);
    const std::string bookmarkBefore = m_bookmark;
    if (isNew) {
        t.setData(index, data);
        if (folder) {
            t.setBold(index, true);
            t.setPicture(index, kPictureSortedEmpty);
            t.setSorted(index, true);
        }
    }
    t.setText(index, text);
    if (note.icon >= 1) {
        t.setPictureNumber(index, note.icon + kIconPictureOffset);
        t.setPicture(index, note.icon + kIconPictureOffset);
    } else if (isNew) {
        const TreeList& styles = m_session.styleTree();
        const int styleItem = styles.findValue(m_newNoteStyle);
        if (styleItem > 0 && styles.item(styleItem).pictureNumber >= 1) {
            t.setPictureNumber(index, styles.item(styleItem).pictureNumber);
            t.setPicture(index, styles.item(styleItem).picture);
        }
    }
    FixItemPicture(t, index);
    // The folder that holds the item keeps its order (a renamed or new item moves into place).
    const int parent = t.parent(index);
    if (parent >= 0 && t.item(parent).sorted)
        t.setSorted(parent, true);
    t.clearSelection();
    index = t.findData(data);
    t.setSelected(index, true);
    setCurrentSilently(index);
    m_bookmark = data;
    t.markChanged();
    if (m_interactive) {
        const AtomicFile::Result saved = SaveTree();
        if (!saved) {
            // Back to the state before the save: the records as they were, the item as it
            // was, the edit still open so nothing typed is lost.
            const bool undone = undo.restore({fileKey}) == kStoreOk;
            note = before;
            const int at = t.findData(data);
            if (at > 0) {
                t.setData(at, itemBefore.data);
                t.setText(at, itemBefore.text);
                t.setPictureNumber(at, itemBefore.pictureNumber);
                t.setPicture(at, itemBefore.picture);
                t.setBold(at, itemBefore.bold);
                if (!itemBefore.sorted)
                    t.setSorted(at, false);
                setCurrentSilently(at);
            }
            m_bookmark = bookmarkBefore;
            m_view.setStatusText("");
            m_session.port().showMessage(
                "The note was not saved: its file's tree could not be written.\n\n" +
                    WriteFailureText(saved) +
                    (undone ? "\n\nNothing was changed; the note is still open for editing."
                            : "\n\nIts record was written and will be put in the folder \"" +
                                  std::string(kRecoveredFolderText) +
                                  "\" when the data set is opened next."),
                MsgCode::OkExclamation, kProgramTitle);
            return false;
        }
        (void)ClearTreePending(store, fileKey);
        (void)store.VmxFlush();
    }
    // The serial numbers the note took are its own now.
    m_session.storeSerialCounters();
    m_creationPending = false;
    m_creatingFolder = false;
    // An encrypted note renamed next is rewritten from these, not from the texts it was shown
    // with; a new note is the one the encryption commands work on.
    if (m_encryption)
        m_encryption->shownNoteSaved(data, sections, isNew);
    m_session.setNoteDirty(false);
    m_view.setToolEnabled("btnCancel", false);
    m_view.setStatusText("");
    if (m_interactive)
        HistoryAdd();
    return true;
}

bool NotesTree::RenameItem(int index, const std::string& title)
{
    TreeList& t = tree();
    if (!writable() || index <= 0 || !t.isValidIndex(index) ||
        t.item(index).data == kPendingItemData)
        return false;
    if (t.currentIndex() != index || m_bookmark != t.item(index).data || m_session.noteDirty())
        SelectItem(index); // saves a modified note first
    if (t.currentIndex() != index)
        return false;
    const NoteRecord& note = m_session.records().noteBuffer();
    std::vector<NoteSection> sections;
    if (note.isSealed()) {
        if (!m_encryption || m_encryption->shownSections().empty())
            return false;
        sections = m_encryption->shownSections();
    } else {
        sections = note.sections();
    }
    if (sections.empty())
        sections.push_back({0, "Title", ""});
    sections.front().text = title;
    if (!SaveNote(title, sections))
        return false;
    // The editor shows the saved note, new title included.
    (void)showNote(t.currentIndex());
    return true;
}

bool NotesTree::SettleOpenNote()
{
    if (!m_session.dataLoaded())
        return false;
    if (m_session.noteDirty())
        return m_session.SaveIt(false);
    if (m_creationPending)
        CancelEdit();
    return true;
}

void NotesTree::CancelEdit()
{
    // Serial numbers taken by the dropped note are given out again.
    m_session.restoreSerialCounters();
    if (m_session.view() == kNotesView) {
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        m_creationPending = false;
        m_creatingFolder = false;
        dropPendingItem();
        m_session.SetSaveButtons(-1);
        (void)ResetBMK(m_bookmark, true);
        FixItemPicture(tree(), tree().currentIndex());
        m_view.focusTree();
    }
    m_view.setStatusText("");
}

} // namespace norvo
