#pragma once
// The folder and note tree of the shown file: what the tree's commands do to the tree, the
// records and the window's state. The window draws the tree (a view over the session's note
// tree), turns mouse and keys into the calls below and answers the questions this class asks
// through NotesTreeView; everything else lives here and runs headless.
//
// Item data strings (subfields split by byte 254):
//   root    "0"  "Z2"
//   folder  record number, "X", default note style for new notes in it (may be missing)
//   note    record number
//   pending "-111": the placeholder of a note or folder being created, until it is saved
//
// Pictures: session/TreeItems.h.
//
// Creation. NewNote/NewFolder put the placeholder into the tree and ask the editor to open an
// empty note (NotesTreeView::openNewNote). The editor's save comes back as SaveNote, which places
// the real item and writes the record; CancelEdit and DeleteItem drop the placeholder.
//
// Save points. The tree file is written after every change of shape made here (atomically, by
// TreeList::save); icon changes only mark the tree changed and are written on the next switch,
// at shutdown (DataSetSession::CloseForShutdown) or by the next save point.

#include "records/NoteRecord.h"
#include "session/DataSetSession.h"
#include "session/EditResult.h"
#include "session/MenuResult.h"
#include "session/TreeController.h"
#include "session/TreeItems.h"
#include "store/RecordStoreStatus.h"
#include "trees/TreeList.h"

#include <functional>
#include <string>
#include <vector>

namespace norvo {

class NoteEncryption;
class NotesTreeView;

// What the tree's pop-up menu shows for the current item (ShowTreeMenu).
struct TreeMenuState
{
    bool multi = false;    // two or more selected: the multi-selection menu instead
    bool onRoot = false;   // the root: "Notes in this File", items 22 and 23 hidden
    bool onFolder = false; // a folder or the root: "Set Default Style" and "Sorted" shown
    bool sortedChecked = false;
    bool pasteEnabled = false;
    bool restoreShown = false;   // Deleted Items: "Restore" takes items back where they came from
    std::string setStyleCaption; // "Notes in this File" / "Notes in this Folder"
    bool setStyleFolderEnabled = false; // mnuSetStyle(1)
    std::string item23Caption;          // "Make &File from Folder" / "Change &Folder to a Note" /
                                        // "Change Note to a &Folder"; empty when hidden
};

// Items of the tree's pop-up menus by their index (the menu arrays mnuTl, mnuTl2, mnuTlTrees).
namespace TreeMenu {
enum Item : int
{
    kDefaultStyles = 0, // the styles' own submenu
    kSorted = 1,
    kChangeIcon = 3,
    kResetIcon = 4,
    kCut = 6,
    kCopy = 7,
    kPaste = 8,
    kDelete = 10,
    kRename = 11,
    kReminderIcons = 13,
    kSendTo = 14,
    kNewFolder = 16,
    kCollapse = 17,
    kExpand = 18,
    kMakeInterchange = 20,
    kImportInterchange = 21,
    kChangeKind = 23, // folder to note, note to folder, folder to file
    kRestore = 25,    // Deleted Items only: back to the folder the item came from
};
} // namespace TreeMenu

namespace MultiMenu {
enum Item : int
{
    kChangeIcon = 0,
    kResetIcon = 1,
    kCut = 3,
    kCopy = 4,
    kDelete = 5,
    kReminder = 7,
    kSendTo = 8,
    kMakeInterchange = 10,
    kImportInterchange = 11,
    kRestore = 13, // Deleted Items only
};
} // namespace MultiMenu

namespace FilesMenu {
enum Item : int
{
    kDeleteFile = 0,
    kRenameFile = 1,
    kProperties = 2,
};
} // namespace FilesMenu

class NotesTree
{
public:
    static constexpr int kHistoryLimit = 40;
    // How many of the oldest entries go when the history is full.
    static constexpr int kHistoryTrim = 10;
    // History entries start with the file key, five characters.
    static constexpr std::size_t kFileKeyLength = 5;
    static constexpr const char* kDeletedKey = DataSetSession::kDeletedKey;

