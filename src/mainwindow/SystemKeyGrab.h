#pragma once
// What a system-wide grab of the system key needs to know, worked out from the X server's own
// tables so that the window layer only sends requests: the key symbol of the stored key code,
// the key codes that carry it, the modifier bits of Alt and NumLock on this keyboard, the
// modifier sets to grab, and which of the key's three forms a press with a given modifier state
// is.
//
// Modifier bits are numbered as the X11 core protocol numbers them. The lock modifiers (CapsLock,
// NumLock) must not change what the key does, so every form is grabbed with each combination of
// them and a press has them stripped before it is judged.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

namespace XModifier {
inline constexpr std::uint16_t kShift = 0x0001;
inline constexpr std::uint16_t kLock = 0x0002; // CapsLock
inline constexpr std::uint16_t kControl = 0x0004;
inline constexpr std::uint16_t kMod1 = 0x0008; // Alt on nearly every keyboard map
inline constexpr std::uint16_t kMod2 = 0x0010; // NumLock on nearly every keyboard map
inline constexpr std::uint16_t kMod3 = 0x0020;
inline constexpr std::uint16_t kMod4 = 0x0040;
inline constexpr std::uint16_t kMod5 = 0x0080;
} // namespace XModifier

namespace XKeysym {
inline constexpr std::uint32_t kF10 = 0xffc7;
inline constexpr std::uint32_t kF11 = 0xffc8;
inline constexpr std::uint32_t kF12 = 0xffc9;
inline constexpr std::uint32_t kNumLock = 0xff7f;
inline constexpr std::uint32_t kAltLeft = 0xffe9;
inline constexpr std::uint32_t kAltRight = 0xffea;
} // namespace XKeysym

// The system key's three forms.
struct SystemKeyPress
{
    bool shift = false;
    bool alt = false;
    bool operator==(const SystemKeyPress&) const = default;
};

// The key symbol of a stored system key code (121 to 123, F10 to F12); 0 for none or anything
// else.
std::uint32_t SystemKeyKeysym(std::int32_t code);

// The key codes whose unshifted symbol is the keysym, from a keyboard mapping as the server sends
// it: `keysymsPerKeycode` symbols for each key code from `minKeycode` on.
std::vector<std::uint8_t> KeycodesOfKeysym(std::uint32_t keysym, std::uint8_t minKeycode,
                                           std::uint8_t keysymsPerKeycode,
                                           std::span<const std::uint32_t> keysyms);

// The modifier bits whose keys include any of `keycodes`, from a modifier mapping as the server
// sends it: eight rows (Shift, Lock, Control, Mod1..Mod5) of `keycodesPerModifier` codes each,
// 0 for an empty place.
std::uint16_t ModifierBitsOfKeycodes(std::span<const std::uint8_t> keycodes,
                                     std::uint8_t keycodesPerModifier,
                                     std::span<const std::uint8_t> modifierMap);

// The modifier sets to grab: plain, Shift and Alt, each alone and with every combination of
// CapsLock and NumLock (NumLock left out when no modifier carries it). `altBits` 0 means Mod1.
std::vector<std::uint16_t> SystemKeyModifierSets(std::uint16_t altBits, std::uint16_t numLockBits);

// Which form a press with this modifier state is; none when other modifiers are held (Control,
// Shift with Alt, the Windows key).
std::optional<SystemKeyPress> SystemKeyPressOf(std::uint16_t state, std::uint16_t altBits,
                                               std::uint16_t numLockBits);

// The key's three forms as shortcuts of the desktop's global-shortcuts portal (Wayland): an id
// of Norvo's own, the text the desktop shows in its shortcut settings and the trigger proposed
// in the portal's notation ("SHIFT+F12"). Empty for none.
struct SystemKeyShortcut
{
    std::string id;
    std::string description;
    std::string trigger;
    SystemKeyPress press;
};
std::vector<SystemKeyShortcut> SystemKeyShortcuts(std::int32_t code);
// The form of an activated shortcut id; none for an id that is not the system key's.
std::optional<SystemKeyPress> SystemKeyPressOfShortcut(std::string_view id);

} // namespace norvo
