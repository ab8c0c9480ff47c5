/*
 * Turns each help call into a page path under the help folder, then hands the path to open. open
 * records the path, tries the launcher, then the own viewer, and reports a page that opened
 * nowhere. The launcher is the injected opener when one is set, else xdg-open run as a child
 * process whose outcome arrives later through signals, else QDesktopServices. One function-local
 * instance holds the folder, the hooks and the last page, and the free functions forward to it.
 */
#include "widgets/ui/HelpViewer.h"

#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/frmHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

namespace norvo {

HelpViewer& HelpViewer::instance()
{
    // Created on first use and destroyed at program exit.
    static HelpViewer viewer;
    return viewer;
}

QString HelpViewer::defaultHelpFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/norvo/help"));
}

QString HelpViewer::contentsPath() const
{
    return QDir(helpFolder()).filePath(QStringLiteral("index.html"));
}

QString HelpViewer::topicPath(int topic) const
{
    if (topic > 0) {
        // Topic 12 gives "<folder>/12.html"; a topic of zero or less, or one whose file is absent,
        // falls back to index.html.
        const QString page = QDir(helpFolder()).filePath(QString::number(topic) + ".html");
        if (QFileInfo(page).isFile())
            return page;
    }
    return contentsPath();
}

bool HelpViewer::ShowHelpTopic(int topic)
{
    return open(topicPath(topic));
}

bool HelpViewer::ShowHelpContents()
{
    return open(contentsPath());
}

bool HelpViewer::ShowHelpOnHelp()
{
    const QString page = QDir(helpFolder()).filePath(QStringLiteral("helponhelp.html"));
    return open(QFileInfo(page).isFile() ? page : contentsPath());
}

namespace {

// Launchers still running. xdg-open may wait for the browser it started, and ending the program
// must not end the browser: these are let go of only once they finish.
std::vector<QProcess*>& runningLaunchers()
{
    static std::vector<QProcess*> launchers;
    return launchers;
}

} // namespace

bool HelpViewer::open(const QString& path)
{
    // Recorded before any attempt, so lastShown names the page even when opening fails.
    m_lastShown = path;
    // The own viewer is tried here only when the launcher fails at once; xdg-open reports success
    // here, and its later failure reaches the own viewer through finish.
    if (launch(path) || showOwn(path))
        return true;
    const QString message = QStringLiteral("The help page could not be opened:\r\n") + path;
    if (m_reporter)
        m_reporter(message);
    else
        ShowMessage(message, MsgCode::OkInformation, QString::fromLatin1(kProgramTitle));
    return false;
}

bool HelpViewer::launch(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // An injected opener decides alone; neither xdg-open nor QDesktopServices is tried after it.
    if (m_opener)
        return m_opener(url);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);
    // xdg-open says whether it found a browser only by how it ends: a failure shows the page in
    // the own viewer after all.
    auto* process = new QProcess;
    // The process has no parent, so this list is what refers to it until finish removes it.
    runningLaunchers().push_back(process);
    // Shared by both signal handlers: drops the process from the list, deletes it once control is
    // back in the event loop, and shows the page in the own viewer only on failure.
    const auto finish = [this, process, path](bool failed) {
        std::vector<QProcess*>& launchers = runningLaunchers();
        launchers.erase(std::remove(launchers.begin(), launchers.end(), process), launchers.end());
        process->deleteLater();
        if (failed)
            (void)showOwn(path);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [finish](int code, QProcess::ExitStatus status) {
                         // A crash or any non-zero exit code counts as failure.
                         finish(status != QProcess::NormalExit || code != 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish](QProcess::ProcessError error) {
                         // After FailedToStart, finished is never emitted; after a crash it is, so
                         // handling other errors here would run finish twice.
                         if (error == QProcess::FailedToStart)
                             finish(true);
                     });
    process->start(xdgOpen, {url.toString()});
    // Success is reported as soon as the start is requested; the real outcome comes through the
    // signals.
    return true;
}

bool HelpViewer::showOwn(const QString& path)
{
    return m_ownViewer ? m_ownViewer(path) : frmHelp::ShowPage(path);
}

bool ShowHelpTopic(int topic)
{
    // Each shorthand forwards to the shared instance, so hooks set on it apply here too.
    return HelpViewer::instance().ShowHelpTopic(topic);
}

bool ShowHelpContents()
{
    return HelpViewer::instance().ShowHelpContents();
}

void CloseHelp()
{
    HelpViewer::instance().CloseHelp();
}

} // namespace norvo
