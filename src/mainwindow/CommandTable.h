#pragma once
// The main window's command table and keyboard map: one place that says, for every command a
// menu item, a toolbar button or a key reaches, when it may run. The menus, the toolbars and
// the keys all ask CommandEnabled with the same snapshot of the window's state, so a command
// is never offered in one of them and refused (or silently ignored) in another.
//
// A command whose feature is not built yet is listed with the reason it is off; it stays off
// whatever the state, and the reason is what the tests and the key list show.

#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// What the shown tree has current.
enum class CurrentItem
{
    None,
    Root,
    Folder,
    Note
};
// Where the keyboard focus is: the notes or styles tree, a section's text or label box, or
// anything else (the toolbars, the file selector).
enum class FocusArea
{
    Other,
    Tree,
    TextBox
};

// The window's state as the commands see it; filled by the window from its session each time a
// decision is asked for.
struct CommandState
{
    bool dataLoaded = false;
    bool readOnly = false;
    bool stylesView = false;
    CurrentItem current = CurrentItem::None;
    // Deleted Items is the shown file: its notes are kept, not edited.
    bool deletedItemsShown = false;
    // The editor shows a note or style that takes new sections (one being created counts).
    bool editorLive = false;
    // The editor has a current section (Insert Note Section, moving and copying sections).
    bool sectionCurrent = false;
    FocusArea focus = FocusArea::Other;
    // For the focused text or label box.
    bool textSelected = false;
    bool canUndo = false;
    bool boxReadOnly = false;
    bool clipboardText = false;
    // The tree clipboard holds copied or cut items.
    bool treeClipboard = false;
    bool resultsPresent = false;
    bool canGoBack = false;
    bool canGoForward = false;
    bool allowSpeller = false;
};

struct CommandInfo
{
    std::string_view name;
    // Bits of CommandNeeds.
    unsigned needs = 0;
    // Not empty: the command's feature is not built; it stays off and this says why.
    std::string_view missing;
    // The session's own word counts as well, on top of the needs: save and cancel follow the
    // note's modified state, the file commands the file list, the note tools the shown note.
    bool sessionDecides = false;
    // Why the command is off when the session has it off; a general word when empty.
    std::string_view sessionOff = {};
};

namespace CommandNeeds {
inline constexpr unsigned kData = 1u << 0;       // a data set is open
inline constexpr unsigned kWrites = 1u << 1;     // the data set is writable
inline constexpr unsigned kNotesView = 1u << 2;  // only in the notes view
inline constexpr unsigned kStylesView = 1u << 3; // only in the styles view
inline constexpr unsigned kItem = 1u << 4;       // a folder, note or style current, not a root
inline constexpr unsigned kEditor = 1u << 5;     // the editor is live
inline constexpr unsigned kSection = 1u << 6;    // a section is current
inline constexpr unsigned kResults = 1u << 7;    // search results exist
inline constexpr unsigned kSpeller = 1u << 8;    // a spelling checker works
inline constexpr unsigned kEditTarget = 1u << 9; // Undo, Cut, Copy, Paste: see EditCommandEnabled
inline constexpr unsigned kBack = 1u << 10;
inline constexpr unsigned kForward = 1u << 11;
inline constexpr unsigned kNotDeleted = 1u << 12; // not in Deleted Items
} // namespace CommandNeeds

// Every command of the window, tools and key-only commands alike.
const std::vector<CommandInfo>& Commands();
// The command named so (compared without regard to case); nullptr for an unknown name.
const CommandInfo* FindCommand(std::string_view name);
// True when the command is built (known and not missing).
bool CommandBuilt(std::string_view name);
// Whether the command may run now. `sessionWord` is what the session last said of the tool
// (true when it said nothing); it counts only for the commands that leave the decision to it.
bool CommandEnabled(std::string_view name, const CommandState& state, bool sessionWord = true);
// Why the command is off now, in a few words; empty when it is enabled.
std::string WhyDisabled(std::string_view name, const CommandState& state, bool sessionWord = true);

// ---- The keyboard map ----------------------------------------------------------------------

// Who receives the key: the window's shortcut; a box or the tree that handles it on its own
// (those keys work only where that widget has the focus); or the window once no box, list or
// picker inside it used the key (Escape).
enum class KeyOwner
{
    Window,
    Tree,
    TextBox,
    Unused
};

// Where the focus must be for the key to mean its command.
enum class KeyScope
{
    Anywhere,
    Tree,
    NotTree
};

struct KeyBinding
{
    // Portable key text ("Ctrl+S", "Alt+Ins").
    std::string_view keys;
    std::string_view command;
    KeyScope scope = KeyScope::Anywhere;
    KeyOwner owner = KeyOwner::Window;
    // What the key does, for the key list.
    std::string_view help;
};

const std::vector<KeyBinding>& KeyMap();

} // namespace norvo
