#include "platform/AtomicFile.h"
#include "store/FileSystemKind.h"
#include "store/RecordStoreImpl.h"
#include "store/StoreSchema.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace norvo {

using namespace recordstore;

namespace {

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

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A URI that opens the file without locks or a log, for reading only.
std::string immutableUri(const std::string& path)
{
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

std::string readWholeFile(const std::string& path, bool& ok)
{
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    if (ok)
        text << in.rdbuf();
    return text.str();
}

} // namespace

StoreStatus RecordStore::Impl::configure()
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
    if ((rc = words.registerOn(db)) != SQLITE_OK)
        return failSql(rc, "text index tokenizer");
    // Deleted and replaced content is overwritten with zeros, so that the plain words of a
    // note that has since been encrypted do not linger in free space (see VmxScrub). The
    // setting carries over to the text index when it is attached.
    return exec(std::string("PRAGMA synchronous=FULL; PRAGMA secure_delete=ON; "
                            "PRAGMA cache_size=") +
                kCacheSize + "; PRAGMA mmap_size=" + (network ? "0" : kMmapSize) + ";");
}

StoreStatus RecordStore::Impl::checkRecordsFile(const std::string& isd)
{
    StoreStatus status = checkRecordsContent(isd);
    // A database without our tables (another program's file) fails with a plain SQL
    // error; at this point that means "not a record file", not an I/O fault.
    return status == kStoreIoError && (::sqlite3_errcode(db) & 0xFF) == SQLITE_ERROR ? kStoreDamaged
                                                                                     : status;
}

