// The note pane's side of the pop-up menus: which section and link a menu is for, and the edits
// its items make in the live box or the label box, whichever had the focus.
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/NotePane.h"
#include "noteeditor/ui/SectionLabelBox.h"
#include "noteeditor/ui/SectionTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextCursor>

namespace norvo {

// ---- Pop-up menus and insertions -----------------------------------------------------------

void NoteEditor::requestMenuAt(const QPointF& point, const QPoint& globalPos)
{
    m_clicked = m_stack.sectionAt(twips(point.x()), twips(point.y()));
    m_menuOnLabel = false;
    QString link;
    // When link rectangles overlap, the last one drawn is the one that counts.
    for (const LinkHit& hit : m_linkHits)
        if (hit.rect.contains(point))
            link = hit.text;
    emit menuRequested(globalPos, false, link);
}

void NoteEditor::requestMenuInBox(const QPoint& boxPos, const QPoint& globalPos, bool keyboard)
{
    m_menuOnLabel = false;
    // A menu asked for in the live box is always for the live section.
    m_clicked = m_live;
    // The live box paints no links: the word under the pointer (or at the caret) is looked up
    // the way the painted text finds them.
    const int at =
        keyboard ? m_box->textCursor().position() : m_box->cursorForPosition(boxPos).position();
    QString link;
    // The range test includes the link's end, so a caret just after the link's last character
    // still finds it: a link at 4 of length 5 matches positions 4 to 9.
    for (const LinkSpan& span : SectionTextLayout::findLinks(m_box->text()))
        if (at >= span.start && at <= span.start + span.length)
            link = span.text;
    // From the keyboard, the menu opens at the bottom-left of the caret rectangle rather than at
    // the pointer.
    emit menuRequested(keyboard ? m_box->mapToGlobal(m_box->cursorRect().bottomLeft()) : globalPos,
                       keyboard, link);
}

void NoteEditor::requestMenuFromKeyboard()
{
    // With no live box showing, the menu falls back to the current section and opens at the pane's
    // top-left corner, with no link.
    if (m_live > 0 && m_box->isVisible()) {
        requestMenuInBox({}, {}, true);
        return;
    }
    m_menuOnLabel = false;
    m_clicked = m_current;
    emit menuRequested(m_pane->mapToGlobal(QPoint(0, 0)), true, {});
}

QString NoteEditor::targetSelection() const
{
    if (labelTargeted())
        return m_labelBox->selectedText();
    if (m_live == 0)
        return {};
    QString text = m_box->textCursor().selectedText();
    // Qt returns paragraph breaks in a selection as U+2029; they become newlines so the text is
    // plain.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool NoteEditor::targetCanUndo() const
{
    if (labelTargeted())
        return m_labelBox->isUndoAvailable();
    return m_live > 0 && m_box->document()->isUndoAvailable();
}

void NoteEditor::undoInTarget()
{
    if (!m_editable)
        return;
    if (labelTargeted())
        m_labelBox->undo();
    else if (m_live > 0)
        m_box->undo();
}

void NoteEditor::cutFromTarget()
{
    if (!m_editable)
        return;
    // A cut is a copy followed by inserting nothing over the selection; an empty selection copies
    // nothing and changes nothing.
    copyFromTarget();
    (void)insertIntoTarget({});
}

void NoteEditor::copyFromTarget()
{
    const QString text = targetSelection();
    if (text.isEmpty())
        return;
    QApplication::clipboard()->clear();
    // Non-breaking spaces, which join a file name into one link word, are turned back into blanks
    // on the clipboard.
    QApplication::clipboard()->setText(QString(text).replace(QChar(0xA0), QLatin1Char(' ')));
}

bool NoteEditor::insertIntoTarget(const QString& text)
{
    if (!m_editable)
        return false;
    QString inserted = text;
    // Windows line ends become single newlines first, so a label turns each line break into
    // exactly one blank.
    inserted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (labelTargeted()) {
        // A label is one line.
        inserted.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_labelBox->setFocus(Qt::OtherFocusReason);
        m_labelBox->insert(inserted);
        // The label box is marked modified here by hand; the text box path below reaches
        // MarkModified through its own change handling.
        MarkModified();
        return true;
    }
    // The current section is preferred over the clicked one; when both are 0, nothing is inserted.
    const int section = m_current > 0 ? m_current : m_clicked;
    if (section < 1 || section > m_stack.count())
        return false;
    // focusSection puts the caret at the section's start, so text inserted into a section that was
    // not live lands at its beginning.
    if (m_live != section || !m_box->isVisible())
        focusSection(section);
    m_box->setFocus(Qt::OtherFocusReason);
    // Through the box's change handling: marked modified and grown to the new text.
    m_box->textCursor().insertText(inserted);
    return true;
}

void NoteEditor::selectAllInTarget()
{
    if (labelTargeted()) {
        m_labelBox->setFocus(Qt::OtherFocusReason);
        m_labelBox->selectAll();
        return;
    }
    focusSection(m_current > 0 ? m_current : m_clicked, true);
}

void NoteEditor::selectionAsOneWord()
{
    if (!m_editable || m_live == 0 || labelTargeted())
        return;
    QTextCursor cursor = m_box->textCursor();
    QString selected = cursor.selectedText();
    // Trailing blanks are trimmed so they stay breakable; a selection with no inner blank is left
    // alone.
    while (selected.endsWith(QLatin1Char(' ')))
        selected.chop(1);
    if (!selected.contains(QLatin1Char(' ')))
        return;
    // Each blank is replaced by one non-breaking space, so the length stays the same and the same
    // span can be selected again: "my file.txt " replaces and reselects 11 characters.
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(selected.size()), QTextCursor::KeepAnchor);
    cursor.insertText(QString(selected).replace(QLatin1Char(' '), QChar(0xA0)));
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(selected.size()), QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
}

void NoteEditor::makeClickedCurrent()
{
    // This only acts when no section is current, so an existing current section is never changed.
    if (m_current == 0 && m_clicked > 0 && m_clicked <= m_stack.count())
        focusSection(m_clicked);
}

} // namespace norvo
