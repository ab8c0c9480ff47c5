/*
 * Checks that IsValidUtf8 accepts well-formed UTF-8 and refuses Windows-1252, cut-short, overlong
 * and surrogate sequences and the delimiter bytes. It also checks that OutsideTextToUtf8 keeps
 * valid UTF-8 and converts other text from Windows-1252.
 */
#include "text/TextEncoding.h"

#include <gtest/gtest.h>

using namespace norvo;

TEST(TextEncoding, RecognisesUtf8)
{
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));      // Windows-1252
    EXPECT_FALSE(IsValidUtf8("\xC3"));         // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(IsValidUtf8("\xFE\xFF"));     // the delimiters are never UTF-8
}

TEST(TextEncoding, DecodesWindows1252)
{
    EXPECT_EQ(Windows1252ToUtf8("\x93quoted\x94 \xA3"), "\xE2\x80\x9Cquoted\xE2\x80\x9D \xC2\xA3");
    EXPECT_EQ(OutsideTextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(OutsideTextToUtf8("caf\xE9"), "caf\xC3\xA9");
}
