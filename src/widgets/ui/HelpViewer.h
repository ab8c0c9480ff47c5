#pragma once
// The help calls. Help is a folder of HTML pages, one per topic number ("<number>.html") plus a
// contents page ("index.html"), shipped in share/norvo/help beside the program and opened in
// the desktop's browser. A topic without a page opens the contents instead, so a dialog whose
// page is still missing never leaves the user with nothing. Without a browser launcher, or when
// it fails, the page opens in the program's own viewer (frmHelp); a page that opens nowhere is
// named in a message.
//
// The folder and the way a page is opened can be replaced, so that tests check which page a
// call opens without starting a browser.

#include <QString>
#include <QUrl>
#include <functional>
#include <utility>

namespace norvo {

class HelpViewer
{
public:
    using Opener = std::function<bool(const QUrl&)>;

    // The viewer the program's windows use.
    static HelpViewer& instance();

    // `<executable folder>/../share/norvo/help`, the same for the build tree and an install.
    static QString defaultHelpFolder();

    void setHelpFolder(const QString& folder) { m_folder = folder; }
    QString helpFolder() const { return m_folder.isEmpty() ? defaultHelpFolder() : m_folder; }
    // An empty opener restores the desktop's: xdg-open where there is one (a launch that fails
    // afterwards still reaches the own viewer), else QDesktopServices::openUrl.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // The program's own viewer, given a page's path; empty restores frmHelp.
    using PageViewer = std::function<bool(const QString& path)>;
    void setOwnViewer(PageViewer viewer) { m_ownViewer = std::move(viewer); }
    // How a page that opened nowhere is reported; empty restores the program's message box.
    void setReporter(std::function<void(const QString&)> reporter)
    {
        m_reporter = std::move(reporter);
    }

    QString contentsPath() const;
    // The page of a topic; the contents page when the topic has none.
    QString topicPath(int topic) const;

    bool ShowHelpTopic(int topic);
    bool ShowHelpContents();
    // The old viewer's finder and key-word search have no counterpart in a folder of pages;
    // both show the contents, which lists every topic.
    bool ShowHelpFinder() { return ShowHelpContents(); }
    // Help on using help: its own page when shipped, else the contents.
    bool ShowHelpOnHelp();
    // A browser opened by the desktop is not ours to close; closing help forgets what was
    // shown, so the calls stay symmetrical for the shutdown sequence.
    void CloseHelp() { m_lastShown.clear(); }

    // The page of the last help call; empty before any and after CloseHelp.
    QString lastShown() const { return m_lastShown; }

private:
    bool open(const QString& path);
    bool launch(const QString& path);
    bool showOwn(const QString& path);

    QString m_folder;
    Opener m_opener;
    PageViewer m_ownViewer;
    std::function<void(const QString&)> m_reporter;
    QString m_lastShown;
};

// Shorthands for the program's viewer.
bool ShowHelpTopic(int topic);
bool ShowHelpContents();
void CloseHelp();

} // namespace norvo
