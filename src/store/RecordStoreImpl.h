#pragma once
// The insides of RecordStore, shared by the files that implement it: RecordStore.cpp (the
// handle, statements, meta values), RecordStoreOpen.cpp (creating, opening, locking,
// checkpoints), RecordStoreRead.cpp (keys and index walks), RecordStoreWrite.cpp (write
// transactions, generations, bulk) and RecordStoreTextIndex.cpp (the full-text index). Only
// the store's own files include it.

#include "store/IndexedWords.h"
#include "store/RecordStore.h"
#include "store/RecordStoreLock.h"
#include "store/RecordStoreMeta.h"
#include "store/RecordStoreText.h"
#include "store/StoreSchema.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norvo {

namespace recordstore {

// How long a write waits for another connection's transaction before giving up with
// kStoreBusy. Long enough for any single save, short enough that a stuck program is noticed.
inline constexpr int kBusyTimeoutMs = 5000;
// Page cache per handle (negative: KiB). Keeps the indexes and recent records in memory.
inline constexpr const char* kCacheSize = "-16384";
// While a bulk runs: a larger cache, so index pages are not written out and read back again
// and again, and no checkpoint in the bulk's commit; the log is copied into the database
// file by VmxFlush, VmxClose or the next ordinary commit. What was committed is durable either
// way: the log is flushed to the disk at the commit.
inline constexpr const char* kBulkCacheSize = "-131072";
inline constexpr const char* kBulkTextCacheSize = "-32768";
inline constexpr const char* kTextCacheSize = "-2000";
inline constexpr const char* kAutoCheckpointPages = "1000";
// Index walks read ahead this many rows at a time, growing up to the maximum, so a walk costs
// one query per batch rather than one per record while a short lookup stays cheap.
inline constexpr int kFirstBatch = 8;
inline constexpr int kMaxBatch = 256;
inline constexpr std::chrono::milliseconds kReadAheadAge{50};
// Records are read straight from a memory map of the .isd instead of being copied page by page
// into the cache. SQLite maps only what the file holds when a read begins and never shrinks
// a record file (no VACUUM here), so a file cut short before opening reads as damaged; only a
// foreign program truncating it while open could fault. Requests above SQLite's build limit
// are clamped to it.
inline constexpr const char* kMmapSize = "2147418112";

// The first of two results that failed: the error that started a cleanup is the one to
// report, a failing cleanup only when everything before it went well.
inline StoreStatus firstFailure(StoreStatus first, StoreStatus second)
{
    return first != kStoreOk ? first : second;
}

// Maps SQLite's result to the store's status; the detail is left to the caller.
StoreStatus statusOf(int rc);
// A full disk or a missing permission by the system's error number; `otherwise` for the rest.
StoreStatus statusOfErrno(int error, StoreStatus otherwise);
// A record number in decimal, with at most one leading blank; nothing else (no "+", no
// leading zeros, no other blanks), so every record has exactly one key text.
bool parseKey(std::string_view key, std::int64_t& number);

// A prepared statement in use: reset when the scope ends, so it holds no read transaction and
// can be used again. The reset repeats the step's error, which the caller has already handled.
class Use
{
public:
    explicit Use(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~Use()
    {
        if (m_stmt)
            (void)::sqlite3_reset(m_stmt);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt* m_stmt;
};

// A record read from an index walk, waiting to be handed out.
struct Row
{
    std::int64_t key = 0;
    std::string indexValue;
    std::string data;
};

// Every write through any handle of this process moves this on, so a read-ahead notices
// changes made by the other handles of the program, not only its own.
inline std::atomic<std::uint64_t> g_writeStamp{0};

inline void noteWrite()
{
    g_writeStamp.fetch_add(1, std::memory_order_relaxed);
}

// The read-ahead of an index walk. It answers a next-read only when the caller hands back the
// very position texts this handle gave out last, no handle of this process has written since,
// and it is younger than kReadAheadAge; anything else makes the next read seek afresh from the
// position. Asking SQLite whether another process wrote (PRAGMA data_version) costs a read
// transaction per call, more than the read itself, so another process's change is seen by a
// walk after kReadAheadAge at the latest, as if it had been made that much later.
struct Cursor
{
    bool valid = false;
    int index = -1;
    std::string position1;
    std::string position2;
    std::vector<Row> rows; // rows[0..count) are current; the rest keep their buffers for reuse
    size_t count = 0;
    size_t next = 0;
    bool exhausted = false; // the last query returned everything there was
    int batch = kFirstBatch;
    std::uint64_t writeStamp = 0;
    std::chrono::steady_clock::time_point fetchedAt;
};

} // namespace recordstore

struct RecordStore::Impl
{
    sqlite3* db = nullptr;
    std::string base;
    int mode = 0;
    bool readOnly = true;
    std::optional<RecordDescriptor> descriptor;
    std::optional<RecordTextLayout> textLayout;
    RecordStoreMeta meta;
    bool textAttached = false;
    // On a network file system: a rollback journal and no memory map (see FileSystemKind.h).
    bool network = false;
    // Read without locks or a log: a read-only handle of a file in a folder it cannot write,
    // with no log beside it (nobody is writing).
    bool immutable = false;
    RecordStoreLock lock;
    std::string detail;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    std::string putSql;

