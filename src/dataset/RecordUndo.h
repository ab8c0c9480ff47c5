#pragma once
// The records an operation over notes is about to change, kept as they were. Record changes
// are committed before the tree files are written (a tree item must never point at a record
// that is not there); when a tree write then fails, restore() takes the record changes back
// in one transaction, so the operation leaves the data set as it was.

#include "store/RecordStoreRecord.h"
#include "store/RecordStoreStatus.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvo {

class RecordStore;

class RecordUndo
{
public:
    explicit RecordUndo(RecordStore& store) : m_store(store) {}

    // Keeps the record `key` as it is now, or that there is none. kStoreOk, or the read error
    // (the operation must not go ahead without a way back).
    StoreStatus remember(const std::string& key);
    // Puts every remembered record back as it was (removing those that were not there) and
    // takes `pendingFiles` off the pending list (TreeRecovery.h), all in one transaction.
    StoreStatus restore(const std::vector<std::string>& pendingFiles);

private:
    RecordStore& m_store;
    std::vector<std::pair<std::string, std::optional<StoreRecord>>> m_kept;
};

// Runs `writes` as one transaction of `store`: kStoreOk when all of it was committed, else the
// first failure, with nothing of it written.
template <typename Writes> StoreStatus InOneTransaction(RecordStore& store, Writes&& writes);

} // namespace norvo

#include "store/RecordStore.h"
#include "store/RecordStoreStatus.h"

namespace norvo {

template <typename Writes> StoreStatus InOneTransaction(RecordStore& store, Writes&& writes)
{
    if (const StoreStatus status = store.beginBulk(); status != kStoreOk)
        return status;
    const StoreStatus status = writes();
    if (status != kStoreOk) {
        (void)store.endBulk(false);
        return status;
    }
    return store.endBulk(true);
}

} // namespace norvo
