/*
 * Turns LocalDateTime values into text through BASIC-style date patterns, turns numbers into text
 * through digit-placeholder patterns, and holds the process-wide LocaleFormats. A date pattern
 * goes through tokenize, which splits it into tokens and then relabels short month tokens that sit
 * beside an hour or a second as minutes. render then walks those tokens once, taking fields from
 * the moment and names from the locale. For numbers, the digit strings are made first (exact for
 * integers, rounded for doubles), and layout fits them and the sign into the pattern. The current
 * locale is one shared_ptr behind a mutex; each formatter without a locale argument takes one copy
 * of it for the whole call.
 */
#include "time/DateFormat.h"

#include "time/DayNumber.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace norvo {

namespace {

namespace chr = std::chrono;

// ASCII only: every other byte, including UTF-8 bytes, passes through unchanged, so pattern
// letters match in either case without any locale rules.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

chr::year_month_day dateOf(const LocalDateTime& m)
{
    // Nothing is range-checked here; fromStamp tests the result with ok(), and the other callers
    // use the fields as stored.
    return chr::year{m.year} / chr::month{static_cast<unsigned>(m.month)} /
           chr::day{static_cast<unsigned>(m.day)};
}

chr::sys_days daysOf(const LocalDateTime& m)
{
    return chr::sys_days{dateOf(m)};
}

// ---- the process-wide locale ----

std::mutex& currentMutex()
{
    // Function-local statics are built on first use, so no other file's static initialisation can
    // reach them before they exist.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const LocaleFormats>& currentSlot()
{
    // Starts as a default LocaleFormats, so a locale is always present before anyone sets one.
    static std::shared_ptr<const LocaleFormats> slot = std::make_shared<const LocaleFormats>();
    return slot;
}

std::shared_ptr<const LocaleFormats> loadCurrent()
{
    // The caller gets its own reference under the lock, so a later store that replaces the slot
    // cannot free the formats it is still reading.
    const std::lock_guard lock(currentMutex());
    return currentSlot();
}

void storeCurrent(std::shared_ptr<const LocaleFormats> formats)
{
    const std::lock_guard lock(currentMutex());
    currentSlot() = std::move(formats);
}

// ---- date patterns ----

enum class Kind
{
    Literal,
    Day,
    Month,
    DayOfYear,
    Year,
    Hour,
    Minute,
    Second,
    Half,
    LocaleHalf
};

struct Token
{
    Kind kind;
    // After tokenize this is at most 4 for d and m, at most 2 for h, n and s, and 4, 2 or 1 for y.
    int width = 0;    // run length of the letter (1 to 4)
    std::string text; // the literal, or for Half the token as written
};

// Counts the run of the same letter in either case from `at`; for example "Mmm" at 0 gives 3.
size_t runOf(std::string_view pattern, size_t at)
{
    const char c = lower(pattern[at]);
    size_t end = at;
    while (end < pattern.size() && lower(pattern[end]) == c)
        ++end;
    return end - at;
}

void addLiteral(std::vector<Token>& tokens, std::string_view text)
{
    // Adjacent literals are merged into one token, so render appends each literal stretch in a
    // single step.
    if (!tokens.empty() && tokens.back().kind == Kind::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({Kind::Literal, 0, std::string(text)});
}

std::vector<Token> tokenize(std::string_view pattern)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char l = lower(c);
        if (c == '"') {
            // An unclosed quote turns the rest of the pattern into literal text: `"at` gives the
            // literal "at".
            const size_t close = pattern.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            addLiteral(tokens, pattern.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? end : close + 1;
        } else if (c == '\\') {
            // A backslash at the very end adds nothing; i still moves past the end, which ends the
            // loop.
            if (i + 1 < pattern.size())
                addLiteral(tokens, pattern.substr(i + 1, 1));
            i += 2;
        } else if (l == 'd' || l == 'm' || l == 'h' || l == 'n' || l == 's') {
            // Longer runs split because i advances only by width: "ddddd" becomes a width-4 Day
            // and then a width-1 Day, and "hhh" becomes hh and then h.
            const size_t most = (l == 'd' || l == 'm') ? 4 : 2;
            const size_t width = std::min(runOf(pattern, i), most);
            const Kind kind = l == 'd'   ? Kind::Day
                              : l == 'm' ? Kind::Month
                              : l == 'h' ? Kind::Hour
                              : l == 'n' ? Kind::Minute
                                         : Kind::Second;
            tokens.push_back({kind, static_cast<int>(width), {}});
            i += width;
        } else if (l == 'y') {
            const size_t run = runOf(pattern, i);
            // Three y's give a two-digit Year, and the third y then starts a new run of 1, which
            // is DayOfYear. Likewise, "yyyyy" gives Year(4) and then DayOfYear.
            const size_t width = run >= 4 ? 4 : run >= 2 ? 2 : 1;
            tokens.push_back(
                {width == 1 ? Kind::DayOfYear : Kind::Year, static_cast<int>(width), {}});
            i += width;
        } else if (l == 'a' && equalsNoCase(pattern.substr(i, 5), "am/pm")) {
            tokens.push_back({Kind::Half, 5, std::string(pattern.substr(i, 5))});
            i += 5;
        } else if (l == 'a' && equalsNoCase(pattern.substr(i, 4), "ampm")) {
            tokens.push_back({Kind::LocaleHalf, 4, {}});
            i += 4;
        } else if (l == 'a' && equalsNoCase(pattern.substr(i, 3), "a/p")) {
            tokens.push_back({Kind::Half, 3, std::string(pattern.substr(i, 3))});
            i += 3;
        } else {
            addLiteral(tokens, pattern.substr(i, 1));
            ++i;
        }
    }

    // "m" and "mm" next to an hour or a second are minutes.
    const auto neighbour = [&](size_t at, int step) -> const Token* {
        // Steps from `at` in the direction of `step`, skipping literals, and returns the nearest
        // real token or nullptr at either end.
        for (long j = static_cast<long>(at) + step; j >= 0 && j < static_cast<long>(tokens.size());
             j += step) {
            if (tokens[j].kind != Kind::Literal)
                return &tokens[j];
        }
        return nullptr;
    };
    for (size_t t = 0; t < tokens.size(); ++t) {
        // Only widths 1 and 2 can be minutes; "mmm" and "mmmm" are always month names. "h:mm" and
        // "mm:ss" become minutes, while "mm/dd" stays a month. A token already relabelled to
        // Minute is neither Hour nor Second, so relabelling does not chain.
        if (tokens[t].kind != Kind::Month || tokens[t].width > 2)
            continue;
        const Token* before = neighbour(t, -1);
        const Token* after = neighbour(t, +1);
        if ((before && before->kind == Kind::Hour) || (after && after->kind == Kind::Second))
            tokens[t].kind = Kind::Minute;
    }
    return tokens;
}

// "%0*d" zero-pads to `width` but never truncates: number(7,2) gives "07", and number(2024,2)
// gives "2024".
std::string number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

std::string render(const LocalDateTime& m, std::string_view pattern, const LocaleFormats& locale)
{
    const std::vector<Token> tokens = tokenize(pattern);
    bool twelveHour = false;
    // A single half-day token anywhere switches every hour in the pattern to the 1-12 clock,
    // including hours written before the AM/PM token.
    for (const Token& t : tokens)
        twelveHour = twelveHour || t.kind == Kind::Half || t.kind == Kind::LocaleHalf;
    const bool morning = m.hour < 12;
    // The clamp keeps the month-name lookups inside the 12-entry arrays, even for a moment whose
    // month is out of range.
    const size_t monthIndex = static_cast<size_t>(std::clamp(m.month, 1, 12) - 1);

    std::string out;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Kind::Literal:
            out += t.text;
            break;
        case Kind::Day:
            if (t.width <= 2)
                out += number(m.day, t.width);
            else if (t.width == 3)
                out += locale.dayAbbreviations[static_cast<size_t>(m.weekday())];
            else
                out += locale.dayNames[static_cast<size_t>(m.weekday())];
            break;
        case Kind::Month:
            if (t.width <= 2)
                out += number(m.month, t.width);
            else if (t.width == 3)
                out += locale.monthAbbreviations[monthIndex];
            else
                out += locale.monthNames[monthIndex];
            break;
        case Kind::DayOfYear:
            out += number(m.dayOfYear(), 1);
            break;
        case Kind::Year:
            // "yy" takes the year modulo 100, zero-padded: 2024 gives "24" and 2005 gives "05".
            // "yyyy" prints the whole year without padding.
            out += t.width == 2 ? number(m.year % 100, 2) : number(m.year, 1);
            break;
        case Kind::Hour: {
            int hour = m.hour;
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += number(hour, t.width);
            break;
        }
        case Kind::Minute:
            out += number(m.minute, t.width);
            break;
        case Kind::Second:
            out += number(m.second, t.width);
            break;
        // The width tells which form matched. For 5 ("am/pm") the halves sit at offsets 0 and 3;
        // for 3 ("a/p") they sit at 0 and 2. So "A/p" at 15:00 gives "p".
        case Kind::Half:
            // "AM/PM" holds both texts in the case the pattern wrote them.
            if (t.width == 5)
                out += morning ? t.text.substr(0, 2) : t.text.substr(3, 2);
            else
                out += morning ? t.text.substr(0, 1) : t.text.substr(2, 1);
            break;
        case Kind::LocaleHalf:
            out += morning ? locale.amText : locale.pmText;
            break;
        }
    }
    return out;
}

