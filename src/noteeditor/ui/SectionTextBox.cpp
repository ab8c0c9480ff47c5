/*
 * Keeps one section's text editable with the same wrapping and tab stops as the painted layout
 * (SectionTextOption), and changes plain QPlainTextEdit behaviour in three places. event() takes
 * Tab and Shift+Tab before the widget's focus handling sees them. keyPressEvent turns the editor's
 * shortcuts into word edits, insertions and signals. keyReleaseEvent reports the typed character
 * once it is in the text. Word edits run on the UTF-8 form of text(): the caret becomes a byte
 * offset, TypingEdits returns new text with a byte caret, and that caret is turned back into
 * characters. m_caseStep and m_casePosition carry the case cycle between Shift+F3 presses, and
 * m_lastTyped carries a character from a key's press to its release.
 */
#include "noteeditor/ui/SectionTextBox.h"

#include "noteeditor/SectionMenu.h"
#include "noteeditor/TypingEdits.h"
#include "noteeditor/ui/SectionTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace norvo {

SectionTextBox::SectionTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // No document margin, so the text starts at the box's top-left corner, as a
    // SectionTextLayout's lines do at their origin.
    document()->setDocumentMargin(0);
    // 64 pixels until setTabStop is called with the section's own distance.
    setTabStop(64);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
}

void SectionTextBox::setTabStop(qreal px)
{
    // The document's default option, the box's tab distance and its wrap mode are all set, so they
    // match what SectionTextOption gives the painted layout.
    document()->setDefaultTextOption(SectionTextOption(px));
    setTabStopDistance(px);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

int SectionTextBox::wrappedLineCount() const
{
    // The box lays out a changed paragraph at once and a new one only when asked: ask for the
    // new ones, and count the rest as they stand.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A block whose layout has no lines has not been laid out yet; blockBoundingRect forces
        // the layout so the block's real count can be read.
        if (block.layout() && block.layout()->lineCount() == 0)
            (void)layout->blockBoundingRect(block);
        // Each block counts at least one line, even when it is empty. For example, "ab\n\ncd" at a
        // wide width gives three blocks and 3 lines.
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    // An empty document still reports one line.
    return std::max(1, lines);
}

int SectionTextBox::caretLine(bool end) const
{
    QTextCursor cursor = textCursor();
    // With `end`, the selection's end is used, so a selection's last line can be found.
    const int position = end ? cursor.selectionEnd() : cursor.position();
    const QTextBlock target = document()->findBlock(position);
    int line = 0;
    // Adds up the wrapped lines of every block above the caret's block. For example, if the first
    // block wraps to 3 lines and the caret is on the second line of the next block, the result is
    // 3 + 1 = 4.
    for (QTextBlock block = document()->begin(); block.isValid() && block != target;
         block = block.next())
        line += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    if (target.layout()) {
        const QTextLine inBlock =
            target.layout()->lineForTextPosition(position - target.position());
        if (inBlock.isValid())
            line += inBlock.lineNumber();
    }
    return line;
}

void SectionTextBox::replaceWhole(const QString& text, int caret)
{
    // One undoable edit that keeps the change signals flowing.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    // A caret past the new text's length is placed at its end, and a negative caret at 0.
    cursor.setPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
    setTextCursor(cursor);
}

void SectionTextBox::cycleCase()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // WordAt works on UTF-8 bytes, so the caret becomes the byte length of the text before it.
        // text() only swaps paragraph separators for "\n", so its positions match the document's.
        const std::string utf8 = text().toStdString();
        const std::string before = text().left(cursor.position()).toStdString();
        const Range word = WordAt(utf8, before.size());
        if (word.start == word.end)
            return;
        // Turns the word's byte bounds back into characters by decoding the prefix. For example,
        // "é" is 2 bytes but 1 character.
        const int start =
            static_cast<int>(QString::fromStdString(utf8.substr(0, word.start)).size());
        const int end = static_cast<int>(QString::fromStdString(utf8.substr(0, word.end)).size());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    // Repeated presses at the same place step upper, lower, proper case.
    const int at = cursor.selectionStart();
    // A press at a different start begins again at step 0.
    m_caseStep = at == m_casePosition ? (m_caseStep + 1) % 3 : 0;
    m_casePosition = at;
    const QString changed =
        QString::fromStdString(ChangeCase(cursor.selectedText().toStdString(), m_caseStep));
    // The changed text is selected again at the same start, so the next Shift+F3 matches
    // m_casePosition and moves on to the next step.
    const int anchor = cursor.selectionStart();
    cursor.insertText(changed);
    cursor.setPosition(anchor);
    cursor.setPosition(anchor + static_cast<int>(changed.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void SectionTextBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // The caret as a byte offset into the UTF-8 text.
    const auto byteCaret = [this] {
        return text().left(textCursor().position()).toStdString().size();
    };
    // edit.caret is a byte offset into edit.text; decoding the prefix up to it gives the character
    // caret for replaceWhole.
    const auto apply = [this](const TextEdit& edit) {
        const QString text = QString::fromStdString(edit.text);
        replaceWhole(
            text, static_cast<int>(QString::fromStdString(edit.text.substr(0, edit.caret)).size()));
    };
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Backspace:
            apply(DeleteWordLeft(text().toStdString(), byteCaret()));
            return;
        case Qt::Key_Delete:
            apply(DeleteWordRight(text().toStdString(), byteCaret()));
            return;
        case Qt::Key_D:
            if (dateText)
                insertPlainText(dateText());
            return;
        case Qt::Key_T:
            if (timeText)
                insertPlainText(timeText());
            return;
        // Ctrl+Up and Ctrl+Down leave the caret alone and only report the direction.
        case Qt::Key_Up:
        case Qt::Key_Down:
            emit moveRequested(key == Qt::Key_Up);
            return;
        // Ctrl+Tab gets here because event() only takes Tab when Ctrl and Alt are up. In a
        // read-only box the key is swallowed and nothing is inserted.
        case Qt::Key_Tab:
            if (!isReadOnly())
                insertPlainText(QStringLiteral("\t"));
            return;
        default:
            break;
        }
    }
    if (mods == Qt::ShiftModifier && key == Qt::Key_F3) {
        cycleCase();
        return;
    }
    // The box has no scroll bars and does not page itself; the page keys are passed on as a
    // signal.
    if (mods == Qt::NoModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        emit pageRequested(key == Qt::Key_PageDown);
        return;
    }
    // The arrows run on into the neighbouring section at the box's first and last line.
    if (mods == Qt::NoModifier && stepOut &&
        ((key == Qt::Key_Down && caretLine() >= wrappedLineCount() - 1 && stepOut(1)) ||
         (key == Qt::Key_Up && caretLine() == 0 && stepOut(-1))))
        return;
    // Keeps the first character of the key's text for keyTyped. Return and Enter are recorded as
    // '\n' whatever text the key carries.
    m_lastTyped = event->text().isEmpty() ? QChar() : event->text().front();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        m_lastTyped = QLatin1Char('\n');
    QPlainTextEdit::keyPressEvent(event);
}

