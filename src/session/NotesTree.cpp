#include "session/NotesTree.h"

#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/NoteEncryption.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "platform/UserPort.h"
#include "records/IconNumbers.h"
#include "session/DataSetSession.h"
#include "session/NotesTreeView.h"
#include "store/RecordStoreStatus.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <algorithm>
#include <cstdlib>

namespace norvo {

namespace {

constexpr const char* kAppTitle = "Norvo!";
constexpr const char* kNewNoteText = "**New Note**";
constexpr const char* kNewFolderText = "**New Folder**";
constexpr const char* kNoTitle = "* No Title *";
constexpr const char* kEraseQuestion =
    "This will erase all selected Items\r\nIt can not be undone - do you wish to proceed";
// The file selector's picture for a file without an icon.
constexpr int kNoFileIconPicture = 207;

// The tools that only make sense while an editable note is shown.
constexpr const char* kEditTools[] = {"mnuAddSection", "btnLabel",   "btnFreeForm", "btnBullet",
                                      "btnNumbered",   "btnSrchRep", "btnClean",    "btnReminder",
                                      "btnSpellCheck", "mnuTl_13",   "mnuSend_0"};

// The picture of an unsorted folder: open when it shows children.
int unsortedFolderPicture(const TreeList& tree, int index)
{
    return tree.hasChildren(index) && tree.item(index).expanded ? kPictureUnsortedOpen
                                                                : kPictureUnsorted;
}

bool blankText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

// ---- Helpers for any tree list ---------------------------------------------------------------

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

std::string ItemPath(const TreeList& tree, int index)
{
    std::string path;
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
    for (int i = 1; i < tree.count(); ++i) {
        const TreeItem& item = tree.item(i);
        if (!item.sorted && item.pictureNumber <= 9 && IsFolder(tree, i))
            tree.setPicture(i, unsortedFolderPicture(tree, i));
    }
}

bool SaveNoteTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& path)
{
    if (tree.findData(kPendingItemData) < 0)
        return SaveTreeFile(dataSet, tree, path);
    TreeList copy;
    TreeListBuffer all = tree.copyAll();
    copy.insertBuffer(all, TreeList::Place::AtTop);
    TListFreeBuffer(all);
    for (int i = copy.findData(kPendingItemData); i > 0; i = copy.findData(kPendingItemData))
        copy.removeItem(i);
    if (!SaveTreeFile(dataSet, copy, path))
        return false;
    tree.markSaved();
    return true;
}

long RecordNumberOf(const std::string& itemData)
{
    return std::atol(GetField2(itemData, 1).c_str());
}

// ---- NotesTree -----------------------------------------------------------------------------

NotesTree::NotesTree(DataSetSession& session, NotesTreeView& view, NoteEncryption* encryption)
    : m_session(session), m_view(view), m_encryption(encryption), m_now([] { return NowStamp(); })
{
}

TreeList& NotesTree::tree()
{
    return m_session.noteTree();
}

const TreeList& NotesTree::tree() const
{
    return const_cast<DataSetSession&>(m_session).noteTree();
}

int NotesTree::currentIndex() const
{
    return tree().currentIndex();
}

int NotesTree::currentFolder() const
{
    const int current = tree().currentIndex();
    return current <= 0 ? 0 : ParentOf(tree(), current);
}

bool NotesTree::writable() const
{
    DataSetSession& session = const_cast<DataSetSession&>(m_session);
    return session.dataSet().isOpen() && !session.readOnly() &&
           session.view() == DataSetSession::kNotesView && tree().count() > 0;
}

bool NotesTree::readOnlyMenu() const
{
    DataSetSession& session = const_cast<DataSetSession&>(m_session);
    return !session.dataSet().isOpen() || session.readOnly();
}

void NotesTree::setCurrentSilently(int index)
{
    m_eventsSuppressed = true;
    tree().setCurrentIndex(index);
    m_eventsSuppressed = false;
}

// ---- Showing ---------------------------------------------------------------------------------

long NotesTree::folderNoteStyle(int index)
{
    const TreeList& t = tree();
    const int folder = IsFolder(t, index) ? index : ParentOf(t, index);
    if (folder > 0) {
        const std::string style = GetField2(t.item(folder).data, 3);
        if (!style.empty() && m_session.records().RecordExistsExactly(style))
            return std::atol(style.c_str());
    }
    return m_session.defaultNoteStyle();
}

bool NotesTree::showNote(int index)
{
    Records& records = m_session.records();
    const std::string data = tree().item(index).data;
    const long number = RecordNumberOf(data);
    if (index <= 0 || number == 0 || data == kPendingItemData) {
        records.noteBuffer() = NoteRecord{};
        if (m_encryption)
            m_encryption->clearShown();
        m_view.clearEditor();
        return false;
    }
    if (m_encryption) {
        const bool shown = m_encryption->ShowNote(data);
        if (!shown && !records.noteBuffer().isSealed())
            records.noteBuffer() = NoteRecord{};
        return shown;
    }
    return records.ReadNote(number);
}

void NotesTree::ShowItem()
{
    if (m_eventsSuppressed || m_session.view() != DataSetSession::kNotesView)
        return;
    TreeList& t = tree();
    if (t.count() == 0)
        return;
    std::string status;
    if (t.selectedCount() == 1) {
        if (m_session.noteDirty()) {
            const std::string wanted = t.item(t.currentIndex()).data;
            m_session.SaveIt(false);
            if (m_interactive) {
                // Saving may have re-sorted the folder under the item.
                const int found = t.findData(wanted);
                if (found >= 0)
                    setCurrentSilently(found);
            }
        } else if (m_creationPending) {
            cancelPending();
        }
        int index = t.currentIndex();
        if (index < 0) {
            index = 0;
            setCurrentSilently(0);
        }
        if (!t.isSelected(index)) {
            t.clearSelection();
            t.setSelected(index, true);
        }
        m_bookmark = t.item(index).data;
        const int folder = IsFolder(t, index) ? index : ParentOf(t, index);
        if (folder > 0 && !t.item(folder).sorted)
            t.setPicture(folder, t.item(folder).pictureNumber > 9
                                     ? t.item(folder).picture
                                     : unsortedFolderPicture(t, folder));

        const bool shown = showNote(index);
        m_session.ShowStats();
        m_noteEditable = shown && index > 0;
        for (const char* tool : kEditTools)
            m_view.setToolEnabled(tool, m_noteEditable);
        m_view.setToolEnabled("btnSndEmail", true);
        m_view.setToolEnabled("btnEncrypt", index > 0);

        m_view.setCaption(std::string(kAppTitle) + "    " + ItemPath(t, folder));
        if (index == 0)
            status = std::to_string(t.descendantCount(0)) + " Item(s) in File";
        else if (IsFolder(t, index))
            status = std::to_string(t.descendantCount(index)) + " Item(s) in Folder";
        HistoryAdd();
    } else {
        status = std::to_string(t.selectedCount()) + " Items Seleted";
    }
    m_view.setStatusText(status);
}

void NotesTree::SelectItem(int index)
{
    TreeList& t = tree();
    if (!t.isValidIndex(index) || m_eventsSuppressed)
        return;
    t.clearSelection();
    t.setSelected(index, true);
    t.setCurrentIndex(index);
    ShowItem();
}

int NotesTree::FindItemByData(const std::string& itemData, bool warn)
{
    if (itemData.empty())
        return 0;
    const TreeList& t = tree();
    int index = t.findData(itemData);
    if (index < 0)
        index = t.findData(itemData, TreeList::Match::PrefixIgnoreCase);
    if (index >= 0)
        return index;
    if (warn && itemData.front() != '+')
        m_session.port().showMessage("Selected Note has been deleted or moved",
                                     MsgCode::OkInformation, kAppTitle);
    m_bookmark = t.count() > 0 ? t.item(0).data : std::string();
    return 0;
}

int NotesTree::ResetBMK(const std::string& itemData, bool warn)
{
    TreeList& t = tree();
    const int index = FindItemByData(itemData, warn);
    if (!t.isValidIndex(index))
        return -1;
    for (int up = t.parent(index); up >= 0; up = t.parent(up))
        t.setExpanded(up, true);
    t.setExpanded(index, true);
    ClearSelection(true);
    t.setSelected(index, true);
    t.setCurrentIndex(index);
    ShowItem();
    return index;
}

void NotesTree::SwitchTrees(int fileListIndex, bool blind)
{
    if (m_eventsSuppressed)
        return;
    TreeList& files = m_session.fileList();
    if (!files.isValidIndex(fileListIndex))
        return;
    const bool fromStyles = m_session.view() == DataSetSession::kStylesView;
    // The note being edited is saved into the tree it belongs to before that tree goes.
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    if (m_creationPending)
        cancelPending();
    else
        dropPendingItem();
    m_session.SwitchTrees(fileListIndex, true);
    if (blind || m_session.view() != DataSetSession::kNotesView || tree().count() == 0)
        return;
    const std::string key = files.item(fileListIndex).data;
    const long position = FindField1(m_session.dataSet().parms().fileKeys, key);
    const std::string stored =
        position > 0 ? GetField1(m_session.dataSet().parms().fileBookmarks, position) : "";
    (void)ResetBMK(stored, false);
    if (fromStyles)
        CancelEdit();
}

void NotesTree::ToggleItem(int index)
{
    TreeList& t = tree();
    if (!t.isValidIndex(index))
        return;
    t.setExpanded(index, !t.item(index).expanded);
    if (index == 0)
        t.setPicture(0, t.item(0).pictureNumber > 9 ? t.item(0).picture : kPictureNote);
    else
        FixItemPicture(t, index);
    const int current = t.currentIndex();
    bool hidden = false;
    for (int up = t.parent(current); up >= 0 && !hidden; up = t.parent(up))
        hidden = !t.item(up).expanded;
    if (hidden) {
        // Kept current and selected where the user cannot see it, without showing it again.
        t.clearSelection();
        t.setSelected(current, true);
        setCurrentSilently(current);
    } else {
        ShowItem();
    }
}

bool NotesTree::DoubleClickItem(int index)
{
    TreeList& t = tree();
    if (!t.isValidIndex(index))
        return false;
    if (index == 0) {
        if (t.item(0).pictureNumber <= 9)
            t.setPicture(0, kPictureNote);
        bool allOpen = true;
        for (int i = 0; i < t.count() && allOpen; ++i)
            allOpen = !t.hasChildren(i) || t.item(i).expanded;
        if (allOpen) {
            t.collapseAll(-1);
        } else {
            t.setExpanded(0, true);
            FixAllFolderPictures(t);
        }
        return false;
    }
    const NoteRecord& note = m_session.records().noteBuffer();
    const bool shownHere = t.item(index).data == m_bookmark && note.number != 0;
    if (shownHere && note.isSealed() && m_encryption && !m_encryption->state().shownUnlocked) {
        (void)m_encryption->UnlockNote();
        return false;
    }
    t.setExpanded(index, !t.item(index).expanded);
    FixItemPicture(t, index);
    return shownHere && m_session.options().autoLinkOnDoubleClick() &&
           note.sectionLinkFlags.find("-1") != std::string::npos;
}

void NotesTree::GoToItem(const std::string& fileKey, const std::string& itemData)
{
    if (fileKey != m_session.currentFileKey() || m_session.view() != DataSetSession::kNotesView) {
        TreeList& files = m_session.fileList();
        int entry = files.findData(fileKey);
        if (entry < 0) {
            m_session.port().showMessage("Selected File has been Deleted", MsgCode::OkInformation,
                                         kAppTitle);
            // The first file of the list: the root and the styles entry are no files, and
            // Deleted Items only when there is nothing else.
            int deleted = -1;
            for (int i = 1; i < files.count() && entry < 0; ++i) {
                const std::string& key = files.item(i).data;
                if (key == kDeletedKey)
                    deleted = i;
                else if (!key.empty() && key != DataSetSession::kStylesKey)
                    entry = i;
            }
            if (entry < 0)
                entry = deleted;
            if (entry < 0)
                return;
        }
        files.setCurrentIndex(entry);
        SwitchTrees(entry, true);
    }
    ClearSelection(true);
    (void)ResetBMK(itemData, true);
}

// ---- Creating, saving, cancelling --------------------------------------------------------------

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
                                     MsgCode::OkExclamation, kAppTitle);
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
    TreeList& t = tree();
    DataSet& dataSet = m_session.dataSet();
    Records& records = m_session.records();
    const bool isNew = m_creationPending;
    int index = isNew ? t.findData(kPendingItemData) : t.findData(m_bookmark);
    if (index <= 0)
        return false;
    const std::string text = blankText(title) ? kNoTitle : title;
    if (m_interactive)
        m_view.setStatusText("Saving Note");

    // The record is written before the tree changes: a failed write leaves the tree as it was
    // and the edit still pending.
    NoteRecord& note = records.noteBuffer();
    const NoteRecord before = note;
    std::string data;
    bool folder = false;
    if (isNew) {
        const long number = dataSet.NextRecordNumber();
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
    bool written = records.UpdateNote(false, sections, isNew);
    if (written && isNew) {
        // A new record starts from the cleared form, which empties the tree string and the
        // icon: put them back.
        note.treeString = treeString;
        note.icon = keptIcon;
        written = records.WriteRecord(note) == kStoreOk;
    }
    if (!written) {
        if (isNew)
            note = before;
        m_view.setStatusText("");
        return false;
    }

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
        (void)SaveTree();
        (void)dataSet.store().VmxFlush();
    }
    // The serial numbers the note took are its own now.
    m_session.storeSerialCounters();
    m_creationPending = false;
    m_creatingFolder = false;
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

