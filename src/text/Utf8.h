#pragma once
// UTF-8, read the one way the whole program reads it. A character is valid when it is the
// shortest form of a code point up to U+10FFFF that is not a surrogate (RFC 3629); anything
// else (a stray continuation byte, a lead byte 0xC0, 0xC1 or 0xF5 and up, an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut short) decodes as one invalid byte, so a
// reader always moves on and never swallows the valid text after a bad byte.
//
// Stepping and counting go by lead bytes only: every byte that is not a continuation byte
// starts a character. That is what cutting and measuring text needs (never split a sequence),
// and it agrees with decoding on valid text.

#include <cstddef>
#include <string_view>

namespace norvo {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

struct Utf8Character
{
    char32_t value = kReplacementCharacter; // U+FFFD when not valid
    std::size_t length = 1;                 // bytes; an invalid byte is a character of its own
    bool valid = false;
};

// The character that starts at byte `at` (which must be inside the text).
Utf8Character decodeUtf8(std::string_view text, std::size_t at);

constexpr bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character after the one at `at`; the size of the text at the end.
std::size_t nextUtf8Character(std::string_view text, std::size_t at);
// The start of the character that holds byte `at`; `at` itself at the end of the text.
std::size_t utf8CharacterStart(std::string_view text, std::size_t at);
// The number of characters: the bytes that are not continuation bytes.
std::size_t utf8CharacterCount(std::string_view text);

} // namespace norvo
