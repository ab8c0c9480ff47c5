#pragma once
// The note pane's painted surface: the sections, their labels and links as the editor lays them
// out, and the mouse on them — clicks that activate a section or open a link, the drag of the
// whole note, and drops onto the pane.

#include <QPointF>
#include <QWidget>

namespace norvo {

class NoteEditor;
struct LinkHit;

class NotePane : public QWidget
{
public:
    explicit NotePane(NoteEditor& editor);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The menu key; the mouse's menu comes with the right button's release.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const LinkHit* linkAt(const QPointF& point) const;

    NoteEditor& m_editor;
    QPointF m_pressPos{-1, -1};
    bool m_dragging = false;
};

} // namespace norvo
