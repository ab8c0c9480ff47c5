/*
 * Three-pane horizontal splitter that keeps the two left widths in PaneWidths as twips and
 * converts them at the widget's logical DPI. Resizes, shows, layout requests, restore() and
 * setListBarShown() all call relayout(), which asks PaneWidths for a layout of the current inner
 * width and applies it with setSizes(). A released bar reaches onSplitterMoved(); the pane sizes
 * go back through PaneWidths::moved(), the answer is applied, and Moved is emitted. m_applying
 * stops onSplitterMoved() from acting on size changes made while a layout is applied. The handle
 * class only repaints the bar in the splitter's colour while the left button is held.
 */
#include "mainwindow/ui/cSplit.h"

#include "settings/WindowPosition.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>
#include <algorithm>

namespace norvo {

namespace {

// Also handed to PaneWidths in twips; at 96 dpi 8 pixels are 120 twips.
constexpr int kMinPanePx = 8;

// A bar that shows its splitter's colour while the button is down on it.
class cSplitHandle : public QSplitterHandle
{
public:
    cSplitHandle(Qt::Orientation orientation, cSplit* parent)
        : QSplitterHandle(orientation, parent), m_split(parent)
    {
    }

protected:
    // A press of another button while the left is held is not passed on to the base handle; the
    // synthesised release ends the drag and clears m_pressed.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_pressed = true;
            update();
        } else if (m_pressed) {
            // Another button ends the drag as a release would.
            QMouseEvent release(QEvent::MouseButtonRelease, event->position(),
                                event->globalPosition(), Qt::LeftButton, Qt::NoButton,
                                event->modifiers());
            mouseReleaseEvent(&release);
            return;
        }
        QSplitterHandle::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_pressed = false;
            update();
        }
        QSplitterHandle::mouseReleaseEvent(event);
    }

    // While released, the style draws the bar as usual; while pressed, a flat fill replaces it.
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_pressed) {
            QSplitterHandle::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // The colour is read at paint time, so setColour() takes effect at the next press.
        painter.fillRect(rect(), m_split->Colour());
    }

private:
    cSplit* m_split;
    bool m_pressed = false;
};

} // namespace

cSplit::cSplit(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      m_widths(WindowPosition::pixelsToTwips(kMinPanePx, logicalDpiX())),
      m_colour(QApplication::palette().color(QPalette::Dark))
{
    setObjectName(QStringLiteral("splMain"));
    // With collapsing off and opaque resize off, no pane can be dragged to zero width, and the
    // panes are resized only when the bar is released.
    setChildrenCollapsible(false);
    setOpaqueResize(false);
    connect(this, &QSplitter::splitterMoved, this, &cSplit::onSplitterMoved);
}

void cSplit::setPanes(QWidget* listBar, QWidget* tree, QWidget* note)
{
    listBar->setMinimumWidth(kMinPanePx);
    tree->setMinimumWidth(kMinPanePx);
    note->setMinimumWidth(pixelsFromTwips(PaneWidths::kNoteReserve));
    addWidget(listBar);
    addWidget(tree);
    addWidget(note);
    // QSplitter's handle 0, before the first widget, is never shown, so the two visible bars are
    // handles 1 and 2.
    handle(1)->setObjectName(QStringLiteral("picBx_0"));
    handle(2)->setObjectName(QStringLiteral("picBx_3"));
    // Between layouts the note pane takes what the window gains or loses.
    setStretchFactor(0, 0);
    setStretchFactor(1, 0);
    setStretchFactor(2, 1);
    // The list bar's visibility comes from the stored flag before the first layout, because
    // innerWidthPixels() counts bars by that flag.
    listBar->setVisible(m_widths.listBarShown());
    relayout();
}

QSplitterHandle* cSplit::createHandle()
{
    return new cSplitHandle(orientation(), this);
}

long long cSplit::twipsFromPixels(int pixels) const
{
    return WindowPosition::pixelsToTwips(pixels, logicalDpiX());
}

int cSplit::pixelsFromTwips(long long twips) const
{
    return static_cast<int>(WindowPosition::twipsToPixels(twips, logicalDpiX()));
}

void cSplit::setColour(const QColor& colour)
{
    m_colour = colour;
}

void cSplit::restore(bool listBarShown, long long listBarTwips, long long treeTwips)
{
    // When the splitter is not yet shown, relayout() does nothing; the stored widths are laid out
    // by showEvent().
    m_widths.restore(listBarShown, listBarTwips, treeTwips);
    if (count() > 0)
        widget(0)->setVisible(listBarShown);
    relayout();
}

void cSplit::setListBarShown(bool shown)
{
    m_widths.setListBarShown(shown);
    if (count() > 0)
        widget(0)->setVisible(shown);
    relayout();
}

long long cSplit::innerWidthTwips() const
{
    return twipsFromPixels(innerWidthPixels());
}

int cSplit::innerWidthPixels() const
{
    // Decided by the flag rather than by the bars' own visibility, which the splitter updates
    // only at its next layout.
    return contentsRect().width() - (m_widths.listBarShown() ? 2 : 1) * handleWidth();
}

bool cSplit::event(QEvent* event)
{
    const bool handled = QSplitter::event(event);
    // The splitter shares out its width again after a pane is shown or hidden.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return handled;
}

void cSplit::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    relayout();
}

void cSplit::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    relayout();
}

void cSplit::relayout()
{
    // Until the splitter is shown its width is a guess; laying out then would turn the stored
    // widths into fractions of the wrong width.
    if (count() < 3 || !isVisible())
        return;
    // The guard on count() covers calls made before setPanes() has added all three panes.
    apply(m_widths.layout(innerWidthTwips()));
}

void cSplit::apply(const PaneWidths::Layout& layout)
{
    // The note pane takes the rest, clamped at zero. For example, inner 800, list bar 100 and tree
    // 200 give it 500 pixels; a hidden list bar gets 0.
    const int inner = innerWidthPixels();
    const int listBar = m_widths.listBarShown() ? pixelsFromTwips(layout.listBar) : 0;
    const int tree = pixelsFromTwips(layout.tree);
    m_applying = true;
    setSizes({listBar, tree, std::max(0, inner - listBar - tree)});
    m_applying = false;
}

// pos is the moved bar's new left in pixels, and sizes() already reflects the move. While hidden
// the widths are not fed back, but Moved is still emitted.
void cSplit::onSplitterMoved(int pos, int index)
{
    if (m_applying || count() < 3)
        return;
    const QList<int> widths = sizes();
    const long long inner = innerWidthTwips();
    if (isVisible())
        apply(m_widths.moved(twipsFromPixels(widths.value(0)), twipsFromPixels(widths.value(1)),
                             inner));
    emit Moved(index, twipsFromPixels(pos));
}

void cSplit::moveBar(int bar, long long leftTwips)
{
    if (bar < 1 || bar > 2 || count() < 3)
        return;
    // QSplitter::moveSplitter emits splitterMoved, so onSplitterMoved runs just as it would after
    // a drag.
    moveSplitter(pixelsFromTwips(leftTwips), bar);
}

} // namespace norvo
