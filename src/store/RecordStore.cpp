#include "store/RecordStore.h"

#include "platform/AtomicFile.h"
#include "store/RecordStoreLock.h"
#include "store/RecordStoreMeta.h"
#include "store/RecordStoreText.h"
#include "store/StoreSchema.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace norvo {

namespace {

// How long a write waits for another connection's transaction before giving up with
// kStoreBusy. Long enough for any single save, short enough that a stuck program is noticed.
constexpr int kBusyTimeoutMs = 5000;
// Page cache per handle (negative: KiB). Keeps the indexes and recent records in memory.
constexpr const char* kCacheSize = "-16384";
// While a bulk runs: a larger cache, so index pages are not written out and read back again
// and again, and no checkpoint in the bulk's commit; the log is copied into the database
// file by VmxFlush, VmxClose or the next ordinary commit. What was committed is durable either
// way: the log is flushed to the disk at the commit.
constexpr const char* kBulkCacheSize = "-131072";
constexpr const char* kBulkTextCacheSize = "-32768";
constexpr const char* kTextCacheSize = "-2000";
constexpr const char* kAutoCheckpointPages = "1000";
// Index walks read ahead this many rows at a time, growing up to the maximum, so a walk costs
// one query per batch rather than one per record while a short lookup stays cheap.
constexpr int kFirstBatch = 8;
constexpr int kMaxBatch = 256;
constexpr std::chrono::milliseconds kReadAheadAge{50};
// Records are read straight from a memory map of the .isd instead of being copied page by page
// into the cache. SQLite maps only what the file holds when a read begins and never shrinks
// a record file (no VACUUM here), so a file cut short before opening reads as damaged; only a
// foreign program truncating it while open could fault. Requests above SQLite's build limit
// are clamped to it.
constexpr const char* kMmapSize = "2147418112";

bool fileExists(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

// -1 when the file is missing.
long long fileSize(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

void removeDatabaseFiles(const std::string& path)
{
    ::unlink(path.c_str());
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
}

// Maps SQLite's result to the store's status; the detail is left to the caller.
int statusOf(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return kStoreOk;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
        return kStoreDamaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kStoreBusy;
    case SQLITE_READONLY:
        return kStoreReadOnly;
    case SQLITE_CANTOPEN:
        return kStoreNoFile;
    default:
        return kStoreIoError;
    }
}

// A record number in decimal, with at most one leading blank; nothing else (no "+", no
// leading zeros, no other blanks), so every record has exactly one key text.
bool parseKey(std::string_view key, std::int64_t& number)
{
    if (!key.empty() && key.front() == ' ')
        key.remove_prefix(1);
    if (key.empty())
        return false;
    std::string_view digits = key.front() == '-' ? key.substr(1) : key;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        (key.front() == '-' && digits == "0"))
        return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size())
        return false;
    number = value;
    return true;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

std::string readWholeFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    if (ok)
        text << in.rdbuf();
    return text.str();
}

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
std::atomic<std::uint64_t> g_writeStamp{0};

