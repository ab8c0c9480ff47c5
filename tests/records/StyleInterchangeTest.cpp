/*
 * Tests the style interchange text format in two ways: by writing StyleInterchangeFile values and
 * parsing the text back, and by parsing hand-built field lists. Inside list fields, kDelim1
 * separates the entries for different styles and kDelim2 separates the items within one entry. A
 * parse that fails should leave its output untouched and give its reason in the result's message.
 */
#include "records/StyleInterchange.h"

#include "support/TempDir.h"
#include "text/StoredText.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Puts kStyleFieldDelim only between consecutive fields, never before the first or after the last,
// so thirteen fields give twelve delimiters.
std::string join(std::initializer_list<std::string> fields)
{
    std::string out;
    bool first = true;
    for (const std::string& f : fields) {
        if (!first)
            out += kStyleFieldDelim;
        first = false;
        out += f;
    }
    return out;
}

// L1 separates per-style entries, as in names "a"+L1+"b" for two styles; L2 separates items inside
// one entry, as in one style's two section kinds.
const std::string L1(1, kDelim1);
const std::string L2(1, kDelim2);

} // namespace

TEST(StyleInterchange, WritesAndReadsBackEveryField)
{
    StyleInterchangeFile file;
    file.written = "20240315";
    StyleInterchangeEntry a;
    a.name = "Bookmarks";
    // With two sections, each per-section list below holds two L2-separated items, the second text
    // being empty.
    a.sectionCount = 2;
    a.sectionKinds = "0" + L2 + "1";
    a.linkParameters = "1" + L2 + "2" + L2 + "2" + L2 + "2" + L2 + "1";
    a.sectionLabels = "URL:" + L2 + "Notes:";
    a.sectionTexts = "http://x" + L2;
    a.linkFlags = "-1" + L2 + "0";
    // A negative record number is kept through a write and read, unlike the positive numbers in
    // the next tests.
    a.recordNumber = -101;
    StyleInterchangeEntry b;
    b.name = "Odd \xFF name"; // a delimiter in a name must not break the lists
    b.sectionCount = 1;
    b.sectionKinds = "1";
    b.iconNumber = 17;
    // Entry b leaves most fields at their defaults, so those must come back equal too.
    file.styles = {a, b};

    StyleInterchangeFile read;
    ASSERT_TRUE(ParseStyleInterchange(WriteStyleInterchange(file), read));
    EXPECT_EQ(read, file);
}

TEST(StyleInterchange, AnOrdinaryStyleIsWrittenWithNumberZero)
{
    StyleInterchangeFile file;
    StyleInterchangeEntry own;
    own.name = "Mine";
    // A positive number is written out as zero.
    own.recordNumber = 42;
    file.styles = {own};
    StyleInterchangeFile read;
    ASSERT_TRUE(ParseStyleInterchange(WriteStyleInterchange(file), read));
    EXPECT_EQ(read.styles.at(0).recordNumber, 0);
}

TEST(StyleInterchange, APositiveRecordNumberReadsAsZeroSoWhatIsReadWritesBackTheSame)
{
    // Field 0 is the mark "1", field 3 the style count, field 4 the section counts, field 5 the
    // names, and the last field the record numbers, here a positive 105.
    const std::string text =
        join({"1", "", "20240101", "1", "1", "Plain", "1", "", "", "", "0", "0", "105"});
    StyleInterchangeFile read;
    std::vector<std::string> renumbered;
    ASSERT_TRUE(ParseStyleInterchange(text, read, &renumbered));
    // Since 105 is read as 0, writing and reading again yields an equal file.
    EXPECT_EQ(read.styles.at(0).recordNumber, 0);
    // The user is told which styles lose the number they claimed.
    EXPECT_EQ(renumbered, std::vector<std::string>{"Plain"});
    StyleInterchangeFile again;
    ASSERT_TRUE(ParseStyleInterchange(WriteStyleInterchange(read), again));
    EXPECT_EQ(again, read);
}

