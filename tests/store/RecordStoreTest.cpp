#include "store/RecordStore.h"

#include "RecordStoreFixture.h"
#include "support/SyncCountingVfs.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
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
    EXPECT_EQ(info.namedTextCount, 1);
    EXPECT_EQ(info.created.size(), 14u);

    // Opening a data set asks for the layout alone, which reads no record.
    StoreInfo layout;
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
    EXPECT_EQ(store.VmxOpen(m_base, RecordStore::kOpenUpdate, "qt58nrvdat4d1e7a0c"),
              kStoreWrongPassword);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.VmxOpen(m_base, 4, kPassword), kStoreBadArgument);
    EXPECT_EQ(store.VmxOpen(m_base, RecordStore::kOpenReadOnly, kPassword), kStoreOk);

    // A store made with a password from the settings file opens only with that one.
    std::string other = m_dir.file("Other");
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
    EXPECT_TRUE(got.fields.empty());
    EXPECT_EQ(store.VmxDelete("12"), kStoreNotFound);
}

TEST_F(RecordStoreTest, ALeadingBlankNamesTheSameKey)
{
    create();
    RecordStore store;
    openStore(store);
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
    EXPECT_EQ(store.VmxDelete(" 42"), kStoreOk);
    EXPECT_EQ(store.VmxDelete("42"), kStoreNotFound);
}

TEST_F(RecordStoreTest, RefusesKeysThatAreNotRecordNumbers)
{
    create();
    RecordStore store;
    openStore(store);
    for (const char* bad : {"", " ", "  12", "012", "+12", "12 ", "1 2", "abc", "-0", "-",
                            "2147483648", "-2147483649", "0x10"}) {
        EXPECT_EQ(store.VmxPut(bad, note(1, "x")), kStoreBadKey) << '"' << bad << '"';
        EXPECT_EQ(store.VmxDelete(bad), kStoreBadKey) << '"' << bad << '"';
    }
    EXPECT_EQ(store.VmxPut("2147483647", note(2147483647, "max")), kStoreOk);
    EXPECT_EQ(store.VmxPut("0", note(0, "zero")), kStoreOk);
}

TEST_F(RecordStoreTest, ARecordThatDoesNotFitIsRefusedAndNothingIsStored)
{
    create();
    RecordStore store;
    openStore(store);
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
    for (int n : {100, -105, 2, 10, -100, 11})
        put(store, note(n, "n"));
    std::vector<std::string> ordered = {"-105", "-100", "2", "10", "11", "100"};
    EXPECT_EQ(walk(store, 0, RecordStore::kGetNextPlain), ordered);
    EXPECT_EQ(walk(store, 0, RecordStore::kGetNext), ordered);

    // Fresh empty position texts also start at the first record, without VmxBOF.
    std::string key, p1, p2;
    StoreRecord record;
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetNextPlain, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(key, "-105");

    // At the end the read fails and keeps its place.
    key = "100";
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
    key = "20240301";
    EXPECT_EQ(store.VmxGet(9, RecordStore::kGetEqual, key, p1, p2, record), kStoreNotFound);

    // A position from one index means nothing on another.
    key = "1";
    ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    EXPECT_EQ(store.VmxGet(9, RecordStore::kGetNext, key, p1, p2, record), kStoreBadPosition);
    EXPECT_EQ(store.VmxGet(14, RecordStore::kGetNext, key, p1, p2, record), kStoreBadIndex);
}

TEST_F(RecordStoreTest, ReminderIndexComparesTwelveCharacters)
{
    create();
    RecordStore store;
    openStore(store);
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
    for (int n = 1; n <= 1500; ++n)
        put(store, note(n * 2, "n", "", "20240101000000", "", n % 3 ? "" : "202401010000"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    std::vector<std::string> plain = walk(store, 15);
    ASSERT_EQ(plain.size(), 1500u);
    EXPECT_EQ(plain.front(), "2"); // empty stamps first, by record number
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
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.begin() + 1000,
                               [](auto& a, auto& b) { return std::stol(a) < std::stol(b); }));
}

