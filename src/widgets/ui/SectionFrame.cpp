#include "widgets/ui/SectionFrame.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace norvo {

QRectF SectionFrame::Shape::bounds() const
{
    return outline.united(rightShadow).united(bottomShadow);
}

SectionFrame::Shape SectionFrame::shapeFor(const QRect& control, qreal unit)
{
    // The outline is the box grown by one unit on every side (its line lies inside it); the
    // shadows are four-unit lines whose middles run three units outside it (right side: from 8
    // units below its top to its bottom; bottom: from 8 units right of its left to 3 units beyond
    // its right), so the two bands meet in an L.
    const QRectF box(control);
    Shape shape;
    shape.outline = box.adjusted(-unit, -unit, unit, unit);
    const QRectF& o = shape.outline;
    shape.rightShadow = QRectF(QPointF(o.right() + unit, o.top() + 8 * unit),
                               QPointF(o.right() + 5 * unit, o.bottom() + unit));
    shape.bottomShadow = QRectF(QPointF(o.left() + 8 * unit, o.bottom() + unit),
                                QPointF(o.right() + 5 * unit, o.bottom() + 5 * unit));
    return shape;
}

qreal SectionFrame::unitFor(const QWidget* widget)
{
    const qreal dpi = widget ? widget->logicalDpiX() : 96.0;
    return std::max<qreal>(1.0, dpi / 96.0);
}

void SectionFrame::DrawFrame(QPainter& painter, const QRect& control, qreal unit,
                             const QPalette& palette)
{
    const Shape shape = shapeFor(control, unit);
    const QRectF& o = shape.outline;
    const QColor text = palette.color(QPalette::WindowText);
    // The outline's line lies just inside its rectangle, one unit thick.
    painter.fillRect(QRectF(o.left(), o.top(), o.width(), unit), text);
    painter.fillRect(QRectF(o.left(), o.bottom() - unit, o.width(), unit), text);
    painter.fillRect(QRectF(o.left(), o.top(), unit, o.height()), text);
    painter.fillRect(QRectF(o.right() - unit, o.top(), unit, o.height()), text);
    painter.fillRect(shape.rightShadow, shadowColour());
    painter.fillRect(shape.bottomShadow, shadowColour());
}

SectionFrame::SectionFrame(QWidget* container) : QWidget(container)
{
    setObjectName(QStringLiteral("sectionFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void SectionFrame::frame(QWidget* control)
{
    if (control == m_control) {
        follow();
        return;
    }
    watch(false);
    m_control =
        control && parentWidget() && parentWidget()->isAncestorOf(control) ? control : nullptr;
    watch(true);
    if (m_control)
        connect(m_control, &QObject::destroyed, this, &QWidget::hide, Qt::UniqueConnection);
    follow();
}

void SectionFrame::clear()
{
    frame(nullptr);
}

void SectionFrame::watch(bool on)
{
    if (!on) {
        for (const QPointer<QWidget>& w : m_watched)
            if (w)
                w->removeEventFilter(this);
        m_watched.clear();
        return;
    }
    // The control and every widget between it and the container: moving any of them moves it.
    for (QWidget* w = m_control; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

QRect SectionFrame::controlRect() const
{
    if (!m_control || !parentWidget())
        return {};
    return QRect(m_control->mapTo(parentWidget(), QPoint(0, 0)), m_control->size());
}

SectionFrame::Shape SectionFrame::shape() const
{
    return m_control ? shapeFor(controlRect(), unitFor(this)) : Shape{};
}

void SectionFrame::follow()
{
    if (!m_control || !m_control->isVisibleTo(parentWidget())) {
        hide();
        return;
    }
    const QRect bounds = shape().bounds().toAlignedRect();
    setGeometry(bounds);
    raise();
    show();
    update();
}

bool SectionFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SectionFrame::paintEvent(QPaintEvent*)
{
    if (!m_control)
        return;
    QPainter painter(this);
    painter.translate(-pos());
    DrawFrame(painter, controlRect(), unitFor(this), palette());
}

} // namespace norvo
