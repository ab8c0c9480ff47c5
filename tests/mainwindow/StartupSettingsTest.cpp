/*
 * Checks how startup settings are read back from the ini file and the system parameters: the font
 * names and bold flags with their defaults, the encryption prompt style, the stored system key,
 * and the main window's placement held in 16-bit fields. Each test builds its own input, so none
 * depends on another.
 */
#include "mainwindow/StartupSettings.h"

#include "settings/PrivateIni.h"
#include "settings/SystemParms.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

TEST(StartupSettings, FontsAndPromptStyleFallBackToTheirDefaults)
{
    TempDir dir;
    // Only NoteText and BoldLabel are given, so the label font and the bold-text flag must come
    // from their defaults.
    dir.write("Norvo.ini", "[UserFonts]\nNoteText=DejaVu Serif\nBoldLabel=false\n"
                           "[V5Parms]\nENStyle=3\n");
    PrivateIni ini;
    ini.FileName(dir.file("Norvo.ini"));
    const UserFonts fonts = UserFonts::read(ini);
    EXPECT_EQ(fonts.labelFont, "Arial");
    EXPECT_EQ(fonts.textFont, "DejaVu Serif");
    EXPECT_FALSE(fonts.boldLabel);
    EXPECT_FALSE(fonts.boldText);
    EXPECT_EQ(ReadEncryptionPromptStyle(ini), 3);

    // Each of these stored values is out of range or not a number, and each yields style 2;
    // IniWrite goes through the same PrivateIni that the reader uses.
    for (const char* stored : {"0", "7", "x", "", "12"}) {
        ASSERT_TRUE(ini.IniWrite("ENStyle", stored));
        EXPECT_EQ(ReadEncryptionPromptStyle(ini), 2) << stored;
    }
}

TEST(StartupSettings, SystemKeyOutsideTheFunctionKeysIsNone)
{
    // Codes 120 to 123 come back unchanged, while 200, 119 and 0 all become 120.
    const std::pair<int, int> cases[] = {{120, 120}, {121, 121}, {123, 123},
                                         {200, 120}, {119, 120}, {0, 120}};
    for (auto [stored, expected] : cases)
        EXPECT_EQ(NormalisedSystemKey(stored), expected) << stored;
}

TEST(StartupSettings, PlacementIsHeldInsideTheSixteenBitFields)
{
    struct Case
    {
        MainPlacement in;
        std::int16_t left, top, width, height;
    };
    // A maximised window stores top as -1, so a real top of -1 becomes -2 and cannot read back as
    // maximised. Values beyond the int16_t range clamp to 32767 or -32768.
    const Case cases[] = {
        {{100, 200, 12000, 9000, false}, 100, 200, 12000, 9000},
        {{100, 200, 12000, 9000, true}, 100, -1, 12000, 9000},
        // A 3840-pixel-wide window at 96 dpi is 57,600 twips wide.
        {{40000, 200, 57600, 34000, false}, 32767, 200, 32767, 32767},
        {{-40000, -1, 500, 500, false}, -32768, -2, 500, 500},
    };
    for (const Case& c : cases) {
        SystemParms parms;
        c.in.storeIn(parms);
        EXPECT_EQ(parms.windowLeft, c.left);
        EXPECT_EQ(parms.windowTop, c.top);
        EXPECT_EQ(parms.windowWidth, c.width);
        EXPECT_EQ(parms.windowHeight, c.height);
        EXPECT_EQ(MainPlacement::from(parms).maximised, c.in.maximised);
    }
    // A default-constructed SystemParms holds no placement at all.
    EXPECT_FALSE(MainPlacement::from(SystemParms{}).stored());
}