void NotesTree::CancelEdit()
{
    // Serial numbers taken by the dropped note are given out again.
    m_session.restoreSerialCounters();
    if (m_session.view() == DataSetSession::kNotesView) {
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        m_creationPending = false;
        m_creatingFolder = false;
        dropPendingItem();
        m_view.setToolEnabled("btnCancel", false);
        (void)ResetBMK(m_bookmark, true);
        FixItemPicture(tree(), tree().currentIndex());
        m_view.focusTree();
    }
    m_view.setStatusText("");
}

// ---- Deleting ----------------------------------------------------------------------------

void NotesTree::DeleteItem()
{
    if (!writable())
        return;
    TreeList& t = tree();
    UserPort& port = m_session.port();
    const bool warn = m_session.options().warnOnDeleteNote();
    m_view.beep();
    if (m_creationPending) {
        if (!warn ||
            port.showMessage("Delete This Note?", MsgCode::OkCancel, kAppTitle) == Answer::Ok) {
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
    if (t.selectedCount() >= 2) {
        DeleteSelected();
    } else if (current == 0) {
        deleteFile();
    } else if (current > 0) {
        const char* question = IsFolder(t, current) ? "Delete This Folder AND ALL of its Contents?"
                                                    : "Delete This Note?";
        if (!warn || port.showMessage(question, MsgCode::OkCancel, kAppTitle) == Answer::Ok)
            DelNote();
    }
    m_view.focusTree();
}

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
        if (m_session.port().showMessage(kEraseQuestion, MsgCode::YesNoInformation, kAppTitle) !=
            Answer::Yes)
            return;
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        m_view.setStatusText("");
        for (int i = current; i < t.subtreeEnd(current); ++i)
            records.DeleteNote(t.item(i).data);
        (void)dataSet.store().VmxFlush();
        t.removeItem(current);
        int next = std::max(0, current - 1);
        if (t.count() <= 1) {
            next = 0;
            m_bookmark.clear();
            m_view.clearEditor();
        }
        t.clearSelection();
        t.setSelected(next, true);
        setCurrentSilently(next);
        FixItemPicture(t, next);
        t.markChanged();
        (void)SaveTree();
    } else {
        m_view.setStatusText("");
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        if (t.selectedCount() == 0)
            t.setSelected(current, true);
        if (!MoveItemsToFile(dataSet, records, m_session.port(), t, m_session.currentFileKey(),
                             kDeletedKey, ""))
            return;
        const int next = std::max(0, t.currentIndex());
        t.clearSelection();
        t.setSelected(next, true);
        setCurrentSilently(next);
        FixItemPicture(t, next);
    }
    ShowItem();
}

