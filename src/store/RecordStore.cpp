#include "store/RecordStoreImpl.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace norvo {

using namespace recordstore;

namespace recordstore {

StoreStatus statusOf(int rc)
{
    // Extended result codes are masked to their primary code, so SQLITE_IOERR_WRITE falls to the
    // default (kStoreIoError) and every SQLITE_BUSY_* variant maps to kStoreBusy.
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
    case SQLITE_FULL:
        return kStoreDiskFull;
    case SQLITE_CANTOPEN:
        return kStoreNoFile;
    default:
        return kStoreIoError;
    }
}

StoreStatus statusOfErrno(int error, StoreStatus otherwise)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return kStoreDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return kStoreNotWritable;
    default:
        return otherwise;
    }
}

// One leading blank is dropped, then the digit rules run before from_chars: "007", "-0", "+5" and
// "1 2" are refused, " -105" gives -105.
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
    // Parsed as 32-bit even though the result is 64-bit: "2147483648" fails with
    // result_out_of_range and the key is refused.
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size())
        return false;
    number = value;
    return true;
}

} // namespace recordstore

StoreStatus RecordStore::Impl::fail(StoreStatus status, std::string text)
{
    detail = std::move(text);
    return status;
}

void RecordStore::Impl::noteSqlError(int rc, std::string_view what)
{
    // With an open connection SQLite's message for its last call is kept; without one only the
    // generic text for rc is available.
    detail = std::string(what) + ": " + (db ? ::sqlite3_errmsg(db) : ::sqlite3_errstr(rc));
}

StoreStatus RecordStore::Impl::failSql(int rc, std::string_view what)
{
    noteSqlError(rc, what);
    return withSystemError(rc);
}

StoreStatus RecordStore::Impl::withSystemError(int rc)
{
    // Callers reach this only after a failure, so a result that maps to kStoreOk (SQLITE_DONE from
    // a step that found no row) is reported as kStoreIoError.
    StoreStatus status = statusOf(rc) == kStoreOk ? kStoreIoError : statusOf(rc);
    // SQLite keeps the system's error only for these two; it tells a full disk or a missing
    // permission (a log or shared-memory file that cannot be made) from a failing disk.
    if (db && ((rc & 0xFF) == SQLITE_IOERR || (rc & 0xFF) == SQLITE_CANTOPEN)) {
        if (int error = ::sqlite3_system_errno(db)) {
            detail += std::string(" (") + std::strerror(error) + ")";
            status = statusOfErrno(error, status);
        }
    }
    return status;
}

sqlite3_stmt* RecordStore::Impl::statement(const std::string& sql, int* rcOut)
{
    if (rcOut)
        *rcOut = SQLITE_OK;
    // The cache owns the statement; callers wrap it in Use so it is reset, never finalized.
    // Identical SQL text shares one statement, so two scopes must not hold the same one at once.
    auto found = statements.find(sql);
    if (found != statements.end())
        return found->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = ::sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rcOut)
        *rcOut = rc;
    // A failed prepare is not cached, so the next call with the same SQL prepares again.
    if (rc != SQLITE_OK) {
        noteSqlError(rc, "prepare"); // the caller turns rc into the status
        ::sqlite3_finalize(stmt);
        return nullptr;
    }
    statements.emplace(sql, stmt);
    return stmt;
}

StoreStatus RecordStore::Impl::preparedStatus(int rc) const
{
    // rc comes from statement(), which has already put the prepare error in the detail.
    return statusOf(rc) == kStoreOk ? kStoreIoError : statusOf(rc);
}

StoreStatus RecordStore::Impl::exec(const std::string& sql)
{
    char* message = nullptr;
    int rc = ::sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message SQLite allocated is copied before it is freed.
        detail = message ? message : ::sqlite3_errstr(rc);
        ::sqlite3_free(message);
        return withSystemError(rc);
    }
    return kStoreOk;
}

void RecordStore::Impl::finalizeAll()
{
    for (auto& [sql, stmt] : statements)
        ::sqlite3_finalize(stmt);
    statements.clear();
}

StoreStatus RecordStore::Impl::close()
{
    StoreStatus status = kStoreOk;
    if (db) {
        // A bulk that failed has already been rolled back, so only an unfinished one needs the
        // ROLLBACK; lazily pending words are flushed only by a handle that can write.
        if (inBulk && !bulkFailed)
            status = exec("ROLLBACK");
        else if (!readOnly)
            status = flushPendingText();
        // Statements must be finalized first: sqlite3_close returns SQLITE_BUSY while any remain.
        finalizeAll();
        words.releaseConnection();
        int rc = ::sqlite3_close(db);
        if (rc != SQLITE_OK) {
            // A close failure replaces any earlier status from the rollback or flush.
            status = failSql(rc, "close");
            // Nothing else can hold it open; release what SQLite still has.
            ::sqlite3_close_v2(db);
        }
        db = nullptr;
    }
    // Every field returns to its closed default, so a closed handle can be closed again (db null:
    // only this reset runs, kStoreOk) or reopened from a clean state.
    lock.release();
    base.clear();
    mode = 0;
    readOnly = true;
    descriptor.reset();
    textLayout.reset();
    textAttached = false;
    wordsListed = false;
    words.clear();
    network = immutable = false;
    inBulk = bulkFailed = txnChanged = textSynced = false;
    deferText = false;
    lazyText = false;
    pendingText.clear();
    pendingGeneration = -1;
    atBof = false;
    cursor = Cursor{};
    return status;
}