    // Write transaction state.
    bool inBulk = false;
    bool bulkFailed = false;
    bool txnChanged = false; // the main generation was raised in this transaction
    bool textSynced = false; // the text index matches the records right now
    std::int64_t mainGeneration = 0;
    std::int64_t textGenerationWritten = -1;
    bool deferText = false;
    // Lazy text index: the words of each changed record are indexed at the next flush
    // (flushTextIndex, a query, a scrub, the close). Until then the index still holds the words
    // listed here, which the flush removes; the file says the index is out of date, so a crash
    // in between ends in a rebuild instead of a wrong index.
    struct PendingText
    {
        bool indexed = false; // the index holds words for this key
        std::string title, body;
    };
    bool lazyText = false;
    std::map<std::int64_t, PendingText> pendingText;
    // The words met since the last commit, and whether the attached index lists its words (an
    // index file made before the list existed does not; its prefixes are left to FTS5).
    recordstore::IndexedWords words;
    bool wordsListed = false;
    // Whether the attached index keeps the leading fields of its records (text_heads); an
    // index file made before them does not, and lists of hits then read the records.
    bool headsListed = false;
    bool headsTried = false;             // addHeads runs once per handle, also when it fails
    std::int64_t pendingGeneration = -1; // the main generation after our last write

    bool atBof = false;
    recordstore::Cursor cursor;

    // Scratch buffers reused between calls, so a bulk load does not allocate per record.
    std::string packed;
    std::string oldData;
    std::string oldTitle, oldBody, newTitle, newBody;
    StoreRecord scratch;

    // A handle dropped while open closes here. Who cares whether the close succeeded calls
    // VmxClose first; a destructor has nobody left to tell.
    ~Impl() { [[maybe_unused]] StoreStatus closed = close(); }

    StoreStatus fail(StoreStatus status, std::string text);
    StoreStatus failSql(int rc, std::string_view what);
    // Keeps SQLite's message for `what` as the detail of the last error.
    void noteSqlError(int rc, std::string_view what);
    // The status of a failed SQLite call whose message is already in the detail; a full disk
    // or a missing permission behind an I/O error is told by the system's error number, which
    // the detail then names.
    StoreStatus withSystemError(int rc);

    sqlite3_stmt* statement(const std::string& sql, int* rcOut = nullptr);
    StoreStatus preparedStatus(int rc) const;

    // Runs SQL without results (possibly several statements).
    StoreStatus exec(const std::string& sql);

    void finalizeAll();

    StoreStatus close();

    // ---- single values: RecordStore.cpp ---------------------------------------------------------

    // The value of name in a meta table, taken from the row by `read`; nothing when missing or
    // on error (rc set).
    template <typename Read>
    auto metaValue(const std::string& table, const char* name, int& rc, Read read)
        -> std::optional<decltype(read(nullptr))>
    {
        recordstore::Use q(statement("SELECT value FROM " + table + " WHERE name = ?1", &rc));
        if (!q)
            return std::nullopt;
        if ((rc = ::sqlite3_bind_text(q.get(), 1, name, -1, SQLITE_STATIC)) != SQLITE_OK)
            return std::nullopt;
        rc = ::sqlite3_step(q.get());
        if (rc != SQLITE_ROW)
            return std::nullopt;
        rc = SQLITE_OK;
        return read(q.get());
    }
    std::optional<std::int64_t> metaNumber(const std::string& table, const char* name, int& rc);
    std::optional<std::string> metaText(const std::string& table, const char* name, int& rc);
    StoreStatus setMetaNumber(const std::string& table, const char* name, std::int64_t value);

