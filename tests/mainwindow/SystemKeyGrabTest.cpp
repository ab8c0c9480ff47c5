// The key and modifier tables behind the desktop-wide system key: which key codes carry F10-F12,
// which modifier bits Alt and NumLock set, what is grabbed, and which form a press is.

#include "mainwindow/SystemKeyGrab.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

namespace M = XModifier;

TEST(SystemKeyGrab, KeysymOfTheStoredCode)
{
    const std::vector<std::pair<std::int32_t, std::uint32_t>> cases{
        {120, 0},
        {121, XKeysym::kF10},
        {122, XKeysym::kF11},
        {123, XKeysym::kF12},
        {119, 0},
        {124, 0},
        {200, 0},
    };
    for (const auto& [code, keysym] : cases)
        EXPECT_EQ(SystemKeyKeysym(code), keysym) << code;
}

TEST(SystemKeyGrab, KeycodesAreFoundByTheirUnshiftedSymbolOnly)
{
    // Key codes 8..12, two symbols each. F12 is unshifted on 9 and 12; on 10 it is only the
    // shifted symbol, which a grab with Shift would not reach as F12.
    const std::vector<std::uint32_t> map{
        0x61,          0x41,          // 8: a A
        XKeysym::kF12, XKeysym::kF12, // 9
        0x62,          XKeysym::kF12, // 10
        XKeysym::kF11, 0,             // 11
        XKeysym::kF12, 0,             // 12
    };
    EXPECT_EQ(KeycodesOfKeysym(XKeysym::kF12, 8, 2, map), (std::vector<std::uint8_t>{9, 12}));
    EXPECT_EQ(KeycodesOfKeysym(XKeysym::kF11, 8, 2, map), (std::vector<std::uint8_t>{11}));
    EXPECT_TRUE(KeycodesOfKeysym(XKeysym::kF10, 8, 2, map).empty());
    EXPECT_TRUE(KeycodesOfKeysym(0, 8, 2, map).empty()); // "none" finds the empty places
    EXPECT_TRUE(KeycodesOfKeysym(XKeysym::kF12, 8, 0, map).empty());
    // A map running past key code 255 stops there instead of wrapping to low codes.
    const std::vector<std::uint32_t> high{XKeysym::kF12, XKeysym::kF12, XKeysym::kF12};
    EXPECT_EQ(KeycodesOfKeysym(XKeysym::kF12, 254, 1, high), (std::vector<std::uint8_t>{254, 255}));
}

TEST(SystemKeyGrab, ModifierBitsComeFromTheRowsHoldingTheKeys)
{
    // Two places per modifier: Shift 50,62; Lock 66; Control 37; Mod1 64 (Alt_L); Mod2 77
    // (NumLock); Mod4 133; Mod5 108 (Alt_R on some maps).
    const std::vector<std::uint8_t> map{50, 62, 66, 0, 37, 0, 64, 0, 77, 0, 0, 0, 133, 0, 108, 0};
    const std::vector<std::pair<std::vector<std::uint8_t>, std::uint16_t>> cases{
        {{64}, M::kMod1}, {{64, 108}, M::kMod1 | M::kMod5},
        {{77}, M::kMod2}, {{62}, M::kShift},
        {{99}, 0},        {{}, 0},
        {{0}, 0}, // an empty place is not a key
    };
    for (const auto& [keys, bits] : cases)
        EXPECT_EQ(ModifierBitsOfKeycodes(keys, 2, map), bits) << testing::PrintToString(keys);
    // A short reply is read as far as it goes.
    EXPECT_EQ(ModifierBitsOfKeycodes(std::vector<std::uint8_t>{64}, 2, std::span(map).first(5)), 0);
}

