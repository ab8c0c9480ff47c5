/*
 * Acts as the painted surface of NoteEditor: painting, resizing and wheel scrolling are handed to
 * the editor, which owns the sections, scroll bar and link rectangles this widget reads. Mouse
 * input is split by state kept across press, move and release: a press remembers its point, and an
 * x of -1 means the press was used up. A left press on a link opens it, a move past the threshold
 * starts dragging the note out, and a plain left click activates that point. A right release asks
 * for the menu, and a double click in a labelled section's label column edits the label. Local
 * files dropped from elsewhere are reported as paths; otherwise dropped text is reported.
 */
#include "noteeditor/ui/NotePane.h"

#include "noteeditor/ui/NoteEditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

namespace norvo {

NotePane::NotePane(NoteEditor& editor) : QWidget(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("picNote"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The background is filled with the Base colour, the one text areas use, instead of the window
    // colour.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setMouseTracking(true);
    setAcceptDrops(true);
    // The pane takes focus only on a click; Tab reaches the note through event() instead.
    setFocusPolicy(Qt::ClickFocus);
}

bool NotePane::event(QEvent* event)
{
    // The pane holds the focus between sections: Tab goes into the note, not along the window.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab and Alt+Tab go on to Qt; Shift+Tab arrives as Backtab, and only Tab without
        // Shift steps forward.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            m_editor.tabFrom(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::event(event);
}

void NotePane::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_editor.paintPane(painter, event->rect());
}

void NotePane::resizeEvent(QResizeEvent* /*event*/)
{
    m_editor.layoutPane();
}

void NotePane::wheelEvent(QWheelEvent* event)
{
    // Wheel events go to the scroll bar, so the wheel scrolls the pane just as it scrolls the bar.
    QApplication::sendEvent(m_editor.m_scrollBar, event);
}

void NotePane::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position();
    m_dragging = false;
    if (event->button() != Qt::LeftButton)
        return;
    if (const LinkHit* hit = linkAt(event->position())) {
        // The press is marked as used up, so the following move cannot start a drag and the
        // release does not activate the point.
        m_pressPos = QPointF(-1, -1);
        emit m_editor.linkActivated(hit->text);
    }
}

void NotePane::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(linkAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!(event->buttons() & Qt::LeftButton) || m_pressPos.x() < 0 || m_dragging)
        return;
    // 100 twips, about 6.7 pixels at 15 twips per pixel, measured as a Manhattan distance.
    const qreal threshold = m_editor.px(100);
    if ((event->position() - m_pressPos).manhattanLength() > threshold) {
        // The flag is set before the drag runs (QDrag::exec blocks until it ends), so one press
        // starts at most one drag.
        m_dragging = true;
        m_editor.startDragOut();
    }
}

void NotePane::mouseReleaseEvent(QMouseEvent* event)
{
    // The menu opens on the right button's release, not its press.
    if (event->button() == Qt::RightButton) {
        m_editor.requestMenuAt(event->position(), event->globalPosition().toPoint());
        return;
    }
    // Only a left click that neither opened a link nor started a drag activates the point.
    if (event->button() == Qt::LeftButton && !m_dragging && m_pressPos.x() >= 0)
        m_editor.activateAt(event->position());
    m_pressPos = QPointF(-1, -1);
}

void NotePane::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int i = m_editor.m_stack.sectionAt(m_editor.twips(event->position().x()),
                                             m_editor.twips(event->position().y()));
    // Only a labelled section (kind 0), and only left of its text, where the label column lies.
    if (i > 0 && m_editor.m_stack.at(i).kind == 0 &&
        m_editor.twips(event->position().x()) < m_editor.m_stack.at(i).textLeft)
        m_editor.editLabel(i);
}

void NotePane::dragEnterEvent(QDragEnterEvent* event)
{
    // The pane's own drag is ignored, so dropping a dragged note back onto it does nothing.
    if (event->source() == this)
        return; // the pane's own drag
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void NotePane::dropEvent(QDropEvent* event)
{
    if (event->source() == this)
        return;
    const QMimeData* data = event->mimeData();
    // Local files come first; if there are only remote URLs, the drop falls through to the text
    // case.
    if (data->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        if (!paths.isEmpty()) {
            event->acceptProposedAction();
            emit m_editor.filesDropped(paths);
            return;
        }
    }
    if (data->hasText()) {
        // Dropped text is always taken as a copy.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit m_editor.textDropped(data->text());
    }
}

void NotePane::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse context menus are left alone here, because the right button is handled on release.
    if (event->reason() == QContextMenuEvent::Keyboard)
        m_editor.requestMenuFromKeyboard();
}

const LinkHit* NotePane::linkAt(const QPointF& point) const
{
    // The first rectangle containing the point is returned.
    for (const LinkHit& hit : m_editor.m_linkHits)
        if (hit.rect.contains(point))
            return &hit;
    return nullptr;
}

} // namespace norvo
