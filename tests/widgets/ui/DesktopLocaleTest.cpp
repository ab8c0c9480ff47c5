/*
 * Tests how the desktop's Qt locale becomes the formatter's locale data, checking the results
 * against Qt's own output. Qt date and time patterns are converted token by token. The converted
 * formats for four locales must print the same date, time and number text that QLocale prints. Day
 * and month name lists must start on Sunday and January. UseDesktopLocale must install the system
 * locale's formats. Name comparison must follow the collation set from a locale.
 */
#include "widgets/ui/DesktopLocale.h"

#include "time/DateFormat.h"
#include "trees/NameOrder.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace norvo {
namespace {

TEST(DesktopLocale, QtPatternsBecomeFormatterPatterns)
{
    struct Case
    {
        const char* qt;
        const char* expected;
    };
    // Month tokens become lower case and minutes become "nn". AP or ap becomes AMPM. The time-zone
    // token t and the zzz digits are dropped, so "HH:mm:ss.zzz" keeps only its dot. Quoted letters
    // that the formatter would read as tokens get a backslash, while other quoted text stays
    // plain. A doubled quote gives one literal quote, so "'o''clock'" turns into \o then ' then
    // the escaped letters.
    const Case cases[] = {
        {"M/d/yy", "m/d/yy"},
        {"dd.MM.yyyy", "dd.mm.yyyy"},
        {"dddd, MMMM d, yyyy", "dddd, mmmm d, yyyy"},
        {"d MMM yyyy", "d mmm yyyy"},
        {"h:mm:ss AP t", "h:nn:ss AMPM"},
        {"HH:mm:ss t", "hh:nn:ss"},
        {"t HH:mm", "hh:nn"},
        {"h:mm ap", "h:nn AMPM"},
        {"HH:mm:ss.zzz", "hh:nn:ss."},
        // Quoted text and letters that would otherwise be read as tokens.
        {"d 'de' MMMM 'de' yyyy", "d \\d\\e mmmm \\d\\e yyyy"},
        {"yyyy'年'M'月'd'日'", "yyyy年m月d日"},
        {"HH 'o''clock'", "hh \\o'\\c\\l\\o\\c\\k"},
        {"''d", "'d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternFromQtFormat(QString::fromUtf8(c.qt)), c.expected) << c.qt;
}

TEST(DesktopLocale, LocaleFormatsFormatLikeQt)
{
    // The converted patterns must give what Qt itself gives for the same locale.
    const QDateTime moment(QDate(2002, 3, 5), QTime(14, 7, 9));
    // The same moment as the QDateTime above, in the form the formatter takes.
    const LocalDateTime local{2002, 3, 5, 14, 7, 9};
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
          QLocale(QLocale::Japanese, QLocale::Japan)}) {
        const LocaleFormats f = LocaleFormatsFrom(locale);
        const std::string name = locale.name().toStdString();
        EXPECT_EQ(FormatDate(local, "Short Date", f),
                  locale.toString(moment.date(), QLocale::ShortFormat).toStdString())
            << name;
        EXPECT_EQ(FormatDate(local, "Long Date", f),
                  locale.toString(moment.date(), QLocale::LongFormat).toStdString())
            << name;
        // The t is removed and the result trimmed because the conversion drops the time-zone
        // token, so Qt must be asked for the same reduced pattern.
        const QString qtTime = locale.toString(
            moment.time(),
            locale.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed());
        EXPECT_EQ(FormatDate(local, "Long Time", f), qtTime.toStdString()) << name;
        // The grouping separator in the result must come from the locale.
        EXPECT_EQ(FormatNumber(1234567, "#,##0", f), locale.toString(1234567).toStdString())
            << name;
    }
}

TEST(DesktopLocale, NamesStartOnSunday)
{
    const LocaleFormats f = LocaleFormatsFrom(QLocale(QLocale::German, QLocale::Germany));
    // Index 0 is Sunday, so index 2 is Tuesday, the weekday of 2002-03-05 that the last check
    // prints.
    EXPECT_EQ(f.dayNames[0], "Sonntag");
    EXPECT_EQ(f.dayNames[2], "Dienstag");
    EXPECT_EQ(f.monthNames[2], "März");
    EXPECT_EQ(FormatDate(LocalDateTime{2002, 3, 5}, "dddd mmmm", f), "Dienstag März");
}

TEST(DesktopLocale, UseDesktopLocaleSetsTheCurrentLocale)
{
    LocaleFormats marked;
    marked.shortDate = "marked";
    // The marked value shows that the call below replaced the current formats; without it
    // shortDate would still read "marked".
    const ScopedLocaleFormats restore(marked);
    UseDesktopLocale();
    const LocaleFormats desktop = LocaleFormatsFrom(QLocale::system());
    EXPECT_EQ(CurrentLocaleFormats()->shortDate, desktop.shortDate);
    EXPECT_EQ(CurrentLocaleFormats()->monthNames, desktop.monthNames);
}

TEST(DesktopLocale, NamesSortByTheLocalesCollation)
{
    struct Restore
    {
        // Resets to the default collation even when an expectation fails, so later tests do not
        // inherit a locale's order.
        ~Restore() { SetNameCollation({}); }
    } restore;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SetNameCollation(CollationOf(locale));
        EXPECT_TRUE(NameLess("\xC3\x85ngstr\xC3\xB6m", "Z\xC3\xBCrich"));
        EXPECT_FALSE(NameLess("Z\xC3\xBCrich", "\xC3\x85ngstr\xC3\xB6m"));
        // Comparison ignores case here; plain byte order would put 'B' before 'a'.
        EXPECT_TRUE(NameLess("apple", "Banana"));
        // The literal is split because a hex escape would otherwise take the following 'c' as
        // another hex digit. Plain byte order would put a first byte of 0xC3 after "f".
        EXPECT_TRUE(NameLess("\xC3\xA9"
                             "clair",
                             "f"));
    }
    // Swedish puts Å after Z, as its readers expect.
    SetNameCollation(CollationOf(QLocale(QLocale::Swedish, QLocale::Sweden)));
    // The reverse of the order checked for English and German above.
    EXPECT_TRUE(NameLess("Z\xC3\xBCrich", "\xC3\x85ngstr\xC3\xB6m"));
}

} // namespace
} // namespace norvo
