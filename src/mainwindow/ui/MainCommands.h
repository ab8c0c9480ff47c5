#pragma once
// The command table as the windows see it (mainwindow/CommandTable.h holds it): the tools of
// the main window whose commands exist. Every band shows all its tools from the start; a tool
// whose command is not built stays disabled whatever the program enables, so a half-built
// command can never be clicked. The router refuses a route for a command the table does not
// list as built.

#include <QString>
#include <QStringList>

namespace norvo::MainCommands {

// True when the tool's command exists (names compared without regard to case).
bool exists(const QString& tool);
// Every built command, tools and key-only commands alike.
const QStringList& all();
// The tools the window carries out itself (closing, showing and hiding its bars, the file
// list); the others are carried out by whoever listens to frm1::commandTriggered.
bool handledByWindow(const QString& tool);
// The keys a box or the tree handles on its own (Ctrl+F1 to Ctrl+F11 in the tree, Ctrl+Up and
// Ctrl+Down in a section, the menu key): listed for their state and the key list, not routed.
bool handledByWidget(const QString& tool);

} // namespace norvo::MainCommands
