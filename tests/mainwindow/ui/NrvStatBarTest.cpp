/*
 * Tests for the status bar widget. Panels are added as PanelSpec values, laid out by
 * InitializeStatusBar, and then checked through panelRect, textRect, iconRect and percentRect,
 * with painted pixels read back from a grab of the widget. The tests cover an empty bar, how fixed
 * panels and springs share the width, the main window's six panels, captions and icons, the
 * percent fill, and which panel the Click signal reports for a pointer position.
 */
#include "mainwindow/ui/NrvStatBar.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

using Spec = NrvStatBar::PanelSpec;

// Only the kind is set; every other field keeps the PanelSpec default.
Spec kind(int k)
{
    Spec spec;
    spec.kind = k;
    return spec;
}

// grab() renders the widget into a pixmap, so this reads what painting produced; the widget needs
// a size and should have been shown first.
QColor pixelAt(QWidget& widget, const QPoint& at)
{
    return widget.grab().toImage().pixelColor(at);
}

TEST(NrvStatBar, ABarWithoutPanelsIsHidden)
{
    NrvStatBar bar;
    bar.show();
    // With no panels, InitializeStatusBar hides the bar even though it was shown.
    bar.InitializeStatusBar();
    EXPECT_TRUE(bar.isHidden());
    // 0 stands for "no panel" under the pointer.
    EXPECT_EQ(bar.MouseUp(10), 0);
}

TEST(NrvStatBar, LaysOutFixedPanelsBySampleTextAndSharesTheRestAmongSprings)
{
    NrvStatBar bar;
    Spec bold = kind(NrvStatBar::EightKind);
    bold.bold = true;
    bold.fontSize = 14;
    // AddPanel returns the new panel's number, counting from 1 in the order panels are added.
    EXPECT_EQ(bar.AddPanel(kind(NrvStatBar::Spring)), 1);
    EXPECT_EQ(bar.AddPanel(bold), 2);
    EXPECT_EQ(bar.AddPanel(kind(NrvStatBar::IconKind)), 3);
    EXPECT_EQ(bar.AddPanel(kind(NrvStatBar::Spring)), 4);
    Spec hidden = kind(NrvStatBar::DateKind);
    hidden.visible = false;
    EXPECT_EQ(bar.AddPanel(hidden), 5);
    bar.InitializeStatusBar();
    bar.resize(501, bar.height());

    // The tallest "TEST" (the 14-point bold panel) + 8 pixels; panels 1 pixel inside.
    QFont big = bar.font();
    big.setPointSizeF(14);
    big.setBold(true);
    EXPECT_EQ(bar.height(), QFontMetrics(big).boundingRect("TEST").height() + 8);
    // An EightKind panel is as wide as eight X's in its own font, plus 6 pixels.
    const int eight = QFontMetrics(big).horizontalAdvance("XXXXXXXX") + 6;

    const QRect p1 = bar.panelRect(1), p2 = bar.panelRect(2), p3 = bar.panelRect(3),
                p4 = bar.panelRect(4);
    EXPECT_EQ(p1.topLeft(), QPoint(1, 1));
    EXPECT_EQ(p1.height(), bar.height() - 2);
    EXPECT_EQ(p2.width(), eight);
    EXPECT_EQ(p3.width(), 20);
    // right() is inclusive, so right() + 1 is the first pixel after the panel; + 3 leaves a
    // 2-pixel gap.
    EXPECT_EQ(p2.left(), p1.right() + 3); // 2 pixels between panels
    EXPECT_EQ(p4.left(), p3.right() + 3);
    EXPECT_LE(std::abs(p1.width() - p4.width()), 1);
    // The 1-pixel inset holds on the right as well, so the last panel ends at width() - 2.
    EXPECT_EQ(p4.right(), bar.width() - 2); // the springs fill the bar
    EXPECT_TRUE(bar.panelRect(5).isNull());

    // Showing the hidden date panel takes its room from the springs.
    bar.SetPanelVisible(5, true);
    // Once shown, the date panel is the last one and ends at the inset edge, so the springs have
    // to shrink.
    EXPECT_EQ(bar.panelRect(5).right(), bar.width() - 2);
    EXPECT_LT(bar.panelRect(4).width(), p4.width());
    bar.SetPanelVisible(1, false);
    bar.SetPanelVisible(3, false);
    bar.ShowAll();
    EXPECT_TRUE(bar.PanelVisible(1) && bar.PanelVisible(3));
}

