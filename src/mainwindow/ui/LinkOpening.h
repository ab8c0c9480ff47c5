#pragma once
// Opening a note's link. Every link goes to the desktop's opener as one URL, never through a
// shell, so no part of it is ever read as a command; a link to a file that would run as a
// program (an executable file, a script, a desktop entry) is opened only after asking.

#include <QString>
#include <QUrl>
#include <functional>

namespace norvo {

class UserPort;

struct LinkTarget
{
    QUrl url;                 // invalid when the link cannot be opened
    bool runsProgram = false; // a local file the opener would run
};

// "www." links become http, bare addresses with "@" mailto, paths local file URLs.
LinkTarget ResolveLink(const QString& link);

// Resolves and opens the link through `opener` (the desktop's by default), asking first when
// it runs a program. False when it was not opened (invalid, declined, the opener failed).
bool OpenLink(const QString& link, UserPort& port,
              const std::function<bool(const QUrl&)>& opener = {});

} // namespace norvo