// ---- number patterns ----

std::string grouped(const std::string& digits, const std::string& separator)
{
    // A separator goes before each digit after the first whose remaining count is a multiple of 3:
    // "1234567" gives "1,234,567".
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Lays out a magnitude already split into whole digits and `fraction` digits (as many as the
// pattern allows).
std::string layout(bool negative, std::string whole, std::string fraction, std::string_view pattern,
                   const LocaleFormats& locale)
{
    // The body runs from the first placeholder (which may be a '.') to the last digit placeholder.
    // A pattern without any digit placeholder is returned as written.
    const size_t first = pattern.find_first_of("0#.");
    const size_t last = pattern.find_last_of("0#");
    if (first == std::string_view::npos || last == std::string_view::npos || last < first)
        return std::string(pattern);
    const std::string_view body = pattern.substr(first, last - first + 1);
    // With no '.' the whole body is the whole part, because substr(0, npos) takes everything.
    const size_t point = body.find('.');
    const std::string_view wholePart = body.substr(0, point);
    const std::string_view fractionPart =
        point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);

    const auto count = [](std::string_view s, char c) {
        return static_cast<size_t>(std::count(s.begin(), s.end(), c));
    };
    // These counts are minimums only; the whole part is never cut, so "0" with 1234 still gives
    // "1234".
    const size_t minWhole = count(wholePart, '0');
    const size_t minFraction = count(fractionPart, '0');

    // Trailing fraction zeros beyond the count of '0's are dropped: with "0.0#", "50" becomes "5".
    // With "0.##", "00" becomes empty, and the decimal separator is then left out.
    while (fraction.size() > minFraction && fraction.back() == '0')
        fraction.pop_back();
    // With no '0' in the whole part, a zero whole disappears: "#.##" with 0.5 gives ".5".
    if (whole == "0" && minWhole == 0)
        whole.clear();
    if (whole.size() < minWhole)
        whole.insert(0, minWhole - whole.size(), '0');
    // A comma anywhere in the whole part asks for grouping. The commas themselves are not copied,
    // since the whole body is replaced by digits; only text before and after the body is kept.
    if (wholePart.find(',') != std::string_view::npos)
        whole = grouped(whole, locale.thousandsSeparator);

    // A result that reads as zero drops its minus sign: -0.004 through "0.00" gives "0.00", not
    // "-0.00".
    const bool zero = whole.find_first_not_of("0") == std::string::npos &&
                      fraction.find_first_not_of("0") == std::string::npos;
    std::string out;
    if (negative && !zero)
        out += '-';
    // The sign goes in front of the prefix text: -5 through "$0" gives "-$5".
    out += pattern.substr(0, first);
    out += whole;
    if (!fraction.empty())
        out += locale.decimalSeparator + fraction;
    out += pattern.substr(last + 1);
    return out;
}

// Counts both '0' and '#' after the first '.', up to the last placeholder: "0.0#" gives 2. A '.'
// after the last placeholder gives 0.
size_t fractionDigits(std::string_view pattern)
{
    const size_t last = pattern.find_last_of("0#");
    const size_t point = pattern.find('.');
    if (point == std::string_view::npos || last == std::string_view::npos || last < point)
        return 0;
    const std::string_view part = pattern.substr(point + 1, last - point);
    return static_cast<size_t>(std::count(part.begin(), part.end(), '0') +
                               std::count(part.begin(), part.end(), '#'));
}

} // namespace