TEST(SystemKeyGrab, EachFormIsGrabbedWithEveryLockCombination)
{
    using Sets = std::vector<std::uint16_t>;
    const auto sorted = [](Sets sets) {
        std::sort(sets.begin(), sets.end());
        return sets;
    };
    const std::uint16_t L = M::kLock;
    const std::uint16_t N = M::kMod2;
    EXPECT_EQ(sorted(SystemKeyModifierSets(M::kMod1, N)),
              sorted({0, L, N, L | N, M::kShift, M::kShift | L, M::kShift | N, M::kShift | L | N,
                      M::kMod1, M::kMod1 | L, M::kMod1 | N, M::kMod1 | L | N}));
    // No NumLock on the keyboard: only CapsLock varies. Alt unknown: Mod1.
    EXPECT_EQ(sorted(SystemKeyModifierSets(0, 0)),
              sorted({0, L, M::kShift, M::kShift | L, M::kMod1, M::kMod1 | L}));
    // Two Alt keys on two modifiers: both are grabbed.
    EXPECT_EQ(
        sorted(SystemKeyModifierSets(M::kMod1 | M::kMod5, 0)),
        sorted({0, L, M::kShift, M::kShift | L, M::kMod1, M::kMod1 | L, M::kMod5, M::kMod5 | L}));
}

TEST(SystemKeyGrab, APressIsJudgedWithTheLocksStripped)
{
    const std::uint16_t alt = M::kMod1;
    const std::uint16_t num = M::kMod2;
    struct Case
    {
        std::uint16_t state;
        std::optional<SystemKeyPress> press;
    };
    const std::vector<Case> cases{
        {0, SystemKeyPress{}},
        {M::kLock | num, SystemKeyPress{}},
        {M::kShift, SystemKeyPress{true, false}},
        {M::kShift | M::kLock, SystemKeyPress{true, false}},
        {M::kMod1 | num, SystemKeyPress{false, true}},
        {0x0100 | 0x2000, SystemKeyPress{}}, // a mouse button and the keyboard group
        {M::kControl, std::nullopt},
        {M::kShift | M::kMod1, std::nullopt},
        {M::kMod4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemKeyPressOf(c.state, alt, num), c.press) << std::hex << c.state;
    // Alt on Mod5 here: Mod1 is some other modifier.
    EXPECT_EQ(SystemKeyPressOf(M::kMod5, M::kMod5, num), (SystemKeyPress{false, true}));
    EXPECT_EQ(SystemKeyPressOf(M::kMod1, M::kMod5, num), std::nullopt);
    // NumLock unknown on this keyboard: Mod2 held is then a real modifier.
    EXPECT_EQ(SystemKeyPressOf(M::kMod2, alt, 0), std::nullopt);
}

TEST(SystemKeyGrab, PortalShortcutsNameTheKeyAndMapBackToTheirForms)
{
    const std::vector<std::pair<std::int32_t, std::vector<std::string>>> cases{
        {121, {"F10", "SHIFT+F10", "ALT+F10"}},
        {122, {"F11", "SHIFT+F11", "ALT+F11"}},
        {123, {"F12", "SHIFT+F12", "ALT+F12"}},
        {120, {}},
        {200, {}},
    };
    for (const auto& [code, triggers] : cases) {
        std::vector<std::string> got;
        for (const SystemKeyShortcut& shortcut : SystemKeyShortcuts(code)) {
            got.push_back(shortcut.trigger);
            // Whatever key the desktop finally gives, the id tells the form.
            EXPECT_EQ(SystemKeyPressOfShortcut(shortcut.id), shortcut.press) << shortcut.id;
        }
        EXPECT_EQ(got, triggers) << code;
    }
    const std::vector<SystemKeyShortcut> shortcuts = SystemKeyShortcuts(123);
    ASSERT_EQ(shortcuts.size(), 3);
    EXPECT_EQ(shortcuts[0].press, (SystemKeyPress{}));
    EXPECT_EQ(shortcuts[1].press, (SystemKeyPress{true, false}));
    EXPECT_EQ(shortcuts[2].press, (SystemKeyPress{false, true}));
    EXPECT_EQ(SystemKeyPressOfShortcut("system-key-ctrl"), std::nullopt);
    EXPECT_EQ(SystemKeyPressOfShortcut(""), std::nullopt);
}

} // namespace
