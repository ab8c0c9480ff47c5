/*
 * Tests HelpViewer, which turns a topic number into a page in its help folder and falls back to
 * index.html when that page is missing. A page goes first to the opener. If the opener refuses, it
 * goes to the own-viewer callback or, when that is empty, to the program's frmHelp window. If
 * nothing can show it, the reporter gets a message naming the page. Further tests drive the
 * frmHelp window's link handling and the Escape key, and check the default help folder. The last
 * test checks that the shipped pages cover every topic number and that the contents page links to
 * each one.
 */
#include "widgets/ui/HelpViewer.h"

#include "widgets/ui/frmHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// An ASSERT here returns only from this helper, not from the test. The file is written out when
// the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(HelpViewer, OpensTheTopicPageOrElseTheContents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("250.html"), "<html>data sets</html>");
    writeFile(dir.filePath("index.html"), "<html>contents</html>");

    HelpViewer viewer;
    viewer.setHelpFolder(dir.path());
    QList<QUrl> opened;
    viewer.setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    // A topic's own file is used only if it exists; 251 and 0 have none, so both resolve to the
    // contents page.
    EXPECT_EQ(viewer.topicPath(250), dir.filePath("250.html"));
    EXPECT_EQ(viewer.topicPath(251), dir.filePath("index.html"));
    EXPECT_EQ(viewer.topicPath(0), dir.filePath("index.html"));

    EXPECT_TRUE(viewer.ShowHelpTopic(250));
    EXPECT_TRUE(viewer.ShowHelpTopic(64000));
    EXPECT_TRUE(viewer.ShowHelpContents());
    EXPECT_TRUE(viewer.ShowHelpOnHelp()); // no page of its own here
    // Each Show call hands the opener exactly one local-file URL, and every fallback is the same
    // index.html.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.filePath("250.html")));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir.filePath("index.html")));
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(dir.filePath("index.html")));
    EXPECT_EQ(opened[3], QUrl::fromLocalFile(dir.filePath("index.html")));

    // lastShown keeps the path from the last call until CloseHelp clears it.
    EXPECT_EQ(viewer.lastShown(), dir.filePath("index.html"));
    viewer.CloseHelp();
    EXPECT_TRUE(viewer.lastShown().isEmpty());
}

TEST(HelpViewer, WithoutALauncherThePageOpensInTheOwnViewerOrIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("index.html"), "<html>contents</html>");
    HelpViewer viewer;
    viewer.setHelpFolder(dir.path());
    // A refusing opener stands for a desktop with no launcher, which forces the next fallback.
    viewer.setOpener([](const QUrl&) { return false; });
    QStringList shown;
    viewer.setOwnViewer([&](const QString& path) {
        shown << path;
        return true;
    });
    QStringList reported;
    viewer.setReporter([&](const QString& message) { reported << message; });

    // Topic 250 has no page in this folder, so the own viewer gets index.html. Because that
    // succeeds, nothing is reported.
    EXPECT_TRUE(viewer.ShowHelpTopic(250));
    EXPECT_EQ(shown, QStringList{dir.filePath("index.html")});
    EXPECT_TRUE(reported.isEmpty());

    // Nowhere to open it: the message names the page.
    viewer.setHelpFolder(QStringLiteral("/nonexistent"));
    viewer.setOwnViewer({}); // the program's own window, which shows only pages that exist
    // The built-in window refuses a missing file, so the call fails and no window is created. The
    // message puts "\r\n" between its text and the path.
    EXPECT_FALSE(viewer.ShowHelpTopic(250));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0],
              QStringLiteral("The help page could not be opened:\r\n/nonexistent/index.html"));
    EXPECT_EQ(frmHelp::current(), nullptr);
}

