#pragma once
// One section's text laid out the way the pane paints it: wrapped at the section's width, tabs
// at the section's tab stops, link words underlined in the palette's link colours (phone links in
// its visited-link colour, so they stay apart from the others on light and dark palettes alike).
// The live text box wraps with the same options, so painted and edited text break at the same
// places.

#include <QFont>
#include <QList>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

namespace norvo {

// Stored section texts break lines with CR LF; Qt's boxes with "\n".
QString BoxTextFromStored(const std::string& stored);
std::string StoredTextFromBox(const QString& box);

// The wrapping every section uses: at word boundaries, anywhere inside a word too long for a line.
QTextOption SectionTextOption(qreal tabStopPx);

struct LinkSpan
{
    int start = 0; // in the laid-out text
    int length = 0;
    QString text;
    bool phone = false;
};

// One painted part of a link (a link broken over two lines has two), in pane pixels.
struct LinkHit
{
    QRectF rect;
    QString text;
    bool phone = false;
};

class SectionTextLayout
{
public:
    static QColor linkColour(bool phone, const QPalette& palette);

    // Lays out `stored` at `widthPx`, links coloured from `palette`.
    SectionTextLayout(const std::string& stored, const QFont& font, qreal widthPx, qreal tabStopPx,
                      const QPalette& palette);

    int lineCount() const { return m_layout->lineCount(); }
    const std::string& source() const { return m_source; }
    qreal width() const { return m_width; }
    // Whether the links are coloured as `palette` colours them.
    bool coloursFit(const QPalette& palette) const
    {
        return m_linkColour == palette.color(QPalette::Link) &&
               m_phoneColour == palette.color(QPalette::LinkVisited);
    }

    // Draws the lines that fall inside `clip`, the top-left corner of the text at `origin`, and
    // appends the link parts it drew.
    void draw(QPainter& painter, const QPointF& origin, const QRectF& clip,
              std::vector<LinkHit>* hits) const;
    // The text as the lines show it; a line that wraps (no line break of its own) ends with CR.
    std::vector<std::string> displayLines() const;
    // The wrapped line that holds character `position` of the box text.
    int lineOfPosition(int position) const;

    static std::vector<LinkSpan> findLinks(const QString& text);

private:
    std::string m_source;
    QString m_text; // line breaks as QChar::LineSeparator
    qreal m_width = 0;
    QColor m_linkColour;
    QColor m_phoneColour;
    std::vector<LinkSpan> m_links;
    std::unique_ptr<QTextLayout> m_layout;
};

} // namespace norvo
