/*
 * Keeps an FTS5 index of each record's title and body in step with the records table and answers
 * word searches and word-prefix lists from it. It also keeps, where the index file has them, a
 * table of each record's leading bytes (heads) and a list of every word met. The records and the
 * index each keep a generation number in their meta tables, and a search compares them in
 * prepareTextQuery: a mismatch leads to a full rebuild unless the handle is read-only or rebuilds
 * are deferred. In lazy mode, the words a record had when first changed wait in pendingText, and
 * flushPendingText swaps them for the current ones before a search. Every index write runs between
 * beginWrite and endWrite.
 */
#include "store/RecordStoreImpl.h"
#include "store/StoreSchema.h"

#include <algorithm>
#include <limits>

namespace norvo {

using namespace recordstore;

// Adds a record's words to the contentless FTS5 table, or removes them through the 'delete'
// command, which needs the exact title and body that were indexed. When the heads table exists, it
// then stores or drops the bytes of packedRecord up to and through the title field. packedRecord
// is not read on removal.
StoreStatus RecordStore::Impl::textRow(bool remove, std::int64_t key, const std::string& title,
                                       const std::string& body, std::string_view packedRecord)
{
    int rc = SQLITE_OK;
    Use q(statement(remove
                        ? "INSERT INTO " + textTable() +
                              "(note_text, rowid, title, body) VALUES('delete', ?1, ?2, ?3)"
                        : "INSERT INTO " + textTable() + "(rowid, title, body) VALUES(?1, ?2, ?3)",
                    &rc));
    if (!q)
        return preparedStatus(rc);
    // The texts are bound SQLITE_STATIC, which is sound only because the step runs here, while
    // title and body are still alive.
    if ((rc = ::sqlite3_bind_int64(q.get(), 1, key)) != SQLITE_OK ||
        (rc = ::sqlite3_bind_text(q.get(), 2, title.data(), static_cast<int>(title.size()),
                                  SQLITE_STATIC)) != SQLITE_OK ||
        (rc = ::sqlite3_bind_text(q.get(), 3, body.data(), static_cast<int>(body.size()),
                                  SQLITE_STATIC)) != SQLITE_OK ||
        (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
        return failSql(rc, "text index");
    // Index files without a heads table need only the words.
    if (!headsListed)
        return kStoreOk;
    std::optional<std::size_t> headSize;
    // leadingSize gives the byte count of the packed fields up to and through the title. If it
    // gives none, the record cannot be cut there and the row is refused.
    if (!remove && !(headSize = descriptor->leadingSize(packedRecord, textLayout->titleField)))
        return fail(kStoreBadRecord, "text index: a record without its leading fields");
    Use h(statement(remove ? "DELETE FROM " + headTable() + " WHERE id = ?1"
                           : "INSERT OR REPLACE INTO " + headTable() + "(id, head) VALUES(?1, ?2)",
                    &rc));
    if (!h)
        return preparedStatus(rc);
    if ((rc = ::sqlite3_bind_int64(h.get(), 1, key)) != SQLITE_OK ||
        (!remove &&
         (rc = ::sqlite3_bind_blob(h.get(), 2, packedRecord.data(), static_cast<int>(*headSize),
                                   SQLITE_STATIC)) != SQLITE_OK) ||
        (rc = ::sqlite3_step(h.get())) != SQLITE_DONE)
        return failSql(rc, "text index");
    return kStoreOk;
}

// Always writes the text generation. It also writes heads-generation, but only when that was level
// with the text generation before this write or headsRewritten says every head was just written
// again. Example: text 4 and heads 3, writing 5 leaves heads at 3, so headsCurrent stays false
// until a rebuild passes headsRewritten.
StoreStatus RecordStore::Impl::setTextGeneration(std::int64_t generation, bool headsRewritten)
{
    // Kept fields that a writer not knowing them left behind stay marked so until a rebuild
    // writes them all again: a later change here must not make them look current.
    bool headsInStep = headsRewritten;
    if (headsListed && !headsRewritten) {
        int rc = SQLITE_OK;
        auto text = metaNumber(textMeta(), "generation", rc);
        auto heads = metaNumber(textMeta(), "heads-generation", rc);
        // A number that cannot be read counts as out of step.
        headsInStep = text && heads && *text == *heads;
    }
    if (StoreStatus status = setMetaNumber(textMeta(), "generation", generation);
        status != kStoreOk || !headsListed || !headsInStep)
        return status;
    return setMetaNumber(textMeta(), "heads-generation", generation);
}

// True only when the heads can stand in for the records in a list of hits: the index is attached,
// it has heads, no lazy words wait, and the main, text and heads generations are all equal.
bool RecordStore::Impl::headsCurrent()
{
    if (!textAttached || !headsListed || !pendingText.empty())
        return false;
    int rc = SQLITE_OK;
    auto main = metaNumber("store_meta", "generation", rc);
    auto text = metaNumber(textMeta(), "generation", rc);
    auto heads = metaNumber(textMeta(), "heads-generation", rc);
    return main && text && heads && *main == *text && *text == *heads;
}

// Takes the stored version of key out of the index before it is replaced or deleted. existed
// reports whether a row was there. A missing row is no error, because storedData leaves rc at
// SQLITE_DONE for it.
StoreStatus RecordStore::Impl::unindexStored(std::int64_t key, bool& existed)
{
    int rc = SQLITE_OK;
    existed = storedData(key, oldData, rc);
    if (!existed)
        return rc == SQLITE_DONE ? kStoreOk : failSql(rc, "read");
    if (descriptor->unpack(oldData, scratch) != kStoreOk) {
        // The words of a damaged record cannot be named for removal. Replacing or deleting
        // it is how it gets repaired, so that goes ahead, and the index is marked out of
        // date to be made again from the records.
        textSynced = false;
        return kStoreOk;
    }
    RecordStoreText::textsOf(scratch, *textLayout, oldTitle, oldBody);
    return textRow(true, key, oldTitle, oldBody);
}

// Lazy counterpart of unindexStored: instead of deleting words now, it remembers the words the
// index holds for key, so flushPendingText can remove them later. Only a key's first change is
// kept, because the index still holds that version's words, not those of later puts. indexed false
// means no row existed, so there is nothing to remove at flush.
StoreStatus RecordStore::Impl::keepIndexedWords(std::int64_t key)
{
    if (pendingText.count(key) != 0)
        return kStoreOk;
    int rc = SQLITE_OK;
    PendingText pending;
    pending.indexed = storedData(key, oldData, rc);
    if (!pending.indexed) {
        if (rc != SQLITE_DONE)
            return failSql(rc, "read");
    } else if (descriptor->unpack(oldData, scratch) != kStoreOk) {
        textSynced = false; // as unindexStored: a damaged record's words cannot be named
        return kStoreOk;
    } else {
        RecordStoreText::textsOf(scratch, *textLayout, pending.title, pending.body);
    }
    pendingText.emplace(key, std::move(pending));
    return kStoreOk;
}

// Applies all kept changes in one write transaction. For each key it removes the remembered words,
// then indexes the record as it stands now. In a bulk it does nothing and the words stay pending.
// On a failure endWrite rolls back and pendingText is kept, so a later flush can try again.
StoreStatus RecordStore::Impl::flushPendingText()
{
    if (pendingText.empty() || !textAttached || inBulk)
        return kStoreOk;
    if (StoreStatus status = beginWrite(); status != kStoreOk)
        return status;
    // The empty transaction is still ended, which releases the write lock taken by beginWrite.
    if (pendingText.empty()) // another writer's change cleared them (readGenerations)
        return endWrite(kStoreOk);
    StoreStatus status = kStoreOk;
    for (auto& [key, pending] : pendingText) {
        if (pending.indexed &&
            (status = textRow(true, key, pending.title, pending.body)) != kStoreOk)
            break;
        int rc = SQLITE_OK;
        // A key deleted after its change was kept has no row. Its old words are already out, so it
        // is skipped.
        if (!storedData(key, oldData, rc)) {
            if (rc != SQLITE_DONE) {
                status = failSql(rc, "read");
                break;
            }
            continue;
        }
        if (descriptor->unpack(oldData, scratch) != kStoreOk)
            continue; // left out, as a rebuild leaves it out
        RecordStoreText::textsOf(scratch, *textLayout, newTitle, newBody);
        // oldData is passed as the packed record so that the heads row gets its leading bytes.
        if ((status = textRow(false, key, newTitle, newBody, oldData)) != kStoreOk)
            break;
    }
    if (status == kStoreOk) {
        // noteRecordChange left the text generation at 0 while words waited. Only here does it
        // become the main one again.
        status = setTextGeneration(mainGeneration);
        if (status == kStoreOk)
            textGenerationWritten = mainGeneration;
    }
    status = endWrite(status);
    // Cleared only after the commit succeeded.
    if (status == kStoreOk)
        pendingText.clear();
    return status;
}

// Fills a heads table for an index file that lacks one, from every record in key order, and stamps
// heads-generation with the current main generation. headsListed becomes true only if the whole
// transaction commits, so after a failure textRow keeps skipping heads.
StoreStatus RecordStore::Impl::addHeads()
{
    if (StoreStatus status = beginWrite(); status != kStoreOk)
        return status;
    StoreStatus status =
        exec("CREATE TABLE IF NOT EXISTS " + headTable() + "(id INTEGER PRIMARY KEY, head BLOB)");
    int rc = SQLITE_OK;
    if (status == kStoreOk) {
        Use all(statement("SELECT key, data FROM records ORDER BY key", &rc));
        Use put(
            statement("INSERT OR REPLACE INTO " + headTable() + "(id, head) VALUES(?1, ?2)", &rc));
        if (!all || !put)
            status = preparedStatus(rc);
        while (status == kStoreOk && (rc = ::sqlite3_step(all.get())) == SQLITE_ROW) {
            const void* blob = ::sqlite3_column_blob(all.get(), 1);
            const std::string_view data(static_cast<const char*>(blob),
                                        blob ? ::sqlite3_column_bytes(all.get(), 1) : 0);
            const std::optional<std::size_t> size =
                descriptor->leadingSize(data, textLayout->titleField);
            if (!size)
                continue; // a record that cannot be listed is not in the index either
            ::sqlite3_reset(put.get());
            if ((rc = ::sqlite3_bind_int64(put.get(), 1, ::sqlite3_column_int64(all.get(), 0))) !=
                    SQLITE_OK ||
                (rc = ::sqlite3_bind_blob(put.get(), 2, data.data(), static_cast<int>(*size),
                                          SQLITE_STATIC)) != SQLITE_OK ||
                (rc = ::sqlite3_step(put.get())) != SQLITE_DONE)
                status = failSql(rc, "text index");
        }
        // A finished walk leaves rc at SQLITE_DONE. Any other code with status still ok is a read
        // error.
        if (status == kStoreOk && rc != SQLITE_DONE)
            status = failSql(rc, "read records");
    }
    // Written directly, which leaves the text generation as it is.
    if (status == kStoreOk)
        status = exec("INSERT OR REPLACE INTO " + textMeta() + " VALUES('heads-generation', " +
                      std::to_string(mainGeneration) + ")");
    status = endWrite(status);
    headsListed = status == kStoreOk;
    return status;
}

// Empties the FTS table through its delete-all command, along with the word list and the heads,
// then indexes every readable record again. It must run inside a write transaction, which callers
// give it through beginWrite/endWrite or a running bulk. Afterwards the main, text and heads
// generations match and no lazy words remain.
StoreStatus RecordStore::Impl::rebuildText()
{
    if (StoreStatus status =
            exec("INSERT INTO " + textTable() + "(note_text) VALUES('delete-all')" +
                 (wordsListed ? "; DELETE FROM " + wordTable() : std::string()) +
                 (headsListed ? "; DELETE FROM " + headTable() : std::string()));
        status != kStoreOk)
        return status;
    int rc = SQLITE_OK;
    Use all(statement("SELECT key, data FROM records ORDER BY key", &rc));
    if (!all)
        return preparedStatus(rc);
    while ((rc = ::sqlite3_step(all.get())) == SQLITE_ROW) {
        std::int64_t key = ::sqlite3_column_int64(all.get(), 0);
        const void* blob = ::sqlite3_column_blob(all.get(), 1);
        int size = ::sqlite3_column_bytes(all.get(), 1);
        std::string_view data(static_cast<const char*>(blob), blob ? size : 0);
        // A record that cannot be read cannot be shown either; leaving it out of the index
        // keeps one bad record from keeping every other note out of the search.
        if (descriptor->unpack(data, scratch) != kStoreOk)
            continue;
        RecordStoreText::textsOf(scratch, *textLayout, newTitle, newBody);
        if (StoreStatus status = textRow(false, key, newTitle, newBody, data); status != kStoreOk)
            return status;
    }
    if (rc != SQLITE_DONE)
        return failSql(rc, "read records");
    // headsRewritten is true because every heads row was just written, so heads-generation is
    // brought level too.
    if (StoreStatus status = setTextGeneration(mainGeneration, true); status != kStoreOk)
        return status;
    textGenerationWritten = mainGeneration;
    textSynced = true;
    pendingText.clear(); // every record's words are in now
    return kStoreOk;
}

// Rebuilds in a transaction of its own, with bulk cache settings and the text file in a rollback
// journal, then puts both back. firstFailure reports the first error while the restores are still
// attempted.
StoreStatus RecordStore::Impl::rebuildTextTransaction()
{
    // If switching to bulk settings fails, the ordinary ones are still put back.
    if (StoreStatus status = bulkSettings(true); status != kStoreOk)
        return firstFailure(status, bulkSettings(false));
    // The index is written anew: through a rollback journal its pages are written once.
    StoreStatus status = bulkJournal(StoreSchema::kTextAlias, true);
    if (status == kStoreOk)
        status = beginWrite();
    if (status == kStoreOk)
        status = endWrite(rebuildText());
    status = firstFailure(status, bulkJournal(StoreSchema::kTextAlias, false));
    return firstFailure(status, bulkSettings(false));
}

// In SQLite, LIMIT -1 means no limit, and the smallest int64 as afterKey lets every rowid through,
// so all matches come back.
StoreStatus RecordStore::ftsQuery(const std::string& ftsMatchExpression,
                                  std::vector<std::string>& keys)
{
    return ftsQueryPage(ftsMatchExpression, std::numeric_limits<std::int64_t>::min(), -1, keys);
}

// Runs before every search. It fails without a handle, a text layout or an attached index, and it
// flushes lazy words on a writable handle. A stale index is rebuilt unless the handle is read-only
// or rebuilds are deferred.
StoreStatus RecordStore::Impl::prepareTextQuery()
{
    if (!db)
        return kStoreNotOpen;
    if (!textLayout)
        return fail(kStoreNoTextIndex, meta.descriptor);
    if (!textAttached)
        return fail(kStoreTextIndexStale, "the text index could not be opened");
    if (!readOnly) {
        if (StoreStatus status = flushPendingText(); status != kStoreOk)
            return status;
    }

    // Compares the main and text generations, and yields nullopt when either cannot be read.
    auto synced = [&]() -> std::optional<bool> {
        int rc = SQLITE_OK;
        auto main = metaNumber("store_meta", "generation", rc);
        auto text = metaNumber(textMeta(), "generation", rc);
        if (!main || !text)
            return std::nullopt;
        return *main == *text;
    };
    auto now = synced();
    // The two files are read one after the other; a writer committing in between can make them
    // look apart for a moment, so look twice before calling the index stale.
    if (now && !*now && !inBulk)
        now = synced();
    if (!now)
        return fail(kStoreDamaged, "the generations cannot be read");
    if (!*now) {
        if (readOnly || deferText)
            return fail(kStoreTextIndexStale, "the text index waits for a rebuild");
        // In a bulk the rebuild joins the bulk's transaction, and endWrite there only rolls back
        // on failure.
        return inBulk ? endWrite(rebuildText()) : rebuildTextTransaction();
    }
    // An index file made before the leading fields were kept gets them once, at its first
    // search. They only spare later lists a walk over the records, so a failure here leaves
    // the lists to the records and does not fail the search.
    if (!readOnly && !inBulk && !headsListed && !headsTried) {
        // Set before trying, so that a failed attempt is not repeated at every search on this
        // handle.
        headsTried = true;
        (void)addHeads();
    }
    return kStoreOk;
}

// Returns up to limit matches whose rowid is above afterKey, in rowid order, as decimal text.
// Example: matches 12, 41, 57 and 90 with afterKey 40 and limit 2 give "41" and "57", and the next
// page passes 57. keys is empty on any failure.
StoreStatus RecordStore::ftsQueryPage(const std::string& ftsMatchExpression, std::int64_t afterKey,
                                      int limit, std::vector<std::string>& keys)
{
    Impl& d = *m_impl;
    keys.clear();
    if (StoreStatus status = d.prepareTextQuery(); status != kStoreOk)
        return status;

    int rc = SQLITE_OK;
    // FTS5 walks its rowids in order and stops at the limit, so a page costs what it returns.
    Use q(d.statement("SELECT rowid FROM " + d.textTable() +
                          " WHERE note_text MATCH ?1 AND rowid > ?2 ORDER BY rowid LIMIT ?3",
                      &rc));
    if (!q)
        return d.preparedStatus(rc);
    if ((rc = ::sqlite3_bind_text(q.get(), 1, ftsMatchExpression.data(),
                                  static_cast<int>(ftsMatchExpression.size()), SQLITE_STATIC)) !=
            SQLITE_OK ||
        (rc = ::sqlite3_bind_int64(q.get(), 2, afterKey)) != SQLITE_OK ||
        (rc = ::sqlite3_bind_int(q.get(), 3, limit)) != SQLITE_OK)
        return d.failSql(rc, "search");
    while ((rc = ::sqlite3_step(q.get())) == SQLITE_ROW)
        keys.push_back(std::to_string(::sqlite3_column_int64(q.get(), 0)));
    if (rc != SQLITE_DONE) {
        keys.clear();
        // FTS5 reports a query it cannot parse as a plain SQL error.
        return (rc & 0xFF) == SQLITE_ERROR ? d.fail(kStoreBadQuery, ::sqlite3_errmsg(d.db))
                                           : d.failSql(rc, "search");
    }
    return kStoreOk;
}

// Lists the indexed words that start with word once it is folded. words is left unset when more
// than most are found, when no word table exists, or when folding fails or yields an empty string.
StoreStatus RecordStore::wordsStartingWith(std::string_view word, std::size_t most,
                                           std::optional<std::vector<std::string>>& words)
{
    Impl& d = *m_impl;
    words.reset();
    if (StoreStatus status = d.prepareTextQuery(); status != kStoreOk)
        return status;
    std::optional<std::string> folded = d.words.fold(word);
    if (!d.wordsListed || !folded || folded->empty())
        return kStoreOk;
    // Every word that starts with the folded one sorts between it and it followed by a byte
    // no UTF-8 text holds.
    std::string above = *folded + '\xFF';
    int rc = SQLITE_OK;
    Use q(d.statement("SELECT word FROM " + d.wordTable() +
                          " WHERE word >= ?1 AND word < ?2 ORDER BY word LIMIT ?3",
                      &rc));
    if (!q)
        return d.preparedStatus(rc);
    if ((rc = ::sqlite3_bind_text(q.get(), 1, folded->data(), static_cast<int>(folded->size()),
                                  SQLITE_STATIC)) != SQLITE_OK ||
        (rc = ::sqlite3_bind_text(q.get(), 2, above.data(), static_cast<int>(above.size()),
                                  SQLITE_STATIC)) != SQLITE_OK ||
        (rc = ::sqlite3_bind_int64(q.get(), 3, static_cast<std::int64_t>(most) + 1)) != SQLITE_OK)
        return d.failSql(rc, "search");
    std::vector<std::string> found;
    while ((rc = ::sqlite3_step(q.get())) == SQLITE_ROW)
        found.emplace_back(reinterpret_cast<const char*>(::sqlite3_column_text(q.get(), 0)),
                           static_cast<std::size_t>(::sqlite3_column_bytes(q.get(), 0)));
    if (rc != SQLITE_DONE)
        return d.failSql(rc, "search");
    // Words of a bulk still running are in the index but not yet in the list.
    for (const std::string& seen : d.words.seen()) {
        // Only the first folded-size bytes are compared, so a seen word shorter than folded never
        // matches. Added words go after the sorted ones rather than into their order.
        if (seen.compare(0, folded->size(), *folded) == 0 &&
            std::find(found.begin(), found.end(), seen) == found.end())
            found.push_back(seen);
    }
    // The bulk's words count as well, so they too can push the total over most.
    if (found.size() <= most)
        words = std::move(found);
    return kStoreOk;
}

// endWrite runs this before COMMIT, so the words the tokenizer met in this transaction enter the
// word table together with the index. INSERT OR IGNORE skips words already listed. Without an
// attached index or a word table, the seen words are simply dropped.
StoreStatus RecordStore::Impl::keepWords()
{
    if (!textAttached || !wordsListed || words.empty()) {
        words.clear();
        return kStoreOk;
    }
    int rc = SQLITE_OK;
    Use q(statement("INSERT OR IGNORE INTO " + wordTable() + " VALUES(?1)", &rc));
    if (!q)
        return preparedStatus(rc);
    for (const std::string& word : words.seen()) {
        if ((rc = ::sqlite3_bind_text(q.get(), 1, word.data(), static_cast<int>(word.size()),
                                      SQLITE_STATIC)) != SQLITE_OK ||
            (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
            return failSql(rc, "text index words");
        ::sqlite3_reset(q.get());
    }
    words.clear();
    return kStoreOk;
}

// Only sets a flag. prepareTextQuery then answers a stale index with kStoreTextIndexStale instead
// of rebuilding it.
void RecordStore::setDeferTextIndex(bool defer)
{
    m_impl->deferText = defer;
}

bool RecordStore::deferTextIndex() const
{
    return m_impl->deferText;
}

// Turning lazy mode off applies the waiting words at once on an open, writable handle. Turning it
// on writes nothing.
StoreStatus RecordStore::setLazyTextIndex(bool lazy)
{
    Impl& d = *m_impl;
    d.lazyText = lazy;
    return lazy || !d.db || d.readOnly ? kStoreOk : d.flushPendingText();
}

StoreStatus RecordStore::flushTextIndex()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    // A read-only handle has nothing to write, so it reports success.
    return d.readOnly ? kStoreOk : d.flushPendingText();
}

bool RecordStore::textIndexPending() const
{
    return !m_impl->pendingText.empty();
}

// Inside a bulk the rebuild joins the bulk's transaction; otherwise rebuildTextTransaction gives
// it one of its own.
StoreStatus RecordStore::rebuildTextIndex()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!d.textLayout)
        return d.fail(kStoreNoTextIndex, d.meta.descriptor);
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "rebuild on a read-only handle");
    if (!d.textAttached)
        return d.fail(kStoreTextIndexStale, "the text index could not be opened");
    if (d.inBulk)
        return d.endWrite(d.rebuildText());
    return d.rebuildTextTransaction();
}

} // namespace norvo
