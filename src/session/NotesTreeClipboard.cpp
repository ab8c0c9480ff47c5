// The notes tree: the tree clipboard (Cut, Copy, Paste), Send To and Restore from Deleted Items.
//
// A Cut takes nothing out: it remembers the items, and the Paste moves them with their records
// through the same engine as Send To (MoveItemsToFile). Until then every note stays where it
// was, in its record and in its tree, so quitting, a crash or a second Cut cannot lose one.

#include "dataset/DataSet.h"
#include "dataset/Interchange.h"
#include "dataset/MoveItems.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "records/RecordString.h"
#include "records/StylePaths.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "session/NotesTreeView.h"
#include "text/StoredText.h"

#include <algorithm>

namespace norvo {

namespace {

// The selected items not inside another selected item, or the current item when none is
// selected; in list order.
std::vector<int> chosenRoots(const TreeList& t)
{
    // Relies on selectedIndexes coming in ascending list order; coveredUntil is the end of the
    // last kept item's subtree, so a selected item inside it is skipped. For example, with 3, 4
    // and 7 selected and item 3's subtree ending at 6, the roots are 3 and 7.
    std::vector<int> roots;
    int coveredUntil = -1;
    for (int index : t.selectedIndexes()) {
        if (index < coveredUntil)
            continue;
        roots.push_back(index);
        coveredUntil = t.subtreeEnd(index);
    }
    // With no selection at all, the current item alone is taken, provided it is a valid index.
    if (roots.empty() && t.isValidIndex(t.currentIndex()))
        roots.push_back(t.currentIndex());
    return roots;
}

// Finds the key's position in the file key list and reads the name at the same position of the
// name list.
std::string fileNameOf(DataSet& dataSet, const std::string& fileKey)
{
    const DataSetParms& parms = dataSet.parms();
    const long position = FindField1(parms.fileKeys, fileKey);
    return UnescapeDelims(GetField1(parms.fileNames, position));
}

// An item data string is found as FindItemByData finds it.
bool holds(const TreeList& tree, const std::string& data)
{
    // The exact match is tried before the case-blind prefix match.
    return tree.findData(data, TreeList::Match::Exact) >= 0 ||
           tree.findData(data, TreeList::Match::PrefixIgnoreCase) >= 0;
}

// Index 0 (the root) and -1 (not found) are never selected, so a return of 0 means none of the
// given items is in this tree.
int selectByData(TreeList& tree, const std::vector<std::string>& datas)
{
    tree.clearSelection();
    for (const std::string& data : datas) {
        const int index = tree.findData(data, TreeList::Match::Exact);
        if (index > 0)
            tree.setSelected(index, true);
    }
    return tree.selectedCount();
}

} // namespace

// Each root gives its whole block, itself and everything below it. The style paths are read once
// for all the RecordToString calls.
std::vector<TreeItem> NotesTree::recordBlocks(const std::vector<int>& roots)
{
    const TreeList& t = tree();
    Records& records = m_session.records();
    const StylePathList styles = StylePathsOfTree(m_session.styleTree().items());
    const std::string fileKey = m_session.currentFileKey();
    std::vector<TreeItem> items;
    for (int root : roots) {
        std::vector<TreeItem> block = t.copyItem(root).items();
        for (TreeItem& item : block) {
            const std::string number = GetField2(item.data, 1);
            NoteRecord record;
            // The root has no record of its own, so a fresh record is made from the file's name
            // and the clock.
            if (number == "0") {
                // The root is copied as a folder named after its file.
                item.text = fileNameOf(m_session.dataSet(), fileKey);
                record = FreshImportRecord(fileKey, item.text, m_now());
            } else if (!records.ReadRecordByKey(number, record)) {
                // No record to copy: the paste makes the item a note of its own.
                item.data.clear();
                continue;
            }
            item.data = RecordToString(record, styles);
        }
        items.insert(items.end(), block.begin(), block.end());
    }
    return items;
}

// The checks run in this order: writable, then one indent level. Only then are pending edits
// saved, so the records that recordBlocks reads hold the latest text.
std::vector<int> NotesTree::itemsToClip()
{
    if (!writable())
        return {};
    TreeList& t = tree();
    if (!SameIndentLevel(t)) {
        m_session.port().showMessage(
            "To Cut or Copy Multiple Items, All must be at the same Indent Level",
            MsgCode::OkExclamation, kProgramTitle);
        ClearMultiSelection(true);
        return {};
    }
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    return chosenRoots(t);
}

// Walks from the item up through its parents, so an item inside a cut folder is greyed as well.
// Marks apply only in the file the Cut was made in.
bool NotesTree::cutWaiting(int index) const
{
    if (m_clipCut.empty() || m_clipCutFile != m_session.currentFileKey())
        return false;
    const TreeList& t = tree();
    for (int at = index; t.isValidIndex(at); at = t.parent(at))
        if (std::find(m_clipCut.begin(), m_clipCut.end(), t.item(at).data) != m_clipCut.end())
            return true;
    return false;
}

bool NotesTree::CopyItems()
{
    const std::vector<int> roots = itemsToClip();
    if (roots.empty())
        return false;
    // Captured before the clipboard changes, so the view is told to drop the grey marks only when
    // a Cut is being replaced.
    const bool hadCut = !m_clipCut.empty();
    const bool single = tree().selectedIndexes().size() <= 1;
    m_view.setBusy(true);
    std::vector<TreeItem> copies = recordBlocks(roots);
    m_view.setBusy(false);
    // When no copy was taken, the clipboard, including any waiting Cut, is left as it was.
    if (copies.empty())
        return false;
    m_clipCopies = std::move(copies);
    m_clipCut.clear();
    m_clipCutFile.clear();
    if (single)
        m_view.shownNoteToClipboard();
    if (hadCut)
        m_view.cutMarksChanged();
    return true;
}

bool NotesTree::CutItems()
{
    std::vector<int> roots = itemsToClip();
    TreeList& t = tree();
    // Counted before the root is expanded into its top-level items. An empty result from
    // itemsToClip leaves cut empty, so the method returns false below.
    const bool single = t.selectedIndexes().size() <= 1;
    if (!roots.empty() && roots.front() == 0) {
        // The whole file: everything in it moves, the file itself stays for the user to delete.
        roots.clear();
        // Steps from one top-level item to the next by subtree ends. For example, with 8 items and
        // item 1's subtree ending at 4, the roots are 1 and 4.
        for (int i = 1; i < t.count(); i = t.subtreeEnd(i))
            roots.push_back(i);
    }
    std::vector<std::string> cut;
    for (int root : roots) {
        // The placeholder of a creation is never cut: it has no record to move.
        if (t.item(root).data != kPendingItemData)
            cut.push_back(t.item(root).data);
    }
    if (cut.empty())
        return false;
    m_clipCut = std::move(cut);
    m_clipCutFile = m_session.currentFileKey();
    // A Cut and a Copy exclude each other: taking one empties the other.
    m_clipCopies.clear();
    if (single)
        m_view.shownNoteToClipboard();
    m_view.cutMarksChanged();
    return true;
}

void NotesTree::reloadShownTree(const std::string& showData)
{
    TreeList& t = tree();
    std::string path;
    (void)LoadTreeFile(m_session.dataSet(), t, m_session.currentFileKey(), path);
    FixAllFolderPictures(t);
    int index = t.findData(showData, TreeList::Match::Exact);
    if (index < 0)
        index = 0;
    t.clearSelection();
    t.setSelected(index, true);
    setCurrentSilently(index);
}

bool NotesTree::pasteCut()
{
    TreeList& t = tree();
    DataSet& dataSet = m_session.dataSet();
    UserPort& port = m_session.port();
    const std::string shownKey = m_session.currentFileKey();
    // The paste lands in the current folder, or in the current note's folder. std::max keeps it at
    // the root when ParentOf gives a negative index.
    int target = t.currentIndex();
    if (!t.isValidIndex(target))
        target = 0;
    if (!IsFolder(t, target))
        target = std::max(0, ParentOf(t, target));
    // Kept as a data string because the move shifts indexes; the folder is found again by it
    // afterwards.
    const std::string targetData = t.item(target).data;

    DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
    if (!writing)
        return false;
    // Pending edits were saved by PasteItems, so the editor's state is dropped before the shown
    // note may move.
    m_session.setNoteDirty(false);
    m_view.discardEdit();
    bool moved = false;
    if (m_clipCutFile == shownKey) {
        // Every cut item is gone (deleted or moved since the Cut): the Cut is forgotten and two
        // beeps say so.
        if (selectByData(t, m_clipCut) == 0) {
            m_clipCut.clear();
            m_view.cutMarksChanged();
            m_view.beep();
            m_view.beep();
            return false;
        }
        moved =
            MoveItemsToFile(dataSet, m_session.records(), port, t, shownKey, shownKey, targetData);
        if (!moved) {
            ClearMultiSelection(true);
            return false;
        }
    } else {
        // The move writes this file's tree from its file: what the shown tree holds goes there
        // first, and the shown tree is read back after.
        if (!SaveTree())
            return false;
        TreeList source;
        std::string sourcePath;
        if (!LoadTreeFile(dataSet, source, m_clipCutFile, sourcePath) ||
            selectByData(source, m_clipCut) == 0) {
            m_clipCut.clear();
            m_view.cutMarksChanged();
            m_view.beep();
            m_view.beep();
            return false;
        }
        moved = MoveItemsToFile(dataSet, m_session.records(), port, source, m_clipCutFile, shownKey,
                                targetData);
        if (!moved)
            return false;
        // MoveItemsToFile wrote the shown file's tree from its file, so the in-memory tree is
        // stale until reloaded.
        reloadShownTree(targetData);
    }

    // From now on the clipboard holds copies of what moved: a second Paste copies.
    std::vector<int> roots;
    // The moved items keep their data strings, so they are found again in the shown tree. Index 0
    // and not-found are skipped.
    for (const std::string& data : m_clipCut) {
        const int index = t.findData(data, TreeList::Match::Exact);
        if (index > 0)
            roots.push_back(index);
    }
    // Sorted so that recordBlocks takes the blocks in list order, as a Copy would.
    std::sort(roots.begin(), roots.end());
    m_clipCopies = recordBlocks(roots);
    m_clipCut.clear();
    m_clipCutFile.clear();
    m_view.cutMarksChanged();

    int folder = t.findData(targetData, TreeList::Match::Exact);
    if (folder < 0)
        folder = 0;
    t.setExpanded(folder, true);
    t.clearSelection();
    t.setSelected(folder, true);
    setCurrentSilently(folder);
    FixItemPicture(t, folder);
    ShowItem();
    return true;
}

bool NotesTree::PasteItems()
{
    if (!writable())
        return false;
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    // A waiting Cut takes precedence over copies. Once it is pasted, the clipboard holds copies
    // for the next Paste.
    if (!m_clipCut.empty())
        return pasteCut();
    if (m_clipCopies.empty()) {
        m_view.beep();
        m_view.beep();
        return false;
    }
    DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
    if (!writing)
        return false;
    DataSet& dataSet = m_session.dataSet();
    InterchangeImport options;
    options.mode = "2";
    options.fileName = fileNameOf(dataSet, m_session.currentFileKey());
    options.now = m_now();
    options.sealer = &m_session.sealer();
    // Puts the copies after the current note of an unsorted folder rather than at the folder's
    // end.
    options.afterCurrentNote = true;
    const StylePathList styles = StylePathsOfTree(m_session.styleTree().items());
    m_view.setBusy(true);
    const long count =
        ImportInterchangeItems(dataSet, m_session.records(), m_session.port(), styles, tree(),
                               m_session.currentFileKey(), m_clipCopies, options);
    m_view.setBusy(false);
    // m_clipCopies is kept after a paste, so each further Paste makes another set of new records.
    if (count == 0)
        return false;
    FixAllFolderPictures(tree());
    ShowItem();
    return true;
}

bool NotesTree::SendToFolder()
{
    if (!writable())
        return false;
    TreeList& t = tree();
    UserPort& port = m_session.port();
    // The indent rule is checked only for two or more selected items.
    if (t.selectedCount() >= 2 && !SameIndentLevel(t)) {
        port.showMessage("To 'Send To', all items must have the same indent level", MsgCode::OkStop,
                         kProgramTitle);
        ClearMultiSelection(true);
        return false;
    }
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    const std::vector<int> roots = chosenRoots(t);
    // A root anywhere among the chosen items is always first, since the root is index 0 and the
    // roots come in list order.
    if (roots.empty() || roots.front() == 0) {
        // A file's root goes nowhere: a whole file is moved with Make Exchange File.
        m_view.beep();
        return false;
    }
    // Starts from the last successful choice. After the pick, an empty file key means the shown
    // file, and an empty folder means the user cancelled.
    std::string fileKey = m_sendToFile;
    const std::string folder =
        m_view.pickFolder("Send To a File or Folder",
                          "Select File and/or Folder to receive the Notes", fileKey, m_sendToData);
    if (folder.empty())
        return false;
    if (fileKey.empty())
        fileKey = m_session.currentFileKey();

    DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
    if (!writing)
        return false;
    m_session.setNoteDirty(false);
    m_view.discardEdit();
    // The selection is reset to exactly the chosen roots, so items selected inside a chosen folder
    // are not moved twice.
    t.clearSelection();
    for (int root : roots)
        t.setSelected(root, true);
    const bool moved = MoveItemsToFile(m_session.dataSet(), m_session.records(), port, t,
                                       m_session.currentFileKey(), fileKey, folder);
    if (moved) {
        // The choice is remembered only when the move happened, so a failed target is not offered
        // again.
        m_sendToFile = fileKey;
        m_sendToData = folder;
    }
    // Whatever is current after the move (the root when none) is selected and shown, whether or
    // not anything moved.
    const int next = std::max(0, t.currentIndex());
    t.clearSelection();
    t.setSelected(next, true);
    setCurrentSilently(next);
    FixItemPicture(t, next);
    m_view.setStatusText("");
    ShowItem();
    return moved;
}

bool NotesTree::RestoreItems()
{
    // Restore works only while Deleted Items is the shown file.
    if (!writable() || m_session.currentFileKey() != kDeletedKey)
        return false;
    TreeList& t = tree();
    DataSet& dataSet = m_session.dataSet();
    Records& records = m_session.records();
    UserPort& port = m_session.port();
    // Collected as data strings because each move shifts indexes; each item is found again before
    // it is moved.
    std::vector<std::string> datas;
    for (int root : chosenRoots(t)) {
        if (root > 0)
            datas.push_back(t.item(root).data);
    }
    if (datas.empty())
        return false;

    DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
    if (!writing)
        return false;
    m_session.setNoteDirty(false);
    m_view.discardEdit();
    int restored = 0;
    std::string stayed;
    for (const std::string& data : datas) {
        const int index = t.findData(data, TreeList::Match::Exact);
        if (index <= 0)
            continue;
        NoteRecord record;
        if (!records.ReadRecordByKey(GetField2(data, 1), record))
            continue;
        // The record's origin holds the file key in subfield 2 and the folder's data string in
        // subfield 3.
        const std::string fileKey = GetField1(record.origin, 2);
        std::string folder = GetField1(record.origin, 3);
        TreeList origin;
        std::string originPath;
        // An unknown or missing file, Deleted Items itself, or an unreadable tree file leaves the
        // item where it is; its title goes into the list shown at the end.
        if (fileKey.empty() || fileKey == kDeletedKey ||
            FindField1(dataSet.parms().fileKeys, fileKey) <= 0 ||
            !LoadTreeFile(dataSet, origin, fileKey, originPath)) {
            stayed += "\r\n" + t.item(index).text;
            continue;
        }
        if (folder.empty() || origin.findData(folder, TreeList::Match::Exact) < 0)
            folder.clear(); // the folder is gone: the file's root
        // Each item moves alone, with only itself selected.
        t.clearSelection();
        t.setSelected(index, true);
        if (MoveItemsToFile(dataSet, records, port, t, kDeletedKey, fileKey, folder))
            ++restored;
    }
    if (!stayed.empty())
        port.showMessage("The file these items came from no longer exists; they stay in "
                         "Deleted Items:" +
                             stayed,
                         MsgCode::OkInformation, kProgramTitle);
    const int next = std::max(0, t.currentIndex());
    t.clearSelection();
    t.setSelected(next, true);
    setCurrentSilently(next);
    FixItemPicture(t, next);
    ShowItem();
    return restored > 0;
}

bool NotesTree::historyEntryLive(const std::string& entry)
{
    if (entry.size() < kFileKeyLength)
        return false;
    const std::string fileKey = entry.substr(0, kFileKeyLength);
    const std::string data = entry.substr(kFileKeyLength);
    if (fileKey == m_session.currentFileKey())
        return holds(tree(), data);
    // A file key that is no longer in the data set's list makes the entry dead without reading any
    // file. Deleted Items is not in that list, so it is let through.
    if (fileKey != kDeletedKey && FindField1(m_session.dataSet().parms().fileKeys, fileKey) <= 0)
        return false;
    TreeList other;
    std::string path;
    return LoadTreeFile(m_session.dataSet(), other, fileKey, path) && holds(other, data);
}

} // namespace norvo