    // `encryption` shows notes under the unlock rules; without it notes are read plainly.
    NotesTree(DataSetSession& session, NotesTreeView& view, NoteEncryption* encryption = nullptr);
    // The present moment as "YYYYMMDDhhmmss" for the created date of new records; tests fix it.
    void setClock(std::function<std::string()> now) { m_now = std::move(now); }
    NotesTree(const NotesTree&) = delete;
    NotesTree& operator=(const NotesTree&) = delete;

    TreeList& tree();
    const TreeList& tree() const;

    // ---- State the window observes -----------------------------------------------------------
    int currentIndex() const;
    // The folder that holds the current item (its parent; 0 for the root).
    int currentFolder() const;
    bool creationPending() const { return m_creationPending; }
    bool creatingFolder() const { return m_creatingFolder; }
    // While set the core is moving the current index itself: the view's click handling must
    // not call ShowItem.
    bool eventsSuppressed() const { return m_controller.eventsSuppressed(); }
    // False while imports create notes in bulk: no ShowItem, no tree save per note.
    bool interactive() const { return m_interactive; }
    void setInteractive(bool on) { m_interactive = on; }
    // Whether the shown note can be edited (it was shown and is not the root).
    bool noteEditable() const { return m_noteEditable; }
    // The first change to a note being created: from now on it is an editable note, so the
    // tools of one come on (they stay on once it is saved, until another item is shown).
    void CreationModified();

    // ---- Showing -----------------------------------------------------------------------------
    // Shows the current item: saves pending edits, reads its note, reports the tools to enable,
    // the caption and the status text through NotesTreeView, and records the visit.
    void ShowItem();
    // The user picked `index` (a click, a key move): select it alone, make it current, show it.
    void SelectItem(int index);
    // Index of the item with that data (exact, else a prefix that ends at a subfield border,
    // case-blind); 0 when none, with "Selected Note has been deleted or moved" when `warn`.
    int FindItemByData(const std::string& itemData, bool warn);
    // Makes the item with that data current, opens its folders and shows it.
    int ResetBMK(const std::string& itemData, bool warn);
    // Switches to the file if needed ("Selected File has been Deleted" and the first file when
    // it is gone), then ResetBMK with warning.
    void GoToItem(const std::string& fileKey, const std::string& itemData);
    // Makes the file of file-list item `fileListIndex` current (DataSetSession::SwitchTrees),
    // then shows the bookmarked item unless `blind`.
    void SwitchTrees(int fileListIndex, bool blind = false);

    // The plus/minus box of an item: opens or closes it. The current item, when now hidden in
    // a closed folder, stays current without being shown again; otherwise it is shown.
    void ToggleItem(int index);
    // A double click on an item. The root opens the whole tree one level (or closes it all
    // when everything is open); another item asks for the passcode when it is the shown, still
    // locked, encrypted note, else opens or closes. True when the window should now open the
    // shown note's first link (option "AutoLink on Double Click" and the note has links).
    bool DoubleClickItem(int index);

    // ---- Creating, saving, cancelling --------------------------------------------------------
    // mode 4 asks for the style(s) through NotesTreeView::chooseStyle. False when nothing started.
    bool NewNote(int mode = 0);
    bool NewFolder(int mode = 0);
    // The editor's save of the shown note: places a new item (or retitles an existing one),
    // re-sorts a sorted folder, writes the record and the tree file. `title` is the checked
    // title of section 1; blanks only become "* No Title *". False when nothing was written.
    // `icon` is the note's icon number (record field 3); -1 keeps the record's.
    bool SaveNote(const std::string& title, const std::vector<NoteSection>& sections,
                  int icon = -1);
    // The end of editing an item's label in the tree: the title is section 1's text, so the
    // item is shown and saved with that text as its new title (record title, section 1, tree
    // text, place in a sorted folder). False for the root, the placeholder, a note whose texts
    // are sealed and not open, or when nothing was written.
    bool RenameItem(int index, const std::string& title);
    // Drops unsaved edits and a pending creation, and shows the bookmarked item again.
    void CancelEdit();
    // Before a command that works on the data set as stored: an edited note is saved, a new
    // note not yet saved is dropped. False when no data set is loaded or the save failed.
    bool SettleOpenNote();

