#pragma once
// Dates, times and numbers as text for the user.
//
// Date patterns follow the old BASIC Format function. Tokens, matched without regard to case:
//   d dd ddd dddd     day; two-digit day; abbreviated and full day name
//   m mm mmm mmmm     month; two-digit month; abbreviated and full month name. "m" and "mm"
//                     mean minutes when the token before them is an hour, or the token after
//                     them is a second (literals in between do not count)
//   y                 day of the year
//   yy yyyy           two- and four-digit year
//   h hh              hour; two-digit hour (1-12 when the pattern holds an AM/PM token)
//   n nn  s ss        minute, second; the doubled forms with two digits
//   AM/PM A/P         the half of the day, written in the case of the token ("am/pm" gives
//                     "am" or "pm", "A/p" gives "A" or "p")
//   AMPM              the locale's AM or PM text
// Text in double quotes and a character after a backslash are copied; so is every other
// character (":", "/", "-", blanks, "@", ...).
//
// Named forms (the whole pattern, any case) follow the locale:
//   "General Date"  short date, then a blank and the long time unless the time is midnight
//   "Long Date", "Short Date", "Long Time"   the locale's patterns
//   "Medium Date"   dd-mmm-yy          "Medium Time"   hh:nn AMPM          "Short Time"   hh:nn
//
// Number patterns: "0" digits always shown, "#" digits shown when significant, "," anywhere in
// the whole part groups thousands, "." starts the decimals; text before the first and after the
// last placeholder is copied. "#,##0" gives "1,234,567"; "0000" gives "0042"; "0.00" gives
// "3.14". Halves round away from zero.
//
// The locale is process-wide: the desktop layer sets it once at start-up (DesktopLocale), tests
// set it with ScopedLocaleFormats. Until then it is the en-US default below.

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// A moment on the local clock, without time zone.
struct LocalDateTime
{
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // From "YYYYMMDD", "YYYYMMDDhhmm" or "YYYYMMDDhhmmss"; nullopt for anything else and for
    // impossible dates or times.
    static std::optional<LocalDateTime> fromStamp(std::string_view stamp);
    // The machine's local time now.
    static LocalDateTime now();

    // The same time of day, n days later (earlier for negative n).
    LocalDateTime plusDays(int n) const;
    // 0 = Sunday ... 6 = Saturday.
    int weekday() const;
    // 1 for 1 January.
    int dayOfYear() const;
    // "YYYYMMDDhhmmss".
    std::string stamp() const;

    bool hasTime() const { return hour != 0 || minute != 0 || second != 0; }
    bool operator==(const LocalDateTime&) const = default;
};

struct LocaleFormats
{
    // Patterns in the date pattern language above.
    std::string shortDate = "m/d/yyyy";
    std::string longDate = "dddd, mmmm d, yyyy";
    std::string longTime = "h:nn:ss AMPM";
    std::string amText = "AM";
    std::string pmText = "PM";
    std::array<std::string, 12> monthNames{"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
    std::array<std::string, 12> monthAbbreviations{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sunday first.
    std::array<std::string, 7> dayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> dayAbbreviations{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string thousandsSeparator = ",";
    std::string decimalSeparator = ".";
};

// The process-wide locale. Setting it while another thread formats is safe: a formatter keeps
// the locale it started with.
std::shared_ptr<const LocaleFormats> CurrentLocaleFormats();
void SetCurrentLocaleFormats(LocaleFormats formats);

// Sets the process-wide locale for its lifetime and puts the previous one back after.
class ScopedLocaleFormats
{
public:
    explicit ScopedLocaleFormats(LocaleFormats formats);
    ~ScopedLocaleFormats();
    ScopedLocaleFormats(const ScopedLocaleFormats&) = delete;
    ScopedLocaleFormats& operator=(const ScopedLocaleFormats&) = delete;

private:
    std::shared_ptr<const LocaleFormats> m_previous;
};

// A moment through a date pattern or named form.
std::string FormatDate(const LocalDateTime& moment, std::string_view pattern,
                       const LocaleFormats& locale);
std::string FormatDate(const LocalDateTime& moment, std::string_view pattern);

// A stamp ("YYYYMMDD[hhmm[ss]]") through a pattern; the stamp unchanged when it is not a date.
std::string FormatStamp(std::string_view stamp, std::string_view pattern);

// A number through a number pattern.
std::string FormatNumber(std::int64_t value, std::string_view pattern, const LocaleFormats& locale);
std::string FormatNumber(std::int64_t value, std::string_view pattern);
std::string FormatNumber(double value, std::string_view pattern, const LocaleFormats& locale);
std::string FormatNumber(double value, std::string_view pattern);

// Other whole-number types (sizes, counts) take the exact integer path.
template <std::integral T>
requires(!std::same_as<T, std::int64_t> && !std::same_as<T, bool>) std::string
    FormatNumber(T value, std::string_view pattern, const LocaleFormats& locale)
{
    return FormatNumber(static_cast<std::int64_t>(value), pattern, locale);
}
template <std::integral T>
requires(!std::same_as<T, std::int64_t> && !std::same_as<T, bool>) std::string
    FormatNumber(T value, std::string_view pattern)
{
    return FormatNumber(static_cast<std::int64_t>(value), pattern);
}

} // namespace norvo
