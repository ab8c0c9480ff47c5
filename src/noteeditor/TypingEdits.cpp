/*
 * Pure string operations behind a section box's editing keys: deleting a word to the left or
 * right, cycling letter case, finding the word around the caret, and expanding a short form just
 * after a delimiter. Each one takes the text and a byte caret and builds new text without touching
 * any widget. All but the expansion clamp an oversized caret to the text's end. The expansion
 * instead gives nothing for an out-of-range caret.
 */
#include "noteeditor/TypingEdits.h"

#include <algorithm>

namespace norvo {

namespace {

bool isWordBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Skips blanks first, then non-blanks. For example, "foo bar  " with caret 9 steps back over the
// two blanks to 7, then over "bar" to 4, giving "foo " with the caret at 4.
TextEdit DeleteWordLeft(std::string_view text, std::size_t caret)
{
    caret = std::min(caret, text.size());
    std::size_t start = caret;
    // Blanks right before the caret belong to the word being deleted.
    while (start > 0 && text[start - 1] == ' ')
        --start;
    while (start > 0 && text[start - 1] != ' ')
        --start;
    std::string out(text.substr(0, start));
    out += text.substr(caret);
    return {std::move(out), start};
}

// Mirrors DeleteWordLeft forward, and the caret stays put. For example, "foo  bar baz" with caret
// 3 skips blanks to 5, then "bar" to 8, giving "foo baz" with caret 3.
TextEdit DeleteWordRight(std::string_view text, std::size_t caret)
{
    caret = std::min(caret, text.size());
    std::size_t end = caret;
    while (end < text.size() && text[end] == ' ')
        ++end;
    while (end < text.size() && text[end] != ' ')
        ++end;
    std::string out(text.substr(0, caret));
    out += text.substr(end);
    return {std::move(out), caret};
}

// Only whitespace starts a new word, so "o'neil" becomes "O'neil" in proper case. step 5 gives 5 %
// 3 = 2, proper case. A negative step has a negative remainder and also falls to the default
// branch.
std::string ChangeCase(std::string_view text, int step)
{
    std::string out(text);
    bool wordStart = true;
    for (char& c : out) {
        switch (step % 3) {
        case 0:
            c = upper(c);
            break;
        case 1:
            c = lower(c);
            break;
        default:
            c = wordStart ? upper(c) : lower(c);
            break;
        }
        wordStart = isWordBreak(c);
    }
    return out;
}

// When the caret sits between a word and a blank, the word before it wins. In "ab cd", caret 2
// gives [0,2), caret 3 gives [3,5), and a caret with blanks on both sides gives an empty range.
Range WordAt(std::string_view text, std::size_t caret)
{
    caret = std::min(caret, text.size());
    std::size_t start = caret;
    while (start > 0 && !isWordBreak(text[start - 1]))
        --start;
    std::size_t end = caret;
    while (end < text.size() && !isWordBreak(text[end]))
        ++end;
    return {start, end};
}

std::optional<TextEdit> ExpandWordBeforeCaret(std::string_view text, std::size_t caret, char typed,
                                              const WordExpansion& expansion)
{
    if (!expansion.enabled() || caret == 0 || caret > text.size())
        return std::nullopt;
    if (typed != '\n' && !expansion.isDelimiter(typed))
        return std::nullopt;
    // The typed character just before the caret; Enter may have put CR LF there.
    std::size_t wordEnd = caret - 1;
    if (typed == '\n' && wordEnd > 0 && text[wordEnd - 1] == '\r')
        --wordEnd;
    // The backward scan stops at `floor`, at a whitespace character or at a delimiter. With "btw "
    // and caret 4, wordEnd is 3 and the word is "btw". With "Btw\r\n" and caret 5, the CR step
    // makes wordEnd 3.
    constexpr std::size_t kLookBack = 11;
    const std::size_t floor = wordEnd > kLookBack ? wordEnd - kLookBack : 0;
    std::size_t wordStart = wordEnd;
    while (wordStart > floor && !isWordBreak(text[wordStart - 1]) &&
           !expansion.isDelimiter(text[wordStart - 1]))
        --wordStart;
    if (wordStart == wordEnd)
        return std::nullopt;
    const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
    std::optional<std::string> replacement = expansion.expansionFor(word);
    if (!replacement || replacement->empty())
        return std::nullopt;
    // Only an ASCII capital in the word's first byte raises the replacement's first letter.
    if (word.front() >= 'A' && word.front() <= 'Z')
        replacement->front() = upper(replacement->front());
    const std::string_view typedPart = text.substr(wordEnd, caret - wordEnd);
    std::string out(text.substr(0, wordStart));
    out += *replacement;
    out += typedPart;
    const std::size_t newCaret = out.size();
    out += text.substr(caret);
    return TextEdit{std::move(out), newCaret};
}

} // namespace norvo
