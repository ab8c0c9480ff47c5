/*
 * NotePreview shows a note read-only in three parts stacked in one layout. The first is a bold,
 * enlarged title label. The second is a muted date line. The third is a text browser whose HTML
 * toHtml builds from the note's sections. showNote fills the title and the body but leaves the
 * date line alone, so callers set that line separately with setDateLine. clearNote empties all
 * three parts and hides the title and the date line.
 */
#include "mainwindow/ui/NoteView.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace norvo {

NotePreview::NotePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notePreview"));
    // One sheet from the title to the last section, like the editor that replaces it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 6, 6);
    layout->setSpacing(2);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    // The title is 35% larger than the label's default font, so a 10 pt default becomes 13.5 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_dates = new QLabel(this);
    m_dates->setObjectName(QStringLiteral("lblDates"));
    m_dates->setTextFormat(Qt::PlainText);
    m_dates->setEnabled(false); // drawn in the muted text colour
    m_dates->hide();

    m_body = new QTextBrowser(this);
    m_body->setObjectName(QStringLiteral("txtNote"));
    // With link opening off, a clicked link does not make the browser navigate away from the
    // note's HTML.
    m_body->setOpenLinks(false);
    m_body->setFrameStyle(QFrame::NoFrame);

    layout->addWidget(m_title);
    layout->addWidget(m_dates);
    layout->addSpacing(4);
    layout->addWidget(m_body, 1);
    // Starting from clearNote leaves the title and the date line hidden until a note is shown.
    clearNote();
}

QString NotePreview::toHtml(const NoteDisplay& note)
{
    QString html;
    for (const NoteDisplay::Section& section : note.sections) {
        html += QStringLiteral("<p style=\"margin-top:8px; margin-bottom:2px\"><b>%1</b></p>")
                    .arg(section.label.toHtmlEscaped());
        // The split lines are used only by the list kinds; other kinds render the whole text at
        // once.
        const QStringList lines = section.text.split('\n');
        switch (section.kind) {
        case NoteDisplay::SectionKind::Bullet:
        case NoteDisplay::SectionKind::Numbered: {
            const bool numbered = section.kind == NoteDisplay::SectionKind::Numbered;
            html += numbered ? QStringLiteral("<ol>") : QStringLiteral("<ul>");
            // Lines that are empty or only whitespace give no list item, so "a\n\nb" shows as two
            // entries.
            for (const QString& line : lines)
                if (!line.trimmed().isEmpty())
                    html += QStringLiteral("<li>%1</li>").arg(line.toHtmlEscaped());
            html += numbered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
            break;
        }
        default:
            // Labelled and free-form sections become one indented paragraph. The text is escaped
            // before newlines become <br>, so the inserted tags stay markup while the note's own
            // text stays literal.
            html += QStringLiteral("<p style=\"margin-top:0px; margin-left:12px\">%1</p>")
                        .arg(section.text.toHtmlEscaped().replace('\n', QStringLiteral("<br>")));
            break;
        }
    }
    return html;
}

void NotePreview::showNote(const NoteDisplay& note)
{
    m_title->setText(note.title);
    // An empty title hides its label, so no blank line sits above the body.
    m_title->setVisible(!note.title.isEmpty());
    m_body->setHtml(toHtml(note));
}

void NotePreview::clearNote()
{
    m_title->clear();
    m_title->hide();
    m_body->clear();
    setDateLine(QString());
}

void NotePreview::setDateLine(const QString& line)
{
    m_dates->setText(line);
    m_dates->setVisible(!line.isEmpty());
}

QString NotePreview::title() const
{
    return m_title->text();
}

QString NotePreview::dateLine() const
{
    return m_dates->text();
}

QString NotePreview::bodyText() const
{
    return m_body->toPlainText();
}

} // namespace norvo
