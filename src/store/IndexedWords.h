#pragma once
// The words the text index holds, kept beside it. FTS5 answers a prefix query ("the"*) only
// after merging the whole posting lists of every word that starts with it: at a million notes
// that is most of a second before the first hit. Knowing the words, the prefix becomes an OR of
// whole words, which FTS5 walks in key order and stops after a page.
//
// The index's tokenizer, "norvo_words", is unicode61 underneath (so the words are the same) and
// tells an `IndexedWords` every word of every document it is given; the store writes them into
// the index file's word table before each commit. Words of deleted notes stay listed until
// the next rebuild: a listed word that no note holds any more costs a look-up, never a hit.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_set>

namespace norvo::recordstore {

inline constexpr const char* kWordTokenizer = "norvo_words";

struct WordHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const noexcept
    {
        return std::hash<std::string_view>{}(word);
    }
};
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;

class IndexedWords
{
public:
    IndexedWords() = default;
    // The recent-words table points into the set: a copy would point into another's.
    IndexedWords(const IndexedWords&) = delete;
    IndexedWords& operator=(const IndexedWords&) = delete;

    // Makes "norvo_words" known to `db` (every connection that reads or writes the index needs
    // it); words of documents tokenized on it are collected here. An SQLite result code.
    int registerOn(sqlite3* db);
    // Forgets the connection registered last; called before it closes.
    void releaseConnection() { m_db = nullptr; }

    bool empty() const { return m_seen.empty(); }
    const WordSet& seen() const { return m_seen; }
    void clear();
    void add(std::string_view word);

    // The word as the index folds it (case, accents), when it folds to exactly one word.
    std::optional<std::string> fold(std::string_view word) const;

private:
    sqlite3* m_db = nullptr;
    fts5_tokenizer m_base{};
    void* m_baseContext = nullptr;
    WordSet m_seen;
    // Most tokens are a few common words met again and again. This table answers them by
    // their hash without the set's division and node walk; it points into the set, whose
    // elements stay where they are until cleared.
    struct Recent
    {
        std::size_t hash = 0;
        const std::string* word = nullptr;
    };
    static constexpr std::size_t kRecentSlots = 1024;
    std::array<Recent, kRecentSlots> m_recent{};
};

// Makes "norvo_words" known to a connection that only reads or repairs an index file (tools,
// tests); its words are not collected.
int RegisterWordTokenizer(sqlite3* db);

} // namespace norvo::recordstore