    // ---- Deleting ----------------------------------------------------------------------------
    // The Delete command on the tree: a pending creation, one item or the selection; on the
    // root it deletes the whole file. Questions follow option 49 (warn on delete).
    void DeleteItem();
    // Deletes the current item: into Deleted Items, or for good when already there.
    void DelNote();

    // Deletes the current file with its notes, after asking (DataSet::DeleteFile), and shows the
    // file that becomes current.
    void deleteFile();

    // ---- Files -------------------------------------------------------------------------------
    // Adds a file after asking its name and its default styles for new notes and new folders,
    // and shows it. False when nothing was made (read-only, no style, an answer cancelled).
    bool NewFileCommand();

    // ---- Changing items ----------------------------------------------------------------------
    bool RenameFile();
    bool FolderToNote();
    bool NoteToFolder();
    // Toggles the Sorted flag of the current folder (sorting its children when set).
    bool ToggleSorted();
    void CollapseTree(bool resetPictures);
    void ExpandTree();
    // Icon n (0 to 50) for every selected item; the root's icon is the file's.
    // Refused on a read-only data set or for an icon out of range; Failed when a record or the
    // store could not be written (the tree shows the new icons all the same).
    EditResult SetItemIcon(int icon);
    EditResult ResetIcons();
    // Ctrl+F1 to Ctrl+F12 on the tree (function key 1 to 12): F1 resets the selected items'
    // icons; Fn sets the icon that the hot key map gives ("CKeys": twelve comma-separated icon
    // numbers, entry n for Ctrl+Fn, the first a spare). Pending edits are saved first. False
    // when nothing was done (no icon for that key).
    bool IconByKey(int functionKey, const std::string& hotKeyMap);

    // ---- Tree clipboard, Send To, Restore ----------------------------------------------------
    // Copy: the selected items (or the current one) with everything below them, taken as
    // record strings, so every Paste makes new copies of the notes as they were copied.
    // Cut: remembers which items to move; they stay where they are, records and tree untouched,
    // until a Paste moves them (a Cut never puts notes at risk: quitting, a crash or another
    // Cut loses nothing). A Cut of the root takes everything in the file. False, having said
    // why, when the selected items are not at one level or nothing was taken.
    bool CopyItems();
    bool CutItems();
    bool pasteAvailable() const { return !m_clipCopies.empty() || !m_clipCut.empty(); }
    // True while a Cut waits for its Paste.
    bool cutPending() const { return !m_clipCut.empty(); }
    // Item `index` of the shown tree was cut, or lies in a cut folder, and waits for its Paste:
    // the tree shows it greyed.
    bool cutWaiting(int index) const;
    // Puts the clipboard under the current folder (after the current note of an unsorted
    // folder). Cut items are moved there with their records; afterwards the clipboard holds
    // copies of them, so a further Paste makes copies. Copies get new record numbers, written
    // in one transaction before the tree. False when nothing changed.
    bool PasteItems();
    // Asks for a file and folder (NotesTreeView::pickFolder) and moves the selected items
    // there. The choice is offered again next time.
    bool SendToFolder();
    // Deleted Items only: moves the selected items (or the current one) back to the folder
    // each came from, or to its file's root when that folder is gone. Items whose file is gone
    // stay. False when nothing was restored.
    bool RestoreItems();

    // The selected items dragged inside the tree and dropped on item `target`: moved into the
    // target's folder (right after a note of an unsorted folder, else as the folder's children).
    // Their records stay as they are. With Shift held at the start of the drag, the folder
    // becomes current, else the first moved item. False, having said why, when refused.
    bool DropItems(int target, bool shiftHeld);

