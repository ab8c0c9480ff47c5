// The notes tree: commands that change items: file names, folders and notes, sorting,
// opening and closing, icons.

#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/NoteEncryption.h"
#include "dataset/RecordUndo.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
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

// The file selector's picture for a file without an icon.
constexpr int kNoFileIconPicture = 207;

} // namespace

// Writes the shown tree to its file's tree path. When no tree, file or notes view is shown, it
// returns a failure without writing.
AtomicFile::Result NotesTree::SaveTree()
{
    TreeList& t = tree();
    if (t.count() == 0 || m_session.currentFileKey().empty() || m_session.view() != kNotesView)
        return {false, 0, "No file is shown"};
    return SaveNoteTreeFile(m_session.dataSet(), t,
                            m_session.dataSet().treeFilePath(m_session.currentFileKey()));
}

// Renames the shown file through a name prompt. The Deleted Items file cannot be renamed, and an
// empty answer cancels.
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
    // Events are suppressed while the file list, the root and the selector change, and they are
    // turned back on before anything is written.
    m_controller.suppressEvents(true);
    files.setText(entry, name);
    // Re-sorting may move the entry, so it is looked up again afterwards.
    if (files.item(0).sorted)
        files.setSorted(0, true);
    entry = files.findData(m_session.currentFileKey());
    if (tree().count() > 0)
        tree().setText(0, name);
    const TreeItem& file = files.item(entry);
    // The selector shows the file's own icon if it has one, and otherwise the default picture.
    m_view.showFileSelector(name, file.pictureNumber > 0 ? file.picture : kNoFileIconPicture);
    m_controller.suppressEvents(false);

    DataSet& dataSet = m_session.dataSet();
    DataSetParms& parms = dataSet.parms();
    // File names are kept at the same field position as their keys in fileKeys, so the name is put
    // at the key's position.
    const long position = FindField1(parms.fileKeys, m_session.currentFileKey());
    if (position > 0)
        parms.fileNames = PutField1(parms.fileNames, position, EscapeDelims(name));
    files.setCurrentIndex(entry);
    (void)dataSet.WriteDataSetParms();
    // The root's text changed too, so the tree is marked changed and written with it.
    m_session.saveFileList();
    tree().markChanged();
    (void)SaveTree();
    return true;
}

// Creates a file after asking for a name, a note style and a folder style. An empty name or a
// style of 0 cancels before anything is created.
bool NotesTree::NewFileCommand()
{
    // The standard styles a new file starts from unless the user picks others.
    constexpr long kNotesStyle = -104;
    constexpr long kFoldersStyle = -102;
    if (readOnlyMenu())
        return false;
    if (m_session.styleTree().count() < 2) {
        m_session.port().showMessage("You must have at least one Style to create a File",
                                     MsgCode::OkStop, kProgramTitle);
        return false;
    }
    const std::string name = m_session.port().askName("Enter Name for New File", "");
    if (name.empty())
        return false;
    const long noteStyle = m_view.chooseFileStyle(false, kNotesStyle);
    if (noteStyle == 0)
        return false;
    const long folderStyle = m_view.chooseFileStyle(true, kFoldersStyle);
    if (folderStyle == 0)
        return false;
    const std::string key = m_session.dataSet().NewFile(name, noteStyle, folderStyle);
    // NewFile's key must also be found in the file list before the new file is switched to.
    const int entry = key.empty() ? -1 : m_session.fileList().findData(key);
    if (entry < 0)
        return false;
    SwitchTrees(entry);
    // A fresh file with nothing being edited: it may be renamed or deleted at once.
    m_session.SetSaveButtons(-1);
    return true;
}

// Changes only the tree string of the item's record, read afresh by its key, and copies the
// written value into the shown buffer.
bool NotesTree::writeTreeString(int index, const std::string& treeString)
{
    // Read afresh: the body stays exactly as stored (sealed texts too).
    return m_controller.rewriteRecord(
        GetField2(tree().item(index).data, 1),
        [&](NoteRecord& record) {
            record.treeString = treeString;
            return true;
        },
        m_session.records().noteBuffer(),
        [](const NoteRecord& written, NoteRecord& shown) {
            shown.treeString = written.treeString;
        });
}

