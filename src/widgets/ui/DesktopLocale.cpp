/*
 * Turns the desktop's Qt locale into the core's date, number and name-sorting settings.
 * PatternFromQtFormat walks a Qt format one run of equal characters at a time and maps each run to
 * a pattern token, an escaped literal or nothing. LocaleFormatsFrom applies it to the short date,
 * long date and long time formats, then copies names, AM/PM texts and separators. CollationOf
 * wraps one case-insensitive QCollator in a comparison function. UseDesktopLocale installs both
 * from the system locale.
 */
#include "widgets/ui/DesktopLocale.h"

#include <QCollator>
#include <memory>

namespace norvo {

namespace {

// The length of the run of equal characters starting at `at`. It is at least 1 for an index inside
// the text, so the main loop always advances. For example, "yyyy/MM" at 0 gives 4.
int runAt(const QString& text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == text[at])
        ++end;
    return static_cast<int>(end - at);
}

// A literal for the pattern language: ASCII letters could be read as tokens, so they are
// escaped, as are the quote and the escape itself.
void appendLiteral(std::string& out, QChar c)
{
    if ((c.unicode() < 128 && c.isLetter()) || c == u'"' || c == u'\\')
        out += '\\';
    out += QString(c).toStdString();
}

std::string repeat(char c, int count)
{
    return std::string(static_cast<size_t>(count), c);
}

} // namespace

std::string PatternFromQtFormat(const QString& qtFormat)
{
    std::string out;
    // Blanks are held back until something follows them, so a dropped time zone or
    // millisecond field takes its separating blank along.
    std::string pendingBlanks;
    // Held blanks go out only in front of kept text, so blanks that nothing follows are never
    // written.
    const auto put = [&](const std::string& text) {
        out += pendingBlanks;
        pendingBlanks.clear();
        out += text;
    };

    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat[i];
        const int run = runAt(qtFormat, i);
        if (c == u'\'') {
            // Outside a quoted section, a doubled quote stands for one quote character.
            if (i + 1 < qtFormat.size() && qtFormat[i + 1] == u'\'') {
                put("'");
                i += 2;
                continue;
            }
            std::string literal;
            // Inside quotes, each character becomes an escaped literal and '' stands for one
            // quote. i = j + 1 steps past the closing quote. When the quote is unclosed it steps
            // past the end, which ends the loop.
            qsizetype j = i + 1;
            while (j < qtFormat.size()) {
                if (qtFormat[j] == u'\'') {
                    if (j + 1 < qtFormat.size() && qtFormat[j + 1] == u'\'') {
                        appendLiteral(literal, u'\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                appendLiteral(literal, qtFormat[j]);
                ++j;
            }
            put(literal);
            i = j + 1;
            continue;
        }
        switch (c.unicode()) {
        case u'd':
            put(repeat('d', std::min(run, 4)));
            break;
        case u'M':
            put(repeat('m', std::min(run, 4)));
            break;
        case u'y':
            // A single y or four or more give "yyyy"; two or three give "yy".
            put(run >= 4 || run == 1 ? "yyyy" : "yy");
            break;
        case u'h':
        case u'H':
            // 12-hour and 24-hour hours both become h.
            put(repeat('h', std::min(run, 2)));
            break;
        case u'm':
            // Minutes become "n" because "m" already means the month.
            put(repeat('n', std::min(run, 2)));
            break;
        case u's':
            put(repeat('s', std::min(run, 2)));
            break;
        case u'A':
        case u'a':
            // "AP", "ap", "A" and "a" all stand for the locale's texts.
            put("AMPM");
            // Skips the P of "AP" or "ap". The index moves by one or two characters, not by the
            // run.
            if (i + 1 < qtFormat.size() && (qtFormat[i + 1] == u'P' || qtFormat[i + 1] == u'p'))
                ++i;
            i += 1;
            continue;
        case u'z':
        case u't':
            // Clearing the held blanks drops the blank before the zone or milliseconds: "h:mm:ss
            // AP t" ends as "h:nn:ss AMPM".
            pendingBlanks.clear();
            break;
        case u' ':
            pendingBlanks += repeat(' ', run);
            break;
        default:
            // Each character of the run goes out as its own literal.
            for (int k = 0; k < run; ++k) {
                std::string literal;
                appendLiteral(literal, c);
                put(literal);
            }
            break;
        }
        i += run;
    }
    // A dropped field at the start leaves the blank that followed it.
    const size_t start = out.find_first_not_of(' ');
    // For example, "t hh" yields " hh" and returns "hh"; all blanks give an empty pattern.
    return start == std::string::npos ? std::string() : out.substr(start);
}

LocaleFormats LocaleFormatsFrom(const QLocale& locale)
{
    LocaleFormats f;
    f.shortDate = PatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    f.longDate = PatternFromQtFormat(locale.dateFormat(QLocale::LongFormat));
    f.longTime = PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat));
    f.amText = locale.amText().toStdString();
    f.pmText = locale.pmText().toStdString();
    for (int m = 1; m <= 12; ++m) {
        f.monthNames[static_cast<size_t>(m - 1)] =
            locale.monthName(m, QLocale::LongFormat).toStdString();
        f.monthAbbreviations[static_cast<size_t>(m - 1)] =
            locale.monthName(m, QLocale::ShortFormat).toStdString();
    }
    // Qt counts Monday as 1 and Sunday as 7; the formatter starts at Sunday.
    for (int d = 0; d < 7; ++d) {
        // d = 0 is Sunday, Qt's 7; d = 1 to 6 are Monday to Saturday, which Qt numbers the same.
        const int qtDay = d == 0 ? 7 : d;
        f.dayNames[static_cast<size_t>(d)] =
            locale.dayName(qtDay, QLocale::LongFormat).toStdString();
        f.dayAbbreviations[static_cast<size_t>(d)] =
            locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
    }
    f.thousandsSeparator = locale.groupSeparator().toStdString();
    f.decimalSeparator = locale.decimalPoint().toStdString();
    return f;
}

NameCollation CollationOf(const QLocale& locale)
{
    // One collator per installed order: creating one loads the locale's rules.
    auto collator = std::make_shared<QCollator>(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    // The returned function converts both UTF-8 strings to QString and returns the collator's
    // negative, zero or positive result.
    return [collator](std::string_view a, std::string_view b) {
        return collator->compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                                 QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
    };
}

void UseDesktopLocale()
{
    SetCurrentLocaleFormats(LocaleFormatsFrom(QLocale::system()));
    SetNameCollation(CollationOf(QLocale::system()));
}

} // namespace norvo