    // Text dropped on item `target` from another program: a new note where New Note would put
    // it with that item current, its title the text's first line, its section the text.
    bool NoteFromText(int target, const std::string& text);
    static constexpr std::size_t kDroppedTitleLength = 80;

    // ---- Selection ---------------------------------------------------------------------------
    void ClearSelection(bool statusChange);
    void ClearMultiSelection(bool statusChange);

    // ---- Visit history -----------------------------------------------------------------------
    void HistoryAdd();
    void HistoryStep(bool forward);
    int historyPosition() const { return m_historyPosition; }
    int historyCount() const { return static_cast<int>(m_history.size()); }
    // Entry k from 1: file key (5 characters) + item data string.
    std::string historyEntry(int k) const;
    bool canGoBack() const { return m_historyPosition > 1; }
    bool canGoForward() const { return m_historyPosition < historyCount(); }

    // ---- Pop-up menus ------------------------------------------------------------------------
    // Saves pending edits first (as the menu opens) and says what the menu shows; nothing
    // (and multi = false, onFolder = false) on a read-only data set: check readOnlyMenu().
    TreeMenuState ShowTreeMenu();
    bool readOnlyMenu() const;
    // Commands of popTlist1 (mnuTl index), popTList2 and poptlTrees (0 Delete, 1 Rename,
    // 2 Properties).
    MenuResult PopMnuTL(int index);
    MenuResult PopMnuTL2(int index);
    MenuResult PopMnuTlTrees(int index);

    // Writes the tree file of the shown file when it has items.
    AtomicFile::Result SaveTree();

    // The data string of the item shown in the editor (what CancelEdit goes back to).
    const std::string& bookmark() const { return m_bookmark; }

private:
    bool startCreation(bool folder, int mode);
    int insertAtCreationPlace(int anchor, const std::string& text);
    void dropPendingItem();
    void cancelPending();
    void DeleteSelected();
    // Deletes the records of the items `roots` with everything below them and writes the tree
    // without them, or changes nothing (and says why). The tree list itself is left as it is.
    bool eraseRecords(const std::vector<int>& roots);
    bool showNote(int index);
    long folderNoteStyle(int index);
    bool writeTreeString(int index, const std::string& treeString);
    bool changeItemKind(int index, const std::string& data, bool folder);
    // Sets `icon` (0: none) on the selected items: their records in one transaction, then the
    // tree; the root's icon is the file's entry. Failed, with a message, changes nothing.
    EditResult changeIcons(int icon);
    StoreStatus writeIcons(int icon);
    void setFileIcon(int picture);
    void setCurrentSilently(int index);
    bool writable() const;
    // The items a Cut or Copy takes (each chosen item with what is below it, by its index),
    // after the open note is saved; none when the data set is read-only or the chosen items
    // are not at one level, which is said.
    std::vector<int> itemsToClip();
    // The item blocks of `roots` with every data string replaced by its record's string.
    std::vector<TreeItem> recordBlocks(const std::vector<int>& roots);
    bool pasteCut();
    bool historyEntryLive(const std::string& entry);
    // After items moved into the shown file from elsewhere: its tree again from its file.
    void reloadShownTree(const std::string& showData);

    DataSetSession& m_session;
    NotesTreeView& m_view;
    TreeController m_controller;
    NoteEncryption* m_encryption;
    std::vector<std::string> m_history;
    int m_historyPosition = 0;
    bool m_creationPending = false;
    bool m_creatingFolder = false;
    bool m_interactive = true;
    bool m_noteEditable = false;
    long m_newNoteStyle = 0;
    long m_newFolderNoteStyle = 0;
    std::string m_bookmark;
    std::function<std::string()> m_now;
    // Interchange items whose data strings are record strings: the copies a Paste makes.
    std::vector<TreeItem> m_clipCopies;
    // The items a Cut took, by data string, and their file.
    std::vector<std::string> m_clipCut;
    std::string m_clipCutFile;
    std::string m_sendToFile;
    std::string m_sendToData;
};

} // namespace norvo
