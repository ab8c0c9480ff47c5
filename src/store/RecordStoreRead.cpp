/*
 * Answers the record store's reads: finds by key or index value, walks in key or index order,
 * leading-field scans over many keys, and named texts. Finds and walks share one cursor. Rows are
 * fetched in batches and handed out one per call by deliver, which also makes the two positions
 * the caller passes back. A later read that returns those positions unchanged, with no write since
 * and the rows still young, is served from the buffer. Any other read re-queries from its
 * position.
 */
#include "store/RecordStoreImpl.h"
#include "store/StoreSchema.h"

#include <algorithm>

namespace norvo {

using namespace recordstore;

// Index 0 selects NULL for the column and orders by key; any other index orders by its value with
// key breaking ties, the total order that fetchAfter's two queries rely on. Parameter 9 carries
// the limit, clear of the ?1 and ?2 that the where texts bind.
std::string RecordStore::Impl::selectRows(int index, std::string_view where) const
{
    std::string column = index ? StoreSchema::indexColumn(index) : "NULL";
    std::string order = index ? column + ", key" : "key";
    return "SELECT key, " + column + ", data FROM records" +
           (where.empty() ? std::string() : " WHERE " + std::string(where)) + " ORDER BY " + order +
           " LIMIT ?9";
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since callers bind views such as a truncated key.
int RecordStore::Impl::bindValue(sqlite3_stmt* q, int slot, std::string_view value)
{
    return ::sqlite3_bind_blob(q, slot, value.data(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT);
}

void RecordStore::Impl::clearCursor()
{
    // Every cursor field returns to its default except the row vector, whose allocation the next
    // fetch reuses.
    std::vector<Row> rows = std::move(cursor.rows);
    cursor = Cursor{};
    cursor.rows = std::move(rows);
}

void RecordStore::Impl::resetCursor(int index, int batch)
{
    clearCursor();
    cursor.index = index;
    cursor.batch = batch;
    // cursorAnswers compares these to refuse buffered rows after a write or once kReadAheadAge has
    // passed.
    cursor.writeStamp = g_writeStamp.load(std::memory_order_relaxed);
    cursor.fetchedAt = std::chrono::steady_clock::now();
}

StoreStatus RecordStore::Impl::fetchAfter(int index, std::string_view value, std::int64_t key,
                                          int limit)
{
    if (index == 0)
        return fetch(selectRows(0, "key > ?1"), limit,
                     [&](sqlite3_stmt* q) { return ::sqlite3_bind_int64(q, 1, key); });
    std::string column = StoreSchema::indexColumn(index);
    // Two queries rather than one row-value comparison: SQLite seeks the index on
    // (value, key) only in this form, and a long run of equal values (every note without a
    // reminder) would otherwise be scanned again for each batch.
    StoreStatus status =
        fetch(selectRows(index, column + " = ?1 AND key > ?2"), limit, [&](sqlite3_stmt* q) {
            int rc = bindValue(q, 1, value);
            return rc == SQLITE_OK ? ::sqlite3_bind_int64(q, 2, key) : rc;
        });
    if (status != kStoreOk || cursor.count - cursor.next >= size_t(limit))
        return status;
    // A short first result ends only the run of equal values, not the walk, so exhausted is
    // cleared before the rest is read.
    cursor.exhausted = false;
    // A limit of 16 with 5 rows pending asks the second query for 11.
    int rest = limit - static_cast<int>(cursor.count - cursor.next);
    return fetch(selectRows(index, column + " > ?1"), rest,
                 [&](sqlite3_stmt* q) { return bindValue(q, 1, value); });
}

StoreStatus RecordStore::Impl::deliver(int index, std::string& key, std::string& position1,
                                       std::string& position2, StoreRecord& record)
{
    if (cursor.next >= cursor.count)
        return kStoreNotFound;
    // The row is consumed before unpacking, so a record that cannot be read is passed over by the
    // next call rather than failing it again.
    Row& row = cursor.rows[cursor.next++];
    if (descriptor->unpack(row.data, record) != kStoreOk)
        return fail(kStoreDamaged, "record " + std::to_string(row.key) + " cannot be read");
    key = std::to_string(row.key);
    // For index 2 and key 57, position1 is "2:57"; the cursor keeps both positions so
    // cursorAnswers can recognise them when they are handed back.
    position1 = std::to_string(index) + ":" + key;
    position2 = row.indexValue;
    cursor.valid = true;
    cursor.position1 = position1;
    cursor.position2 = position2;
    return kStoreOk;
}

bool RecordStore::Impl::cursorAnswers(int index, const std::string& position1,
                                      const std::string& position2)
{
    return cursor.valid && cursor.index == index && cursor.position1 == position1 &&
           cursor.position2 == position2 &&
           cursor.writeStamp == g_writeStamp.load(std::memory_order_relaxed) &&
           std::chrono::steady_clock::now() - cursor.fetchedAt < kReadAheadAge;
}

bool RecordStore::Impl::parsePosition(int index, const std::string& position1, std::int64_t& key)
{
    size_t colon = position1.find(':');
    // "2:57" gives key 57 on index 2; on index 3, or without a colon, it is refused.
    if (colon == std::string::npos || position1.substr(0, colon) != std::to_string(index))
        return false;
    return parseKey(std::string_view(position1).substr(colon + 1), key);
}

StoreStatus RecordStore::Impl::readNext(int index, std::string& key, std::string& position1,
                                        std::string& position2, StoreRecord& record, bool fromStart)
{
    if (!fromStart && cursorAnswers(index, position1, position2)) {
        if (cursor.next < cursor.count)
            return deliver(index, key, position1, position2, record);
        // With the buffer spent and the walk marked exhausted, not found comes back without
        // another query.
        if (cursor.exhausted)
            return kStoreNotFound;
    }
    std::int64_t after = 0;
    if (!fromStart && !parsePosition(index, position1, after))
        return fail(kStoreBadPosition,
                    "position \"" + position1 + "\" on index " + std::to_string(index));
    // A walk that goes on reads ahead further each time; a new one starts small.
    bool continuing = cursor.valid && cursor.index == index;
    // continuing is read before resetCursor clears valid; each refill of the same walk doubles the
    // batch up to kMaxBatch, and any other walk starts at kFirstBatch.
    resetCursor(index, continuing ? std::min(cursor.batch * 2, kMaxBatch) : kFirstBatch);
    StoreStatus status = fromStart ? fetch(selectRows(index, {}), cursor.batch,
                                           [](sqlite3_stmt*) { return SQLITE_OK; })
                                   : fetchAfter(index, position2, after, cursor.batch);
    if (status != kStoreOk)
        return status;
    return deliver(index, key, position1, position2, record);
}

StoreStatus RecordStore::VmxGet(int index, int mode, std::string& key, std::string& position1,
                                std::string& position2, StoreRecord& record)
{
    StoreStatus status = getRecord(index, mode, key, position1, position2, record);
    // A caller never sees a stale or half-unpacked record after a failure.
    if (status != kStoreOk)
        record.fields.clear();
    return status;
}

StoreStatus RecordStore::getRecord(int index, int mode, std::string& key, std::string& position1,
                                   std::string& position2, StoreRecord& record)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    // Index 0 is the record key; for any other index, a zero key length in the descriptor marks an
    // index the file lacks.
    if (index != 0 && d.descriptor->indexKeyLength(index) == 0)
        return d.fail(kStoreBadIndex, "index " + std::to_string(index));
    // The flag set by VmxBOF serves one read only, whatever its mode.
    bool fromStart = d.atBof;
    d.atBof = false;

    if (mode == kGetNext || mode == kGetNextPlain)
        return d.readNext(index, key, position1, position2, record, fromStart || position1.empty());
    if (mode != kGetEqual && mode != kGetAtOrAfter)
        return d.fail(kStoreBadMode, "read mode " + std::to_string(mode));

    bool equal = mode == kGetEqual;
    d.resetCursor(index);
    StoreStatus status;
    if (index == 0) {
        std::int64_t number = 0;
        if (!parseKey(key, number))
            return d.fail(kStoreBadKey, "key \"" + key + "\"");
        // An exact read needs one row; the walk that may follow a find-at-or-after reads ahead.
        status =
            d.fetch(d.selectRows(0, equal ? "key = ?1" : "key >= ?1"), equal ? 1 : d.cursor.batch,
                    [&](sqlite3_stmt* q) { return ::sqlite3_bind_int64(q, 1, number); });
    } else {
        std::string_view value(key);
        // With key length 8, "ABCDEFGHIJ" searches for "ABCDEFGH".
        value = value.substr(0, d.descriptor->indexKeyLength(index));
        std::string column = StoreSchema::indexColumn(index);
        status = d.fetch(equal ? d.selectRows(index, column + " = ?1")
                               : d.selectRows(index, column + " >= ?1"),
                         equal ? 1 : d.cursor.batch,
                         [&](sqlite3_stmt* q) { return Impl::bindValue(q, 1, value); });
    }
    if (status != kStoreOk)
        return status;
    if (equal)
        d.cursor.exhausted = false; // only one row was asked for
    // deliver replaces key with the found record number and sets the positions, so a following
    // next walks on from here.
    return d.deliver(index, key, position1, position2, record);
}

StoreStatus RecordStore::VmxBOF()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    d.atBof = true;
    // Dropping the buffer keeps the next walk from being answered by rows of the walk before.
    d.clearCursor();
    return kStoreOk;
}

StoreStatus RecordStore::readLeadingFields(const std::vector<std::int64_t>& keys, int fieldCount,
                                           const LeadingFieldsVisitor& each)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (keys.empty())
        return kStoreOk;
    // The head table replaces whole records only when every field asked for lies at or before the
    // title field and headsCurrent holds.
    if (d.textLayout && fieldCount <= d.textLayout->titleField && d.headsCurrent())
        return d.walkLeadingFields("read text index",
                                   "SELECT id, head FROM " + d.headTable() +
                                       " WHERE id >= ?1 ORDER BY id",
                                   keys, fieldCount, each);
    return d.walkLeadingFields("read records",
                               "SELECT key, data FROM records WHERE key >= ?1 ORDER BY key", keys,
                               fieldCount, each);
}

