#pragma once
// Names the session and the main window share: the window's title (platform/AppTitle.h), the
// ids of its two views and the codes of its deferred-event queue. Each is defined once; the
// window, the trees and the session all name them from here.

#include "platform/AppTitle.h"

namespace norvo {

// The views of the main window: the notes tree or the styles tree beside the editor.
inline constexpr int kNotesView = 1;
inline constexpr int kStylesView = 4;

// Codes of the main window's deferred-event queue (SessionWindow::postDelayedEvent): work that
// must wait until the event that asked for it has finished.
namespace DelayedEvent {
inline constexpr int kOpenPendingFile = 7; // the next file a second copy handed over
inline constexpr int kRefreshStats = 8;    // the status strip after a data set change
inline constexpr int kShowCurrentItem = 11;
inline constexpr int kTipOfTheDay = 23;
inline constexpr int kImportIntoFolder = 24; // the interchange file chosen for import
inline constexpr int kShowImport = 25;       // the import window for the chosen file
inline constexpr int kImportAsNewFile = 34;  // into the file just made for it
} // namespace DelayedEvent

} // namespace norvo
