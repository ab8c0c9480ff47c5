#include "mainwindow/ui/NrvStatBar.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace norvo {

namespace {

constexpr int kIconSize = 16;

// Dark red, the 16-colour palette's colour 4, in which the message panel writes.
const QColor kMessageColour(0x80, 0x00, 0x00);

} // namespace

QIcon NrvStatBar::messageIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("appointment-soon"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("alarm-symbolic"));
    if (!icon.isNull())
        return icon;
    // A small alarm clock: red rim, white face, two hands.
    QPixmap pixmap(kIconSize * 2, kIconSize * 2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 20, 20), 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 5, 24, 24));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(16, 17), QPointF(16, 10));
    p.drawLine(QPointF(16, 17), QPointF(21, 19));
    return QIcon(pixmap);
}

NrvStatBar::NrvStatBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("picBx_1"));
    m_panels.resize(kPanelCount);
    const QFontMetrics metrics(font());
    for (int n = 1; n <= kPanelCount; ++n) {
        PanelParts& part = m_panels[n - 1];
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("pnl_%1").arg(n));
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(3, 0, 3, 0);
        layout->setSpacing(2);
        part.icon = new QLabel(frame);
        part.icon->setFixedSize(kIconSize, kIconSize);
        part.icon->hide();
        part.text = new QLabel(frame);
        part.text->setTextFormat(Qt::PlainText);
        layout->addWidget(part.icon);
        layout->addWidget(part.text, 1);
        part.frame = frame;
        frame->installEventFilter(this);

        int stretch = 0;
        switch (n) {
        case LockPanel:
            frame->setFixedWidth(kIconSize + 10);
            part.text->hide();
            part.hidden = true;
            frame->hide();
            break;
        case MessagePanel: {
            QFont bold = part.text->font();
            bold.setBold(true);
            part.text->setFont(bold);
            QPalette palette = part.text->palette();
            palette.setColor(QPalette::WindowText, kMessageColour);
            part.text->setPalette(palette);
            part.icon->setPixmap(messageIcon().pixmap(kIconSize, kIconSize));
            frame->setFixedWidth(QFontMetrics(bold).horizontalAdvance(QString(18, 'X')) +
                                 kIconSize + 14);
            break;
        }
        case LastPanel:
            frame->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("XXXXXXXX")) + 8);
            break;
        default:
            stretch = 1;
            break;
        }
        addPermanentWidget(frame, stretch);
    }
}

const NrvStatBar::PanelParts* NrvStatBar::parts(int panel) const
{
    return panel >= 1 && panel <= kPanelCount ? &m_panels[panel - 1] : nullptr;
}

NrvStatBar::PanelParts* NrvStatBar::parts(int panel)
{
    return panel >= 1 && panel <= kPanelCount ? &m_panels[panel - 1] : nullptr;
}

void NrvStatBar::setPanelText(int panel, const QString& text)
{
    if (PanelParts* p = parts(panel)) {
        if (p->text->text() != text)
            p->text->setText(text);
        p->frame->setToolTip(text);
    }
}

QString NrvStatBar::panelText(int panel) const
{
    const PanelParts* p = parts(panel);
    return p ? p->text->text() : QString();
}

void NrvStatBar::setPanelVisible(int panel, bool visible)
{
    if (PanelParts* p = parts(panel)) {
        p->hidden = !visible;
        p->frame->setVisible(visible);
    }
}

bool NrvStatBar::isPanelVisible(int panel) const
{
    const PanelParts* p = parts(panel);
    return p && !p->hidden;
}

void NrvStatBar::setPanelIcon(int panel, const QIcon& icon)
{
    if (PanelParts* p = parts(panel))
        p->icon->setPixmap(icon.pixmap(kIconSize, kIconSize));
}

void NrvStatBar::setPanelIconVisible(int panel, bool visible)
{
    if (PanelParts* p = parts(panel)) {
        p->iconShown = visible;
        p->icon->setVisible(visible);
    }
}

bool NrvStatBar::isPanelIconVisible(int panel) const
{
    const PanelParts* p = parts(panel);
    return p && p->iconShown;
}

QWidget* NrvStatBar::panel(int panel) const
{
    const PanelParts* p = parts(panel);
    return p ? p->frame : nullptr;
}

bool NrvStatBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 1; n <= kPanelCount; ++n)
            if (m_panels[n - 1].frame == watched) {
                emit panelClicked(n);
                break;
            }
    }
    return QStatusBar::eventFilter(watched, event);
}

} // namespace norvo
