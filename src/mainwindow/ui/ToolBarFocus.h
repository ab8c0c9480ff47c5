#pragma once
// Toolbar buttons are for the mouse. The keyboard reaches their commands through the menus and
// the keyboard map; a button that took the focus (by Tab, or when a section's box was hidden
// under the caret) would take the next typed text, and a blank would press it.

class QMainWindow;

namespace norvo {

// Takes every widget of the window's toolbars out of the focus chain, those added later too.
void KeepToolBarsOutOfFocus(QMainWindow* window);

} // namespace norvo
