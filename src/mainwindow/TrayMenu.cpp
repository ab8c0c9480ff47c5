/*
 * The captions are static tables, and the enabling and checking rules are switches keyed by tray
 * index. The window-menu functions translate their numbers 512 to 515 into tray indices and reuse
 * the tray rules, so both menus always agree. CaptureFlagsOf and StoreCaptureFlags move the three
 * flags between the option list and CaptureFlags. TrayTip trims the caption for the icon's tip.
 */
#include "mainwindow/TrayMenu.h"

namespace norvo {

CaptureFlags CaptureFlagsOf(const OptionList& options)
{
    return {options.autoCaptureClipboard(), options.autoPopupAlways(),
            options.autoPopupFromBrowser()};
}

void StoreCaptureFlags(OptionList& options, const CaptureFlags& flags)
{
    // Each flag is stored on its own and no dependency between them is enforced: "always" can stay
    // set while auto capture is off. The enabling rules only grey it.
    options.setFlag(OptionList::AutoCaptureClipboard, flags.autoCapture);
    options.setFlag(OptionList::AutoPopupFromBrowser, flags.fromBrowser);
    options.setFlag(OptionList::AutoPopupAlways, flags.always);
}

const std::vector<MenuItemInfo>& TrayMenuItems()
{
    // Separators carry id -1, which falls to the default case of both rules and so is neither
    // enabled nor checked.
    static const std::vector<MenuItemInfo> items = {
        {TrayItem::kRestore, "popTray_0", "&Restore", false},
        {TrayItem::kMinimize, "popTray_1", "Mi&nimize", false},
        {TrayItem::kMaximize, "popTray_2", "Ma&ximize", false},
        {-1, {}, {}, false},
        {TrayItem::kClose, "popTray_4", "&Close", false},
        {-1, {}, {}, false},
        {TrayItem::kLink, "popTray_6", "Norvo! &Link", false},
        {-1, {}, {}, false},
        {TrayItem::kAutoCapture, "popTray_8", "&Auto Capture Clipboard", true},
        {TrayItem::kAlwaysPopup, "popTray_9", "Al&ways PopUp", true},
        {TrayItem::kFromBrowser, "popTray_10", "Popup From &Browser", true},
    };
    return items;
}

const std::vector<MenuItemInfo>& SysMenuItems()
{
    static const std::vector<MenuItemInfo> items = {
        {SysMenuItem::kLink, "sysMenu_512", "Norvo! &Link", false},
        {-1, {}, {}, false},
        {SysMenuItem::kAutoCapture, "sysMenu_513", "&Auto Capture Clipboard", true},
        {SysMenuItem::kAlwaysPopup, "sysMenu_514", "Auto Popup Al&ways", true},
        {SysMenuItem::kFromBrowser, "sysMenu_515", "Auto Popup from &Browser", true},
    };
    return items;
}

bool TrayItemEnabled(int index, const TrayWindowState& window, const CaptureFlags& flags)
{
    const bool normal = !window.minimised && !window.maximised;
    switch (index) {
    // Restore is offered when the window is minimised, maximised or hidden. A visible window of
    // normal size has it off.
    case TrayItem::kRestore:
        return !normal || !window.visible;
    case TrayItem::kMinimize:
        return window.visible && !window.minimised;
    case TrayItem::kMaximize:
        // Maximize is off only while the window is both visible and maximised.
        return !window.maximised || !window.visible;
    case TrayItem::kClose:
    case TrayItem::kAutoCapture:
        return true;
    case TrayItem::kLink:
        return window.dataLoaded && window.linkWindow;
    case TrayItem::kAlwaysPopup:
        // "Always" needs auto capture. "From browser" also needs "always" to be off: with
        // autoCapture and always both set, item 10 is greyed.
        return flags.autoCapture;
    case TrayItem::kFromBrowser:
        return flags.autoCapture && !flags.always;
    default:
        return false;
    }
}

bool TrayItemChecked(int index, const CaptureFlags& flags)
{
    switch (index) {
    case TrayItem::kAutoCapture:
        return flags.autoCapture;
    case TrayItem::kAlwaysPopup:
        return flags.always;
    case TrayItem::kFromBrowser:
        return flags.fromBrowser;
    default:
        return false;
    }
}

namespace {

// Numbers outside 512 to 515 map to -1, which both rules answer with false.
int trayIndexOf(int sysItem)
{
    switch (sysItem) {
    case SysMenuItem::kLink:
        return TrayItem::kLink;
    case SysMenuItem::kAutoCapture:
        return TrayItem::kAutoCapture;
    case SysMenuItem::kAlwaysPopup:
        return TrayItem::kAlwaysPopup;
    case SysMenuItem::kFromBrowser:
        return TrayItem::kFromBrowser;
    default:
        return -1;
    }
}

} // namespace

bool SysMenuItemEnabled(int id, const TrayWindowState& window, const CaptureFlags& flags)
{
    // The window menu greys exactly what the tray menu disables: 514 and 515 with auto capture
    // off, 515 while always pop-up is on.
    return TrayItemEnabled(trayIndexOf(id), window, flags);
}

bool SysMenuItemChecked(int id, const CaptureFlags& flags)
{
    // Greyed items keep their check marks.
    return TrayItemChecked(trayIndexOf(id), flags);
}

CaptureFlags ToggledCaptureFlag(int id, CaptureFlags flags)
{
    // Ids from 512 up are treated as system menu numbers, and lower ids as tray indices. Both 514
    // and 9 toggle "always", while 512 maps to Link and changes nothing. Whether the item is
    // enabled is not checked here.
    const int index = id >= SysMenuItem::kLink ? trayIndexOf(id) : id;
    if (index == TrayItem::kAutoCapture)
        flags.autoCapture = !flags.autoCapture;
    else if (index == TrayItem::kAlwaysPopup)
        flags.always = !flags.always;
    else if (index == TrayItem::kFromBrowser)
        flags.fromBrowser = !flags.fromBrowser;
    return flags;
}

std::string TrayTip(std::string_view caption)
{
    constexpr std::size_t kMax = 63;
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < caption.size(); ++end) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(caption[end]) & 0xC0) != 0x80 && characters++ == kMax)
            break;
    }
    return std::string(caption.substr(0, end));
}

} // namespace norvo
