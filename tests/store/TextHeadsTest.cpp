// The leading fields kept beside the text index, which lists of hits read instead of the
// records: they must never show what a note no longer says.

#include "RecordStoreFixture.h"

using namespace norvo;
using namespace norvo::test;

namespace {

class TextHeadsTest : public RecordStoreTest
{
protected:
    // "key title" of each listed record, read the way a list of hits reads them.
    static std::vector<std::string> titles(RecordStore& store, std::vector<std::int64_t> keys)
    {
        std::vector<std::string> seen;
        EXPECT_EQ(store.readLeadingFields(keys, 14,
                                          [&](std::int64_t key, const StoreRecord& record) {
                                              seen.push_back(std::to_string(key) + " " +
                                                             record.field(14).text());
                                              return true;
                                          }),
                  kStoreOk)
            << store.lastErrorDetail();
        return seen;
    }

    // Leaves the kept title of note 1 wrong, as a writer that does not know the kept fields
    // would leave it: the list shows "stale" wherever the kept fields are read.
    void staleHeadOfNoteOne()
    {
        RecordStore store;
        openStore(store);
        std::vector<std::string> keys;
        ASSERT_EQ(store.ftsQuery("apple", keys), kStoreOk);
        ASSERT_EQ(store.VmxClose(), kStoreOk);
        tamper(m_base + ".isf", "UPDATE text_heads SET head = (SELECT head FROM text_heads "
                                "WHERE id = 2) WHERE id = 1;");
    }

    void putThree()
    {
        RecordStore store;
        openStore(store);
        put(store, note(1, "apple", "red"));
        put(store, note(2, "stale", "green"));
        put(store, note(3, "cherry", "red"));
    }
};

TEST_F(TextHeadsTest, FollowReplacedAndDeletedNotes)
{
    create();
    putThree();
    RecordStore store;
    openStore(store);
    put(store, note(3, "plum", "red"));
    ASSERT_EQ(store.VmxDelete("2"), kStoreOk);
    EXPECT_EQ(titles(store, {1, 2, 3}), (std::vector<std::string>{"1 apple", "3 plum"}));

    // In a bulk and after it.
    ASSERT_EQ(store.beginBulk(), kStoreOk);
    put(store, note(4, "quince", "yellow"));
    put(store, note(1, "pear", "green"));
    ASSERT_EQ(store.endBulk(), kStoreOk);
    EXPECT_EQ(titles(store, {1, 3, 4}), (std::vector<std::string>{"1 pear", "3 plum", "4 quince"}));
}

TEST_F(TextHeadsTest, AreReadOnlyWhileTheyMatchTheRecords)
{
    create();
    putThree();
    staleHeadOfNoteOne();
    {
        // Still marked current: the kept fields are what the list reads.
        RecordStore store;
        openStore(store, RecordStore::kOpenReadOnly);
        EXPECT_EQ(titles(store, {1}), (std::vector<std::string>{"1 stale"}));
    }
    // A writer that updated the index but not the kept fields leaves their mark behind.
    tamper(m_base + ".isf",
           "UPDATE text_meta SET value = value - 1 WHERE name = 'heads-generation';");
    {
        RecordStore store;
        openStore(store, RecordStore::kOpenReadOnly);
        EXPECT_EQ(titles(store, {1, 3}), (std::vector<std::string>{"1 apple", "3 cherry"}));
    }
    // Nor does a later save here make them look current again; a rebuild does.
    RecordStore store;
    openStore(store);
    put(store, note(3, "damson", "red"));
    EXPECT_EQ(titles(store, {1, 3}), (std::vector<std::string>{"1 apple", "3 damson"}));
    ASSERT_EQ(store.rebuildTextIndex(), kStoreOk);
    EXPECT_EQ(titles(store, {1, 3}), (std::vector<std::string>{"1 apple", "3 damson"}));
}

TEST_F(TextHeadsTest, ARebuiltIndexKeepsThemAfresh)
{
    create();
    putThree();
    staleHeadOfNoteOne();
    tamper(m_base + ".isf", "UPDATE text_meta SET value = 0 WHERE name = 'generation';");
    RecordStore store;
    openStore(store); // the generations disagree: the index is made again
    EXPECT_EQ(titles(store, {1, 2}), (std::vector<std::string>{"1 apple", "2 stale"}));
}

TEST_F(TextHeadsTest, ChangesWaitingForTheLazyIndexShowAtOnce)
{
    create();
    putThree();
    RecordStore store;
    openStore(store);
    ASSERT_EQ(store.setLazyTextIndex(true), kStoreOk);
    put(store, note(1, "apricot", "orange"));
    ASSERT_EQ(store.VmxDelete("3"), kStoreOk);
    EXPECT_EQ(titles(store, {1, 2, 3}), (std::vector<std::string>{"1 apricot", "2 stale"}));
    ASSERT_EQ(store.flushTextIndex(), kStoreOk);
    EXPECT_EQ(titles(store, {1, 2, 3}), (std::vector<std::string>{"1 apricot", "2 stale"}));
}

TEST_F(TextHeadsTest, AnIndexMadeBeforeThemGetsThemAtItsFirstSearch)
{
    create();
    putThree();
    tamper(m_base + ".isf", "DROP TABLE text_heads; "
                            "DELETE FROM text_meta WHERE name = 'heads-generation';");
    {
        RecordStore readOnly;
        openStore(readOnly, RecordStore::kOpenReadOnly);
        std::vector<std::string> keys;
        ASSERT_EQ(readOnly.ftsQuery("apple", keys), kStoreOk); // a reader adds nothing
        EXPECT_EQ(titles(readOnly, {1, 2}), (std::vector<std::string>{"1 apple", "2 stale"}));

        RecordStore store;
        openStore(store);
        put(store, note(2, "banana", "yellow"));
        EXPECT_EQ(titles(store, {1, 2}), (std::vector<std::string>{"1 apple", "2 banana"}));
        ASSERT_EQ(store.ftsQuery("banana", keys), kStoreOk);
        EXPECT_EQ(keys, (std::vector<std::string>{"2"}));
        put(store, note(3, "plum", "red"));
        EXPECT_EQ(titles(store, {1, 2, 3}),
                  (std::vector<std::string>{"1 apple", "2 banana", "3 plum"}));
    }
    // They are kept and read from now on: a wrong head shows.
    staleHeadOfNoteOne();
    RecordStore store;
    openStore(store, RecordStore::kOpenReadOnly);
    EXPECT_EQ(titles(store, {1}), (std::vector<std::string>{"1 banana"}));
}

} // namespace
