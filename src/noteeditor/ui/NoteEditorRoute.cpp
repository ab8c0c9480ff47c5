// The note pane's keyboard route: Tab and Shift+Tab from label to text to the next section and
// out to the tree, the arrows across section edges, paging and bringing a section into view.
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionLabelBox.h"
#include "noteeditor/ui/SectionTextBox.h"

#include <QApplication>
#include <QTextCursor>

namespace norvo {

bool NoteEditor::labelTakesTab(int i) const
{
    if (i < 1 || i > m_stack.count() || m_stack.at(i).kind != 0)
        return false;
    return m_stylesView || m_stack.at(i).labelTabs || i == m_labelSection;
}

void NoteEditor::enterSection(int i)
{
    focusSection(i);
    if (labelTakesTab(i) && m_editable)
        editLabel(i);
}

void NoteEditor::leaveNote()
{
    emit leaveToTree();
    // The note is left as it was first shown: from its top.
    RefreshBox();
    if (m_stack.count() > 0 && m_stack.scrollEnabled() && m_stack.scrollTo(0))
        showView();
}

void NoteEditor::tabFrom(bool forward)
{
    const int n = m_stack.count();
    const QWidget* focus = QApplication::focusWidget();
    if (focus == m_labelBox && m_labelSection > 0) {
        const int i = m_labelSection;
        if (forward)
            focusSection(i);
        else if (i > 1)
            focusSection(i - 1);
        else
            leaveNote();
        return;
    }
    if (focus == m_box && m_live > 0) {
        const int i = m_live;
        if (forward && i < n)
            enterSection(i + 1);
        else if (!forward && labelTakesTab(i) && m_editable)
            editLabel(i);
        else if (!forward && i > 1)
            focusSection(i - 1);
        else
            leaveNote();
        return;
    }
    // From the pane itself: into the note at either end.
    if (!tabInto(forward))
        leaveNote();
}

bool NoteEditor::tabInto(bool forward)
{
    if (m_stack.count() == 0)
        return false;
    focusSection(forward ? 1 : m_stack.count());
    return true;
}

bool NoteEditor::stepOut(int direction)
{
    const int target = m_live + direction;
    if (m_live < 1 || target < 1 || target > m_stack.count())
        return false;
    focusSection(target);
    if (direction < 0) {
        QTextCursor cursor = m_box->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_box->setTextCursor(cursor);
    }
    return true;
}

bool NoteEditor::ScrollSectionIntoView(int i)
{
    const int line = (m_live == i && m_box->textCursor().position() > 0) ? m_box->caretLine() : -1;
    if (!m_stack.scrollSectionIntoView(i, line))
        return false;
    showView();
    return true;
}

void NoteEditor::page(bool down)
{
    if (!m_stack.page(down)) {
        beep();
        return;
    }
    showView();
}

} // namespace norvo
