#include "noteeditor/ui/SectionLabelBox.h"

#include "noteeditor/SectionMenu.h"
#include "noteeditor/TypingEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace norvo {

namespace {

// Characters of `text` before byte `bytes` of its UTF-8 form.
int charsBefore(const std::string& utf8, std::size_t bytes)
{
    return static_cast<int>(QString::fromStdString(utf8.substr(0, bytes)).size());
}

} // namespace

SectionLabelBox::SectionLabelBox(QWidget* parent) : QLineEdit(parent) {}

void SectionLabelBox::replaceRange(int start, int end, const QString& text)
{
    // insert() goes through the box's own editing, so the change is undoable and reported
    // as typed (textEdited), which marks the note modified.
    setSelection(start, end - start);
    insert(text);
}

void SectionLabelBox::cycleCase()
{
    const std::string utf8 = text().toStdString();
    int start = selectionStart();
    int end = start + static_cast<int>(selectedText().size());
    if (!hasSelectedText()) {
        const Range word = WordAt(utf8, text().left(cursorPosition()).toStdString().size());
        if (word.start == word.end)
            return;
        start = charsBefore(utf8, word.start);
        end = charsBefore(utf8, word.end);
    }
    // Repeated presses at the same place step upper, lower, proper case.
    m_caseStep = start == m_casePosition ? (m_caseStep + 1) % 3 : 0;
    m_casePosition = start;
    const QString changed = QString::fromStdString(
        ChangeCase(text().mid(start, end - start).toStdString(), m_caseStep));
    replaceRange(start, end, changed);
    setSelection(start, static_cast<int>(changed.size()));
}

void SectionLabelBox::pasteClean()
{
    if (isReadOnly())
        return;
    // A label is one line: the text up to its first line break, as QLineEdit pastes it.
    QString text =
        QString::fromStdString(CleanPastedText(QApplication::clipboard()->text().toStdString()));
    text = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    if (!text.isEmpty())
        replaceRange(hasSelectedText() ? selectionStart() : cursorPosition(),
                     hasSelectedText() ? selectionEnd() : cursorPosition(), text);
}

void SectionLabelBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteClean();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Backspace: {
            // From just after the previous blank up to the caret.
            const std::string utf8 = text().toStdString();
            const TextEdit edit =
                DeleteWordLeft(utf8, text().left(cursorPosition()).toStdString().size());
            const int start = charsBefore(utf8, edit.caret);
            if (start < cursorPosition())
                replaceRange(start, cursorPosition(), QString());
            return;
        }
        case Qt::Key_D:
            if (dateText)
                insert(dateText());
            return;
        case Qt::Key_T:
            if (timeText)
                insert(timeText());
            return;
        default:
            break;
        }
    }
    if (mods == Qt::ShiftModifier && key == Qt::Key_F3) {
        cycleCase();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool SectionLabelBox::event(QEvent* event)
{
    // A label is one line: Tab, Return and the arrows take the user on to the text (or back),
    // never along the window's focus chain to the toolbars.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const int code = key->key();
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool back = code == Qt::Key_Backtab ||
                              (code == Qt::Key_Tab && (mods & Qt::ShiftModifier)) ||
                              (code == Qt::Key_Up && mods == Qt::NoModifier);
            const bool forward = (code == Qt::Key_Tab && !(mods & Qt::ShiftModifier)) ||
                                 code == Qt::Key_Return || code == Qt::Key_Enter ||
                                 (code == Qt::Key_Down && mods == Qt::NoModifier);
            if (back || forward) {
                emit tabPressed(forward);
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void SectionLabelBox::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->pos(), event->globalPos(),
                       event->reason() == QContextMenuEvent::Keyboard);
}

} // namespace norvo
