/*
 * Drives RecordStore end to end through the RecordStoreTest fixture, each test creating a fresh
 * store under a temporary folder. The tests cover creating and opening, including damaged or
 * foreign files; storing, reading and deleting records by key; walking the key index and the date
 * and reminder indexes by position texts; named texts; and the exclusive lock. Cross-process
 * behaviour is checked by forking a child that opens the same files and reports over a pipe, one
 * line per event, before the parent kills it with SIGKILL. That shows a lock dies with its holder
 * and that a save reported before the kill is still there.
 */
#include "store/RecordStore.h"

#include "RecordStoreFixture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace norvo;
using namespace norvo::test;

namespace {

// ---- creating and opening -----------------------------------------------------------------

TEST_F(RecordStoreTest, CreateMakesFourFilesAndRefusesToOverwrite)
{
    // A store is four files with one base name; a second create on the same base is refused, a bad
    // descriptor leaves no file behind, and a folder that does not exist is an I/O error.
    create();
    for (const char* ext : {".isd", ".isf", ".isl", ".ism"})
        EXPECT_TRUE(std::filesystem::exists(m_base + ext)) << ext;
    EXPECT_EQ(RecordStore::VmxCreate(m_base, kNoteDescriptor, kPassword), kStoreExists);
    EXPECT_EQ(RecordStore::VmxCreate(m_dir.file("Other"), "&%?", kPassword), kStoreBadDescriptor);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("Other.isd")));
    EXPECT_EQ(RecordStore::VmxCreate(m_dir.file("missing/Nrv"), kNoteDescriptor, kPassword),
              kStoreIoError);
}

TEST_F(RecordStoreTest, InfoReportsTheDescriptorAndCounts)
{
    create();
    RecordStore store;
    openStore(store);
    put(store, note(1, "one"));
    put(store, note(2, "two"));
    ASSERT_EQ(store.VmxWriteNote("SerCnts", "5"), kStoreOk);
    StoreInfo info;
    ASSERT_EQ(store.VmxInfo(info), kStoreOk);
    EXPECT_EQ(info.descriptor, kNoteDescriptor);
    EXPECT_EQ(info.recordCount, 2);
    EXPECT_EQ(info.fieldCount, 24);
    EXPECT_EQ(info.indexCount, 3);
    EXPECT_EQ(info.openMode, RecordStore::kOpenUpdate);
    // One named text was written, so the count is 1, and it is kept apart from the record count.
    EXPECT_EQ(info.namedTextCount, 1);
    EXPECT_EQ(info.created.size(), 14u);

    // Opening a data set asks for the layout alone, which reads no record.
    StoreInfo layout;
    // VmxLayout reports the same descriptor, id, creation text and field count as VmxInfo but a
    // record count of 0, even with two records stored.
    ASSERT_EQ(store.VmxLayout(layout), kStoreOk);
    EXPECT_EQ(layout.recordCount, 0);
    EXPECT_EQ(std::tie(layout.descriptor, layout.storeId, layout.created, layout.fieldCount),
              std::tie(info.descriptor, info.storeId, info.created, info.fieldCount));
}

TEST_F(RecordStoreTest, OpenFailsClearlyForMissingFilesAndWrongPassword)
{
    RecordStore store;
    EXPECT_EQ(store.VmxOpen(m_base, RecordStore::kOpenUpdate, kPassword), kStoreNoFile);
    create();
    // A different password is refused and leaves the handle closed; mode 4 is not an accepted open
    // mode.
    EXPECT_EQ(store.VmxOpen(m_base, RecordStore::kOpenUpdate, "qt58nrvdat4d1e7a0c"),
              kStoreWrongPassword);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.VmxOpen(m_base, 4, kPassword), kStoreBadArgument);
    EXPECT_EQ(store.VmxOpen(m_base, RecordStore::kOpenReadOnly, kPassword), kStoreOk);

    // A store made with a password from the settings file opens only with that one.
    std::string other = m_dir.file("Other");
    // The password is fixed at create time, so only the one passed here opens this store.
    ASSERT_EQ(RecordStore::VmxCreate(other, kNoteDescriptor, "changed in Norvo.ini"), kStoreOk);
    EXPECT_EQ(store.VmxOpen(other, RecordStore::kOpenUpdate, kPassword), kStoreWrongPassword);
    EXPECT_EQ(store.VmxOpen(other, RecordStore::kOpenUpdate, "changed in Norvo.ini"), kStoreOk);
}