TEST(StyleInterchange, OneStyleWithEmptyListsIsOneEntryEach)
{
    // With one style, an empty list field is read as one empty entry, so the count check passes.
    const std::string text =
        join({"1", "", "20240101", "1", "1", "Plain", "1", "", "", "", "0", "0", "0"});
    StyleInterchangeFile read;
    // The message is streamed only on failure, by parsing a second time.
    ASSERT_TRUE(ParseStyleInterchange(text, read)) << ParseStyleInterchange(text, read).message;
    ASSERT_EQ(read.styles.size(), 1u);
    EXPECT_EQ(read.styles[0].name, "Plain");
    EXPECT_EQ(read.styles[0].sectionTexts, "");
}

TEST(StyleInterchange, RefusesMalformedFilesWithTheReason)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Two entries, matching N = 2.
    const std::string two = "1" + L1 + "1";
    // Reasons are matched as substrings. In the shorter-list case only the last field has one
    // entry, so record numbers are reported; huge N is refused by a style-count limit.
    const Case cases[] = {
        {"twelve fields", join({"1", "", "d", "0", "", "", "", "", "", "", "", ""}), "12 fields"},
        {"not a style file", join({"V51", "", "d", "0", "", "", "", "", "", "", "", "", ""}),
         "mark \"1\""},
        {"N not a number", join({"1", "", "d", "x", "", "", "", "", "", "", "", "", ""}),
         "number of styles"},
        {"list shorter than N",
         join({"1", "", "d", "2", two, "a" + L1 + "b", two, two, two, two, two, two, "0"}),
         "record numbers has 1 entries for 2 styles"},
        {"list longer than N", join({"1", "", "d", "0", "", "extra", "", "", "", "", "", "", ""}),
         "names has 1 entries for 0 styles"},
        {"section count not a number",
         join({"1", "", "d", "1", "many", "a", "", "", "", "", "", "0", "0"}), "section count"},
        {"huge N", join({"1", "", "d", "999999999", "", "", "", "", "", "", "", "", ""}),
         "more styles"},
    };
    for (const Case& c : cases) {
        StyleInterchangeFile read;
        // Any partial write into the output on failure would change this.
        read.written = "untouched";
        StyleInterchangeResult result = ParseStyleInterchange(c.text, read);
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.message.find(c.reason), std::string::npos)
            << c.what << ": " << result.message;
        EXPECT_EQ(read.written, "untouched") << c.what;
    }
}

TEST(StyleInterchange, OlderFilesInWindows1252AreReadAsUtf8)
{
    const std::string text = join(
        {"1", "", "20240101", "1", "1", "Caf\xE9", "0", "", "R\xE9sum\xE9:", "", "0", "0", "-104"});
    StyleInterchangeFile read;
    ASSERT_TRUE(ParseStyleInterchange(text, read));
    // Each single high byte comes back as the two-byte sequence shown, so the values read are
    // UTF-8.
    EXPECT_EQ(read.styles.at(0).name, "Caf\xC3\xA9");
    EXPECT_EQ(read.styles.at(0).sectionLabels, "R\xC3\xA9sum\xC3\xA9:");
}

TEST(StyleInterchange, ReadingAFileNamesItInEveryRefusal)
{
    test::TempDir dir;
    StyleInterchangeFile read;
    StyleInterchangeResult missing = ReadStyleInterchangeFile(dir.file("none.nvs"), read);
    EXPECT_EQ(missing.message, "Unable to read file " + dir.file("none.nvs"));
    const std::string bad = dir.write("bad.nvs", "garbage");
    StyleInterchangeResult refused = ReadStyleInterchangeFile(bad, read);
    EXPECT_FALSE(refused);
    // rfind from position 0 matches only at the start, so the message must begin with the path and
    // the fixed phrase.
    EXPECT_EQ(refused.message.rfind(bad + " is not a style interchange file: ", 0), 0u);
}
