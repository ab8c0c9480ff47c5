// The notes tree: its pop-up menus, what they show and what their items do.

#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/NoteEncryption.h"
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

// Fills the menu state for the tree's pop-up menu. A read-only menu gets the default state. With
// two or more items selected, only paste, restore and `multi` are set. For a single item, a dirty
// note or pending creation is saved before the current index is read, so the menu describes the
// saved item.
TreeMenuState NotesTree::ShowTreeMenu()
{
    TreeMenuState state;
    if (readOnlyMenu())
        return state;
    TreeList& t = tree();
    state.pasteEnabled = pasteAvailable();
    // Restore is offered only while the shown file is the deleted-items file (`kDeletedKey`).
    state.restoreShown = m_session.currentFileKey() == kDeletedKey;
    if (t.selectedCount() >= 2) {
        state.multi = true;
        return state;
    }
    // This save is skipped for a multi-selection, because that case has already returned.
    if (m_session.noteDirty() || m_creationPending)
        m_session.SaveIt(false);
    const int index = t.currentIndex();
    if (!t.isValidIndex(index))
        return state;
    // Index 0 is the root folder. At index 0 the caption is "Notes in this File" and the folder
    // style is enabled. A folder at 5 with children gets "Make &File from Folder"; without
    // children it gets "Change &Folder to a Note". The root gets no `item23Caption`.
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

// Runs one item of the single-item tree menu. Actions that report false become `Ignored`, and
// commands not built yet become `NotAvailable`.
MenuResult NotesTree::PopMnuTL(int index)
{
    if (readOnlyMenu())
        return MenuResult::Ignored;
    TreeList& t = tree();
    const int current = t.currentIndex();
    switch (index) {
    case TreeMenu::kSorted:
        return ToggleSorted() ? MenuResult::Done : MenuResult::Ignored;
    case TreeMenu::kChangeIcon:
        m_view.showIconPicker();
        return MenuResult::Done;
    case TreeMenu::kResetIcon:
        return ResetIcons() == EditResult::Refused ? MenuResult::Ignored : MenuResult::Done;
    case TreeMenu::kDelete:
        // A current index of 0 means the root, so Delete and Rename act on the whole file rather
        // than on a tree item.
        if (current == 0)
            deleteFile();
        else
            DeleteItem();
        return MenuResult::Done;
    case TreeMenu::kRename:
        if (current == 0)
            (void)RenameFile();
        else
            m_view.startTitleEdit();
        return MenuResult::Done;
    case TreeMenu::kNewFolder:
        (void)NewFolder(0);
        return MenuResult::Done;
    case TreeMenu::kCollapse: {
        // The folder's data string is taken before `CollapseTree(true)`. After the collapse,
        // `ResetBMK` reopens that folder, except when no folder was found or it is the root
        // (`folder > 0`).
        const int folder = IsFolder(t, current) ? current : ParentOf(t, current);
        const std::string folderData = t.isValidIndex(folder) ? t.item(folder).data : "";
        CollapseTree(true);
        if (!folderData.empty() && folder > 0)
            (void)ResetBMK(folderData, false);
        return MenuResult::Done;
    }
    case TreeMenu::kExpand:
        ExpandTree();
        return MenuResult::Done;
    case TreeMenu::kChangeKind:
        // This follows the caption logic of `ShowTreeMenu`. A note becomes a folder, and a
        // non-root folder without children becomes a note. A folder with children, or the root,
        // reaches `NotAvailable`.
        if (!IsFolder(t, current))
            return NoteToFolder() ? MenuResult::Done : MenuResult::Ignored;
        if (current > 0 && !t.hasChildren(current))
            return FolderToNote() ? MenuResult::Done : MenuResult::Ignored;
        return MenuResult::NotAvailable; // making a file from a folder: interchange files
    case TreeMenu::kCut:
        return CutItems() ? MenuResult::Done : MenuResult::Ignored;
    case TreeMenu::kCopy:
        return CopyItems() ? MenuResult::Done : MenuResult::Ignored;
    case TreeMenu::kPaste:
        return PasteItems() ? MenuResult::Done : MenuResult::Ignored;
    case TreeMenu::kSendTo:
        (void)SendToFolder();
        return MenuResult::Done;
    case TreeMenu::kRestore:
        return RestoreItems() ? MenuResult::Done : MenuResult::Ignored;
    // Commands of the parts still to come: the styles' own submenu, reminder icons and the
    // interchange files.
    case TreeMenu::kDefaultStyles:
    case TreeMenu::kReminderIcons:
    case TreeMenu::kMakeInterchange:
    case TreeMenu::kImportInterchange:
        return MenuResult::NotAvailable;
    default:
        return MenuResult::Ignored;
    }
}

// Runs the multi-selection menu (`MultiMenu` indices). It has no Paste, Rename or Collapse items,
// and Delete always goes to `DeleteItem`, never to the file.
MenuResult NotesTree::PopMnuTL2(int index)
{
    if (readOnlyMenu())
        return MenuResult::Ignored;
    switch (index) {
    case MultiMenu::kChangeIcon:
        m_view.showIconPicker();
        return MenuResult::Done;
    case MultiMenu::kResetIcon:
        return ResetIcons() == EditResult::Refused ? MenuResult::Ignored : MenuResult::Done;
    case MultiMenu::kDelete:
        DeleteItem();
        return MenuResult::Done;
    case MultiMenu::kCut:
        return CutItems() ? MenuResult::Done : MenuResult::Ignored;
    case MultiMenu::kCopy:
        return CopyItems() ? MenuResult::Done : MenuResult::Ignored;
    case MultiMenu::kSendTo:
        (void)SendToFolder();
        return MenuResult::Done;
    case MultiMenu::kRestore:
        return RestoreItems() ? MenuResult::Done : MenuResult::Ignored;
    case MultiMenu::kMakeInterchange:
    case MultiMenu::kImportInterchange:
        return MenuResult::NotAvailable;
    default:
        return MenuResult::Ignored;
    }
}

// Runs the file selector's menu, whose two items act on the shown file. Any other index is
// `Ignored`.
MenuResult NotesTree::PopMnuTlTrees(int index)
{
    if (readOnlyMenu())
        return MenuResult::Ignored;
    switch (index) {
    case FilesMenu::kDeleteFile:
        deleteFile();
        return MenuResult::Done;
    case FilesMenu::kRenameFile:
        (void)RenameFile();
        return MenuResult::Done;
    default:
        return MenuResult::Ignored;
    }
}

} // namespace norvo
