/*
 * Writes records and named texts within SQLite transactions and keeps the generation numbers that
 * tell whether the text index matches the records. Each write runs beginWrite, then the change,
 * then endWrite. beginWrite takes the write lock and reloads the generations; endWrite stores
 * newly met words and commits, or rolls back. Between beginBulk and endBulk a single transaction
 * spans all writes, and the first failure rolls back the whole bulk. putRecord and deleteRecord
 * update the index at once or, in lazy mode, through pendingText, and noteRecordChange then moves
 * the generations.
 */
#include "store/RecordStoreImpl.h"
#include "store/StoreSchema.h"

namespace norvo {

using namespace recordstore;

// Reloads the generations at the start of every write transaction, because another handle may have
// committed since. textGenerationWritten mirrors the stored text generation, or -1 without an
// index, so noteRecordChange can skip rewriting an unchanged value.
StoreStatus RecordStore::Impl::readGenerations()
{
    int rc = SQLITE_OK;
    auto main = metaNumber("store_meta", "generation", rc);
    if (!main)
        return rc == SQLITE_OK ? fail(kStoreDamaged, "no generation") : failSql(rc, "generation");
    mainGeneration = *main;
    textSynced = false;
    textGenerationWritten = -1;
    if (textAttached) {
        auto text = metaNumber(textMeta(), "generation", rc);
        if (!text)
            return rc == SQLITE_OK ? fail(kStoreDamaged, "no text generation")
                                   : failSql(rc, "text generation");
        textGenerationWritten = *text;
        textSynced = *text == mainGeneration;
        // Example: words kept at generation 7 with the text generation stored as 0. If the main
        // generation is still 7, the index counts as synced. If it is 8, the kept words are
        // dropped, and the mismatch between 0 and 8 later causes a rebuild.
        if (!pendingText.empty()) {
            // Our own waiting words keep the index ours to finish, unless another writer
            // changed the records since; then only a rebuild can make it right.
            if (mainGeneration == pendingGeneration && *text == 0)
                textSynced = true;
            else if (mainGeneration != pendingGeneration)
                pendingText.clear();
        }
    }
    // The first change of this transaction will bump the main generation.
    txnChanged = false;
    return kStoreOk;
}

// In a bulk the transaction is already open, so nothing begins, and after a failed bulk write
// every write is refused until endBulk. BEGIN IMMEDIATE takes the write lock now, so the
// generations read next cannot change before the commit.
StoreStatus RecordStore::Impl::beginWrite()
{
    if (bulkFailed)
        return fail(kStoreBulkAborted, "an earlier write of this bulk failed");
    if (inBulk)
        return kStoreOk;
    int rc = SQLITE_OK;
    Use q(statement("BEGIN IMMEDIATE", &rc));
    if (!q)
        return preparedStatus(rc);
    if ((rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
        return failSql(rc, "begin");
    if (StoreStatus status = readGenerations(); status != kStoreOk)
        return firstFailure(status, rollback());
    return kStoreOk;
}

// ROLLBACK is issued only while a transaction is open, which is when sqlite3_get_autocommit
// returns 0. The words the tokenizer met belong to the undone changes and are dropped.
StoreStatus RecordStore::Impl::rollback()
{
    StoreStatus status = kStoreOk;
    if (::sqlite3_get_autocommit(db) == 0)
        status = exec("ROLLBACK");
    words.clear();
    txnChanged = false;
    noteWrite(); // read-ahead may hold rows of the undone changes
    return status;
}

// kStoreNotFound counts as success, so the transaction commits. In a bulk, a failure rolls back
// the whole bulk and sets bulkFailed, while success leaves the transaction open. detail is saved
// around rollback so that the first failure's text survives.
StoreStatus RecordStore::Impl::endWrite(StoreStatus status)
{
    bool failed = status != kStoreOk && status != kStoreNotFound;
    if (inBulk) {
        if (failed) {
            std::string why = detail;
            status = firstFailure(status, rollback());
            bulkFailed = true;
            detail = why;
        }
        return status;
    }
    if (failed) {
        std::string why = detail;
        status = firstFailure(status, rollback());
        detail = why;
        return status;
    }
    // Adds the met words inside this transaction, before COMMIT.
    if (StoreStatus kept = keepWords(); kept != kStoreOk) {
        std::string why = detail;
        kept = firstFailure(kept, rollback());
        detail = why;
        return kept;
    }
    int rc = SQLITE_OK;
    Use q(statement("COMMIT", &rc));
    if (!q || (rc = ::sqlite3_step(q.get())) != SQLITE_DONE) {
        StoreStatus commitStatus = q ? failSql(rc, "commit") : preparedStatus(rc);
        return firstFailure(commitStatus, rollback());
    }
    txnChanged = false;
    noteWrite(); // what other handles read ahead may now be out of date
    return status;
}

// Runs after each record write. The main generation rises once per transaction, and once per bulk,
// since txnChanged stays set. The text generation follows it only when the index was in step, took
// this change and has no lazy words waiting; otherwise it is set to 0. Example: an eager put moves
// main from 5 to 6 and text to 6, while a lazy put leaves text at 0 until flushPendingText writes
// 6.
StoreStatus RecordStore::Impl::noteRecordChange(bool textUpdated)
{
    noteWrite();
    if (!txnChanged) {
        if (StoreStatus status = setMetaNumber("store_meta", "generation", mainGeneration + 1);
            status != kStoreOk)
            return status;
        ++mainGeneration;
        txnChanged = true;
    }
    if (!textAttached)
        return kStoreOk;
    std::int64_t wanted = textSynced && textUpdated && pendingText.empty() ? mainGeneration : 0;
    if (!textUpdated) {
        textSynced = false;
        pendingText.clear(); // the rebuild will take the words from the records
    }
    // readGenerations checks this to tell whether the waiting words are still this handle's to
    // finish.
    pendingGeneration = mainGeneration;
    // Skipped when the value is unchanged, so a bulk writes the text meta row only when the wanted
    // value changes, not once per record.
    if (textGenerationWritten != wanted) {
        if (StoreStatus status = setTextGeneration(wanted); status != kStoreOk)
            return status;
        textGenerationWritten = wanted;
    }
    return kStoreOk;
}

// Returns true with rc SQLITE_OK when found. It returns false with rc SQLITE_DONE when the key is
// absent, or false with the failing code on an error.
bool RecordStore::Impl::storedData(std::int64_t key, std::string& data, int& rc)
{
    Use q(statement("SELECT data FROM records WHERE key = ?1", &rc));
    if (!q)
        return false;
    if ((rc = ::sqlite3_bind_int64(q.get(), 1, key)) != SQLITE_OK)
        return false;
    rc = ::sqlite3_step(q.get());
    if (rc != SQLITE_ROW)
        return false;
    const void* blob = ::sqlite3_column_blob(q.get(), 0);
    int size = ::sqlite3_column_bytes(q.get(), 0);
    // A zero-length blob can come back as a null pointer, hence the empty string.
    data.assign(static_cast<const char*>(blob), blob ? size : 0);
    rc = SQLITE_OK;
    return true;
}

// Precondition: packed already holds this record packed (VmxPut packs it first), since both the
// row and the heads are written from it. The old words leave the index before the row is replaced,
// either at once or, in lazy mode, by being remembered for the flush.
StoreStatus RecordStore::Impl::putRecord(std::int64_t key, const StoreRecord& record)
{
    bool withText = indexesText();
    if (withText) {
        bool existed = false;
        if (StoreStatus status = lazyText ? keepIndexedWords(key) : unindexStored(key, existed);
            status != kStoreOk)
            return status;
        // Asked again, because the step above may have marked the index out of date because of a
        // damaged stored record.
        withText = indexesText();
    }
    int rc = SQLITE_OK;
    Use q(statement(putSql, &rc));
    if (!q)
        return preparedStatus(rc);
    rc = ::sqlite3_bind_int64(q.get(), 1, key);
    if (rc == SQLITE_OK)
        rc = ::sqlite3_bind_blob(q.get(), 2, packed.data(), static_cast<int>(packed.size()),
                                 SQLITE_STATIC);
    // Slots 3 and up follow the columns of putRecordSql, one for each indexed field, in the same
    // order. Each value is cut to the field's indexKeyLength; for example, with a limit of 16, a
    // 40-byte text stores its first 16 bytes.
    int slot = 3;
    for (int field : descriptor->indexedFields()) {
        if (rc != SQLITE_OK)
            break;
        const std::string& text = record.field(field).text();
        size_t length = std::min(text.size(), size_t(descriptor->indexKeyLength(field)));
        rc = ::sqlite3_bind_blob(q.get(), slot++, text.data(), static_cast<int>(length),
                                 SQLITE_STATIC);
    }
    if (rc != SQLITE_OK || (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
        return failSql(rc, "write record " + std::to_string(key));
    if (withText && !lazyText) {
        RecordStoreText::textsOf(record, *textLayout, newTitle, newBody);
        if (StoreStatus status = textRow(false, key, newTitle, newBody, packed); status != kStoreOk)
            return status;
    }
    // With withText false, noteRecordChange marks the index as behind and drops the waiting words.
    return noteRecordChange(withText);
}

// Removes a record and its words. Eager mode looks the row up first and returns kStoreNotFound
// before deleting; lazy mode learns this only from sqlite3_changes after the DELETE. In both cases
// the generation stays unchanged for a missing key.
StoreStatus RecordStore::Impl::deleteRecord(std::int64_t key)
{
    bool withText = indexesText();
    if (withText) {
        bool existed = false;
        if (lazyText) {
            if (StoreStatus status = keepIndexedWords(key); status != kStoreOk)
                return status;
        } else {
            if (StoreStatus status = unindexStored(key, existed); status != kStoreOk)
                return status;
            if (!existed)
                return kStoreNotFound;
        }
        withText = indexesText();
    }
    int rc = SQLITE_OK;
    Use q(statement("DELETE FROM records WHERE key = ?1", &rc));
    if (!q)
        return preparedStatus(rc);
    if ((rc = ::sqlite3_bind_int64(q.get(), 1, key)) != SQLITE_OK ||
        (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
        return failSql(rc, "delete record " + std::to_string(key));
    if (::sqlite3_changes(db) == 0)
        return kStoreNotFound;
    return noteRecordChange(withText);
}

// During a bulk, automatic WAL checkpoints are turned off and the caches take their bulk sizes.
// The attached text file gets its own cache size.
StoreStatus RecordStore::Impl::bulkSettings(bool bulk)
{
    std::string sql = std::string("PRAGMA main.wal_autocheckpoint=") +
                      (bulk ? "0" : kAutoCheckpointPages) +
                      "; PRAGMA main.cache_size=" + (bulk ? kBulkCacheSize : kCacheSize) + ";";
    if (textAttached)
        sql += std::string("PRAGMA ") + StoreSchema::kTextAlias +
               ".cache_size=" + (bulk ? kBulkTextCacheSize : kTextCacheSize) + ";";
    return exec(sql);
}

// Puts a schema in a rollback journal for a bulk, and back into WAL afterwards. A busy or locked
// file is no error; the mode simply stays as it was.
StoreStatus RecordStore::Impl::bulkJournal(const char* schema, bool bulk)
{
    if (network)
        return kStoreOk; // a rollback journal all along
    const std::string sql =
        std::string("PRAGMA ") + schema + ".journal_mode=" + (bulk ? "DELETE" : "WAL");
    // Another handle's read: leaving the log, stay in it at once rather than wait; going back,
    // a reader that keeps the file busy past the timeout leaves it in the journal mode, which is
    // as safe, until the next update open puts the log back (maintain).
    if (bulk)
        ::sqlite3_busy_timeout(db, 0);
    StoreStatus status = exec(sql);
    // The extended code is masked so that every BUSY or LOCKED variant matches.
    const int rc = ::sqlite3_errcode(db) & 0xFF;
    if (status != kStoreOk && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED))
        status = kStoreOk;
    // Restores the ordinary wait for locks.
    if (bulk)
        ::sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return status;
}

StoreStatus RecordStore::VmxPut(std::string_view key, const StoreRecord& record)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "put on a read-only handle");
    std::int64_t number = 0;
    if (!parseKey(key, number))
        return d.fail(kStoreBadKey, "key \"" + std::string(key) + "\"");
    // Check the record before anything is written, so a bad record never costs a bulk.
    if (StoreStatus status = d.descriptor->pack(record, d.packed, &d.detail); status != kStoreOk)
        return status;
    if (StoreStatus status = d.beginWrite(); status != kStoreOk)
        return status;
    // putRecord writes the bytes that pack left in d.packed.
    return d.endWrite(d.putRecord(number, record));
}

StoreStatus RecordStore::VmxDelete(std::string_view key)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "delete on a read-only handle");
    std::int64_t number = 0;
    if (!parseKey(key, number))
        return d.fail(kStoreBadKey, "key \"" + std::string(key) + "\"");
    if (StoreStatus status = d.beginWrite(); status != kStoreOk)
        return status;
    return d.endWrite(d.deleteRecord(number));
}

StoreStatus RecordStore::VmxWriteNote(std::string_view name, std::string_view text)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "named text on a read-only handle");
    if (name.empty())
        return d.fail(kStoreBadArgument, "a named text needs a name");
    if (StoreStatus status = d.beginWrite(); status != kStoreOk)
        return status;
    int rc = SQLITE_OK;
    StoreStatus status = kStoreOk;
    {
        // The old row goes first, so a name written in another case takes the new spelling.
        Use q(d.statement("INSERT OR REPLACE INTO named_texts(name, value) VALUES(?1, ?2)", &rc));
        if (!q)
            status = d.preparedStatus(rc);
        else if ((rc = ::sqlite3_bind_text(q.get(), 1, name.data(), static_cast<int>(name.size()),
                                           SQLITE_STATIC)) != SQLITE_OK ||
                 (rc = ::sqlite3_bind_blob(q.get(), 2, text.data(), static_cast<int>(text.size()),
                                           SQLITE_STATIC)) != SQLITE_OK ||
                 (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
            status = d.failSql(rc, "write named text");
    }
    // q's scope has closed before endWrite runs.
    return d.endWrite(status);
}

// Bulk settings come first, then the journal, then the transaction, and each failure undoes the
// earlier steps. inBulk is set only after beginWrite, so that this call really opens the
// transaction.
StoreStatus RecordStore::beginBulk()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "bulk on a read-only handle");
    if (d.inBulk)
        return d.fail(kStoreBadArgument, "a bulk is already running");
    if (StoreStatus status = d.bulkSettings(true); status != kStoreOk)
        return firstFailure(status, d.bulkSettings(false));
    if (StoreStatus status = d.bulkJournal("main", true); status != kStoreOk)
        return firstFailure(status, d.bulkSettings(false));
    if (StoreStatus status = d.beginWrite(); status != kStoreOk)
        return firstFailure(firstFailure(status, d.bulkJournal("main", false)),
                            d.bulkSettings(false));
    d.inBulk = true;
    d.bulkFailed = false;
    return kStoreOk;
}

// inBulk is cleared first so that endWrite takes its commit path. A failed bulk was already rolled
// back by endWrite, so here it only reports kStoreBulkAborted.
StoreStatus RecordStore::endBulk(bool commit)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!d.inBulk)
        return d.fail(kStoreBadArgument, "no bulk is running");
    d.inBulk = false;
    StoreStatus status = kStoreOk;
    if (d.bulkFailed) {
        d.bulkFailed = false;
        status = kStoreBulkAborted;
    } else if (!commit) {
        status = d.rollback();
    } else {
        status = d.endWrite(kStoreOk);
    }
    // The ordinary settings come back whatever happened; failing that is worth a report only
    // when the bulk itself went well.
    return firstFailure(firstFailure(status, d.bulkJournal("main", false)), d.bulkSettings(false));
}

} // namespace norvo