    std::string textMeta() const { return std::string(StoreSchema::kTextAlias) + ".text_meta"; }
    std::string textTable() const { return std::string(StoreSchema::kTextAlias) + ".note_text"; }
    std::string wordTable() const { return std::string(StoreSchema::kTextAlias) + ".index_words"; }
    std::string headTable() const { return std::string(StoreSchema::kTextAlias) + ".text_heads"; }

    // ---- opening: RecordStoreOpen.cpp -----------------------------------------------------------

    StoreStatus configure();

    // The checks SQLite itself only makes when it reaches a damaged page: the database must be
    // ours (the same store id and descriptor as the .ism) and as long as its header says.
    StoreStatus checkRecordsFile(const std::string& isd);

    StoreStatus checkRecordsContent(const std::string& isd);

    std::optional<std::int64_t> pragmaNumber(const std::string& sql, int& rc);

    // Creates the .isf of this store, empty and marked out of date (generation 0), so the
    // caller's rebuild fills it.
    StoreStatus createTextFile(const std::string& isf);

    static StoreStatus createTextDatabase(const std::string& isf, const std::string& storeId,
                                          std::int64_t generation, bool withTable, bool wal,
                                          std::string& detail);

    StoreStatus attach(const std::string& isf);

    // Opens the .isd (read-only handles fall back to an immutable read, see above) and checks
    // that it is this store's.
    StoreStatus openRecordsFile(const std::string& isd);

    // The repairs an open makes: the journal mode, a missing or foreign text index, generations
    // that disagree. Only the holder of the update lock makes them; another opener writes
    // nothing, so it can neither disturb nor wait for the holder's saves.
    StoreStatus maintain();

    const char* journalMode() const { return network ? "DELETE" : "WAL"; }
    // The text index is derived from the records and made again whenever its generation and
    // theirs disagree, so a power cut may cost it its last commits but never a note: in WAL mode
    // it skips the sync of its own that would double the cost of every save. Without WAL a
    // commit that is not synced could leave the file damaged, so it keeps the full sync there.
    const char* textSynchronous() const { return network ? "FULL" : "NORMAL"; }

    StoreStatus detach();

    // Whether the attached .isf is this store's text index.
    bool textFileBelongs();
    // Whether the attached index file has the table `name` (index_words, text_heads).
    bool hasTextTable(const char* name);

    // Attaches the text index. A missing, damaged or foreign .isf is recreated when `repair`
    // (it is derived data, and only the lock holder may replace it); other handles then go
    // without full-text search.
    StoreStatus attachTextIndex(bool repair);

    // ---- writing: RecordStoreWrite.cpp, the text index: RecordStoreTextIndex.cpp ----------------

    // The generations of the records and the text index, read inside a write transaction.
    StoreStatus readGenerations();

    StoreStatus beginWrite();

    StoreStatus rollback();

    // Ends a single write: commits when `status` is kStoreOk (or "not found": nothing was
    // changed), otherwise undoes it. Inside a bulk a failed write undoes the whole bulk, which
    // is the only way to keep "all or nothing" without a savepoint per record.
    StoreStatus endWrite(StoreStatus status);

    // Keeps the two generations honest after a change of the records: the records' generation
    // goes up once per transaction; the text index's follows it only while the index really
    // reflects every record, and drops to 0 (out of date) the moment a change skips it.
    StoreStatus noteRecordChange(bool textUpdated);

    bool indexesText() const { return textAttached && textSynced && !deferText; }

    // The packed bytes of a stored record; nothing when there is none (rc SQLITE_DONE).
    bool storedData(std::int64_t key, std::string& data, int& rc);

    // Lists the words met in this transaction; called before its commit.
    StoreStatus keepWords();
    // Flushes waiting words and makes the index agree with the records (a rebuild when it can),
    // so a query answers for every record.
    StoreStatus prepareTextQuery();

    // Adds (or removes) a record's words and, when the index keeps them, its leading fields,
    // taken from `packedRecord` (the record as stored; only read when adding).
    StoreStatus textRow(bool remove, std::int64_t key, const std::string& title,
                        const std::string& body, std::string_view packedRecord = {});
    // Marks the index as reflecting the records of `generation` (0: out of date). The leading
    // fields carry a mark of their own: a writer that does not know them updates only the
    // index's, and the two then disagree until a rebuild (`headsRewritten`) makes them anew.
    StoreStatus setTextGeneration(std::int64_t generation, bool headsRewritten = false);
    // Whether text_heads holds the leading fields of every record right now.
    bool headsCurrent();
    // readLeadingFields over `sql` ("SELECT key, bytes ... WHERE key >= ?1 ORDER BY key").
    StoreStatus walkLeadingFields(const char* sqlWhat, const std::string& sql,
                                  const std::vector<std::int64_t>& keys, int fieldCount,
                                  const LeadingFieldsVisitor& each);

