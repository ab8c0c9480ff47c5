#pragma once
// The live text box of the section being edited: a borderless plain-text box that wraps exactly
// as the painted sections do and carries the editor's typing keys (Ctrl+Backspace, Ctrl+Delete,
// Ctrl+D, Ctrl+T, Shift+F3, Ctrl+Up/Down, the page keys). Tab moves on to the next section, so
// a tab character is typed with Ctrl+Tab.

#include <QPlainTextEdit>
#include <functional>

namespace norvo {

class SectionTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SectionTextBox(QWidget* parent = nullptr);

    void setTabStop(qreal px);
    // The text with line breaks as "\n" and non-breaking spaces kept (toPlainText turns them
    // into blanks, and a file name or an attachment link would fall apart into words).
    QString text() const;
    // Wrapped lines of the text as the box shows it.
    int wrappedLineCount() const;
    // The wrapped line of the caret (selection end when `end`), from 0.
    int caretLine(bool end = false) const;

    // Today's date and the time now as the user's short date and medium time.
    std::function<QString()> dateText;
    std::function<QString()> timeText;
    // Down on the last line (1) or Up on the first (-1) leaves the section; false when there
    // is no section that way, and the key moves the caret as usual.
    std::function<bool(int direction)> stepOut;

signals:
    // The box's own menu is replaced by the note pane's section menu.
    void menuRequested(const QPoint& pos, const QPoint& globalPos, bool keyboard);
    void moveRequested(bool up);
    void pageRequested(bool down);
    // A mouse selection reached above (-1) or below (1) the pane showing the box.
    void selectionPastEdge(int direction);
    // After the key's character went in (key release), for word expansion.
    void keyTyped(QChar typed);
    void lostFocus();
    // Tab (forward) or Shift+Tab: the next or the previous stop of the note's keyboard route.
    void tabPressed(bool forward);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    // Pasted and dropped text loses the bytes that delimit stored lists (CleanPastedText).
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void replaceWhole(const QString& text, int caret);
    void cycleCase();

    int m_caseStep = 0;
    int m_casePosition = -1;
    QChar m_lastTyped;
};

} // namespace norvo