std::optional<std::int64_t> RecordStore::Impl::metaNumber(const std::string& table,
                                                          const char* name, int& rc)
{
    return metaValue(table, name, rc, [](sqlite3_stmt* q) { return ::sqlite3_column_int64(q, 0); });
}

std::optional<std::string> RecordStore::Impl::metaText(const std::string& table, const char* name,
                                                       int& rc)
{
    return metaValue(table, name, rc, [](sqlite3_stmt* q) {
        const auto* text = reinterpret_cast<const char*>(::sqlite3_column_text(q, 0));
        return std::string(text ? text : "");
    });
}

StoreStatus RecordStore::Impl::setMetaNumber(const std::string& table, const char* name,
                                             std::int64_t value)
{
    int rc = SQLITE_OK;
    // Only an existing row is changed: for a name not in the table the step ends SQLITE_DONE with
    // nothing written and kStoreOk is returned. `name` is bound SQLITE_STATIC, so it must stay
    // valid until Use resets the statement.
    Use q(statement("UPDATE " + table + " SET value = ?2 WHERE name = ?1", &rc));
    if (!q)
        return preparedStatus(rc);
    if ((rc = ::sqlite3_bind_text(q.get(), 1, name, -1, SQLITE_STATIC)) != SQLITE_OK ||
        (rc = ::sqlite3_bind_int64(q.get(), 2, value)) != SQLITE_OK ||
        (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
        return failSql(rc, std::string("write ") + name);
    return kStoreOk;
}

std::optional<std::int64_t> RecordStore::Impl::pragmaNumber(const std::string& sql, int& rc)
{
    Use q(statement(sql, &rc));
    if (!q)
        return std::nullopt;
    // Only the first column of the first row is read; no row leaves rc at SQLITE_DONE, which
    // failSql reports as kStoreIoError.
    rc = ::sqlite3_step(q.get());
    if (rc != SQLITE_ROW)
        return std::nullopt;
    rc = SQLITE_OK;
    return ::sqlite3_column_int64(q.get(), 0);
}

RecordStore::RecordStore() : m_impl(std::make_unique<Impl>()) {}

RecordStore::~RecordStore() = default;

std::string RecordStore::filePath(const std::string& basePath, std::string_view extension)
{
    // Plain concatenation: "/data/notes" and ".isd" give "/data/notes.isd".
    return basePath + std::string(extension);
}

StoreStatus RecordStore::VmxClose()
{
    // Closing a closed handle is harmless: shutdown and error paths close whatever they hold.
    return m_impl->close();
}

StoreStatus RecordStore::VmxLayout(StoreInfo& info)
{
    Impl& d = *m_impl;
    // Cleared first, so a closed handle reports all zeros and empty texts.
    info = StoreInfo{};
    if (!d.db)
        return kStoreNotOpen;
    info.fieldCount = d.descriptor->fieldCount();
    info.indexCount = static_cast<std::int64_t>(d.descriptor->indexedFields().size());
    info.openMode = d.mode;
    info.formatVersion = d.meta.formatVersion;
    info.descriptor = d.meta.descriptor;
    info.created = d.meta.created;
    info.storeId = d.meta.storeId;
    return kStoreOk;
}

StoreStatus RecordStore::VmxInfo(StoreInfo& info)
{
    if (StoreStatus status = VmxLayout(info); status != kStoreOk)
        return status;
    Impl& d = *m_impl;
    int rc = SQLITE_OK;
    // Each count scans its table, which VmxLayout skips.
    auto records = d.pragmaNumber("SELECT count(*) FROM records", rc);
    if (!records)
        return d.failSql(rc, "count records");
    auto texts = d.pragmaNumber("SELECT count(*) FROM named_texts", rc);
    if (!texts)
        return d.failSql(rc, "count named texts");
    info.recordCount = *records;
    info.namedTextCount = *texts;
    return kStoreOk;
}

StoreStatus RecordStore::VmxDecode(std::string_view packed, std::string_view layoutDescriptor,
                                   StoreRecord& record)
{
    // Cleared before the descriptor is parsed, so a bad descriptor leaves an empty record.
    record.fields.clear();
    auto layout = RecordDescriptor::parse(layoutDescriptor);
    if (!layout)
        return kStoreBadDescriptor;
    return layout->unpack(packed, record, true);
}

std::string RecordStore::VmxReturnCode(StoreStatus status)
{
    return RecordStoreStatusText(status);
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
    // The pointer stays valid only until close resets the descriptor.
    return m_impl->descriptor ? &*m_impl->descriptor : nullptr;
}

const std::string& RecordStore::lastErrorDetail() const
{
    return m_impl->detail;
}

} // namespace norvo
