/*
 * Works out how to grab the system key, F10, F11 or F12, under X11 from the server's keyboard and
 * modifier maps. KeycodesOfKeysym finds the keycodes that produce a keysym, ModifierBitsOfKeycodes
 * turns keycodes such as Alt's or Num Lock's into modifier bits, and SystemKeyModifierSets lists
 * every modifier state to grab, so the key still works with Caps Lock or Num Lock on. When the key
 * arrives, SystemKeyPressOf drops the lock bits and tells the plain, Shift and Alt presses apart;
 * SystemKeyShortcuts names the same three presses as shortcuts.
 */
#include "mainwindow/SystemKeyGrab.h"

#include <algorithm>

namespace norvo {

namespace {

std::uint16_t altOrMod1(std::uint16_t altBits)
{
    // When no Alt keycode sits on any modifier, Mod1, the usual Alt modifier, is used.
    return altBits != 0 ? altBits : XModifier::kMod1;
}

// Each modifier bit that Alt sets: the two Alt keys may sit on different modifiers.
std::vector<std::uint16_t> altForms(std::uint16_t altBits)
{
    std::vector<std::uint16_t> forms;
    const std::uint16_t bits = altOrMod1(altBits);
    // Walks the eight modifier bits from Shift to Mod5, skipping Shift and Lock so they never pass
    // for Alt. Example: Alt on Mod1 and Mod4 gives two forms, Mod1 and Mod4, each matched alone.
    for (std::uint16_t bit = XModifier::kShift; bit <= XModifier::kMod5; bit <<= 1) {
        if ((bits & bit) != 0 && bit != XModifier::kShift && bit != XModifier::kLock)
            forms.push_back(bit);
    }
    return forms;
}

} // namespace

std::uint32_t SystemKeyKeysym(std::int32_t code)
{
    // Any other code, including 120 for none, gives 0, which the functions below treat as no key.
    switch (code) {
    case 121:
        return XKeysym::kF10;
    case 122:
        return XKeysym::kF11;
    case 123:
        return XKeysym::kF12;
    default:
        return 0;
    }
}

std::vector<std::uint8_t> KeycodesOfKeysym(std::uint32_t keysym, std::uint8_t minKeycode,
                                           std::uint8_t keysymsPerKeycode,
                                           std::span<const std::uint32_t> keysyms)
{
    std::vector<std::uint8_t> codes;
    // A zero keysym would match empty slots, and zero keysyms per keycode would divide by zero, so
    // both give no keycodes.
    if (keysym == 0 || keysymsPerKeycode == 0)
        return codes;
    // The table holds keysymsPerKeycode entries per keycode from minKeycode on; only each row's
    // first entry, the unshifted keysym, is compared, and a partial last row is ignored.
    const std::size_t keys = keysyms.size() / keysymsPerKeycode;
    // Keycodes stop at 255, the largest an 8-bit keycode can be.
    for (std::size_t i = 0; i < keys && minKeycode + i <= 255; ++i) {
        if (keysyms[i * keysymsPerKeycode] == keysym)
            codes.push_back(static_cast<std::uint8_t>(minKeycode + i));
    }
    return codes;
}

std::uint16_t ModifierBitsOfKeycodes(std::span<const std::uint8_t> keycodes,
                                     std::uint8_t keycodesPerModifier,
                                     std::span<const std::uint8_t> modifierMap)
{
    std::uint16_t bits = 0;
    // The map has eight rows (Shift, Lock, Control, Mod1 to Mod5) of keycodesPerModifier slots
    // each; a hit in row r sets bit 1 << r, and 0 marks an empty slot. A short map ends the search
    // with the bits found so far.
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t place = 0; place < keycodesPerModifier; ++place) {
            const std::size_t at = row * keycodesPerModifier + place;
            if (at >= modifierMap.size())
                return bits;
            const std::uint8_t code = modifierMap[at];
            if (code != 0 && std::find(keycodes.begin(), keycodes.end(), code) != keycodes.end())
                bits |= static_cast<std::uint16_t>(1u << row);
        }
    }
    return bits;
}

std::vector<std::uint16_t> SystemKeyModifierSets(std::uint16_t altBits, std::uint16_t numLockBits)
{
    // A grab matches one exact modifier state, so each form is grabbed again with Caps Lock, and,
    // when Num Lock is its own modifier, with Num Lock and with both.
    std::vector<std::uint16_t> locks{0, XModifier::kLock};
    if (numLockBits != 0 && numLockBits != XModifier::kLock) {
        locks.push_back(numLockBits);
        locks.push_back(static_cast<std::uint16_t>(numLockBits | XModifier::kLock));
    }
    std::vector<std::uint16_t> sets;
    std::vector<std::uint16_t> forms{0, XModifier::kShift};
    for (const std::uint16_t alt : altForms(altBits))
        forms.push_back(alt);
    for (const std::uint16_t form : forms) {
        for (const std::uint16_t lock : locks) {
            const auto set = static_cast<std::uint16_t>(form | lock);
            // Duplicates are dropped, as when Alt and Num Lock share a bit. Example: Alt on Mod1
            // (0x08) and Num Lock on Mod2 (0x10) give three forms by four lock states, twelve
            // sets.
            if (std::find(sets.begin(), sets.end(), set) == sets.end())
                sets.push_back(set);
        }
    }
    return sets;
}

std::optional<SystemKeyPress> SystemKeyPressOf(std::uint16_t state, std::uint16_t altBits,
                                               std::uint16_t numLockBits)
{
    // Only the eight modifier bits count: the rest of the state is mouse buttons and the
    // keyboard group.
    const auto held = static_cast<std::uint16_t>(state & 0x00ff & ~XModifier::kLock & ~numLockBits);
    if (held == 0)
        return SystemKeyPress{};
    if (held == XModifier::kShift)
        return SystemKeyPress{true, false};
    const std::vector<std::uint16_t> alts = altForms(altBits);
    // Only one Alt bit on its own matches; Shift with Alt, Control or any other mix gives no
    // press.
    if (std::find(alts.begin(), alts.end(), held) != alts.end())
        return SystemKeyPress{false, true};
    return std::nullopt;
}

std::vector<SystemKeyShortcut> SystemKeyShortcuts(std::int32_t code)
{
    if (SystemKeyKeysym(code) == 0)
        return {};
    // Example: 122 gives "F11".
    const std::string key = "F" + std::to_string(code - 121 + 10);
    return {
        {"system-key", "Norvo! system key", key, {false, false}},
        {"system-key-shift", "Norvo! system key with Shift", "SHIFT+" + key, {true, false}},
        {"system-key-alt", "Norvo! system key with Alt", "ALT+" + key, {false, true}},
    };
}

std::optional<SystemKeyPress> SystemKeyPressOfShortcut(std::string_view id)
{
    // The ids and presses are the same whatever the key, so any valid code, here 123, gives the
    // full list to search.
    for (const SystemKeyShortcut& shortcut : SystemKeyShortcuts(123)) {
        if (shortcut.id == id)
            return shortcut.press;
    }
    return std::nullopt;
}

} // namespace norvo
