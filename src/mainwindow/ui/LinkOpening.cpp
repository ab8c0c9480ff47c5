/*
 * Turns link text into one URL with ResolveLink() and hands it to a single opener in OpenLink().
 * Resolving only rewrites and parses the text, plus a look at the file when the URL is local. The
 * question before running a program is asked only for local files that runsAsProgram() flags.
 */
#include "mainwindow/ui/LinkOpening.h"

#include "platform/AppTitle.h"
#include "platform/UserPort.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace norvo {

namespace {

bool runsAsProgram(const QFileInfo& file)
{
    // A directory is never treated as a program, even with an execute bit or a listed suffix.
    if (file.isDir())
        return false;
    static const QStringList kRunnable = {
        "sh",       "bash",    "zsh", "csh", "ksh", "fish", "py",  "pl",  "rb",  "php",
        "js",       "jar",     "run", "bin", "exe", "com",  "bat", "cmd", "vbs", "ps1",
        "appimage", "desktop", "msi", "scr", "pif", "lnk",  "cpl", "hta", "wsf", "command"};
    // Either execute permission or a listed suffix counts. The suffix is the part after the last
    // dot, matched ignoring case, so "Setup.EXE" counts.
    return file.isExecutable() || kRunnable.contains(file.suffix(), Qt::CaseInsensitive);
}

} // namespace

LinkTarget ResolveLink(const QString& link)
{
    QString target = link.trimmed();
    LinkTarget out;
    // Blank text yields an invalid URL, which OpenLink() reports as not opened.
    if (target.isEmpty())
        return out;
    if (target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1String("~/"))) {
        // "~/notes.txt" becomes the home path followed by "/notes.txt".
        if (target.startsWith(QLatin1Char('~')))
            target = QDir::homePath() + target.mid(1);
        out.url = QUrl::fromLocalFile(target);
    } else {
        // Text with "@" and no scheme is taken as a mail address. "news:" and "mailto:" are
        // excluded because they contain no "://" and would otherwise get a second prefix.
        if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            target.prepend(QLatin1String("http://"));
        else if (!target.contains(QLatin1String("://")) &&
                 !target.startsWith(QLatin1String("news:"), Qt::CaseInsensitive) &&
                 !target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) &&
                 target.contains(QLatin1Char('@')))
            target.prepend(QLatin1String("mailto:"));
        out.url = QUrl(target, QUrl::TolerantMode);
        // A plain name such as "notes.txt" parses as a valid scheme-less URL and is cleared here.
        if (out.url.isValid() && out.url.scheme().isEmpty())
            out.url = QUrl(); // a relative name has no place to open from
    }
    // Only local file URLs are checked, so web and mail links never bring up the question.
    if (out.url.isValid() && out.url.isLocalFile())
        out.runsProgram = runsAsProgram(QFileInfo(out.url.toLocalFile()));
    return out;
}

bool OpenLink(const QString& link, UserPort& port, const std::function<bool(const QUrl&)>& opener)
{
    const LinkTarget target = ResolveLink(link);
    if (!target.url.isValid())
        return false;
    // Any answer other than Yes returns false without opening.
    if (target.runsProgram &&
        port.showMessage("This link starts a program:\r\n" +
                             target.url.toLocalFile().toStdString() + "\r\n\r\nRun it?",
                         MsgCode::YesNoQuestion, kProgramTitle) != Answer::Yes)
        return false;
    // A supplied opener replaces the desktop's.
    return opener ? opener(target.url) : QDesktopServices::openUrl(target.url);
}

} // namespace norvo
