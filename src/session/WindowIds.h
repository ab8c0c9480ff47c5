#pragma once
// Names the session and the main window share: the window's title (platform/AppTitle.h), the
// ids of its two views and the codes of its deferred-action queues (session/PostedCodes.h).
// Each is defined once; the window, the trees and the session all name them from here.

#include "platform/AppTitle.h"
#include "session/PostedCodes.h"

namespace norvo {

// The views of the main window: the notes tree or the styles tree beside the editor.
inline constexpr int kNotesView = 1;
inline constexpr int kStylesView = 4;

} // namespace norvo