void NotesTree::DeleteSelected()
{
    TreeList& t = tree();
    UserPort& port = m_session.port();
    if (!SameIndentLevel(t)) {
        port.showMessage("To Delete multiple items, all items must have the same indent level",
                         MsgCode::OkStop, kAppTitle);
        ClearMultiSelection(true);
        return;
    }
    bool deleted = false;
    if (m_session.currentFileKey() == kDeletedKey) {
        if (port.showMessage("Delete ALL Selected Notes?", MsgCode::YesNoInformation, kAppTitle) ==
                Answer::Yes &&
            port.showMessage(kEraseQuestion, MsgCode::YesNoInformation, kAppTitle) == Answer::Yes) {
            m_view.setStatusText("Deleting.....");
            const std::vector<int> selected = t.selectedIndexes();
            const std::string parentData = t.item(ParentOf(t, selected.front())).data;
            std::vector<std::string> datas;
            Records& records = m_session.records();
            for (int index : selected) {
                datas.push_back(t.item(index).data);
                for (int i = index; i < t.subtreeEnd(index); ++i)
                    records.DeleteNote(t.item(i).data);
            }
            (void)m_session.dataSet().store().VmxFlush();
            for (auto it = datas.rbegin(); it != datas.rend(); ++it) {
                const int index = t.findData(*it);
                if (index > 0)
                    t.removeItem(index);
            }
            int parent = t.findData(parentData);
            if (parent < 0)
                parent = 0;
            m_session.setNoteDirty(false);
            m_view.discardEdit();
            t.clearSelection();
            t.setSelected(parent, true);
            setCurrentSilently(parent);
            FixItemPicture(t, parent);
            t.markChanged();
            (void)SaveTree();
            m_view.setStatusText("");
            deleted = true;
        }
    } else if (!m_session.options().warnOnDeleteNote() ||
               port.showMessage("Delete ALL Selected Notes?", MsgCode::OkCancel, kAppTitle) ==
                   Answer::Ok) {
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
    if (!deleted) {
        ClearMultiSelection(true);
        return;
    }
    ShowItem();
}

void NotesTree::deleteFile()
{
    if (!writable())
        return;
    TreeList& t = tree();
    // Written first, so that nothing marked changed is left to be saved under a deleted name.
    (void)SaveTree();
    std::vector<std::string> keys;
    for (int i = 1; i < t.count(); ++i)
        keys.push_back(GetField2(t.item(i).data, 1));
    m_session.setNoteDirty(false);
    if (m_session.dataSet().DeleteFile(m_session.fileList().count(), keys, true)) {
        m_history.clear();
        m_historyPosition = 0;
        if (tree().count() > 0)
            ShowItem();
    }
}

// ---- Changing items ----------------------------------------------------------------------

bool NotesTree::SaveTree()
{
    TreeList& t = tree();
    if (t.count() == 0 || m_session.currentFileKey().empty() ||
        m_session.view() != DataSetSession::kNotesView)
        return false;
    return SaveNoteTreeFile(m_session.dataSet(), t,
                            m_session.dataSet().treeFilePath(m_session.currentFileKey()));
}

bool NotesTree::RenameFile()
{
    if (readOnlyMenu() || m_session.currentFileKey().empty() ||
        m_session.currentFileKey() == kDeletedKey)
        return false;
    TreeList& files = m_session.fileList();
    int entry = files.findData(m_session.currentFileKey());
    if (entry < 0)
        return false;
    const std::string name =
        m_session.port().askName("Enter New File Name", files.item(entry).text);
    if (name.empty())
        return false;
    m_eventsSuppressed = true;
    files.setText(entry, name);
    if (files.item(0).sorted)
        files.setSorted(0, true);
    entry = files.findData(m_session.currentFileKey());
    if (tree().count() > 0)
        tree().setText(0, name);
    const TreeItem& file = files.item(entry);
    m_view.showFileSelector(name, file.pictureNumber > 0 ? file.picture : kNoFileIconPicture);
    m_eventsSuppressed = false;

    DataSet& dataSet = m_session.dataSet();
    DataSetParms& parms = dataSet.parms();
    const long position = FindField1(parms.fileKeys, m_session.currentFileKey());
    if (position > 0)
        parms.fileNames = PutField1(parms.fileNames, position, EscapeDelims(name));
    files.setCurrentIndex(entry);
    (void)dataSet.WriteDataSetParms();
    m_session.saveFileList();
    tree().markChanged();
    (void)SaveTree();
    return true;
}

bool NotesTree::writeTreeString(int index, const std::string& treeString)
{
    Records& records = m_session.records();
    const std::string key = GetField2(tree().item(index).data, 1);
    // Read afresh: the body stays exactly as stored (sealed texts too).
    NoteRecord record;
    if (!records.ReadRecordByKey(key, record))
        return false;
    record.treeString = treeString;
    if (records.WriteRecord(record) != kStoreOk)
        return false;
    if (records.noteBuffer().number == record.number)
        records.noteBuffer().treeString = treeString;
    return true;
}

bool NotesTree::FolderToNote()
{
    if (!writable())
        return false;
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    TreeList& t = tree();
    const int index = t.currentIndex();
    if (index <= 0 || !IsFolder(t, index) || t.hasChildren(index))
        return false;
    return changeItemKind(index, GetField2(t.item(index).data, 1), false);
}

bool NotesTree::NoteToFolder()
{
    if (!writable())
        return false;
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    TreeList& t = tree();
    const int index = t.currentIndex();
    if (index <= 0 || IsFolder(t, index))
        return false;
    const int folder = ParentOf(t, index);
    std::string data = t.item(folder).data;
    if (folder == 0 || GetField2(data, 2) != "X")
        data = PutField2(data, 2, "X");
    data = PutField2(data, 1, GetField2(t.item(index).data, 1));
    return changeItemKind(index, data, true);
}

// The record keeps a folder's data string (a note keeps none); the item takes the data string
// and the look of its new kind, and the tree is saved at once.
bool NotesTree::changeItemKind(int index, const std::string& data, bool folder)
{
    if (!writeTreeString(index, folder ? data : std::string()))
        return false;
    TreeList& t = tree();
    t.setData(index, data);
    t.setSorted(index, folder);
    t.setBold(index, folder);
    FixItemPicture(t, index);
    t.markChanged();
    (void)SaveTree();
    m_bookmark = data;
    HistoryAdd();
    return true;
}

bool NotesTree::ToggleSorted()
{
    if (!writable())
        return false;
    TreeList& t = tree();
    const int index = t.currentIndex();
    if (!IsFolder(t, index))
        return false;
    t.setSorted(index, !t.item(index).sorted);
    FixItemPicture(t, index);
    t.markChanged();
    (void)SaveTree();
    return true;
}

void NotesTree::CollapseTree(bool resetPictures)
{
    TreeList& t = tree();
    if (t.count() == 0)
        return;
    m_view.setBusy(true);
    setCurrentSilently(0);
    t.collapseAll(0);
    if (resetPictures)
        FixAllFolderPictures(t);
    ClearSelection(true);
    t.setSelected(0, true);
    ShowItem();
    m_view.setBusy(false);
}

void NotesTree::ExpandTree()
{
    tree().expandAll(-1);
    FixAllFolderPictures(tree());
}

bool NotesTree::writeIcon(int index, int icon)
{
    Records& records = m_session.records();
    const std::string key = GetField2(tree().item(index).data, 1);
    NoteRecord record;
    if (!records.ReadRecordByKey(key, record))
        return false;
    record.icon = static_cast<std::int16_t>(icon);
    if (records.WriteRecord(record) != kStoreOk)
        return false;
    if (records.noteBuffer().number == record.number)
        records.noteBuffer().icon = record.icon;
    return true;
}

void NotesTree::SetItemIcon(int icon)
{
    if (!writable() || icon < 0 || icon >= kIconCount)
        return;
    TreeList& t = tree();
    const int picture = icon + kIconPictureOffset;
    t.markChanged();
    for (int index : t.selectedIndexes()) {
        t.setPictureNumber(index, picture);
        t.setPicture(index, picture);
        if (index == 0) {
            TreeList& files = m_session.fileList();
            const int entry = files.findData(m_session.currentFileKey());
            if (entry >= 0) {
                files.setPictureNumber(entry, picture);
                files.setPicture(entry, picture);
                m_view.showFileSelector(files.item(entry).text, picture);
                m_session.saveFileList();
            }
        } else if (t.item(index).data != kPendingItemData) {
            (void)writeIcon(index, icon);
        }
    }
    (void)m_session.dataSet().store().VmxFlush();
    m_view.focusTree();
}

void NotesTree::ResetIcons()
{
    if (!writable())
        return;
    TreeList& t = tree();
    t.markChanged();
    for (int index : t.selectedIndexes()) {
        t.setPictureNumber(index, 0);
        FixItemPicture(t, index);
        if (index == 0) {
            TreeList& files = m_session.fileList();
            const int entry = files.findData(m_session.currentFileKey());
            if (entry >= 0) {
                files.setPictureNumber(entry, 0);
                files.setPicture(entry, 0);
                m_view.showFileSelector(files.item(entry).text, kNoFileIconPicture);
                m_session.saveFileList();
            }
        } else if (t.item(index).data != kPendingItemData) {
            // Cleared in the record too, or the next save of the note would bring it back.
            (void)writeIcon(index, 0);
        }
    }
    (void)m_session.dataSet().store().VmxFlush();
    m_view.focusTree();
}

bool NotesTree::IconByKey(int functionKey, const std::string& hotKeyMap)
{
    if (!writable() || functionKey < 1 || functionKey > 12 || tree().currentIndex() < 0)
        return false;
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    if (functionKey == 1) {
        ResetIcons();
        return true;
    }
    const std::string field = US_Trim(DS_GetField(hotKeyMap, ",", functionKey));
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int icon = std::atoi(field.c_str());
    if (icon >= kIconCount)
        return false;
    SetItemIcon(icon);
    return true;
}

// ---- Selection ---------------------------------------------------------------------------

void NotesTree::ClearSelection(bool statusChange)
{
    const int selected = tree().selectedCount();
    tree().clearSelection();
    if (statusChange && selected > 1)
        m_view.setStatusText("");
}

void NotesTree::ClearMultiSelection(bool statusChange)
{
    TreeList& t = tree();
    if (t.selectedCount() == 1)
        return;
    t.clearSelection();
    int shown = m_bookmark.empty() ? -1 : t.findData(m_bookmark);
    if (shown < 0)
        shown = t.currentIndex();
    if (t.isValidIndex(shown)) {
        if (shown != t.currentIndex())
            setCurrentSilently(shown);
        t.setSelected(shown, true);
    }
    if (statusChange)
        m_view.setStatusText("");
}

// ---- Visit history -----------------------------------------------------------------------

std::string NotesTree::historyEntry(int k) const
{
    return k >= 1 && k <= historyCount() ? m_history[static_cast<size_t>(k - 1)] : std::string();
}

void NotesTree::HistoryAdd()
{
    const TreeList& t = tree();
    const int current = t.currentIndex();
    if (m_session.currentFileKey().empty() || !t.isValidIndex(current) ||
        t.item(current).data == kPendingItemData)
        return;
    const std::string entry = m_session.currentFileKey() + t.item(current).data;
    if (m_history.empty()) {
        m_history.push_back(entry);
        m_historyPosition = 1;
    } else {
        if (historyEntry(m_historyPosition) == entry)
            return;
        ++m_historyPosition;
        m_history.resize(static_cast<size_t>(m_historyPosition - 1));
        m_history.push_back(entry);
        if (historyCount() > kHistoryLimit) {
            m_history.erase(m_history.begin(), m_history.begin() + 10);
            m_historyPosition = historyCount();
        }
    }
    m_view.setToolEnabled("btnBack", canGoBack());
    m_view.setToolEnabled("btnFwd", false);
}

void NotesTree::HistoryStep(bool forward)
{
    if (forward ? !canGoForward() : !canGoBack())
        return;
    m_historyPosition += forward ? 1 : -1;
    m_view.setToolEnabled("btnFwd", canGoForward());
    m_view.setToolEnabled("btnBack", canGoBack());
    const std::string entry = historyEntry(m_historyPosition);
    if (entry.size() >= 5)
        GoToItem(entry.substr(0, 5), entry.substr(5));
}

// ---- Pop-up menus ------------------------------------------------------------------------

TreeMenuState NotesTree::ShowTreeMenu()
{
    TreeMenuState state;
    if (readOnlyMenu())
        return state;
    TreeList& t = tree();
    if (t.selectedCount() >= 2) {
        state.multi = true;
        return state;
    }
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    const int index = t.currentIndex();
    if (!t.isValidIndex(index))
        return state;
    if (IsFolder(t, index)) {
        state.onFolder = true;
        state.sortedChecked = t.item(index).sorted;
        if (index == 0) {
            state.onRoot = true;
            state.setStyleCaption = "Notes in this File";
            state.setStyleFolderEnabled = true;
        } else {
            state.setStyleCaption = "Notes in this Folder";
            state.item23Caption =
                t.hasChildren(index) ? "Make &File from Folder" : "Change &Folder to a Note";
        }
    } else {
        state.item23Caption = "Change Note to a &Folder";
    }
    return state;
}

MenuResult NotesTree::PopMnuTL(int index)
{
    if (readOnlyMenu())
        return MenuResult::Ignored;
    TreeList& t = tree();
    const int current = t.currentIndex();
    switch (index) {
    case 1:
        return ToggleSorted() ? MenuResult::Done : MenuResult::Ignored;
    case 3:
        m_view.showIconPicker();
        return MenuResult::Done;
    case 4:
        ResetIcons();
        return MenuResult::Done;
    case 10:
        if (current == 0)
            deleteFile();
        else
            DeleteItem();
        return MenuResult::Done;
    case 11:
        if (current == 0)
            (void)RenameFile();
        else
            m_view.startTitleEdit();
        return MenuResult::Done;
    case 16:
        (void)NewFolder(0);
        return MenuResult::Done;
    case 17: {
        const int folder = IsFolder(t, current) ? current : ParentOf(t, current);
        const std::string folderData = t.isValidIndex(folder) ? t.item(folder).data : "";
        CollapseTree(true);
        if (!folderData.empty() && folder > 0)
            (void)ResetBMK(folderData, false);
        return MenuResult::Done;
    }
    case 18:
        ExpandTree();
        return MenuResult::Done;
    case 23:
        if (!IsFolder(t, current))
            return NoteToFolder() ? MenuResult::Done : MenuResult::Ignored;
        if (current > 0 && !t.hasChildren(current))
            return FolderToNote() ? MenuResult::Done : MenuResult::Ignored;
        return MenuResult::NotAvailable; // making a file from a folder: interchange files
    case 0:                              // default styles: the styles' own submenu
    case 6:                              // cut, copy, paste: the tree clipboard
    case 7:
    case 8:
    case 13: // reminder icons
    case 14: // send to
    case 20: // interchange files
    case 21:
        return MenuResult::NotAvailable;
    default:
        return MenuResult::Ignored;
    }
}

MenuResult NotesTree::PopMnuTL2(int index)
{
    if (readOnlyMenu())
        return MenuResult::Ignored;
    switch (index) {
    case 0:
        m_view.showIconPicker();
        return MenuResult::Done;
    case 1:
        ResetIcons();
        return MenuResult::Done;
    case 5:
        DeleteItem();
        return MenuResult::Done;
    case 3:
    case 4:
    case 8:
    case 10:
    case 11:
        return MenuResult::NotAvailable;
    default:
        return MenuResult::Ignored;
    }
}

MenuResult NotesTree::PopMnuTlTrees(int index)
{
    if (readOnlyMenu())
        return MenuResult::Ignored;
    switch (index) {
    case 0:
        deleteFile();
        return MenuResult::Done;
    case 1:
        (void)RenameFile();
        return MenuResult::Done;
    default:
        return MenuResult::Ignored;
    }
}

} // namespace norvo
