/*
 * Tests the functions behind the tray icon menu and the window menu. They decide which items are
 * enabled from the window state and the three capture flags, and which items are checked. They
 * also cover how an item toggles its own flag, how the flags are stored in fields 9, 10 and 39 of
 * the option list, and how the tray tip is cut to 63 characters.
 */
#include "mainwindow/TrayMenu.h"

#include <array>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

TEST(TrayMenu, ItemsAreEnabledByTheWindowStateAndTheCaptureFlags)
{
    // enabled holds one expectation for each tray index in indices, in the same order.
    struct Case
    {
        const char* what;
        TrayWindowState window;
        CaptureFlags flags;
        // Tray indices 0, 1, 2, 4, 6, 8, 9, 10.
        std::array<bool, 8> enabled;
    };
    // Each state differs from normal in the one position its name gives, except hiddenMaximised,
    // which differs in two.
    const TrayWindowState normal{true, false, false, true, true};
    const TrayWindowState minimised{true, true, false, true, true};
    const TrayWindowState maximised{true, false, true, true, true};
    const TrayWindowState hidden{false, false, false, true, true};
    const TrayWindowState hiddenMaximised{false, false, true, true, true};
    const TrayWindowState noData{true, false, false, false, true};
    const TrayWindowState noLinkWindow{true, false, false, true, false};
    // Read column by column. Item 0 is enabled only when the window is minimised, maximised or
    // hidden. Item 1 greys when the window is minimised or hidden, and item 2 when it is maximised
    // and shown. Item 6 needs both a data set and a link window. Items 9 and 10 need capture on,
    // and item 10 greys when the second flag is also set.
    const std::vector<Case> cases = {
        {"normal, capture off", normal, {}, {0, 1, 1, 1, 1, 1, 0, 0}},
        {"minimised", minimised, {}, {1, 0, 1, 1, 1, 1, 0, 0}},
        {"maximised", maximised, {}, {1, 1, 0, 1, 1, 1, 0, 0}},
        {"hidden in the tray", hidden, {}, {1, 0, 1, 1, 1, 1, 0, 0}},
        {"hidden while maximised", hiddenMaximised, {}, {1, 0, 1, 1, 1, 1, 0, 0}},
        {"no data set", noData, {}, {0, 1, 1, 1, 0, 1, 0, 0}},
        {"no link window", noLinkWindow, {}, {0, 1, 1, 1, 0, 1, 0, 0}},
        {"capture on", normal, {true, false, false}, {0, 1, 1, 1, 1, 1, 1, 1}},
        {"capture on, always", normal, {true, true, true}, {0, 1, 1, 1, 1, 1, 1, 0}},
        {"capture off, flags kept", normal, {false, true, true}, {0, 1, 1, 1, 1, 1, 0, 0}},
    };
    const std::array<int, 8> indices = {0, 1, 2, 4, 6, 8, 9, 10};
    for (const Case& c : cases)
        for (std::size_t i = 0; i < indices.size(); ++i)
            EXPECT_EQ(TrayItemEnabled(indices[i], c.window, c.flags), c.enabled[i])
                << c.what << ", item " << indices[i];
}

TEST(TrayMenu, WindowMenuItemsGreyWithoutCaptureAndKeepTheirChecks)
{
    const TrayWindowState window;
    // With capture off and both other flags set, only the auto-capture item stays enabled, while
    // the check marks follow the flags regardless.
    const CaptureFlags off{false, true, true};
    EXPECT_TRUE(SysMenuItemEnabled(SysMenuItem::kAutoCapture, window, off));
    EXPECT_FALSE(SysMenuItemEnabled(SysMenuItem::kAlwaysPopup, window, off));
    EXPECT_FALSE(SysMenuItemEnabled(SysMenuItem::kFromBrowser, window, off));
    EXPECT_FALSE(SysMenuItemChecked(SysMenuItem::kAutoCapture, off));
    EXPECT_TRUE(SysMenuItemChecked(SysMenuItem::kAlwaysPopup, off));
    EXPECT_TRUE(SysMenuItemChecked(SysMenuItem::kFromBrowser, off));
    // Always pop-up on greys pop-up from the browser, which keeps its mark.
    const CaptureFlags always{true, true, true};
    EXPECT_TRUE(SysMenuItemEnabled(SysMenuItem::kAlwaysPopup, window, always));
    EXPECT_FALSE(SysMenuItemEnabled(SysMenuItem::kFromBrowser, window, always));
    EXPECT_TRUE(SysMenuItemChecked(SysMenuItem::kFromBrowser, always));
}

TEST(TrayMenu, TheCaptureItemsToggleTheirOwnFlagAndTheFlagsLiveInOptions9_10And39)
{
    CaptureFlags flags;
    // Each toggle flips only the flag of its own item, whether the item is named from the tray or
    // from the window menu. kClose is not a capture item and returns the flags unchanged.
    flags = ToggledCaptureFlag(TrayItem::kAutoCapture, flags);
    EXPECT_EQ(flags, (CaptureFlags{true, false, false}));
    flags = ToggledCaptureFlag(SysMenuItem::kAlwaysPopup, flags);
    EXPECT_EQ(flags, (CaptureFlags{true, true, false}));
    flags = ToggledCaptureFlag(TrayItem::kFromBrowser, flags);
    EXPECT_EQ(flags, (CaptureFlags{true, true, true}));
    EXPECT_EQ(ToggledCaptureFlag(TrayItem::kClose, flags), flags);

    OptionList options;
    // With flags {true, false, true}, fields 9 and 10 read "-1" and field 39 reads "0". So a set
    // flag is "-1", the second flag lives in field 39 and the third in field 10, and text()
    // round-trips through a new OptionList.
    StoreCaptureFlags(options, {true, false, true});
    EXPECT_EQ(options.field(9), "-1");
    EXPECT_EQ(options.field(10), "-1");
    EXPECT_EQ(options.field(39), "0");
    EXPECT_EQ(CaptureFlagsOf(OptionList(options.text())), (CaptureFlags{true, false, true}));
}

TEST(TrayMenu, TheTipIsTheCaptionCutTo63Characters)
{
    EXPECT_EQ(TrayTip("Norvo!    New File/Projects"), "Norvo!    New File/Projects");
    const std::string long64(64, 'x');
    EXPECT_EQ(TrayTip(long64), std::string(63, 'x'));
    EXPECT_EQ(TrayTip(std::string(63, 'x')), std::string(63, 'x'));
    // Characters, not bytes: 70 two-byte characters keep 63 whole ones.
    std::string umlauts;
    for (int i = 0; i < 70; ++i)
        umlauts += "\xC3\xBC";
    EXPECT_EQ(TrayTip(umlauts), umlauts.substr(0, 126));
}

} // namespace
