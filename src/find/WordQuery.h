#pragma once
// What a person types into the word box, turned into a full-text query for the store's index.
//
// Words are separated by blanks. A word AND or OR (in any case) joins what stands before it to
// what follows; the joins are applied from left to right, so "a OR b AND c" finds notes with
// (a or b) and c. Other words standing side by side form a phrase: "apple pie" finds the two
// words one after the other. Every word matches as a prefix ("app" finds "apple"), without
// regard to case or accents, as the index tokenizes.
//
// Every word reaches the index as a quoted string (a double quote inside doubled), so nothing a
// person types is ever read as query syntax: NEAR, *, -, :, ^, parentheses and quotes are text.
// The characters "&", "|" and "[" are dropped from words, as they always were. A word left with
// no letter or digit would match nothing and is left out, as is a join with nothing on one side.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

struct WordQuery
{
    std::string match;    // the query for RecordStore::ftsQueryPage; empty: nothing to search
    std::string findWord; // the first word, upper-cased: the word selected when a note is opened
};

// The whole words of the index that start with a word, when it can name them (see
// RecordStore::wordsStartingWith); a prefix query finds the same notes, only slower.
using WordExpander = std::function<std::optional<std::vector<std::string>>(std::string_view word)>;

WordQuery BuildWordQuery(std::string_view words, bool titlesOnly, const WordExpander& expand = {});

} // namespace norvo
