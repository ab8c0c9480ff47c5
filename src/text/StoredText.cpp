/*
 * Implements the delimited-field operations on byte strings, all built on forEachDlm. forEachDlm
 * finds non-overlapping delimiter occurrences left to right and lets its visitor stop early.
 * dlmOffset and fieldBounds turn a field number into byte offsets, and get, put, insert and remove
 * splice around those offsets. The level-1 and level-2 wrappers fix the delimiter, count an empty
 * text as no fields and turn -1 into the next field number. The line-break helpers at the end are
 * chains of DS_ReplaceDlms that use a one-byte placeholder.
 */
#include "text/StoredText.h"

#include <algorithm>

namespace norvo {

namespace {

// Start offsets (0-based) of the non-overlapping occurrences of dlm, left to right.
template <typename Visit> void forEachDlm(std::string_view text, std::string_view dlm, Visit visit)
{
    // An empty delimiter has no occurrences, so any text then counts as one field.
    if (dlm.empty())
        return;
    // The search resumes after the whole match: in "aaa" the delimiter "aa" is found once, at 0.
    for (size_t at = text.find(dlm); at != std::string_view::npos;
         at = text.find(dlm, at + dlm.size())) {
        if (!visit(at))
            return;
    }
}

// Offset of the n-th delimiter (n >= 1), or npos.
size_t dlmOffset(std::string_view text, std::string_view dlm, long n)
{
    size_t found = std::string_view::npos;
    long seen = 0;
    forEachDlm(text, dlm, [&](size_t at) {
        if (++seen == n) {
            found = at;
            return false;
        }
        return true;
    });
    return found;
}

// [begin, end) of field n, which must exist.
std::pair<size_t, size_t> fieldBounds(std::string_view text, std::string_view dlm, long n)
{
    // With "," in "a,b,c" and n = 2, begin is the first comma's offset 1 plus 1, which is 2. end
    // is the second comma at 3, so the field is "b". The last field has no closing delimiter and
    // runs to the end of the text.
    size_t begin = n == 1 ? 0 : dlmOffset(text, dlm, n - 1) + dlm.size();
    size_t end = dlmOffset(text, dlm, n);
    return {begin, end == std::string_view::npos ? text.size() : end};
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

long appendIndex(long n, std::string_view text, long (*count)(std::string_view))
{
    return n == -1 ? count(text) + 1 : n;
}

} // namespace

long DS_CountDlms(std::string_view text, std::string_view dlm)
{
    long count = 0;
    forEachDlm(text, dlm, [&](size_t) {
        ++count;
        return true;
    });
    return count;
}

long DS_CountFields(std::string_view text, std::string_view dlm)
{
    return DS_CountDlms(text, dlm) + 1;
}

long DS_FindDlm(std::string_view text, std::string_view dlm, long n)
{
    // The result is 1-based, so 0 stands both for n below 1 and for fewer than n delimiters.
    if (n < 1)
        return 0;
    size_t at = dlmOffset(text, dlm, n);
    return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string DS_GetField(std::string_view text, std::string_view dlm, long n)
{
    if (n < 1 || n > DS_CountFields(text, dlm))
        return {};
    auto [begin, end] = fieldBounds(text, dlm, n);
    return std::string(text.substr(begin, end - begin));
}

std::string DS_PutField(std::string_view text, std::string_view dlm, long n, std::string_view value)
{
    if (n < 1)
        return std::string(text);
    long fields = DS_CountFields(text, dlm);
    // Missing fields are padded with empty ones: putting "x" as field 4 of "a,b" adds two commas,
    // giving "a,b,,x".
    if (n > fields) {
        std::string out(text);
        for (long i = fields; i < n; ++i)
            out += dlm;
        out += value;
        return out;
    }
    auto [begin, end] = fieldBounds(text, dlm, n);
    std::string out(text.substr(0, begin));
    out += value;
    out += text.substr(end);
    return out;
}

std::string DS_InsertField(std::string_view text, std::string_view dlm, long n,
                           std::string_view value)
{
    if (n < 1)
        return std::string(text);
    // An empty text holds no field to push up: inserting into it puts the value in place, so
    // appending to an empty list gives the value alone, as putting does.
    if (text.empty() || n > DS_CountFields(text, dlm))
        return DS_PutField(text, dlm, n, value);
    // The value goes in front of field n, followed by a delimiter: "x" at 2 in "a,b" gives
    // "a,x,b".
    size_t begin = fieldBounds(text, dlm, n).first;
    std::string out(text.substr(0, begin));
    out += value;
    out += dlm;
    out += text.substr(begin);
    return out;
}

long DS_FindField(std::string_view text, std::string_view dlm, long firstField,
                  std::string_view wanted, int mode)
{
    long fields = DS_CountFields(text, dlm);
    // A firstField below 1 starts at 1. Each field is compared whole, and any mode other than
    // kFindIgnoreCase compares exactly. 0 means no field matched.
    for (long n = std::max(1L, firstField); n <= fields; ++n) {
        std::string field = DS_GetField(text, dlm, n);
        bool match = mode == kFindIgnoreCase ? equalsIgnoringCase(field, wanted) : field == wanted;
        if (match)
            return n;
    }
    return 0;
}

long DS_TellField(std::string_view text, std::string_view dlm, long position)
{
    if (position < 1)
        return 0;
    // A delimiter belongs to the field it closes.
    long field = 1;
    forEachDlm(text, dlm, [&](size_t at) {
        // Positions are 1-based: in "ab,cd", position 3 (the comma) stays in field 1 and position
        // 4 is in field 2.
        if (static_cast<long>(at + dlm.size()) >= position)
            return false;
        ++field;
        return true;
    });
    return field;
}

std::string DS_ReplaceDlms(std::string_view text, std::string_view oldText,
                           std::string_view newText)
{
    if (oldText.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // Each stretch between matches is copied, then the new text in place of the match; the tail
    // after the last match is added after the scan.
    forEachDlm(text, oldText, [&](size_t at) {
        out += text.substr(from, at - from);
        out += newText;
        from = at + oldText.size();
        return true;
    });
    out += text.substr(from);
    return out;
}

std::string US_StripOut(std::string_view text, std::string_view characters)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (characters.find(c) == std::string_view::npos)
            out += c;
    return out;
}

std::string US_Trim(std::string_view text)
{
    // Only the blank character is trimmed, not tabs or line breaks. An all-blank text gives an
    // empty string.
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

std::string RemoveField(std::string_view text, std::string_view dlm, long n)
{
    long d = DS_CountDlms(text, dlm);
    if (n < 1 || n > d + 1)
        return std::string(text);
    // A lone field leaves an empty text, which the level wrappers count as no fields.
    if (n == 1 && d == 0)
        return {};
    // p and q are 1-based positions of the delimiters before and after field n. For "a,b,c" and n
    // = 2, p = 2 and q = 4, so "a," is kept and "c" appended, giving "a,c". n = 3 keeps "a,b" and
    // n = 1 keeps "b,c".
    size_t p = n == 1 ? 0 : dlmOffset(text, dlm, n - 1) + 1; // 1-based, 0 for the first field
    if (n == d + 1)
        return std::string(text.substr(0, p - 1)); // the last field and the delimiter before it
    size_t q = dlmOffset(text, dlm, n) + 1;
    std::string out(text.substr(0, p == 0 ? 0 : p - 1 + dlm.size()));
    out += text.substr(q - 1 + dlm.size()); // field n and the delimiter after it go
    return out;
}

long CountFields1(std::string_view text)
{
    // Unlike DS_CountFields, an empty text counts as no fields here.
    return text.empty() ? 0 : DS_CountFields(text, kDelim1Text);
}

long CountFields2(std::string_view text)
{
    return text.empty() ? 0 : DS_CountFields(text, kDelim2Text);
}

std::string GetField1(std::string_view text, long n)
{
    return DS_GetField(text, kDelim1Text, n);
}

std::string GetField2(std::string_view text, long n)
{
    return DS_GetField(text, kDelim2Text, n);
}

long FindField1(std::string_view text, std::string_view wanted)
{
    return DS_FindField(text, kDelim1Text, 1, wanted, kFindExact);
}

long FindField2(std::string_view text, std::string_view wanted)
{
    return DS_FindField(text, kDelim2Text, 1, wanted, kFindExact);
}

std::string PutField1(std::string_view text, long n, std::string_view value)
{
    return DS_PutField(text, kDelim1Text, appendIndex(n, text, CountFields1), value);
}

std::string PutField2(std::string_view text, long n, std::string_view value)
{
    return DS_PutField(text, kDelim2Text, appendIndex(n, text, CountFields2), value);
}

std::string InsertField1(std::string_view text, long n, std::string_view value)
{
    return DS_InsertField(text, kDelim1Text, appendIndex(n, text, CountFields1), value);
}

std::string InsertField2(std::string_view text, long n, std::string_view value)
{
    return DS_InsertField(text, kDelim2Text, appendIndex(n, text, CountFields2), value);
}

std::string RemoveField1(std::string_view text, long n)
{
    return RemoveField(text, kDelim1Text, n);
}

std::string RemoveField2(std::string_view text, long n)
{
    return RemoveField(text, kDelim2Text, n);
}

std::string EscapeDelims(std::string_view text)
{
    std::string out(text);
    // Bytes 254 and 255 become escape bytes 1 and 2, so user text cannot split a field.
    // UnescapeDelims turns every byte 1 and 2 back into 254 and 255.
    std::replace(out.begin(), out.end(), kDelim2, kEscape2);
    std::replace(out.begin(), out.end(), kDelim1, kEscape1);
    return out;
}

std::string UnescapeDelims(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), kEscape2, kDelim2);
    std::replace(out.begin(), out.end(), kEscape1, kDelim1);
    return out;
}

std::string NormalizeLineBreaks(std::string_view text)
{
    // Byte 1 holds each break while the kinds are merged, so the new CR LF pairs are not hit again
    // by the lone CR and lone LF passes.
    const std::string_view mark{"\x01", 1};
    // CR LF must go first; replacing lone CR first would turn each CR LF into two breaks. For
    // example, "a\r\nb\nc" becomes "a\r\nb\r\nc".
    std::string out = DS_ReplaceDlms(text, "\r\n", mark);
    out = DS_ReplaceDlms(out, "\r", mark);
    out = DS_ReplaceDlms(out, "\n", mark);
    out = DS_ReplaceDlms(out, "\t", " ");
    return DS_ReplaceDlms(out, mark, "\r\n");
}

std::string ReflowParagraphs(std::string_view text)
{
    const std::string_view mark{"\x01", 1};
    std::string out = US_Trim(NormalizeLineBreaks(text));
    // A blank line ends a paragraph: "one\ntwo\n\nthree" becomes "one two", CR LF, "three".
    out = DS_ReplaceDlms(out, "\r\n\r\n", mark);
    out = DS_ReplaceDlms(out, "\r\n", " ");
    out = US_Trim(out);
    return DS_ReplaceDlms(out, mark, "\r\n");
}

} // namespace norvo
