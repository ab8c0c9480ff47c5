// The note editor's painting, its text as plain text and dragging it out.
#include "noteeditor/NoteFileName.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/NoteEditorMeasurer.h"
#include "noteeditor/ui/NotePane.h"
#include "noteeditor/ui/SectionTextBox.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace norvo {

// ---- Painting
// ------------------------------------------------------------------------------------

void NoteEditor::paintPane(QPainter& painter, const QRect& clip)
{
    m_linkHits.clear();
    const QRectF paneRect = m_pane->rect();
    painter.setPen(palette().color(QPalette::Text));
    // Labels and bullets are smaller than the text: they sit on the first line's baseline.
    const qreal textAscent = QFontMetricsF(m_textFont).ascent();
    const qreal labelDrop = textAscent - QFontMetricsF(m_labelFont).ascent();
    const qreal bulletDrop = textAscent - QFontMetricsF(m_bulletFont).ascent();
    for (int i = 1; i <= m_stack.count(); ++i) {
        const StackSection& s = m_stack.at(i);
        if (s.bottom < 0)
            continue;
        if (s.top > m_stack.metrics().paneHeight)
            break; // painting stops at the first section below the pane
        const qreal top = px(s.top);
        if (s.kind != 1 && m_labelSection != i) {
            const bool bullet = s.kind == 2;
            const QRectF labelRect(px(kLabelX), top + (bullet ? bulletDrop : labelDrop),
                                   px(s.textLeft - kLabelX), px(s.height));
            if (bullet) {
                // The bullet stands a list's usual indent (an em and a quarter) before its
                // text, not at the far side of the label column, which long labels widen.
                const qreal em = QFontMetricsF(m_textFont).horizontalAdvance(QLatin1Char('M'));
                const qreal left = std::max(px(kLabelX), px(s.textLeft) - 1.25 * em);
                painter.setFont(m_bulletFont);
                painter.drawText(
                    QRectF(left, labelRect.top(), px(s.textLeft) - left, labelRect.height()),
                    Qt::AlignLeft | Qt::AlignTop, QString(QChar(0x2022)));
            } else {
                painter.setFont(m_labelFont);
                painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromStdString(s.label));
            }
        }
        if (m_live == i && m_box->isVisible())
            continue;
        painter.setFont(m_textFont);
        m_measurer->layoutFor(i, s.text, s.textWidth)
            .draw(painter, QPointF(px(s.textLeft), top), QRectF(clip) & paneRect, &m_linkHits);
    }
}

// ---- Plain text and dragging out
// -----------------------------------------------------------------

QString NoteEditor::NoteAsText()
{
    class Source : public NoteTextSource
    {
    public:
        explicit Source(NoteEditor& editor) : m_editor(editor) {}
        int labelPrintWidth(const std::string& label) override
        {
            return m_editor.twips(QFontMetricsF(m_editor.m_textFont)
                                      .horizontalAdvance(QString::fromStdString(label)));
        }
        std::vector<std::string> displayLines(int section) override
        {
            const StackSection& s = m_editor.m_stack.at(section);
            m_editor.m_measurer->lineCount(section, s.text, s.textWidth);
            return m_editor.m_measurer->layout(section)->displayLines();
        }

    private:
        NoteEditor& m_editor;
    };
    (void)commitLive();
    Source source(*this);
    return QString::fromStdString(norvo::NoteAsText(m_stack, source));
}

void NoteEditor::startDragOut()
{
    if (m_stack.count() == 0 || !prepareDragOut())
        return;
    const QString text = NoteAsText();
    auto* data = new QMimeData;
    data->setText(text);
    // The note as a file too, named after its title, for targets that take files. It lives in
    // a folder of this user's own and only while the drag does.
    const std::string name = NoteFileName(title());
    const PrivateTempFolder::WriteResult file =
        name.empty() ? PrivateTempFolder::WriteResult{}
                     : m_dragFolder.writeFile(name, text.toStdString());
    if (!file) {
        delete data;
        dragFileFailed();
        return;
    }
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.path))});
    auto* drag = new QDrag(m_pane);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    m_dragFolder.removeFile(name);
}

} // namespace norvo
