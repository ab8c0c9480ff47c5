#include "widgets/ui/TreeListModel.h"

#include "support/TempDir.h"
#include "trees/TreeList.h"
#include "widgets/ui/TreeListView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// Fails the test on any warning the model tester prints (it reports through qWarning).
class WarningCatcher
{
public:
    WarningCatcher() { s_previous = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(s_previous); }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;
    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings().append(text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// File
//   Folder A (bold, expanded)
//     a1 (red)
//     a2
//   Note B
void buildSmallTree(TreeList& list)
{
    list.clear();
    const int root = list.addItem("File");
    const int a = list.addChild(root, "Folder A");
    list.setBold(a, true);
    const int a1 = list.addChild(a, "a1");
    list.setColour(a1, 0xFF0000);
    list.addChild(a, "a2");
    list.addChild(root, "Note B");
    list.setExpanded(root, true);
    list.setExpanded(a, true);
}

// The texts of the model's rows, depth first, as "level:text".
QStringList walk(const TreeListModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex i = model.index(row, 0, parent);
        EXPECT_EQ(model.parent(i), parent);
        out << QString::number(depth) + ":" + i.data().toString();
        out << walk(model, i, depth + 1);
    }
    return out;
}

TEST(TreeListModel, ShowsHierarchyAndItemProperties)
{
    TreeList list;
    buildSmallTree(list);
    TreeListModel model(&list);

    EXPECT_EQ(walk(model), QStringList({"0:File", "1:Folder A", "2:a1", "2:a2", "1:Note B"}));
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(model.itemIndex(model.indexOf(i)), i);

    const QModelIndex folder = model.indexOf(1);
    EXPECT_TRUE(folder.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.indexOf(4).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.indexOf(2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(model.indexOf(3).data(Qt::ForegroundRole).isValid()); // the list's own colour
    EXPECT_TRUE(folder.data(TreeListModel::ExpandedRole).toBool());
    EXPECT_FALSE(model.indexOf(4).data(TreeListModel::ExpandedRole).toBool());
    EXPECT_TRUE(model.itemHasChildren(1));
    EXPECT_FALSE(model.itemHasChildren(4));
}

TEST(TreeListModel, PicturesComeFromTheProviderByEntryAndChildren)
{
    TreeList list;
    buildSmallTree(list);
    list.setPicture(4, 42);
    TreeListModel model(&list);
    QList<QPair<int, bool>> asked;
    model.setPictureProvider([&asked](int picture, bool children) {
        asked.append({picture, children});
        QPixmap pixmap(4, 4);
        pixmap.fill(children ? Qt::blue : Qt::green);
        return QIcon(pixmap);
    });
    EXPECT_FALSE(model.indexOf(4).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(asked.contains(qMakePair(42, false)));
    model.indexOf(1).data(Qt::DecorationRole);
    EXPECT_TRUE(asked.contains(qMakePair(0, true)));
}

// Every kind of change the list makes, checked by Qt's own model tester and by a persistent
// index that must stay on its item.
TEST(TreeListModel, FollowsEveryStructuralChangeConsistently)
{
    const WarningCatcher catcher;
    WarningCatcher::warnings().clear();
    TreeList list;
    buildSmallTree(list);
    TreeListModel model(&list);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    const QPersistentModelIndex a2 = model.indexOf(3);
    ASSERT_EQ(a2.data().toString(), "a2");

    list.insertItem(1, "Aardvark", 1); // above everything under the root
    EXPECT_EQ(a2.data().toString(), "a2");
    EXPECT_EQ(model.itemIndex(a2), 4);

    list.setSorted(2, true); // Folder A: no change of order, a2 stays
    list.addChild(2, "a0");  // lands first in the sorted folder
    EXPECT_EQ(walk(model), QStringList({"0:File", "1:Aardvark", "1:Folder A", "2:a0", "2:a1",
                                        "2:a2", "1:Note B"}));
    EXPECT_EQ(a2.data().toString(), "a2");

    list.setText(5, "0-first"); // rename a2, then re-sort its folder
    list.setSorted(2, true);
    EXPECT_EQ(a2.data().toString(), "0-first");
    EXPECT_EQ(a2.row(), 0);

    const int moved = list.moveItem(2, TreeList::Place::AsChild, 6); // Folder A under Note B
    ASSERT_GE(moved, 0);
    EXPECT_EQ(walk(model), QStringList({"0:File", "1:Aardvark", "1:Note B", "2:Folder A",
                                        "3:0-first", "3:a0", "3:a1"}));
    EXPECT_EQ(a2.parent().data().toString(), "Folder A");

    list.removeItem(moved); // the folder with its notes
    EXPECT_FALSE(a2.isValid());
    EXPECT_EQ(walk(model), QStringList({"0:File", "1:Aardvark", "1:Note B"}));

    // A wholesale change: cleared, refilled, then loaded from a file.
    buildSmallTree(list);
    EXPECT_EQ(walk(model), QStringList({"0:File", "1:Folder A", "2:a1", "2:a2", "1:Note B"}));
    test::TempDir dir;
    const std::string path = dir.file("tree");
    ASSERT_TRUE(list.save(path));
    list.clear();
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(list.load(path));
    EXPECT_EQ(walk(model), QStringList({"0:File", "1:Folder A", "2:a1", "2:a2", "1:Note B"}));

    EXPECT_TRUE(WarningCatcher::warnings().isEmpty())
        << WarningCatcher::warnings().join("\n").toStdString();
}

TEST(TreeListModel, ReportsPropertyChangesOncePerParent)
{
    TreeList list;
    buildSmallTree(list);
    TreeListModel model(&list);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list.expandAll(); // items 2, 3, 4 change: two parents
    ASSERT_EQ(changed.count(), 2);
    for (const auto& args : changed) {
        const auto topLeft = args[0].value<QModelIndex>();
        const auto bottomRight = args[1].value<QModelIndex>();
        EXPECT_EQ(topLeft.parent(), bottomRight.parent());
        EXPECT_LE(topLeft.row(), bottomRight.row());
    }
}

TEST(TreeListView, KeepsExpandedAndCurrentInTheList)
{
    TreeList list;
    buildSmallTree(list);
    TreeListModel model(&list);
    TreeListView view;
    view.setTreeListModel(&model);
    QSignalSpy activated(&view, &TreeListView::itemActivated);

    // From the list to the view, also after a wholesale change.
    EXPECT_TRUE(view.isExpanded(model.indexOf(1)));
    test::TempDir dir;
    const std::string path = dir.file("tree");
    list.setExpanded(1, false);
    ASSERT_TRUE(list.save(path));
    list.setExpanded(1, true);
    ASSERT_TRUE(list.load(path));
    EXPECT_TRUE(view.isExpanded(model.indexOf(0)));
    EXPECT_FALSE(view.isExpanded(model.indexOf(1)));
    list.setExpanded(1, true);
    EXPECT_TRUE(view.isExpanded(model.indexOf(1)));

    // From the view to the list.
    view.collapse(model.indexOf(1));
    EXPECT_FALSE(list.item(1).expanded);

    // The program's current item moves the view without an activation...
    list.setCurrentIndex(4);
    EXPECT_EQ(view.currentItem(), 4);
    view.selectItem(2);
    EXPECT_EQ(view.currentItem(), 2);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(activated.count(), 0);
    // ...the user's moves the list and reports it.
    view.setCurrentIndex(model.indexOf(3));
    EXPECT_EQ(list.currentIndex(), 3);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].toInt(), 3);

    // The current item stays on its item when one is inserted above it.
    list.insertItem(1, "Above", 1);
    EXPECT_EQ(list.currentIndex(), 4);
    EXPECT_EQ(view.currentItem(), 4);
}

TEST(TreeListView, RowsWithoutAPictureAreAsHighAsRowsWithOne)
{
    TreeList list;
    buildSmallTree(list);
    list.setPicture(0, 95);
    TreeListModel model(&list);
    // The root's picture is unknown: no icon for it, a 16-pixel one for the rest.
    model.setPictureProvider([](int picture, bool /*children*/) {
        if (picture == 95)
            return QIcon();
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    });
    TreeListView view;
    view.setTreeListModel(&model);
    ASSERT_TRUE(model.indexOf(0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_GE(view.sizeHintForIndex(model.indexOf(4)).height(), 16);
    EXPECT_EQ(view.sizeHintForIndex(model.indexOf(0)).height(),
              view.sizeHintForIndex(model.indexOf(4)).height());
}

TEST(TreeListView, ANameCutShortShowsWholeAsTooltip)
{
    TreeList list;
    const int root = list.addItem("File");
    list.addChild(root, "Short");
    list.addChild(root, "A very long name of a note that no narrow pane can show whole");
    list.setExpanded(root, true);
    TreeListModel model(&list);
    TreeListView view;
    view.setTreeListModel(&model);
    view.resize(160, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint shortName = view.visualRect(model.indexOf(1)).center();
    const QPoint longName = view.visualRect(model.indexOf(2)).center();
    EXPECT_EQ(view.elidedTextAt(shortName), "");
    EXPECT_EQ(view.elidedTextAt(longName),
              "A very long name of a note that no narrow pane can show whole");
    // Wide enough, it needs none.
    view.resize(1200, 200);
    QApplication::processEvents();
    EXPECT_EQ(view.elidedTextAt(view.visualRect(model.indexOf(2)).center()), "");
}

} // namespace
} // namespace norvo