bool SectionTextBox::event(QEvent* event)
{
    // Tab and Shift+Tab are the note's route from section to section, never a character here
    // nor the window's focus chain (which would reach the toolbars).
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is allowed, so Shift+Tab counts, whether it arrives as Tab with Shift or as
        // Backtab. Any Backtab means backward.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            emit tabPressed(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            // Returning true stops the base class's handling, so neither the focus chain nor
            // keyPressEvent sees the key.
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void SectionTextBox::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    // Auto-repeat releases are skipped, and keyTyped is emitted only after a press that recorded a
    // character.
    if (!m_lastTyped.isNull() && !event->isAutoRepeat())
        emit keyTyped(m_lastTyped);
    // Cleared, so a release without a matching press emits nothing.
    m_lastTyped = QChar();
}

void SectionTextBox::mouseMoveEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    // Acts only while the left button is held, and needs a parent whose height bounds the visible
    // area.
    if (!(event->buttons() & Qt::LeftButton) || !parentWidget())
        return;
    // The pointer's y in the parent's coordinates: above 0 or below the parent's height is outside
    // the pane.
    const int y = mapToParent(event->position().toPoint()).y();
    if (y < 0)
        emit selectionPastEdge(-1);
    else if (y > parentWidget()->height())
        emit selectionPastEdge(1);
}

void SectionTextBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A menu of the box or of the pane keeps the box live.
    if (event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

QString SectionTextBox::text() const
{
    // toRawText keeps non-breaking spaces; the separators between blocks become "\n".
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

void SectionTextBox::insertFromMimeData(const QMimeData* source)
{
    // Read-only boxes, null data and data without text insert nothing.
    if (!source || !source->hasText() || isReadOnly())
        return;
    QString text = QString::fromStdString(CleanPastedText(source->text().toStdString()));
    // Windows line ends become single line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // insertText replaces the current selection, if there is one.
    textCursor().insertText(text);
    ensureCursorVisible();
}

void SectionTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->pos(), event->globalPos(),
                       event->reason() == QContextMenuEvent::Keyboard);
}

} // namespace norvo
