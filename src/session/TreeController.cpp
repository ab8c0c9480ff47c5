/*
 * Steps shared by NotesTree and StylesView, each working on the one TreeList and DataSetSession
 * given at construction, neither of them owned. The suppression flag is the only state kept here:
 * setCurrentSilently raises it so that the view's click handler, which reads eventsSuppressed(),
 * leaves a programmatic move alone.
 */
#include "session/TreeController.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "session/DataSetSession.h"
#include "session/TreeItems.h"
#include "store/RecordStoreStatus.h"
#include "trees/TreeList.h"

namespace norvo {

TreeController::TreeController(DataSetSession& session, TreeList& tree, int view)
    : m_session(session), m_tree(tree), m_view(view)
{
}

bool TreeController::writable() const
{
    return m_session.dataSet().isOpen() && !m_session.readOnly() && m_session.view() == m_view &&
           m_tree.count() > 0;
}

void TreeController::setCurrentSilently(int index)
{
    m_eventsSuppressed = true;
    m_tree.setCurrentIndex(index);
    // This resets the flag to false, not to its earlier value, so a caller that had turned
    // suppression on with suppressEvents finds it off again.
    m_eventsSuppressed = false;
}

void TreeController::selectOnly(int index)
{
    m_tree.clearSelection();
    if (m_tree.isValidIndex(index))
        m_tree.setSelected(index, true);
}

void TreeController::keepOnlySelected(int shown)
{
    m_tree.clearSelection();
    if (!m_tree.isValidIndex(shown))
        return;
    // The current item moves only when it differs from `shown`, so an unchanged current index
    // makes no call into the tree.
    if (shown != m_tree.currentIndex())
        setCurrentSilently(shown);
    m_tree.setSelected(shown, true);
}

bool TreeController::rewriteRecord(
    const std::string& key, const std::function<bool(NoteRecord&)>& change, NoteRecord& shown,
    const std::function<void(const NoteRecord&, NoteRecord&)>& mirror)
{
    Records& records = m_session.records();
    NoteRecord record;
    // A false from `change` returns before any write, so the stored record stays exactly as it was
    // read.
    if (!records.ReadRecordByKey(key, record) || !change(record))
        return false;
    if (records.WriteRecord(record) != kStoreOk)
        return false;
    // The mirror runs only when the written record is the shown one; a write to another record
    // leaves `shown` as it is.
    if (shown.number == record.number)
        mirror(record, shown);
    return true;
}

void TreeController::setSelectedIcons(int icon, const std::function<bool(int index)>& keep)
{
    // Icon 3, for example, gives picture 13, and both the picture number and the drawn picture get
    // that same value.
    const int picture = icon + kIconPictureOffset;
    m_tree.markChanged();
    for (int index : m_tree.selectedIndexes()) {
        if (!keep(index))
            continue;
        m_tree.setPictureNumber(index, picture);
        m_tree.setPicture(index, picture);
    }
}

void TreeController::resetSelectedIcons(const std::function<bool(int index)>& keep,
                                        const std::function<void(int index)>& plainPicture)
{
    m_tree.markChanged();
    for (int index : m_tree.selectedIndexes()) {
        if (!keep(index))
            continue;
        m_tree.setPictureNumber(index, 0);
        plainPicture(index);
    }
}

} // namespace norvo
