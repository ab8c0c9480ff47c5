#pragma once
// The main window's splitter: list bar pane, splitter bar picBx_0, tree pane, splitter bar
// picBx_3, note pane. The widths of the two left panes are kept in twips by PaneWidths (stored
// widths at first, then fractions of the inner width, within the panes' limits); the note pane
// takes the rest.
//
// A bar is dragged as an outline and the panes are laid out once, when it is released: a note
// is laid out again after every move, which is too slow to do at every step of the pointer.
// While pressed the bar shows `Colour` (the button shadow by default). Releasing raises Moved,
// also when the bar was released where it was pressed.

#include "mainwindow/PaneWidths.h"

#include <QColor>
#include <QSplitter>

namespace norvo {

class cSplit : public QSplitter
{
    Q_OBJECT

public:
    explicit cSplit(QWidget* parent = nullptr);

    // The three panes, in order; called once. The note pane keeps 200 twips, the others the
    // minimum pane width of 8 pixels.
    void setPanes(QWidget* listBar, QWidget* tree, QWidget* note);

    // The stored state, as read at start.
    void restore(bool listBarShown, long long listBarTwips, long long treeTwips);
    void setListBarShown(bool shown);
    bool isListBarShown() const { return m_widths.listBarShown(); }
    // The stored widths: what is laid out once the splitter is shown, and what is stored at
    // shutdown.
    long long listBarWidthTwips() const { return m_widths.listBarWidth(); }
    long long treeWidthTwips() const { return m_widths.treeWidth(); }
    // The splitter's inner width (the panes without the bars), in twips.
    long long innerWidthTwips() const;

    QColor Colour() const { return m_colour; }
    void setColour(const QColor& colour);

    // Moves bar 1 (list bar) or 2 (tree) to `leftTwips` from the splitter's left as a release
    // of a drag there would; for the keyboard and for tests.
    void moveBar(int bar, long long leftTwips);

    long long twipsFromPixels(int pixels) const;
    int pixelsFromTwips(long long twips) const;

signals:
    // A bar (1 list bar, 2 tree) was released; its left in twips from the splitter's left.
    void Moved(int bar, long long leftTwips);

protected:
    QSplitterHandle* createHandle() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    int innerWidthPixels() const;
    void apply(const PaneWidths::Layout& layout);
    void onSplitterMoved(int pos, int index);

    PaneWidths m_widths;
    QColor m_colour;
    bool m_applying = false;
};

} // namespace norvo
