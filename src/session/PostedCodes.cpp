#include "session/PostedCodes.h"

#include <algorithm>

namespace norvo {

namespace {

constexpr std::string_view kNoLinkWindow = "the quick link window is not built yet";
constexpr std::string_view kNoMail = "e-mail is not built yet";
constexpr std::string_view kNoReminders = "reminders are not built yet";

} // namespace

const std::vector<PostedCodeInfo>& PostedCodes()
{
    using namespace MsgPost;
    using namespace KeyHook;
    // The codes without a command or a "missing" text are run by handlers the window registers
    // (mainwindow/ui/PostQueue.h); a test checks that each of them has one.
    static const std::vector<PostedCodeInfo> table = {
        {kSwitchTreesRetry, "SwitchTrees again after the e-mail lock", {}, kNoMail},
        {kSave, "Save", "btnSave", {}},
        {kDelete, "Delete", "btnDelete", {}},
        {kLayoutNote,
         "lay out and reflow the note",
         {},
         "the note pane lays itself out on each resize"},
        // The note pane's menu needs the click's place, which a bare code cannot carry: the pane
        // sends it in a queued signal instead, which runs at the same moment this code would.
        {kSectionMenu, "the section or pane menu", {}, "opened by the note pane's queued signal"},
        {kShowItem, "ShowItem", {}, {}},
        {kCloseWindow, "close the main window", {}, {}},
        {kRename, "rename the current item or style", "keyRename", {}},
        {kFileLinkCapture, "FileLinkCapture", {}, kNoLinkWindow},
        {kCancelEdit, "CancelEdit", {}, {}},
        {kFind, "Find", "btnSearch", {}},
        {kWordExpansion,
         "word expansion on or off",
         {},
         "word definitions are not built yet",
         true},
        {kPriorFound, "prior note found", "btnPriorFnd", {}, true},
        {kNextFound, "next note found", "btnNextFnd", {}, true},
        {kFoundList, "the notes found", "btnFound", {}, true},
        {kSearchReplace, "search and replace", "btnSrchRep", {}},
        // The key pressed is the tree's own key event, handled there (NotesTreeUi).
        {kIconByKey, "icon by key", {}, "given by the tree from its own key event"},
        {kChangeIcons, "save pending edits, then Change Icons", "keyIcons", {}},
        {kNewFolder, "NewFolder, mode 0", "keyNewFolder", {}},
        {kNewFolderAskStyle, "NewFolder, mode 4", "keyNewFolderAskStyle", {}},
        {kTipOfTheDay, "the tip of the day", {}, {}},
        {kImportIntoFolder, "import the chosen interchange file into the folder", {}, {}},
        {kShowImport, "the interchange import window for the chosen file", {}, {}},
        {kTreeMenu, "ShowTreeMenu from the keyboard", {}, {}},
        // Qt's menus end their own modal loop; there is no flag to clear.
        {kClearModalMenu, "clear the modal-menu flag", {}, "menus need no flag here"},
        {kRestoreSection,
         "restore the section after a reflow",
         {},
         "the pane keeps it through its layout"},
        {kPrint, "Print", "btnPrint", {}},
        {kCopy, "Copy", "btnCopy", {}},
        {kPaste, "Paste", "btnPaste", {}},
        {kCollapseTree, "save or cancel, then CollapseTree", "keyCollapse", {}},
        {kFocusSection, "focus the remembered section", {}, {}},
        {kImportAsNewFile, "import the chosen interchange file as a new file", {}, {}},
        {kPageUp, "note pane page up", "keyPageUp", {}},
        {kPageDown, "note pane page down", "keyPageDown", {}},
        {kSectionUp, "DoMoveSection up", {}, {}},
        {kSectionDown, "DoMoveSection down", {}, {}},
        // The tree's drop selects and refreshes once it has finished (NotesTreeUi).
        {kAfterDrag, "the tree after a drag", {}, "done by the tree's drop itself"},
        {kShowSection, "bring the current section into view", "keyShowSection", {}},
        {kFocusTree, "give the tree the focus", {}, {}},
        {kSetSysMenuFlags, "SetSysMenuFlags", {}, {}},
        {kDownloadDone, "a download finished", {}, "downloads are not built yet"},
        {kCut, "Cut", "btnCut", {}},
        {kScanDone, "a scan finished", {}, "the scanner hand-off is not built yet"},
        {kNoteReminder, "reminder for the shown note", "btnReminder", {}, true},
        {kSendToFolder, "SendToFolder", "keySendTo", {}},
        {kEncrypt, "encrypt or decrypt the selected notes", "btnEncrypt", {}},

        {kClipboardChanged, "clipboard changed", {}, {}},
        {kRememberedFile, "the remembered file, after receiving e-mail", {}, kNoMail},
        // Beeps are for a refused request; with no window to open there is nothing to refuse.
        {kOpenLink, "InitLink with the remembered capture mode", {}, kNoLinkWindow},
        {kFocusActive, "focus the active window", {}, {}},
        {kStylePreview, "the style chooser's preview", {}, "the chooser draws its own preview"},
        {kOpenPendingFile, "the next dropped or handed-over file", {}, {}},
        {kRefreshStats, "ShowStats and refresh", {}, {}},
        {kSearchButton, "focus the search dialog's button", {}, "the search dialog sets its focus"},
        {kSearchBox, "focus the search dialog's box", {}, "the search dialog sets its focus"},
        {kShowCurrentItem, "the tree's click handling", {}, {}},
        {kTodaysReminders, "today's reminders", {}, kNoReminders},
        {kDropAbandoned,
         "drop an abandoned placeholder",
         {},
         "CancelEdit drops it where a creation ends"},
        {kShowSectionBox, "show and focus the remembered section", {}, {}},
        {kReminderCheck, "the reminder check window", {}, kNoReminders},
    };
    return table;
}

const PostedCodeInfo* FindPostedCode(PostedCode code)
{
    const auto& table = PostedCodes();
    const auto found = std::find_if(table.begin(), table.end(), [code](const PostedCodeInfo& info) {
        return info.code == code;
    });
    return found == table.end() ? nullptr : &*found;
}

} // namespace norvo
