/*
 * Tests reading older record strings, which carry fewer fields and hold dates as text, along with
 * the day-number and date-text conversions. join, list1 and list2 build level-1 and level-2 lists
 * from their parts, so each case can be written field by field.
 */
#include "records/OlderRecordString.h"

#include "text/StoredText.h"
#include "time/DayNumber.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

std::string join(std::initializer_list<std::string> fields, char dlm)
{
    std::string out;
    bool first = true;
    for (const std::string& f : fields) {
        if (!first)
            out += dlm;
        out += f;
        first = false;
    }
    return out;
}

std::string list1(std::initializer_list<std::string> fields)
{
    return join(fields, kDelim1);
}

std::string list2(std::initializer_list<std::string> fields)
{
    return join(fields, kDelim2);
}

} // namespace

TEST(DayNumber, ConvertsBothWays)
{
    // Each pair must convert both ways, including the days either side of day 1, a negative day
    // and a leap day.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {1, "18991231000000"},     {2, "19000101000000"},     {-1, "18991229000000"},
        {36526, "20000101000000"}, {45000, "20230315000000"}, {45351, "20240229000000"},
    };
    for (const auto& [day, stamp] : cases) {
        EXPECT_EQ(StampFromDayNumber(day), stamp) << day;
        EXPECT_EQ(DayNumberFromStamp(stamp), day) << stamp;
    }
    EXPECT_EQ(StampFromDayNumber(0), "");       // no date
    EXPECT_EQ(StampFromDayNumber(3000000), ""); // beyond the year 9999
    // A leap day in a year that has none is refused, as is a stamp too short to hold a date.
    EXPECT_EQ(DayNumberFromStamp("20230229000000"), std::nullopt);
    EXPECT_EQ(DayNumberFromStamp("2023"), std::nullopt);
}

TEST(DayNumber, ReadsTheDateTextsOfOlderStrings)
{
    // Month comes before day, so 13/1/2000 fails. Two-digit years up to 29 read as 20xx and from
    // 30 as 19xx. 12 AM is hour 0, and 13 PM is refused. Digits alone are read as year, month, day
    // and an optional time when they are 8, 12 or 14 long; otherwise they are a day number whose
    // fraction is the time of day, so .75 gives 18:00. Dashes work only year first.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1/2/2000", "20000102000000"},
        {" 12/31/1999 ", "19991231000000"},
        {"12/31/99", "19991231000000"},
        {"1/1/29", "20290101000000"},
        {"1/1/30", "19300101000000"},
        {"1/2/2000 1:05:09 PM", "20000102130509"},
        {"1/2/2000 12:30 AM", "20000102003000"},
        {"1/2/2000 23:59", "20000102235900"},
        {"2000-01-02", "20000102000000"},
        {"2000-01-02T08:09:10", "20000102080910"},
        {"2000/01/02", "20000102000000"},
        {"20000102", "20000102000000"},
        {"200001021530", "20000102153000"},
        {"20000102153045", "20000102153045"},
        {"36527", "20000102000000"},
        {"36527.75", "20000102180000"},
        // Nothing a date can be read from:
        {"", ""},
        {"0", ""},
        {"2/30/2000", ""},
        {"13/1/2000", ""},
        {"1/2/2000 25:00", ""},
        {"1/2/2000 13:00 PM", ""},
        {"2000-01-02T", ""},
        {"yesterday", ""},
        {"1/2", ""},
        {"1-2-2000", ""},
    };
    for (const auto& [text, stamp] : cases)
        EXPECT_EQ(StampFromDateText(text), stamp) << '"' << text << '"';
}

TEST(OlderRecordString, ReadsANoteWithItsSectionsAndFolderStyle)
{
    // Style paths are matched without regard to case: the older "styles\\folder" finds -102.
    StylePathList styles({{-104, "Styles\\Note"}, {-102, "Styles\\Folder"}});
    // The fourth field's list gives the section count, the modified date and, in its fourth entry,
    // the created date. Each section code gives a link flag from its first letter (Y as -1, N as
    // 0) and a kind from its last two digits.
    const std::string text =
        list1({"345", "unused", "00004", list2({"2", "3/4/1999", "x", "3/1/1999", "s"}),
               list2({"N  01", "Y..03"}), list2({"345", "X", "styles\\folder"}), "A title",
               list2({"Title:", "Steps:"}), list2({"A title", "one\r\ntwo"})});
    NoteRecord r;
    r.icon = 9; // cleared like a new record
    r.lastLink = "20000101000000";
    ASSERT_TRUE(ReadOlderRecordString(text, r, styles));
    EXPECT_EQ(r.number, 345);
    EXPECT_EQ(r.fileKey, "00004");
    EXPECT_EQ(r.icon, 0);
    EXPECT_EQ(r.sectionCount, 2);
    EXPECT_EQ(r.modified, "19990304000000");
    EXPECT_EQ(r.created, "19990301000000");
    // The last link is cleared as for a new record, and a note gets no origin.
    EXPECT_EQ(r.lastLink, "");
    EXPECT_EQ(r.origin, "");
    EXPECT_EQ(r.treeString, list2({"345", "X", "-102"}));
    EXPECT_EQ(r.sectionKinds, list2({"1", "3"}));
    EXPECT_EQ(r.sectionLinkFlags, list2({"0", "-1"}));
    EXPECT_EQ(r.title, "A title");
    EXPECT_EQ(r.sectionLabels, list2({"Title:", "Steps:"}));
    EXPECT_EQ(r.sectionTexts, list2({"A title", "one\r\ntwo"}));
}

TEST(OlderRecordString, StyleKeepsItsStyleDataAsOrigin)
{
    const std::string text = list1({"-104", "", "00000", list2({"1", "", "", "5/6/1997", "12"}),
                                    "Y 00", list2({"1", "X", "whatever"}), "Note", "Title:", ""});
    NoteRecord r;
    ASSERT_TRUE(ReadOlderRecordString(text, r, StylePathList()));
    EXPECT_EQ(r.number, -104);
    // For a style, the fifth entry of the fourth field, 12, is kept twice over as its origin, and
    // the style gets no tree string.
    EXPECT_EQ(r.origin, list2({"12", "12"}));
    EXPECT_EQ(r.treeString, "");
    EXPECT_EQ(r.modified, "");
    EXPECT_EQ(r.created, "19970506000000");
    EXPECT_EQ(r.sectionLinkFlags, "-1");
    EXPECT_EQ(r.sectionKinds, "0");
}

TEST(OlderRecordString, UnreadableFieldsStayEmpty)
{
    const std::string text = list1(
        {"abc", "", "00001", list2({"many", "someday", "", "soon"}), list2({"Yxx", ""}), "", "T"});
    NoteRecord r;
    ASSERT_TRUE(ReadOlderRecordString(text, r, StylePathList()));
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.sectionCount, 0);
    EXPECT_EQ(r.modified, "");
    EXPECT_EQ(r.created, "");
    EXPECT_EQ(r.sectionKinds, list2({"0", "0"}));
    EXPECT_EQ(r.sectionLinkFlags, list2({"-1", "0"}));
    EXPECT_EQ(r.title, "T");
    EXPECT_EQ(r.sectionTexts, "");
    // An empty string is refused.
    EXPECT_FALSE(ReadOlderRecordString("", r, StylePathList()));
}