TEST_F(RecordStoreTest, DamagedOrForeignFilesGiveAnErrorNotACrash)
{
    create();
    {
        RecordStore store;
        openStore(store);
        // Enough records that the database spans many pages.
        ASSERT_EQ(store.beginBulk(), kStoreOk);
        for (int i = 1; i <= 300; ++i)
            put(store, note(i, "title", std::string(3000, 'a' + i % 26)));
        ASSERT_EQ(store.endBulk(), kStoreOk);
    }
    const std::string isd = m_base + ".isd", ism = m_base + ".ism";
    const std::string goodIsd = TempDir::read(isd), goodIsm = TempDir::read(ism);
    ASSERT_GT(goodIsd.size(), 100000u);

    std::string foreign = m_dir.file("foreign.db");
    // tamper on a fresh path makes an ordinary SQLite database with a table that is not the
    // store's.
    tamper(foreign, "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
    const std::string foreignDb = TempDir::read(foreign);

    struct Case
    {
        const char* what;
        std::string isdBytes;
        std::string ismBytes;
        bool removeIsm;
        StoreStatus expected;
    };
    // Each case rewrites both files (or removes the .ism) and is opened in both modes; every one
    // must fail with its status, leave the handle closed and give a detail text.
    std::vector<Case> cases = {
        {"text renamed to .isd", "just some notes\nnot a database\n", goodIsm, false,
         kStoreDamaged},
        {"truncated .isd", goodIsd.substr(0, goodIsd.size() / 2), goodIsm, false, kStoreDamaged},
        {"another program's database", foreignDb, goodIsm, false, kStoreDamaged},
        {"missing .ism", goodIsd, "", true, kStoreDamaged},
        {"garbage .ism", goodIsd, "\x01\x02garbage", false, kStoreDamaged},
        {"newer format", goodIsd, "NorvoRecordStore 9\n", false, kStoreNewerFormat},
        {"empty .isd", "", goodIsm, false, kStoreDamaged},
    };
    for (const Case& c : cases) {
        m_dir.write("Nrv.isd", c.isdBytes);
        if (c.removeIsm)
            std::filesystem::remove(ism);
        else
            m_dir.write("Nrv.ism", c.ismBytes);
        for (int mode : {RecordStore::kOpenReadOnly, RecordStore::kOpenUpdate}) {
            RecordStore store;
            EXPECT_EQ(store.VmxOpen(m_base, mode, kPassword), c.expected) << c.what;
            EXPECT_FALSE(store.isOpen()) << c.what;
            EXPECT_FALSE(store.lastErrorDetail().empty()) << c.what;
            EXPECT_FALSE(RecordStore::VmxReturnCode(c.expected).empty());
        }
    }

    // Put back whole, the file opens and every record is there.
    m_dir.write("Nrv.isd", goodIsd);
    m_dir.write("Nrv.ism", goodIsm);
    RecordStore store;
    openStore(store, RecordStore::kOpenReadOnly);
    EXPECT_EQ(walk(store, 0).size(), 300u);
}

TEST_F(RecordStoreTest, DamagedRecordIsReportedAndCanBeReplaced)
{
    create();
    {
        RecordStore store;
        openStore(store);
        put(store, note(7, "seven", "alpha"));
        put(store, note(8, "eight", "alpha"));
    }
    // The packed bytes of a record cut short, as a bad sector or a foreign writer would.
    tamper(m_base + ".isd", "UPDATE records SET data = substr(data, 1, 10) WHERE key = 7");
    RecordStore store;
    openStore(store);
    std::string key = "7", p1, p2;
    StoreRecord record;
    // A record that fails to unpack is reported as damaged, and the output record is cleared.
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreDamaged);
    EXPECT_TRUE(record.fields.empty());

    // Writing it again is the repair; the text index is made again around the damage.
    put(store, note(7, "seven", "bravo"));
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(search(store, "bravo"), (std::vector<std::string>{"7"}));
    EXPECT_EQ(search(store, "alpha"), (std::vector<std::string>{"8"}));

    // A damaged record does not keep the others out of a rebuilt index.
    tamper(m_base + ".isd", "UPDATE records SET data = x'00' WHERE key = 8");
    ASSERT_EQ(store.rebuildTextIndex(), kStoreOk);
    EXPECT_EQ(search(store, "bravo"), (std::vector<std::string>{"7"}));
    EXPECT_EQ(store.VmxDelete("8"), kStoreOk);
}

