/*
 * Drives the styles tree and the editor while styles are shown. Switching views swaps tools and
 * captions through StylesTreeView. ShowStyle saves any pending edit, then loads the current item's
 * record into the session's style buffer and hands its sections to the editor. A new style exists
 * only as a tree item holding kNewStyleValue, with m_creationPending set, until SaveStyle takes a
 * record number for it or dropNewStyleItem removes it. m_shownId names the style the buffer
 * belongs to. Saves, renames and icon changes write through Records, then save the tree file and
 * flush the store. Controller events are suppressed around tree edits, which makes ShowStyle and
 * SelectItem return early.
 */
#include "styles/StylesView.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "platform/UserPort.h"
#include "records/IconNumbers.h"
#include "session/DataSetSession.h"
#include "session/WindowIds.h"
#include "store/RecordStoreStatus.h"
#include "styles/StylesTreeView.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <algorithm>

namespace norvo {

namespace {

constexpr int kYesNo = MsgCode::SetForeground + 4;
constexpr const char* kNewStyleLabel = "Note:";

// The section tools that make sense while a style (not the root) is shown.
constexpr const char* kSectionTools[] = {"mnuAddSection", "btnLabel", "btnFreeForm", "btnBullet",
                                         "btnNumbered"};
// Note-only tools, off while styles are shown.
constexpr const char* kNoteOnlyTools[] = {"btnSrchRep",  "btnSpellCheck", "btnClean", "btnReminder",
                                          "btnSndEmail", "btnEncrypt",    "mnuTl_13", "mnuSend_0"};

} // namespace

StylesView::StylesView(DataSetSession& session, StylesTreeView& view)
    : m_session(session), m_view(view), m_controller(session, session.styleTree(), kStylesView)
{
}

TreeList& StylesView::tree()
{
    return m_session.styleTree();
}

bool StylesView::SaveTree()
{
    TreeList& t = tree();
    // An empty tree or a closed data set writes nothing and reports false.
    if (t.count() == 0 || !m_session.dataSet().isOpen())
        return false;
    return SaveTreeFile(m_session.dataSet(), t,
                        m_session.dataSet().treeFilePath(DataSetSession::kStylesKey))
        .ok;
}

// ---- Switching views -------------------------------------------------------------------------

void StylesView::SetToStyles()
{
    TreeList& t = tree();
    m_view.setStatusText("");
    m_view.setStylePanel("");
    m_view.setToolEnabled("btnSave", false);
    m_view.setToolEnabled("btnCancel", false);
    m_view.setToolEnabled("mnuChgName", false);
    m_view.setToolEnabled("mnuDeleteFile", false);
    m_view.setToolEnabled("btnNewFldr", false);
    m_view.setToolEnabled("btnScan", false);
    m_view.setToolVisible("btnStdStyles", true);
    m_view.setToolVisible("mnuStyles", true);
    m_view.setToolVisible("mnuNotes", false);
    m_view.setToolCaption("mFile", "mnuMakeNVX", "Ma&ke Styles Interchange File");
    m_view.setToolCaption("mFile", "mnuImportNVX", "&Import Styles Interchange File");
    m_view.setToolCaption("lrgTBar", "btnNewNote", "New\nStyle");
    m_view.setToolCaption("lrgTBar", "btnDelete", "Delete\nStyle");
    // With no items there is nothing to select or show, but the tools and captions have already
    // switched.
    if (t.count() == 0)
        return;
    // An item with an icon of its own shows it; standard styles are bold.
    for (int i = 1; i < t.count(); ++i) {
        // Items whose pictureNumber is 0 keep the picture they already have.
        if (t.item(i).pictureNumber > 0)
            t.setPicture(i, t.item(i).pictureNumber);
        // Negative values mark standard styles, which DeleteCommand also refuses to delete.
        t.setBold(i, t.item(i).value < 0);
    }
    // The first style is selected, or the root when the tree holds no style.
    const int first = t.count() >= 2 ? 1 : 0;
    m_controller.selectOnly(first);
    m_controller.setCurrentSilently(first);
    // Cleared before ShowStyle so that no id from the notes view is taken as the shown style.
    m_shownId = 0;
    ShowStyle();
    m_view.focusTree();
}

void StylesView::SetToNotes(bool scannerAvailable, bool allowSpeller)
{
    m_view.setToolEnabled("btnNewFldr", true);
    m_view.setToolEnabled("btnScan", scannerAvailable);
    m_view.setToolVisible("mnuNotes", true);
    m_view.setToolVisible("mnuStyles", false);
    m_view.setToolVisible("btnStdStyles", false);
    m_view.setToolCaption("mFile", "mnuMakeNVX", "Ma&ke Interchange File");
    m_view.setToolCaption("mFile", "mnuImportNVX", "&Import Interchange File");
    m_view.setToolCaption("lrgTBar", "btnNewNote", "New\nNote");
    m_view.setToolCaption("lrgTBar", "btnDelete", "Delete\nNote");
    m_view.setToolEnabled("btnSpellCheck", allowSpeller);
    m_shownId = 0;
}

// ---- Showing and saving --------------------------------------------------------------------

void StylesView::ShowStyle()
{
    if (m_controller.eventsSuppressed() || m_session.view() != kStylesView)
        return;
    TreeList& t = tree();
    if (t.count() == 0)
        return;
    if (m_session.noteDirty()) {
        // The value and the root flag are taken before SaveIt, because indices change once it
        // re-sorts.
        const std::int64_t wanted = t.item(t.currentIndex()).value;
        const bool wantedRoot = t.currentIndex() <= 0;
        m_session.SaveIt(false);
        // Saving re-sorts the styles: find the clicked one again.
        const int found = wantedRoot ? 0 : t.findValue(wanted);
        // Only an exact match moves the current item. A non-root value that is found only at index
        // 0 is not taken as the style.
        if (found >= 0 && (wantedRoot || found > 0))
            m_controller.setCurrentSilently(found);
    } else if (m_creationPending) {
        dropNewStyleItem();
    }
    int index = t.currentIndex();
    // With no current item, the root is shown.
    if (index < 0) {
        index = 0;
        m_controller.setCurrentSilently(0);
    }

    Records& records = m_session.records();
    m_view.clearSectionMark();
    if (index == 0) {
        // The root shows no style: the buffer is emptied, the id is 0, and the statistics appear
        // instead.
        records.styleBuffer() = NoteRecord{};
        m_shownId = 0;
        m_view.clearEditor();
        m_session.ShowStats();
    } else {
        const long id = static_cast<long>(t.item(index).value);
        const LoadedStyle loaded =
            LoadStyleRec(records, t, id, m_session.defaultNoteStyle(), nullptr);
        NoteRecord& style = records.styleBuffer();
        if (loaded.found() && records.ReadStyle(loaded.id, true)) {
            // A style whose record has gone shows another style's sections; a save then
            // stores them under its own id, never over the other style.
            style.number = static_cast<std::int32_t>(id);
            style.fileKey = kStyleFileKey;
            m_view.showStyleSections(style, loaded.sections);
        } else {
            // Even with nothing read, the buffer carries the shown id and the style key, so a save
            // stores under this style.
            style = NoteRecord{};
            style.number = static_cast<std::int32_t>(id);
            style.fileKey = kStyleFileKey;
            m_view.clearEditor();
        }
        m_shownId = id;
    }

    for (const char* tool : kSectionTools)
        m_view.setToolEnabled(tool, index > 0);
    for (const char* tool : kNoteOnlyTools)
        m_view.setToolEnabled(tool, false);
    // Keeps the selection on the item whose style is now shown.
    if (!t.isSelected(index))
        m_controller.selectOnly(index);
    // The root's status gives the number of styles under it.
    m_view.setStatusText(index == 0 ? std::to_string(t.descendantCount(0)) + " Style(s) in File"
                                    : std::string());
}

void StylesView::SelectItem(int index)
{
    TreeList& t = tree();
    if (!t.isValidIndex(index) || m_controller.eventsSuppressed())
        return;
    m_controller.selectOnly(index);
    t.setCurrentIndex(index);
    ShowStyle();
}

bool StylesView::SaveStyle(const std::vector<NoteSection>& sections, int icon, bool display)
{
    if (!m_controller.writable())
        return false;
    TreeList& t = tree();
    const bool isNew = m_creationPending;
    // A pending new style is found by its placeholder value, any other style by m_shownId. Not
    // found, or the root (0), refuses the save.
    int index =
        isNew ? t.findValue(kNewStyleValue) : (m_shownId != 0 ? t.findValue(m_shownId) : -1);
    if (index <= 0)
        return false;
    DataSet& dataSet = m_session.dataSet();
    Records& records = m_session.records();
    m_view.setStatusText("Saving Style");
    m_view.setBusy(true);
    m_controller.suppressEvents(true);

    NoteRecord& style = records.styleBuffer();
    // This copy lets a failed save of a new style restore the buffer.
    const NoteRecord before = style;
    style.fileKey = kStyleFileKey;
    long id = m_shownId;
    if (isNew) {
        // No number that is not stored: the style stays unsaved, the fatal message said so.
        const std::optional<long> taken = dataSet.NextRecordNumber();
        if (!taken) {
            m_controller.suppressEvents(false);
            m_view.setBusy(false);
            m_view.setStatusText("");
            return false;
        }
        id = *taken;
        style.number = static_cast<std::int32_t>(id);
    } else {
        style.number = static_cast<std::int32_t>(id);
    }
    // The style's name comes from the tree item's text, which NewStyle and RenameStyle set.
    bool written = records.UpdateStyle(t.item(index).text, sections, isNew);
    // A negative icon means "leave as is". An equal icon needs no second write.
    if (written && icon >= 0 && style.icon != icon) {
        style.icon = static_cast<std::int16_t>(icon);
        written = records.WriteRecord(style) == kStoreOk;
    }
    if (!written) {
        // Only a new style's buffer is restored. An existing style keeps its edited values so the
        // user can retry.
        if (isNew)
            style = before;
        m_controller.suppressEvents(false);
        m_view.setBusy(false);
        m_view.setStatusText("");
        return false;
    }
    if (isNew) {
        // The placeholder value gives way to the real id, which turns the item into an ordinary
        // style.
        t.setValue(index, id);
        m_creationPending = false;
        m_view.setToolEnabled("btnNewNote", true);
    } else if (m_creationPending) {
        dropNewStyleItem();
    }
    // Record icons map to tree pictures through the offset; 0 keeps the current picture.
    if (style.icon >= 1) {
        t.setPictureNumber(index, style.icon + kIconPictureOffset);
        t.setPicture(index, style.icon + kIconPictureOffset);
    }
    m_shownId = id;
    // Sorting moves items, so the saved style is found again by id before it is selected.
    t.setSorted(0, true);
    index = t.findValue(id);
    m_controller.selectOnly(index);
    t.setCurrentIndex(index);
    t.markChanged();
    (void)SaveTree();
    (void)dataSet.store().VmxFlush();
    // Dirty is cleared only after a successful write; every failure path above leaves it set.
    m_session.setNoteDirty(false);
    m_view.setToolEnabled("btnCancel", false);
    m_view.setToolEnabled("btnSave", false);
    m_view.setBusy(false);
    m_view.setStatusText("");
    m_controller.suppressEvents(false);
    if (display)
        ShowStyle();
    return true;
}

// ---- Creating, renaming, deleting --------------------------------------------------------

bool StylesView::NewStyle()
{
    if (!m_controller.writable())
        return false;
    // The current edit is saved first, and an earlier pending style is cancelled, so at most one
    // placeholder item exists.
    if (m_session.noteDirty())
        m_session.SaveIt(false);
    if (m_creationPending)
        CancelNewStyle();
    const std::string name = m_session.port().askName("Enter Name For New Style", "");
    if (name.empty())
        return false;

    TreeList& t = tree();
    m_controller.suppressEvents(true);
    t.clearSelection();
    // The item goes in unsorted at the end; SaveStyle sorts the tree once the style is stored.
    const int index = t.insertItem(t.count(), name, 1);
    if (index < 0) {
        m_controller.suppressEvents(false);
        return false;
    }
    t.setValue(index, kNewStyleValue);
    t.setExpanded(0, true);
    t.setSelected(index, true);
    t.setCurrentIndex(index);
    m_creationPending = true;
    m_shownId = kNewStyleValue;
    // New stays disabled until the placeholder is saved or dropped.
    m_view.setToolEnabled("btnNewNote", false);
    m_view.setStatusText("Adding a Style ");

    NoteRecord& style = m_session.records().styleBuffer();
    style = NoteRecord{};
    ClearRecord(style);
    style.fileKey = kStyleFileKey;
    // A new style starts with one section labelled "Note:" and empty text.
    const std::vector<NoteSection> sections = {{0, kNewStyleLabel, ""}};
    m_view.clearEditor();
    m_view.openNewStyle(sections);
    m_controller.suppressEvents(false);
    // Marking the edit dirty makes ShowStyle save it before showing another style.
    m_session.setNoteDirty(true);
    m_view.setToolEnabled("btnSave", true);
    m_view.setToolEnabled("btnCancel", true);
    for (const char* tool : kSectionTools)
        m_view.setToolEnabled(tool, true);
    return true;
}

void StylesView::dropNewStyleItem()
{
    TreeList& t = tree();
    // The loop removes every placeholder item, and index > 0 keeps the root from ever being
    // removed.
    for (int index = t.findValue(kNewStyleValue); index > 0; index = t.findValue(kNewStyleValue))
        t.removeItem(index);
    m_creationPending = false;
    if (m_shownId == kNewStyleValue)
        m_shownId = 0;
    m_view.setToolEnabled("btnNewNote", true);
}

void StylesView::CancelNewStyle()
{
    TreeList& t = tree();
    const int index = t.findValue(kNewStyleValue);
    dropNewStyleItem();
    if (index > 0) {
        // Selects the item before the removed one, kept between 1 and the last index. Example:
        // index 3 is removed from 5 items, so 2 is selected. With only the root left, min(1, 0)
        // selects 0.
        const int before = std::min(std::max(index - 1, 1), t.count() - 1);
        m_controller.selectOnly(before);
        m_controller.setCurrentSilently(before);
    }
    m_view.setStatusText("");
}

bool StylesView::writeRecordField(long id, const std::function<void(NoteRecord&)>& change)
{
    return m_controller.rewriteRecord(
        std::to_string(id),
        [&](NoteRecord& record) {
            // A record outside the styles file is left untouched, so a note with the same number
            // is never rewritten.
            if (record.fileKey != kStyleFileKey)
                return false;
            change(record);
            return true;
        },
        m_session.records().styleBuffer(),
        [](const NoteRecord& written, NoteRecord& shown) {
            // Only the title and icon go into the style buffer, leaving its other fields as they
            // are.
            shown.title = written.title;
            shown.icon = written.icon;
        });
}

bool StylesView::RenameStyle()
{
    if (!m_controller.writable())
        return false;
    TreeList& t = tree();
    int index = t.currentIndex();
    if (index <= 0)
        return false;
    const std::string name = m_session.port().askName("Modify Style Name", t.item(index).text);
    if (name.empty())
        return false;
    const std::int64_t id = t.item(index).value;
    m_controller.suppressEvents(true);
    t.setText(index, name);
    t.setSorted(0, true);
    // The sort moves the renamed item, so the current index is found again by id.
    index = t.findValue(id);
    t.setCurrentIndex(index);
    m_controller.suppressEvents(false);
    // A placeholder has no record yet; its name is stored at SaveStyle from the item text.
    if (id != kNewStyleValue)
        (void)writeRecordField(static_cast<long>(id),
                               [&](NoteRecord& record) { record.title = EscapeDelims(name); });
    t.markChanged();
    (void)SaveTree();
    return true;
}

bool StylesView::DeleteCommand(bool sectionCurrent, int sectionCount)
{
    if (!m_controller.writable())
        return false;
    UserPort& port = m_session.port();
    // With a section marked among several, the command only asks about that section. True tells
    // the caller to remove it.
    if (sectionCurrent && sectionCount > 1)
        return port.showMessage("Remove This Section?", MsgCode::OkCancel, kProgramTitle) ==
               Answer::Ok;
    TreeList& t = tree();
    const int index = t.currentIndex();
    // The root cannot be deleted, except while a new style is pending; that pending style is what
    // gets deleted.
    if (index <= 0 && !m_creationPending) {
        port.showMessage("The Styles File Can Not be deleted", MsgCode::OkExclamation,
                         kProgramTitle);
        return false;
    }
    m_view.beep();
    // Negative values mark standard styles.
    if (!m_creationPending && t.item(index).value < 0) {
        port.showMessage("This is required System Style - It can not be deleted",
                         MsgCode::OkInformation, kProgramTitle);
        m_view.focusTree();
        return false;
    }
    if (port.showMessage("Delete This Style?", kYesNo, kProgramTitle) != Answer::Yes ||
        port.showMessage("Delete of Style can not be undone - Proceed?", kYesNo, kProgramTitle) !=
            Answer::Yes) {
        m_view.focusTree();
        return false;
    }
    // Dirty is cleared first so that ShowStyle does not save the edit being thrown away.
    m_session.setNoteDirty(false);
    if (m_creationPending) {
        m_view.discardEdit();
        CancelNewStyle();
        ShowStyle();
    } else {
        m_session.records().DeleteStyle(static_cast<long>(t.item(index).value));
        t.removeItem(index);
        m_controller.selectOnly(0);
        m_controller.setCurrentSilently(0);
        m_session.records().styleBuffer() = NoteRecord{};
        m_shownId = 0;
        // A count above 1 means at least one style remains to be shown.
        if (t.count() > 1)
            ShowStyle();
        else
            m_view.clearEditor();
        t.markChanged();
        (void)SaveTree();
    }
    m_view.focusTree();
    // Every path except the section question returns false, including a completed deletion.
    return false;
}

void StylesView::CancelEdit()
{
    // Serial numbers taken by token expansion during the cancelled edit are given back. Outside
    // the styles view this is all that happens.
    m_session.restoreSerialCounters();
    if (m_session.view() != kStylesView)
        return;
    if (m_creationPending) {
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        CancelNewStyle();
        ShowStyle();
    } else if (m_session.noteDirty()) {
        m_session.setNoteDirty(false);
        m_view.discardEdit();
        ShowStyle();
    }
    m_view.clearSectionMark();
    m_view.setToolEnabled("btnSave", false);
    m_view.setToolEnabled("btnCancel", false);
    m_view.focusTree();
}

// ---- Icons -------------------------------------------------------------------------------

EditResult StylesView::SetItemIcon(int icon)
{
    // Icons outside 0 to kIconCount - 1 are refused before anything changes.
    if (!m_controller.writable() || icon < 0 || icon >= kIconCount)
        return EditResult::Refused;
    TreeList& t = tree();
    bool kept = true;
    m_controller.setSelectedIcons(icon, [&](int index) {
        // The root is refused; the placeholder gets its picture but no record write.
        if (index == 0)
            return false;
        const std::int64_t id = t.item(index).value;
        if (id != kNewStyleValue)
            kept = writeRecordField(static_cast<long>(id),
                                    [&](NoteRecord& record) {
                                        record.icon = static_cast<std::int16_t>(icon);
                                    }) &&
                   kept;
        return true;
    });
    kept = SaveTree() && kept;
    kept = m_session.dataSet().store().VmxFlush() == kStoreOk && kept;
    m_view.focusTree();
    return kept ? EditResult::Done : EditResult::Failed;
}

EditResult StylesView::ResetIcons()
{
    if (!m_controller.writable())
        return EditResult::Refused;
    TreeList& t = tree();
    bool kept = true;
    m_controller.resetSelectedIcons(
        [&](int index) {
            if (index == 0)
                return false;
            const std::int64_t id = t.item(index).value;
            if (id != kNewStyleValue)
                kept = writeRecordField(static_cast<long>(id),
                                        [](NoteRecord& record) { record.icon = 0; }) &&
                       kept;
            return true;
        },
        [&](int index) { t.setPicture(index, kPictureNote); });
    kept = SaveTree() && kept;
    kept = m_session.dataSet().store().VmxFlush() == kStoreOk && kept;
    m_view.focusTree();
    return kept ? EditResult::Done : EditResult::Failed;
}

// ---- Menus -------------------------------------------------------------------------------

bool StylesView::CanOpenMenu()
{
    if (!m_controller.writable())
        return false;
    // The root offers no style menu.
    if (tree().currentIndex() <= 0) {
        m_view.beep();
        return false;
    }
    return true;
}

MenuResult StylesView::PopMnuTlStyle(int index)
{
    if (!m_controller.writable())
        return MenuResult::Ignored;
    switch (index) {
    case StyleMenu::kChangeIcon:
        m_view.showIconPicker();
        return MenuResult::Done;
    case StyleMenu::kResetIcon:
        // Refused (not writable) counts as unhandled; a partial failure still counts as handled.
        return ResetIcons() == EditResult::Refused ? MenuResult::Ignored : MenuResult::Done;
    case StyleMenu::kDelete:
        (void)DeleteCommand();
        return MenuResult::Done;
    case StyleMenu::kRename:
        (void)RenameStyle();
        return MenuResult::Done;
    case StyleMenu::kProperties:
        m_view.editStyleProperties();
        return MenuResult::Done;
    case StyleMenu::kMakeInterchange: // the style interchange files
    case StyleMenu::kImportInterchange:
        // Style interchange files are reported as not available.
        return MenuResult::NotAvailable;
    default:
        return MenuResult::Ignored;
    }
}

void StylesView::ClearMultiSelection()
{
    TreeList& t = tree();
    if (t.selectedCount() < 2)
        return;
    // The selection shrinks to the style in the editor, or else to the current item, or else to
    // the root.
    int shown = m_shownId != 0 ? t.findValue(m_shownId) : -1;
    if (shown < 0)
        shown = std::max(0, t.currentIndex());
    m_controller.keepOnlySelected(shown);
}

// ---- Link parameters ---------------------------------------------------------------------

LinkParameters StylesView::linkParameters(int sectionCount)
{
    // The parameters are kept in the buffer's origin field as a level-2 list.
    return LinkParameterValues(m_session.records().styleBuffer().origin, sectionCount);
}

bool StylesView::ApplyLinkParameters(const LinkParameters& values, int sectionCount)
{
    // A single out-of-range value rejects them all. 0 is allowed, and LinkParameterValues reads it
    // back as section n.
    for (int value : values)
        if (value < 0 || value > sectionCount)
            return false;
    NoteRecord& style = m_session.records().styleBuffer();
    const std::string text = LinkParametersText(values);
    // Unchanged parameters leave the edit state alone.
    if (text != style.origin) {
        style.origin = text;
        // Only the first change turns on Save and Cancel and sets the status.
        if (!m_session.noteDirty()) {
            m_session.setNoteDirty(true);
            m_view.setToolEnabled("btnSave", true);
            m_view.setToolEnabled("btnCancel", true);
            m_view.setStatusText("Style Modified");
        }
    }
    return true;
}

} // namespace norvo
