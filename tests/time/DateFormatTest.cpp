/*
 * Tests FormatDate, FormatStamp and FormatNumber against a LocaleFormats value, along with
 * LocalDateTime's stamp parsing and day arithmetic. Most cases pass a default LocaleFormats, which
 * gives the English names and the month-first short date seen in the results. german() supplies a
 * second locale with other names, patterns and separators. The overloads without a locale use the
 * current one, which ScopedLocaleFormats replaces for the life of the scope.
 */
#include "time/DateFormat.h"

#include <gtest/gtest.h>
#include <limits>

using namespace norvo;

namespace {

// Tuesday 5 March 2002, 14:07:09.
const LocalDateTime kTuesday{2002, 3, 5, 14, 7, 9};

// Builds a moment on the same day as kTuesday with only the time changed, for the clock cases.
LocalDateTime at(int hour, int minute, int second = 0)
{
    return {2002, 3, 5, hour, minute, second};
}

// A day-month-year, 24-hour locale with names that differ from the default.
LocaleFormats german()
{
    // Fields not set here keep the values of a default LocaleFormats, so amText and pmText stay at
    // their defaults until a test sets them.
    LocaleFormats f;
    f.shortDate = "dd.mm.yyyy";
    f.longDate = "dddd, d. mmmm yyyy";
    f.longTime = "hh:nn:ss";
    f.monthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    f.monthAbbreviations = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                            "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    f.dayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    f.dayAbbreviations = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    f.thousandsSeparator = ".";
    f.decimalSeparator = ",";
    return f;
}

struct PatternCase
{
    LocalDateTime moment;
    const char* pattern;
    const char* expected;
};

} // namespace

TEST(DateFormat, PatternTokens)
{
    // Each row formats one moment with one pattern in the default locale. "y" is the day of the
    // year, 64 for 5 March (31 + 28 + 5). Quoted text and backslash-escaped letters are copied as
    // they are, an unclosed quote runs to the end, and characters such as brackets pass through.
    const PatternCase cases[] = {
        {kTuesday, "d", "5"},
        {kTuesday, "dd", "05"},
        {kTuesday, "ddd", "Tue"},
        {kTuesday, "dddd", "Tuesday"},
        {kTuesday, "m", "3"},
        {kTuesday, "mm", "03"},
        {kTuesday, "mmm", "Mar"},
        {kTuesday, "mmmm", "March"},
        {kTuesday, "yy", "02"},
        {kTuesday, "yyyy", "2002"},
        {kTuesday, "y", "64"},
        {kTuesday, "h", "14"},
        {at(9, 5, 3), "h", "9"},
        {at(9, 5, 3), "hh", "09"},
        {at(9, 5, 3), "n:s", "5:3"},
        {at(9, 5, 3), "nn:ss", "05:03"},
        // "m" beside an hour or before a second is the minute.
        {kTuesday, "h:m", "14:7"},
        {kTuesday, "hh:mm", "14:07"},
        {kTuesday, "mm:ss", "07:09"},
        {kTuesday, "m/d/yy h:mm", "3/5/02 14:07"},
        {kTuesday, "mm \"hh\" hh", "03 hh 14"},
        // Case-blind tokens.
        {kTuesday, "DD/MM/YYYY", "05/03/2002"},
        {kTuesday, "HH:NN:SS", "14:07:09"},
        {kTuesday, "DDDD MMMM", "Tuesday March"},
        // Literals.
        {kTuesday, "\"Day\" d", "Day 5"},
        {kTuesday, "\\d\\m d", "dm 5"},
        {kTuesday, "yyyy-mm-dd", "2002-03-05"},
        {kTuesday, "dd mmm yyyy", "05 Mar 2002"},
        {kTuesday, "ddd mmm dd, yyyy @ hh:mm AM/PM", "Tue Mar 05, 2002 @ 02:07 PM"},
        {kTuesday, "d \"unclosed", "5 unclosed"},
        {kTuesday, "[d]", "[5]"},
    };
    const LocaleFormats enUS;
    for (const PatternCase& c : cases)
        EXPECT_EQ(FormatDate(c.moment, c.pattern, enUS), c.expected) << c.pattern;
}