// ---- records by key -----------------------------------------------------------------------

TEST_F(RecordStoreTest, PutGetReplaceAndDelete)
{
    create();
    RecordStore store;
    openStore(store);
    // The title holds high bytes and an embedded NUL; sizeof - 1 drops only the array's
    // terminating NUL, so the stored text keeps the inner one.
    static const char kTitle[] = "bytes \xFE\xFF\0 kept";
    StoreRecord first = note(12, std::string(kTitle, sizeof kTitle - 1), "body");
    ASSERT_EQ(store.VmxPut("12", first), kStoreOk);

    std::string key = "12", p1, p2;
    StoreRecord got;
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, got), kStoreOk);
    EXPECT_EQ(got, first);

    StoreRecord second = note(12, "replaced");
    ASSERT_EQ(store.VmxPut("12", second), kStoreOk);
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, got), kStoreOk);
    EXPECT_EQ(got, second);

    EXPECT_EQ(store.VmxDelete("12"), kStoreOk);
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, got), kStoreNotFound);
    // A failed read leaves the record empty, and a second delete of the same key is not found.
    EXPECT_TRUE(got.fields.empty());
    EXPECT_EQ(store.VmxDelete("12"), kStoreNotFound);
}

TEST_F(RecordStoreTest, ALeadingBlankNamesTheSameKey)
{
    create();
    RecordStore store;
    openStore(store);
    // " 42" and "42" name one record, so the second put replaces the first; with -100 that makes
    // two records.
    ASSERT_EQ(store.VmxPut(" 42", note(42, "first")), kStoreOk);
    ASSERT_EQ(store.VmxPut("42", note(42, "second")), kStoreOk);
    ASSERT_EQ(store.VmxPut(" -100", note(-100, "style")), kStoreOk);

    std::string key = " 42", p1, p2;
    StoreRecord got;
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, got), kStoreOk);
    EXPECT_EQ(got.field(14).text(), "second");
    key = "-100";
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, got), kStoreOk);
    StoreInfo info;
    ASSERT_EQ(store.VmxInfo(info), kStoreOk);
    EXPECT_EQ(info.recordCount, 2);
    // Deleting through the blank form removes the record the plain form names.
    EXPECT_EQ(store.VmxDelete(" 42"), kStoreOk);
    EXPECT_EQ(store.VmxDelete("42"), kStoreNotFound);
}

TEST_F(RecordStoreTest, RefusesKeysThatAreNotRecordNumbers)
{
    create();
    RecordStore store;
    openStore(store);
    // Refused forms include two blanks, a leading zero, a plus sign, blanks after or inside, -0, a
    // bare minus, hex and values just outside 32 bits; put and delete refuse them the same way.
    for (const char* bad : {"", " ", "  12", "012", "+12", "12 ", "1 2", "abc", "-0", "-",
                            "2147483648", "-2147483649", "0x10"}) {
        EXPECT_EQ(store.VmxPut(bad, note(1, "x")), kStoreBadKey) << '"' << bad << '"';
        EXPECT_EQ(store.VmxDelete(bad), kStoreBadKey) << '"' << bad << '"';
    }
    // The largest 32-bit number and zero are both accepted keys.
    EXPECT_EQ(store.VmxPut("2147483647", note(2147483647, "max")), kStoreOk);
    EXPECT_EQ(store.VmxPut("0", note(0, "zero")), kStoreOk);
}

