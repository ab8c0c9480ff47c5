#pragma once
// Dialogs belong to the main window. Many dialogs are opened without a parent (a message box
// when no window is active, a dialog asked for by the core through the user port); the desktop
// then treats each as a window of its own, with a task bar entry and minimise and maximise
// buttons, placed anywhere. Once installed, every dialog shown without a parent window is made
// transient for the main window, as a dialog opened from it would be.

class QWidget;

namespace norvo {

// Makes `main` the owner of parentless dialogs for as long as it lives.
void OwnParentlessDialogs(QWidget* main);

} // namespace norvo
