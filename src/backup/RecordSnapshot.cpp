#include "backup/RecordSnapshot.h"

#include <cstring>
#include <fstream>
#include <sqlite3.h>

namespace norvo {

namespace {

struct Connection
{
    sqlite3* db = nullptr;
    ~Connection()
    {
        if (db)
            ::sqlite3_close_v2(db);
    }
    std::string error() const { return db ? ::sqlite3_errmsg(db) : "out of memory"; }
};

SnapshotResult failure(const std::string& path, const std::string& what)
{
    return {false, path + ": " + what};
}

bool exec(sqlite3* db, const std::string& sql)
{
    return ::sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string quoted(const std::string& text)
{
    char* q = ::sqlite3_mprintf("%Q", text.c_str());
    std::string out = q ? q : "''";
    ::sqlite3_free(q);
    return out;
}

// Opens the first source and attaches the others, then starts a read transaction over all.
SnapshotResult openAll(Connection& source, const std::vector<std::string>& sources, int flags)
{
    if (::sqlite3_open_v2(sources[0].c_str(), &source.db, flags, nullptr) != SQLITE_OK)
        return failure(sources[0], source.error());
    ::sqlite3_busy_timeout(source.db, 5000);
    for (std::size_t i = 1; i < sources.size(); ++i)
        if (!exec(source.db, "ATTACH DATABASE " + quoted(sources[i]) + " AS s" + std::to_string(i)))
            return failure(sources[i], source.error());
    if (!exec(source.db, "BEGIN"))
        return failure(sources[0], source.error());
    // A read transaction starts on a schema at its first read: read them all now.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string schema = i == 0 ? "main" : "s" + std::to_string(i);
        if (!exec(source.db, "SELECT count(*) FROM " + schema + ".sqlite_master"))
            return failure(sources[i], source.error());
    }
    return {};
}

} // namespace

bool IsSqliteFile(const std::string& path)
{
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(header, sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0;
}

SnapshotResult SnapshotDatabases(const std::vector<std::string>& sources,
                                 const std::vector<std::string>& targets)
{
    if (sources.empty() || sources.size() != targets.size())
        return {false, "nothing to copy"};
    Connection source;
    // Read-only first; a database in WAL mode whose shared-memory file is missing needs a
    // connection that may make one.
    SnapshotResult opened = openAll(source, sources, SQLITE_OPEN_READONLY);
    if (!opened) {
        ::sqlite3_close_v2(source.db);
        source.db = nullptr;
        opened = openAll(source, sources, SQLITE_OPEN_READWRITE);
        if (!opened)
            return opened;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        Connection target;
        if (::sqlite3_open_v2(targets[i].c_str(), &target.db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                              nullptr) != SQLITE_OK)
            return failure(targets[i], target.error());
        std::string schema = i == 0 ? "main" : "s" + std::to_string(i);
        sqlite3_backup* backup =
            ::sqlite3_backup_init(target.db, "main", source.db, schema.c_str());
        if (!backup)
            return failure(targets[i], target.error());
        int rc = ::sqlite3_backup_step(backup, -1);
        int finished = ::sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE || finished != SQLITE_OK)
            return failure(sources[i], ::sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
        // The copy keeps the source's journal mode; fold any log it made back into the file so
        // that the copy is one file.
        if (!exec(target.db, "PRAGMA journal_mode=DELETE"))
            return failure(targets[i], target.error());
    }
    exec(source.db, "COMMIT");
    return {};
}

} // namespace norvo