TEST_F(RecordStoreTest, PreviousLayoutStoresRecordsWithoutIndexes)
{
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
    ASSERT_EQ(store.VmxWriteNote("sercnts", "9"), kStoreOk);
    ASSERT_EQ(store.VmxReadNote("SerCnts", text), kStoreOk);
    EXPECT_EQ(text, "9");
    text = "stale";
    EXPECT_EQ(store.VmxReadNote("Missing", text), kStoreNotFound);
    EXPECT_EQ(text, "");
    StoreInfo info;
    ASSERT_EQ(store.VmxInfo(info), kStoreOk);
    EXPECT_EQ(info.namedTextCount, 1);
}

// ---- full-text index ----------------------------------------------------------------------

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
    EXPECT_EQ(search(store, "title:apples"), (std::vector<std::string>{}));
    EXPECT_EQ(search(store, "title:shopping"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "apples AND plums"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(search(store, "pear*"), (std::vector<std::string>{"1"}));

    put(store, note(3, "Garden", "cherries"));
    EXPECT_EQ(search(store, "apples"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "cherries"), (std::vector<std::string>{"3"}));
    ASSERT_EQ(store.VmxDelete("1"), kStoreOk);
    EXPECT_EQ(search(store, "apples"), (std::vector<std::string>{}));
    EXPECT_EQ(search(store, "shopping"), (std::vector<std::string>{}));

    std::vector<std::string> keys;
    EXPECT_EQ(store.ftsQuery("\"unclosed", keys), kStoreBadQuery);

    // Another handle, read-only, sees the same index.
    RecordStore reader;
    openStore(reader, RecordStore::kOpenReadOnly);
    EXPECT_EQ(search(reader, "cherries"), (std::vector<std::string>{"3"}));
}

TEST_F(RecordStoreTest, SearchResultsComePageByPageInKeyOrder)
{
    create();
    RecordStore store;
    openStore(store);
    for (int number : {-3, 4, 9, 12, 30, 31, 77})
        put(store, note(number, "t", "common words"));
    put(store, note(5, "t", "other"));

    std::vector<std::string> all;
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    std::vector<std::size_t> pageSizes;
    for (std::vector<std::string> page;; after = std::stoll(page.back())) {
        ASSERT_EQ(store.ftsQueryPage("common", after, 3, page), kStoreOk);
        pageSizes.push_back(page.size());
        all.insert(all.end(), page.begin(), page.end());
        if (page.size() < 3)
            break;
    }
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{3, 3, 1}));
    EXPECT_EQ(all, search(store, "common"));
    EXPECT_EQ(all, (std::vector<std::string>{"-3", "4", "9", "12", "30", "31", "77"}));

    std::vector<std::string> page{"stale"};
    EXPECT_EQ(store.ftsQueryPage("common", 77, 3, page), kStoreOk);
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(store.ftsQueryPage("\"unclosed", 0, 3, page), kStoreBadQuery);
}

