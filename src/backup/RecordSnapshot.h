#pragma once
// Consistent copies of SQLite files that may be open in a running Norvo. A record file is two
// SQLite databases (the records and their text index) plus write-ahead logs; copying the files
// while a save is under way could catch half of it. The copy goes through SQLite's online
// backup instead, all databases of one record file inside one read transaction, so the copies
// show one moment of the record file and each is whole and self-contained (no log beside it).
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// Whether the file starts with the SQLite header.
bool IsSqliteFile(const std::string& path);

struct [[nodiscard]] SnapshotResult
{
    bool ok = true;
    std::string message; // names the file and what failed; empty on success
    explicit operator bool() const { return ok; }
};

// Copies sources[i] to targets[i] (targets must not exist) as one moment of all of them.
SnapshotResult SnapshotDatabases(const std::vector<std::string>& sources,
                                 const std::vector<std::string>& targets);

} // namespace norvo