// ---- LocalDateTime ----

std::optional<LocalDateTime> LocalDateTime::fromStamp(std::string_view stamp)
{
    // Only lengths 8, 12 and 14 are accepted; for example, a 10-digit stamp is refused.
    if (stamp.size() != 8 && stamp.size() != 12 && stamp.size() != 14)
        return std::nullopt;
    for (char c : stamp) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // Reads stop at the end of the stamp, so an 8-digit stamp leaves hour, minute and second at 0.
    const auto field = [&](size_t at, size_t width) {
        int value = 0;
        for (size_t i = at; i < at + width && i < stamp.size(); ++i)
            value = value * 10 + (stamp[i] - '0');
        return value;
    };
    LocalDateTime m;
    m.year = field(0, 4);
    m.month = field(4, 2);
    m.day = field(6, 2);
    m.hour = field(8, 2);
    m.minute = field(10, 2);
    m.second = field(12, 2);
    // ok() checks month range and month length, leap days included: "20230229" gives nullopt.
    if (m.year < 100 || !dateOf(m).ok())
        return std::nullopt;
    if (m.hour > 23 || m.minute > 59 || m.second > 59)
        return std::nullopt;
    return m;
}

LocalDateTime LocalDateTime::now()
{
    // Falls back to the default 30 December 1899 at midnight if the local stamp cannot be read
    // back.
    return fromStamp(NowStamp()).value_or(LocalDateTime{});
}