void noteWrite()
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

} // namespace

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
    std::int64_t pendingGeneration = -1; // the main generation after our last write

    bool atBof = false;
    Cursor cursor;

    // Scratch buffers reused between calls, so a bulk load does not allocate per record.
    std::string packed;
    std::string oldData;
    std::string oldTitle, oldBody, newTitle, newBody;
    StoreRecord scratch;

    ~Impl() { close(); }

    int fail(int status, std::string text)
    {
        detail = std::move(text);
        return status;
    }
    int failSql(int rc, std::string_view what)
    {
        detail = std::string(what) + ": " + (db ? ::sqlite3_errmsg(db) : ::sqlite3_errstr(rc));
        return statusOf(rc) == kStoreOk ? kStoreIoError : statusOf(rc);
    }

    sqlite3_stmt* statement(const std::string& sql, int* rcOut = nullptr)
    {
        if (rcOut)
            *rcOut = SQLITE_OK;
        auto found = statements.find(sql);
        if (found != statements.end())
            return found->second;
        sqlite3_stmt* stmt = nullptr;
        int rc = ::sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rcOut)
            *rcOut = rc;
        if (rc != SQLITE_OK) {
            (void)failSql(rc, "prepare");
            ::sqlite3_finalize(stmt);
            return nullptr;
        }
        statements.emplace(sql, stmt);
        return stmt;
    }
    int preparedStatus(int rc) const
    {
        return statusOf(rc) == kStoreOk ? kStoreIoError : statusOf(rc);
    }

    // Runs SQL without results (possibly several statements).
    int exec(const std::string& sql)
    {
        char* message = nullptr;
        int rc = ::sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            detail = message ? message : ::sqlite3_errstr(rc);
            ::sqlite3_free(message);
            return statusOf(rc) == kStoreOk ? kStoreIoError : statusOf(rc);
        }
        return kStoreOk;
    }

    void finalizeAll()
    {
        for (auto& [sql, stmt] : statements)
            ::sqlite3_finalize(stmt);
        statements.clear();
    }

    int close()
    {
        int status = kStoreOk;
        if (db) {
            if (inBulk && !bulkFailed)
                (void)exec("ROLLBACK");
            else if (!readOnly)
                status = flushPendingText();
            finalizeAll();
            int rc = ::sqlite3_close(db);
            if (rc != SQLITE_OK) {
                status = failSql(rc, "close");
                // Nothing else can hold it open; release what SQLite still has.
                ::sqlite3_close_v2(db);
            }
            db = nullptr;
        }
        lock.release();
        base.clear();
        mode = 0;
        readOnly = true;
        descriptor.reset();
        textLayout.reset();
        textAttached = false;
        inBulk = bulkFailed = txnChanged = textSynced = false;
        deferText = false;
        lazyText = false;
        pendingText.clear();
        pendingGeneration = -1;
        atBof = false;
        cursor = Cursor{};
        return status;
    }

    // ---- single values ------------------------------------------------------------------

    // The value of name in a meta table, taken from the row by `read`; nothing when missing or
    // on error (rc set).
    template <typename Read>
    auto metaValue(const std::string& table, const char* name, int& rc, Read read)
        -> std::optional<decltype(read(nullptr))>
    {
        Use q(statement("SELECT value FROM " + table + " WHERE name = ?1", &rc));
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
    std::optional<std::int64_t> metaNumber(const std::string& table, const char* name, int& rc)
    {
        return metaValue(table, name, rc,
                         [](sqlite3_stmt* q) { return ::sqlite3_column_int64(q, 0); });
    }
    std::optional<std::string> metaText(const std::string& table, const char* name, int& rc)
    {
        return metaValue(table, name, rc, [](sqlite3_stmt* q) {
            const auto* text = reinterpret_cast<const char*>(::sqlite3_column_text(q, 0));
            return std::string(text ? text : "");
        });
    }
    int setMetaNumber(const std::string& table, const char* name, std::int64_t value)
    {
        int rc = SQLITE_OK;
        Use q(statement("UPDATE " + table + " SET value = ?2 WHERE name = ?1", &rc));
        if (!q)
            return preparedStatus(rc);
        if ((rc = ::sqlite3_bind_text(q.get(), 1, name, -1, SQLITE_STATIC)) != SQLITE_OK ||
            (rc = ::sqlite3_bind_int64(q.get(), 2, value)) != SQLITE_OK ||
            (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
            return failSql(rc, std::string("write ") + name);
        return kStoreOk;
    }

    std::string textMeta() const { return std::string(StoreSchema::kTextAlias) + ".text_meta"; }
    std::string textTable() const { return std::string(StoreSchema::kTextAlias) + ".note_text"; }

    // ---- opening ------------------------------------------------------------------------

    int configure()
    {
        int rc = ::sqlite3_extended_result_codes(db, 1);
        if (rc == SQLITE_OK)
            rc = ::sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (rc != SQLITE_OK)
            return failSql(rc, "busy timeout");
        // A record file comes from outside; its schema may not call anything but plain SQL.
        rc = ::sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        if (rc == SQLITE_OK)
            rc = ::sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        if (rc != SQLITE_OK)
            return failSql(rc, "configure");
        // Deleted and replaced content is overwritten with zeros, so that the plain words of a
        // note that has since been encrypted do not linger in free space (see VmxScrub). The
        // setting carries over to the text index when it is attached.
        return exec(std::string("PRAGMA synchronous=FULL; PRAGMA secure_delete=ON; "
                                "PRAGMA cache_size=") +
                    kCacheSize + "; PRAGMA mmap_size=" + kMmapSize + ";");
    }

    // The checks SQLite itself only makes when it reaches a damaged page: the database must be
    // ours (the same store id and descriptor as the .ism) and as long as its header says.
    int checkRecordsFile(const std::string& isd)
    {
        int status = checkRecordsContent(isd);
        // A database without our tables (another program's file) fails with a plain SQL
        // error; at this point that means "not a record file", not an I/O fault.
        return status == kStoreIoError && (::sqlite3_errcode(db) & 0xFF) == SQLITE_ERROR
                   ? kStoreDamaged
                   : status;
    }

    int checkRecordsContent(const std::string& isd)
    {
        int rc = SQLITE_OK;
        auto format = metaNumber("store_meta", "format", rc);
        if (!format)
            return rc == SQLITE_OK ? fail(kStoreDamaged, isd + ": no store format")
                                   : failSql(rc, isd);
        if (*format > kRecordStoreFormat)
            return fail(kStoreNewerFormat, isd + ": format " + std::to_string(*format));
        auto id = metaText("store_meta", "store-id", rc);
        auto text = metaText("store_meta", "descriptor", rc);
        if (!id || !text || *id != meta.storeId || *text != meta.descriptor)
            return fail(kStoreDamaged, isd + ": does not belong to its .ism file");
        if (!metaNumber("store_meta", "generation", rc))
            return fail(kStoreDamaged, isd + ": no generation");

        // With the log empty, the file holds the whole database, so a file shorter than its
        // own header's page count has lost its end (a truncated copy, a full disk).
        long long walSize = fileSize(isd + "-wal");
        if (walSize <= 0) {
            auto pages = pragmaNumber("PRAGMA main.page_count", rc);
            auto pageSize = pragmaNumber("PRAGMA main.page_size", rc);
            if (!pages || !pageSize)
                return failSql(rc, isd);
            if (fileSize(isd) < *pages * *pageSize)
                return fail(kStoreDamaged, isd + ": the file is shorter than its contents");
        }
        return kStoreOk;
    }

    std::optional<std::int64_t> pragmaNumber(const std::string& sql, int& rc)
    {
        Use q(statement(sql, &rc));
        if (!q)
            return std::nullopt;
        rc = ::sqlite3_step(q.get());
        if (rc != SQLITE_ROW)
            return std::nullopt;
        rc = SQLITE_OK;
        return ::sqlite3_column_int64(q.get(), 0);
    }

    // Creates the .isf of this store, empty and marked out of date (generation 0), so the
    // caller's rebuild fills it.
    int createTextFile(const std::string& isf)
    {
        removeDatabaseFiles(isf);
        return createTextDatabase(isf, meta.storeId, 0, textLayout.has_value(), detail);
    }

    static int createTextDatabase(const std::string& isf, const std::string& storeId,
                                  std::int64_t generation, bool withTable, std::string& detail)
    {
        sqlite3* t = nullptr;
        int rc = ::sqlite3_open_v2(isf.c_str(), &t,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
        std::string sql = "PRAGMA journal_mode=WAL; BEGIN;" + StoreSchema::textSchema(withTable) +
                          "INSERT INTO text_meta VALUES('format', " +
                          std::to_string(kRecordStoreFormat) + "), ('store-id', '" + storeId +
                          "'), ('generation', " + std::to_string(generation) + "); COMMIT;";
        char* message = nullptr;
        if (rc == SQLITE_OK)
            rc = ::sqlite3_exec(t, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            detail = isf + ": " + (message ? message : ::sqlite3_errstr(rc));
            ::sqlite3_free(message);
            ::sqlite3_close(t);
            removeDatabaseFiles(isf);
            return statusOf(rc) == kStoreOk ? kStoreIoError : statusOf(rc);
        }
        rc = ::sqlite3_close(t);
        if (rc != SQLITE_OK) {
            detail = isf + ": " + ::sqlite3_errstr(rc);
            return kStoreIoError;
        }
        return kStoreOk;
    }

    int attach(const std::string& isf)
    {
        int rc = SQLITE_OK;
        Use q(statement(std::string("ATTACH DATABASE ?1 AS ") + StoreSchema::kTextAlias, &rc));
        if (!q)
            return preparedStatus(rc);
        if ((rc = ::sqlite3_bind_text(q.get(), 1, isf.c_str(), -1, SQLITE_TRANSIENT)) !=
                SQLITE_OK ||
            (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
            return failSql(rc, isf);
        return kStoreOk;
    }

    void detach()
    {
        // ATTACH/DETACH change the schema; drop statements that name the attached file first.
        finalizeAll();
        (void)exec(std::string("DETACH DATABASE ") + StoreSchema::kTextAlias);
    }

    // Whether the attached .isf is this store's text index.
    bool textFileBelongs()
    {
        int rc = SQLITE_OK;
        auto id = metaText(textMeta(), "store-id", rc);
        auto generation = metaNumber(textMeta(), "generation", rc);
        if (!id || *id != meta.storeId || !generation)
            return false;
        Use q(statement("SELECT 1 FROM " + textTable() + " LIMIT 0", &rc));
        return q && ::sqlite3_step(q.get()) == SQLITE_DONE;
    }

    // Attaches the text index. A missing, damaged or foreign .isf is recreated in update mode
    // (it is derived data); read-only handles then go without full-text search.
    int attachTextIndex()
    {
        textAttached = false;
        if (!textLayout)
            return kStoreOk;
        std::string isf = RecordStore::filePath(base, ".isf");
        if (!fileExists(isf)) {
            if (readOnly)
                return kStoreOk;
            if (int status = createTextFile(isf))
                return status;
        }
        if (attach(isf) == kStoreOk && textFileBelongs()) {
            textAttached = true;
            return exec(std::string("PRAGMA ") + StoreSchema::kTextAlias + ".synchronous=FULL");
        }
        detach();
        if (readOnly)
            return kStoreOk;
        // Deleting the file under another updater would leave it writing to a lost file;
        // only the lock holder (or a moment's holder) may replace it.
        bool hadLock = lock.held();
        if (!hadLock && lock.acquire(RecordStore::filePath(base, ".isl")) != kStoreOk)
            return kStoreOk;
        int status = createTextFile(isf);
        if (!hadLock)
            lock.release();
        if (status)
            return status;
        if ((status = attach(isf)) != kStoreOk)
            return status;
        if (!textFileBelongs())
            return fail(kStoreDamaged, isf + ": the text index could not be made");
        textAttached = true;
        return exec(std::string("PRAGMA ") + StoreSchema::kTextAlias + ".synchronous=FULL");
    }

    // ---- writing ------------------------------------------------------------------------

    // The generations of the records and the text index, read inside a write transaction.
    int readGenerations()
    {
        int rc = SQLITE_OK;
        auto main = metaNumber("store_meta", "generation", rc);
        if (!main)
            return rc == SQLITE_OK ? fail(kStoreDamaged, "no generation")
                                   : failSql(rc, "generation");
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
            if (!pendingText.empty()) {
                // Our own waiting words keep the index ours to finish, unless another writer
                // changed the records since; then only a rebuild can make it right.
                if (mainGeneration == pendingGeneration && *text == 0)
                    textSynced = true;
                else if (mainGeneration != pendingGeneration)
                    pendingText.clear();
            }
        }
        txnChanged = false;
        return kStoreOk;
    }

    int beginWrite()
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
        if (int status = readGenerations()) {
            rollback();
            return status;
        }
        return kStoreOk;
    }

    void rollback()
    {
        if (::sqlite3_get_autocommit(db) == 0)
            (void)exec("ROLLBACK");
        txnChanged = false;
        noteWrite(); // read-ahead may hold rows of the undone changes
    }

    // Ends a single write: commits when `status` is kStoreOk (or "not found": nothing was
    // changed), otherwise undoes it. Inside a bulk a failed write undoes the whole bulk, which
    // is the only way to keep "all or nothing" without a savepoint per record.
    int endWrite(int status)
    {
        bool failed = status != kStoreOk && status != kStoreNotFound;
        if (inBulk) {
            if (failed) {
                std::string why = detail;
                rollback();
                bulkFailed = true;
                detail = why;
            }
            return status;
        }
        if (failed) {
            std::string why = detail;
            rollback();
            detail = why;
            return status;
        }
        int rc = SQLITE_OK;
        Use q(statement("COMMIT", &rc));
        if (!q || (rc = ::sqlite3_step(q.get())) != SQLITE_DONE) {
            int commitStatus = q ? failSql(rc, "commit") : preparedStatus(rc);
            rollback();
            return commitStatus;
        }
        txnChanged = false;
        noteWrite(); // what other handles read ahead may now be out of date
        return status;
    }

    // Keeps the two generations honest after a change of the records: the records' generation
    // goes up once per transaction; the text index's follows it only while the index really
    // reflects every record, and drops to 0 (out of date) the moment a change skips it.
    int noteRecordChange(bool textUpdated)
    {
        noteWrite();
        if (!txnChanged) {
            if (int status = setMetaNumber("store_meta", "generation", mainGeneration + 1))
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
        pendingGeneration = mainGeneration;
        if (textGenerationWritten != wanted) {
            if (int status = setMetaNumber(textMeta(), "generation", wanted))
                return status;
            textGenerationWritten = wanted;
        }
        return kStoreOk;
    }

    bool indexesText() const { return textAttached && textSynced && !deferText; }

    // The packed bytes of a stored record; nothing when there is none (rc SQLITE_DONE).
    bool storedData(std::int64_t key, std::string& data, int& rc)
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
        data.assign(static_cast<const char*>(blob), blob ? size : 0);
        rc = SQLITE_OK;
        return true;
    }

    int textRow(bool remove, std::int64_t key, const std::string& title, const std::string& body)
    {
        int rc = SQLITE_OK;
        Use q(statement(remove ? "INSERT INTO " + textTable() +
                                     "(note_text, rowid, title, body) VALUES('delete', ?1, ?2, ?3)"
                               : "INSERT INTO " + textTable() +
                                     "(rowid, title, body) VALUES(?1, ?2, ?3)",
                        &rc));
        if (!q)
            return preparedStatus(rc);
        if ((rc = ::sqlite3_bind_int64(q.get(), 1, key)) != SQLITE_OK ||
            (rc = ::sqlite3_bind_text(q.get(), 2, title.data(), static_cast<int>(title.size()),
                                      SQLITE_STATIC)) != SQLITE_OK ||
            (rc = ::sqlite3_bind_text(q.get(), 3, body.data(), static_cast<int>(body.size()),
                                      SQLITE_STATIC)) != SQLITE_OK ||
            (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
            return failSql(rc, "text index");
        return kStoreOk;
    }

    // Removes the words of the record stored under key, if there is one. `existed` tells.
    int unindexStored(std::int64_t key, bool& existed)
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

    // Stores `record`, already packed into `packed` by the caller.
    int putRecord(std::int64_t key, const StoreRecord& record)
    {
        bool withText = indexesText();
        if (withText) {
            bool existed = false;
            if (int status = lazyText ? keepIndexedWords(key) : unindexStored(key, existed))
                return status;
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
            if (int status = textRow(false, key, newTitle, newBody))
                return status;
        }
        return noteRecordChange(withText);
    }

    // Lazy text index: remembers the words the index holds for `key` before its record
    // changes, once per flush.
    int keepIndexedWords(std::int64_t key)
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

    // Indexes the records changed since the last flush, in one transaction.
    int flushPendingText()
    {
        if (pendingText.empty() || !textAttached || inBulk)
            return kStoreOk;
        if (int status = beginWrite())
            return status;
        if (pendingText.empty()) // another writer's change cleared them (readGenerations)
            return endWrite(kStoreOk);
        int status = kStoreOk;
        for (auto& [key, pending] : pendingText) {
            if (pending.indexed && (status = textRow(true, key, pending.title, pending.body)))
                break;
            int rc = SQLITE_OK;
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
            if ((status = textRow(false, key, newTitle, newBody)))
                break;
        }
        if (status == kStoreOk) {
            status = setMetaNumber(textMeta(), "generation", mainGeneration);
            if (status == kStoreOk)
                textGenerationWritten = mainGeneration;
        }
        status = endWrite(status);
        if (status == kStoreOk)
            pendingText.clear();
        return status;
    }

    int deleteRecord(std::int64_t key)
    {
        bool withText = indexesText();
        if (withText) {
            bool existed = false;
            if (lazyText) {
                if (int status = keepIndexedWords(key))
                    return status;
            } else {
                if (int status = unindexStored(key, existed))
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

    int rebuildText()
    {
        if (int status = exec("INSERT INTO " + textTable() + "(note_text) VALUES('delete-all')"))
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
            if (int status = textRow(false, key, newTitle, newBody))
                return status;
        }
        if (rc != SQLITE_DONE)
            return failSql(rc, "read records");
        if (int status = setMetaNumber(textMeta(), "generation", mainGeneration))
            return status;
        textGenerationWritten = mainGeneration;
        textSynced = true;
        pendingText.clear(); // every record's words are in now
        return kStoreOk;
    }

    int bulkSettings(bool bulk)
    {
        std::string sql = std::string("PRAGMA main.wal_autocheckpoint=") +
                          (bulk ? "0" : kAutoCheckpointPages) +
                          "; PRAGMA main.cache_size=" + (bulk ? kBulkCacheSize : kCacheSize) + ";";
        if (textAttached)
            sql += std::string("PRAGMA ") + StoreSchema::kTextAlias +
                   ".cache_size=" + (bulk ? kBulkTextCacheSize : kTextCacheSize) + ";";
        return exec(sql);
    }

    int rebuildTextTransaction()
    {
        if (int status = bulkSettings(true)) {
            (void)bulkSettings(false);
            return status;
        }
        int status = beginWrite();
        if (status == kStoreOk)
            status = endWrite(rebuildText());
        int restored = bulkSettings(false);
        return status != kStoreOk ? status : restored;
    }

    // ---- reading ------------------------------------------------------------------------

    std::string selectRows(int index, std::string_view where) const
    {
        std::string column = index ? StoreSchema::indexColumn(index) : "NULL";
        std::string order = index ? column + ", key" : "key";
        return "SELECT key, " + column + ", data FROM records" +
               (where.empty() ? std::string() : " WHERE " + std::string(where)) + " ORDER BY " +
               order + " LIMIT ?9";
    }

    // Runs a query of selectRows with its values bound by `bind`, appending at most `limit`
    // rows to the cursor.
    template <typename Bind> int fetch(const std::string& sql, int limit, Bind&& bind)
    {
        int rc = SQLITE_OK;
        Use q(statement(sql, &rc));
        if (!q)
            return preparedStatus(rc);
        if ((rc = bind(q.get())) != SQLITE_OK ||
            (rc = ::sqlite3_bind_int(q.get(), 9, limit)) != SQLITE_OK)
            return failSql(rc, "read");
        int got = 0;
        while ((rc = ::sqlite3_step(q.get())) == SQLITE_ROW) {
            Row& row = cursor.count < cursor.rows.size() ? cursor.rows[cursor.count]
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

    static int bindValue(sqlite3_stmt* q, int slot, std::string_view value)
    {
        return ::sqlite3_bind_blob(q, slot, value.data(), static_cast<int>(value.size()),
                                   SQLITE_TRANSIENT);
    }

    // Forgets the read-ahead but keeps its row buffers.
    void clearCursor()
    {
        std::vector<Row> rows = std::move(cursor.rows);
        cursor = Cursor{};
        cursor.rows = std::move(rows);
    }

    // Starts a new read-ahead for `index`; the rows come from the caller's fetches.
    void resetCursor(int index, int batch = kFirstBatch)
    {
        clearCursor();
        cursor.index = index;
        cursor.batch = batch;
        cursor.writeStamp = g_writeStamp.load(std::memory_order_relaxed);
        cursor.fetchedAt = std::chrono::steady_clock::now();
    }

    // Fills the cursor with the rows after (value, key) in index order.
    int fetchAfter(int index, std::string_view value, std::int64_t key, int limit)
    {
        if (index == 0)
            return fetch(selectRows(0, "key > ?1"), limit,
                         [&](sqlite3_stmt* q) { return ::sqlite3_bind_int64(q, 1, key); });
        std::string column = StoreSchema::indexColumn(index);
        // Two queries rather than one row-value comparison: SQLite seeks the index on
        // (value, key) only in this form, and a long run of equal values (every note without a
        // reminder) would otherwise be scanned again for each batch.
        int status =
            fetch(selectRows(index, column + " = ?1 AND key > ?2"), limit, [&](sqlite3_stmt* q) {
                int rc = bindValue(q, 1, value);
                return rc == SQLITE_OK ? ::sqlite3_bind_int64(q, 2, key) : rc;
            });
        if (status || cursor.count - cursor.next >= size_t(limit))
            return status;
        cursor.exhausted = false;
        int rest = limit - static_cast<int>(cursor.count - cursor.next);
        return fetch(selectRows(index, column + " > ?1"), rest,
                     [&](sqlite3_stmt* q) { return bindValue(q, 1, value); });
    }

    int deliver(int index, std::string& key, std::string& position1, std::string& position2,
                StoreRecord& record)
    {
        if (cursor.next >= cursor.count)
            return kStoreNotFound;
        Row& row = cursor.rows[cursor.next++];
        if (descriptor->unpack(row.data, record) != kStoreOk)
            return fail(kStoreDamaged, "record " + std::to_string(row.key) + " cannot be read");
        key = std::to_string(row.key);
        position1 = std::to_string(index) + ":" + key;
        position2 = row.indexValue;
        cursor.valid = true;
        cursor.position1 = position1;
        cursor.position2 = position2;
        return kStoreOk;
    }

    bool cursorAnswers(int index, const std::string& position1, const std::string& position2)
    {
        return cursor.valid && cursor.index == index && cursor.position1 == position1 &&
               cursor.position2 == position2 &&
               cursor.writeStamp == g_writeStamp.load(std::memory_order_relaxed) &&
               std::chrono::steady_clock::now() - cursor.fetchedAt < kReadAheadAge;
    }

    static bool parsePosition(int index, const std::string& position1, std::int64_t& key)
    {
        size_t colon = position1.find(':');
        if (colon == std::string::npos || position1.substr(0, colon) != std::to_string(index))
            return false;
        return parseKey(std::string_view(position1).substr(colon + 1), key);
    }

    int readNext(int index, std::string& key, std::string& position1, std::string& position2,
                 StoreRecord& record, bool fromStart)
    {
        if (!fromStart && cursorAnswers(index, position1, position2)) {
            if (cursor.next < cursor.count)
                return deliver(index, key, position1, position2, record);
            if (cursor.exhausted)
                return kStoreNotFound;
        }
        std::int64_t after = 0;
        if (!fromStart && !parsePosition(index, position1, after))
            return fail(kStoreBadPosition,
                        "position \"" + position1 + "\" on index " + std::to_string(index));
        // A walk that goes on reads ahead further each time; a new one starts small.
        bool continuing = cursor.valid && cursor.index == index;
        resetCursor(index, continuing ? std::min(cursor.batch * 2, kMaxBatch) : kFirstBatch);
        int status = fromStart ? fetch(selectRows(index, {}), cursor.batch,
                                       [](sqlite3_stmt*) { return SQLITE_OK; })
                               : fetchAfter(index, position2, after, cursor.batch);
        if (status)
            return status;
        return deliver(index, key, position1, position2, record);
    }
};

RecordStore::RecordStore() : m_impl(std::make_unique<Impl>()) {}

RecordStore::~RecordStore() = default;

std::string RecordStore::filePath(const std::string& basePath, std::string_view extension)
{
    return basePath + std::string(extension);
}

int RecordStore::VmxCreate(const std::string& basePath, std::string_view descriptorText,
                           std::string_view password)
{
    auto descriptor = RecordDescriptor::parse(descriptorText);
    if (!descriptor)
        return kStoreBadDescriptor;
    std::string isd = filePath(basePath, ".isd"), isf = filePath(basePath, ".isf");
    std::string isl = filePath(basePath, ".isl"), ism = filePath(basePath, ".ism");
    if (fileExists(isd) || fileExists(isd + "-wal") || fileExists(ism))
        return kStoreExists;

    RecordStoreMeta meta = RecordStoreMeta::make(descriptorText, password);
    if (meta.verifier.empty())
        return kStoreIoError;
    std::string detail;
    auto undo = [&](int status) {
        removeDatabaseFiles(isd);
        removeDatabaseFiles(isf);
        ::unlink(isl.c_str());
        return status;
    };

    sqlite3* db = nullptr;
    int rc = ::sqlite3_open_v2(isd.c_str(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    // Large pages keep a note of a few KB on one page instead of spilling onto overflow pages.
    std::string sql = "PRAGMA page_size=" + std::to_string(StoreSchema::kPageSize) +
                      "; PRAGMA journal_mode=WAL; BEGIN;" +
                      StoreSchema::recordsSchema(*descriptor) + "COMMIT;";
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = ::sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* put = nullptr;
        rc = ::sqlite3_prepare_v2(db, "INSERT INTO store_meta VALUES(?1, ?2)", -1, &put, nullptr);
        auto row = [&](const char* name, const std::string* text, std::int64_t number) {
            if (rc != SQLITE_OK)
                return;
            rc = ::sqlite3_bind_text(put, 1, name, -1, SQLITE_STATIC);
            if (rc == SQLITE_OK)
                rc = text ? ::sqlite3_bind_text(put, 2, text->c_str(), -1, SQLITE_TRANSIENT)
                          : ::sqlite3_bind_int64(put, 2, number);
            if (rc == SQLITE_OK)
                rc = ::sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : ::sqlite3_errcode(db);
            if (rc == SQLITE_OK)
                rc = ::sqlite3_reset(put);
        };
        row("format", nullptr, kRecordStoreFormat);
        row("descriptor", &meta.descriptor, 0);
        row("store-id", &meta.storeId, 0);
        row("generation", nullptr, 1);
        ::sqlite3_finalize(put);
    }
    // Whatever SQLite says (no such folder, no write access, disk full), for a new file it
    // means the file could not be written.
    if (rc != SQLITE_OK) {
        ::sqlite3_free(message);
        ::sqlite3_close(db);
        return undo(kStoreIoError);
    }
    if (::sqlite3_close(db) != SQLITE_OK)
        return undo(kStoreIoError);

    removeDatabaseFiles(isf);
    auto layout = RecordStoreText::layoutFor(*descriptor);
    if (Impl::createTextDatabase(isf, meta.storeId, 1, layout.has_value(), detail) != kStoreOk)
        return undo(kStoreIoError);

    int fd = ::open(isl.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return undo(kStoreIoError);
    ::close(fd);

    // Written last: a record file without its .ism is an unfinished one and opens as damaged.
    if (!AtomicFile::write(ism, meta.toText()))
        return undo(kStoreIoError);
    return kStoreOk;
}

int RecordStore::VmxOpen(const std::string& basePath, int mode, std::string_view password)
{
    Impl& d = *m_impl;
    d.close();
    d.detail.clear();
    if (mode != kOpenAlone && mode != kOpenReadOnly && mode != kOpenUpdate)
        return d.fail(kStoreBadArgument, "open mode " + std::to_string(mode));
    std::string isd = filePath(basePath, ".isd"), ism = filePath(basePath, ".ism");
    if (!fileExists(isd))
        return fileExists(ism) ? d.fail(kStoreDamaged, isd + ": missing")
                               : d.fail(kStoreNoFile, isd + ": missing");
    bool read = false;
    std::string metaText = readWholeFile(ism, read);
    if (!read)
        return d.fail(kStoreDamaged, ism + ": missing or unreadable");
    if (int status = RecordStoreMeta::parse(metaText, d.meta))
        return d.fail(status, ism + ": not a record file description");
    if (!d.meta.passwordMatches(password))
        return d.fail(kStoreWrongPassword, ism + ": the password does not match");
    d.descriptor = RecordDescriptor::parse(d.meta.descriptor);
    if (!d.descriptor)
        return d.fail(kStoreDamaged, ism + ": the descriptor cannot be read");
    d.textLayout = RecordStoreText::layoutFor(*d.descriptor);
    d.base = basePath;
    d.mode = mode;
    d.readOnly = mode == kOpenReadOnly;

    auto failOpen = [&](int status) {
        std::string why = d.detail;
        d.close();
        d.detail = why;
        return status;
    };
    if (mode == kOpenAlone) {
        if (int status = d.lock.acquire(filePath(basePath, ".isl"), &d.detail))
            return failOpen(status);
    }
    int flags = (d.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = ::sqlite3_open_v2(isd.c_str(), &d.db, flags, nullptr);
    if (rc != SQLITE_OK)
        return failOpen(d.failSql(rc, isd));
    if (int status = d.configure())
        return failOpen(status == kStoreIoError ? kStoreDamaged : status);
    if (int status = d.checkRecordsFile(isd))
        return failOpen(status);
    if (!d.readOnly) {
        // A file copied in from elsewhere may have lost its log mode; updates need it.
        if (int status = d.exec("PRAGMA journal_mode=WAL"))
            return failOpen(status);
    }
    d.putSql = StoreSchema::putRecordSql(*d.descriptor);
    if (int status = d.attachTextIndex())
        return failOpen(status);
    if (!d.readOnly && d.textAttached) {
        // A crash between the two files' commits, or a bulk whose rebuild never ran, leaves
        // the generations apart; the records are right, so the index is made again from them.
        int rc2 = SQLITE_OK;
        auto main = d.metaNumber("store_meta", "generation", rc2);
        auto text = d.metaNumber(d.textMeta(), "generation", rc2);
        if (!main || !text)
            return failOpen(d.failSql(rc2 == SQLITE_OK ? SQLITE_CORRUPT : rc2, "generation"));
        if (*main != *text) {
            if (int status = d.rebuildTextTransaction())
                return failOpen(status);
        }
    }
    return kStoreOk;
}

int RecordStore::VmxLock(std::string_view lockType)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!equalsIgnoreCase(lockType, "EXCLUSIVE"))
        return d.fail(kStoreBadArgument, "lock type " + std::string(lockType));
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "a read-only handle cannot take the update lock");
    return d.lock.acquire(filePath(d.base, ".isl"), &d.detail);
}

int RecordStore::VmxUnlock(std::string_view lockType)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!equalsIgnoreCase(lockType, "EXCLUSIVE"))
        return d.fail(kStoreBadArgument, "lock type " + std::string(lockType));
    d.lock.release();
    return kStoreOk;
}

int RecordStore::VmxClose()
{
    // Closing a closed handle is harmless: shutdown and error paths close whatever they hold.
    return m_impl->close();
}

int RecordStore::VmxScrub()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly || d.inBulk)
        return kStoreOk;
    // Words waiting to be indexed or removed go first, so the merge below drops the old ones.
    if (int status = d.flushPendingText())
        return status;
    // The text index keeps the words of replaced rows in older segments until they are merged.
    if (d.textAttached) {
        if (int status = d.exec("INSERT INTO " + d.textTable() + "(note_text) VALUES('optimize')"))
            return status;
    }
    int rc =
        ::sqlite3_wal_checkpoint_v2(d.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // A reader in another process keeps the log from being emptied; the next scrub or the last
    // close empties it.
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY)
        return d.failSql(rc, "checkpoint");
    return kStoreOk;
}

int RecordStore::VmxFlush()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly || d.inBulk)
        return kStoreOk;
    int rc =
        ::sqlite3_wal_checkpoint_v2(d.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A reader in another process may keep part of the log busy; what was committed is safe
    // in the log all the same.
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY)
        return d.failSql(rc, "checkpoint");
    return kStoreOk;
}

int RecordStore::VmxInfo(StoreInfo& info)
{
    Impl& d = *m_impl;
    info = StoreInfo{};
    if (!d.db)
        return kStoreNotOpen;
    int rc = SQLITE_OK;
    auto records = d.pragmaNumber("SELECT count(*) FROM records", rc);
    if (!records)
        return d.failSql(rc, "count records");
    auto texts = d.pragmaNumber("SELECT count(*) FROM named_texts", rc);
    if (!texts)
        return d.failSql(rc, "count named texts");
    info.recordCount = *records;
    info.fieldCount = d.descriptor->fieldCount();
    info.indexCount = static_cast<std::int64_t>(d.descriptor->indexedFields().size());
    info.openMode = d.mode;
    info.formatVersion = d.meta.formatVersion;
    info.namedTextCount = *texts;
    info.descriptor = d.meta.descriptor;
    info.created = d.meta.created;
    info.storeId = d.meta.storeId;
    return kStoreOk;
}

int RecordStore::VmxPut(std::string_view key, const StoreRecord& record)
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
    if (int status = d.descriptor->pack(record, d.packed, &d.detail))
        return status;
    if (int status = d.beginWrite())
        return status;
    return d.endWrite(d.putRecord(number, record));
}

int RecordStore::VmxDelete(std::string_view key)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "delete on a read-only handle");
    std::int64_t number = 0;
    if (!parseKey(key, number))
        return d.fail(kStoreBadKey, "key \"" + std::string(key) + "\"");
    if (int status = d.beginWrite())
        return status;
    return d.endWrite(d.deleteRecord(number));
}

