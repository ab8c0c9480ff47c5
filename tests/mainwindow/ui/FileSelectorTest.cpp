/*
 * Drives nrvCombo and the main window's FileSelector through real widgets, key clicks and screen
 * grabs. The first test checks the box alone: its caption, a left picture set by resource id or by
 * pixmap, and which inputs emit DropDown. The second shows frm1 over a two-file list and checks
 * that F4 and Ctrl+L open the popup, that F4 in the list closes it and gives the focus back, that
 * Return emits the entry's data, and that nothing opens without a data set.
 */
#include "mainwindow/ui/FileSelector.h"

#include "mainwindow/ui/frm1.h"
#include "trees/TreeList.h"
#include "widgets/ui/ResourcePictures.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

TEST(nrvCombo, ShowsItsCaptionAndPictureAndDropsDownFromTheKeyboard)
{
    nrvCombo box;
    box.setCaption("Recipes");
    EXPECT_EQ(box.Caption(), "Recipes");
    EXPECT_EQ(box.toolTip(), "Recipes");
    // The height hint has a floor that scales with the screen: at 96 dpi it is 96 * 305 / 1440,
    // which integer division makes 20 pixels.
    EXPECT_GE(box.sizeHint().height(), box.logicalDpiY() * 305 / 1440);

    box.setResPicLeft(ResourcePictures::kFileWithoutIcon);
    EXPECT_EQ(box.ResPicLeft(), 207);
    EXPECT_FALSE(box.PicLeft().isNull());
    QPixmap red(16, 16);
    red.fill(Qt::red);
    box.setPicLeft(red);
    // Setting a pixmap directly drops the resource id back to 0.
    EXPECT_EQ(box.ResPicLeft(), 0);
    EXPECT_EQ(box.PicLeft().toImage().pixelColor(8, 8), QColor(Qt::red));

    box.resize(200, box.sizeHint().height());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The picture is drawn at the left with IconLeft, and not without it.
    const auto redAtLeft = [&box] {
        // Only the first 40 columns of the middle row are searched, so red drawn elsewhere in the
        // box does not count.
        const QImage shot = box.grab().toImage();
        for (int x = 0; x < 40; ++x)
            if (shot.pixelColor(x, shot.height() / 2) == QColor(Qt::red))
                return true;
        return false;
    };
    EXPECT_TRUE(redAtLeft());
    box.setIconLeft(false);
    EXPECT_FALSE(redAtLeft());

    QSignalSpy dropDown(&box, &nrvCombo::DropDown);
    QTest::keyClick(&box, Qt::Key_F4);
    QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(&box, Qt::Key_Down); // plain Down does not
    QTest::mouseClick(&box, Qt::LeftButton);
    // F4, Alt+Down and the click each emit once, and the plain Down adds nothing, which gives 3.
    EXPECT_EQ(dropDown.count(), 3);
}

TEST(FileSelector, TheWindowKeysDropTheListAndGiveTheTreeTheFocus)
{
    TreeList files;
    const int root = files.addItem("All Files");
    files.setData(files.addChild(root, " Styles"), "00000");
    files.setData(files.addChild(root, "Recipes"), "00001");
    frm1 window;
    window.setFileList(&files);
    window.setDataLoaded(true, true);
    window.setCurrentFileName("Recipes");
    window.setCurrentFileIcon(QIcon());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FileSelector* selector = window.fileSelector();
    // The empty icon makes the box fall back to the kFileWithoutIcon picture.
    EXPECT_EQ(selector->box()->ResPicLeft(), ResourcePictures::kFileWithoutIcon);
    QSignalSpy dismissed(selector, &FileSelector::popupDismissed);

    // The window must be active for the key clicks to reach it, and the tree takes the focus first
    // so that its return can be checked once the popup closes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.noteTreeView()->setFocus();
    QTest::keyClick(&window, Qt::Key_F4);
    ASSERT_TRUE(selector->isPopupShown());
    // F4 again, in the list: closed, and the tree has the focus.
    QTest::keyClick(selector->listView(), Qt::Key_F4);
    EXPECT_FALSE(selector->isPopupShown());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(window.noteTreeView()->hasFocus());

    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(selector->isPopupShown());
    QSignalSpy chosen(&window, &frm1::fileChosen);
    TreeListView* list = selector->listView();
    // Entry 2 is "Recipes", after the root at 0 and " Styles" at 1, so the chosen data must be
    // "00001".
    list->setCurrentIndex(list->treeListModel()->indexOf(2));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "00001");
    EXPECT_FALSE(selector->isPopupShown());

    // Without a data set the keys do nothing.
    window.setDataLoaded(false, false);
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_FALSE(selector->isPopupShown());
}

} // namespace
} // namespace norvo
