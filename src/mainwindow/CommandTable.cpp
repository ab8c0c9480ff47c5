/*
 * Answers, for each named command, whether it can run now and why not. A static table gives each
 * command the conditions it needs as bits, a text when it is not built, and whether the session's
 * word also counts. refusal() tests these against a CommandState in a fixed order and returns the
 * first reason. FindCommand(), CommandEnabled(), WhyDisabled() and CommandBuilt() all go through
 * that table by a name search that ignores case. KeyMap() is a separate static list tying key
 * texts to command names, with a scope, an owner and a description.
 */
#include "mainwindow/CommandTable.h"

#include <algorithm>
#include <cctype>

namespace norvo {

namespace {

using namespace CommandNeeds;

// These are the combined needs. Anything that writes needs an open data set. Section tools also
// need a live editor. New items and notes-view writes also need Deleted Items not to be shown.
constexpr unsigned kWriting = kData | kWrites;
constexpr unsigned kSectionTool = kWriting | kEditor;
constexpr unsigned kNewItem = kWriting | kNotDeleted;
constexpr unsigned kNotesWriting = kWriting | kNotesView | kNotDeleted;

// A non-empty text of this kind refuses the command before any state is looked at, and makes
// CommandBuilt() false.
constexpr std::string_view kNoPrinting = "printing is not built yet";
constexpr std::string_view kNoReminders = "reminders and the calendar are not built yet";
constexpr std::string_view kNoMail = "e-mail is not built yet";
constexpr std::string_view kNoWordDefinitions = "word definitions (ZIZ) are not built yet";
constexpr std::string_view kNoBrowsers = "browser conversations are not built yet";
constexpr std::string_view kNoOptions = "the options dialogs are not built yet";
constexpr std::string_view kNoCompanions = "the companion programs are not part of Norvo";
constexpr std::string_view kNoOldHelp = "the old help files are not shipped";

const std::vector<CommandInfo>& table()
{
    // The table is built once, on the first call, and kept for the program's life. Each entry
    // reads as: name, needed bits, not-built text (empty when built), whether the session decides,
    // and, where given, the session's own refusal text. FindCommand() takes the first entry whose
    // name matches, so order would only matter if two entries had the same name.
    static const std::vector<CommandInfo> commands = {
        // The window's own commands and the menus that open bands.
        {"btnExit", 0, {}, false},
        {"shwLargeBar", 0, {}, false},
        {"shwSmallBar", 0, {}, false},
        {"shwExtrasBar", 0, {}, false},
        {"shwPowerBar", 0, {}, false},
        {"shwShortcuts", 0, {}, false},
        {"mnuFile", 0, {}, false},
        {"mnuEdit", 0, {}, false},
        {"mnuView", 0, {}, false},
        {"mnuHelp", 0, {}, false},
        {"mnuNotes", kData, {}, false},
        {"mnuStyles", kData, {}, false},
        {"mnuTools", kData, {}, false},
        {"mnuZIZ", kData, {}, false},
        {"mnuOptions", kData, {}, false},
        {"mnuEmail", kData, {}, false},
        // File.
        {"mnuDataSet", 0, "the data set manager is not built yet", false},
        {"mnuNewFile", kWriting | kNotesView, {}, false},
        {"mnuDeleteFile", kWriting | kNotesView, {}, true},
        {"mnuChgName", kWriting | kNotesView | kNotDeleted, {}, true},
        {"btnSave", kWriting, {}, true},
        {"mnuPrintSetup", 0, kNoPrinting, false},
        {"btnPrint", 0, kNoPrinting, false},
        {"mnuMakeNVX", kData, {}, false},
        {"mnuImportNVX", kWriting, {}, false},
        {"btnStdStyles", kWriting, {}, false},
        {"btnBackup", kData, {}, false},
        // Edit: the focused box or the tree decides (see editTargetEnabled).
        {"btnUndo", kData | kEditTarget, {}, false},
        {"btnCut", kData | kEditTarget, {}, false},
        {"btnCopy", kData | kEditTarget, {}, false},
        {"btnPaste", kData | kEditTarget, {}, false},
        {"btnCancel", kData, {}, true},
        {"mnuAddSection", kSectionTool, {}, false},
        {"mnuInsSection", kSectionTool | kSection, {}, false},
        // Notes and Styles.
        {"btnNewFldr", kNotesWriting, {}, false},
        {"btnNewNote", kNewItem, {}, false},
        {"btnDelete", kWriting | kItem, {}, false},
        {"btnEncrypt", kNotesWriting | kItem, {}, true},
        {"mnuUnlock", kData | kNotesView | kItem, {}, true, "the shown note is not locked"},
        {"mnuSwStyles", kData, {}, false},
        {"btnBack", kData | kNotesView | kBack, {}, false},
        {"btnFwd", kData | kNotesView | kForward, {}, false},
        // Tools.
        {"btnSearch", kData, {}, false},
        {"btnFound", kData | kResults, {}, false},
        {"btnPriorFnd", kData | kResults, {}, false},
        {"btnNextFnd", kData | kResults, {}, false},
        {"btnReminder", 0, kNoReminders, false},
        {"shwCalendar", 0, kNoReminders, false},
        {"btnShowReminders", 0, kNoReminders, false},
        // The session offers them for an editable note, or for the selected notes.
        {"btnSpellCheck", kWriting | kSpeller, {}, true},
        {"btnSrchRep", kWriting, {}, true},
        {"btnClean", kWriting, {}, true},
        {"btnImpBmk", kNotesWriting, {}, false},
        {"btnImpText", kNotesWriting, {}, false},
        {"btnImpPages", kNotesWriting, {}, false},
        {"btnExpText", kData, {}, false},
        {"btnExpHTML", kData, {}, false},
        {"btnScan", 0, "the scanner hand-off is not built yet", false},
        {"mnuRebuildTree", kNotesWriting, {}, false},
        {"mnuMakeFileFromFolder", kNotesWriting, {}, false},
        {"btnSndEmail", 0, kNoMail, false},
        {"btnGetEmail", 0, kNoMail, false},
        // Sections.
        {"btnLabel", kSectionTool, {}, false},
        {"btnFreeForm", kSectionTool, {}, false},
        {"btnBullet", kSectionTool, {}, false},
        {"btnNumbered", kSectionTool, {}, false},
        // ZIZ, Options, View.
        {"btnPDQOO", 0, kNoWordDefinitions, false},
        {"btnZIZEdit", 0, kNoWordDefinitions, false},
        {"btnMSIE", 0, kNoBrowsers, false},
        {"btnNetscape", 0, kNoBrowsers, false},
        {"btnOpera", 0, kNoBrowsers, false},
        {"btnNeoPlanet", 0, kNoBrowsers, false},
        {"btnOptions", 0, kNoOptions, false},
        {"btnIcons", 0, kNoOptions, false},
        {"btnDialProps", 0, kNoOptions, false},
        {"btnLinkStyles", 0, kNoOptions, false},
        {"shwStdTools", 0, {}, false},
        {"mnuCustomizeBar", 0, {}, false},
        // Help.
        {"btnHelpF1", 0, {}, false},
        {"btnHelpSrch", 0, {}, false},
        {"btnHelpKeys", 0, {}, false},
        {"btnHelpHelp", 0, {}, false},
        {"btnHelpTips", 0, {}, false},
        {"btnAbout", 0, {}, false},
        {"btnHelpIntro", 0, kNoOldHelp, false},
        {"btn25", 0, kNoOldHelp, false},
        {"btnPellam", 0, kNoCompanions, false},
        {"btnWebSite", 0, kNoBrowsers, false},
        // The extras bar's launchers.
        {"btnLaunchIE", 0, kNoBrowsers, false},
        {"btnLaunchNet", 0, kNoBrowsers, false},
        {"btnLaunchOpera", 0, kNoBrowsers, false},
        {"btnLaunchNeoPlanet", 0, kNoBrowsers, false},
        {"btnCalc", 0, "no calculator is known to start", false},
        // Commands only keys reach.
        {"keySpellCheck", kWriting | kSpeller, {}, false},
        {"keyNewNote", kNotesWriting, {}, false},
        {"keyNewNoteAskStyle", kNotesWriting, {}, false},
        {"keyNewFolder", kNotesWriting, {}, false},
        {"keyNewFolderAskStyle", kNotesWriting, {}, false},
        {"keyFind", kData, {}, false},
        {"keyFound", kData, {}, false},
        {"keyPriorFnd", kData, {}, false},
        {"keyNextFnd", kData, {}, false},
        {"keySrchRep", kWriting, {}, false},
        {"keyIcons", kWriting | kItem, {}, false},
        {"keyRename", kWriting | kItem, {}, false},
        {"keyDeleteItem", kWriting | kItem, {}, false},
        {"keyCollapse", kData | kNotesView, {}, false},
        {"keyCopySection", kSectionTool, {}, false},
        {"keyPageUp", kData, {}, false},
        {"keyPageDown", kData, {}, false},
        {"keyFileList", kData, {}, false},
        {"keyEscape", kData, {}, false},
        {"keyIconKey", kWriting | kItem, {}, false},
        {"keyContextMenu", kData, {}, false},
        {"keyMoveSection", kSectionTool | kSection, {}, false},
        {"keyNextSection", kData, {}, false},
        {"keyPriorSection", kData, {}, false},
        {"keyTabCharacter", kSectionTool, {}, false},
        {"keyHelpContext", 0, {}, false},
        {"keySendTo", 0, "Send To from the keyboard is not built yet", false},
        {"keyBrowserTitle", 0, kNoBrowsers, false},
        {"keyBrowserAddress", 0, kNoBrowsers, false},
        {"keyShowSection", 0, "bringing the current section into view is not built yet", false},
    };
    // Returns a reference to the one static table, which stays valid for the program's life.
    return commands;
}

// The sizes are compared first so that std::equal never reads past b, and the cast to unsigned
// char keeps the argument of tolower in its allowed range for chars above 127.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Undo, Cut, Copy and Paste act on what has the focus: items of the notes tree, or the text
// of a section's box.
std::string editTargetRefusal(std::string_view name, const CommandState& s)
{
    // In the tree, the styles view refuses all four commands and Undo is always refused. A
    // read-only data set refuses Cut, Copy and Paste. Paste needs the tree's clipboard, while Cut
    // and Copy need any current item, the root included.
    const bool writable = !s.readOnly;
    if (s.focus == FocusArea::Tree) {
        if (s.stylesView)
            return "the styles tree has no clipboard";
        if (sameName(name, "btnUndo"))
            return "the tree has nothing to undo";
        if (!writable)
            return "the data set is read only";
        // Paste in the tree depends on the tree's own clipboard of items, not on clipboard text.
        if (sameName(name, "btnPaste"))
            return s.treeClipboard ? "" : "the tree clipboard is empty";
        return s.current == CurrentItem::None ? "the tree is empty" : "";
    }
    // Any other focus refuses all four commands.
    if (s.focus != FocusArea::TextBox)
        return "neither the tree nor a text box has the focus";
    // A box counts as editable only when both the data set and the box are writable.
    const bool editable = writable && !s.boxReadOnly;
    // Copy is tested before editability because copying does not change the text: in a read-only
    // box with a selection, Copy is on while Cut is refused with "the text cannot be changed".
    if (sameName(name, "btnCopy"))
        return s.textSelected ? "" : "no text is selected";
    if (!editable)
        return "the text cannot be changed";
    if (sameName(name, "btnCut"))
        return s.textSelected ? "" : "no text is selected";
    if (sameName(name, "btnUndo"))
        return s.canUndo ? "" : "there is nothing to undo";
    // Only Paste reaches this line, so it needs text on the clipboard.
    return s.clipboardText ? "" : "the clipboard holds no text";
}

// The checks run in a fixed order and the first one that fails gives the reason. For example,
// btnSave with no data set open reports "no data set is open" even when the session also has it
// off.
std::string refusal(const CommandInfo* command, const CommandState& s, bool sessionWord)
{
    if (!command)
        return "no such command";
    // A command that is not built is refused with its own text, whatever the state.
    if (!command->missing.empty())
        return std::string(command->missing);
    const unsigned needs = command->needs;
    // kData is tested first, so a command that needs both data and writing reports the missing
    // data set before a read-only one.
    if ((needs & kData) && !s.dataLoaded)
        return "no data set is open";
    if ((needs & kWrites) && s.readOnly)
        return "the data set is read only";
    if ((needs & kNotesView) && s.stylesView)
        return "only in the notes view";
    // kStylesView is the opposite need of kNotesView: it is refused in the notes view.
    if ((needs & kStylesView) && !s.stylesView)
        return "only in the styles view";
    // Deleted Items blocks a command only in the notes view; in the styles view this need is
    // ignored.
    if ((needs & kNotDeleted) && s.deletedItemsShown && !s.stylesView)
        return "Deleted Items is shown";
    // Only a folder or a note meets kItem, and the root and the case of no current item get
    // different texts.
    if ((needs & kItem) && s.current != CurrentItem::Folder && s.current != CurrentItem::Note)
        return s.current == CurrentItem::Root ? "the root is current" : "nothing is current";
    if ((needs & kEditor) && !s.editorLive)
        return "no note is being edited";
    if ((needs & kSection) && !s.sectionCurrent)
        return "no section is current";
    if ((needs & kResults) && !s.resultsPresent)
        return "there are no search results";
    if ((needs & kSpeller) && !s.allowSpeller)
        return "no spelling checker works";
    if ((needs & kBack) && !s.canGoBack)
        return "there is nothing to go back to";
    if ((needs & kForward) && !s.canGoForward)
        return "there is nothing to go forward to";
    // The focus rules of editTargetRefusal apply only once the data set is known to be open, so
    // with no data set all four edit commands report that instead.
    if (needs & kEditTarget) {
        std::string why = editTargetRefusal(command->name, s);
        if (!why.empty())
            return why;
    }
    // The session's word is asked last, and only for commands marked for it; for other commands
    // sessionWord is ignored. An entry's own text, as mnuUnlock's, replaces the general one.
    if (command->sessionDecides && !sessionWord)
        return command->sessionOff.empty() ? std::string("the session has it off")
                                           : std::string(command->sessionOff);
    // An empty text means the command is enabled.
    return {};
}

} // namespace

// Returns the whole table in its written order.
const std::vector<CommandInfo>& Commands()
{
    return table();
}

// A linear search that ignores case. An unknown name gives null, which refusal() turns into "no
// such command".
const CommandInfo* FindCommand(std::string_view name)
{
    for (const CommandInfo& command : table())
        if (sameName(command.name, name))
            return &command;
    return nullptr;
}

// This says only whether the command is built: an unknown name gives false, and no state is
// consulted.
bool CommandBuilt(std::string_view name)
{
    const CommandInfo* command = FindCommand(name);
    return command && command->missing.empty();
}

// Enabled exactly when WhyDisabled() would return an empty text, since both take the same
// refusal().
bool CommandEnabled(std::string_view name, const CommandState& state, bool sessionWord)
{
    return refusal(FindCommand(name), state, sessionWord).empty();
}

std::string WhyDisabled(std::string_view name, const CommandState& state, bool sessionWord)
{
    return refusal(FindCommand(name), state, sessionWord);
}

// Each entry gives the key text, the command name, a scope, an owner and a help text. Several keys
// may lead to one command, as Ctrl+V, Ctrl+Ins and Shift+Ins all lead to btnPaste. Every command
// named here has an entry in the command table, including commands that are not built, such as
// btnPrint, which CommandEnabled() refuses with their not-built text.
const std::vector<KeyBinding>& KeyMap()
{
    using O = KeyOwner;
    using S = KeyScope;
    static const std::vector<KeyBinding> keys = {
        {"Ctrl+S", "btnSave", S::Anywhere, O::Window, "Save the note or style"},
        {"Esc", "keyEscape", S::Anywhere, O::Unused,
         "Cancel the changes (when switched on in the options)"},
        {"Ins", "keyNewNote", S::Anywhere, O::Window, "New note"},
        {"Alt+Ins", "keyNewNoteAskStyle", S::Anywhere, O::Window, "New note of a chosen style"},
        {"Ctrl+N", "keyNewFolder", S::Anywhere, O::Window, "New folder"},
        {"Alt+N", "keyNewFolderAskStyle", S::Anywhere, O::Window, "New folder of chosen styles"},
        {"Del", "keyDeleteItem", S::Tree, O::Tree, "Delete the selected items (in the tree)"},
        {"Alt+Del", "keyDeleteItem", S::Anywhere, O::Window, "Delete the selected items"},
        {"F2", "keyRename", S::Tree, O::Tree, "Rename the current item (in the tree)"},
        {"Ctrl+C", "btnCopy", S::Tree, O::Window, "Copy the selected items (in the tree)"},
        {"Ctrl+X", "btnCut", S::Tree, O::Window, "Cut the selected items (in the tree)"},
        {"Shift+Del", "btnCut", S::Tree, O::Window, "Cut the selected items (in the tree)"},
        {"Ctrl+V", "btnPaste", S::Tree, O::Window, "Paste items (in the tree)"},
        {"Ctrl+Ins", "btnPaste", S::Tree, O::Window, "Paste items (in the tree)"},
        {"Shift+Ins", "btnPaste", S::Tree, O::Window, "Paste items (in the tree)"},
        {"Ctrl+F", "keyFind", S::Anywhere, O::Window, "Find notes"},
        {"F3", "keyFind", S::Anywhere, O::Window, "Find notes"},
        {"Ctrl+G", "keyFound", S::Anywhere, O::Window, "Show the notes found"},
        {"Alt+Up", "keyPriorFnd", S::Anywhere, O::Window, "Previous note found"},
        {"Alt+Down", "keyNextFnd", S::Anywhere, O::Window, "Next note found"},
        {"Ctrl+H", "keySrchRep", S::Anywhere, O::Window, "Search and replace"},
        {"Ctrl+L", "keyFileList", S::Anywhere, O::Window,
         "Drop the file list down (again: back to the tree)"},
        {"F4", "keyFileList", S::Anywhere, O::Window,
         "Drop the file list down (again: back to the tree)"},
        {"Ctrl+I", "keyIcons", S::Anywhere, O::Window, "Change the icon of the selected items"},
        {"Ctrl+F1", "keyIconKey", S::Tree, O::Tree, "Remove the icons of the selected items"},
        {"Ctrl+F2", "keyIconKey", S::Tree, O::Tree,
         "Ctrl+F2 to Ctrl+F11: set the icon bound to that key"},
        {"Ctrl+R", "btnReminder", S::Anywhere, O::Window, "Set a reminder"},
        {"Ctrl+M", "btnGetEmail", S::Anywhere, O::Window, "Receive e-mail"},
        {"Ctrl+P", "btnPrint", S::Anywhere, O::Window, "Print"},
        {"Alt+1", "btnLabel", S::Anywhere, O::Window, "New labelled section"},
        {"Alt+2", "btnFreeForm", S::Anywhere, O::Window, "New free form section"},
        {"Alt+3", "btnBullet", S::Anywhere, O::Window, "New bullet section"},
        {"Alt+4", "btnNumbered", S::Anywhere, O::Window, "New numbered section"},
        {"Alt+0", "keyCopySection", S::Anywhere, O::Window, "Copy the section above"},
        {"Tab", "keyNextSection", S::Anywhere, O::TextBox,
         "Next stop in the note: a label being edited, the text, the next section; after the "
         "last one the tree (from the tree: the first section)"},
        {"Shift+Tab", "keyPriorSection", S::Anywhere, O::TextBox,
         "Previous stop in the note; before the first section the tree (from the tree: the last "
         "section)"},
        {"Down", "keyNextSection", S::NotTree, O::TextBox,
         "On a section's last line: the next section (in a label: its text)"},
        {"Up", "keyPriorSection", S::NotTree, O::TextBox,
         "On a section's first line, or in a label: the previous section"},
        {"Return", "keyNextSection", S::NotTree, O::TextBox, "In a label: done, on to its text"},
        {"Ctrl+Tab", "keyTabCharacter", S::NotTree, O::TextBox,
         "Type a tab character in a section's text"},
        {"Ctrl+Up", "keyMoveSection", S::NotTree, O::TextBox, "Move the section up"},
        {"Ctrl+Down", "keyMoveSection", S::NotTree, O::TextBox, "Move the section down"},
        {"Ctrl+PgUp", "keyPageUp", S::Anywhere, O::Window, "Page the note up"},
        {"Ctrl+PgDown", "keyPageDown", S::Anywhere, O::Window, "Page the note down"},
        {"PgUp", "keyPageUp", S::NotTree, O::TextBox, "Page the note up (in the note)"},
        {"PgDown", "keyPageDown", S::NotTree, O::TextBox, "Page the note down (in the note)"},
        {"Ctrl+Home", "keyShowSection", S::Anywhere, O::Window,
         "Bring the current section into view"},
        {"Ctrl+End", "keyShowSection", S::Anywhere, O::Window,
         "Bring the current section into view"},
        {"Alt+Q", "btnPDQOO", S::Anywhere, O::Window, "Word expansion (ZIZ) on or off"},
        {"Alt+X", "btnExit", S::Anywhere, O::Window, "Close Norvo!"},
        {"Alt++", "btnFwd", S::Anywhere, O::Window, "Forward (number pad plus)"},
        {"Alt+-", "btnBack", S::Anywhere, O::Window, "Back (number pad minus)"},
        {"Menu", "keyContextMenu", S::Anywhere, O::Tree,
         "The menu of the tree or of the section with the focus"},
        {"F1", "keyHelpContext", S::Anywhere, O::Window, "Help for the pane with the focus"},
        {"Shift+F1", "btnHelpF1", S::Anywhere, O::Window, "Help contents"},
        {"F5", "keyCollapse", S::Anywhere, O::Window, "Save, then collapse the tree"},
        {"F6", "keySendTo", S::Anywhere, O::Window, "Send To"},
        {"F7", "keySpellCheck", S::Anywhere, O::Window, "Check spelling"},
        {"F8", "keyBrowserTitle", S::Anywhere, O::Window, "Insert the browser page's title"},
        {"F9", "keyBrowserAddress", S::Anywhere, O::Window, "Insert the browser page's address"},
    };
    // Like the command table, this list is built once and returned by reference.
    return keys;
}

} // namespace norvo