int RecordStore::VmxGet(int index, int mode, std::string& key, std::string& position1,
                        std::string& position2, StoreRecord& record)
{
    int status = getRecord(index, mode, key, position1, position2, record);
    if (status != kStoreOk)
        record.fields.clear();
    return status;
}

int RecordStore::getRecord(int index, int mode, std::string& key, std::string& position1,
                           std::string& position2, StoreRecord& record)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (index != 0 && d.descriptor->indexKeyLength(index) == 0)
        return d.fail(kStoreBadIndex, "index " + std::to_string(index));
    bool fromStart = d.atBof;
    d.atBof = false;

    if (mode == kGetNext || mode == kGetNextPlain)
        return d.readNext(index, key, position1, position2, record, fromStart || position1.empty());
    if (mode != kGetEqual && mode != kGetAtOrAfter)
        return d.fail(kStoreBadMode, "read mode " + std::to_string(mode));

    bool equal = mode == kGetEqual;
    d.resetCursor(index);
    int status;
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
        value = value.substr(0, d.descriptor->indexKeyLength(index));
        std::string column = StoreSchema::indexColumn(index);
        status = d.fetch(equal ? d.selectRows(index, column + " = ?1")
                               : d.selectRows(index, column + " >= ?1"),
                         equal ? 1 : d.cursor.batch,
                         [&](sqlite3_stmt* q) { return Impl::bindValue(q, 1, value); });
    }
    if (status)
        return status;
    if (equal)
        d.cursor.exhausted = false; // only one row was asked for
    return d.deliver(index, key, position1, position2, record);
}

