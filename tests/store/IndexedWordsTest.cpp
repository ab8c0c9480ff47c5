/*
 * Tests RecordStore::wordsStartingWith, which lists the indexed words that begin with a prefix, or
 * answers nullopt when it cannot. The prefix is folded the way the index folds words, ignoring
 * case and accents. A known empty list differs from nullopt, which means more words than asked
 * for, a prefix the index splits into several words, or no word at all. The later tests follow the
 * list through an undone bulk, a deleted note, a forced index rebuild and a missing word table.
 */
#include "RecordStoreFixture.h"

#include <optional>

using namespace norvo;
using namespace norvo::test;

namespace {

class IndexedWordsTest : public RecordStoreTest
{
protected:
    static std::optional<std::vector<std::string>>
    startingWith(RecordStore& store, std::string_view word, std::size_t most = 10)
    {
        std::optional<std::vector<std::string>> words;
        // The call itself must succeed. The words come back through the out parameter, where
        // nullopt is an answer, not an error.
        EXPECT_EQ(store.wordsStartingWith(word, most, words), kStoreOk) << store.lastErrorDetail();
        return words;
    }
    using Words = std::optional<std::vector<std::string>>;
};

TEST_F(IndexedWordsTest, NamesTheIndexedWordsOfAPrefixFoldedAsTheIndexFoldsThem)
{
    create();
    RecordStore store;
    openStore(store);
    put(store, note(1, "Café Crème", "caffeine"));
    put(store, note(2, "Cat", "e-mail"));

    const struct
    {
        const char* prefix;
        std::size_t most;
        Words words;
    } cases[] = {
        {"CAF", 10, std::vector<std::string>{"cafe", "caffeine"}},
        {"crè", 10, std::vector<std::string>{"creme"}},
        {"ca", 10, std::vector<std::string>{"cafe", "caffeine", "cat"}},
        {"zebra", 10, std::vector<std::string>{}}, // known: no word starts so
        {"ca", 2, std::nullopt},                   // more words than asked for
        {"e-mail", 10, std::nullopt},              // two words to the index
        {"--", 10, std::nullopt},                  // none
    };
    for (const auto& c : cases)
        EXPECT_EQ(startingWith(store, c.prefix, c.most), c.words) << c.prefix;

    // Another handle sees what this one committed.
    RecordStore reader;
    openStore(reader, RecordStore::kOpenReadOnly);
    EXPECT_EQ(startingWith(reader, "caf"), (Words{{"cafe", "caffeine"}}));
}

TEST_F(IndexedWordsTest, AnUndoneBulkListsNothingAndARebuildForgetsDeletedNotes)
{
    create();
    {
        RecordStore store;
        openStore(store);
        put(store, note(1, "walnut", "hazel"));
        put(store, note(2, "wasp", ""));

        ASSERT_EQ(store.beginBulk(), kStoreOk);
        put(store, note(3, "warthog", ""));
        // Inside the bulk its words are found already, as the index finds them.
        EXPECT_EQ(startingWith(store, "war"), (Words{{"warthog"}}));
        // endBulk(false) undoes the bulk, and warthog leaves the list.
        ASSERT_EQ(store.endBulk(false), kStoreOk);
        EXPECT_EQ(startingWith(store, "wa"), (Words{{"walnut", "wasp"}}));

        ASSERT_EQ(store.VmxDelete(keyOf(2)), kStoreOk);
        // Until a rebuild a deleted note's word stays listed; it only costs a look-up.
        EXPECT_EQ(startingWith(store, "wa"), (Words{{"walnut", "wasp"}}));
        EXPECT_TRUE(search(store, "wasp").empty());
    }
    // Edits the index's meta table directly while no handle is open, lowering its stored
    // generation by one.
    tamper(m_base + ".isf", "UPDATE text_meta SET value = value - 1 WHERE name = 'generation';");
    RecordStore store;
    openStore(store); // the generations disagree: the index is made again
    // The remade index holds only walnut, because wasp's note was deleted before the rebuild.
    EXPECT_EQ(startingWith(store, "wa"), (Words{{"walnut"}}));
}

TEST_F(IndexedWordsTest, AnIndexWithoutAWordListLeavesPrefixesToTheIndex)
{
    create();
    {
        RecordStore store;
        openStore(store);
        put(store, note(1, "apricot", ""));
    }
    // Without the index_words table every prefix answers nullopt. Prefix search through the index
    // still finds both notes, including the one added after the drop.
    tamper(m_base + ".isf", "DROP TABLE index_words;");
    RecordStore store;
    openStore(store);
    put(store, note(2, "apple", ""));
    EXPECT_EQ(startingWith(store, "ap"), std::nullopt);
    EXPECT_EQ(search(store, "ap*"), (std::vector<std::string>{"1", "2"}));
}

} // namespace
