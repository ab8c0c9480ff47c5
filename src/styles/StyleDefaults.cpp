/*
 * Keeps the default styles that the notes view works with. SetUpStyles resolves the style for the
 * current notes item through CurrentNoteStyle, caches it in m_current and shows its name in the
 * status panel. PopMnuSetStyle asks the view's chooser for a style and stores the choice in one of
 * two places. A file default goes into the data set's parameter lists at the current file's
 * position and into the session's cached default. A folder default goes into subfield 3 of the
 * folder's data string, both in its record and in the tree item.
 */
#include "styles/StyleDefaults.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "session/DataSetSession.h"
#include "store/RecordStoreStatus.h"
#include "styles/StyleCatalog.h"
#include "styles/StyleDefaultsView.h"
#include "text/StoredText.h"

#include <cstdlib>

namespace norvo {

StyleDefaults::StyleDefaults(DataSetSession& session, StyleDefaultsView& view, NotesTree& notes)
    : m_session(session), m_view(view), m_notes(notes)
{
}

long StyleDefaults::SetUpStyles()
{
    const TreeList& notes = m_session.noteTree();
    m_current = CurrentNoteStyle(m_session.records(), notes, notes.currentIndex(),
                                 m_session.defaultNoteStyle());
    const std::string name = StyleNameById(m_session.styleTree(), m_current);
    // A style missing from the tree leaves the panel empty rather than showing " Style: " with no
    // name.
    m_view.setStylePanel(name.empty() ? std::string() : " Style: " + name);
    return m_current;
}

bool StyleDefaults::storeFileStyle(bool folders, long id)
{
    DataSet& dataSet = m_session.dataSet();
    DataSetParms& parms = dataSet.parms();
    // The style lists are parallel to the file-key list. A position of 0 or less means the current
    // file is not listed, so nothing is stored.
    const long position = FindField1(parms.fileKeys, m_session.currentFileKey());
    if (position <= 0)
        return false;
    std::string& list = folders ? parms.fileFolderStyles : parms.fileNoteStyles;
    // The session's cached default changes with the list, so SetUpStyles sees the new id before
    // any reload.
    list = PutField1(list, position, std::to_string(id));
    if (folders)
        m_session.setDefaultFolderStyle(id);
    else
        m_session.setDefaultNoteStyle(id);
    return dataSet.WriteDataSetParms();
}

bool StyleDefaults::storeFolderStyle(int index, long id)
{
    TreeList& notes = m_session.noteTree();
    Records& records = m_session.records();
    const std::string data = PutField2(notes.item(index).data, 3, std::to_string(id));
    NoteRecord record;
    // Subfield 1 of the data string is the folder record's key.
    if (!records.ReadRecordByKey(GetField2(data, 1), record))
        return false;
    // The record first: a failed write leaves item and record as they were.
    record.treeString = data;
    if (records.WriteRecord(record) != kStoreOk)
        return false;
    // The open note buffer holds its own copy of the tree string, so it is kept equal to what was
    // just written.
    if (records.noteBuffer().number == record.number)
        records.noteBuffer().treeString = data;
    notes.setData(index, data);
    notes.markChanged();
    (void)m_notes.SaveTree();
    (void)m_session.dataSet().store().VmxFlush();
    // The tree remembers the shown item by its data string, which has just changed.
    (void)m_notes.ResetBMK(data, false);
    return true;
}

MenuResult StyleDefaults::PopMnuSetStyle(int index)
{
    // Read-only menus and views other than notes leave the command unhandled.
    if (m_notes.readOnlyMenu() || m_session.view() != DataSetSession::kNotesView)
        return MenuResult::Ignored;
    TreeList& notes = m_session.noteTree();
    const int current = notes.currentIndex();
    if (!notes.isValidIndex(current))
        return MenuResult::Ignored;
    if (index == kMenuNotes) {
        // On the root the file's note default is set; on a folder, the folder's default; on a
        // plain note the item does nothing.
        if (current == 0) {
            const long id = m_view.pickStyle(kModeFileNotes, m_session.defaultNoteStyle());
            if (id != 0)
                (void)storeFileStyle(false, id);
        } else if (IsFolder(notes, current)) {
            // atol gives 0 for an empty or unreadable subfield, so the chooser then opens with no
            // style preselected.
            const long preselected = std::atol(GetField2(notes.item(current).data, 3).c_str());
            const long id = m_view.pickStyle(kModeFolderNotes, preselected);
            if (id != 0)
                (void)storeFolderStyle(current, id);
        } else {
            return MenuResult::Ignored;
        }
        (void)SetUpStyles();
        return MenuResult::Done;
    }
    if (index == kMenuFolders) {
        const long id = m_view.pickStyle(kModeFileFolders, m_session.defaultFolderStyle());
        if (id != 0)
            (void)storeFileStyle(true, id);
        return MenuResult::Done;
    }
    return MenuResult::Ignored;
}

} // namespace norvo