int RecordStore::VmxBOF()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    d.atBof = true;
    d.clearCursor();
    return kStoreOk;
}

int RecordStore::VmxWriteNote(std::string_view name, std::string_view text)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "named text on a read-only handle");
    if (name.empty())
        return d.fail(kStoreBadArgument, "a named text needs a name");
    if (int status = d.beginWrite())
        return status;
    int rc = SQLITE_OK;
    int status = kStoreOk;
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
    return d.endWrite(status);
}

int RecordStore::VmxReadNote(std::string_view name, std::string& text)
{
    Impl& d = *m_impl;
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
    text.assign(static_cast<const char*>(blob), blob ? ::sqlite3_column_bytes(q.get(), 0) : 0);
    return kStoreOk;
}

int RecordStore::VmxDecode(std::string_view packed, std::string_view layoutDescriptor,
                           StoreRecord& record)
{
    record.fields.clear();
    auto layout = RecordDescriptor::parse(layoutDescriptor);
    if (!layout)
        return kStoreBadDescriptor;
    return layout->unpack(packed, record, true);
}

std::string RecordStore::VmxReturnCode(int status)
{
    return RecordStoreStatusText(status);
}

int RecordStore::ftsQuery(const std::string& ftsMatchExpression, std::vector<std::string>& keys)
{
    Impl& d = *m_impl;
    keys.clear();
    if (!d.db)
        return kStoreNotOpen;
    if (!d.textLayout)
        return d.fail(kStoreNoTextIndex, d.meta.descriptor);
    if (!d.textAttached)
        return d.fail(kStoreTextIndexStale, "the text index could not be opened");
    if (!d.readOnly) {
        if (int status = d.flushPendingText())
            return status;
    }

    auto synced = [&]() -> std::optional<bool> {
        int rc = SQLITE_OK;
        auto main = d.metaNumber("store_meta", "generation", rc);
        auto text = d.metaNumber(d.textMeta(), "generation", rc);
        if (!main || !text)
            return std::nullopt;
        return *main == *text;
    };
    auto now = synced();
    // The two files are read one after the other; a writer committing in between can make them
    // look apart for a moment, so look twice before calling the index stale.
    if (now && !*now && !d.inBulk)
        now = synced();
    if (!now)
        return d.fail(kStoreDamaged, "the generations cannot be read");
    if (!*now) {
        if (d.readOnly || d.deferText)
            return d.fail(kStoreTextIndexStale, "the text index waits for a rebuild");
        if (int status = d.inBulk ? d.endWrite(d.rebuildText()) : d.rebuildTextTransaction())
            return status;
    }

    int rc = SQLITE_OK;
    Use q(d.statement(
        "SELECT rowid FROM " + d.textTable() + " WHERE note_text MATCH ?1 ORDER BY rowid", &rc));
    if (!q)
        return d.preparedStatus(rc);
    if ((rc = ::sqlite3_bind_text(q.get(), 1, ftsMatchExpression.data(),
                                  static_cast<int>(ftsMatchExpression.size()), SQLITE_STATIC)) !=
        SQLITE_OK)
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

int RecordStore::beginBulk()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "bulk on a read-only handle");
    if (d.inBulk)
        return d.fail(kStoreBadArgument, "a bulk is already running");
    if (int status = d.bulkSettings(true)) {
        (void)d.bulkSettings(false);
        return status;
    }
    if (int status = d.beginWrite()) {
        (void)d.bulkSettings(false);
        return status;
    }
    d.inBulk = true;
    d.bulkFailed = false;
    return kStoreOk;
}

