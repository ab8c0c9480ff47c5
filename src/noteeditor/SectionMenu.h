#pragma once
// The note pane's pop-up menus: which one a right click (or the menu key) opens and the state of
// its items, and the texts its commands work with. The window gathers what was under the pointer
// and what the focused box holds; everything decided from that lives here.
//
// - Outside every section: the pane menu (popPic), none in a read-only data set.
// - On a phone link ("ph#..."): the dial menu; on an attachment link ("file://att..."): the
//   attachment menu.
// - Otherwise the section menu. A file link, or a selection naming an existing file (as an
//   absolute path, or relative to the current folder's path in the window caption, since a
//   folder may be named after a path), shows "Open" and the other file actions; any other link
//   except mail and news addresses shows "Link To", the choice of browser.
// - A read-only data set shows the short menu (popTxt2) when "Open" or "Link To" is there, and
//   no menu otherwise: it has nothing else that does not change the note.
// - A box that cannot be edited (read-only data set, a sealed note's notice) offers nothing that
//   changes the text: Copy and Select All stay, Undo, Cut, the insertions and the section commands
//   are disabled.

#include <functional>
#include <string>
#include <string_view>

namespace norvo {

enum class PaneMenu
{
    None,
    Pane,     // popPic
    Text,     // popTxt1
    ReadOnly, // popTxt2
    Dial,     // popDial2
    Attach,   // popAttach
};

struct SectionMenuInput
{
    int clickedSection = 0; // 0: the pane outside every section
    int sectionCount = 0;
    int sectionKind = 1;   // of the clicked section
    bool readOnly = false; // the data set
    bool editable = false; // the editor takes edits (not a sealed note's notice, ...)
    bool hasSelection = false;
    bool canUndo = false;
    std::string link;      // the link word under the pointer, empty when none
    std::string selection; // the focused box's selected text
    std::string caption;   // the window caption: the current folder's path
    std::function<bool(const std::string&)> fileExists;
};

struct SectionMenuState
{
    PaneMenu menu = PaneMenu::None;
    bool linkTo = false;    // "&Link To" shown
    bool fileItems = false; // "&Open", "E&xplore From Here", "File P&roperties", "Send as eMail"
    bool separator = false;
    bool editLabel = false;
    bool undo = false;
    bool cut = false;
    bool copy = false;
    bool edits = false; // the insertions and the section commands
    // The link the file actions and "Link To" work on: the hovered link, or the selection
    // turned into the path of an existing file.
    std::string chosenLink;
    // The chosen link is the selection (its blanks become non-breaking before a file action).
    bool chosenFromSelection = false;
};

SectionMenuState ChooseSectionMenu(const SectionMenuInput& input);

// "ph#..." in any case.
bool IsPhoneLink(std::string_view link);
// "file://att..." in any case: a mail attachment.
bool IsAttachmentLink(std::string_view link);

// A selection as a local path: trimmed, non-breaking spaces as blanks, "\" as "/", a leading
// "file://" (with "localhost") removed. Empty when nothing is left.
std::string SelectionPath(std::string_view selection);
// The folder path of a window caption: from its first "/" to the end, "\" as "/", without a
// trailing "/". Empty when the caption holds no absolute path.
std::string CaptionFolder(std::string_view caption);

// The local path a file action opens: non-breaking spaces back to blanks, and for a "file:"
// link the path it names ("file:///a%20b" gives "/a b"; "file://localhost/x" gives "/x").
std::string FileActionTarget(std::string_view link);
// The folder holding `path`: up to its last "/" ("/" for a file at the root).
std::string FolderOfPath(std::string_view path);

// The clipboard text as it may go into a section: the delimiter bytes (254, 255) and their
// escapes (1, 2) taken out, so the text can never split a stored list or turn into one.
std::string CleanPastedText(std::string_view text);

// Non-breaking spaces (U+00A0) as blanks: a copied selection is plain text for other programs.
std::string NonBreakingAsBlanks(std::string_view text);
// Blanks as non-breaking spaces, so that a file name with blanks is painted as one link word.
std::string BlanksAsNonBreaking(std::string_view text);

// "File Properties": the file's name, folder, kind, size, modification time and permissions,
// one per line (CR LF); empty when the path names nothing.
std::string FilePropertiesText(const std::string& path);

} // namespace norvo
