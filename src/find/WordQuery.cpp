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

std::string quoted(std::string_view word, bool prefix = true)
{
    std::string out = "\"";
    for (char c : word) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += prefix ? "\"*" : "\"";
    return out;
}

// A phrase whose words' prefixes the index can name as whole words becomes the OR of every
// phrase of whole words they make, while those stay few: FTS5 walks such an OR in key order and
// stops after a page, where it must merge the whole posting lists of a prefix before its first
// hit. Otherwise the words stay prefix queries.
constexpr std::size_t kMostPhrases = 200;

std::string phraseQuery(const std::vector<std::string>& words, const WordExpander& expand)
{
    std::vector<std::vector<std::string>> choices;
    std::size_t phrases = 1;
    for (const std::string& word : words) {
        if (!expand)
            break;
        std::optional<std::vector<std::string>> whole = expand(word);
        if (whole && whole->empty())
            return quoted(word); // no indexed word starts so: neither does a phrase with it
        if (!whole || (phrases *= whole->size()) > kMostPhrases)
            break;
        choices.push_back(std::move(*whole));
    }
    if (choices.size() != words.size()) {
        std::string out;
        for (const std::string& word : words)
            out += (out.empty() ? "" : " + ") + quoted(word);
        return out;
    }
    std::string out;
    std::vector<std::size_t> at(choices.size(), 0);
    for (std::size_t n = 0; n < phrases; ++n) {
        std::string phrase;
        for (std::size_t i = 0; i < choices.size(); ++i)
            phrase += (i == 0 ? "" : " + ") + quoted(choices[i][at[i]], false);
        out += (out.empty() ? "" : " OR ") + phrase;
        // The next combination, the last word turning fastest.
        for (std::size_t i = choices.size(); i-- > 0;) {
            if (++at[i] < choices[i].size())
                break;
            at[i] = 0;
        }
    }
    return phrases == 1 ? out : "(" + out + ")";
}

} // namespace

WordQuery BuildWordQuery(std::string_view words, bool titlesOnly, const WordExpander& expand)
{
    WordQuery query;
    std::string expression;          // what has been joined so far
    std::vector<std::string> phrase; // the words since the last join
    std::string pendingJoin;         // " AND " or " OR ", waiting for the next phrase
    bool firstWord = true;

    auto closePhrase = [&] {
        if (phrase.empty())
            return;
        std::string rendered = phraseQuery(phrase, expand);
        if (expression.empty())
            expression = rendered;
        else
            expression =
                "(" + expression + (pendingJoin.empty() ? " AND " : pendingJoin) + rendered + ")";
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
        phrase.push_back(std::move(kept));
    }
    closePhrase();
    if (!expression.empty())
        query.match = titlesOnly ? "{title} : (" + expression + ")" : expression;
    return query;
}

} // namespace norvo
