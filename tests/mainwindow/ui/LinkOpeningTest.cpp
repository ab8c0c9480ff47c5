// Links go to the desktop's opener whole; a link that runs a program is asked about first.

#include "mainwindow/ui/LinkOpening.h"

#include "platform/UserPort.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace norvo;

TEST(LinkOpening, LinksResolveToOneUrl)
{
    // One input link and the URL it should resolve to.
    struct Case
    {
        const char* link;
        const char* url; // empty: not opened
    };
    // Bare web names get an http scheme, mail addresses get mailto, and spaces are
    // percent-encoded. A path becomes a file URL. Plain words and an empty link resolve to
    // nothing.
    const Case cases[] = {
        {"www.example.org/a b", "http://www.example.org/a%20b"},
        {"bob@example.org", "mailto:bob@example.org"},
        {"https://example.org/?q=1;rm -rf ~", "https://example.org/?q=1;rm%20-rf%20~"},
        {"/tmp/notes file.txt", "file:///tmp/notes file.txt"},
        {"just words", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const LinkTarget target = ResolveLink(QString::fromUtf8(c.link));
        // An empty expected URL means the resolved target must be invalid.
        EXPECT_EQ(target.url.isValid(), *c.url != '\0');
        if (target.url.isValid()) {
            // The expected text is parsed with QUrl too, so the two are compared as URLs, not as
            // strings.
            EXPECT_EQ(target.url, QUrl(QString::fromUtf8(c.url)));
        }
    }
}

TEST(LinkOpening, AProgramIsRunOnlyAfterYes)
{
    test::TempDir dir;
    const QString script = QString::fromStdString(dir.file("tidy.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("echo hi\n");
    file.close();
    const QString text = QString::fromStdString(dir.file("plain.txt"));
    QFile plain(text);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    ScriptedUserPort port;
    std::vector<QUrl> opened;
    // Records each URL instead of opening it and reports success, so nothing is launched.
    const auto opener = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // After No, the script is not opened and exactly one question was asked, naming the script's
    // file.
    port.answerMessage(Answer::No);
    EXPECT_FALSE(OpenLink(script, port, opener));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find("tidy.sh"), std::string::npos);

    port.answerMessage(Answer::Yes);
    EXPECT_TRUE(OpenLink(script, port, opener));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(script));

    // A document opens without a question.
    port.clear();
    EXPECT_TRUE(OpenLink(text, port, opener));
    EXPECT_TRUE(port.messages().empty());
    EXPECT_EQ(opened.size(), 2u);
}
