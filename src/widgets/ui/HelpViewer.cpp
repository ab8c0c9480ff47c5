#include "widgets/ui/HelpViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace norvo {

HelpViewer& HelpViewer::instance()
{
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

bool HelpViewer::open(const QString& path)
{
    m_lastShown = path;
    const QUrl url = QUrl::fromLocalFile(path);
    return m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
}

bool ShowHelpTopic(int topic)
{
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
