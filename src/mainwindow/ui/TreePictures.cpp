/*
 * Maps tree picture-table entries to icons. picture() hands entries 0 to 3 to builtIn(), entries
 * 94 and 95 to themed-or-drawn bin and envelope pictures, and other entries from 10 up to
 * icon(entry - 10). icon() fills a mutable per-number cache on first use: from the theme name
 * through ShippedIcons::themed, or else from a drawing made here. loadThemeTable() and
 * setIconTexts() change names and reset the cache slots they touch, so the next icon() call
 * rebuilds those icons. provider() wraps a shared_ptr in a lambda, so the models keep the pictures
 * alive.
 */
#include "mainwindow/ui/TreePictures.h"

#include "widgets/ui/ShippedIcons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextStream>

namespace norvo {

namespace {

constexpr int kEdge = 32; // drawn at 32 and scaled down by the views

// Each drawing function below starts from this transparent square, so only the drawn shape covers
// the view's background.
QPixmap blank()
{
    QPixmap pixmap(kEdge, kEdge);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A folder: a tab and a body; an open folder shows its front flap tilted; an unsorted folder
// is drawn in green so the two kinds are told apart at a glance.
QIcon folderIcon(bool open, bool unsorted)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The darker colour fills the body and, darkened further, outlines both parts; the lighter one
    // fills the front flap, so the flap stands out from the body behind it.
    const QColor back = unsorted ? QColor(120, 180, 110) : QColor(225, 185, 70);
    const QColor front = unsorted ? QColor(150, 210, 135) : QColor(250, 215, 105);
    p.setPen(QPen(back.darker(160), 1.5));
    p.setBrush(back);
    QPainterPath body;
    // The outline rises at the left to form the tab, from x 3 to 12 at y 8. It slopes down to y 11
    // at x 15, then runs right to 29 and down to 27.
    body.moveTo(3, 8);
    body.lineTo(12, 8);
    body.lineTo(15, 11);
    body.lineTo(29, 11);
    body.lineTo(29, 27);
    body.lineTo(3, 27);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(front);
    // The open flap's top edge (7 to 31 at y 15) sits 4 pixels right of its bottom edge (3 to 27
    // at y 27), so it leans. The closed front is a plain rectangle over the lower body.
    if (open) {
        QPolygonF flap;
        flap << QPointF(7, 15) << QPointF(31, 15) << QPointF(27, 27) << QPointF(3, 27);
        p.drawPolygon(flap);
    } else {
        p.drawRect(QRectF(3, 14, 26, 13));
    }
    return QIcon(pixmap);
}

// A sheet of paper with a folded corner and a few lines of writing.
QIcon noteIcon()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 100, 120), 1.5));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    // The top-right corner is cut off diagonally from (20,3) to (26,9); the two lines after the
    // path draw the fold behind that cut.
    sheet.moveTo(7, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(7, 29);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(20, 3), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(26, 9));
    p.setPen(QPen(QColor(140, 150, 170), 1.2));
    // y runs 13, 17, 21, 25: four lines of writing.
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(QPointF(10, y), QPointF(23, y));
    return QIcon(pixmap);
}

QIcon lockIcon()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 40, 120), 3));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the ellipse as
    // the shackle. The two lines continue its legs from the ellipse's middle height (3 + 16/2 =
    // 11) down into the body, which starts at y 14.
    p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(9, 15));
    p.drawLine(QPointF(23, 11), QPointF(23, 15));
    p.setPen(QPen(QColor(80, 20, 90), 1.5));
    p.setBrush(QColor(150, 60, 160));
    p.drawRoundedRect(QRectF(5, 14, 22, 16), 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 19, 4, 4));
    return QIcon(pixmap);
}

// The drawn icon: a round badge in a colour of its own with the first letter of its name.
QIcon badgeIcon(int n, const QString& name)
{
    QPixmap pixmap = blank();
    // Icon 0 stays an empty transparent square.
    if (n == 0)
        return QIcon(pixmap); // "Blank"
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Stepping the hue by 47 degrees spreads neighbouring numbers apart: n = 1 gives hue 47, n = 2
    // gives 94, n = 8 gives 376 % 360 = 16.
    const QColor colour = QColor::fromHsv((n * 47) % 360, 170, 210);
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    // Without a name the number itself is shown. Two digits, e.g. "12", get the smaller 13-pixel
    // font so they fit the 28-pixel badge.
    const QString letter = name.isEmpty() ? QString::number(n) : name.left(1).toUpper();
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(letter.size() > 1 ? 13 : 17);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

// A waste bin, the picture of Deleted Items.
QIcon drawnTrash()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(150, 155, 165);
    p.setPen(QPen(grey.darker(170), 1.5));
    p.setBrush(grey.lighter(120));
    // The lid and its handle; the bin body is drawn after them.
    p.drawRect(QRectF(5, 8, 22, 3));
    p.drawRect(QRectF(12, 4.5, 8, 3.5));
    QPainterPath bin;
    bin.moveTo(7, 11);
    bin.lineTo(25, 11);
    bin.lineTo(23, 29);
    bin.lineTo(9, 29);
    bin.closeSubpath();
    p.setBrush(grey);
    p.drawPath(bin);
    for (const qreal x : {12.5, 16.0, 19.5})
        p.drawLine(QPointF(x, 14), QPointF(x, 26));
    return QIcon(pixmap);
}

