#include "widgets/ui/SectionFrame.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

TEST(SectionFrame, ShapeIsAnOutlineOneUnitOutWithAnLShapedShadow)
{
    struct Case
    {
        qreal unit;
    };
    for (const Case c : {Case{1.0}, Case{1.25}}) {
        const qreal u = c.unit;
        const QRect box(100, 50, 200, 40);
        const SectionFrame::Shape s = SectionFrame::shapeFor(box, u);
        EXPECT_EQ(s.outline, QRectF(box).adjusted(-u, -u, u, u)) << u;
        // Right: four units wide, three units outside the outline (middle of the line),
        // from eight units below its top down to the bottom band.
        EXPECT_DOUBLE_EQ(s.rightShadow.left(), s.outline.right() + u);
        EXPECT_DOUBLE_EQ(s.rightShadow.width(), 4 * u);
        EXPECT_DOUBLE_EQ(s.rightShadow.top(), s.outline.top() + 8 * u);
        // Bottom: from eight units right of the left to three units beyond the right.
        EXPECT_DOUBLE_EQ(s.bottomShadow.top(), s.outline.bottom() + u);
        EXPECT_DOUBLE_EQ(s.bottomShadow.height(), 4 * u);
        EXPECT_DOUBLE_EQ(s.bottomShadow.left(), s.outline.left() + 8 * u);
        EXPECT_DOUBLE_EQ(s.bottomShadow.right(), s.rightShadow.right());
        EXPECT_DOUBLE_EQ(s.rightShadow.bottom(), s.bottomShadow.top()); // they meet
    }
}

TEST(SectionFrame, DrawFramePaintsTheOutlineAndTheGreyShadow)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    {
        QPainter painter(&image);
        SectionFrame::DrawFrame(painter, QRect(20, 20, 60, 30), 1.0, palette);
    }
    EXPECT_EQ(image.pixelColor(19, 35), QColor(Qt::black));     // left of the outline
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black));     // its bottom line
    EXPECT_EQ(image.pixelColor(50, 35), QColor(Qt::white));     // the box itself is untouched
    EXPECT_EQ(image.pixelColor(83, 40), QColor(128, 128, 128)); // right shadow
    EXPECT_EQ(image.pixelColor(50, 53), QColor(128, 128, 128)); // bottom shadow
    EXPECT_EQ(image.pixelColor(83, 21), QColor(Qt::white));     // the shadow starts lower
    EXPECT_EQ(image.pixelColor(22, 53), QColor(Qt::white));     // and further right
}

TEST(SectionFrame, FollowsTheFramedSectionAndLetsClicksThrough)
{
    QWidget pane;
    pane.resize(400, 300);
    auto* text = new QPlainTextEdit(&pane);
    text->setGeometry(40, 30, 200, 60);
    SectionFrame frame(&pane);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    frame.frame(text);
    ASSERT_TRUE(frame.isFraming());
    const qreal u = SectionFrame::unitFor(&frame);
    EXPECT_EQ(frame.shape().outline, QRectF(text->geometry()).adjusted(-u, -u, u, u));
    EXPECT_TRUE(frame.geometry().contains(text->geometry()));
    EXPECT_TRUE(frame.testAttribute(Qt::WA_TransparentForMouseEvents));

    // Moved and grown, as when a section is laid out again or scrolled.
    text->setGeometry(60, 120, 250, 90);
    EXPECT_EQ(frame.shape().outline, QRectF(text->geometry()).adjusted(-u, -u, u, u));
    EXPECT_TRUE(frame.geometry().contains(text->geometry()));
    EXPECT_EQ(pane.childAt(text->geometry().center())->parentWidget(), text);

    text->hide();
    EXPECT_FALSE(frame.isFraming());
    text->show();
    EXPECT_TRUE(frame.isFraming());
    frame.clear();
    EXPECT_FALSE(frame.isFraming());
    EXPECT_EQ(frame.control(), nullptr);

    // A control outside the container is not framed; a deleted one drops the frame.
    QWidget elsewhere;
    frame.frame(&elsewhere);
    EXPECT_FALSE(frame.isFraming());
    frame.frame(text);
    delete text;
    EXPECT_FALSE(frame.isFraming());
}

} // namespace
} // namespace norvo