namespace norvo {

bool NotesTree::DropItems(int target, bool shiftHeld)
{
    if (!writable())
        return false;
    TreeList& t = tree();
    UserPort& port = m_session.port();
    // Every refusal either shows the message or beeps when there is none, then clears the
    // multi-selection.
    const auto refuse = [&](const char* message, int code) {
        if (message)
            port.showMessage(message, code, kProgramTitle);
        else
            m_view.beep();
        ClearMultiSelection(true);
        return false;
    };
    if (!t.isValidIndex(target) || t.selectedCount() == 0)
        return refuse(nullptr, MsgCode::OkExclamation);
    const std::vector<int> selected = t.selectedIndexes();
    const int first = selected.front();
    if (first == 0)
        return refuse(nullptr, MsgCode::OkExclamation); // a file's root stays where it is
    // Between the first and the last dragged item, or anywhere below a dragged folder.
    bool ontoSource = target >= first && target <= selected.back();
    for (int index : selected)
        ontoSource = ontoSource || (target > index && target < t.subtreeEnd(index));
    if (ontoSource)
        return refuse("It is not possible to 'drop' onto the source item", MsgCode::OkExclamation);
    if (selected.size() > 1 && !SameIndentLevel(t))
        return refuse("To Drag & Drop, all items must have the same indent level", MsgCode::OkStop);
    const int folder = IsFolder(t, target) ? target : ParentOf(t, target);
    // Reordering inside a sorted folder is pointless, since sorting would undo it.
    if (t.item(folder).sorted && folder == ParentOf(t, first)) {
        m_view.beep();
        return refuse("You can not Drop within the same folder if it is a sorted folder",
                      MsgCode::OkExclamation);
    }
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    DataSetSession::SaveScope writing(m_session, DataSetSession::SaveKind::Write);
    if (!writing)
        return false;

    // A snapshot of the whole list, so the tree can be put back as it was when the tree file
    // cannot be written.
    const std::vector<TreeItem> before = t.items();
    const int currentBefore = t.currentIndex();
    const std::string folderData = t.item(folder).data;
    const std::string firstData = t.item(first).data;
    // The former parent folder, whose picture may change once it loses children.
    const std::string leftData = t.item(ParentOf(t, first)).data;
    // The dragged items are marked before the copies go in, so that each original is found
    // and removed, whatever the copies' places did to the indexes.
    TreeListBuffer moved = t.copySelected();
    std::vector<std::string> marked;
    for (int index : chosenRoots(t)) {
        marked.push_back("*" + t.item(index).data);
        t.setData(index, marked.back());
    }
    // A sorted folder, a drop on the folder itself or an empty folder takes the items as children.
    // A drop on a note of an unsorted folder puts them right after it.
    const bool asChild = t.item(folder).sorted || target == folder || !t.hasChildren(folder);
    t.clearSelection();
    t.insertBuffer(moved, asChild ? TreeList::Place::AsChild : TreeList::Place::After,
                   asChild ? folder : target);
    // Each marked original is found afresh by its mark, since the inserted copies shifted the
    // indexes.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        t.removeItem(t.findData(*it, TreeList::Match::Exact));
    FixItemPicture(t, t.findData(folderData, TreeList::Match::Exact));
    FixItemPicture(t, t.findData(leftData, TreeList::Match::Exact));

    const int shownFolder = t.findData(folderData, TreeList::Match::Exact);
    if (!shiftHeld)
        t.setExpanded(shownFolder, true);
    // With Shift held the target folder is shown collapsed as it was; otherwise the folder opens
    // and the first moved item becomes current.
    const int show = shiftHeld ? shownFolder : t.findData(firstData, TreeList::Match::Exact);
    t.markChanged();
    const AtomicFile::Result saved = SaveTree();
    if (!saved) {
        t.clear();
        t.insertBuffer(TreeListBuffer(before), TreeList::Place::AtTop);
        t.setCurrentIndex(currentBefore);
        port.showMessage("The items were not moved; nothing was changed.\n\n" +
                             WriteFailureText(saved),
                         MsgCode::OkExclamation, kProgramTitle);
        return false;
    }
    t.setSelected(show, true);
    setCurrentSilently(show);
    ShowItem();
    return true;
}

} // namespace norvo