TEST(NrvStatBar, MainWindowPanels)
{
    NrvStatBar bar;
    bar.addMainWindowPanels();
    ASSERT_EQ(bar.panelCount(), 6);
    EXPECT_FALSE(bar.PanelVisible(NrvStatBar::LockPanel));
    // The loop starts at 2, so the test relies on LockPanel being panel 1, the only one hidden by
    // default.
    for (int n = 2; n <= 6; ++n)
        EXPECT_TRUE(bar.PanelVisible(n)) << n;
    const Spec message = bar.panelSpec(NrvStatBar::MessagePanel);
    EXPECT_EQ(message.kind, NrvStatBar::MessageKind);
    EXPECT_TRUE(message.bold);
    EXPECT_EQ(message.fontColour, QColor(128, 0, 0));
    EXPECT_FALSE(message.picture.isNull());
    // The message panel has a picture loaded, but its icon is not shown.
    EXPECT_FALSE(bar.IconVisible(NrvStatBar::MessagePanel)); // until a reminder shows
    EXPECT_EQ(bar.panelSpec(NrvStatBar::BrowserPanel).kind, NrvStatBar::IconKind);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(bar.panelSpec(n).border, NrvStatBar::Sunken) << n;
    // The default fill colour of the percent bar is navy.
    EXPECT_EQ(bar.PctColor(), QColor(0, 0, 128));
}

TEST(NrvStatBar, CaptionsAndIconsMoveTheText)
{
    NrvStatBar bar;
    bar.addMainWindowPanels();
    bar.resize(800, bar.height());
    bar.show();
    const int p = NrvStatBar::StatusPanel;
    bar.UpdateCaption(p, "12 Item(s) in File");
    EXPECT_EQ(bar.Caption(p), "12 Item(s) in File");
    // Without an icon, the text starts 1 pixel inside the panel.
    EXPECT_EQ(bar.textRect(p).left(), bar.panelRect(p).left() + 1);

    QPixmap red(16, 16);
    red.fill(Qt::red);
    bar.ShowIcon(p, red);
    EXPECT_TRUE(bar.IconVisible(p));
    const QRect icon = bar.iconRect(p);
    EXPECT_EQ(icon, QRect(bar.panelRect(p).topLeft() + QPoint(2, 2), QSize(16, 16)));
    // The 16-pixel icon plus its 2-pixel offset push the text 18 pixels to the right.
    EXPECT_EQ(bar.textRect(p).left(), bar.panelRect(p).left() + 1 + 18);
    EXPECT_EQ(pixelAt(bar, icon.center()), QColor(Qt::red));

    bar.SetIconVisible(p, false);
    EXPECT_TRUE(bar.iconRect(p).isNull());
    // LoadIcon only stores the pixmap; SetIconVisible(true) is what shows it.
    bar.LoadIcon(p, red); // loading does not show it
    EXPECT_FALSE(bar.IconVisible(p));
    bar.SetIconVisible(p, true);
    EXPECT_FALSE(bar.iconRect(p).isNull());
    // ClearIcon hides the icon as well, so its rect becomes null again.
    bar.ClearIcon(p);
    EXPECT_FALSE(bar.IconVisible(p));
    EXPECT_TRUE(bar.iconRect(p).isNull());

    // With Redraw off a caption is still kept.
    bar.setRedraw(false);
    bar.UpdateCaption(NrvStatBar::StylePanel, " Style: Plain");
    bar.setRedraw(true);
    EXPECT_EQ(bar.Caption(NrvStatBar::StylePanel), " Style: Plain");
    // For a panel number that does not exist, UpdateCaption changes nothing and Caption returns an
    // empty string.
    bar.UpdateCaption(99, "no such panel");
    EXPECT_EQ(bar.Caption(99), "");
}

