// How the main window looks to a person trying it: the toolbars, the panes, the trees and the
// dialogs, checked on a running window.

#include "RunningWindow.h"
#include "mainwindow/ui/MainBands.h"
#include "widgets/ui/TreeListView.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace norvo::test {
namespace {

QStringList texts(const QWidget* band)
{
    QStringList out;
    for (const QAction* action : band->actions())
        if (!action->objectName().isEmpty())
            out << action->text();
    return out;
}

// Chooses the tool from its menu, as a user would.
void choose(RunningWindow& win, const char* tool)
{
    QAction* found = nullptr;
    for (QAction* action : win.w().tools().actions(QString::fromLatin1(tool)))
        if (qobject_cast<QMenu*>(action->parent()))
            found = action;
    ASSERT_TRUE(found && found->isEnabled()) << tool;
    found->trigger();
}

QAction* toolIn(const QWidget* band, const char* tool)
{
    for (QAction* action : band->actions())
        if (action->objectName() == QLatin1String(tool))
            return action;
    return nullptr;
}

TEST(Look, VisitingTheStylesLeavesTheToolbarsAsTheyWere)
{
    RunningWindow win;
    win.start();
    win.w().resize(1000, 700);
    win.w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win.w()));
    QToolBar* large = win.w().bands().toolBars.value("lrgTBar");
    QMenu* notes = win.w().bands().menus.value("mNotes");
    QMenu* styles = win.w().bands().menus.value("mStyles");
    ASSERT_TRUE(large && notes && styles);
    const QSize size = large->sizeHint();
    const QStringList before = texts(large);
    const QStringList notesBefore = texts(notes);
    const QStringList stylesBefore = texts(styles);
    // No two buttons of the large bar read alike.
    EXPECT_EQ(before.size(), QSet<QString>(before.begin(), before.end()).size())
        << before.join('|').toStdString();

    choose(win, "mnuSwStyles");
    ASSERT_EQ(win.controller->session().view(), DataSetSession::kStylesView);
    EXPECT_EQ(toolIn(large, "btnNewNote")->text(), "New Style");
    EXPECT_EQ(toolIn(large, "btnDelete")->text(), "Delete Style");
    EXPECT_EQ(large->sizeHint().height(), size.height());
    // The captions are the large bar's own: the menus keep theirs with their access keys.
    EXPECT_EQ(texts(notes), notesBefore);
    EXPECT_EQ(texts(styles), stylesBefore);
    EXPECT_EQ(toolIn(win.w().bands().menus.value("mFile"), "mnuMakeNVX")->text(),
              "Ma&ke Styles Interchange File");

    choose(win, "mnuSwStyles");
    ASSERT_EQ(win.controller->session().view(), DataSetSession::kNotesView);
    EXPECT_EQ(texts(large), before);
    EXPECT_EQ(large->sizeHint(), size);
    EXPECT_EQ(texts(notes), notesBefore);
    EXPECT_EQ(toolIn(win.w().bands().menus.value("mFile"), "mnuMakeNVX")->text(),
              "Ma&ke Interchange File");
}

TEST(Look, DeletedItemsShowsItsPictureInRowsAsHighAsTheOtherTrees)
{
    RunningWindow win;
    win.start();
    win.w().show();
    auto* tree = win.w().findChild<TreeListView*>("TList");
    ASSERT_TRUE(tree);
    const int rowHeight = tree->sizeHintForIndex(tree->model()->index(0, 0)).height();

    emit win.w().fileChosen(QStringLiteral("DELTD"));
    ASSERT_EQ(win.controller->session().currentFileKey(), "DELTD");
    const QModelIndex root = tree->model()->index(0, 0);
    EXPECT_EQ(root.data().toString(), "Deleted Items");
    EXPECT_FALSE(root.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(tree->sizeHintForIndex(root).height(), rowHeight);
}

} // namespace
} // namespace norvo::test
