/*
 * Splits UTF-8 text into checkable words and finds the misspelt ones, with all positions as byte
 * offsets. walkWords cuts the text at blanks into runs, skips runs that look like links, splits
 * the other runs into words of word characters joined by inner apostrophes, and filters them by
 * SpellOptions before handing each to a callback that can stop the walk. CheckableWords,
 * NextMisspeltWord and MisspeltWords are thin callbacks over it. Utf16Offset and ContextOf help a
 * caller place a word in an editor and show it in its line.
 */
#include "spelling/SpellWords.h"

#include "spelling/SpellChecker.h"
#include "text/LinkWords.h"
#include "text/Utf8.h"

namespace norvo {

namespace {

bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool isApostrophe(char32_t c)
{
    return c == '\'' || c == 0x2019;
}

// Letters, digits and combining marks of any script; punctuation and symbols of the blocks that
// hold them are not.
bool isWordChar(const Utf8Character& cp)
{
    const char32_t c = cp.value;
    // A character that did not decode is never part of a word, so it splits words rather than
    // joining them.
    if (!cp.valid)
        return false;
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c);
    // Below 0xC0, only the three listed code points count as word characters.
    if (c <= 0xBF)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    // Every code point above 0xBF that is not one of the two excluded ones and lies outside these
    // ranges is a word character. Example: 0x2014 lies in the first range, so it splits "a" and
    // "b" on either side of it into two words.
    const std::pair<char32_t, char32_t> symbols[] = {
        {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x214F}, {0x2190, 0x2BFF},   {0x2E00, 0x2E7F},
        {0x3000, 0x303F}, {0xFE00, 0xFE1F}, {0xFE30, 0xFE4F}, {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20},
        {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFF0, 0xFFFF}, {0x1F000, 0x10FFFF}};
    for (const auto& [first, last] : symbols) {
        if (c >= first && c <= last)
            return false;
    }
    return true;
}

// Case of the letters of the common European scripts; other scripts have no case to tell.
bool isLower(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z';
    if (c >= 0xDF && c <= 0xFF)
        return c != 0xF7;
    if (c >= 0x100 && c <= 0x17F)
        return c % 2 == 1;
    return (c >= 0x3AC && c <= 0x3CE) || (c >= 0x430 && c <= 0x45F);
}

bool isUpper(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z';
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    if (c >= 0x100 && c <= 0x17F)
        return c % 2 == 0;
    return (c >= 0x386 && c <= 0x3AB) || (c >= 0x400 && c <= 0x42F);
}

bool isLinkRun(std::string_view run)
{
    if (IsLinkWord(run))
        return true;
    // "(www.example.org)" and "<http://...>" are links in brackets.
    const std::size_t first = run.find_first_not_of("([{<\"'");
    return first != 0 && first != std::string_view::npos && IsLinkWord(run.substr(first));
}

bool wanted(std::string_view text, const WordSpan& word, const SpellOptions& options)
{
    bool hasDigit = false;
    bool hasLetter = false;
    bool hasLower = false;
    int upper = 0;
    for (std::size_t at = word.start; at < word.start + word.length;) {
        const Utf8Character cp = decodeUtf8(text, at);
        at += cp.length;
        if (isDigit(cp.value)) {
            hasDigit = true;
            continue;
        }
        if (isApostrophe(cp.value))
            continue;
        // Any character that is not a digit or an apostrophe counts as a letter, including marks
        // and letters of scripts without case.
        hasLetter = true;
        hasLower = hasLower || isLower(cp.value);
        upper += isUpper(cp.value) ? 1 : 0;
    }
    if (!hasLetter)
        return false; // a number
    if (hasDigit && options.ignoreWordsWithDigits)
        return false;
    // All-caps needs at least two capitals and no lower-case letter: "I" and "Pdf" are still
    // checked, "PDF" is not.
    if (options.ignoreAllCaps && !hasLower && upper >= 2)
        return false;
    return true;
}

// Calls `found` for each word of the run [start, end) in order; stops when it returns false.
template <typename Found>
bool wordsOfRun(std::string_view text, std::size_t start, std::size_t end, Found&& found)
{
    std::size_t at = start;
    while (at < end) {
        Utf8Character cp = decodeUtf8(text, at);
        if (!isWordChar(cp)) {
            at += cp.length;
            continue;
        }
        const std::size_t wordStart = at;
        std::size_t wordEnd = at + cp.length;
        at = wordEnd;
        while (at < end) {
            cp = decodeUtf8(text, at);
            if (isWordChar(cp)) {
                at += cp.length;
                wordEnd = at;
                continue;
            }
            // An apostrophe stays in the word only when a word character follows it within the
            // run: "don't" is one word, while "dogs'" gives "dogs" and "'tis" gives "tis".
            if (isApostrophe(cp.value) && at + cp.length < end &&
                isWordChar(decodeUtf8(text, at + cp.length))) {
                // wordEnd is not moved here; it moves only when the character after the apostrophe
                // is taken in.
                at += cp.length;
                continue;
            }
            break;
        }
        if (!found(WordSpan{wordStart, wordEnd - wordStart}))
            return false;
        at = wordEnd;
    }
    return true;
}

// Calls `found` for each checkable word starting at or after `from`; stops when it returns false.
template <typename Found>
void walkWords(std::string_view text, std::size_t from, const SpellOptions& options, Found&& found)
{
    // Start at the beginning of the run holding `from`, so that a link is still seen whole.
    std::size_t at = std::min(from, text.size());
    while (at > 0) {
        std::size_t back = utf8CharacterStart(text, at - 1);
        if (isBlank(decodeUtf8(text, back).value))
            break;
        at = back;
    }
    while (at < text.size()) {
        Utf8Character cp = decodeUtf8(text, at);
        if (isBlank(cp.value)) {
            at += cp.length;
            continue;
        }
        const std::size_t runStart = at;
        while (at < text.size() && !isBlank((cp = decodeUtf8(text, at)).value))
            at += cp.length;
        // A link run is skipped whole, so no part of it is checked.
        if (isLinkRun(text.substr(runStart, at - runStart)))
            continue;
        const bool goOn = wordsOfRun(text, runStart, at, [&](const WordSpan& word) {
            // Words of the run that start before `from` are split but skipped, so the word
            // boundaries are the same as in a walk from 0.
            if (word.start < from || !wanted(text, word, options))
                return true;
            return found(word);
        });
        // A false result from `found` stops the walk, leaving the rest of the text unread.
        if (!goOn)
            return;
    }
}

} // namespace

