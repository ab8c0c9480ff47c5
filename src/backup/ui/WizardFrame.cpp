/*
 * Builds and drives the shared wizard window. The constructor only stores the caption and port;
 * the wizard's own constructor then calls buildFrame, which asks makePage for each page, adds the
 * hidden progress strip and the four buttons, and shows page 0. showPage keeps the button states
 * in step with the page index. next and back move one page and then run WizardDoStep for the page
 * entered. showProgressStrip swaps the whole frame for the strip.
 */
#include "backup/ui/WizardFrame.h"

#include "platform/UserPort.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace norvo {

// Only the pointer to caption is kept, so its text must stay valid for as long as exitWizard can
// run.
WizardFrame::WizardFrame(const char* caption, UserPort* port, QWidget* parent)
    : QDialog(parent), m_caption(caption), m_port(port)
{
    setWindowTitle(QString::fromLatin1(caption));
}

void WizardFrame::buildFrame(int pageCount, QWidget* progressStrip)
{
    m_pageCount = pageCount;
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    // This runs inside the wizard's constructor, so makePage may rely only on members set before
    // buildFrame is called.
    for (int i = 0; i < pageCount; ++i)
        m_pages->addWidget(makePage(i));
    layout->addWidget(m_pages);
    m_progressStrip = progressStrip;
    progressStrip->hide();
    layout->addWidget(progressStrip);

    auto* buttons = new QHBoxLayout;
    m_cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    m_cmdNext = new QPushButton(QStringLiteral("&Next"), this);
    m_cmdFinish = new QPushButton(QStringLiteral("&Finish"), this);
    m_cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    buttons->addStretch(1);
    for (QPushButton* button : {m_cmdBack, m_cmdNext, m_cmdFinish, m_cmdExit})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(m_cmdBack, &QPushButton::clicked, this, &WizardFrame::back);
    connect(m_cmdNext, &QPushButton::clicked, this, &WizardFrame::next);
    connect(m_cmdFinish, &QPushButton::clicked, this, &WizardFrame::finish);
    connect(m_cmdExit, &QPushButton::clicked, this, &WizardFrame::exitWizard);
    // Comes last because showPage touches all the buttons.
    showPage(0);
}

void WizardFrame::showPage(int page)
{
    m_page = page;
    m_pages->setCurrentIndex(page);
    // Example: with three pages, page 0 enables only Next, page 1 enables Back and Next, and page
    // 2 enables Back and Finish.
    m_cmdBack->setEnabled(page >= 1);
    m_cmdNext->setEnabled(page < m_pageCount - 1);
    m_cmdFinish->setEnabled(page == m_pageCount - 1);
}

void WizardFrame::showProgressStrip()
{
    m_pages->hide();
    for (QPushButton* button : {m_cmdBack, m_cmdNext, m_cmdFinish, m_cmdExit})
        button->hide();
    m_progressStrip->show();
    adjustSize();
    // Pending paint and layout events run now, so the strip can appear before control returns to
    // the caller.
    QApplication::processEvents();
}

void WizardFrame::next()
{
    if (m_page >= m_pageCount - 1)
        return;
    // The page changes first, so the step sees page() already on the new page.
    showPage(m_page + 1);
    (void)WizardDoStep(m_page);
}

void WizardFrame::back()
{
    if (m_page <= 0)
        return;
    showPage(m_page - 1);
    (void)WizardDoStep(m_page);
}

void WizardFrame::exitWizard()
{
    // Answering No leaves the wizard where it was.
    if (m_port->showMessage("Are you sure you wish to exit?", MsgCode::YesNoQuestion, m_caption) ==
        Answer::Yes)
        reject();
}

QLabel* WizardFrame::wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace norvo
