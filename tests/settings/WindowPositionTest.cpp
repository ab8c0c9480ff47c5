#include "settings/WindowPosition.h"

#include <gtest/gtest.h>

namespace norvo {
namespace {

using Restore = WindowPosition::Restore;

TEST(WindowPosition, ParsesFourNumbersAndFormatsThemBack)
{
    const WindowPosition p = WindowPosition::parse("1440,2880,7200,4320");
    EXPECT_EQ(p, WindowPosition(1440, 2880, 7200, 4320));
    EXPECT_EQ(p.format(), "1440,2880,7200,4320");
    EXPECT_EQ(WindowPosition(-300, 15, 6000, 4500).format(), "-300,15,6000,4500");
}

TEST(WindowPosition, ReadsFieldsTheWayTheSettingsFileWritesThem)
{
    struct Case
    {
        const char* value;
        WindowPosition expected;
    };
    const Case cases[] = {
        {"", {0, 0, 0, 0}},
        {"1200,900", {1200, 900, 0, 0}},                       // missing fields read as 0
        {" 1200 , 900,abc,4500", {1200, 900, 0, 4500}},        // blanks, a non-number
        {"1200.6,899.5,7000,4000", {1201, 900, 7000, 4000}},   // fractions round
        {"-2400,+600,7000,4000,99", {-2400, 600, 7000, 4000}}, // signs; extra field ignored
        {"12x,34,56,78", {12, 34, 56, 78}},                    // number at the start of the field
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPosition::parse(c.value), c.expected) << c.value;
}

TEST(WindowPosition, RestoreRuleForSizeableAndFixedWindows)
{
    struct Case
    {
        const char* value;
        bool sizeable;
        Restore expected;
    };
    const Case cases[] = {
        {"", true, Restore::Centre},
        {"", false, Restore::Centre},
        {"1440,1440,6000,4000", true, Restore::MoveAndSize},
        {"1440,1440,6000,4000", false, Restore::Move},
        {"0,1440,6000,4000", true, Restore::Centre},
        {"1440,0,6000,4000", false, Restore::Centre},
        {"1440,1440,0,4000", true, Restore::Centre},
        {"1440,1440,6000", true, Restore::Centre}, // height missing
        {"1440,1440", false, Restore::Move},       // a fixed window reads left and top only
        {"1440,1440,0,0", false, Restore::Move},
        {"-7200,1440,6000,4000", true, Restore::MoveAndSize}, // a screen left of the primary
        {"1440,1440,-6000,4000", true, Restore::Centre},      // no real window is inside out
        {",,,", true, Restore::Centre},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPosition::restoreOf(c.value, c.sizeable), c.expected)
            << c.value << (c.sizeable ? " sizeable" : " fixed");
}

TEST(WindowPosition, ConvertsTwipsAndPixelsAtTheScreenResolution)
{
    EXPECT_EQ(WindowPosition::twipsToPixels(1440, 96), 96);
    EXPECT_EQ(WindowPosition::twipsToPixels(2000, 96), 133); // 133.33
    EXPECT_EQ(WindowPosition::twipsToPixels(1440, 144), 144);
    EXPECT_EQ(WindowPosition::twipsToPixels(-1440, 120), -120);
    EXPECT_EQ(WindowPosition::pixelsToTwips(96, 96), 1440);
    EXPECT_EQ(WindowPosition::pixelsToTwips(100, 120), 1200);
    EXPECT_EQ(WindowPosition::pixelsToTwips(1, 144), 10);
    // A screen that reports no resolution falls back to 96 rather than dividing by zero.
    EXPECT_EQ(WindowPosition::pixelsToTwips(96, 0), 1440);
    EXPECT_EQ(WindowPosition::twipsToPixels(1440, -1), 96);
    // Round trip at an uneven resolution stays within one pixel.
    for (long long px : {0LL, 1LL, 17LL, 333LL, 1919LL})
        EXPECT_EQ(WindowPosition::twipsToPixels(WindowPosition::pixelsToTwips(px, 110), 110), px);
}

} // namespace
} // namespace norvo