TEST_F(RecordStoreTest, ARecordThatDoesNotFitIsRefusedAndNothingIsStored)
{
    create();
    RecordStore store;
    openStore(store);
    // Three records that break the layout: field 11 four characters instead of the five the note
    // helper gives it, field 3 set beyond its range, and the last field dropped.
    StoreRecord shortKey = note(5, "x");
    shortKey.setField(11, "0001");
    StoreRecord wideIcon = note(5, "x");
    wideIcon.setField(3, 40000);
    StoreRecord missing = note(5, "x");
    missing.fields.pop_back();
    for (const StoreRecord* bad : {&shortKey, &wideIcon, &missing})
        EXPECT_EQ(store.VmxPut("5", *bad), kStoreBadRecord);
    StoreInfo info;
    ASSERT_EQ(store.VmxInfo(info), kStoreOk);
    // Every refused put stored nothing.
    EXPECT_EQ(info.recordCount, 0);
}

TEST_F(RecordStoreTest, ReadOnlyHandlesNeverWrite)
{
    create();
    {
        RecordStore writer;
        openStore(writer);
        put(writer, note(1, "one"));
    }
    RecordStore store;
    openStore(store, RecordStore::kOpenReadOnly);
    // Every path that writes is refused on a read-only handle, bulk mode and the lock included,
    // while reading still works.
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.VmxPut("2", note(2, "two")), kStoreReadOnly);
    EXPECT_EQ(store.VmxDelete("1"), kStoreReadOnly);
    EXPECT_EQ(store.VmxWriteNote("x", "y"), kStoreReadOnly);
    EXPECT_EQ(store.beginBulk(), kStoreReadOnly);
    EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreReadOnly);
    EXPECT_EQ(walk(store, 0), (std::vector<std::string>{"1"}));
}

TEST_F(RecordStoreTest, OperationsOnAClosedHandleSayItIsNotOpen)
{
    // A handle that was never opened reports kStoreNotOpen for every operation, yet closing it
    // succeeds.
    RecordStore store;
    std::string key = "1", p1, p2, text;
    StoreRecord record;
    StoreInfo info;
    std::vector<std::string> keys;
    EXPECT_EQ(store.VmxPut("1", note(1, "x")), kStoreNotOpen);
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreNotOpen);
    EXPECT_EQ(store.VmxInfo(info), kStoreNotOpen);
    EXPECT_EQ(store.VmxReadNote("x", text), kStoreNotOpen);
    EXPECT_EQ(store.ftsQuery("x", keys), kStoreNotOpen);
    EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreNotOpen);
    EXPECT_EQ(store.VmxClose(), kStoreOk);
}

// ---- index order --------------------------------------------------------------------------

TEST_F(RecordStoreTest, KeyIndexIsInNumericOrderFromBofOrEmptyPositions)
{
    create();
    RecordStore store;
    openStore(store);
    // Keys go in out of order; the walk must follow number order, so -105 comes before -100 and 10
    // before 100, in both next modes.
    for (int n : {100, -105, 2, 10, -100, 11})
        put(store, note(n, "n"));
    std::vector<std::string> ordered = {"-105", "-100", "2", "10", "11", "100"};
    EXPECT_EQ(walk(store, 0, RecordStore::kGetNextPlain), ordered);
    EXPECT_EQ(walk(store, 0, RecordStore::kGetNext), ordered);

    // Fresh empty position texts also start at the first record, without VmxBOF.
    std::string key, p1, p2;
    StoreRecord record;
    // key, p1 and p2 are fresh empty texts here, and they start the read at the first record just
    // as VmxBOF does.
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetNextPlain, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(key, "-105");

    // At the end the read fails and keeps its place.
    key = "100";
    // An equal read on the last key leaves the position there, so each following next read fails
    // without moving p1, p2 or key.
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    std::string atEnd1 = p1, atEnd2 = p2;
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetNextPlain, key, p1, p2, record), kStoreNotFound);
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetNextPlain, key, p1, p2, record), kStoreNotFound);
    EXPECT_EQ(p1, atEnd1);
    EXPECT_EQ(p2, atEnd2);
    EXPECT_EQ(key, "100");
}

