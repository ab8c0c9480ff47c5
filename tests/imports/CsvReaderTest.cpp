/*
 * Checks ReadCsv on its own: field splitting and quoting, encodings, the delimiter chosen from the
 * first line, rejection of text with no delimiter, and the byte offsets it records at each row
 * end.
 */
#include "imports/CsvReader.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads bytes that must parse and optionally reports the delimiter ReadCsv chose.
Rows read(std::string_view bytes, char* delimiter = nullptr)
{
    CsvTable table;
    EXPECT_TRUE(ReadCsv(bytes, table)) << bytes;
    if (delimiter)
        *delimiter = table.delimiter;
    return table.rows;
}

} // namespace

TEST(CsvReader, ReadsFieldForField)
{
    struct Case
    {
        const char* name;
        std::string_view bytes;
        Rows rows;
    };
    // Quotes count only at a field's start. A stray quote mid-field is text, text after a closing
    // quote is appended, and an unclosed quote takes the rest of the input, line breaks included.
    const Case cases[] = {
        {"plain LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF, no final break", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"comma in quotes", "\"x, y\",z\n", {{"x, y", "z"}}},
        {"doubled quotes are one", "\"say \"\"hi\"\"\",2\n", {{"say \"hi\"", "2"}}},
        {"line break inside quotes",
         "\"one\r\ntwo\",3\r\nnext,4\r\n",
         {{"one\r\ntwo", "3"}, {"next", "4"}}},
        {"quoted last field keeps the next rows",
         "a,\"b\"\nc,\"d\"\ne,f\n",
         {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"empty fields", "a,,c,\n,,,\n", {{"a", "", "c", ""}, {"", "", "", ""}}},
        {"single letters", "a,b,c\n", {{"a", "b", "c"}}},
        {"UTF-8 byte order mark skipped",
         "\xEF\xBB\xBFName,Ort\nJ\xC3\xBCrgen,K\xC3\xB6ln\n",
         {{"Name", "Ort"}, {"J\xC3\xBCrgen", "K\xC3\xB6ln"}}},
        {"Windows-1252", "Caf\xE9,\x80 5\n", {{"Caf\xC3\xA9", "\xE2\x82\xAC 5"}}},
        {"stray quote inside a field is text", "5\" disk,x\n", {{"5\" disk", "x"}}},
        {"text after a closing quote", "\"ab\"cd,e\n", {{"abcd", "e"}}},
        {"unclosed quote runs to the end", "a,\"b\nc", {{"a", "b\nc"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.bytes), c.rows) << c.name;
}

TEST(CsvReader, TheDelimiterComesFromTheFirstLine)
{
    char delimiter = 0;
    // With one tab and one comma on the first line, tab is chosen and the comma stays inside the
    // field.
    EXPECT_EQ(read("a\tb,c\nd\te\n", &delimiter), (Rows{{"a", "b,c"}, {"d", "e"}}));
    EXPECT_EQ(delimiter, '\t');
    EXPECT_EQ(read("\"x\ty\"\tz\n", &delimiter), (Rows{{"x\ty", "z"}}));
    EXPECT_EQ(delimiter, '\t');
    EXPECT_EQ(read("\"a,b\",c\n", &delimiter), (Rows{{"a,b", "c"}}));
    EXPECT_EQ(delimiter, ',');
}

TEST(CsvReader, AFileWithoutDelimiterIsNotDelimitedText)
{
    CsvTable table;
    // Text with no delimiter, empty input and binary bytes are all rejected, and the table keeps
    // no rows.
    EXPECT_FALSE(ReadCsv("just one line of text\nand, another", table));
    EXPECT_FALSE(ReadCsv("", table));
    EXPECT_FALSE(ReadCsv(std::string_view("\0\x01\x02", 3), table));
    EXPECT_TRUE(table.rows.empty());
}

TEST(CsvReader, RowEndsCountTheBytesRead)
{
    CsvTable table;
    ASSERT_TRUE(ReadCsv("a,b\r\n\"c\nd\",e\n", table));
    // Each end is the byte count after the row's line break. "a,b" plus CRLF is 5 bytes, and the
    // quoted c LF d row with e and LF adds 8, giving 13, which is also textSize.
    EXPECT_EQ(table.rowEnds, (std::vector<std::size_t>{5, 13}));
    EXPECT_EQ(table.textSize, 13u);
}
