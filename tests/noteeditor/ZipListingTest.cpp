/*
 * Writes real ZIP archives with libzip and checks the text ListZipFile produces. Each entry gets
 * one line: its name, enough tabs to bring every date to one shared stop, the date in the scoped
 * locale's short format, then a tab and the size with thousands separators. Lines are joined by
 * CRLF, with none after the last. Entries the measure gives width 0 are left out. An archive that
 * is empty, unreadable or missing yields "".
 */
#include "noteeditor/ZipListing.h"

#include "support/TempDir.h"
#include "time/DateFormat.h"

#include <ctime>
#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// One entry to write: its path inside the archive, its contents, and its day, with month and day
// counted from 1.
struct FakeEntry
{
    std::string name;
    std::string data;
    int year, month, day;
};

// Local noon of the day, so the archive's DOS time keeps the day in any time zone.
std::time_t localNoon(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // -1 lets mktime decide whether daylight saving applies on that day.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// On failure, the ASSERT macros return from this helper only; the calling test still records the
// failure.
void writeArchive(const std::string& path, const std::vector<FakeEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const FakeEntry& e : entries) {
        // The buffers live in `entries` until zip_close has written them.
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // This modification time is what the listing prints as the entry's date.
        ASSERT_EQ(zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index),
                                     localNoon(e.year, e.month, e.day), 0),
                  0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// 100 twips a character; names starting with "hidden" measure nothing.
int measure(std::string_view name)
{
    return name.rfind("hidden", 0) == 0 ? 0 : static_cast<int>(name.size()) * 100;
}

// A tab stop every 720 twips, which is half an inch.
constexpr int kTab = 720;

} // namespace

TEST(ZipListing, DatesLineUpAfterTheWidestName)
{
    // Default LocaleFormats give the month-first date and the comma separator that the expected
    // text uses.
    const ScopedLocaleFormats enUS{LocaleFormats{}};
    const TempDir dir;
    const std::string path = dir.file("a.zip");
    writeArchive(path, {{"a.txt", "hello", 2002, 3, 5},
                        {"folder/a-much-longer.txt", std::string(1234567, 'x'), 2023, 11, 25},
                        {"hidden-entry", "not listed", 2002, 3, 5}});

    // Widest 2400 twips: the next tab stop is 2880. "a.txt" (500) needs
    // (2880 - 500) / 720 + 1 = 4 tabs, the widest name (2880 - 2400) / 720 + 1 = 1.
    EXPECT_EQ(ListZipFile(path, measure, kTab), "a.txt\t\t\t\t  3/5/2002\t5\r\n"
                                                "folder/a-much-longer.txt\t11/25/2023\t1,234,567");
}

TEST(ZipListing, TheWidestNameEndingOnATabStop)
{
    const ScopedLocaleFormats enUS{LocaleFormats{}};
    const TempDir dir;
    const std::string path = dir.file("b.zip");
    // Widths 720 and 1440, the widest ending on a stop: a tab there moves on to 2160, so the
    // dates line up at 2880.
    writeArchive(path, {{"abcdefg.x", "1", 2001, 1, 2}, {"abcdefghijklmn", "22", 2001, 1, 2}});
    const auto width = [](std::string_view name) { return name.size() == 9 ? 720 : 1440; };
    // The 9-letter name ends at 720 and needs three tabs, to 1440, 2160 and 2880. The widest name
    // needs two.
    EXPECT_EQ(ListZipFile(path, width, kTab), "abcdefg.x\t\t\t  1/2/2001\t1\r\n"
                                              "abcdefghijklmn\t\t  1/2/2001\t2");
}

TEST(ZipListing, TheLocaleShortDateIsUsed)
{
    LocaleFormats dayFirst;
    dayFirst.shortDate = "dd/mm/yyyy";
    dayFirst.thousandsSeparator = ".";
    const ScopedLocaleFormats scope(dayFirst);
    const TempDir dir;
    const std::string path = dir.file("c.zip");
    writeArchive(path, {{"x", std::string(2048, 'y'), 2002, 3, 5}});
    // A lone name of width 100 needs one tab to reach 720, and 2048 takes the locale's "."
    // separator.
    EXPECT_EQ(ListZipFile(path, measure, kTab), "x\t05/03/2002\t2.048");
}

TEST(ZipListing, NothingToListGivesAnEmptyText)
{
    const TempDir dir;
    // The end-of-central-directory record alone: a valid archive without entries.
    const std::string empty =
        dir.write("empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    const std::string notZip = dir.write("note.zip", "just some text, not an archive");
    // Starts like an archive but breaks off after a few bytes.
    const std::string damaged = dir.write("cut.zip", std::string("PK\x03\x04", 4) + "truncated");
    const std::string onlyHidden = dir.file("hidden.zip");
    // Every entry measures 0, so nothing is left to list.
    writeArchive(onlyHidden, {{"hidden.txt", "x", 2002, 3, 5}});

    for (const std::string& path : {empty, notZip, damaged, onlyHidden, dir.file("missing.zip")})
        EXPECT_EQ(ListZipFile(path, measure, kTab), "") << path;
}

TEST(ZipListing, ZeroTabWidthStillListsWithOneTab)
{
    const ScopedLocaleFormats enUS{LocaleFormats{}};
    const TempDir dir;
    const std::string path = dir.file("d.zip");
    writeArchive(path, {{"a", "1", 2010, 10, 10}, {"abc", "1", 2010, 10, 10}});
    // With a tab width of 0, each name still gets exactly one tab, whatever its width.
    EXPECT_EQ(ListZipFile(path, measure, 0), "a\t10/10/2010\t1\r\nabc\t10/10/2010\t1");
}
