/*
 * Drops blanks, tabs, CR and LF from both ends by narrowing the view, then copies the rest. An
 * all-blank text gives an empty string.
 */
#include "text/Trim.h"

namespace norvo {

std::string TrimWhitespace(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace norvo
