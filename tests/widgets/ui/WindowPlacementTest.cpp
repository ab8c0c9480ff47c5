/*
 * Tests how a window's place is stored in the "Windows" section of an ini file as twips and read
 * back. Restoring takes the stored size only for a sizeable window. An entry that is missing, zero
 * or out of reach centres the window on the primary screen. Neither call may leave the caller's
 * PrivateIni switched away from its own section. SetTopMost must toggle the stays-on-top flag and
 * leave the window visible.
 */
#include "widgets/ui/WindowPlacement.h"

#include "settings/PrivateIni.h"
#include "settings/WindowPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// Each test gets a fresh temporary folder, so entries never carry over between tests.
class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_ini.FileName(m_dir.filePath("Norvo.ini").toStdString());
        m_ini.SectionName("Options"); // the caller's own section, which placement must keep
    }

    // A separate reader and writer are used so that the fixture's section name is never touched.
    std::string stored(const std::string& key)
    {
        PrivateIni reader;
        reader.FileName(m_ini.fileName());
        reader.SectionName("Windows");
        return reader.GetString(key);
    }

    void store(const std::string& key, const std::string& value)
    {
        PrivateIni writer;
        writer.FileName(m_ini.fileName());
        writer.SectionName("Windows");
        ASSERT_TRUE(writer.IniWrite(key, value));
    }

    // The larger of the frame and client size is taken in each dimension. For example, an area
    // centred on (960,540) with a 300x200 window gives (810,440).
    static QPoint centredPos(const QWidget& w)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize size = w.frameGeometry().size().expandedTo(w.size());
        return area.center() - QPoint(size.width() / 2, size.height() / 2);
    }

    QTemporaryDir m_dir;
    PrivateIni m_ini;
};

TEST_F(WindowPlacementTest, SavedPlaceRestoresIntoAnotherWindow)
{
    QWidget first;
    first.resize(420, 300);
    first.move(150, 120);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(saveWindowPosition(&first, m_ini, "SearchReplace"));
    EXPECT_EQ(m_ini.sectionName(), "Options");

    const double dpiX = first.screen()->logicalDotsPerInchX();
    const double dpiY = first.screen()->logicalDotsPerInchY();
    // Pixels become twips through each axis's logical DPI, so the stored text depends on the
    // screen.
    const WindowPosition expected(WindowPosition::pixelsToTwips(first.x(), dpiX),
                                  WindowPosition::pixelsToTwips(first.y(), dpiY),
                                  WindowPosition::pixelsToTwips(420, dpiX),
                                  WindowPosition::pixelsToTwips(300, dpiY));
    EXPECT_EQ(stored("SearchReplace"), expected.format());

    QWidget sizeable;
    sizeable.resize(200, 100);
    restoreWindowPosition(&sizeable, m_ini, "SearchReplace", true);
    EXPECT_EQ(sizeable.pos(), first.pos());
    EXPECT_EQ(sizeable.size(), QSize(420, 300));
    EXPECT_EQ(m_ini.sectionName(), "Options");

    QWidget fixed;
    fixed.resize(200, 100);
    restoreWindowPosition(&fixed, m_ini, "SearchReplace", false);
    EXPECT_EQ(fixed.pos(), first.pos());
    EXPECT_EQ(fixed.size(), QSize(200, 100)); // a fixed-size window keeps its own size
}

TEST_F(WindowPlacementTest, EmptyZeroOrUnreachablePlacesCentre)
{
    // One entry has a zero first value; the other has coordinates beyond any screen.
    store("Zero", "0,1500,6000,4500");
    store("FarAway", "9000000,9000000,6000,4500");
    struct Case
    {
        const char* key;
        bool sizeable;
    };
    for (const Case c : {Case{"NeverSaved", true}, Case{"Zero", true}, Case{"Zero", false},
                         Case{"FarAway", false}}) {
        QWidget w;
        w.resize(300, 200);
        // A restore that left the position alone would fail, because (1,1) is not the centre.
        w.move(1, 1);
        restoreWindowPosition(&w, m_ini, c.key, c.sizeable);
        EXPECT_EQ(w.pos(), centredPos(w)) << c.key;
        // Even a sizeable window keeps its size when the entry is rejected.
        EXPECT_EQ(w.size(), QSize(300, 200)) << c.key;
    }
}

TEST_F(WindowPlacementTest, TopMostIsSetAndClearedOnAShownWindow)
{
    QWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Changing window flags on a shown Qt window hides it, so SetTopMost must show the window
    // again.
    SetTopMost(&w, true);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible()); // changing the flag must not leave the window hidden
    SetTopMost(&w, false);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace norvo
