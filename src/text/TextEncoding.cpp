/*
 * Checks and converts the encoding of text from outside. IsValidUtf8 walks the bytes one decoded
 * character at a time and stops at the first invalid sequence. OutsideTextToUtf8 keeps valid text
 * as it is and otherwise rebuilds it through Windows1252ToUtf8.
 */
#include "text/TextEncoding.h"

#include "text/Utf8.h"

#include <cstdint>

namespace norvo {

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        Utf8Character c = decodeUtf8(bytes, i);
        if (!c.valid)
            return false;
        i += c.length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    // 0x80..0x9F differ from Latin-1; the five unassigned bytes map to their C1 controls.
    static constexpr std::uint16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        // Only bytes 0x80 to 0x9F go through the table, and every other byte is its own code
        // point, so 0xE9 becomes 0xC3 0xA9. Table entries fit in 16 bits, so no character takes
        // more than three bytes.
        std::uint32_t cp = (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string OutsideTextToUtf8(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

} // namespace norvo