TEST(HelpViewer, TheOwnViewerFollowsThePagesLinksAndNamesALinkItCannotOpen)
{
    HelpViewer viewer;
    // NORVO_DATA_DIR is joined to "/help" by string-literal concatenation.
    viewer.setHelpFolder(QStringLiteral(NORVO_DATA_DIR "/help"));
    viewer.setOpener([](const QUrl&) { return false; });
    ASSERT_TRUE(viewer.ShowHelpTopic(10));
    frmHelp* window = frmHelp::current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QFileInfo(window->browser()->source().toLocalFile()).fileName(), "10.html");
    EXPECT_FALSE(window->browser()->toPlainText().isEmpty());

    // A page of the help opens in the window, relative to the page shown.
    window->followLink(QUrl(QStringLiteral("index.html")));
    EXPECT_EQ(QFileInfo(window->browser()->source().toLocalFile()).fileName(), "index.html");

    // Anything else goes to the desktop; what it cannot open is named.
    QList<QUrl> asked;
    QStringList reported;
    window->opener = [&](const QUrl& url) {
        asked << url;
        return false;
    };
    window->report = [&](const QString& message) { reported << message; };
    window->followLink(QUrl(QStringLiteral("https://example.org/norvo")));
    // Only the external URL reaches the opener. The missing local page is reported with its
    // resolved path instead, and neither link changes the page shown.
    window->followLink(QUrl(QStringLiteral("missing-page.html")));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QUrl(QStringLiteral("https://example.org/norvo")));
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0],
              QStringLiteral("This link could not be opened:\r\nhttps://example.org/norvo"));
    EXPECT_TRUE(reported[1].endsWith(QStringLiteral("/help/missing-page.html")));
    EXPECT_EQ(QFileInfo(window->browser()->source().toLocalFile()).fileName(), "index.html");

    // One window serves every call.
    ASSERT_TRUE(viewer.ShowHelpTopic(200));
    // A second call reuses the existing window rather than making another.
    EXPECT_EQ(frmHelp::current(), window);
    // Escape puts it away.
    QTest::keyClick(window->browser(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // The window goes away only once posted deferred deletes run, and only then does current()
    // return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmHelp::current(), nullptr);
}

// Both paths are compared in canonical form, so symlinks or ".." in either one do not matter.
TEST(HelpViewer, FindsTheShippedPagesBesideTheExecutable)
{
    // The test program runs from the build tree's bin folder, as the programs do.
    EXPECT_EQ(QFileInfo(HelpViewer::defaultHelpFolder()).canonicalFilePath(),
              QFileInfo(QStringLiteral(NORVO_DATA_DIR "/help")).canonicalFilePath());
}

// Every topic a window asks for has a page, and the contents page reaches every page.
TEST(HelpViewer, ShippedPagesCoverTheTopicsAndTheContentsLinksThem)
{
    const QDir help(QStringLiteral(NORVO_DATA_DIR "/help"));
    // Each number needs a file named "<number>.html" in the help folder.
    const int topics[] = {10,  18,  40,  41,  55,  70,  85,  90,  92,  94,  100,  102,  120, 131,
                          132, 144, 150, 180, 200, 210, 212, 214, 216, 218, 220,  222,  224, 226,
                          228, 230, 240, 250, 252, 254, 256, 258, 260, 999, 1016, 1053, 1071};
    for (int topic : topics)
        EXPECT_TRUE(help.exists(QString::number(topic) + ".html")) << topic;

    QFile index(help.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString contents = QString::fromUtf8(index.readAll());
    QStringList linked;
    // The capture stops at a quote or a '#', so "page.html#part" is checked as "page.html". The
    // regex is static so it is compiled once.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    for (auto it = href.globalMatch(contents); it.hasNext();) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(help.exists(target)) << "index.html links to missing " << target.toStdString();
        linked << target;
    }
    // A page counts as listed only if an href names it exactly, with no folder prefix.
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString& page : pages) {
        if (page == "index.html")
            continue;
        EXPECT_TRUE(linked.contains(page)) << "index.html does not list " << page.toStdString();
    }
}

} // namespace
} // namespace norvo
