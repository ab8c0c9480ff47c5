#pragma once
// Dates as the record layouts keep them. Inside records a moment is the text "YYYYMMDDhhmmss";
// older layouts kept a day number (whole days since 30 December 1899, the epoch of the old
// platform's date type, 0 meaning "no date") or a date written out as text. These routines
// convert between the forms with plain civil-date arithmetic, so they do not depend on the
// time zone or the locale of the machine.
//
// Date texts accepted from older record strings (blanks around the text are ignored):
//   M/D/YYYY or M/D/YY      the old US short date; two-digit years 00-29 are 2000-2029,
//                           30-99 are 1930-1999
//   YYYY/MM/DD, YYYY-MM-DD  either separator
//   YYYYMMDD, YYYYMMDDhhmm, YYYYMMDDhhmmss   the forms of this program
//   a day number            1 to 7 digits, optionally with a fraction of a day ("36526.5")
// Any of the first two may be followed by a time, separated by a blank (or "T" after an ISO date):
// h:mm or h:mm:ss, optionally followed by AM or PM. Anything else, an impossible date (31 April),
// a year outside 100-9999, or the day number 0 gives an empty text.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// "YYYYMMDD000000" for a day number; empty for 0 (no date) and for days outside the years
// 100 to 9999.
std::string StampFromDayNumber(std::int64_t day);

// The day number of a stamp's first eight characters; nullopt when they are not a real date.
std::optional<std::int64_t> DayNumberFromStamp(std::string_view stamp);

// A date text of an older record string as "YYYYMMDDhhmmss"; empty when it is none of the
// forms above.
std::string StampFromDateText(std::string_view text);

// A moment as "YYYYMMDDhhmmss" in the machine's local time.
std::string LocalStamp(std::chrono::system_clock::time_point moment);
std::string NowStamp();

// True when the text is a valid "YYYYMMDDhhmmss" stamp.
bool IsValidStamp(std::string_view stamp);

} // namespace norvo
