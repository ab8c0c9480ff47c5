// How the main window looks to a person trying it: the toolbars, the panes, the trees and the
// dialogs, checked on a running window.

#include "RunningWindow.h"
#include "mainwindow/ui/MainBands.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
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

// The actions of the menus and toolbars that stand for a tool (not the menu bar's titles).
QList<QAction*> toolActions(frm1& window)
{
    QList<QAction*> out;
    for (const QString& tool : window.tools().tools())
        for (QAction* action : window.tools().actions(tool))
            if (!qobject_cast<QMenuBar*>(action->parent()) &&
                !tool.startsWith("mnu", Qt::CaseSensitive))
                out << action;
    return out;
}

TEST(Look, EveryToolHasAPictureAndATooltipAlsoWithoutAnIconTheme)
{
    // No icon theme at all, as on a desktop without one: every picture comes from the program.
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", "/nonexistent");
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    {
        frm1 window;
        const QList<QAction*> actions = toolActions(window);
        ASSERT_GT(actions.size(), 100);
        for (QAction* action : actions) {
            const std::string name = action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty()) << name;
            // Toggles show their check mark instead.
            if (!action->isCheckable()) {
                EXPECT_FALSE(action->icon().isNull()) << name;
            }
        }
    }
    qputenv("XDG_DATA_DIRS", dataDirs);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
}

TEST(Look, TheWindowFollowsADarkPalette)
{
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(28, 28, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(50, 50, 54));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    {
        RunningWindow win;
        win.start();
        win.w().resize(1000, 700);
        win.w().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win.w()));
        const QImage image = win.w().grab().toImage();
        // The tree, the note pane and the status strip: dark where the palette is dark.
        for (const char* name : {"TList", "picBx_4"}) {
            auto* widget = win.w().findChild<QWidget*>(name);
            ASSERT_TRUE(widget) << name;
            const QPoint corner =
                widget->mapTo(&win.w(), QPoint(widget->width() - 30, widget->height() - 30));
            EXPECT_LT(qGray(image.pixel(corner)), 90) << name;
        }
        const QPoint status(win.w().width() / 2, win.w().height() - 4);
        EXPECT_LT(qGray(image.pixel(status)), 90);
    }
    QApplication::setPalette(light);
}

} // namespace
} // namespace norvo::test
