/*
 * Decodes and steps through UTF-8 byte by byte. decodeUtf8 checks one whole sequence. The stepping
 * and counting functions only tell lead bytes from continuation bytes, so they never fail on bad
 * input.
 */
#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace norvo {

Utf8Character decodeUtf8(std::string_view text, std::size_t at)
{
    // at must lie inside text. Lead bytes 0x80 to 0xC1 and those above 0xF4 fail at once.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1, true};
    // The length and the smallest code point of a sequence with this lead byte.
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07;
    } else {
        return {};
    }
    if (length > text.size() - at)
        return {};
    for (std::size_t k = 1; k < length; ++k) {
        if (!isUtf8Continuation(text[at + k]))
            return {};
        // For example, C3 A9 starts from 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    // Overlong forms fail: E0 80 80 decodes to 0, which is below 0x800. Surrogates and values
    // above kMaxCodePoint fail too.
    if (value < minimum || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    return {static_cast<char32_t>(value), length, true};
}

std::size_t nextUtf8Character(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return text.size();
    ++at;
    while (at < text.size() && isUtf8Continuation(text[at]))
        ++at;
    return at;
}

std::size_t utf8CharacterStart(std::string_view text, std::size_t at)
{
    // An offset at or past the end comes back unchanged.
    while (at > 0 && at < text.size() && isUtf8Continuation(text[at]))
        --at;
    return at;
}

std::size_t utf8CharacterCount(std::string_view text)
{
    // Counts the bytes that are not continuations, so in invalid text each stray lead byte counts
    // as a character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

} // namespace norvo