TEST_F(RecordStoreTest, SealedBodiesAreNeverIndexed)
{
    create();
    RecordStore store;
    openStore(store);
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
    EXPECT_EQ(search(store, "secret"), (std::vector<std::string>{"2"}));
}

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
    ASSERT_EQ(store.VmxDelete("1"), kStoreOk);
    ASSERT_EQ(store.endBulk(), kStoreOk);

    std::vector<std::string> keys;
    EXPECT_EQ(store.ftsQuery("mango", keys), kStoreTextIndexStale);
    ASSERT_EQ(store.rebuildTextIndex(), kStoreOk);
    EXPECT_EQ(search(store, "mango").size(), 49u);
    EXPECT_EQ(search(store, "kiwi"), (std::vector<std::string>{}));

    // Left stale at close (a bulk whose rebuild never ran), the next update open rebuilds it.
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    put(store, note(60, "late", "papaya"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    ASSERT_EQ(store.VmxClose(), kStoreOk);
    RecordStore reader;
    openStore(reader, RecordStore::kOpenReadOnly);
    EXPECT_EQ(reader.ftsQuery("papaya", keys), kStoreTextIndexStale);
    RecordStore again;
    openStore(again);
    // Asked through the read-only handle, which cannot rebuild anything itself.
    EXPECT_EQ(search(reader, "papaya"), (std::vector<std::string>{"60"}));
}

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
    EXPECT_EQ(reader.ftsQuery("melon", keys), kStoreTextIndexStale);

    // A search flushes first: the last words count, the replaced and deleted ones are gone.
    EXPECT_EQ(search(store, "melon"), (std::vector<std::string>{"1", "3"}));
    EXPECT_FALSE(store.textIndexPending());
    EXPECT_EQ(search(store, "banana OR grape OR cherry"), (std::vector<std::string>{}));
    EXPECT_EQ(search(store, "apple"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(reader, "melon"), (std::vector<std::string>{"1", "3"}));

    // The close flushes what is left, and the next open finds it indexed.
    put(store, note(3, "New", "papaya"));
    ASSERT_EQ(store.VmxClose(), kStoreOk);
    EXPECT_EQ(search(reader, "papaya"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(search(reader, "melon"), (std::vector<std::string>{"1"}));
}

TEST_F(RecordStoreTest, ACrashBeforeTheLazyFlushEndsInARebuild)
{
    create();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordStore writer;
        if (writer.VmxOpen(m_base, RecordStore::kOpenUpdate, kPassword) != kStoreOk ||
            writer.VmxPut("1", note(1, "t", "old words")) != kStoreOk ||
            writer.setLazyTextIndex(true) != kStoreOk ||
            writer.VmxPut("1", note(1, "t", "new words")) != kStoreOk)
            ::_exit(1);
        ::_exit(0); // no close: the flush never runs
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    RecordStore store;
    openStore(store);
    EXPECT_EQ(search(store, "new"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "old"), (std::vector<std::string>{}));
}

TEST_F(RecordStoreTest, ASaveSyncsTheRecordsFileOnceAndTheDerivedIndexNever)
{
    create();
    SyncCountingVfs counting;
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "lazy text index" : "text index kept at once");
        RecordStore store;
        openStore(store);
        put(store, note(1, "Plan", "apple banana"));
        ASSERT_EQ(store.setLazyTextIndex(lazy), kStoreOk);
        put(store, note(2, "Other", "cherry"));
        SyncCountingVfs::reset();
        put(store, note(2, "Other", "cherry plum"));
        EXPECT_EQ(SyncCountingVfs::syncs(), 1);
        EXPECT_EQ(search(store, "plum"), std::vector<std::string>{"2"});
        ASSERT_EQ(store.VmxClose(), kStoreOk);
    }
}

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
    const auto size = static_cast<long long>(std::filesystem::file_size(m_base + ".isd"));
    // Through a write-ahead log every page is written twice: to the log, then at the checkpoint.
    EXPECT_LT(SyncCountingVfs::bytesWritten(), size + size / 4)
        << SyncCountingVfs::bytesWritten() << " bytes written for a file of " << size;
    RecordStore again;
    openStore(again);
    std::string key = "1500", p1, p2;
    StoreRecord read;
    ASSERT_EQ(again.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, read), kStoreOk);
    EXPECT_EQ(read.field(14).text(), "Note 1500");
    ASSERT_EQ(again.VmxClose(), kStoreOk);
    // The log mode is back for the saves that follow.
    sqlite3* db = nullptr;
    ASSERT_EQ(::sqlite3_open((m_base + ".isd").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(::sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(::sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(::sqlite3_column_text(q, 0)), "wal");
    ::sqlite3_finalize(q);
    ::sqlite3_close(db);
}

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
    ASSERT_EQ(store.readLeadingFields(
                  keys, 14, [&](std::int64_t, const StoreRecord&) { return ++calls < 2; }),
              kStoreOk);
    EXPECT_EQ(calls, 2);
}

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
    bad.setField(11, "toolong");
    EXPECT_EQ(store.VmxPut("3", bad), kStoreBadRecord);
    ASSERT_EQ(store.endBulk(false), kStoreOk);
    EXPECT_EQ(walk(store, 0), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "lemon"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(search(store, "lime"), (std::vector<std::string>{}));

    ASSERT_EQ(store.beginBulk(), kStoreOk);
    put(store, note(2, "kept", "lime"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    EXPECT_EQ(search(store, "lime"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(store.endBulk(), kStoreBadArgument);
}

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
    EXPECT_NE(failed, kStoreNotFound);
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
        EXPECT_EQ(reader.ftsQuery("walnut", keys), kStoreTextIndexStale);
        EXPECT_FALSE(std::filesystem::exists(m_base + ".isf")); // a reader writes nothing
        std::string key = "2", p1, p2;
        StoreRecord record;
        EXPECT_EQ(reader.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, record), kStoreOk);
    }
    {
        RecordStore store;
        openStore(store);
        EXPECT_EQ(search(store, "hazelnut"), (std::vector<std::string>{"2"}));
    }

    // Garbage in its place, or another store's index, is replaced the same way.
    std::string foreign = m_dir.file("Foreign");
    ASSERT_EQ(RecordStore::VmxCreate(foreign, kNoteDescriptor, kPassword), kStoreOk);
    for (std::string bytes : {std::string("garbage"), TempDir::read(foreign + ".isf")}) {
        m_dir.write("Nrv.isf", bytes);
        RecordStore store;
        openStore(store);
        EXPECT_EQ(search(store, "walnut"), (std::vector<std::string>{"1"}));
    }
}

// ---- the lock and crashes, across processes -----------------------------------------------

// Waits for one line from the child; false when it ended first.
bool readLine(int fd, std::string& line)
{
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
        EXPECT_EQ(b.VmxLock("Exclusive"), kStoreLocked);
        EXPECT_EQ(b.VmxLock("SHARED"), kStoreBadArgument);
        ASSERT_EQ(a.VmxUnlock("EXCLUSIVE"), kStoreOk);
        EXPECT_EQ(b.VmxLock("EXCLUSIVE"), kStoreOk);
    }

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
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
    ASSERT_TRUE(readLine(pipeFds[0], line));
    ASSERT_EQ(line, "locked");

    RecordStore store;
    openStore(store);
    EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreLocked);
    RecordStore alone;
    EXPECT_EQ(alone.VmxOpen(m_base, RecordStore::kOpenAlone, kPassword), kStoreLocked);
    EXPECT_FALSE(alone.isOpen());

    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ::close(pipeFds[0]);
    EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreOk);
    EXPECT_TRUE(store.holdsLock());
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
    while (reported.size() < 40 && readLine(pipeFds[0], line))
        reported.push_back(line);
    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "the writer stopped on its own";
    while (readLine(pipeFds[0], line))
        reported.push_back(line);
    ::close(pipeFds[0]);
    ASSERT_GE(reported.size(), 40u);

    RecordStore store;
    openStore(store);
    for (const std::string& key : reported) {
        std::string k = key, p1, p2;
        StoreRecord record;
        EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, k, p1, p2, record), kStoreOk) << key;
    }
    // The text index agrees with the records that survived.
    std::vector<std::string> all = walk(store, 0);
    EXPECT_EQ(search(store, "t").size(), all.size());
    EXPECT_EQ(search(store, "word" + reported.back()), (std::vector<std::string>{reported.back()}));
}

} // namespace
