#pragma once
// The frame that marks the note section being edited: a thin rectangle one unit outside the
// section's box, in the window-text colour, with a grey drop shadow four units wide along its
// right side (starting eight units below its top) and along its bottom (starting eight units
// right of its left). A unit is one pixel at 96 dots per inch and grows with the screen's dots
// per inch (1.25 pixels at 120).
//
// SectionFrame is a small overlay over the section's container: it is laid over the control it
// frames, follows it when it moves, resizes, shows or hides, lets every mouse event through to
// what lies below, and draws nothing else. The editor keeps one per framed box (the text box
// and, while it is being edited, the label). DrawFrame paints the same shape with any painter.

#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace norvo {

class SectionFrame : public QWidget
{
    Q_OBJECT

public:
    struct Shape
    {
        QRectF outline;     // the one-unit line runs just inside this rectangle
        QRectF rightShadow; // filled grey bands
        QRectF bottomShadow;
        QRectF bounds() const;
    };

    // The shape around a control's rectangle (in the container's coordinates).
    static Shape shapeFor(const QRect& control, qreal unit);
    // The unit on the screen that shows `widget`.
    static qreal unitFor(const QWidget* widget);
    static void DrawFrame(QPainter& painter, const QRect& control, qreal unit,
                          const QPalette& palette);
    static QColor shadowColour() { return {128, 128, 128}; }

    // The frame lives in `container`, which must hold every control it is asked to frame.
    explicit SectionFrame(QWidget* container);

    // Frames a control (a descendant of the container); nullptr is clear().
    void frame(QWidget* control);
    // Takes the frame away.
    void clear();
    QWidget* control() const { return m_control; }
    bool isFraming() const { return m_control && !isHidden(); }
    // The shape now drawn, in the container's coordinates.
    Shape shape() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void watch(bool on);
    QRect controlRect() const;

    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace norvo