bool NotesTree::FolderToNote()
{
    if (!writable())
        return false;
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    TreeList& t = tree();
    const int index = t.currentIndex();
    // Only an empty folder can become a note; index 0 (the root) and no selection are refused.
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
    // The new folder's data starts from its parent's. Field 2 is set to "X" unless the parent
    // already has it, and field 1 takes the note's own key. Any further fields, such as the folder
    // note style SaveNote writes after the X, are inherited from the parent.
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
    // The record is written first; if that fails, the tree is not touched.
    if (!writeTreeString(index, folder ? data : std::string()))
        return false;
    TreeList& t = tree();
    t.setData(index, data);
    // The sorted flag follows the kind: a folder sorts its items and a note does not.
    t.setSorted(index, folder);
    t.setBold(index, folder);
    FixItemPicture(t, index);
    t.markChanged();
    (void)SaveTree();
    // SaveNote finds an existing item by the bookmark, so the bookmark must follow the new data.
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
    // Flips the sort flag of the current item; anything that is not a folder is refused.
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
    // The root is made current before collapsing, so the current item is not left inside a
    // collapsed folder.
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

// Writes the icon into the record of every selected item except the root and the pending new item,
// all in one transaction. The shown buffer takes the icon when it holds one of these records.
StoreStatus NotesTree::writeIcons(int icon)
{
    Records& records = m_session.records();
    NoteRecord& shown = records.noteBuffer();
    const std::int16_t shownIcon = shown.icon;
    const StoreStatus status = InOneTransaction(m_session.dataSet().store(), [&] {
        for (int index : tree().selectedIndexes()) {
            const std::string& data = tree().item(index).data;
            if (index == 0 || data == kPendingItemData)
                continue;
            NoteRecord record;
            // A record that cannot be read aborts the whole transaction with not-found.
            if (!records.ReadRecordByKey(GetField2(data, 1), record))
                return kStoreNotFound;
            record.icon = static_cast<std::int16_t>(icon);
            if (const StoreStatus written = records.WriteRecord(record); written != kStoreOk)
                return written;
            if (shown.number == record.number)
                shown.icon = record.icon;
        }
        return kStoreOk;
    });
    // The transaction wrote nothing, so the shown buffer goes back to its old icon.
    if (status != kStoreOk) {
        shown.icon = shownIcon;
        if (status != kStoreBulkAborted)
            records.ReportRecordError(status, 0, "ChangeIcon");
    }
    return status;
}

EditResult NotesTree::changeIcons(int icon)
{
    // Cleared in the records too, or the next save of a note would bring it back. The records
    // change first, all or none; the tree follows only when they did.
    if (writeIcons(icon) != kStoreOk) {
        m_view.focusTree();
        return EditResult::Failed;
    }
    // Icon 0 means no picture; icon 5 gives picture 5 + kIconPictureOffset.
    const int picture = icon == 0 ? 0 : icon + kIconPictureOffset;
    // The root's icon is stored on the file's entry in the file list.
    const auto fileIcon = [&](int index) {
        if (index == 0)
            setFileIcon(picture);
        return true;
    };
    // Resetting lets FixItemPicture choose each item's picture again.
    if (icon == 0)
        m_controller.resetSelectedIcons(fileIcon,
                                        [this](int index) { FixItemPicture(tree(), index); });
    else
        m_controller.setSelectedIcons(icon, fileIcon);
    m_view.focusTree();
    return EditResult::Done;
}

EditResult NotesTree::SetItemIcon(int icon)
{
    // Icons run from 0 to kIconCount - 1.
    if (!writable() || icon < 0 || icon >= kIconCount)
        return EditResult::Refused;
    return changeIcons(icon);
}

EditResult NotesTree::ResetIcons()
{
    if (!writable())
        return EditResult::Refused;
    return changeIcons(0);
}

void NotesTree::setFileIcon(int picture)
{
    // The root's icon is the file's.
    TreeList& files = m_session.fileList();
    const int entry = files.findData(m_session.currentFileKey());
    if (entry < 0)
        return;
    files.setPictureNumber(entry, picture);
    files.setPicture(entry, picture);
    // Picture 0 shows the selector's default picture.
    m_view.showFileSelector(files.item(entry).text, picture == 0 ? kNoFileIconPicture : picture);
    m_session.saveFileList();
}

bool NotesTree::IconByKey(int functionKey, const std::string& hotKeyMap)
{
    if (!writable() || functionKey < 1 || functionKey > 12 || tree().currentIndex() < 0)
        return false;
    // A modified or new note is saved first, so a later save of it does not write back its old
    // icon.
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    // Done or Failed: the tree shows the change either way.
    if (functionKey == 1)
        return ResetIcons() != EditResult::Refused;
    // Function keys 2 to 12 take their icon number from the comma-separated field at the key's
    // position.
    const std::string field = US_Trim(DS_GetField(hotKeyMap, ",", functionKey));
    // Only digits are accepted, so an empty field, a sign or any other text refuses the key.
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int icon = std::atoi(field.c_str());
    if (icon >= kIconCount)
        return false;
    // Done and Failed both count as handled.
    return SetItemIcon(icon) != EditResult::Refused;
}

} // namespace norvo
