// The store's full-text index: kept with every write, in bulks, lazily, after crashes.
#include "RecordStoreFixture.h"
#include "store/RecordStore.h"
#include "support/SyncCountingVfs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace norvo;
using namespace norvo::test;

namespace {

// Three notes are put and each search form is checked against an expected key list: a plain word,
// a title-column filter, AND, and a prefix wildcard. Replacing note 3 and deleting note 1 must
// then change the results at once, with no flush call between the write and the search.
TEST_F(RecordStoreTest, TextIndexFollowsPutReplaceAndDelete)
{
    create();
    RecordStore store;
    openStore(store);
    put(store, note(1, "Shopping list",
                    "apples\xFE"
                    "pears"));
    put(store, note(2, "Travel", "Visit the caf\xC3\xA9 in town"));
    put(store, note(3, "Garden", "apples and plums"));

    EXPECT_EQ(search(store, "apples"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(search(store, "pears"), (std::vector<std::string>{"1"})); // 254 separates words
    EXPECT_EQ(search(store, "cafe"), (std::vector<std::string>{"2"}));  // without the accent
    // Note 1 has "apples" only in its body, so the column filter finds nothing. "title:shopping"
    // below finds it, which shows that title words are indexed and that lower case matches the
    // stored "Shopping".
    EXPECT_EQ(search(store, "title:apples"), (std::vector<std::string>{}));
    EXPECT_EQ(search(store, "title:shopping"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "apples AND plums"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(search(store, "pear*"), (std::vector<std::string>{"1"}));

    // Putting key 3 again replaces the record rather than adding a second one. Its old words
    // "apples" and "plums" must leave the index, so "apples" afterwards finds only note 1.
    put(store, note(3, "Garden", "cherries"));
    EXPECT_EQ(search(store, "apples"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "cherries"), (std::vector<std::string>{"3"}));
    ASSERT_EQ(store.VmxDelete("1"), kStoreOk);
    EXPECT_EQ(search(store, "apples"), (std::vector<std::string>{}));
    // The delete removes title words as well as body words, since "shopping" came only from note
    // 1's title.
    EXPECT_EQ(search(store, "shopping"), (std::vector<std::string>{}));

    std::vector<std::string> keys;
    // An unbalanced quote is reported as kStoreBadQuery, not as an empty result, so a caller can
    // tell a malformed query from one with no hits.
    EXPECT_EQ(store.ftsQuery("\"unclosed", keys), kStoreBadQuery);

    // Another handle, read-only, sees the same index.
    RecordStore reader;
    // This separate handle gets the same answer for "cherries" as the writer, so the replace of
    // note 3 is in the index that other handles read, not only in the writer's state.
    openStore(reader, RecordStore::kOpenReadOnly);
    EXPECT_EQ(search(reader, "cherries"), (std::vector<std::string>{"3"}));
}

// Seven notes share "common" and note 5 does not. ftsQueryPage takes a lower bound that is
// excluded and a page size. Keys come back in numeric order, so "-3" comes before "4" and "9"
// before "12", which string order would not give.
TEST_F(RecordStoreTest, SearchResultsComePageByPageInKeyOrder)
{
    create();
    RecordStore store;
    openStore(store);
    for (int number : {-3, 4, 9, 12, 30, 31, 77})
        put(store, note(number, "t", "common words"));
    put(store, note(5, "t", "other"));

    std::vector<std::string> all;
    // Starting at the smallest int64 lets the first page include the negative key -3.
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    std::vector<std::size_t> pageSizes;
    // Each later page starts above the numeric value of the previous page's last key. Reusing one
    // vector relies on ftsQueryPage replacing its contents, which the "stale" check below
    // confirms.
    for (std::vector<std::string> page;; after = std::stoll(page.back())) {
        ASSERT_EQ(store.ftsQueryPage("common", after, 3, page), kStoreOk);
        pageSizes.push_back(page.size());
        all.insert(all.end(), page.begin(), page.end());
        // A short page ends the walk: seven hits at three per page give 3, 3, 1. With a multiple
        // of three hits, one more call would return 0 entries, which is also below 3 and ends the
        // loop.
        if (page.size() < 3)
            break;
    }
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{3, 3, 1}));
    // The pages joined equal the whole-search result, so paging neither skips nor repeats a key.
    EXPECT_EQ(all, search(store, "common"));
    EXPECT_EQ(all, (std::vector<std::string>{"-3", "4", "9", "12", "30", "31", "77"}));

    // The vector starts with "stale" to show that a call with no hits clears it rather than
    // leaving old entries: nothing is above 77.
    std::vector<std::string> page{"stale"};
    EXPECT_EQ(store.ftsQueryPage("common", 77, 3, page), kStoreOk);
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(store.ftsQueryPage("\"unclosed", 0, 3, page), kStoreBadQuery);
}

// The last argument of note() is a flag set. Here 1 and 1|4 keep the body out of the index, while
// 4 alone lets it back in, so in these cases only the bit with value 1 decides.
TEST_F(RecordStoreTest, SealedBodiesAreNeverIndexed)
{
    create();
    RecordStore store;
    openStore(store);
    // Note 1 is sealed from its first put. "secret" therefore finds only note 2, while its title
    // word "bank" is still found.
    put(store, note(1, "Bank", "secret words", "20240101120000", "", "", 1));
    put(store, note(2, "Open", "secret recipe"));
    EXPECT_EQ(search(store, "secret"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(search(store, "bank"), (std::vector<std::string>{"1"})); // the title still is

    // Sealing a note takes its words out; opening it again puts them back.
    put(store, note(2, "Open", "secret recipe", "20240101120000", "", "", 1 | 4));
    EXPECT_EQ(search(store, "recipe"), (std::vector<std::string>{}));
    put(store, note(2, "Open", "secret recipe", "20240101120000", "", "", 4));
    EXPECT_EQ(search(store, "recipe"), (std::vector<std::string>{"2"}));

    // Nor does a rebuild from the records index them.
    ASSERT_EQ(store.rebuildTextIndex(), kStoreOk);
    // The rebuild reads every record again and still leaves note 1's sealed body out.
    EXPECT_EQ(search(store, "secret"), (std::vector<std::string>{"2"}));
}

// With setDeferTextIndex(true) a bulk leaves the index behind the records. Until rebuildTextIndex
// runs, ftsQuery answers kStoreTextIndexStale instead of giving results from the out-of-date
// index.
TEST_F(RecordStoreTest, BulkWithDeferredTextIndexThenRebuild)
{
    create();
    RecordStore store;
    openStore(store);
    put(store, note(1, "before", "kiwi"));
    store.setDeferTextIndex(true);
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    for (int n = 2; n <= 50; ++n)
        put(store, note(n, "bulk", "mango " + std::to_string(n)));
    // Note 1 is deleted inside the bulk. After the rebuild "kiwi" finds nothing, so the rebuild
    // also drops the words of records that are gone, not only adds new ones.
    ASSERT_EQ(store.VmxDelete("1"), kStoreOk);
    ASSERT_EQ(store.endBulk(), kStoreOk);

    std::vector<std::string> keys;
    EXPECT_EQ(store.ftsQuery("mango", keys), kStoreTextIndexStale);
    ASSERT_EQ(store.rebuildTextIndex(), kStoreOk);
    // Notes 2 through 50 give 49 hits.
    EXPECT_EQ(search(store, "mango").size(), 49u);
    EXPECT_EQ(search(store, "kiwi"), (std::vector<std::string>{}));

    // Left stale at close (a bulk whose rebuild never ran), the next update open rebuilds it.
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    put(store, note(60, "late", "papaya"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    ASSERT_EQ(store.VmxClose(), kStoreOk);
    RecordStore reader;
    openStore(reader, RecordStore::kOpenReadOnly);
    // While no update handle has opened since the close, the reader sees the stale mark.
    EXPECT_EQ(reader.ftsQuery("papaya", keys), kStoreTextIndexStale);
    RecordStore again;
    // The reader opened before this update open, yet its next search succeeds. So the reader
    // checks the index state on each query, not only at its own open.
    openStore(again);
    // Asked through the read-only handle, which cannot rebuild anything itself.
    EXPECT_EQ(search(reader, "papaya"), (std::vector<std::string>{"60"}));
}

// Once setLazyTextIndex(true) is set, writes leave the index behind, and textIndexPending()
// reports whether changes are waiting to be applied.
TEST_F(RecordStoreTest, LazyTextIndexCatchesUpBeforeEverySearch)
{
    create();
    RecordStore store;
    openStore(store);
    put(store, note(1, "Plan", "apple banana"));
    put(store, note(2, "Other", "cherry"));
    ASSERT_EQ(store.setLazyTextIndex(true), kStoreOk);
    // Several saves of one note and a delete, none of them indexed yet.
    put(store, note(1, "Plan", "apple grape"));
    put(store, note(1, "Plan", "apple melon"));
    ASSERT_EQ(store.VmxDelete("2"), kStoreOk);
    put(store, note(3, "New", "melon"));
    EXPECT_TRUE(store.textIndexPending());

    // Another handle sees an index that is out of date, never a wrong one.
    RecordStore reader;
    openStore(reader, RecordStore::kOpenReadOnly);
    std::vector<std::string> keys;
    // The reader is refused rather than given the old words of notes 1 and 2, which would be wrong
    // answers.
    EXPECT_EQ(reader.ftsQuery("melon", keys), kStoreTextIndexStale);

    // A search flushes first: the last words count, the replaced and deleted ones are gone.
    EXPECT_EQ(search(store, "melon"), (std::vector<std::string>{"1", "3"}));
    EXPECT_FALSE(store.textIndexPending());
    // One OR query covers three words that must all be gone: "banana" from note 1's first text,
    // "grape" from an overwritten save, and "cherry" from deleted note 2.
    EXPECT_EQ(search(store, "banana OR grape OR cherry"), (std::vector<std::string>{}));
    EXPECT_EQ(search(store, "apple"), (std::vector<std::string>{"1"}));
    // The reader refused earlier now gets the flushed result without being reopened.
    EXPECT_EQ(search(reader, "melon"), (std::vector<std::string>{"1", "3"}));

    // The close flushes what is left, and the next open finds it indexed.
    put(store, note(3, "New", "papaya"));
    ASSERT_EQ(store.VmxClose(), kStoreOk);
    EXPECT_EQ(search(reader, "papaya"), (std::vector<std::string>{"3"}));
    // Note 3's last pending change replaced "melon" with "papaya", so after the close only note 1
    // keeps "melon".
    EXPECT_EQ(search(reader, "melon"), (std::vector<std::string>{"1"}));
}

TEST_F(RecordStoreTest, ACrashBeforeTheLazyFlushEndsInARebuild)
{
    create();
    // The writer runs in a child process so that _exit can end it without running the RecordStore
    // destructor or any close. The test process itself goes on to check the result.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordStore writer;
        // Any failing step exits with status 1. The parent's exit-status check then tells a failed
        // setup apart from the intended exit with 0 and no close.
        if (writer.VmxOpen(m_base, RecordStore::kOpenUpdate, kPassword) != kStoreOk ||
            writer.VmxPut("1", note(1, "t", "old words")) != kStoreOk ||
            writer.setLazyTextIndex(true) != kStoreOk ||
            writer.VmxPut("1", note(1, "t", "new words")) != kStoreOk)
            ::_exit(1);
        ::_exit(0); // no close: the flush never runs
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    // The parent's update open must replace the unflushed index: "new" is found and "old" is gone,
    // although the lazy flush never ran.
    ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    RecordStore store;
    openStore(store);
    EXPECT_EQ(search(store, "new"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "old"), (std::vector<std::string>{}));
}

// In both index modes, replacing a note must cost exactly one sync in total, so writes to the
// index file add none. That index is rebuilt from the records after a crash, as the earlier tests
// show.
TEST_F(RecordStoreTest, ASaveSyncsTheRecordsFileOnceAndTheDerivedIndexNever)
{
    create();
    // The counting object lives for the whole loop. The counters are read and reset through the
    // class, so each pass resets them before its measured put.
    SyncCountingVfs counting;
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "lazy text index" : "text index kept at once");
        RecordStore store;
        openStore(store);
        put(store, note(1, "Plan", "apple banana"));
        ASSERT_EQ(store.setLazyTextIndex(lazy), kStoreOk);
        put(store, note(2, "Other", "cherry"));
        // Counting starts only after the mode change and the first put of note 2, so setup writes
        // do not count.
        SyncCountingVfs::reset();
        put(store, note(2, "Other", "cherry plum"));
        EXPECT_EQ(SyncCountingVfs::syncs(), 1);
        // The search after the counted save also shows that the lazy mode catches up before it
        // answers.
        EXPECT_EQ(search(store, "plum"), std::vector<std::string>{"2"});
        ASSERT_EQ(store.VmxClose(), kStoreOk);
    }
}

// 1500 new notes in a deferred bulk, ended with endBulk(true), must write less than a quarter more
// bytes than the finished records file holds. After the close, the records file must be back in
// WAL mode.
TEST_F(RecordStoreTest, ABulkOfNewRecordsWritesEachPageOnce)
{
    create();
    SyncCountingVfs counting;
    RecordStore store;
    openStore(store);
    store.setDeferTextIndex(true);
    SyncCountingVfs::reset();
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    for (int n = 1; n <= 1500; ++n)
        put(store, note(n, "Note " + std::to_string(n), std::string(3000, 'a' + n % 26)));
    ASSERT_EQ(store.endBulk(true), kStoreOk);
    ASSERT_EQ(store.VmxClose(), kStoreOk);
    // The limit size + size / 4 allows 25% above one full write. A file of 8,000,000 bytes allows
    // 10,000,000, below the roughly 16,000,000 that writing every page twice would take.
    const auto size = static_cast<long long>(std::filesystem::file_size(m_base + ".isd"));
    // Through a write-ahead log every page is written twice: to the log, then at the checkpoint.
    EXPECT_LT(SyncCountingVfs::bytesWritten(), size + size / 4)
        << SyncCountingVfs::bytesWritten() << " bytes written for a file of " << size;
    RecordStore again;
    openStore(again);
    std::string key = "1500", p1, p2;
    StoreRecord read;
    // Reading key "1500" after reopening shows that the bulk reached disk. Field 14 holds the
    // title that was passed to note().
    ASSERT_EQ(again.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, read), kStoreOk);
    EXPECT_EQ(read.field(14).text(), "Note 1500");
    ASSERT_EQ(again.VmxClose(), kStoreOk);
    // The log mode is back for the saves that follow.
    sqlite3* db = nullptr;
    // A raw SQLite connection reads the journal mode stored in the file itself, apart from any
    // RecordStore handle.
    ASSERT_EQ(::sqlite3_open((m_base + ".isd").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(::sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(::sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(::sqlite3_column_text(q, 0)), "wal");
    ::sqlite3_finalize(q);
    ::sqlite3_close(db);
}

// readLeadingFields takes sorted keys, a count of leading fields and a visitor. The visitor runs
// once per key that has a record, in key order, and key 5000 is skipped without an error. Field 21
// comes back empty because only the first 14 fields are read.
TEST_F(RecordStoreTest, LeadingFieldsAreReadForTheAskedKeysNearAndFar)
{
    create();
    RecordStore store;
    openStore(store);
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    for (int n = 1; n <= 300; ++n)
        put(store, note(n, "Note " + std::to_string(n), "body " + std::to_string(n)));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    // Near hits are walked to, far ones sought; 5000 has no record.
    const std::vector<std::int64_t> keys = {2, 3, 5, 40, 41, 250, 300, 5000};
    std::vector<std::string> seen;
    ASSERT_EQ(store.readLeadingFields(keys, 14,
                                      [&](std::int64_t key, const StoreRecord& record) {
                                          EXPECT_EQ(record.field(21).text(), "") << key;
                                          seen.push_back(std::to_string(key) + " " +
                                                         record.field(14).text());
                                          return true;
                                      }),
              kStoreOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"2 Note 2", "3 Note 3", "5 Note 5", "40 Note 40",
                                              "41 Note 41", "250 Note 250", "300 Note 300"}));
    // The visitor ends the read.
    int calls = 0;
    // ++calls < 2 returns true on the first call and false on the second. The read stops there and
    // still returns kStoreOk, so there are 2 calls instead of 7.
    ASSERT_EQ(store.readLeadingFields(
                  keys, 14, [&](std::int64_t, const StoreRecord&) { return ++calls < 2; }),
              kStoreOk);
    EXPECT_EQ(calls, 2);
}

// A bulk is all or nothing. A second beginBulk while one is open is refused, and endBulk(false)
// undoes both the put of 2 and the delete of 1, in the records and in the index.
TEST_F(RecordStoreTest, BulkCommitsWholeOrNotAtAll)
{
    create();
    RecordStore store;
    openStore(store);
    put(store, note(1, "kept", "lemon"));
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    EXPECT_EQ(store.beginBulk(), kStoreBadArgument);
    put(store, note(2, "undone", "lime"));
    ASSERT_EQ(store.VmxDelete("1"), kStoreOk);
    // A record refused for its shape does not spoil the rest of the bulk.
    StoreRecord bad = note(3, "bad");
    // Setting field 11 to "toolong" makes VmxPut refuse the record with kStoreBadRecord. Unlike a
    // failed write, this leaves the bulk usable.
    bad.setField(11, "toolong");
    EXPECT_EQ(store.VmxPut("3", bad), kStoreBadRecord);
    ASSERT_EQ(store.endBulk(false), kStoreOk);
    // Only "1" remains, so the delete was undone along with the put.
    EXPECT_EQ(walk(store, 0), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "lemon"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "lime"), (std::vector<std::string>{}));

    ASSERT_EQ(store.beginBulk(), kStoreOk);
    put(store, note(2, "kept", "lime"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    EXPECT_EQ(search(store, "lime"), (std::vector<std::string>{"2"}));
    // endBulk with no bulk open is refused the same way as a nested beginBulk.
    EXPECT_EQ(store.endBulk(), kStoreBadArgument);
}

// tamper adds a trigger to the records file that aborts any insert of key 13. Once that write
// fails inside the bulk, every later put, delete and endBulk returns kStoreBulkAborted, and note
// 2, put earlier in the bulk, is undone as well.
TEST_F(RecordStoreTest, AWriteFailingInsideABulkUndoesTheWholeBulk)
{
    create();
    tamper(m_base + ".isd", "CREATE TRIGGER fault BEFORE INSERT ON records WHEN NEW.key = 13 "
                            "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");
    RecordStore store;
    openStore(store);
    put(store, note(1, "before", "kept"));
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    put(store, note(2, "bulk", "lost"));
    StoreStatus failed = store.VmxPut("13", note(13, "bulk", "lost"));
    EXPECT_NE(failed, kStoreOk);
    // The failure must be reported as an error in its own right, not as a missing record.
    EXPECT_NE(failed, kStoreNotFound);
    // lastErrorDetail carries the trigger's message text.
    EXPECT_NE(store.lastErrorDetail().find("disk trouble"), std::string::npos);
    EXPECT_EQ(store.VmxPut("3", note(3, "bulk", "lost")), kStoreBulkAborted);
    EXPECT_EQ(store.VmxDelete("1"), kStoreBulkAborted);
    EXPECT_EQ(store.endBulk(), kStoreBulkAborted);

    EXPECT_EQ(walk(store, 0), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "lost"), (std::vector<std::string>{}));
    EXPECT_EQ(search(store, "kept"), (std::vector<std::string>{"1"}));
    // The handle goes on working after the failed bulk.
    put(store, note(4, "after", "fine"));
    EXPECT_EQ(search(store, "fine"), (std::vector<std::string>{"4"}));
}

// tamper empties the text table with the 'delete-all' command and lowers the stored generation by
// one. The update open sees that the index and records generations differ and rebuilds, so the
// reader opened after it finds "walnut" again.
TEST_F(RecordStoreTest, LostOrDisagreeingTextIndexIsRebuiltFromTheRecords)
{
    create();
    {
        RecordStore store;
        openStore(store);
        put(store, note(1, "one", "walnut"));
        put(store, note(2, "two", "hazelnut"));
    }
    // A crash between the commits of the two files: the index lost its words and its
    // generation no longer matches the records'.
    tamper(m_base + ".isf", "INSERT INTO note_text(note_text) VALUES('delete-all');"
                            "UPDATE text_meta SET value = value - 1 WHERE name = 'generation';");
    {
        RecordStore store;
        openStore(store);
        RecordStore reader;
        openStore(reader, RecordStore::kOpenReadOnly);
        EXPECT_EQ(search(reader, "walnut"), (std::vector<std::string>{"1"}));
    }

    // The index file gone: read-only handles do without, an update open makes it again.
    std::filesystem::remove(m_base + ".isf");
    {
        RecordStore reader;
        openStore(reader, RecordStore::kOpenReadOnly);
        std::vector<std::string> keys;
        // Without the index file, a reader answers kStoreTextIndexStale. Plain record reads such
        // as the VmxGet below still work.
        EXPECT_EQ(reader.ftsQuery("walnut", keys), kStoreTextIndexStale);
        EXPECT_FALSE(std::filesystem::exists(m_base + ".isf")); // a reader writes nothing
        std::string key = "2", p1, p2;
        StoreRecord record;
        EXPECT_EQ(reader.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    }
    {
        RecordStore store;
        // This update open makes the index file again from the records.
        openStore(store);
        EXPECT_EQ(search(store, "hazelnut"), (std::vector<std::string>{"2"}));
    }

    // Garbage in its place, or another store's index, is replaced the same way.
    std::string foreign = m_dir.file("Foreign");
    ASSERT_EQ(RecordStore::VmxCreate(foreign, kNoteDescriptor, kPassword), kStoreOk);
    // There are two replacements: the bytes "garbage", and the index file of the newly created
    // store "Foreign", whose structure is valid but whose contents belong to another store.
    for (std::string bytes : {std::string("garbage"), TempDir::read(foreign + ".isf")}) {
        m_dir.write("Nrv.isf", bytes);
        RecordStore store;
        openStore(store);
        EXPECT_EQ(search(store, "walnut"), (std::vector<std::string>{"1"}));
    }
}

} // namespace
