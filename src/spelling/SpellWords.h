#pragma once
// Walking the words of a text for the spell check. Positions are byte offsets into the UTF-8
// text, so that the caller can select the word it is asked about; Utf16Offset turns them into
// the character positions of an editor that counts UTF-16 units.
//
// Blanks split a text into runs; a run that is a link (a web or file address, a mail address,
// "ph#...") is left alone as a whole. Inside a run, words are letters (any script) and digits;
// an apostrophe (' or ’) between two of them belongs to the word ("don't"), anything else (hyphens,
// dots, quotes, dashes, symbols) parts words. Numbers are never checked; words holding a digit
// and words wholly in capitals are skipped as the options say.

#include "spelling/SpellOptions.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class SpellChecker;

struct WordSpan
{
    std::size_t start = 0;  // byte offset of the word's first byte
    std::size_t length = 0; // in bytes

    bool operator==(const WordSpan&) const = default;
};

// The words of `text` the spell check looks at, in order.
std::vector<WordSpan> CheckableWords(std::string_view text, const SpellOptions& options);

// The first misspelt word that starts at or after byte `from`, under the checker's options.
std::optional<WordSpan> NextMisspeltWord(const SpellChecker& checker, std::string_view text,
                                         std::size_t from = 0);

// Every misspelt word of the text.
std::vector<WordSpan> MisspeltWords(const SpellChecker& checker, std::string_view text);

// The number of UTF-16 units before byte `byteOffset` of the UTF-8 text.
std::size_t Utf16Offset(std::string_view utf8, std::size_t byteOffset);

// The word with some of its line around it, for showing where it stands: the word's line, cut
// at about `reach` bytes on either side (at a character boundary, the cut marked "...").
struct WordContext
{
    std::string text;
    std::size_t wordStart = 0; // byte offset of the word in `text`
};
WordContext ContextOf(std::string_view text, const WordSpan& word, std::size_t reach = 60);

} // namespace norvo
