#pragma once
// Placing windows: centring, remembering a tool window's place in the "Windows" section of the
// settings file (see foundation/WindowPosition.h for the stored form and the restore rule), and
// raising windows above others.

#include <string>

class QWidget;

namespace norvo {

class PrivateIni;

// Centres the window on the screen it is on (the primary screen before it is first shown).
void CentreWindow(QWidget* window);

// Puts the window where it was last left, or centres it (see WindowPosition::restoreOf). A
// stored place that no screen shows any more, as after unplugging a monitor, centres the window
// too, so that it cannot open out of reach. The ini object's section is restored afterwards.
void restoreWindowPosition(QWidget* window, PrivateIni& ini, const std::string& key, bool sizeable);
// Stores left, top, width and height in twips under `key`; a minimised or maximised window
// stores its normal place. False when the settings file could not be written.
bool saveWindowPosition(QWidget* window, PrivateIni& ini, const std::string& key);

// Raises the window above the others and gives it the focus, without keeping it on top.
void BringToFront(QWidget* window);
// Keeps the window above all others, or lets it go back among them.
void SetTopMost(QWidget* window, bool topMost);

} // namespace norvo
