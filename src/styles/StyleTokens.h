#pragma once
// Tokens in a style's labels and default texts, replaced when a note is made from the style:
//
//   [Date(f)]      today formatted with f          [Date(f)n]   today + n days (n may be < 0)
//   [TIME(f)]      the time now formatted with f   [TIME(f)x]   the same; x is read and ignored
//   [serial#d]     counter d + 1 (digit 0 is counter 1, 9 is counter 10) plus one
//
// Token names are compared without regard to case. A "[Date(" or "[TIME(" without its ")" is
// left as it is. After the first serial token only "[serial" is looked for, and each serial
// token is replaced as ten characters ("[serial#", d and one more, normally "]").
//
// The texts may be level-2 lists (all labels or all texts of a style): no token reaches across
// a list delimiter, so an expansion can never merge or drop sections.

#include <functional>
#include <string>

namespace norvo {

class SerialCounters;

struct TokenContext
{
    // Formats a moment ("YYYYMMDDhhmmss") with a token's format text; without one, the
    // program's date formatter (FormatStamp) does.
    using Formatter =
        std::function<std::string(const std::string& stamp, const std::string& format)>;

    std::string now; // "YYYYMMDDhhmmss", local time
    Formatter format;
    // The data set's serial counters; without them serial tokens stay as they are.
    SerialCounters* counters = nullptr;
    // Set when a serial token took a number.
    bool* countersDirty = nullptr;
};

void ExpandTokens(std::string& text, TokenContext& context);

} // namespace norvo
