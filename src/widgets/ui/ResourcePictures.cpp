/*
 * Turns picture numbers into pixmaps. Numbers in the note-icon range go to an injected icon
 * source, minus the offset. Four fixed numbers get a style icon, a themed icon or a key painted
 * here, and any other number gets a null pixmap. has mirrors the cases of picture, so callers can
 * test a number without drawing. The icon source is one static value shared by the whole process
 * and replaced through setIconSource.
 */
#include "widgets/ui/ResourcePictures.h"

#include "widgets/ui/ShippedIcons.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace norvo {

namespace {

QPixmap standardIcon(QStyle::StandardPixmap which, int size)
{
    // Uses the application's current style, so these pictures follow the style in use.
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}

// A brass key lying across a padlock outline: the picture of everything that asks for a
// password. Drawn in proportion to the requested size so it stays sharp at any scale.
QPixmap keyPicture(int size)
{
    QPixmap pixmap(size, size);
    // Transparent fill, so only the drawn shapes cover what lies beneath.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate is a fraction of the edge length; at size 32 the shackle pen is about 2.2
    // pixels wide.
    const qreal s = size;

    // Padlock: shackle and body.
    p.setPen(QPen(QColor(90, 90, 100), s * 0.07));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the ellipse,
    // whose ends sit at 0.28 of the size, where the two legs start.
    p.drawArc(QRectF(s * 0.18, s * 0.06, s * 0.40, s * 0.44), 0, 180 * 16);
    p.drawLine(QPointF(s * 0.18, s * 0.28), QPointF(s * 0.18, s * 0.42));
    p.drawLine(QPointF(s * 0.58, s * 0.28), QPointF(s * 0.58, s * 0.42));
    p.setPen(QPen(QColor(60, 60, 70), s * 0.03));
    p.setBrush(QColor(120, 130, 150));
    // The body's top at 0.40 covers the legs, which end at 0.42.
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.40, s * 0.60, s * 0.46), s * 0.06, s * 0.06);

    // Key: ring, shaft and two bits.
    const QColor brass(214, 170, 40);
    p.setPen(QPen(QColor(130, 95, 10), s * 0.03));
    p.setBrush(brass);
    QPainterPath key;
    key.addEllipse(QRectF(s * 0.50, s * 0.48, s * 0.30, s * 0.30));
    key.addRect(QRectF(s * 0.62, s * 0.74, s * 0.07, s * 0.24));
    key.addRect(QRectF(s * 0.69, s * 0.84, s * 0.10, s * 0.05));
    key.addRect(QRectF(s * 0.69, s * 0.92, s * 0.08, s * 0.05));
    // Winding fill plus simplified merges ring, shaft and bits into one outline, so the pen does
    // not stroke where they overlap, as where the shaft starts at 0.74 inside the ring ending at
    // 0.78.
    key.setFillRule(Qt::WindingFill);
    p.drawPath(key.simplified());
    p.setBrush(Qt::white);
    // The hole is drawn with the dark brass pen still set, so it has the same rim as the key.
    p.drawEllipse(QRectF(s * 0.60, s * 0.56, s * 0.10, s * 0.10));
    return pixmap;
}

ResourcePictures::IconSource& iconSource()
{
    // Empty until setIconSource is called.
    static ResourcePictures::IconSource source;
    return source;
}

} // namespace

void ResourcePictures::setIconSource(IconSource source)
{
    iconSource() = std::move(source);
}

QPixmap ResourcePictures::picture(int number, int size)
{
    // A zero or negative size gives a null pixmap for every number, before any lookup.
    if (size <= 0)
        return {};
    if (number >= kFirstIcon && number <= kLastIcon)
        return iconSource() ? iconSource()(number - kFirstIcon, size) : QPixmap();
    switch (number) {
    case kInformation:
        return standardIcon(QStyle::SP_MessageBoxInformation, size);
    case kBackup:
        return standardIcon(QStyle::SP_DriveHDIcon, size);
    case kKey:
        return keyPicture(size);
    case kFileWithoutIcon: {
        const QIcon themed = ShippedIcons::themed(QStringLiteral("folder-documents"));
        // The theme's icon is preferred; when the theme lacks it, the style's folder icon stands
        // in.
        return themed.isNull() ? standardIcon(QStyle::SP_DirIcon, size) : themed.pixmap(size, size);
    }
    default:
        return {};
    }
}

bool ResourcePictures::has(int number)
{
    if (number >= kFirstIcon && number <= kLastIcon)
        return static_cast<bool>(iconSource());
    switch (number) {
    case kInformation:
    case kBackup:
    case kKey:
    case kFileWithoutIcon:
        // These cases must stay in step with the switch in picture.
        return true;
    default:
        return false;
    }
}

} // namespace norvo
