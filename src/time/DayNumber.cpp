/*
 * Converts between day numbers counted from 30 December 1899, 14-digit stamps "YYYYMMDDhhmmss",
 * and date text as a user types it. StampFromDateText trims the text and picks a reader by its
 * shape. All digits of length 8, 12 or 14 is read as a compact stamp; text without '/' or '-' is
 * read as a day number with an optional fraction; anything else is read as a separated date with
 * an optional time, using Scanner and readTimeTail. The readers fill a Moment and pass it through
 * stampOf, which refuses years outside 100 to 9999 and impossible dates or times. An empty string
 * means "not a date" throughout.
 */
#include "time/DayNumber.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace norvo {

namespace {

using namespace std::chrono;

// Day 0: day 1 is 31 December 1899, and 36526 is 1 January 2000.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

bool validDate(int y, unsigned m, unsigned d)
{
    // Limiting years to 100 through 9999 keeps every stamp at exactly four year digits.
    if (y < 100 || y > 9999)
        return false;
    return year_month_day{year{y}, month{m}, day{d}}.ok();
}

struct Moment
{
    int year = 0;
    unsigned month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

std::string format(const Moment& m)
{
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02u%02u%02d%02d%02d", m.year, m.month, m.day, m.hour,
                  m.minute, m.second);
    return out;
}

std::string stampOf(const Moment& m)
{
    // Any field out of range gives an empty string instead of a stamp.
    if (!validDate(m.year, m.month, m.day) || m.hour < 0 || m.hour > 23 || m.minute < 0 ||
        m.minute > 59 || m.second < 0 || m.second > 59)
        return {};
    return format(m);
}

// A small cursor over the date text.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_at >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    // Up to maxDigits decimal digits; the count read goes to `count`.
    bool number(int& value, int& count, int maxDigits)
    {
        // Stops at the first non-digit or after maxDigits: "123" with 2 reads 12 and leaves the 3.
        // It returns false when no digit was read.
        value = 0;
        count = 0;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(peek())) && count < maxDigits) {
            value = value * 10 + (m_text[m_at++] - '0');
            ++count;
        }
        return count > 0;
    }
    void skipBlanks()
    {
        while (!atEnd() && peek() == ' ')
            ++m_at;
    }
    bool takeWord(std::string_view word)
    {
        if (m_text.size() - m_at < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i) {
            // `word` must be upper case; only the text is upper-cased, so "am", "Am" and "AM" all
            // match.
            if (std::toupper(static_cast<unsigned char>(m_text[m_at + i])) != word[i])
                return false;
        }
        m_at += word.size();
        return true;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

// The time part with its AM/PM marker handled; false for anything left over.
bool readTimeTail(Scanner& s, Moment& m)
{
    // Nothing after the date means midnight, because the hour stays at Moment's 0.
    s.skipBlanks();
    if (s.atEnd())
        return true;
    int count = 0;
    // The hour may have 1 or 2 digits, but the minute needs exactly 2: "9:05" is read, "9:5" is
    // refused. Seconds are optional but also need 2 digits.
    if (!s.number(m.hour, count, 2) || !s.take(':') || !s.number(m.minute, count, 2) || count != 2)
        return false;
    if (s.take(':') && (!s.number(m.second, count, 2) || count != 2))
        return false;
    s.skipBlanks();
    // 12 AM becomes 0 and 12 PM stays 12, while 1 PM becomes 13. An hour of 0 or 13 with a marker
    // is refused. Without a marker the hour is 24-hour, and stampOf rejects anything over 23.
    if (s.takeWord("AM")) {
        if (m.hour < 1 || m.hour > 12)
            return false;
        if (m.hour == 12)
            m.hour = 0;
    } else if (s.takeWord("PM")) {
        if (m.hour < 1 || m.hour > 12)
            return false;
        if (m.hour != 12)
            m.hour += 12;
    }
    s.skipBlanks();
    return s.atEnd();
}

// Trims every isspace character, whereas Scanner skips only ' '.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text)
{
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // Empty text does not count as digits.
    return !text.empty();
}

int digitsValue(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// "36526" or "36526.25": a day number with an optional fraction of a day.
std::string fromDayNumberText(std::string_view text)
{
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    // At most 7 whole digits, so digitsValue cannot overflow. A '.' needs digits on both sides:
    // "36526." and ".5" are refused.
    if (!allDigits(whole) || whole.size() > 7 ||
        (dot != std::string_view::npos && !allDigits(fraction)))
        return {};
    // Day 0 is no date, so "0" and "0.5" give an empty string.
    std::string stamp = StampFromDayNumber(digitsValue(whole));
    if (stamp.empty() || fraction.empty())
        return stamp;
    double part = 0, scale = 0.1;
    // The fraction is read to 9 digits and rounded to the second: ".25" gives 21600 seconds, which
    // is 06:00:00. A fraction that rounds to a full day is held at 23:59:59 rather than moving to
    // the next day.
    for (char c : fraction.substr(0, 9)) {
        part += (c - '0') * scale;
        scale /= 10;
    }
    long seconds = static_cast<long>(part * 86400.0 + 0.5);
    if (seconds >= 86400)
        seconds = 86399;
    Moment m;
    m.year = digitsValue(stamp.substr(0, 4));
    m.month = static_cast<unsigned>(digitsValue(stamp.substr(4, 2)));
    m.day = static_cast<unsigned>(digitsValue(stamp.substr(6, 2)));
    m.hour = static_cast<int>(seconds / 3600);
    m.minute = static_cast<int>(seconds / 60 % 60);
    m.second = static_cast<int>(seconds % 60);
    return stampOf(m);
}

// "YYYYMMDD", "YYYYMMDDhhmm", "YYYYMMDDhhmmss".
std::string fromCompactText(std::string_view text)
{
    // The caller has already checked for all digits and a length of 8, 12 or 14; time fields that
    // are absent stay 0.
    Moment m;
    m.year = digitsValue(text.substr(0, 4));
    m.month = static_cast<unsigned>(digitsValue(text.substr(4, 2)));
    m.day = static_cast<unsigned>(digitsValue(text.substr(6, 2)));
    if (text.size() >= 12) {
        m.hour = digitsValue(text.substr(8, 2));
        m.minute = digitsValue(text.substr(10, 2));
    }
    if (text.size() == 14)
        m.second = digitsValue(text.substr(12, 2));
    return stampOf(m);
}

std::string fromSeparatedText(std::string_view text)
{
    Scanner s(text);
    Moment m;
    int first = 0, second = 0, third = 0;
    int firstCount = 0, secondCount = 0, thirdCount = 0;
    // The first number takes up to 4 digits, and its digit count decides whether the year or the
    // month comes first.
    if (!s.number(first, firstCount, 4))
        return {};
    char sep = s.peek();
    if (sep != '/' && sep != '-')
        return {};
    s.take(sep);
    // Both separators must match: "2024-03/05" is refused.
    if (!s.number(second, secondCount, 2) || !s.take(sep) || !s.number(third, thirdCount, 4))
        return {};
    if (firstCount == 4) {
        // Year first: YYYY/MM/DD or YYYY-MM-DD.
        if (thirdCount > 2)
            return {};
        m.year = first;
        m.month = static_cast<unsigned>(second);
        m.day = static_cast<unsigned>(third);
    } else {
        // The old short date: month first.
        if (sep != '/' || firstCount > 2 || (thirdCount != 2 && thirdCount != 4))
            return {};
        m.month = static_cast<unsigned>(first);
        m.day = static_cast<unsigned>(second);
        // For month-first text a two-digit year pivots at 30: 29 gives 2029 and 30 gives 1930.
        // This form accepts only '/'.
        m.year = thirdCount == 4 ? third : (third < 30 ? 2000 + third : 1900 + third);
    }
    // 'T' is allowed only after a year-first date with '-', and a time must follow it:
    // "2024-03-05T" is refused. Otherwise the date must end or be followed by a blank.
    if (s.peek() == 'T' && firstCount == 4 && sep == '-') {
        s.take('T');
        if (s.atEnd())
            return {};
    } else if (!s.atEnd() && s.peek() != ' ') {
        return {};
    }
    if (!readTimeTail(s, m))
        return {};
    return stampOf(m);
}

} // namespace

std::string StampFromDayNumber(std::int64_t dayNumber)
{
    // Day 0, which is the epoch itself, is treated as no date.
    if (dayNumber == 0)
        return {};
    // Years 100 to 9999 span about 3.6 million days; beyond them the answer is no date.
    if (dayNumber < -700000 || dayNumber > 3000000)
        return {};
    year_month_day ymd{kEpoch + days{dayNumber}};
    int y = static_cast<int>(ymd.year());
    if (y < 100 || y > 9999)
        return {};
    Moment m;
    m.year = y;
    m.month = static_cast<unsigned>(ymd.month());
    m.day = static_cast<unsigned>(ymd.day());
    // Written without stampOf because the year was already checked; the time fields stay 00.
    return format(m);
}

std::optional<std::int64_t> DayNumberFromStamp(std::string_view stamp)
{
    // Only the first 8 characters are read, and anything after them is neither read nor checked:
    // "20000101" gives 36526.
    if (stamp.size() < 8 || !allDigits(stamp.substr(0, 8)))
        return std::nullopt;
    int y = digitsValue(stamp.substr(0, 4));
    auto mo = static_cast<unsigned>(digitsValue(stamp.substr(4, 2)));
    auto d = static_cast<unsigned>(digitsValue(stamp.substr(6, 2)));
    if (!validDate(y, mo, d))
        return std::nullopt;
    sys_days at{year{y} / month{mo} / day{d}};
    return (at - kEpoch).count();
}

std::string StampFromDateText(std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return {};
    // Other all-digit text, such as "36526", is read as a day number instead.
    if (allDigits(text) && (text.size() == 8 || text.size() == 12 || text.size() == 14))
        return fromCompactText(text);
    if (text.find_first_of("/-") == std::string_view::npos)
        return fromDayNumberText(text);
    return fromSeparatedText(text);
}

std::string LocalStamp(std::chrono::system_clock::time_point moment)
{
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections in the format below.
    std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    ::localtime_r(&t, &local);
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return out;
}

std::string NowStamp()
{
    return LocalStamp(std::chrono::system_clock::now());
}

bool IsValidStamp(std::string_view stamp)
{
    // Reading the stamp back and comparing it catches impossible dates and times that are still
    // all digits, such as "20230230000000".
    return stamp.size() == 14 && allDigits(stamp) && fromCompactText(stamp) == stamp;
}

} // namespace norvo
