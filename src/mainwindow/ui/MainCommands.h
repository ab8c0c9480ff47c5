#pragma once
// The command table: the tools of the main window whose commands exist. Every band shows all
// its tools from the start; a tool whose command is not listed here stays disabled whatever
// the program enables, so a half-built command can never be clicked. Wiring a new command is
// one line here plus its route in the CommandRouter (the controller that carries it out adds
// it); the router refuses a route for a tool this table does not list.

#include <QString>
#include <QStringList>

namespace norvo::MainCommands {

// True when the tool's command exists (names compared without regard to case).
bool exists(const QString& tool);
// Every listed tool.
const QStringList& all();
// The tools the window carries out itself (closing, showing and hiding its bars); the others
// are carried out by whoever listens to frm1::commandTriggered.
bool handledByWindow(const QString& tool);

} // namespace norvo::MainCommands