TEST_F(RecordStoreTest, FindAtOrAfterAKeyThenWalkOn)
{
    create();
    RecordStore store;
    openStore(store);
    for (int n : {5, 20, 30})
        put(store, note(n, "n"));
    struct Case
    {
        std::string key;
        StoreStatus status;
        std::string found;
        std::string next;
    };
    // Each case gives the start key, the expected status, the record found and the one after it: a
    // blank-led 6 lands on 20, a key below all lands on 5, the last key has no next, and 31 is
    // past the end.
    std::vector<Case> cases = {
        {"1", kStoreOk, "5", "20"},  {"5", kStoreOk, "5", "20"}, {" 6", kStoreOk, "20", "30"},
        {"-7", kStoreOk, "5", "20"}, {"30", kStoreOk, "30", ""}, {"31", kStoreNotFound, "", ""},
    };
    for (const Case& c : cases) {
        std::string key = c.key, p1, p2;
        StoreRecord record;
        ASSERT_EQ(store.VmxGet(0, RecordStore::kGetAtOrAfter, key, p1, p2, record), c.status)
            << c.key;
        if (c.status != kStoreOk)
            continue;
        EXPECT_EQ(key, c.found);
        StoreStatus next = store.VmxGet(0, RecordStore::kGetNext, key, p1, p2, record);
        EXPECT_EQ(next, c.next.empty() ? kStoreNotFound : kStoreOk) << c.key;
        if (!c.next.empty()) {
            EXPECT_EQ(key, c.next);
        }
    }
    std::string bad = "x5", p1, p2;
    StoreRecord record;
    // A key that is not a number is refused in an at-or-after read, and an unknown mode number is
    // refused as a mode.
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetAtOrAfter, bad, p1, p2, record), kStoreBadKey);
    EXPECT_EQ(store.VmxGet(0, 77, bad, p1, p2, record), kStoreBadMode);
}