LocalDateTime LocalDateTime::plusDays(int n) const
{
    // Day arithmetic on sys_days crosses months, years and leap days: 2024-02-28 plus 2 gives
    // 2024-03-01. The time of day is copied unchanged.
    const chr::year_month_day date{daysOf(*this) + chr::days{n}};
    LocalDateTime m = *this;
    m.year = static_cast<int>(date.year());
    m.month = static_cast<int>(static_cast<unsigned>(date.month()));
    m.day = static_cast<int>(static_cast<unsigned>(date.day()));
    return m;
}

int LocalDateTime::weekday() const
{
    // c_encoding() gives 0 for Sunday, which matches the Sunday-first order of dayNames and
    // dayAbbreviations.
    return static_cast<int>(std::chrono::weekday{daysOf(*this)}.c_encoding());
}

int LocalDateTime::dayOfYear() const
{
    // The count is from 1 January of the same year: 2024-03-01 gives 31 + 29 + 1 = 61.
    const chr::sys_days first{chr::year{year} / chr::January / 1};
    return static_cast<int>((daysOf(*this) - first).count()) + 1;
}

std::string LocalDateTime::stamp() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute,
                  second);
    return text;
}

// ---- locale ----

std::shared_ptr<const LocaleFormats> CurrentLocaleFormats()
{
    return loadCurrent();
}

void SetCurrentLocaleFormats(LocaleFormats formats)
{
    storeCurrent(std::make_shared<const LocaleFormats>(std::move(formats)));
}

// The previous locale is read before the new one is set. The destructor stores it back whatever
// was set in between.
ScopedLocaleFormats::ScopedLocaleFormats(LocaleFormats formats) : m_previous(loadCurrent())
{
    SetCurrentLocaleFormats(std::move(formats));
}

