/*
 * Reads and writes the two spelling options as the text "n,m", each side a whole number taken as a
 * flag. A value without a comma, or with either side unreadable, gives back the defaults whole
 * rather than a half-read mix.
 */
#include "spelling/SpellOptions.h"

#include <charconv>

namespace norvo {

namespace {

bool parseFlag(std::string_view text, bool& flag)
{
    // Only spaces are trimmed. Example: " 1 , 0 " reads as true and false, any nonzero number such
    // as "2" is true, and "yes" or an empty side fails.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    flag = value != 0;
    return true;
}

} // namespace

SpellOptions SpellOptions::fromSetting(std::string_view value)
{
    return fromSetting(value, SpellOptions());
}

SpellOptions SpellOptions::fromSetting(std::string_view value, const SpellOptions& defaults)
{
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        return defaults;
    SpellOptions read = defaults;
    if (!parseFlag(value.substr(0, comma), read.ignoreWordsWithDigits) ||
        !parseFlag(value.substr(comma + 1), read.ignoreAllCaps))
        return defaults;
    return read;
}

std::string SpellOptions::toSetting() const
{
    std::string text;
    text += ignoreWordsWithDigits ? '1' : '0';
    text += ',';
    text += ignoreAllCaps ? '1' : '0';
    return text;
}

} // namespace norvo