int RecordStore::endBulk(bool commit)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!d.inBulk)
        return d.fail(kStoreBadArgument, "no bulk is running");
    d.inBulk = false;
    int status = kStoreOk;
    if (d.bulkFailed) {
        d.bulkFailed = false;
        status = kStoreBulkAborted;
    } else if (!commit) {
        d.rollback();
    } else {
        status = d.endWrite(kStoreOk);
    }
    // The ordinary settings come back whatever happened; failing that is worth a report only
    // when the bulk itself went well.
    int restored = d.bulkSettings(false);
    return status != kStoreOk ? status : restored;
}

void RecordStore::setDeferTextIndex(bool defer)
{
    m_impl->deferText = defer;
}

bool RecordStore::deferTextIndex() const
{
    return m_impl->deferText;
}

int RecordStore::setLazyTextIndex(bool lazy)
{
    Impl& d = *m_impl;
    d.lazyText = lazy;
    return lazy || !d.db || d.readOnly ? kStoreOk : d.flushPendingText();
}

int RecordStore::flushTextIndex()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    return d.readOnly ? kStoreOk : d.flushPendingText();
}

bool RecordStore::textIndexPending() const
{
    return !m_impl->pendingText.empty();
}

int RecordStore::rebuildTextIndex()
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

bool RecordStore::isOpen() const
{
    return m_impl->db != nullptr;
}

bool RecordStore::isReadOnly() const
{
    return m_impl->readOnly;
}

bool RecordStore::holdsLock() const
{
    return m_impl->lock.held();
}

const RecordDescriptor* RecordStore::descriptor() const
{
    return m_impl->descriptor ? &*m_impl->descriptor : nullptr;
}

const std::string& RecordStore::lastErrorDetail() const
{
    return m_impl->detail;
}

} // namespace norvo
