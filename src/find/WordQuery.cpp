#include "find/WordQuery.h"

#include <vector>

namespace norvo {

namespace {

std::string upperAscii(std::string_view word)
{
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The index splits text at everything that is not a letter or digit; bytes of UTF-8 sequences
// are taken as letters, which over-counts a few symbols but never drops a real word.
bool hasWordCharacter(std::string_view word)
{
    for (unsigned char c : word) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80)
            return true;
    }
    return false;
}

std::string quoted(std::string_view word)
{
    std::string out = "\"";
    for (char c : word) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += "\"*";
    return out;
}

} // namespace

WordQuery BuildWordQuery(std::string_view words, bool titlesOnly)
{
    WordQuery query;
    std::string expression;  // what has been joined so far
    std::string phrase;      // the words since the last join
    std::string pendingJoin; // " AND " or " OR ", waiting for the next phrase
    bool firstWord = true;

    auto closePhrase = [&] {
        if (phrase.empty())
            return;
        if (expression.empty())
            expression = phrase;
        else
            expression =
                "(" + expression + (pendingJoin.empty() ? " AND " : pendingJoin) + phrase + ")";
        phrase.clear();
        pendingJoin.clear();
    };

    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t start = words.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = words.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos)
            end = words.size();
        at = end;
        std::string word = upperAscii(words.substr(start, end - start));
        if (firstWord) {
            query.findWord = word;
            firstWord = false;
        }
        if (word == "AND" || word == "OR") {
            closePhrase();
            if (!expression.empty())
                pendingJoin = word == "AND" ? " AND " : " OR ";
            continue;
        }
        std::string kept;
        for (char c : words.substr(start, end - start)) {
            if (c != '&' && c != '|' && c != '[')
                kept += c;
        }
        if (!hasWordCharacter(kept))
            continue;
        phrase += phrase.empty() ? quoted(kept) : " + " + quoted(kept);
    }
    closePhrase();
    if (!expression.empty())
        query.match = titlesOnly ? "{title} : (" + expression + ")" : expression;
    return query;
}

} // namespace norvo
