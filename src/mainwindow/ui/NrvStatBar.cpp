/*
 * Implements the panel status bar. Panels live in m_panels and are numbered from 1 through at().
 * Every setter ends in changed(), which lays the bar out again and repaints it unless redraw is
 * off. layoutPanels computes each visible panel's rect from fixed widths and spring shares, and
 * ensureLayout redoes that lazily when the bar's size differs, so geometry queries, tooltips,
 * clicks and painting all read the same rects. paintEvent replaces QStatusBar's own drawing with
 * frame, border, icon, caption and percent bar, in that order.
 */
#include "mainwindow/ui/NrvStatBar.h"

#include "widgets/ui/ShippedIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <qdrawutil.h>

namespace norvo {

namespace {

constexpr int kIconSize = 16;
constexpr int kIconPanelWidth = 20;
// The icon's 16 pixels plus its 2-pixel offset from the panel's left edge.
constexpr int kIconIndent = 18;
constexpr int kGap = 2;

// Colours of the 16-colour palette: 1 dark blue (percent bars), 4 dark red (messages).
const QColor kDarkBlue(0x00, 0x00, 0x80);
const QColor kDarkRed(0x80, 0x00, 0x00);

// Unlisted kinds (Spring, IconKind, out-of-range values) get no text, so fixedWidth gives them
// only its 6-pixel margin.
QString sampleText(int kind)
{
    switch (kind) {
    case NrvStatBar::DateKind:
        return QStringLiteral("XX/XX/XXXX");
    case NrvStatBar::TimeKind:
        return QStringLiteral("XX:XX xx");
    case NrvStatBar::EightKind:
        return QStringLiteral("XXXXXXXX");
    case NrvStatBar::CapsKind:
        return QStringLiteral("CAP");
    case NrvStatBar::NumKind:
        return QStringLiteral("NUM");
    case NrvStatBar::ScrollKind:
        return QStringLiteral("SCR");
    case NrvStatBar::RightKind:
        return QStringLiteral("XXXX");
    case NrvStatBar::MessageKind:
        return QString(18, QLatin1Char('X'));
    default:
        return {};
    }
}

} // namespace

QPixmap NrvStatBar::messagePicture()
{
    // A theme icon is preferred; the drawn clock is used only when the theme has none.
    const QIcon icon = ShippedIcons::themed(QStringLiteral("appointment-soon"));
    if (!icon.isNull())
        return icon.pixmap(kIconSize, kIconSize);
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
    p.end();
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

NrvStatBar::NrvStatBar(QWidget* parent) : QStatusBar(parent), m_pctColour(kDarkBlue)
{
    setObjectName(QStringLiteral("picBx_1"));
    setSizeGripEnabled(false);
    setBackgroundRole(QPalette::Button);
    // InitializeStatusBar can hide the bar but never shows it, so showing it is left to the owner.
    hide();
}

void NrvStatBar::addMainWindowPanels()
{
    // The lock panel is added hidden, so it takes no width until SetPanelVisible turns it on.
    PanelSpec lock;
    lock.kind = IconKind;
    lock.visible = false;
    AddPanel(lock);
    // Three default specs: sunken springs that share the width the fixed panels leave.
    AddPanel({});
    AddPanel({});
    AddPanel({});
    PanelSpec message;
    message.kind = MessageKind;
    message.bold = true;
    message.fontColour = kDarkRed;
    message.picture = messagePicture();
    // AddPanel returns 5 here; the picture stays loaded, so SetIconVisible can show it later
    // without reloading.
    SetIconVisible(AddPanel(message), false);
    PanelSpec browser;
    browser.kind = IconKind;
    AddPanel(browser);
    InitializeStatusBar();
}

// ---- Panels ------------------------------------------------------------------------------

NrvStatBar::Panel* NrvStatBar::at(int panel)
{
    // Number 0 or one past the end gives null, which every caller treats as "ignore" or an empty
    // result.
    return panel >= 1 && panel <= m_panels.size() ? &m_panels[panel - 1] : nullptr;
}

const NrvStatBar::Panel* NrvStatBar::at(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? &m_panels[panel - 1] : nullptr;
}

int NrvStatBar::AddPanel(const PanelSpec& spec)
{
    Panel panel;
    panel.spec = spec;
    panel.iconShown = !spec.picture.isNull();
    m_panels.append(panel);
    // A new panel changes every spring's width, so the whole bar is laid out again.
    changed(panelCount(), true);
    return panelCount();
}

void NrvStatBar::ChangePanel(int panel, const PanelSpec& spec)
{
    if (Panel* p = at(panel)) {
        p->spec = spec;
        p->iconShown = !spec.picture.isNull();
        // A replaced panel loses any progress bar it was showing.
        p->percent = 0;
        changed(panel, true);
    }
}

NrvStatBar::PanelSpec NrvStatBar::panelSpec(int panel) const
{
    const Panel* p = at(panel);
    return p ? p->spec : PanelSpec{};
}

void NrvStatBar::InitializeStatusBar()
{
    if (m_panels.isEmpty()) {
        hide();
        return;
    }
    int tallest = 0;
    // Hidden panels count too, so showing one later never needs a taller bar; a tallest height of
    // 14 gives a 22-pixel bar.
    for (const Panel& panel : m_panels)
        tallest = std::max(tallest, QFontMetrics(fontOf(panel.spec)).boundingRect("TEST").height());
    setFixedHeight(tallest + 8);
    layoutPanels();
    update();
}

void NrvStatBar::UpdateCaption(int panel, const QString& text)
{
    Panel* p = at(panel);
    // Repeating the same text returns early, so it does not clear a progress bar laid over the
    // panel.
    if (!p || p->spec.caption == text)
        return;
    p->spec.caption = text;
    p->percent = 0;
    // No relayout: a fixed panel's width comes from its kind's sample text, not from its caption.
    changed(panel, false);
}

QString NrvStatBar::Caption(int panel) const
{
    const Panel* p = at(panel);
    return p ? p->spec.caption : QString();
}

void NrvStatBar::SetPanelVisible(int panel, bool visible)
{
    if (Panel* p = at(panel); p && p->spec.visible != visible) {
        p->spec.visible = visible;
        changed(panel, true);
    }
}

bool NrvStatBar::PanelVisible(int panel) const
{
    const Panel* p = at(panel);
    return p && p->spec.visible;
}

void NrvStatBar::ShowAll()
{
    for (Panel& panel : m_panels)
        panel.spec.visible = true;
    // Panel 0 is no panel, so changed() repaints the whole bar.
    changed(0, true);
}

void NrvStatBar::LoadIcon(int panel, const QPixmap& picture)
{
    if (Panel* p = at(panel)) {
        // The icon's visibility flag is left as it was, so this can preload a picture for later.
        p->spec.picture = picture;
        changed(panel, false);
    }
}

void NrvStatBar::ShowIcon(int panel, const QPixmap& picture)
{
    if (Panel* p = at(panel)) {
        p->spec.picture = picture;
        p->iconShown = !picture.isNull();
        changed(panel, false);
    }
}

void NrvStatBar::ClearIcon(int panel)
{
    if (Panel* p = at(panel)) {
        p->spec.picture = QPixmap();
        p->iconShown = false;
        changed(panel, false);
    }
}

void NrvStatBar::SetIconVisible(int panel, bool visible)
{
    if (Panel* p = at(panel)) {
        p->iconShown = visible;
        changed(panel, false);
    }
}

bool NrvStatBar::IconVisible(int panel) const
{
    const Panel* p = at(panel);
    return p && p->iconShown;
}

void NrvStatBar::ShowPercent(int panel, int percent)
{
    Panel* p = at(panel);
    // Values outside 1 to 100 leave any bar already drawn in place.
    if (!p || percent < 1 || percent > 100)
        return;
    p->percent = percent;
    changed(panel, false);
}

int NrvStatBar::percentShown(int panel) const
{
    const Panel* p = at(panel);
    return p ? p->percent : 0;
}

// ---- Properties --------------------------------------------------------------------------

void NrvStatBar::setRedraw(bool redraw)
{
    m_redraw = redraw;
    // While redraw was off, changed() did nothing, so turning it on lays out and repaints
    // everything at once.
    if (redraw) {
        layoutPanels();
        update();
    }
}

void NrvStatBar::setPctColor(const QColor& colour)
{
    m_pctColour = colour;
    changed(0, false);
}

void NrvStatBar::setFontBold(bool bold)
{
    m_fontBold = bold;
    // Bold changes the fonts of the fixed panels and with them their widths.
    changed(0, true);
}

void NrvStatBar::Refresh()
{
    for (Panel& panel : m_panels)
        panel.percent = 0;
    layoutPanels();
    update();
}

void NrvStatBar::changed(int panel, bool relayout)
{
    if (!m_redraw)
        return;
    if (relayout)
        layoutPanels();
    // Only one panel is repainted when the layout stayed the same; otherwise the whole bar is.
    if (const Panel* p = at(panel); p && !relayout)
        update(p->rect);
    else
        update();
}

// ---- Layout ------------------------------------------------------------------------------

QFont NrvStatBar::fontOf(const PanelSpec& spec) const
{
    QFont f = font();
    if (!spec.fontName.isEmpty())
        f.setFamily(spec.fontName);
    if (spec.fontSize > 0)
        f.setPointSizeF(spec.fontSize);
    // Bold when either the panel asks for it or the bar's setting does.
    f.setBold(spec.bold || m_fontBold);
    return f;
}

int NrvStatBar::fixedWidth(const PanelSpec& spec) const
{
    if (spec.kind == IconKind)
        return kIconPanelWidth;
    // Sample text plus 6 pixels; for example, "CAP" 24 pixels wide gives a 30-pixel panel.
    return QFontMetrics(fontOf(spec)).horizontalAdvance(sampleText(spec.kind)) + 6;
}

void NrvStatBar::ensureLayout() const
{
    if (m_laidOutFor != size())
        layoutPanels();
}

void NrvStatBar::layoutPanels() const
{
    m_laidOutFor = size();
    int visible = 0;
    int springs = 0;
    int fixed = 0;
    for (const Panel& panel : m_panels) {
        if (!panel.spec.visible)
            continue;
        ++visible;
        if (panel.spec.kind == Spring)
            ++springs;
        else
            fixed += fixedWidth(panel.spec);
    }
    // One pixel of frame at either end and two between panels; the springs share the rest,
    // the last of them taking what an even share leaves over so the bar is filled.
    const int free = std::max(0, width() - 2 - kGap * std::max(0, visible - 1) - fixed);
    const int share = springs > 0 ? free / springs : 0;
    int leftOver = springs > 0 ? free - share * springs : 0;
    const int top = 1;
    const int height = std::max(0, this->height() - 2);
    int x = 1;
    int springsLeft = springs;
    for (const Panel& panel : m_panels) {
        if (!panel.spec.visible) {
            // A null rect is what the other geometry getters and MouseUp read as hidden.
            panel.rect = QRect();
            continue;
        }
        int w = fixedWidth(panel.spec);
        if (panel.spec.kind == Spring) {
            // springsLeft reaches 0 only at the last visible spring, which takes the remainder.
            w = share + (--springsLeft == 0 ? leftOver : 0);
            if (springsLeft == 0)
                leftOver = 0;
        }
        panel.rect = QRect(x, top, w, height);
        x += w + kGap;
    }
}

QRect NrvStatBar::panelRect(int panel) const
{
    ensureLayout();
    const Panel* p = at(panel);
    return p ? p->rect : QRect();
}

QRect NrvStatBar::textRect(int panel) const
{
    ensureLayout();
    const Panel* p = at(panel);
    if (!p || p->rect.isNull())
        return {};
    // One pixel inside the border.
    QRect r = p->rect.adjusted(1, 1, -1, -1);
    // The indent applies only when the icon is both loaded and shown.
    if (p->iconShown && !p->spec.picture.isNull())
        r.setLeft(r.left() + kIconIndent);
    return r;
}

QRect NrvStatBar::iconRect(int panel) const
{
    ensureLayout();
    const Panel* p = at(panel);
    if (!p || p->rect.isNull() || !p->iconShown || p->spec.picture.isNull())
        return {};
    return QRect(p->rect.left() + 2, p->rect.top() + 2, kIconSize, kIconSize);
}

QRect NrvStatBar::percentRect(int panel) const
{
    ensureLayout();
    const Panel* p = at(panel);
    if (!p || p->rect.isNull() || p->percent < 1)
        return {};
    const QRect& r = p->rect;
    // For example, left 100, width 200 and 50 percent give right 198, so the bar covers x 102 to
    // 197 inside a 2-pixel margin.
    const int right = r.left() + p->percent * r.width() / 100 - 2;
    return QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(right - 1, r.bottom() - 2));
}

// ---- Events ------------------------------------------------------------------------------

int NrvStatBar::MouseUp(int x)
{
    ensureLayout();
    int found = 0;
    // Hidden panels are skipped; the walk stops at the first visible panel starting right of x.
    // With lefts 1, 50 and 120, x = 60 gives 2 and x = 0 gives 1, and a gap between panels goes to
    // the panel before it.
    for (int n = 1; n <= panelCount(); ++n) {
        const Panel& panel = m_panels[n - 1];
        if (!panel.spec.visible)
            continue;
        if (found == 0 || panel.rect.left() <= x)
            found = n;
        if (panel.rect.left() > x)
            break;
    }
    if (found != 0)
        emit Click(found);
    return found;
}

void NrvStatBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The fractional position is truncated to whole pixels.
    MouseUp(static_cast<int>(event->position().x()));
    event->accept();
}

void NrvStatBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    layoutPanels();
}

bool NrvStatBar::event(QEvent* event)
{
    // The tip shows the caption of the panel under the pointer. The event is consumed even when
    // there is nothing to show, so QStatusBar never puts up its own tip.
    if (event->type() == QEvent::ToolTip) {
        ensureLayout();
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Panel& panel : m_panels)
            if (panel.spec.visible && panel.rect.contains(help->pos())) {
                if (!panel.spec.caption.isEmpty())
                    QToolTip::showText(help->globalPos(), panel.spec.caption, this, panel.rect);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    return QStatusBar::event(event);
}

// ---- Drawing -----------------------------------------------------------------------------

void NrvStatBar::paintEvent(QPaintEvent*)
{
    // QStatusBar's own painting (temporary messages, item frames) is replaced: every text goes
    // to a panel.
    ensureLayout();
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.button());
    // A one-pixel raised frame around the whole bar.
    qDrawShadePanel(&painter, rect(), pal, false, 1);
    for (const Panel& panel : m_panels)
        if (panel.spec.visible && !panel.rect.isEmpty())
            drawPanel(painter, panel);
}

void NrvStatBar::drawPanel(QPainter& painter, const Panel& panel) const
{
    const QPalette& pal = palette();
    const QRect& r = panel.rect;
    painter.fillRect(r, pal.button());
    // Flat and any other value draw no border.
    if (panel.spec.border == Sunken || panel.spec.border == Raised)
        qDrawShadePanel(&painter, r, pal, panel.spec.border == Sunken, 1);

    // The number comes from the panel's address in m_panels, so drawPanel must be given an element
    // of m_panels, not a copy.
    const int number = static_cast<int>(&panel - m_panels.constData()) + 1;
    if (const QRect icon = iconRect(number); !icon.isNull())
        painter.drawPixmap(icon, panel.spec.picture);

    if (!panel.spec.caption.isEmpty()) {
        int align = Qt::AlignVCenter | Qt::TextSingleLine;
        if (panel.spec.kind == Spring || panel.spec.kind == MessageKind)
            align |= Qt::AlignLeft;
        else if (panel.spec.kind == RightKind)
            align |= Qt::AlignRight;
        else
            align |= Qt::AlignHCenter;
        const QRect text = textRect(number).adjusted(2, 0, -2, 0);
        painter.save();
        // Clipped inside the border, so a long caption cannot spill over the next panel.
        painter.setClipRect(r.adjusted(1, 1, -1, -1));
        painter.setFont(fontOf(panel.spec));
        // The light copy one pixel down and right is drawn first, so the real text lies over it.
        if (panel.spec.text3D) {
            painter.setPen(pal.color(QPalette::Light));
            painter.drawText(text.translated(1, 1), align, panel.spec.caption);
        }
        painter.setPen(panel.spec.fontColour.isValid() ? panel.spec.fontColour
                                                       : pal.color(QPalette::ButtonText));
        painter.drawText(text, align, panel.spec.caption);
        painter.restore();
    }

    // Drawn last, so the progress bar covers the caption.
    if (const QRect bar = percentRect(number); !bar.isEmpty())
        painter.fillRect(bar, m_pctColour);
}

} // namespace norvo
