/*
 * Shows help pages in one shared help window that deletes itself when closed. ShowPage creates
 * that window on first use, keeps it in a guarded pointer that turns null once the window is
 * deleted, and loads the page. Every link click goes through followLink, which keeps existing
 * local files inside the browser and passes everything else to the opener hook or the desktop,
 * reporting failures through the report hook or a message box. The window title follows the loaded
 * page's document title.
 */
#include "widgets/ui/frmHelp.h"

#include "platform/AppTitle.h"
#include "platform/UserPort.h"
#include "widgets/ui/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace norvo {

namespace {

// A QPointer, so closing the window, which deletes it through WA_DeleteOnClose, leaves null here
// and the next ShowPage builds a fresh window.
QPointer<frmHelp>& theWindow()
{
    static QPointer<frmHelp> window;
    return window;
}

} // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Norvo! Help"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    forward->setObjectName(QStringLiteral("cmdForward"));
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // Every click comes here first: pages of the help stay in the window, the rest do not.
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser, 1);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] {
        const QFileInfo page(m_browser->source().toLocalFile());
        // Contents opens index.html in the folder of the page now shown, through followLink, so a
        // missing index is reported like any broken link.
        followLink(QUrl::fromLocalFile(page.dir().filePath(QStringLiteral("index.html"))));
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &frmHelp::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Norvo! Help")
                                       : title + QStringLiteral(" - Norvo! Help"));
    });
    resize(720, 560);
}

frmHelp* frmHelp::current()
{
    return theWindow();
}

bool frmHelp::ShowPage(const QString& path)
{
    // Checked before any window exists, so a missing page neither opens an empty window nor
    // replaces the page already shown.
    if (!QFileInfo(path).isFile())
        return false;
    QPointer<frmHelp>& window = theWindow();
    if (!window)
        window = new frmHelp;
    window->m_browser->setSource(QUrl::fromLocalFile(path));
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void frmHelp::keyPressEvent(QKeyEvent* event)
{
    // A help window is read and put away: Escape closes it, as it would a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmHelp::followLink(const QUrl& link)
{
    // Links resolve against the shown page: a link to topic.html from /help/a/index.html becomes
    // /help/a/topic.html.
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile()) {
        m_browser->setSource(target);
        return;
    }
    // A local file that does not exist, or an invalid URL, is never handed to the desktop and goes
    // straight to the report.
    const bool opened = target.isValid() && !target.isLocalFile() &&
                        (opener ? opener(target) : QDesktopServices::openUrl(target));
    if (opened)
        return;
    const QString message = QStringLiteral("This link could not be opened:\r\n") +
                            (target.isLocalFile() ? target.toLocalFile() : target.toString());
    // Without a report hook the failure appears as an information box titled with the program
    // title.
    if (report)
        report(message);
    else
        ShowMessage(message, MsgCode::OkInformation, QString::fromLatin1(kProgramTitle));
}

} // namespace norvo
