/*
 * Converts between stored CR LF text and box text, finds link words, and lays one section's text
 * out in a QTextLayout once, when constructed, so it can be drawn many times. The constructor
 * finds links in the text with "\n" breaks, then swaps each "\n" for QChar::LineSeparator. That is
 * one character for one, so link offsets still index the laid-out text. It then lays the lines out
 * at the given width. draw paints them and can report a rectangle for each visible link part;
 * displayLines and lineOfPosition read the same lines back.
 */
#include "noteeditor/ui/SectionTextLayout.h"

#include "text/LinkWords.h"

#include <QPainter>
#include <QTextLine>

namespace norvo {

QString BoxTextFromStored(const std::string& stored)
{
    QString text = QString::fromStdString(stored);
    // CR LF is replaced first, so "a\r\nb" gives one break, not two; then any lone CR becomes a
    // break too.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string StoredTextFromBox(const QString& box)
{
    QString text = box;
    // Both separators become "\n" first, then every "\n" becomes CR LF. For example, "a\nb"
    // becomes "a\r\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text.toStdString();
}

QTextOption SectionTextOption(qreal tabStopPx)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tabStopPx);
    return option;
}

QColor SectionTextLayout::linkColour(bool phone, const QPalette& palette)
{
    return palette.color(phone ? QPalette::LinkVisited : QPalette::Link);
}

std::vector<LinkSpan> SectionTextLayout::findLinks(const QString& text)
{
    std::vector<LinkSpan> links;
    // Blanks, tabs and both kinds of line break split words.
    const auto isBreak = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QChar::LineSeparator;
    };
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        // Skips a run of breaks, then takes the longest run of other characters as one word; start
        // and length are in characters of `text`.
        while (i < n && isBreak(text[i]))
            ++i;
        const int start = i;
        while (i < n && !isBreak(text[i]))
            ++i;
        if (i > start) {
            const QString word = text.mid(start, i - start);
            const std::string utf8 = word.toStdString();
            // A link word that begins with "ph#" in any case is marked as a phone link and gets
            // the visited-link colour.
            if (IsLinkWord(utf8))
                links.push_back({start, i - start, word,
                                 word.startsWith(QLatin1String("ph#"), Qt::CaseInsensitive)});
        }
    }
    return links;
}

SectionTextLayout::SectionTextLayout(const std::string& stored, const QFont& font, qreal widthPx,
                                     qreal tabStopPx, const QPalette& palette)
    : m_source(stored), m_width(widthPx), m_linkColour(linkColour(false, palette)),
      m_phoneColour(linkColour(true, palette))
{
    m_text = BoxTextFromStored(stored);
    m_links = findLinks(m_text);
    // The replacement keeps the text's length, so the LinkSpan offsets found above stay valid.
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(m_text, font);
    m_layout->setTextOption(SectionTextOption(tabStopPx));
    QList<QTextLayout::FormatRange> formats;
    for (const LinkSpan& link : m_links) {
        QTextLayout::FormatRange range;
        range.start = link.start;
        range.length = link.length;
        range.format.setFontUnderline(true);
        // Each link is underlined in the colour the palette gave when the layout was built;
        // coloursFit compares these colours with a new palette.
        range.format.setForeground(link.phone ? m_phoneColour : m_linkColour);
        formats.append(range);
    }
    m_layout->setFormats(formats);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    qreal y = 0;
    // Lines are stacked one below another, each as wide as widthPx, with y growing by each line's
    // height.
    while (true) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(widthPx);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
}

void SectionTextLayout::draw(QPainter& painter, const QPointF& origin, const QRectF& clip,
                             std::vector<LinkHit>* hits) const
{
    m_layout->draw(&painter, origin, {}, clip);
    if (!hits || m_links.empty())
        return;
    // Each hit rectangle reaches one blank's width past the link part's last character.
    const qreal blank = QFontMetricsF(m_layout->font()).horizontalAdvance(QLatin1Char(' '));
    for (int k = 0; k < m_layout->lineCount(); ++k) {
        const QTextLine line = m_layout->lineAt(k);
        const QRectF lineRect = line.rect().translated(origin);
        // Lines that lie wholly above or below the clip add no hits.
        if (lineRect.bottom() < clip.top() || lineRect.top() > clip.bottom())
            continue;
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const LinkSpan& link : m_links) {
            // Clips the link to the line's text range; a link wrapped over two lines gives one
            // part on each.
            const int from = std::max(link.start, lineStart);
            const int to = std::min(link.start + link.length, lineEnd);
            if (from >= to)
                continue;
            const qreal x1 = line.cursorToX(from);
            const qreal x2 = line.cursorToX(to) + blank;
            hits->push_back({QRectF(origin.x() + x1, lineRect.top(), x2 - x1, line.height()),
                             link.text, link.phone});
        }
    }
}

std::vector<std::string> SectionTextLayout::displayLines() const
{
    std::vector<std::string> lines;
    for (int k = 0; k < m_layout->lineCount(); ++k) {
        const QTextLine line = m_layout->lineAt(k);
        QString part = m_text.mid(line.textStart(), line.textLength());
        // A line that ends with its own separator is a hard break: the separator is dropped. Every
        // other line except the last gets a CR. For example, "ab cd" wrapped as "ab " and "cd"
        // gives "ab \r" and "cd".
        const bool hardBreak = part.endsWith(QChar::LineSeparator);
        if (hardBreak)
            part.chop(1);
        std::string text = part.toStdString();
        if (!hardBreak && k + 1 < m_layout->lineCount())
            text += '\r';
        lines.push_back(std::move(text));
    }
    // Always returns at least one line, empty if need be.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

int SectionTextLayout::lineOfPosition(int position) const
{
    const QTextLine line = m_layout->lineForTextPosition(position);
    return line.isValid() ? line.lineNumber() : 0;
}

} // namespace norvo