    // Removes the words of the record stored under key, if there is one. `existed` tells.
    StoreStatus unindexStored(std::int64_t key, bool& existed);

    // Stores `record`, already packed into `packed` by the caller.
    StoreStatus putRecord(std::int64_t key, const StoreRecord& record);

    // Lazy text index: remembers the words the index holds for `key` before its record
    // changes, once per flush.
    StoreStatus keepIndexedWords(std::int64_t key);

    // Indexes the records changed since the last flush, in one transaction.
    StoreStatus flushPendingText();

    StoreStatus deleteRecord(std::int64_t key);

    StoreStatus rebuildText();
    // Keeps the leading fields of every record in an index file made before they were kept
    // (the index must agree with the records).
    StoreStatus addHeads();

    StoreStatus bulkSettings(bool bulk);
    // A bulk writes mostly new pages. Through the write-ahead log each would be written twice,
    // to the log and again at the checkpoint; a rollback journal keeps only the pages that
    // existed before, so the bulk's pages are written once and a crash still takes the whole
    // bulk back. Leaving the log needs the file to this handle alone: while another handle
    // reads it, SQLite keeps the log, and the bulk simply runs in it. `schema`: "main" or the
    // text index's alias. Outside a transaction only.
    StoreStatus bulkJournal(const char* schema, bool bulk);

    StoreStatus rebuildTextTransaction();

    // ---- reading: RecordStoreRead.cpp -----------------------------------------------------------

    std::string selectRows(int index, std::string_view where) const;

    // Runs a query of selectRows with its values bound by `bind`, appending at most `limit`
    // rows to the cursor.
    template <typename Bind> StoreStatus fetch(const std::string& sql, int limit, Bind&& bind)
    {
        int rc = SQLITE_OK;
        recordstore::Use q(statement(sql, &rc));
        if (!q)
            return preparedStatus(rc);
        if ((rc = bind(q.get())) != SQLITE_OK ||
            (rc = ::sqlite3_bind_int(q.get(), 9, limit)) != SQLITE_OK)
            return failSql(rc, "read");
        int got = 0;
        while ((rc = ::sqlite3_step(q.get())) == SQLITE_ROW) {
            recordstore::Row& row = cursor.count < cursor.rows.size() ? cursor.rows[cursor.count]
                                                                      : cursor.rows.emplace_back();
            ++cursor.count;
            row.key = ::sqlite3_column_int64(q.get(), 0);
            const void* ix = ::sqlite3_column_blob(q.get(), 1);
            row.indexValue.assign(static_cast<const char*>(ix),
                                  ix ? ::sqlite3_column_bytes(q.get(), 1) : 0);
            const void* data = ::sqlite3_column_blob(q.get(), 2);
            row.data.assign(static_cast<const char*>(data),
                            data ? ::sqlite3_column_bytes(q.get(), 2) : 0);
            ++got;
        }
        if (rc != SQLITE_DONE)
            return failSql(rc, "read");
        if (got < limit)
            cursor.exhausted = true;
        return kStoreOk;
    }

    static int bindValue(sqlite3_stmt* q, int slot, std::string_view value);

    // Forgets the read-ahead but keeps its row buffers.
    void clearCursor();

    // Starts a new read-ahead for `index`; the rows come from the caller's fetches.
    void resetCursor(int index, int batch = recordstore::kFirstBatch);

    // Fills the cursor with the rows after (value, key) in index order.
    StoreStatus fetchAfter(int index, std::string_view value, std::int64_t key, int limit);

    StoreStatus deliver(int index, std::string& key, std::string& position1, std::string& position2,
                        StoreRecord& record);

    bool cursorAnswers(int index, const std::string& position1, const std::string& position2);

    static bool parsePosition(int index, const std::string& position1, std::int64_t& key);

    StoreStatus readNext(int index, std::string& key, std::string& position1,
                         std::string& position2, StoreRecord& record, bool fromStart);
};

} // namespace norvo