TEST(DateFormat, TwelveAndTwentyFourHourClock)
{
    // An AM/PM, a/p or AMPM marker turns "h" into a 12-hour clock, where hour 0 reads 12 AM and
    // hour 12 reads 12 PM. Without a marker the hour runs from 0 to 23. A slashed marker keeps the
    // letter case written in the pattern, as "Am/pM" giving "pM" shows.
    const PatternCase cases[] = {
        {at(0, 0), "hh:mm AM/PM", "12:00 AM"},  {at(0, 0), "hh:nn", "00:00"},
        {at(0, 30), "h:nn a/p", "12:30 a"},     {at(11, 59), "h:nn AM/PM", "11:59 AM"},
        {at(12, 0), "hh:mm AM/PM", "12:00 PM"}, {at(12, 0), "h:nn", "12:00"},
        {at(13, 5), "h:nn am/pm", "1:05 pm"},   {at(13, 5), "h:nn A/P", "1:05 P"},
        {at(13, 5), "h:nn Am/pM", "1:05 pM"},   {at(23, 59), "hh:nnAMPM", "11:59PM"},
        {at(23, 59), "hh:nn", "23:59"},
    };
    const LocaleFormats enUS;
    for (const PatternCase& c : cases)
        EXPECT_EQ(FormatDate(c.moment, c.pattern, enUS), c.expected)
            << c.pattern << " at " << c.moment.hour;
}

TEST(DateFormat, NamedFormsFollowTheLocale)
{
    struct Named
    {
        LocalDateTime moment;
        const char* name;
        const char* enUS;
        const char* de;
    };
    // Named forms are matched without regard to case and follow the locale's patterns and names.
    // General Date leaves out the time at midnight and leaves out the date on 30 December 1899, so
    // each of those rows shows only the other half.
    const Named cases[] = {
        {kTuesday, "Short Date", "3/5/2002", "05.03.2002"},
        {kTuesday, "short date", "3/5/2002", "05.03.2002"},
        {kTuesday, "Long Date", "Tuesday, March 5, 2002", "Dienstag, 5. März 2002"},
        {kTuesday, "Medium Date", "05-Mar-02", "05-Mär-02"},
        {kTuesday, "Long Time", "2:07:09 PM", "14:07:09"},
        {kTuesday, "Medium Time", "02:07 PM", "02:07 PM"},
        {kTuesday, "Short Time", "14:07", "14:07"},
        {kTuesday, "General Date", "3/5/2002 2:07:09 PM", "05.03.2002 14:07:09"},
        {at(0, 0), "General Date", "3/5/2002", "05.03.2002"},
        {{1899, 12, 30, 8, 0, 0}, "General Date", "8:00:00 AM", "08:00:00"},
    };
    const LocaleFormats enUS;
    const LocaleFormats de = german();
    for (const Named& c : cases) {
        EXPECT_EQ(FormatDate(c.moment, c.name, enUS), c.enUS) << c.name;
        EXPECT_EQ(FormatDate(c.moment, c.name, de), c.de) << c.name;
    }
}

TEST(DateFormat, LocaleNamesAndHalfDayTexts)
{
    LocaleFormats f = german();
    f.amText = "vorm.";
    f.pmText = "nachm.";
    // Names come from dayNames, dayAbbreviations, monthNames and monthAbbreviations, and AMPM
    // writes the locale's amText or pmText.
    EXPECT_EQ(FormatDate(kTuesday, "dddd ddd mmmm mmm", f), "Dienstag Di März Mär");
    EXPECT_EQ(FormatDate(at(9, 0), "h AMPM", f), "9 vorm.");
    EXPECT_EQ(FormatDate(at(21, 0), "h AMPM", f), "9 nachm.");
    // A fixed token keeps its own text whatever the locale.
    EXPECT_EQ(FormatDate(at(21, 0), "h AM/PM", f), "9 PM");
}

TEST(DateFormat, CurrentLocaleIsScoped)
{
    // Without a locale argument FormatDate uses the current locale. The scope object puts german()
    // in place for the inner block, and the last checks show the default back in place afterwards.
    // FormatStamp formats a valid stamp and returns text that is not a valid stamp unchanged.
    EXPECT_EQ(FormatDate(kTuesday, "Short Date"), "3/5/2002");
    {
        const ScopedLocaleFormats scope(german());
        EXPECT_EQ(FormatDate(kTuesday, "Short Date"), "05.03.2002");
        EXPECT_EQ(FormatStamp("20020305", "Short Date"), "05.03.2002");
        EXPECT_EQ(FormatNumber(1234567, "#,##0"), "1.234.567");
    }
    EXPECT_EQ(FormatDate(kTuesday, "Short Date"), "3/5/2002");
    EXPECT_EQ(FormatStamp("not a date", "Short Date"), "not a date");
}

