/*
 * Tests the delimited-text helpers: the DS_ functions that count, find, get, put, insert, remove
 * and replace fields around any delimiter string, the numbered wrappers that fix the level-1 or
 * level-2 delimiter, and the escaping, trimming and line-break helpers beside them. Cases are
 * built with L1 so that a level-1 list can be written with "|". Field numbers start at 1, and -1
 * in put and insert means a new field after the last one.
 */
#include "text/StoredText.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {
// Writes "|" for the level-1 delimiter so the cases read like the lists they are.
std::string L1(std::string_view s)
{
    // Every "|" becomes kDelim1Text, so L1("A|B") is the two-field level-1 list A, B. The helper
    // is itself the replace function tested further down.
    return DS_ReplaceDlms(s, "|", kDelim1Text);
}
} // namespace

TEST(StoredText, CountsFieldsWithEmptyTextHavingNoneInTheWrappers)
{
    // The wrapper reports 0 fields for empty text, while DS_CountFields counts that text as one
    // empty field.
    EXPECT_EQ(CountFields1(""), 0);
    EXPECT_EQ(DS_CountFields("", kDelim1Text), 1);
    EXPECT_EQ(CountFields1(L1("|")), 2);
    // Each delimiter adds a field, so "a||b|" with three delimiters has four fields, the last of
    // them empty.
    EXPECT_EQ(CountFields1(L1("a||b|")), 4);
    EXPECT_EQ(DS_CountDlms("a, b, c", ", "), 2);
}

TEST(StoredText, FindsDelimiterPositions)
{
    // The third argument picks which occurrence to find, and the result is a 1-based position. The
    // second comma in "a,bb,c" is at 5, while asking for occurrence 0 or for a third comma that is
    // not there gives 0.
    EXPECT_EQ(DS_FindDlm("a,bb,c", ",", 2), 5);
    EXPECT_EQ(DS_FindDlm("a,bb,c", ",", 0), 0);
    EXPECT_EQ(DS_FindDlm("a,bb,c", ",", 3), 0);
}