TEST(NrvStatBar, PercentBarFillsThePanelFromItsLeft)
{
    NrvStatBar bar;
    bar.addMainWindowPanels();
    bar.resize(800, bar.height());
    bar.show();
    const int p = NrvStatBar::MessagePanel;
    const QRect r = bar.panelRect(p);
    bar.setPctColor(QColor(0, 160, 0));

    struct Case
    {
        int percent;
        int shown;
    };
    // 0, anything over 100 and negative values all draw nothing: percentShown stays 0 and
    // percentRect is null.
    for (const Case c : {Case{0, 0}, Case{101, 0}, Case{-5, 0}}) {
        bar.ShowPercent(p, c.percent);
        EXPECT_EQ(bar.percentShown(p), c.shown) << c.percent;
        EXPECT_TRUE(bar.percentRect(p).isNull()) << c.percent;
    }

    bar.ShowPercent(p, 50);
    QRect fill = bar.percentRect(p);
    EXPECT_EQ(fill.left(), r.left() + 2);
    // The fill runs from left + 2 to left + percent·width/100 − 2, exclusive; for a panel at x 100
    // that is 400 wide, 50 % gives 102 to 298, so right() is 297.
    EXPECT_EQ(fill.right() + 1, r.left() + 50 * r.width() / 100 - 2);
    EXPECT_EQ(fill.top(), r.top() + 2);
    EXPECT_EQ(fill.bottom(), r.bottom() - 2);
    EXPECT_EQ(pixelAt(bar, fill.center()), QColor(0, 160, 0));
    // 4 pixels past the fill is still panel background, not fill colour.
    EXPECT_NE(pixelAt(bar, QPoint(fill.right() + 4, fill.center().y())), QColor(0, 160, 0));

    bar.ShowPercent(p, 100);
    // At 100 % the fill stops 2 pixels inside the panel's right edge.
    EXPECT_EQ(bar.percentRect(p).right() + 1, r.right() + 1 - 2);
    bar.ShowPercent(p, 0); // draws nothing: the bar shown stays
    EXPECT_EQ(bar.percentShown(p), 100);

    // A new caption draws the panel afresh.
    bar.UpdateCaption(p, "Saving Note");
    // A new caption repaints the panel and resets percentShown to 0.
    EXPECT_EQ(bar.percentShown(p), 0);
    EXPECT_NE(pixelAt(bar, fill.center()), QColor(0, 160, 0));
}

TEST(NrvStatBar, AClickReportsThePanelUnderThePointer)
{
    NrvStatBar bar;
    bar.addMainWindowPanels();
    bar.SetPanelVisible(NrvStatBar::LockPanel, true);
    bar.resize(800, bar.height());
    bar.show();
    QSignalSpy clicked(&bar, &NrvStatBar::Click);
    const auto click = [&](int x) {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(x, bar.height() / 2));
        // takeLast empties the spy, so each click reads only its own signal; 0 means none was
        // sent.
        return clicked.isEmpty() ? 0 : clicked.takeLast().at(0).toInt();
    };
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(click(bar.panelRect(n).center().x()), n);
    // In the gap after a panel: that panel; before the first: the first; beyond the last: the
    // last.
    EXPECT_EQ(click(bar.panelRect(3).right() + 1), 3);
    EXPECT_EQ(click(0), 1);
    EXPECT_EQ(click(bar.width() - 1), 6);

    // A hidden panel is never reported.
    bar.SetPanelVisible(NrvStatBar::LockPanel, false);
    // With LockPanel hidden, x = 1 is expected to land on StatusPanel.
    EXPECT_EQ(click(1), NrvStatBar::StatusPanel);
}

} // namespace
} // namespace norvo
