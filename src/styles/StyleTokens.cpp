#include "styles/StyleTokens.h"

#include "records/SerialCounters.h"
#include "text/StoredText.h"
#include "time/DateFormat.h"
#include "time/DayNumber.h"

#include <cctype>
#include <string_view>

namespace norvo {

namespace {

constexpr std::string_view kDateToken = "[date(";
constexpr std::string_view kTimeToken = "[time(";
constexpr std::string_view kSerialToken = "[serial#";
constexpr std::string_view kSerialLater = "[serial";
// A token whose ")" is missing is skipped by this much before the search goes on.
constexpr size_t kMissingCloseSkip = 5;

bool isListBorder(char c)
{
    return c == kDelim1 || c == kDelim2;
}

size_t findNoCase(const std::string& text, std::string_view needle, size_t from)
{
    for (size_t at = from; at + needle.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < needle.size() &&
               std::tolower(static_cast<unsigned char>(text[at + k])) == needle[k])
            ++k;
        if (k == needle.size())
            return at;
    }
    return std::string::npos;
}

// The next `c` at or after `from` in the same list entry; npos when a delimiter comes first.
size_t findInEntry(const std::string& text, char c, size_t from)
{
    for (size_t at = from; at < text.size(); ++at) {
        if (text[at] == c)
            return at;
        if (isListBorder(text[at]))
            return std::string::npos;
    }
    return std::string::npos;
}

// Blanks, an optional sign and digits, blanks; the empty text is 0 days.
bool wholeDays(std::string_view text, long& days)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    days = 0;
    if (text.empty())
        return true;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 7)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        days = days * 10 + (c - '0');
    }
    if (negative)
        days = -days;
    return true;
}

// The byte just past the UTF-8 character that starts at `at`.
size_t nextCharacter(const std::string& text, size_t at)
{
    if (at >= text.size())
        return text.size();
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return std::min(text.size(), at + length);
}

void expandMoments(std::string& text, std::string_view opener, bool date, TokenContext& context)
{
    size_t from = 0;
    for (size_t at = findNoCase(text, opener, from); at != std::string::npos;
         at = findNoCase(text, opener, from)) {
        const size_t formatStart = at + opener.size();
        const size_t close = findInEntry(text, ')', formatStart);
        if (close == std::string::npos) {
            from = at + kMissingCloseSkip;
            continue;
        }
        const std::string format = text.substr(formatStart, close - formatStart);
        size_t end = close + 1;
        long days = 0;
        const size_t bracket = findInEntry(text, ']', close + 1);
        if (bracket != std::string::npos) {
            const std::string_view between(text.data() + close + 1, bracket - close - 1);
            // The "]" belongs to the token only when what stands before it fits the token:
            // a number of days, or (for a time) anything that starts no other bracket.
            if (date ? wholeDays(between, days) : between.find('[') == std::string_view::npos)
                end = bracket + 1;
        }
        std::string stamp = context.now;
        if (date) {
            const auto today = DayNumberFromStamp(context.now);
            stamp = today ? StampFromDayNumber(*today + days) : std::string();
        }
        if (stamp.empty()) {
            from = end;
            continue;
        }
        const std::string replacement =
            context.format ? context.format(stamp, format) : FormatStamp(stamp, format);
        text.replace(at, end - at, replacement);
        // Going on after the replacement (not from the start) keeps a format whose output
        // spells a token from expanding for ever.
        from = at + replacement.size();
    }
}

void expandSerials(std::string& text, TokenContext& context)
{
    if (!context.counters)
        return;
    bool first = true;
    size_t from = 0;
    for (size_t at = findNoCase(text, kSerialToken, from); at != std::string::npos;
         at = findNoCase(text, first ? kSerialToken : kSerialLater, from)) {
        const size_t digit = at + kSerialToken.size();
        const size_t end = nextCharacter(text, nextCharacter(text, digit));
        bool whole = end - digit >= 2;
        for (size_t k = at; k < end && whole; ++k)
            whole = !isListBorder(text[k]);
        if (!whole) {
            from = at + 1;
            continue;
        }
        const char d = text[digit];
        const int counter = (d >= '0' && d <= '9' ? d - '0' : 0) + 1;
        const std::string number = std::to_string(context.counters->take(counter));
        if (context.countersDirty)
            *context.countersDirty = true;
        text.replace(at, end - at, number);
        from = at + number.size();
        first = false;
    }
}

} // namespace

void ExpandTokens(std::string& text, TokenContext& context)
{
    expandMoments(text, kDateToken, true, context);
    expandMoments(text, kTimeToken, false, context);
    expandSerials(text, context);
}

} // namespace norvo