TEST_F(RecordStoreTest, DateIndexesOrderByValueThenKey)
{
    create();
    RecordStore store;
    openStore(store);
    // Modified dates (index 9) with a tie and an empty one; created dates (index 8) reversed.
    put(store, note(1, "a", "", "20240105000000", "20240301090000"));
    put(store, note(2, "b", "", "20240104000000", ""));
    put(store, note(3, "c", "", "20240103000000", "20240201120000"));
    put(store, note(4, "d", "", "20240102000000", "20240301090000"));
    put(store, note(5, "e", "", "20240101000000", "20240115080000"));

    EXPECT_EQ(walk(store, 9), (std::vector<std::string>{"2", "5", "3", "1", "4"}));
    EXPECT_EQ(walk(store, 8), (std::vector<std::string>{"5", "4", "3", "2", "1"}));

    // At or after a date given by its first 8 characters, then onwards (mode 8194).
    std::string key = "20240201", p1, p2;
    StoreRecord record;
    // The eight-character start sorts below 20240201120000, so the read lands on record 3, the
    // first value at or after it.
    ASSERT_EQ(store.VmxGet(9, RecordStore::kGetAtOrAfter, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(key, "3");
    EXPECT_EQ(p2, "20240201120000"); // the index value travels in the second position text
    ASSERT_EQ(store.VmxGet(9, RecordStore::kGetNext, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(key, "1");
    ASSERT_EQ(store.VmxGet(9, RecordStore::kGetNext, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(key, "4");
    EXPECT_EQ(store.VmxGet(9, RecordStore::kGetNext, key, p1, p2, record), kStoreNotFound);

    // Exact index value: the tie goes to the lower record number.
    key = "20240301090000";
    ASSERT_EQ(store.VmxGet(9, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(key, "1");
    // An equal read needs the whole index value; the eight-character prefix alone is not found.
    key = "20240301";
    EXPECT_EQ(store.VmxGet(9, RecordStore::kGetEqual, key, p1, p2, record), kStoreNotFound);

    // A position from one index means nothing on another.
    key = "1";
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    // The p1 and p2 filled by an index 0 read are refused on index 9, and field 14, which has no
    // index, is refused as an index.
    EXPECT_EQ(store.VmxGet(9, RecordStore::kGetNext, key, p1, p2, record), kStoreBadPosition);
    EXPECT_EQ(store.VmxGet(14, RecordStore::kGetNext, key, p1, p2, record), kStoreBadIndex);
}

TEST_F(RecordStoreTest, ReminderIndexComparesTwelveCharacters)
{
    create();
    RecordStore store;
    openStore(store);
    // Stamps of twelve, eight or no characters; the walk must return the eight-character one
    // first, then 1159, then 1200, with record 3's empty stamp and record 4's April stamp before
    // the start.
    put(store, note(1, "a", "", "20240101000000", "", "202405011200"));
    put(store, note(2, "b", "", "20240101000000", "", "20240501"));
    put(store, note(3, "c", "", "20240101000000", "", ""));
    put(store, note(4, "d", "", "20240101000000", "", "202404301830"));
    put(store, note(5, "e", "", "20240101000000", "", "202405011159"));

    // The walk a calendar makes: from a day onwards while the first 8 characters are in range.
    std::vector<std::string> seen;
    std::string key = "20240501", p1, p2;
    StoreRecord record;
    StoreStatus status = store.VmxGet(15, RecordStore::kGetAtOrAfter, key, p1, p2, record);
    // Stops at the first record whose stamp's first eight characters pass the day, or when the
    // index ends.
    while (status == kStoreOk && record.field(15).text().substr(0, 8) <= "20240501") {
        seen.push_back(key + "@" + record.field(15).text());
        status = store.VmxGet(15, RecordStore::kGetNext, key, p1, p2, record);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2@20240501", "5@202405011159", "1@202405011200"}));
}

TEST_F(RecordStoreTest, LongWalksSeeWritesMadeOnTheWay)
{
    create();
    RecordStore store;
    openStore(store);
    // Many equal index values (notes without a reminder) span several read-ahead batches.
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    // Keys are 2 to 3000 in steps of 2; n divisible by 3 gets a stamp, so 500 are stamped and 1000
    // are empty.
    for (int n = 1; n <= 1500; ++n)
        put(store, note(n * 2, "n", "", "20240101000000", "", n % 3 ? "" : "202401010000"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    std::vector<std::string> plain = walk(store, 15);
    ASSERT_EQ(plain.size(), 1500u);
    EXPECT_EQ(plain.front(), "2"); // empty stamps first, by record number
    // The 1000th n not divisible by 3 is 1499, giving key 2998; the first stamped one is n = 3,
    // key 6.
    EXPECT_EQ(plain[999], "2998"); // the last of the 1000 empty ones
    EXPECT_EQ(plain[1000], "6");   // then the stamped ones

    // Records written while walking: one ahead of the position is met, one behind is not, and a
    // deleted one ahead is skipped.
    RecordStore other;
    openStore(other);
    std::vector<std::string> keys;
    std::string key, p1, p2;
    StoreRecord record;
    ASSERT_EQ(store.VmxBOF(), kStoreOk);
    while (store.VmxGet(15, RecordStore::kGetNext, key, p1, p2, record) == kStoreOk) {
        keys.push_back(key);
        // At key 100, 101 lies ahead among the empty stamps, 99 lies behind, and 104 (n = 52, no
        // stamp) lies ahead and is deleted, so the total stays at 1500.
        if (key == "100") {
            put(store, note(101, "ahead")); // this handle
            put(other, note(99, "behind")); // another connection
            ASSERT_EQ(other.VmxDelete("104"), kStoreOk);
        }
    }
    EXPECT_EQ(keys.size(), 1500u);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "101"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "99"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "104"), keys.end());
    // The empty-stamp group still holds 1000 keys (101 in, 104 out, 99 unseen) and stays in number
    // order.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.begin() + 1000,
                               [](auto& a, auto& b) { return std::stol(a) < std::stol(b); }));
}

TEST_F(RecordStoreTest, PreviousLayoutStoresRecordsWithoutIndexes)
{
    // A previous-layout store keeps records and the key index, but a field index is refused and
    // there is no text index to search.
    create(kPreviousNoteDescriptor);
    RecordStore store;
    openStore(store);
    StoreInfo info;
    ASSERT_EQ(store.VmxInfo(info), kStoreOk);
    EXPECT_EQ(info.descriptor, kPreviousNoteDescriptor);
    EXPECT_EQ(info.indexCount, 0);
    for (int n : {3, 1, 2})
        put(store, note(n, "old"));
    EXPECT_EQ(walk(store, 0), (std::vector<std::string>{"1", "2", "3"}));
    std::string key = "2024", p1, p2;
    StoreRecord record;
    EXPECT_EQ(store.VmxGet(9, RecordStore::kGetAtOrAfter, key, p1, p2, record), kStoreBadIndex);
    std::vector<std::string> keys;
    EXPECT_EQ(store.ftsQuery("old", keys), kStoreNoTextIndex);
}

// ---- named texts --------------------------------------------------------------------------

TEST_F(RecordStoreTest, NamedTextsIgnoreCaseAndFailedReadsAreEmpty)
{
    create();
    RecordStore store;
    openStore(store);
    // The value holds a high byte and an embedded NUL, so its length of 5 is passed explicitly.
    ASSERT_EQ(store.VmxWriteNote("SerCnts", std::string("1\xFF"
                                                        "2\0"
                                                        "3",
                                                        5)),
              kStoreOk);
    std::string text = "stale";
    ASSERT_EQ(store.VmxReadNote("SERCNTS", text), kStoreOk);
    EXPECT_EQ(text, std::string("1\xFF"
                                "2\0"
                                "3",
                                5));
    // Names match without regard to case, so this write replaces the first and the count below
    // stays 1.
    ASSERT_EQ(store.VmxWriteNote("sercnts", "9"), kStoreOk);
    ASSERT_EQ(store.VmxReadNote("SerCnts", text), kStoreOk);
    EXPECT_EQ(text, "9");
    text = "stale";
    // A failed read sets the text to empty rather than leaving "stale".
    EXPECT_EQ(store.VmxReadNote("Missing", text), kStoreNotFound);
    EXPECT_EQ(text, "");
    StoreInfo info;
    ASSERT_EQ(store.VmxInfo(info), kStoreOk);
    EXPECT_EQ(info.namedTextCount, 1);
}

// ---- the lock and crashes, across processes -----------------------------------------------

// Waits for one line from the child; false when it ended first.
bool readLine(int fd, std::string& line)
{
    // Reads one byte at a time so nothing after the newline is consumed; at end of file or on a
    // read error it returns false, keeping any partial line in line.
    line.clear();
    char c;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n')
            return true;
        line.push_back(c);
    }
    return false;
}

TEST_F(RecordStoreTest, LockIsExclusiveBetweenHandlesAndProcessesAndDiesWithItsHolder)
{
    create();
    {
        RecordStore a, b;
        openStore(a);
        openStore(b);
        ASSERT_EQ(a.VmxLock("EXCLUSIVE"), kStoreOk);
        // Lock names ignore case; another handle in the same process is refused while a holds it,
        // and "SHARED" is not an accepted lock name.
        EXPECT_EQ(b.VmxLock("Exclusive"), kStoreLocked);
        EXPECT_EQ(b.VmxLock("SHARED"), kStoreBadArgument);
        ASSERT_EQ(a.VmxUnlock("EXCLUSIVE"), kStoreOk);
        EXPECT_EQ(b.VmxLock("EXCLUSIVE"), kStoreOk);
    }

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens and locks, reports the result as one line, then pauses forever so the lock
    // stays held until it is killed.
    if (child == 0) {
        ::close(pipeFds[0]);
        RecordStore holder;
        bool ok = holder.VmxOpen(m_base, RecordStore::kOpenUpdate, kPassword) == kStoreOk &&
                  holder.VmxLock("EXCLUSIVE") == kStoreOk;
        const char* line = ok ? "locked\n" : "failed\n";
        (void)!::write(pipeFds[1], line, std::strlen(line));
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    std::string line;
    // The parent goes on only once the child has reported that it holds the lock.
    ASSERT_TRUE(readLine(pipeFds[0], line));
    ASSERT_EQ(line, "locked");

    RecordStore store;
    openStore(store);
    EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreLocked);
    RecordStore alone;
    // An alone open is refused while another process holds the lock, and the handle stays closed.
    EXPECT_EQ(alone.VmxOpen(m_base, RecordStore::kOpenAlone, kPassword), kStoreLocked);
    EXPECT_FALSE(alone.isOpen());

    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ::close(pipeFds[0]);
    // The dead holder's lock is gone, so this handle now takes it.
    EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreOk);
    EXPECT_TRUE(store.holdsLock());
    // An alone open is still refused while another handle in this process holds the lock, and
    // succeeds once that handle closes.
    EXPECT_EQ(alone.VmxOpen(m_base, RecordStore::kOpenAlone, kPassword), kStoreLocked);
    ASSERT_EQ(store.VmxClose(), kStoreOk);
    EXPECT_EQ(alone.VmxOpen(m_base, RecordStore::kOpenAlone, kPassword), kStoreOk);
    EXPECT_TRUE(alone.holdsLock());
}

TEST_F(RecordStoreTest, AKilledWriterLosesNoReportedSave)
{
    create();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        RecordStore writer;
        if (writer.VmxOpen(m_base, RecordStore::kOpenUpdate, kPassword) != kStoreOk)
            ::_exit(1);
        // The child saves record after record and reports each key only after VmxPut returns
        // kStoreOk; exit codes 1 to 3 mark its own failures.
        for (int n = 1;; ++n) {
            if (writer.VmxPut(std::to_string(n), note(n, "t", "word" + std::to_string(n))) !=
                kStoreOk)
                ::_exit(2);
            std::string line = std::to_string(n) + "\n";
            if (::write(pipeFds[1], line.data(), line.size()) != ssize_t(line.size()))
                ::_exit(3);
        }
    }
    ::close(pipeFds[1]);
    std::vector<std::string> reported;
    std::string line;
    // After 40 reports the child is killed in the middle of its loop.
    while (reported.size() < 40 && readLine(pipeFds[0], line))
        reported.push_back(line);
    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    // A signal death, not an exit code, shows the child was still writing when killed.
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "the writer stopped on its own";
    // Lines the child sent before the kill are drained too, so every reported save is checked.
    while (readLine(pipeFds[0], line))
        reported.push_back(line);
    ::close(pipeFds[0]);
    ASSERT_GE(reported.size(), 40u);

    RecordStore store;
    openStore(store);
    for (const std::string& key : reported) {
        std::string k = key, p1, p2;
        StoreRecord record;
        // Every save the child reported must be readable after the kill.
        EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, k, p1, p2, record), kStoreOk) << key;
    }
    // The text index agrees with the records that survived.
    std::vector<std::string> all = walk(store, 0);
    // Every note's title is "t", so a search for it must find as many records as survived; the
    // last reported word must find only its own record.
    EXPECT_EQ(search(store, "t").size(), all.size());
    EXPECT_EQ(search(store, "word" + reported.back()), (std::vector<std::string>{reported.back()}));
}

} // namespace
