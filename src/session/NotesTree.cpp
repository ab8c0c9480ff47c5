// The notes tree: the current item, the bookmark, showing and moving between items.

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
#include "session/WindowIds.h"
#include "store/RecordStoreStatus.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <algorithm>
#include <cstdlib>

namespace norvo {

namespace {

// The tools that only make sense while an editable note is shown.
constexpr const char* kEditTools[] = {"mnuAddSection", "btnLabel",   "btnFreeForm", "btnBullet",
                                      "btnNumbered",   "btnSrchRep", "btnClean",    "btnReminder",
                                      "btnSpellCheck", "mnuTl_13",   "mnuSend_0"};

} // namespace

// The controller works on the session's note tree as the notes view. The clock defaults to
// NowStamp. Encryption may be null, and then showNote reads notes straight from the records.
NotesTree::NotesTree(DataSetSession& session, NotesTreeView& view, NoteEncryption* encryption)
    : m_session(session), m_view(view), m_controller(session, session.noteTree(), kNotesView),
      m_encryption(encryption), m_now([] { return NowStamp(); })
{
}

TreeList& NotesTree::tree()
{
    return m_session.noteTree();
}

const TreeList& NotesTree::tree() const
{
    // The session's noteTree has no const overload, so the const_cast is needed here; the tree is
    // only read through it.
    return const_cast<DataSetSession&>(m_session).noteTree();
}

int NotesTree::currentIndex() const
{
    return tree().currentIndex();
}

int NotesTree::currentFolder() const
{
    const int current = tree().currentIndex();
    // With no current item (-1) or the root current, the folder is the root. Otherwise it is the
    // parent of the current item, even when that item is itself a folder.
    return current <= 0 ? 0 : ParentOf(tree(), current);
}

bool NotesTree::writable() const
{
    return m_controller.writable();
}

bool NotesTree::readOnlyMenu() const
{
    DataSetSession& session = const_cast<DataSetSession&>(m_session);
    // Menus act read-only both when no data set is open and when the open one is read-only.
    return !session.dataSet().isOpen() || session.readOnly();
}

void NotesTree::setCurrentSilently(int index)
{
    m_controller.setCurrentSilently(index);
}

// ---- Showing ---------------------------------------------------------------------------------

long NotesTree::folderNoteStyle(int index)
{
    const TreeList& t = tree();
    // A folder takes the style from its own data and a note from its parent's. Field 3 is used
    // only when a record with exactly that number exists; for example, "12" with record 12 present
    // gives 12. Otherwise the shown file's default is used.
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
    // The root, an item whose data holds no record number and the pending placeholder all clear
    // the note buffer, the shown encryption state and the editor. They report that no note is
    // shown.
    if (index <= 0 || number == 0 || data == kPendingItemData) {
        records.noteBuffer() = NoteRecord{};
        if (m_encryption)
            m_encryption->clearShown();
        m_view.clearEditor();
        return false;
    }
    if (m_encryption) {
        // When ShowNote fails, a sealed note stays in the buffer, so DoubleClickItem can still see
        // it sealed and offer UnlockNote. Any other buffer is cleared.
        const bool shown = m_encryption->ShowNote(data);
        if (!shown && !records.noteBuffer().isSealed())
            records.noteBuffer() = NoteRecord{};
        return shown;
    }
    return records.ReadNote(number);
}

void NotesTree::ShowItem()
{
    // Ignored while the controller suppresses events or while another view is shown.
    if (m_controller.eventsSuppressed() || m_session.view() != kNotesView)
        return;
    TreeList& t = tree();
    if (t.count() == 0)
        return;
    std::string status;
    if (t.selectedCount() == 1) {
        // An unsaved edit is saved before another item is shown. Passing false means the save does
        // not take the focus.
        if (m_session.noteDirty()) {
            const std::string wanted = t.item(t.currentIndex()).data;
            m_session.SaveIt(false);
            // After the save, the item is found again by its data only in interactive mode.
            if (m_interactive) {
                // Saving may have re-sorted the folder under the item.
                const int found = t.findData(wanted);
                if (found >= 0)
                    setCurrentSilently(found);
            }
        } else if (m_creationPending) {
            // A new item that was never edited is dropped, not saved.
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
        // The bookmark is the data of the shown item. FindItemByData, DoubleClickItem and
        // ClearMultiSelection rely on it.
        m_bookmark = t.item(index).data;
        const int folder = IsFolder(t, index) ? index : ParentOf(t, index);
        // An unsorted folder gets the unsorted-folder picture unless its picture number is above
        // 9, in which case it keeps its own picture.
        if (folder > 0 && !t.item(folder).sorted)
            t.setPicture(folder, t.item(folder).pictureNumber > 9
                                     ? t.item(folder).picture
                                     : unsortedFolderPicture(t, folder));

        const bool shown = showNote(index);
        m_session.ShowStats();
        // Only a note that was really shown, and is not the root, enables the edit tools.
        m_noteEditable = shown && index > 0;
        for (const char* tool : kEditTools)
            m_view.setToolEnabled(tool, m_noteEditable);
        m_view.setToolEnabled("btnSndEmail", true);
        m_view.setToolEnabled("btnEncrypt", index > 0);

        m_view.setCaption(std::string(kProgramTitle) + "    " + ItemPath(t, folder));
        // The status gives a descendant count only for the root or a folder. A plain note leaves
        // the status empty.
        if (index == 0)
            status = std::to_string(t.descendantCount(0)) + " Item(s) in File";
        else if (IsFolder(t, index))
            status = std::to_string(t.descendantCount(index)) + " Item(s) in Folder";
        HistoryAdd();
    } else {
        // With several items selected, no note is shown and no history is added; only the count is
        // reported.
        status = std::to_string(t.selectedCount()) + " Items Seleted";
    }
    m_view.setStatusText(status);
}

void NotesTree::CreationModified()
{
    // This runs only while a new note is pending. Once the user edits it, the edit tools come on
    // without showNote having succeeded.
    if (!m_creationPending)
        return;
    m_noteEditable = true;
    for (const char* tool : kEditTools)
        m_view.setToolEnabled(tool, true);
    m_view.setToolEnabled("btnSndEmail", true);
    m_view.setToolEnabled("btnEncrypt", true);
}

void NotesTree::SelectItem(int index)
{
    TreeList& t = tree();
    // An invalid index or suppressed events leave everything as it is. Otherwise the item becomes
    // the only selected item and the current one.
    if (!t.isValidIndex(index) || m_controller.eventsSuppressed())
        return;
    t.clearSelection();
    t.setSelected(index, true);
    t.setCurrentIndex(index);
    ShowItem();
}

int NotesTree::FindItemByData(const std::string& itemData, bool warn)
{
    // Empty data means the root, with no warning and with the bookmark left as it is.
    if (itemData.empty())
        return 0;
    const TreeList& t = tree();
    int index = t.findData(itemData);
    if (index < 0)
        index = t.findData(itemData, TreeList::Match::PrefixIgnoreCase);
    if (index >= 0)
        return index;
    // Data starting with '+' never warns. When nothing matches, the bookmark falls back to the
    // root's data, or to empty for an empty tree.
    if (warn && itemData.front() != '+')
        m_session.port().showMessage("Selected Note has been deleted or moved",
                                     MsgCode::OkInformation, kProgramTitle);
    m_bookmark = t.count() > 0 ? t.item(0).data : std::string();
    return 0;
}

int NotesTree::ResetBMK(const std::string& itemData, bool warn)
{
    TreeList& t = tree();
    const int index = FindItemByData(itemData, warn);
    // Because FindItemByData returns 0 when nothing matches, -1 comes only from an empty tree.
    if (!t.isValidIndex(index))
        return -1;
    // Every ancestor is expanded so the item can be seen. The item itself is expanded too.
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
    if (m_controller.eventsSuppressed())
        return;
    TreeList& files = m_session.fileList();
    if (!files.isValidIndex(fileListIndex))
        return;
    const bool fromStyles = m_session.view() == kStylesView;
    // The note being edited is saved into the tree it belongs to before that tree goes.
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    if (m_creationPending)
        cancelPending();
    else
        dropPendingItem();
    // The session switches blind, and this class reopens the file at its bookmark itself.
    m_session.SwitchTrees(fileListIndex, true);
    if (blind || m_session.view() != kNotesView || tree().count() == 0)
        return;
    const std::string key = files.item(fileListIndex).data;
    // fileKeys and fileBookmarks are parallel field lists. A position above 0 means the key was
    // found, and an empty bookmark reopens at the root.
    const long position = FindField1(m_session.dataSet().parms().fileKeys, key);
    const std::string stored =
        position > 0 ? GetField1(m_session.dataSet().parms().fileBookmarks, position) : "";
    (void)ResetBMK(stored, false);
    // When the switch comes from the styles view, CancelEdit clears the editing state that view
    // left behind.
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
    // This walks up from the current item to see whether a collapsed ancestor now hides it.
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
        // A double-click on the root collapses everything when every parent is already open.
        // Otherwise it opens the root and fixes all folder pictures.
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
    // Double-clicking the shown note while it is sealed and locked unlocks it instead of toggling
    // it.
    if (shownHere && note.isSealed() && m_encryption && !m_encryption->state().shownUnlocked) {
        (void)m_encryption->UnlockNote();
        return false;
    }
    t.setExpanded(index, !t.item(index).expanded);
    FixItemPicture(t, index);
    // True asks the caller to follow a link. It needs the double-clicked item to be the shown
    // note, auto-link on double-click to be set, and "-1" in the note's section link flags.
    return shownHere && m_session.options().autoLinkOnDoubleClick() &&
           note.sectionLinkFlags.find("-1") != std::string::npos;
}

void NotesTree::GoToItem(const std::string& fileKey, const std::string& itemData)
{
    // The file is switched only when the key differs or another view is shown.
    if (fileKey != m_session.currentFileKey() || m_session.view() != kNotesView) {
        TreeList& files = m_session.fileList();
        int entry = files.findData(fileKey);
        if (entry < 0) {
            m_session.port().showMessage("Selected File has been Deleted", MsgCode::OkInformation,
                                         kProgramTitle);
            // The first file of the list: the root and the styles entry are no files, and
            // Deleted Items only when there is nothing else.
            int deleted = -1;
            // The search starts at 1, after the root. Empty keys and the styles entry are skipped,
            // and Deleted Items is kept as a last resort.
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

// ---- Selection ---------------------------------------------------------------------------

void NotesTree::ClearSelection(bool statusChange)
{
    const int selected = tree().selectedCount();
    tree().clearSelection();
    // The status is cleared only when more than one item was selected, because only then does it
    // show a count.
    if (statusChange && selected > 1)
        m_view.setStatusText("");
}

void NotesTree::ClearMultiSelection(bool statusChange)
{
    TreeList& t = tree();
    // With exactly one item selected there is nothing to do.
    if (t.selectedCount() == 1)
        return;
    // The shown item is kept selected: the bookmark's item if it is still found, else the current
    // item.
    int shown = m_bookmark.empty() ? -1 : t.findData(m_bookmark);
    if (shown < 0)
        shown = t.currentIndex();
    m_controller.keepOnlySelected(shown);
    if (statusChange)
        m_view.setStatusText("");
}

} // namespace norvo
