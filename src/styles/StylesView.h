#pragma once
// The styles view: what the styles tree's commands do to the styles tree, the style records and
// the window's state. Like NotesTree for notes, the window draws the tree (a view over the
// session's style tree), turns clicks and commands into the calls below and answers through
// StylesTreeView; the section editor shows a style's sections and hands them back to SaveStyle.
//
// Styles tree: the root (index 0) stands for the styles "file"; the styles are its children,
// item value = style id (-1 for a style being created until its first save), kept sorted by
// name and stored in the tree file "Nrv00000". Standard styles (id below 0) are bold and can be
// renamed but never deleted.
//
// The modified flag is the session's note-dirty flag: the editor sets it, SaveStyle and
// CancelEdit clear it.

#include "records/NoteRecord.h"
#include "session/EditResult.h"
#include "session/MenuResult.h"
#include "session/TreeController.h"
#include "session/TreeItems.h"
#include "styles/StyleCatalog.h"

#include <functional>
#include <string>
#include <vector>

namespace norvo {

class DataSetSession;
class StylesTreeView;
class TreeList;

// Items of the styles tree's pop-up menu (popTlStyle) by their index.
namespace StyleMenu {
enum Item : int
{
    kChangeIcon = 0,
    kResetIcon = 1,
    kDelete = 3,
    kRename = 4,
    kProperties = 6,
    kMakeInterchange = 8, // the style interchange files, from here on
    kImportInterchange = 9,
};
} // namespace StyleMenu

class StylesView
{
public:
    static constexpr long kNewStyleValue = -1;

    StylesView(DataSetSession& session, StylesTreeView& view);
    StylesView(const StylesView&) = delete;
    StylesView& operator=(const StylesView&) = delete;

    TreeList& tree();
    bool creationPending() const { return m_creationPending; }
    // While set the core moves the current index itself: the view's click must not call
    // ShowStyle.
    bool eventsSuppressed() const { return m_controller.eventsSuppressed(); }
    // The id of the style in the editor (kNewStyleValue while creating, 0 for none).
    long shownStyle() const { return m_shownId; }

    // ---- Switching views ---------------------------------------------------------------------
    // After the session switched to the styles (the file list's "00000" entry): tools, menus and
    // captions for styles, style 1 current (the root when there is none), shown, focused.
    void SetToStyles();
    // Back to notes: tools, menus and captions for notes. `scannerAvailable` and
    // `allowSpeller` are the window's to know.
    void SetToNotes(bool scannerAvailable = false, bool allowSpeller = false);

    // ---- Showing and saving ------------------------------------------------------------------
    // The click on a style: saves a modified style first, loads the current style into the
    // editor (the root clears it), sets the tools and the status.
    void ShowStyle();
    // The user picked `index`: make it current alone and show it.
    void SelectItem(int index);
    // The editor's save of the shown style: `sections` as edited, `icon` the record's icon
    // (-1 keeps it). A new style gets its id here. The style's name is its tree item's text.
    // With `display` the saved style is shown again. False when nothing was written.
    bool SaveStyle(const std::vector<NoteSection>& sections, int icon = -1, bool display = true);

    // ---- Creating, renaming, deleting --------------------------------------------------------
    // Asks "Enter Name For New Style"; the editor opens the new style with one labelled section.
    bool NewStyle();
    // Drops the style being created and makes the item before it current (not shown).
    void CancelNewStyle();
    // "Modify Style Name": the tree item and the stored record's name.
    bool RenameStyle();
    // The Delete command in the styles view. With a section current in the editor and more than
    // one section the question is about that section: true means the editor must now remove it.
    bool DeleteCommand(bool sectionCurrent = false, int sectionCount = 0);
    // Cancel in the styles view: drops a new style, or reloads a modified one.
    void CancelEdit();

    // ---- Icons -------------------------------------------------------------------------------
    // Icon n (0 to 50) for the selected styles; their records keep it.
    // Refused on a read-only data set or for an icon out of range; Failed when a style record
    // or the store could not be written.
    EditResult SetItemIcon(int icon);
    EditResult ResetIcons();

    // ---- Menus -------------------------------------------------------------------------------
    // Whether the right click may open popTlStyle: never read-only, a beep on the root.
    bool CanOpenMenu();
    // popTlStyle: 0 Change Icon, 1 Reset Icon, 3 Delete, 4 Rename, 6 Properties,
    // 8 and 9 the style interchange files.
    MenuResult PopMnuTlStyle(int index);
    // The focus left the styles tree: two or more selected styles become one again.
    void ClearMultiSelection();

    // ---- Link parameters ---------------------------------------------------------------------
    // The shown style's five section numbers for a style of `sectionCount` sections.
    LinkParameters linkParameters(int sectionCount);
    // The properties dialog's OK: stores the list in the shown style and marks it modified when
    // it differs. False (nothing changed) when a value is above the section count.
    bool ApplyLinkParameters(const LinkParameters& values, int sectionCount);

    // Writes the styles tree file. True when written.
    bool SaveTree();

private:
    void dropNewStyleItem();
    bool writeRecordField(long id, const std::function<void(NoteRecord&)>& change);

    DataSetSession& m_session;
    StylesTreeView& m_view;
    TreeController m_controller;
    bool m_creationPending = false;
    long m_shownId = 0;
};

} // namespace norvo