// An envelope, the picture of Email Messages.
QIcon drawnMail()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 140), 1.5));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(3, 8, 26, 17));
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
    return QIcon(pixmap);
}

QIcon themedOr(const QString& name, const QIcon& drawn)
{
    // The drawn picture is built by the caller whether or not the theme supplies one.
    const QIcon icon = ShippedIcons::themed(name);
    return icon.isNull() ? drawn : icon;
}

} // namespace

// Names start empty and cache slots null, so icon() looks up a theme name only after
// loadThemeTable() has supplied one.
TreePictures::TreePictures() = default;

// Skips lines with a bad or out-of-range number, or without a name. A later line for the same
// number replaces the earlier one. The result is true once the file opens, even when no line was
// usable.
bool TreePictures::loadThemeTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // SkipEmptyParts collapses repeated tabs, so "7<tab><tab>emblem-important" still yields
        // the name as the second part.
        const QStringList parts = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        bool ok = false;
        const int n = parts.value(0).trimmed().toInt(&ok);
        if (!ok || n < 0 || n >= kIconCount || parts.size() < 2)
            continue;
        m_themeNames[static_cast<std::size_t>(n)] = parts.at(1).trimmed();
        // Clearing the slot makes the next icon() call look up the new name instead of returning
        // the old picture.
        m_icons[static_cast<std::size_t>(n)] = QIcon();
    }
    return true;
}

// Texts past the 51st are ignored; a shorter list leaves the remaining names as they were. "ctrl
// F2<tab>Important" keeps only "Important"; a text without a tab is kept whole.
void TreePictures::setIconTexts(const std::vector<std::string>& texts)
{
    for (std::size_t n = 0; n < texts.size() && n < m_names.size(); ++n) {
        QString text = QString::fromStdString(texts[n]);
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            text = text.mid(tab + 1);
        m_names[n] = text.trimmed();
        // The badge's letter depends on the name, so the cached icon is dropped. A themed icon is
        // dropped too and looked up again on the next call.
        m_icons[n] = QIcon();
    }
}

QString TreePictures::themeName(int n) const
{
    return n >= 0 && n < kIconCount ? m_themeNames[static_cast<std::size_t>(n)] : QString();
}

QIcon TreePictures::drawnIcon(int n) const
{
    // Only reached from icon(), which has already checked that n is in range.
    if (n == kLockIcon)
        return lockIcon();
    return badgeIcon(n, m_names[static_cast<std::size_t>(n)]);
}

QIcon TreePictures::icon(int n) const
{
    if (n < 0 || n >= kIconCount)
        return {};
    QIcon& cached = m_icons[static_cast<std::size_t>(n)];
    if (cached.isNull()) {
        const QString name = m_themeNames[static_cast<std::size_t>(n)];
        // The lock must stay recognisable as the encryption mark, whatever the theme offers.
        if (n != kLockIcon)
            cached = ShippedIcons::themed(name);
        // Reached when the theme supplies nothing, and always for the lock. The drawing comes from
        // a non-empty pixmap, so the slot is filled and later calls return it directly.
        if (cached.isNull())
            cached = drawnIcon(n);
    }
    return cached;
}

QIcon TreePictures::builtIn(int entry, bool hasChildren)
{
    // Function-local statics are built once, on the first call, and shared by every caller after
    // that.
    static const QIcon note = noteIcon();
    static const QIcon sortedOpen = folderIcon(true, false);
    static const QIcon sortedClosed = folderIcon(false, false);
    static const QIcon unsorted = folderIcon(false, true);
    static const QIcon unsortedOpen = folderIcon(true, true);
    switch (entry) {
    case 0:
        // Only entry 0 depends on hasChildren: a note that has children shows the open sorted
        // folder.
        return hasChildren ? sortedOpen : note;
    case 1:
        return sortedClosed;
    case 2:
        return unsorted;
    case 3:
        return unsortedOpen;
    default:
        return {};
    }
}

QIcon TreePictures::picture(int entry, bool hasChildren) const
{
    // For example, entry 35 goes to icon 25, the lock, and entry 60 to icon 50. Entry 61 reaches
    // icon(51) and gets a null icon, as do negative entries and entries 4 to 9.
    if (entry >= 0 && entry <= 3)
        return builtIn(entry, hasChildren);
    if (entry == kDeletedItemsPicture) {
        // Looked up once per process, so a theme change after the first call does not change this
        // picture. The check comes before the entry >= 10 branch, so 94 and 95 never reach
        // icon(84) or icon(85).
        static const QIcon trash = themedOr(QStringLiteral("user-trash"), drawnTrash());
        return trash;
    }
    if (entry == kMailPicture) {
        static const QIcon mail = themedOr(QStringLiteral("mail-message"), drawnMail());
        return mail;
    }
    if (entry >= 10)
        return icon(entry - 10);
    return {};
}

TreeListModel::PictureProvider TreePictures::provider(std::shared_ptr<const TreePictures> pictures)
{
    // The lambda holds its own copy of the shared_ptr, so the pictures stay alive as long as any
    // copy of the provider does.
    return
        [pictures](int entry, bool hasChildren) { return pictures->picture(entry, hasChildren); };
}

} // namespace norvo