std::vector<WordSpan> CheckableWords(std::string_view text, const SpellOptions& options)
{
    std::vector<WordSpan> words;
    walkWords(text, 0, options, [&](const WordSpan& word) {
        words.push_back(word);
        return true;
    });
    return words;
}

std::optional<WordSpan> NextMisspeltWord(const SpellChecker& checker, std::string_view text,
                                         std::size_t from)
{
    std::optional<WordSpan> misspelt;
    walkWords(text, from, checker.options(), [&](const WordSpan& word) {
        // Stops at the first word the checker rejects; none when every word passes.
        if (checker.check(text.substr(word.start, word.length)))
            return true;
        misspelt = word;
        return false;
    });
    return misspelt;
}

std::vector<WordSpan> MisspeltWords(const SpellChecker& checker, std::string_view text)
{
    std::vector<WordSpan> words;
    walkWords(text, 0, checker.options(), [&](const WordSpan& word) {
        if (!checker.check(text.substr(word.start, word.length)))
            words.push_back(word);
        return true;
    });
    return words;
}

std::size_t Utf16Offset(std::string_view utf8, std::size_t byteOffset)
{
    std::size_t units = 0;
    std::size_t at = 0;
    const std::size_t end = std::min(byteOffset, utf8.size());
    while (at < end) {
        const Utf8Character cp = decodeUtf8(utf8, at);
        // Code points above 0xFFFF take two UTF-16 units. Example: "a" followed by a four-byte
        // character gives 3 for byte offset 5. An offset past the end is clamped to the text size.
        units += cp.value >= 0x10000 ? 2 : 1;
        at += cp.length;
    }
    return units;
}

WordContext ContextOf(std::string_view text, const WordSpan& word, std::size_t reach)
{
    const std::size_t wordStart = std::min(word.start, text.size());
    const std::size_t wordEnd = std::min(word.start + word.length, text.size());
    // The line is bounded by the nearest CR or LF on each side; wordStart == 0 is handled on its
    // own because wordStart - 1 would wrap around.
    const std::size_t lineBreak =
        wordStart == 0 ? std::string_view::npos : text.find_last_of("\r\n", wordStart - 1);
    std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
    std::size_t lineEnd = text.find_first_of("\r\n", wordEnd);
    if (lineEnd == std::string_view::npos)
        lineEnd = text.size();

    WordContext context;
    // More than `reach` bytes before the word on its line: the start moves to `reach` bytes before
    // the word, kept on a character boundary through utf8CharacterStart, and "..." is put in
    // front.
    if (wordStart - lineStart > reach) {
        lineStart = utf8CharacterStart(text, wordStart - reach);
        context.text = "...";
    }
    const bool cutEnd = lineEnd - wordEnd > reach;
    if (cutEnd)
        lineEnd = utf8CharacterStart(text, wordEnd + reach);
    // The offset counts the "..." prefix, so it indexes context.text directly.
    context.wordStart = context.text.size() + (wordStart - lineStart);
    context.text += text.substr(lineStart, lineEnd - lineStart);
    if (cutEnd)
        context.text += "...";
    return context;
}

} // namespace norvo
