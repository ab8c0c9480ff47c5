/*
 * Keeps records as they were before an operation and writes them all back in one transaction.
 */
#include "dataset/RecordUndo.h"

#include "dataset/TreeRecovery.h"

namespace norvo {

StoreStatus RecordUndo::remember(const std::string& key)
{
    std::string found = key, position1, position2;
    StoreRecord record;
    const StoreStatus status =
        m_store.VmxGet(0, RecordStore::kGetEqual, found, position1, position2, record);
    // A missing record is kept as nullopt, so restore deletes whatever the operation created under
    // that key.
    if (status == kStoreNotFound) {
        m_kept.emplace_back(key, std::nullopt);
        return kStoreOk;
    }
    if (status != kStoreOk)
        return status;
    m_kept.emplace_back(key, std::move(record));
    return kStoreOk;
}

StoreStatus RecordUndo::restore(const std::vector<std::string>& pendingFiles)
{
    return InOneTransaction(m_store, [&] {
        // Newest first: a record remembered twice ends up as it was the first time.
        for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
            const StoreStatus status =
                it->second ? m_store.VmxPut(it->first, *it->second) : m_store.VmxDelete(it->first);
            // A record that is already gone counts as restored.
            if (status != kStoreOk && status != kStoreNotFound)
                return status;
        }
        for (const std::string& file : pendingFiles) {
            if (const StoreStatus status = ClearTreePending(m_store, file); status != kStoreOk)
                return status;
        }
        return kStoreOk;
    });
}

} // namespace norvo
