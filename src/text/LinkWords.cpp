#include "text/LinkWords.h"

#include <array>
#include <cctype>

namespace norvo {

namespace {

constexpr std::array<std::string_view, 7> kLinkStarts = {"http://", "https://", "www.", "ftp://",
                                                         "file://", "news:",    "ph#"};

// Two more characters must follow a beginning for it to be a link.
constexpr std::size_t kMinimumAfterStart = 2;

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool isLetterOrDigit(char c)
{
    const char l = lower(c);
    return (l >= 'a' && l <= 'z') || (l >= '0' && l <= '9');
}

bool startsAt(std::string_view text, std::size_t at, std::string_view start)
{
    if (text.size() - at < start.size() + kMinimumAfterStart)
        return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (lower(text[at + i]) != start[i])
            return false;
    }
    return true;
}

bool mailAddressAround(std::string_view text)
{
    const std::size_t at = text.find('@');
    return at != std::string_view::npos && at >= 1 && at + 1 < text.size() &&
           isLetterOrDigit(text[at - 1]) && isLetterOrDigit(text[at + 1]);
}

} // namespace

bool IsLinkWord(std::string_view word)
{
    for (std::string_view start : kLinkStarts) {
        if (startsAt(word, 0, start))
            return true;
    }
    return mailAddressAround(word);
}

bool HasLinks(std::string_view text)
{
    // Saving a note runs this over every section's text: fold each character once, not once
    // per beginning.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char first = lower(text[at]);
        for (std::string_view start : kLinkStarts) {
            if (first == start[0] && startsAt(text, at, start))
                return true;
        }
    }
    return mailAddressAround(text);
}

} // namespace norvo