TEST(StoredText, GetsFields)
{
    // Field 3 of a two-field list, field 0 and negative numbers all give empty text instead of an
    // error. In "|X|" field 2 is X, lying between an empty first field and an empty third field.
    struct Case
    {
        std::string text;
        long n;
        std::string expected;
    } cases[] = {
        {L1("A|B"), 1, "A"}, {L1("A|B"), 2, "B"}, {L1("A|B"), 3, ""}, {L1("A|B"), 0, ""},
        {L1("A|B"), -1, ""}, {L1("|X|"), 2, "X"}, {L1("|X|"), 3, ""}, {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField1(c.text, c.n), c.expected) << c.text << " field " << c.n;
}

TEST(StoredText, PutsFieldsPaddingWithEmptyOnes)
{
    // Putting past the end pads with empty fields, so field 4 of "A" gives "A|||V". -1 appends a
    // new field after the last one, except on empty text, where V becomes the only field.
    struct Case
    {
        std::string text;
        long n;
        std::string expected;
    } cases[] = {
        {L1("A"), 4, L1("A|||V")},
        {"", 2, L1("|V")},
        {"", -1, "V"},
        {L1("A"), -1, L1("A|V")},
        {L1("A|B|C"), 2, L1("A|V|C")},
        {L1("A|B"), 1, L1("V|B")},
        {L1("A|"), -1, L1("A||V")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PutField1(c.text, c.n, "V"), c.expected) << c.text << " field " << c.n;
}

TEST(StoredText, InsertsFieldsMovingLaterOnesUp)
{
    // Inserting at n makes V field n and moves the later fields up. An n past the end pads as
    // PutField1 does, and on empty text both 1 and -1 give just V.
    struct Case
    {
        std::string text;
        long n;
        std::string expected;
    } cases[] = {
        {L1("A|B"), 1, L1("V|A|B")},
        {L1("A|B"), 2, L1("A|V|B")},
        {L1("A|B"), 3, L1("A|B|V")},
        {L1("A|B"), 5, L1("A|B|||V")},
        {L1("A|B"), -1, L1("A|B|V")},
        {"", -1, "V"},
        {"", 1, "V"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertField1(c.text, c.n, "V"), c.expected) << c.text << " field " << c.n;
}

TEST(StoredText, RemovesFields)
{
    // Removing the only field leaves empty text, and removing an empty middle or trailing field
    // closes the gap. Field 0 or a field beyond the count leaves the list unchanged.
    struct Case
    {
        std::string text;
        long n;
        std::string expected;
    } cases[] = {
        {L1("A"), 1, ""},           {L1("A|B"), 1, "B"},         {L1("A|B"), 2, "A"},
        {L1("A|B"), 5, L1("A|B")},  {L1("A|B|C"), 2, L1("A|C")}, {L1("A||C"), 2, L1("A|C")},
        {L1("A|B|"), 3, L1("A|B")}, {L1("A|B"), 0, L1("A|B")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveField1(c.text, c.n), c.expected) << c.text << " field " << c.n;
    EXPECT_EQ(RemoveField("a, b, c", ", ", 2), "a, c");
}

TEST(StoredText, LevelTwoWrappersUseTheirOwnDelimiter)
{
    // Putting field 2 and then field 3 onto "12" joins the fields with the level-2 delimiter shown
    // in the expected bytes. CountFields1 does not split on that delimiter.
    std::string item = PutField2(PutField2("12", 2, "X"), 3, "-102");
    EXPECT_EQ(item, "12\xFEX\xFE-102");
    EXPECT_EQ(CountFields2(item), 3);
    EXPECT_EQ(GetField2(item, 3), "-102");
    EXPECT_EQ(FindField2(item, "X"), 2);
    EXPECT_EQ(CountFields1(item), 1); // a level-2 list is one level-1 field
}

TEST(StoredText, FindsWholeFieldsOnly)
{
    // FindField1 matches whole fields with exact case, so neither the prefix "0001" nor the
    // lower-case "deltd" is found. DS_FindField with kFindIgnoreCase finds "deltd" as field 3,
    // while the call with 2 and kFindExact gives 0 for "00001", which sits in field 1.
    std::string list = L1("00001|00012|DELTD");
    EXPECT_EQ(FindField1(list, "00012"), 2);
    EXPECT_EQ(FindField1(list, "0001"), 0);
    EXPECT_EQ(FindField1(list, "deltd"), 0);
    EXPECT_EQ(DS_FindField(list, kDelim1Text, 1, "deltd", kFindIgnoreCase), 3);
    EXPECT_EQ(DS_FindField(list, kDelim1Text, 2, "00001", kFindExact), 0);
}

TEST(StoredText, TellsTheFieldOfAPosition)
{
    // "ab,cd,ef": positions 1-2 field 1, the comma at 3 closes field 1, 4-6 field 2, 7-8 field 3.
    EXPECT_EQ(DS_TellField("ab,cd,ef", ",", 1), 1);
    EXPECT_EQ(DS_TellField("ab,cd,ef", ",", 3), 1);
    EXPECT_EQ(DS_TellField("ab,cd,ef", ",", 4), 2);
    EXPECT_EQ(DS_TellField("ab,cd,ef", ",", 8), 3);
}

TEST(StoredText, ReplacesNonOverlappingOccurrencesFromTheLeft)
{
    // Replacement scans left to right without overlap. Of three CRLF pairs only the first two are
    // replaced, and "aaa" gives "ba". An empty search string leaves the text as it was.
    EXPECT_EQ(DS_ReplaceDlms("a\r\n\r\n\r\nb", "\r\n\r\n", "\x01"), "a\x01\r\nb");
    EXPECT_EQ(DS_ReplaceDlms("aaa", "aa", "b"), "ba");
    EXPECT_EQ(DS_ReplaceDlms("abc", "", "x"), "abc");
}

TEST(StoredText, StripsAndTrims)
{
    // US_StripOut removes each byte listed in its second argument. US_Trim removes spaces at both
    // ends, down to empty text when the input is all spaces.
    EXPECT_EQ(US_StripOut("a-b_c-", "-_"), "abc");
    EXPECT_EQ(US_Trim("  a b  "), "a b");
    EXPECT_EQ(US_Trim("   "), "");
}

TEST(StoredText, EscapingRoundTripsUserText)
{
    // The text holds both delimiter bytes and a two-byte UTF-8 letter. After EscapeDelims neither
    // delimiter remains, and UnescapeDelims gives back the same bytes.
    const std::string text = "title \xFE with \xFF delimiters, caf\xC3\xA9";
    std::string escaped = EscapeDelims(text);
    EXPECT_EQ(escaped.find(kDelim1), std::string::npos);
    EXPECT_EQ(escaped.find(kDelim2), std::string::npos);
    EXPECT_EQ(UnescapeDelims(escaped), text);
    // Bytes 1 and 2 of the text's own come back as the delimiters they stand for.
    EXPECT_EQ(UnescapeDelims("a\x01"
                             "b\x02"),
              "a\xFE"
              "b\xFF");
}

TEST(StoredText, NormalizesLineBreaksAndTabs)
{
    // A lone CR and a lone LF both become CRLF, and a tab becomes a space. In the second case the
    // CRLF is kept as one break and the following LF becomes another.
    EXPECT_EQ(NormalizeLineBreaks("a\rb\nc\td"), "a\r\nb\r\nc d");
    EXPECT_EQ(NormalizeLineBreaks("a\r\n\nb"), "a\r\n\r\nb");
}

TEST(StoredText, ReflowsParagraphs)
{
    // A single line break inside a paragraph becomes a space, and a blank line ends the paragraph
    // and becomes one CRLF. Leading and trailing spaces are trimmed, and LF and CRLF breaks are
    // treated alike.
    EXPECT_EQ(ReflowParagraphs("  one\ntwo\n\nthree\r\nfour  "), "one two\r\nthree four");
    EXPECT_EQ(ReflowParagraphs("single"), "single");
}
