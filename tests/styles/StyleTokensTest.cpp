#include "styles/StyleTokens.h"

#include "records/SerialCounters.h"
#include "text/StoredText.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Shows which moment and which format a token asked for, so the tests see the parsing alone.
TokenContext fakeClock(SerialCounters* counters = nullptr, bool* dirty = nullptr)
{
    TokenContext context;
    context.now = "20250310143005";
    context.format = [](const std::string& stamp, const std::string& format) {
        return "<" + stamp + "|" + format + ">";
    };
    context.counters = counters;
    context.countersDirty = dirty;
    return context;
}

std::string expanded(std::string text, TokenContext context)
{
    ExpandTokens(text, context);
    return text;
}

} // namespace

TEST(StyleTokens, DateAndTimeTokens)
{
    const std::string sep(1, kDelim2);
    struct Case
    {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"Due [Date(dd mmm yyyy)]", "Due <20250310000000|dd mmm yyyy>"},
        // a number of days before the "]", in any case of the name
        {"[DATE(d/m)7] next", "<20250317000000|d/m> next"},
        {"[date(d/m) -10 ]", "<20250228000000|d/m>"},
        {"[Date(d/m)]x[Date(y)1]", "<20250310000000|d/m>x<20250311000000|y>"},
        // without a number the token ends at ")" and the rest stays text
        {"[Date(d) see [1]", "<20250310000000|d> see [1]"},
        // a missing ")" leaves the token alone; a later one still expands
        {"[Date(dd mmm", "[Date(dd mmm"},
        // never across a section border
        {"[Date(dd" + sep + "x)]", "[Date(dd" + sep + "x)]"},
        {"[Date(d)" + sep + "7]", "<20250310000000|d>" + sep + "7]"},
        {"At [TIME(hh:mm)]", "At <20250310143005|hh:mm>"},
        {"[time(hh:mm)anything]", "<20250310143005|hh:mm>"},
        {"[Time(hh", "[Time(hh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expanded(c.text, fakeClock()), c.expected);
    }
}

TEST(StyleTokens, AFormatThatSpellsATokenDoesNotLoop)
{
    TokenContext context = fakeClock();
    context.format = [](const std::string&, const std::string&) { return "[Date(x)]"; };
    EXPECT_EQ(expanded("a [Date(q)] b", context), "a [Date(x)] b");
}

TEST(StyleTokens, SerialTokensTakeTheNextNumberOfTheirCounter)
{
    SerialCounters counters;
    counters.setValue(3, 41);
    bool dirty = false;
    EXPECT_EQ(
        expanded("No. [serial#2], then [SERIAL#2] and [serial#0]", fakeClock(&counters, &dirty)),
        "No. 42, then 43 and 1");
    EXPECT_TRUE(dirty);
    EXPECT_EQ(counters.value(3), 43);
    EXPECT_EQ(counters.value(1), 1);
    // Digit 9 is the tenth counter.
    EXPECT_EQ(expanded("[serial#9]", fakeClock(&counters, &dirty)), "1");
    EXPECT_EQ(counters.value(10), 1);
}

TEST(StyleTokens, ASerialTokenCutByASectionBorderIsLeftAndTakesNothing)
{
    SerialCounters counters;
    bool dirty = false;
    const std::string text = std::string("[serial#1") + kDelim2 + "next";
    EXPECT_EQ(expanded(text, fakeClock(&counters, &dirty)), text);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(counters.value(2), 0);
    // Without counters nothing is taken either.
    EXPECT_EQ(expanded("[serial#1]", fakeClock()), "[serial#1]");
}

TEST(StyleTokens, TheProgramsFormatterWritesTheDates)
{
    TokenContext context;
    context.now = "20250310143005";
    EXPECT_EQ(expanded("[Date(dd mmm yyyy)] to [Date(dd mmm yyyy)7] at [TIME(hh:mm)]", context),
              "10 Mar 2025 to 17 Mar 2025 at 14:30");
}
