#pragma once
// The record file: keyed records of one layout, a few date indexes, named texts and a
// full-text index, kept in SQLite. One RecordStore object is one open handle.
//
// A record file is a base path and four files beside it:
//   .isd  the records and named texts (SQLite, WAL mode, synchronous=FULL; on a network file
//         system a rollback journal and no memory map, see FileSystemKind.h)
//   .isf  the full-text index (SQLite, attached to the .isd; derived data, rebuilt when lost)
//   .isl  the lock file: whoever holds flock() on it may update the record file
//   .ism  a small text: format, descriptor, creation time, store id, password verifier
// docs/formats.md describes them in full.
//
// Keys are record numbers written in decimal, with or without one leading blank: " 12" and
// "12" are the same key. Index 0 (the key) orders by the number, so -105 comes before 7 and 7
// before 12. An indexed field (an "X" in the descriptor) orders by its first N bytes as bytes,
// ties broken by the record number.
//
// Reading in index order: mode kGetEqual finds one record, kGetAtOrAfter the first at or after
// a value, kGetNext/kGetNextPlain the one after the position held in the two position texts
// (or after VmxBOF, or with empty position texts, the first). At the end a next-read returns
// kStoreNotFound and leaves the position where it was. On success the key argument holds the
// found record's number and the position texts hold where it stands: the first "<index>:<key>",
// the second the record's index value (empty on index 0). A walk reads ahead; what other
// handles of this program write is seen at once, what another process writes within 50 ms.
//
// Durability: every VmxPut, VmxDelete and VmxWriteNote is one transaction and on the disk when
// it returns, unless it runs inside beginBulk()/endBulk(), which makes one transaction of all
// of them: committed whole at endBulk, or not at all.

#include "store/RecordDescriptor.h"
#include "store/RecordStoreRecord.h"
#include "store/RecordStoreStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// The open password the program has always used for its note files. Callers read the password
// from the settings file with this as the default; this is the only place it is written.
inline constexpr std::string_view kDefaultStorePassword = "qt58nrvdat4d1e7a0b";

// What VmxInfo reports: six numbers and two texts.
struct StoreInfo
{
    std::int64_t recordCount = 0;
    std::int64_t fieldCount = 0;
    std::int64_t indexCount = 0;
    std::int64_t openMode = 0;
    std::int64_t formatVersion = 0;
    std::int64_t namedTextCount = 0;
    std::string descriptor; // the descriptor the file was created with
    std::string created;    // "YYYYMMDDhhmmss", local time
    std::string storeId;    // random at creation, the same for the life of the file
};