namespace norvo {

bool NotesTree::NoteFromText(int target, const std::string& text)
{
    if (!writable())
        return false;
    TreeList& t = tree();
    std::string body;
    body.reserve(text.size());
    for (char c : text) {
        // The subfield delimiter bytes and NUL are dropped so that the text cannot split the
        // record's fields.
        if (c != kDelim1 && c != kDelim2 && c != '\0')
            body += c;
    }
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return false;
    // The title is the first line from its first non-blank character. With no line break,
    // find_first_of gives npos and substr takes the rest of the text.
    std::string title = body.substr(start, body.find_first_of("\r\n", start) - start);
    if (title.size() > kDroppedTitleLength) {
        std::size_t cut = kDroppedTitleLength;
        // Backs up over UTF-8 continuation bytes (top bits 10). For example, if byte 80 continues
        // a three-byte character that starts at 79, the title keeps 79 bytes.
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut; // never inside a character
        title.resize(cut);
    }
    // Making the target current lets NewNote place the new note as it would for that item.
    if (t.isValidIndex(target) && target != t.currentIndex())
        SelectItem(target);
    if (!NewNote(0))
        return false;
    // The cleaned text goes in whole, leading blanks included, as section 1. The title is the
    // trimmed first line.
    return SaveNote(title, {{1, "", body}});
}

} // namespace norvo
