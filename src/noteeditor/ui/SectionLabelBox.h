#pragma once
// The label box of a labelled section being edited. It takes the typing keys of the section's
// text box that make sense in one line (Ctrl+Backspace, Ctrl+D, Ctrl+T, Shift+F3), so a label
// is typed the same way as a text.

#include <QLineEdit>
#include <functional>

namespace norvo {

class SectionLabelBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit SectionLabelBox(QWidget* parent = nullptr);

    // Today's date and the time now as the user's short date and medium time.
    std::function<QString()> dateText;
    std::function<QString()> timeText;

    // Pastes the clipboard's text without the bytes that delimit stored lists (CleanPastedText).
    void pasteClean();

    // Another label is being edited: Shift+F3 starts again at upper case.
    void resetCaseCycle() { m_casePosition = -1; }

signals:
    // The box's own menu is replaced by the note pane's section menu.
    void menuRequested(const QPoint& pos, const QPoint& globalPos, bool keyboard);
    // Tab, Return and Down (forward) or Shift+Tab and Up: the label is done, the focus moves
    // on along the note's keyboard route.
    void tabPressed(bool forward);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Replaces characters [start, end) as the user's own edit (undoable, reported as edited).
    void replaceRange(int start, int end, const QString& text);
    void cycleCase();

    int m_caseStep = 0;
    int m_casePosition = -1;
};

} // namespace norvo