// keys must ascend: rows are stepped forward from the first key, so a key smaller than one already
// passed is never visited and a repeated key is visited once. Missing keys and rows that
// unpackLeading rejects are skipped; a visitor returning false ends the walk with kStoreOk.
StoreStatus RecordStore::Impl::walkLeadingFields(const char* sqlWhat, const std::string& sql,
                                                 const std::vector<std::int64_t>& keys,
                                                 int fieldCount, const LeadingFieldsVisitor& each)
{
    int rc = SQLITE_OK;
    Use q(statement(sql, &rc));
    if (!q)
        return preparedStatus(rc);
    // Walking on costs a fraction of a seek per row; a hit further ahead than this is sought.
    constexpr std::int64_t kWalkGap = 32;
    // A seek restarts the statement at the first row whose id is at or above the key.
    auto seek = [&](std::int64_t key) {
        (void)::sqlite3_reset(q.get());
        return ::sqlite3_bind_int64(q.get(), 1, key);
    };
    if ((rc = seek(keys.front())) != SQLITE_OK)
        return failSql(rc, sqlWhat);
    StoreRecord record;
    std::size_t next = 0;
    while (next < keys.size()) {
        rc = ::sqlite3_step(q.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return failSql(rc, sqlWhat);
        const std::int64_t key = ::sqlite3_column_int64(q.get(), 0);
        while (next < keys.size() && keys[next] < key)
            ++next; // no such record
        if (next == keys.size())
            break;
        if (keys[next] == key) {
            ++next;
            // The bytes stay in SQLite's page: only the leading fields are copied out.
            const void* blob = ::sqlite3_column_blob(q.get(), 1);
            const std::string_view bytes(static_cast<const char*>(blob),
                                         blob ? ::sqlite3_column_bytes(q.get(), 1) : 0);
            if (descriptor->unpackLeading(bytes, fieldCount, record) == kStoreOk &&
                !each(key, record))
                return kStoreOk;
        }
        // From row 100, a next key of 120 is reached by stepping, and one of 140, 40 ahead, by a
        // new seek.
        if (next < keys.size() && keys[next] - key > kWalkGap &&
            (rc = seek(keys[next])) != SQLITE_OK)
            return failSql(rc, sqlWhat);
    }
    return kStoreOk;
}

StoreStatus RecordStore::VmxReadNote(std::string_view name, std::string& text)
{
    Impl& d = *m_impl;
    // text is empty after every failure, not-found included.
    text.clear();
    if (!d.db)
        return kStoreNotOpen;
    int rc = SQLITE_OK;
    Use q(d.statement("SELECT value FROM named_texts WHERE name = ?1", &rc));
    if (!q)
        return d.preparedStatus(rc);
    if ((rc = ::sqlite3_bind_text(q.get(), 1, name.data(), static_cast<int>(name.size()),
                                  SQLITE_STATIC)) != SQLITE_OK)
        return d.failSql(rc, "read named text");
    rc = ::sqlite3_step(q.get());
    if (rc == SQLITE_DONE)
        return kStoreNotFound;
    if (rc != SQLITE_ROW)
        return d.failSql(rc, "read named text");
    const void* blob = ::sqlite3_column_blob(q.get(), 0);
    // SQLite gives a null pointer for an empty value, hence the zero length.
    text.assign(static_cast<const char*>(blob), blob ? ::sqlite3_column_bytes(q.get(), 0) : 0);
    return kStoreOk;
}

} // namespace norvo