class RecordStore
{
public:
    // Open modes.
    static constexpr int kOpenAlone = 1; // update, holding the lock (conversion)
    static constexpr int kOpenReadOnly = 2;
    static constexpr int kOpenUpdate = 3;
    // Read modes of VmxGet.
    static constexpr int kGetEqual = 4097;
    static constexpr int kGetAtOrAfter = 8193;
    static constexpr int kGetNext = 8194;
    static constexpr int kGetNextPlain = 2;
    // The four files, by their extensions (see above), and the one lock type of VmxLock.
    static constexpr std::string_view kRecordsFile = ".isd";
    static constexpr std::string_view kTextIndexFile = ".isf";
    static constexpr std::string_view kLockFile = ".isl";
    static constexpr std::string_view kMetaFile = ".ism";
    static constexpr std::string_view kExclusiveLock = "EXCLUSIVE";

    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Creates an empty record file. kStoreExists when one is already there (nothing is
    // overwritten), kStoreBadDescriptor when the layout cannot be read.
    static StoreStatus VmxCreate(const std::string& basePath, std::string_view descriptor,
                                 std::string_view password);
    // Opens the record file, closing whatever this handle had open. kStoreWrongPassword when the
    // password is not the one the file was created with; kStoreLocked in mode 1 when someone
    // else holds the update lock; kStoreNotWritable or kStoreDiskFull when an update open finds
    // the file, its folder or its lock file unwritable, or no room left. Only a handle holding
    // the lock (mode 1, or mode 3 for the moment of the open when nobody holds it) repairs
    // anything (journal mode, text index); any other open writes nothing. A read-only open
    // that cannot make the log's shared memory reads the file alone when no log is beside it.
    StoreStatus VmxOpen(const std::string& basePath, int mode, std::string_view password);
    // Takes or drops the update lock ("EXCLUSIVE", any case). Taking fails with kStoreLocked
    // while another handle, here or in another process, holds it.
    StoreStatus VmxLock(std::string_view lockType);
    StoreStatus VmxUnlock(std::string_view lockType);
    // Closes the handle. An unfinished bulk is rolled back, as a crash would.
    StoreStatus VmxClose();
    // Moves committed changes from the write-ahead log into the database file. Changes are
    // durable before this; inside a bulk it does nothing.
    StoreStatus VmxFlush();
    // Leaves no trace of replaced or deleted content: merges the text index and empties the
    // write-ahead logs into the files (whose free space is zeroed). Costs a full merge of the
    // text index; for rare events such as encrypting a note.
    StoreStatus VmxScrub();
    StoreStatus VmxInfo(StoreInfo& info);
    // The same without the two counts (left 0): counting reads every page of the record file,
    // which at a million notes is most of the cost of opening a data set.
    StoreStatus VmxLayout(StoreInfo& info);

    StoreStatus VmxPut(std::string_view key, const StoreRecord& record);
    StoreStatus VmxGet(int index, int mode, std::string& key, std::string& position1,
                       std::string& position2, StoreRecord& record);
    // Positions before the first record: the next kGetNext read returns the first record of
    // whatever index it reads.
    StoreStatus VmxBOF();
    // The first `fieldCount` fields of the records with these keys (ascending; the other fields
    // are left empty), handed to `each` in key order. Keys without a record, and records that
    // cannot be read, are passed over; `each` returning false ends the read. The hits of a search
    // lie close together: one walk over them reads only the leading bytes of each, where reads by
    // key would copy every note's whole text two or three times.
    using LeadingFieldsVisitor = std::function<bool(std::int64_t key, const StoreRecord& record)>;
    StoreStatus readLeadingFields(const std::vector<std::int64_t>& keys, int fieldCount,
                                  const LeadingFieldsVisitor& each);
    // kStoreNotFound when there is no such record.
    StoreStatus VmxDelete(std::string_view key);

    // Named texts beside the records; names compare without regard to (ASCII) case. A read that
    // fails for any reason leaves the text empty.
    StoreStatus VmxWriteNote(std::string_view name, std::string_view text);
    StoreStatus VmxReadNote(std::string_view name, std::string& text);

    // Unpacks bytes packed with the given layout (the inverse of the store's own packing, see
    // RecordDescriptor). Bytes after the last field are ignored.
    static StoreStatus VmxDecode(std::string_view packed, std::string_view layoutDescriptor,
                                 StoreRecord& record);
    static std::string VmxReturnCode(StoreStatus status);

    // The record numbers, ascending, of the records matching an FTS5 query over the columns
    // "title" (field 14) and "body" (field 21). kStoreBadQuery for a query FTS5 rejects.
    StoreStatus ftsQuery(const std::string& ftsMatchExpression, std::vector<std::string>& keys);
    // One page of the same keys: at most `limit` (all when negative) of those above `afterKey`,
    // in key order. The last key of a page is the `afterKey` of the next; a short page is the
    // last. A search for a word in most notes can show its first results at once.
    StoreStatus ftsQueryPage(const std::string& ftsMatchExpression, std::int64_t afterKey,
                             int limit, std::vector<std::string>& keys);
    // The indexed words that start with `word` as the index folds it (case, accents), at most
    // `most` of them, in order: a prefix query asked as an OR of these finds the same notes
    // and can stop after a page. Nothing (`words` empty optional) when the index keeps no word
    // list, the word folds to other than one word, or more than `most` words start with it.
    StoreStatus wordsStartingWith(std::string_view word, std::size_t most,
                                  std::optional<std::vector<std::string>>& words);

    // Bulk writing: every put, delete and named text between the two is one transaction.
    // endBulk(false) rolls it back. After a failed write inside a bulk the whole bulk is rolled
    // back at once; later writes and endBulk return kStoreBulkAborted. A record refused for its
    // shape or key (kStoreBadRecord, kStoreBadKey) is checked before anything is written and
    // does not end the bulk. The committed bulk stays in the write-ahead log until VmxFlush,
    // VmxClose or the next ordinary commit copies it into the database file.
    StoreStatus beginBulk();
    StoreStatus endBulk(bool commit = true);
    // While set, puts and deletes leave the text index alone and mark it out of date; call
    // rebuildTextIndex() afterwards. Until then ftsQuery reports kStoreTextIndexStale; an
    // update handle that is not deferring rebuilds a stale index on its own (in ftsQuery and
    // when it opens the file).
    void setDeferTextIndex(bool defer);
    bool deferTextIndex() const;
    // Lazy text index, for a person editing large notes: a put or delete leaves the record's
    // words for flushTextIndex(), which the owner calls when the user pauses. A query, a scrub,
    // the close and turning the mode off flush first, so searches never miss a saved word. Until
    // the flush the file marks the index out of date, so after a crash it is rebuilt.
    StoreStatus setLazyTextIndex(bool lazy);
    StoreStatus flushTextIndex();
    bool textIndexPending() const;
    StoreStatus rebuildTextIndex();

    bool isOpen() const;
    bool isReadOnly() const;
    bool holdsLock() const;
    // The file's layout; nullptr when closed.
    const RecordDescriptor* descriptor() const;
    // The technical detail of the last error (file name, SQLite's message); for logs and the
    // developer, the user sees VmxReturnCode.
    const std::string& lastErrorDetail() const;

    // basePath + extension (".isd", ".isf", ".isl", ".ism").
    static std::string filePath(const std::string& basePath, std::string_view extension);

private:
    StoreStatus getRecord(int index, int mode, std::string& key, std::string& position1,
                          std::string& position2, StoreRecord& record);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace norvo