StoreStatus RecordStore::Impl::checkRecordsContent(const std::string& isd)
{
    int rc = SQLITE_OK;
    auto format = metaNumber("store_meta", "format", rc);
    if (!format)
        return rc == SQLITE_OK ? fail(kStoreDamaged, isd + ": no store format") : failSql(rc, isd);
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

StoreStatus RecordStore::Impl::createTextFile(const std::string& isf)
{
    removeDatabaseFiles(isf);
    return createTextDatabase(isf, meta.storeId, 0, textLayout.has_value(), !network, detail);
}

StoreStatus RecordStore::Impl::createTextDatabase(const std::string& isf,
                                                  const std::string& storeId,
                                                  std::int64_t generation, bool withTable, bool wal,
                                                  std::string& detail)
{
    sqlite3* t = nullptr;
    int rc = ::sqlite3_open_v2(
        isf.c_str(), &t, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string sql =
        std::string("PRAGMA journal_mode=") + (wal ? "WAL" : "DELETE") + "; BEGIN;" +
        StoreSchema::textSchema(withTable) + "INSERT INTO text_meta VALUES('format', " +
        std::to_string(kRecordStoreFormat) + "), ('store-id', '" + storeId + "'), ('generation', " +
        std::to_string(generation) + ")" +
        (withTable ? ", ('heads-generation', " + std::to_string(generation) + ")" : std::string()) +
        "; COMMIT;";
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = recordstore::RegisterWordTokenizer(t);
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

StoreStatus RecordStore::Impl::attach(const std::string& isf)
{
    int rc = SQLITE_OK;
    Use q(statement(std::string("ATTACH DATABASE ?1 AS ") + StoreSchema::kTextAlias, &rc));
    if (!q)
        return preparedStatus(rc);
    std::string name = immutable ? immutableUri(isf) : isf;
    if ((rc = ::sqlite3_bind_text(q.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT)) != SQLITE_OK ||
        (rc = ::sqlite3_step(q.get())) != SQLITE_DONE)
        return failSql(rc, isf);
    return kStoreOk;
}

StoreStatus RecordStore::Impl::detach()
{
    // ATTACH/DETACH change the schema; drop statements that name the attached file first.
    finalizeAll();
    return exec(std::string("DETACH DATABASE ") + StoreSchema::kTextAlias);
}

bool RecordStore::Impl::textFileBelongs()
{
    int rc = SQLITE_OK;
    auto id = metaText(textMeta(), "store-id", rc);
    auto generation = metaNumber(textMeta(), "generation", rc);
    if (!id || *id != meta.storeId || !generation)
        return false;
    Use q(statement("SELECT 1 FROM " + textTable() + " LIMIT 0", &rc));
    return q && ::sqlite3_step(q.get()) == SQLITE_DONE;
}

bool RecordStore::Impl::hasTextTable(const char* name)
{
    int rc = SQLITE_OK;
    Use q(statement(std::string("SELECT 1 FROM ") + StoreSchema::kTextAlias +
                        ".sqlite_schema WHERE type = 'table' AND name = ?1",
                    &rc));
    return q && ::sqlite3_bind_text(q.get(), 1, name, -1, SQLITE_STATIC) == SQLITE_OK &&
           ::sqlite3_step(q.get()) == SQLITE_ROW;
}

StoreStatus RecordStore::Impl::attachTextIndex(bool repair)
{
    textAttached = false;
    wordsListed = false;
    headsListed = false;
    if (!textLayout)
        return kStoreOk;
    std::string isf = RecordStore::filePath(base, RecordStore::kTextIndexFile);
    if (!fileExists(isf)) {
        if (!repair)
            return kStoreOk;
        if (StoreStatus status = createTextFile(isf); status != kStoreOk)
            return status;
    }
    const bool attached = attach(isf) == kStoreOk;
    if (attached && textFileBelongs()) {
        textAttached = true;
        wordsListed = hasTextTable("index_words");
        headsListed = hasTextTable("text_heads");
        return exec(std::string("PRAGMA ") + StoreSchema::kTextAlias +
                    ".synchronous=" + textSynchronous());
    }
    // A failed ATTACH leaves nothing to detach, only statements to drop.
    StoreStatus detached = kStoreOk;
    if (attached)
        detached = detach();
    else
        finalizeAll();
    // Other handles go without full-text search. Deleting the file under another updater would
    // leave it writing to a lost file, so only the lock holder replaces it below, which it cannot
    // do while the old one stays attached.
    if (!repair)
        return kStoreOk;
    if (detached != kStoreOk)
        return detached;
    if (StoreStatus status = createTextFile(isf); status != kStoreOk)
        return status;
    if (StoreStatus status = attach(isf); status != kStoreOk)
        return status;
    if (!textFileBelongs())
        return fail(kStoreDamaged, isf + ": the text index could not be made");
    textAttached = true;
    wordsListed = hasTextTable("index_words");
    headsListed = hasTextTable("text_heads");
    return exec(std::string("PRAGMA ") + StoreSchema::kTextAlias +
                ".synchronous=" + textSynchronous());
}

StoreStatus RecordStore::Impl::openRecordsFile(const std::string& isd)
{
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                SQLITE_OPEN_URI;
    int rc =
        ::sqlite3_open_v2(immutable ? immutableUri(isd).c_str() : isd.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        return failSql(rc, isd);
    if (StoreStatus status = configure(); status != kStoreOk) {
        detail = isd + ": " + detail;
        return status == kStoreIoError ? kStoreDamaged : status;
    }
    return checkRecordsFile(isd);
}

StoreStatus RecordStore::Impl::maintain()
{
    // A file copied in from elsewhere may have lost its log mode, or come from a local disk to
    // a network one; updates need the mode that suits the file system.
    if (StoreStatus status = exec(std::string("PRAGMA journal_mode=") + journalMode());
        status != kStoreOk)
        return status;
    if (StoreStatus status = attachTextIndex(true); status != kStoreOk)
        return status;
    if (textAttached) {
        if (StoreStatus status = exec(std::string("PRAGMA ") + StoreSchema::kTextAlias +
                                      ".journal_mode=" + journalMode());
            status != kStoreOk)
            return status;
        // A crash between the two files' commits, or a bulk whose rebuild never ran, leaves
        // the generations apart; the records are right, so the index is made again from them.
        int rc = SQLITE_OK;
        auto main = metaNumber("store_meta", "generation", rc);
        auto text = metaNumber(textMeta(), "generation", rc);
        if (!main || !text)
            return failSql(rc == SQLITE_OK ? SQLITE_CORRUPT : rc, "generation");
        if (*main != *text)
            return rebuildTextTransaction();
    }
    return kStoreOk;
}

StoreStatus RecordStore::VmxCreate(const std::string& basePath, std::string_view descriptorText,
                                   std::string_view password)
{
    auto descriptor = RecordDescriptor::parse(descriptorText);
    if (!descriptor)
        return kStoreBadDescriptor;
    std::string isd = filePath(basePath, RecordStore::kRecordsFile),
                isf = filePath(basePath, RecordStore::kTextIndexFile);
    std::string isl = filePath(basePath, RecordStore::kLockFile),
                ism = filePath(basePath, RecordStore::kMetaFile);
    if (fileExists(isd) || fileExists(isd + "-wal") || fileExists(ism))
        return kStoreExists;

    RecordStoreMeta meta = RecordStoreMeta::make(descriptorText, password);
    if (meta.verifier.empty())
        return kStoreIoError;
    std::string detail;
    auto undo = [&](StoreStatus status) {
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
                      "; PRAGMA journal_mode=" + (onNetworkFileSystem(isd) ? "DELETE" : "WAL") +
                      "; BEGIN;" + StoreSchema::recordsSchema(*descriptor) + "COMMIT;";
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
    bool wal = !onNetworkFileSystem(isd);
    if (Impl::createTextDatabase(isf, meta.storeId, 1, layout.has_value(), wal, detail) != kStoreOk)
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

StoreStatus RecordStore::VmxOpen(const std::string& basePath, int mode, std::string_view password)
{
    Impl& d = *m_impl;
    // The file open before is closed whatever this says: its connection and lock are gone. Who
    // cares whether that close went well calls VmxClose first.
    [[maybe_unused]] StoreStatus closed = d.close();
    d.detail.clear();
    if (mode != kOpenAlone && mode != kOpenReadOnly && mode != kOpenUpdate)
        return d.fail(kStoreBadArgument, "open mode " + std::to_string(mode));
    std::string isd = filePath(basePath, RecordStore::kRecordsFile),
                ism = filePath(basePath, RecordStore::kMetaFile);
    if (!fileExists(isd))
        return fileExists(ism) ? d.fail(kStoreDamaged, isd + ": missing")
                               : d.fail(kStoreNoFile, isd + ": missing");
    bool read = false;
    std::string metaText = readWholeFile(ism, read);
    if (!read) {
        int error = errno;
        return d.fail(statusOfErrno(error, kStoreDamaged),
                      ism + ": " + (error ? std::strerror(error) : "missing or unreadable"));
    }
    if (StoreStatus status = RecordStoreMeta::parse(metaText, d.meta); status != kStoreOk)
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

    auto failOpen = [&](StoreStatus status) {
        std::string why = d.detail;
        status = firstFailure(status, d.close());
        d.detail = why;
        return status;
    };
    d.network = onNetworkFileSystem(isd);
    if (!d.readOnly) {
        // Refused here rather than by the first save: an update needs the file and, for its
        // log or journal, the folder.
        for (const std::string& path : {isd, folderOf(isd)}) {
            if (::access(path.c_str(), W_OK) != 0) {
                int error = errno;
                return failOpen(d.fail(statusOfErrno(error, kStoreIoError),
                                       path + ": " + std::strerror(error)));
            }
        }
    }
    const std::string isl = filePath(basePath, RecordStore::kLockFile);
    if (mode == kOpenAlone) {
        if (StoreStatus status = d.lock.acquire(isl, &d.detail); status != kStoreOk)
            return failOpen(status);
    }
    if (StoreStatus status = d.openRecordsFile(isd); status != kStoreOk) {
        // A reader cannot make the shared-memory file of the log in a folder it may not write
        // (or on a full disk). With no log beside the file nobody is writing it, and the file
        // alone is the whole of it.
        if (!d.readOnly || fileSize(isd + "-wal") > 0 || status == kStoreDamaged ||
            status == kStoreNewerFormat)
            return failOpen(status);
        std::string why = d.detail;
        d.finalizeAll();
        ::sqlite3_close_v2(d.db);
        d.db = nullptr;
        d.immutable = true;
        if (d.openRecordsFile(isd) != kStoreOk) {
            d.detail = why;
            return failOpen(status);
        }
    }
    d.putSql = StoreSchema::putRecordSql(*d.descriptor);
    // A plain update handle makes the repairs only when nobody holds the lock, and holds it
    // just for them.
    const bool momentary = mode == kOpenUpdate && d.lock.acquire(isl) == kStoreOk;
    if (!d.readOnly && d.lock.held()) {
        StoreStatus status = d.maintain();
        if (momentary)
            d.lock.release();
        if (status != kStoreOk)
            return failOpen(status);
    } else if (StoreStatus status = d.attachTextIndex(false); status != kStoreOk) {
        return failOpen(status);
    }
    return kStoreOk;
}

StoreStatus RecordStore::VmxLock(std::string_view lockType)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!equalsIgnoreCase(lockType, RecordStore::kExclusiveLock))
        return d.fail(kStoreBadArgument, "lock type " + std::string(lockType));
    if (d.readOnly)
        return d.fail(kStoreReadOnly, "a read-only handle cannot take the update lock");
    return d.lock.acquire(filePath(d.base, RecordStore::kLockFile), &d.detail);
}

StoreStatus RecordStore::VmxUnlock(std::string_view lockType)
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (!equalsIgnoreCase(lockType, RecordStore::kExclusiveLock))
        return d.fail(kStoreBadArgument, "lock type " + std::string(lockType));
    d.lock.release();
    return kStoreOk;
}

StoreStatus RecordStore::VmxScrub()
{
    Impl& d = *m_impl;
    if (!d.db)
        return kStoreNotOpen;
    if (d.readOnly || d.inBulk)
        return kStoreOk;
    // Words waiting to be indexed or removed go first, so the merge below drops the old ones.
    if (StoreStatus status = d.flushPendingText(); status != kStoreOk)
        return status;
    // The text index keeps the words of replaced rows in older segments until they are merged.
    if (d.textAttached) {
        if (StoreStatus status =
                d.exec("INSERT INTO " + d.textTable() + "(note_text) VALUES('optimize')");
            status != kStoreOk)
            return status;
        // The word list keeps a word after its last note has gone; a sealed note's plain words
        // must not stay behind there either. Words hold no quote (the tokenizer splits there).
        if (d.wordsListed) {
            if (StoreStatus status =
                    d.exec("DELETE FROM " + d.wordTable() + " WHERE NOT EXISTS (SELECT 1 FROM " +
                           d.textTable() + " WHERE note_text MATCH '\"' || word || '\"' LIMIT 1)");
                status != kStoreOk)
                return status;
        }
    }
    int rc =
        ::sqlite3_wal_checkpoint_v2(d.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // A reader in another process keeps the log from being emptied; the next scrub or the last
    // close empties it.
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY)
        return d.failSql(rc, "checkpoint");
    return kStoreOk;
}

StoreStatus RecordStore::VmxFlush()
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

} // namespace norvo
