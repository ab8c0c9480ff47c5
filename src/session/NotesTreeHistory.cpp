// The notes tree: the history of visited items behind Back and Forward.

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

// Positions are 1-based. Any position out of range gives an empty string, which never equals a
// real entry.
std::string NotesTree::historyEntry(int k) const
{
    return k >= 1 && k <= historyCount() ? m_history[static_cast<size_t>(k - 1)] : std::string();
}

// Records the current item as file key plus item data. Nothing is recorded without a file or for
// the pending new item.
void NotesTree::HistoryAdd()
{
    const TreeList& t = tree();
    const int current = t.currentIndex();
    if (m_session.currentFileKey().empty() || !t.isValidIndex(current) ||
        t.item(current).data == kPendingItemData)
        return;
    const std::string entry = m_session.currentFileKey() + t.item(current).data;
    if (m_history.empty()) {
        m_history.push_back(entry);
        m_historyPosition = 1;
    } else {
        // Revisiting the item already at the current position adds nothing.
        if (historyEntry(m_historyPosition) == entry)
            return;
        // Entries ahead of the position are cut off. With 5 entries at position 3, the position
        // becomes 4, the list is cut to 3 and the new entry makes 4.
        ++m_historyPosition;
        m_history.resize(static_cast<size_t>(m_historyPosition - 1));
        m_history.push_back(entry);
        // Past the limit the oldest kHistoryTrim entries go, and the position moves to the last
        // entry.
        if (historyCount() > kHistoryLimit) {
            m_history.erase(m_history.begin(), m_history.begin() + kHistoryTrim);
            m_historyPosition = historyCount();
        }
    }
    m_view.setToolEnabled("btnBack", canGoBack());
    // The new entry is always the last, so there is nothing to go forward to.
    m_view.setToolEnabled("btnFwd", false);
}

void NotesTree::HistoryStep(bool forward)
{
    if (forward ? !canGoForward() : !canGoBack())
        return;
    // Entries whose item was erased or moved away are passed over: stopping on one would show
    // the same warning on every press and never get further.
    int position = m_historyPosition;
    // Steps past entries that are no longer live, in the chosen direction.
    do {
        position += forward ? 1 : -1;
    } while (position >= 1 && position <= historyCount() &&
             !historyEntryLive(historyEntry(position)));
    // No live entry lies that way: the position stays where it was.
    if (position < 1 || position > historyCount()) {
        m_view.beep();
        return;
    }
    m_historyPosition = position;
    m_view.setToolEnabled("btnFwd", canGoForward());
    m_view.setToolEnabled("btnBack", canGoBack());
    const std::string entry = historyEntry(m_historyPosition);
    // The first kFileKeyLength characters are the file key and the rest is the item's data.
    // Shorter entries are skipped.
    if (entry.size() >= kFileKeyLength)
        GoToItem(entry.substr(0, kFileKeyLength), entry.substr(kFileKeyLength));
}

} // namespace norvo
