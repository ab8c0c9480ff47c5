#include "text/Utf8.h"

#include "text/TextEncoding.h"

#include <gtest/gtest.h>
#include <string>

using namespace norvo;

namespace {

struct DecodeCase
{
    const char* what;
    std::string bytes;
    char32_t value; // U+FFFD when not valid
    std::size_t length;
    bool valid;
};

const DecodeCase kDecodeCases[] = {
    {"ASCII", "A", U'A', 1, true},
    {"NUL", std::string(1, '\0'), 0, 1, true},
    {"two bytes", "\xC3\xA9", 0xE9, 2, true},
    {"smallest of two", "\xC2\x80", 0x80, 2, true},
    {"three bytes", "\xE2\x82\xAC", 0x20AC, 3, true},
    {"smallest of three", "\xE0\xA0\x80", 0x800, 3, true},
    {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
    {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
    {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
    {"overlong two", "\xC0\xAF", 0xFFFD, 1, false},
    {"overlong two (C1)", "\xC1\xBF", 0xFFFD, 1, false},
    {"overlong three", "\xE0\x9F\xBF", 0xFFFD, 1, false},
    {"overlong four", "\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},
    {"high surrogate", "\xED\xA0\x80", 0xFFFD, 1, false},
    {"low surrogate", "\xED\xBF\xBF", 0xFFFD, 1, false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
    {"lead F5", "\xF5\x80\x80\x80", 0xFFFD, 1, false},
    {"delimiter 254", "\xFE", 0xFFFD, 1, false},
    {"delimiter 255", "\xFF", 0xFFFD, 1, false},
    {"stray continuation", "\x80", 0xFFFD, 1, false},
    {"cut short of two", "\xC3", 0xFFFD, 1, false},
    {"cut short of three", "\xE2\x82", 0xFFFD, 1, false},
    {"cut short of four", "\xF0\x9F\x98", 0xFFFD, 1, false},
    {"lead then ASCII",
     "\xC3"
     "A",
     0xFFFD, 1, false},
    {"lead then lead", "\xE2\xC3\xA9", 0xFFFD, 1, false},
};

} // namespace

TEST(Utf8, DecodesOneCharacter)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        Utf8Character got = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.valid, c.valid);
        // The whole-text check agrees with the decoder on a text of one character.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid && c.length == c.bytes.size());
    }
}

TEST(Utf8, DecodesInsideALongerText)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(decodeUtf8(text, 1).value, U'\u00E9');
    EXPECT_EQ(decodeUtf8(text, 3).value, U'\u20AC');
    // A sequence whose end lies past the end of the view is cut short, whatever follows in memory.
    EXPECT_FALSE(decodeUtf8(std::string_view(text).substr(0, 5), 3).valid);
    // Starting on a continuation byte never yields a character.
    EXPECT_FALSE(decodeUtf8(text, 2).valid);
}

TEST(Utf8, StepsAndCountsByLeadBytes)
{
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z";
    EXPECT_EQ(nextUtf8Character(text, 0), 1u);
    EXPECT_EQ(nextUtf8Character(text, 1), 3u);
    EXPECT_EQ(nextUtf8Character(text, 3), 7u);
    EXPECT_EQ(nextUtf8Character(text, 7), 8u);
    EXPECT_EQ(nextUtf8Character(text, 8), 8u);
    EXPECT_EQ(utf8CharacterStart(text, 2), 1u);
    EXPECT_EQ(utf8CharacterStart(text, 6), 3u);
    EXPECT_EQ(utf8CharacterStart(text, 7), 7u);
    EXPECT_EQ(utf8CharacterStart(text, 8), 8u);
    EXPECT_EQ(utf8CharacterCount(text), 4u);
    // Stray continuation bytes at the start have no lead to go back to.
    EXPECT_EQ(utf8CharacterStart("\x80\x80", 1), 0u);
    EXPECT_EQ(utf8CharacterCount("\x80\x80"), 0u);
    EXPECT_EQ(utf8CharacterCount("caf\xE9"), 4u); // Windows-1252: every byte a character
}