TEST(LocalDateTime, FromStamp)
{
    // Stamps are 8, 12 or 14 digits: the date, then hours and minutes, then seconds, with any
    // parts not given set to zero.
    EXPECT_EQ(LocalDateTime::fromStamp("20020305"), (LocalDateTime{2002, 3, 5, 0, 0, 0}));
    EXPECT_EQ(LocalDateTime::fromStamp("200203051407"), (LocalDateTime{2002, 3, 5, 14, 7, 0}));
    EXPECT_EQ(LocalDateTime::fromStamp("20020305140709"), kTuesday);
    EXPECT_EQ(LocalDateTime::fromStamp("20040229"), (LocalDateTime{2004, 2, 29, 0, 0, 0}));
    // These stamps are refused for a length of 0, 7 or 10 digits, for a date that does not exist
    // such as 29 February 2002, month 13 or day 0, for hour 24 or minute 60, for a letter among
    // the digits, and for year 0099.
    for (const char* bad : {"", "2002030", "2002030514", "20020229", "20021305", "20020300",
                            "20020305240000", "20020305006000", "2002O305", "00990101"})
        EXPECT_FALSE(LocalDateTime::fromStamp(bad).has_value()) << bad;
    EXPECT_EQ(kTuesday.stamp(), "20020305140709");
}

TEST(LocalDateTime, DayArithmetic)
{
    // Adding or subtracting days crosses month and year ends, including 29 February in a leap
    // year, and keeps the time of day. weekday() counts from 0 for Sunday, so Tuesday is 2, and 31
    // December 2004 is day 366 of its leap year.
    EXPECT_EQ(LocalDateTime({2004, 2, 28, 10, 0, 0}).plusDays(1),
              (LocalDateTime{2004, 2, 29, 10, 0, 0}));
    EXPECT_EQ(LocalDateTime({2002, 12, 31}).plusDays(1), (LocalDateTime{2003, 1, 1}));
    EXPECT_EQ(LocalDateTime({2003, 3, 1}).plusDays(-1), (LocalDateTime{2003, 2, 28}));
    EXPECT_EQ(kTuesday.plusDays(7).stamp(), "20020312140709");
    EXPECT_EQ(kTuesday.weekday(), 2);
    EXPECT_EQ(LocalDateTime({2002, 3, 3}).weekday(), 0);
    EXPECT_EQ(LocalDateTime({2004, 12, 31}).dayOfYear(), 366);
}

TEST(LocalDateTime, NowIsAValidLocalMoment)
{
    // now() gives the local clock. The checks only require a stamp that parses back and a year no
    // earlier than 2024.
    const LocalDateTime now = LocalDateTime::now();
    EXPECT_TRUE(LocalDateTime::fromStamp(now.stamp()).has_value());
    EXPECT_GE(now.year, 2024);
}

TEST(NumberFormat, Patterns)
{
    struct Case
    {
        double value;
        const char* pattern;
        const char* expected;
    };
    // Values round half away from zero to the pattern's decimals, so 2.5 gives 3 and -2.5 gives
    // -3, and a negative value that rounds to zero loses its sign. A "0" place is always written
    // and a "#" place only when needed, so "0.0#" gives 0.13 for 0.125 and 1.5 for 1.5, and "#.00"
    // drops the leading zero.
    const Case cases[] = {
        {3.14159, "0.00", "3.14"}, {2.5, "0", "3"},          {-2.5, "0", "-3"},
        {0.004, "0.00", "0.00"},   {-0.004, "0.00", "0.00"}, {1234.5, "#,##0.00", "1,234.50"},
        {0.125, "0.0#", "0.13"},   {1.5, "0.0#", "1.5"},     {999.999, "#,##0.00", "1,000.00"},
        {0.5, "#.00", ".50"},
    };
    const LocaleFormats enUS;
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.pattern, enUS), c.expected)
            << c.value << " " << c.pattern;
}

TEST(NumberFormat, WholeNumbers)
{
    struct Case
    {
        std::int64_t value;
        const char* pattern;
        const char* expected;
    };
    // A comma in the pattern groups thousands, and the int64 minimum is formatted in full. Leading
    // zeros pad to the number of "0" places without cutting longer numbers, and text around the
    // digits is kept.
    const Case cases[] = {
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {1000, "#,##0", "1,000"},
        {1234567, "#,##0", "1,234,567"},
        {-1234, "#,##0", "-1,234"},
        {std::numeric_limits<std::int64_t>::min(), "#,##0", "-9,223,372,036,854,775,808"},
        {12345, "0", "12345"},
        {42, "0000", "0042"},
        {7, "000", "007"},
        {12345, "000", "12345"},
        {5, "Total: 0 items", "Total: 5 items"},
        {3, "0.00", "3.00"},
    };
    const LocaleFormats enUS;
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.pattern, enUS), c.expected)
            << c.value << " " << c.pattern;

    EXPECT_EQ(FormatNumber(std::uint64_t{1048576}, "#,##0", enUS), "1,048,576");
    // With german() the group and decimal separators change places, which turns the value into
    // 1.234.567,89.
    EXPECT_EQ(FormatNumber(1234567.891, "#,##0.00", german()), "1.234.567,89");
}
