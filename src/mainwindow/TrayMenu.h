#pragma once
// The tray menu (popTrayRt) and the capture items of the window menu: their captions and the
// rules that enable and check them, as pure functions of the window's state and the three
// capture flags, so the menus and the tests ask the same thing.
//
// The capture flags are options 9 (auto capture of the clipboard), 39 (always pop up the quick
// link window) and 10 (pop it up for copies made in the browser).

#include "settings/OptionList.h"

#include <string>
#include <string_view>
#include <vector>

namespace norvo {

struct CaptureFlags
{
    bool autoCapture = false;
    bool always = false;
    bool fromBrowser = false;
    friend bool operator==(const CaptureFlags&, const CaptureFlags&) = default;
};

CaptureFlags CaptureFlagsOf(const OptionList& options);
void StoreCaptureFlags(OptionList& options, const CaptureFlags& flags);

struct TrayWindowState
{
    bool visible = true;
    bool minimised = false;
    bool maximised = false;
    bool dataLoaded = false;
    // The quick link window exists in this build; without it "Norvo! &Link" has nothing to
    // open and stays off.
    bool linkWindow = false;
};

// The tray menu's indices; 3, 5 and 7 are separators.
namespace TrayItem {
inline constexpr int kRestore = 0;
inline constexpr int kMinimize = 1;
inline constexpr int kMaximize = 2;
inline constexpr int kClose = 4;
inline constexpr int kLink = 6;
inline constexpr int kAutoCapture = 8;
inline constexpr int kAlwaysPopup = 9;
inline constexpr int kFromBrowser = 10;
} // namespace TrayItem

// The system menu's item numbers, offered in the window's own menu.
namespace SysMenuItem {
inline constexpr int kLink = 512;
inline constexpr int kAutoCapture = 513;
inline constexpr int kAlwaysPopup = 514;
inline constexpr int kFromBrowser = 515;
} // namespace SysMenuItem

struct MenuItemInfo
{
    int id = 0;            // tray index or system menu number; -1 a separator
    std::string_view name; // object name
    std::string_view caption;
    bool checkable = false;
};

// In menu order, separators included.
const std::vector<MenuItemInfo>& TrayMenuItems();
const std::vector<MenuItemInfo>& SysMenuItems();

bool TrayItemEnabled(int index, const TrayWindowState& window, const CaptureFlags& flags);
bool TrayItemChecked(int index, const CaptureFlags& flags);
bool SysMenuItemEnabled(int id, const TrayWindowState& window, const CaptureFlags& flags);
bool SysMenuItemChecked(int id, const CaptureFlags& flags);

// The flags after the user chose a capture item (tray index 8 to 10 or system item 513 to 515);
// any other item leaves them as they are.
CaptureFlags ToggledCaptureFlag(int id, CaptureFlags flags);

// The tray icon's tip: the window caption, at most 63 characters (the tip held 64 with its
// terminating zero), counted in characters of the UTF-8 text.
std::string TrayTip(std::string_view caption);

} // namespace norvo
