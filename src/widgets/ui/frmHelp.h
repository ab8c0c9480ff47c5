#pragma once
// The program's own help viewer: the shipped help pages in a window of their own, for a desktop
// without a browser launcher (or one that failed). Links between the pages stay in the window;
// any other link goes to the desktop, and one that cannot be opened is named in a message.

#include <QPointer>
#include <QWidget>
#include <functional>

class QTextBrowser;
class QUrl;

namespace norvo {

class frmHelp : public QWidget
{
    Q_OBJECT

public:
    explicit frmHelp(QWidget* parent = nullptr);

    // Shows the page in the one help window, making it first; false when there is no such page.
    static bool ShowPage(const QString& path);
    // The help window while it is open.
    static frmHelp* current();

    QTextBrowser* browser() const { return m_browser; }
    // What a click on the link does (the page's links are relative to the shown page).
    void followLink(const QUrl& link);

    // How links outside the help are opened (the desktop's way when empty), and how a link that
    // could not be is reported; both replaceable for tests.
    std::function<bool(const QUrl&)> opener;
    std::function<void(const QString& message)> report;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace norvo
