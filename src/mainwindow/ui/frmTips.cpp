/*
 * Shows one tip at a time from a TipOfTheDay built from the application folder and the system
 * parameters, with the tick box set from the show tips flag. The constructor lays out the window
 * and puts up the first tip, and Next Tip asks TipOfTheDay for another. Whichever way the window
 * closes, done() hands the tick state to TipOfTheDay::finish once.
 */
#include "mainwindow/ui/frmTips.h"

#include "platform/ModalCount.h"
#include "settings/SystemParmsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace norvo {

frmTips::frmTips(SystemParmsFile& file, UserPort& port, QWidget* parent)
    : QDialog(parent), m_file(file), m_port(port), m_tips(file.appDir(), file.parms()),
      m_lblTip(new QLabel(this)),
      m_chkShow(new QCheckBox(tr("Show Tips each time Norvo! starts"), this)),
      m_cmdNext(new QPushButton(tr("&Next Tip"), this)),
      m_cmdClose(new QPushButton(tr("&Close"), this))
{
    setObjectName(QStringLiteral("frmTips"));
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_chkShow->setObjectName(QStringLiteral("chkShow"));
    m_cmdNext->setObjectName(QStringLiteral("cmdNext"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    setWindowTitle(tr("Norvo! - Tip of the Day"));

    auto* heading = new QLabel(tr("Did you know..."), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // The heading is 1.3 times the label's default point size, so 9 pt becomes 11.7 pt.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    auto* bulb = new QLabel(this);
    bulb->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    bulb->setAlignment(Qt::AlignTop);

    m_lblTip->setTextFormat(Qt::PlainText);
    m_lblTip->setWordWrap(true);
    m_lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int em = m_lblTip->fontMetrics().averageCharWidth();
    // The tip area never gets narrower than about 50 average characters or shorter than 6 lines of
    // text.
    m_lblTip->setMinimumSize(em * 50, m_lblTip->fontMetrics().lineSpacing() * 6);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    auto* text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(m_lblTip, 1);
    auto* inner = new QHBoxLayout(panel);
    inner->addWidget(bulb);
    inner->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkShow);
    buttons->addStretch();
    buttons->addWidget(m_cmdNext);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    // Any non-zero flag ticks the box.
    m_chkShow->setChecked(file.parms().showTips != 0);
    // Close is the default button, so Enter closes the window.
    m_cmdClose->setDefault(true);
    connect(m_cmdNext, &QPushButton::clicked, this, &frmTips::showNextTip);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // The first tip is set before the window is shown, so tipText() already has one right after
    // construction.
    showNextTip();
}

int frmTips::ShowTips()
{
    // The scope keeps the modal count raised for the whole of exec() and lowers it again on
    // return.
    ModalCount::Scope modal;
    return exec();
}

QString frmTips::tipText() const
{
    return m_lblTip->text();
}

void frmTips::done(int result)
{
    // Every way out (Close, Escape, the window's close box) stores the box's state once.
    if (!m_finished) {
        // The flag is set before finish runs, and finish's result is dropped; a later done() only
        // closes the window.
        m_finished = true;
        (void)TipOfTheDay::finish(m_chkShow->isChecked(), m_file, m_port);
    }
    QDialog::done(result);
}

void frmTips::showNextTip()
{
    m_lblTip->setText(QString::fromStdString(m_tips.next()));
}

} // namespace norvo