ScopedLocaleFormats::~ScopedLocaleFormats()
{
    storeCurrent(m_previous);
}

// ---- formatting ----

std::string FormatDate(const LocalDateTime& moment, std::string_view pattern,
                       const LocaleFormats& locale)
{
    // A named form must be the whole pattern, in any case; every other string is treated as a
    // pattern.
    if (equalsNoCase(pattern, "General Date")) {
        // The old date type's day zero carried a time only.
        if (moment.year == 1899 && moment.month == 12 && moment.day == 30 && moment.hasTime())
            return render(moment, locale.longTime, locale);
        // Midnight counts as no time, so the result is the short date alone.
        if (!moment.hasTime())
            return render(moment, locale.shortDate, locale);
        return render(moment, locale.shortDate, locale) + " " +
               render(moment, locale.longTime, locale);
    }
    if (equalsNoCase(pattern, "Long Date"))
        return render(moment, locale.longDate, locale);
    // The medium forms use fixed patterns, but month names and the AMPM text still come from the
    // locale.
    if (equalsNoCase(pattern, "Medium Date"))
        return render(moment, "dd-mmm-yy", locale);
    if (equalsNoCase(pattern, "Short Date"))
        return render(moment, locale.shortDate, locale);
    if (equalsNoCase(pattern, "Long Time"))
        return render(moment, locale.longTime, locale);
    if (equalsNoCase(pattern, "Medium Time"))
        return render(moment, "hh:nn AMPM", locale);
    if (equalsNoCase(pattern, "Short Time"))
        return render(moment, "hh:nn", locale);
    return render(moment, pattern, locale);
}

std::string FormatDate(const LocalDateTime& moment, std::string_view pattern)
{
    // The temporary shared_ptr lives until the end of the full expression, so the locale outlives
    // the call.
    return FormatDate(moment, pattern, *loadCurrent());
}

std::string FormatStamp(std::string_view stamp, std::string_view pattern)
{
    const std::optional<LocalDateTime> moment = LocalDateTime::fromStamp(stamp);
    return moment ? FormatDate(*moment, pattern) : std::string(stamp);
}

std::string FormatNumber(std::int64_t value, std::string_view pattern, const LocaleFormats& locale)
{
    // The integer path never rounds. The fraction is all zeros of the pattern's length, and layout
    // trims it down to the '0' count: 5 through "0.0#" gives "5.0".
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return layout(negative, std::to_string(magnitude), std::string(fractionDigits(pattern), '0'),
                  pattern, locale);
}

std::string FormatNumber(std::int64_t value, std::string_view pattern)
{
    return FormatNumber(value, pattern, *loadCurrent());
}

std::string FormatNumber(double value, std::string_view pattern, const LocaleFormats& locale)
{
    // NaN and infinities give an empty string.
    if (!std::isfinite(value))
        return {};
    const size_t digits = fractionDigits(pattern);
    // The value is scaled so that rounding happens at the last decimal place of the pattern:
    // 3.14159 with "0.00" gives 314.159, which rounds to 314. std::round rounds halves away from
    // zero.
    const long double scaled =
        std::round(std::fabs(static_cast<long double>(value)) * std::pow(10.0L, digits));
    char text[400];
    // "%.0Lf" prints the rounded magnitude as plain integer digits, with no exponent.
    std::snprintf(text, sizeof text, "%.0Lf", scaled);
    std::string all = text;
    // Left-pads so at least one whole digit remains: 0.05 with "0.00" gives "5", which becomes
    // "005", split into "0" and "05".
    if (all.size() <= digits)
        all.insert(0, digits + 1 - all.size(), '0');
    return layout(value < 0, all.substr(0, all.size() - digits), all.substr(all.size() - digits),
                  pattern, locale);
}

std::string FormatNumber(double value, std::string_view pattern)
{
    return FormatNumber(value, pattern, *loadCurrent());
}

} // namespace norvo
