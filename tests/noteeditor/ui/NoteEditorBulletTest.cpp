// Where the painted bullet of a bullet section stands against its text.

#include "noteeditor/ui/NoteEditor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// The columns of the image's band [top, bottom) that hold ink (darker than the background).
std::vector<bool> inkColumns(const QImage& image, int top, int bottom)
{
    const QRgb background = image.pixel(image.width() - 2, top);
    std::vector<bool> ink(static_cast<std::size_t>(image.width()), false);
    for (int x = 0; x < image.width() - 20; ++x)
        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
            if (qGray(image.pixel(x, y)) + 60 < qGray(background)) {
                ink[static_cast<std::size_t>(x)] = true;
                break;
            }
    return ink;
}

TEST(NoteEditorBullet, StandsAboutAnEmBeforeItsText)
{
    NoteEditor editor;
    editor.resize(600, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QFont text(QStringLiteral("DejaVu Sans"), 10);
    editor.ApplyNoteFonts(text, QFont(text.family(), 8));
    // A long label widens the label column that the bullet section shares.
    editor.BuildNote({{0, "A rather long label:", "x"}, {2, "", "Milk"}}, true);
    editor.focusSection(1);
    const StackSection& bullet = editor.stack().at(2);
    const QImage image = editor.grab().toImage();
    const QPoint pane = editor.pane()->mapTo(&editor, QPoint(0, 0));
    const int top = pane.y() + static_cast<int>(editor.px(bullet.top));
    const std::vector<bool> ink =
        inkColumns(image, top, top + static_cast<int>(editor.px(bullet.height)));

    const int textLeft = pane.x() + static_cast<int>(editor.px(bullet.textLeft));
    int bulletRight = -1;
    for (int x = 0; x < textLeft - 1; ++x)
        if (ink[static_cast<std::size_t>(x)])
            bulletRight = x;
    ASSERT_GE(bulletRight, 0) << "no bullet painted left of the text";
    const qreal em = QFontMetricsF(text).horizontalAdvance(QLatin1Char('M'));
    const int gap = textLeft - bulletRight;
    EXPECT_GE(gap, em * 0.4) << gap;
    EXPECT_LE(gap, em * 1.5) << gap;
}

} // namespace
} // namespace norvo
