// How the main window looks to a person trying it: the toolbars, the panes, the trees and the
// dialogs, checked on a running window.

#include "RunningWindow.h"
#include "mainwindow/ui/MainBands.h"
#include "mainwindow/ui/TreePictures.h"
#include "support/NoIconTheme.h"
#include "widgets/ui/ShippedIcons.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace norvo::test {
namespace {

// Only named actions count, so separators and other unnamed actions leave the captions out.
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
    // Keeps the last copy whose parent is a menu, so a toolbar's copy of the same tool is never
    // the one triggered.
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
    // The large bar's size and captions are taken before the switch so the return to notes can be
    // checked against them.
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
    // The longer style captions must not change the bar's height.
    EXPECT_EQ(large->sizeHint().height(), size.height());
    // The captions are the large bar's own: the menus keep theirs with their access keys.
    EXPECT_EQ(texts(notes), notesBefore);
    EXPECT_EQ(texts(styles), stylesBefore);
    EXPECT_EQ(toolIn(win.w().bands().menus.value("mFile"), "mnuMakeNVX")->text(),
              "Ma&ke Styles Interchange File");

    // The same menu item switches back to the notes view.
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
    // The height of the first row of the notes tree, taken before switching, is the standard the
    // deleted items' row is held to.
    const int rowHeight = tree->sizeHintForIndex(tree->model()->index(0, 0)).height();

    emit win.w().fileChosen(QStringLiteral("DELTD"));
    ASSERT_EQ(win.controller->session().currentFileKey(), "DELTD");
    const QModelIndex root = tree->model()->index(0, 0);
    EXPECT_EQ(root.data().toString(), "Deleted Items");
    EXPECT_FALSE(root.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(tree->sizeHintForIndex(root).height(), rowHeight);
}

// Whether the icon shows the shipped picture of that name (and so not a drawn letter).
bool showsShipped(const QIcon& icon, const QString& name)
{
    // Compares at 16 pixels after converting both images to one format, since a loaded file and a
    // rendered icon may come in different formats. No file for the name, or a null icon, gives
    // false.
    const QString file = ShippedIcons::file(name, 16);
    if (file.isEmpty() || icon.isNull())
        return false;
    const auto format = QImage::Format_ARGB32_Premultiplied;
    return icon.pixmap(16, 16).toImage().convertToFormat(format) ==
           QImage(file).convertToFormat(format);
}

TEST(Look, EveryToolAndMenuItemShowsTheShippedPictureOfItsNameWithoutAnIconTheme)
{
    const NoIconTheme noTheme;
    // A bare window without a controller: only the bands it builds are inspected.
    frm1 window;
    QList<QAction*> actions;
    QList<QMenu*> menus;
    // Walks menus breadth-first, queueing each submenu as it is met, so items at every depth are
    // collected.
    for (QAction* title : window.menuBar()->actions())
        if (title->menu())
            menus << title->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus << action->menu();
            actions << action;
        }
    }
    for (const QToolBar* bar : window.findChildren<QToolBar*>())
        actions << bar->actions();
    int shown = 0;
    for (QAction* action : actions) {
        // Separators and widget actions have no icon of their own to check.
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
            continue;
        const QString tool = action->objectName();
        // Every remaining action needs a tooltip, toggles included; the check comes before toggles
        // are skipped.
        EXPECT_FALSE(action->toolTip().isEmpty()) << tool.toStdString();
        // Toggles show their check mark instead of a picture, as desktop menus do.
        if (action->isCheckable())
            continue;
        const QString name = MainBands::iconNameOf(tool);
        EXPECT_FALSE(name.isEmpty()) << "no picture named for " << tool.toStdString();
        EXPECT_TRUE(showsShipped(action->icon(), name))
            << tool.toStdString() << " should show " << name.toStdString();
        ++shown;
    }
    // Guards against a walk that found too few actions to prove the rule.
    EXPECT_GT(shown, 150);
}

TEST(Look, TheShippedThemeIsQtsFallbackAndHasEveryTreePicture)
{
    const NoIconTheme noTheme;
    // A theme name the desktop names but does not have: Qt itself falls back to the shipped one.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    EXPECT_TRUE(
        showsShipped(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("edit-copy")));
    // Puts the theme name back so later tests do not see the made-up theme.
    QIcon::setThemeName(QString());

    TreePictures pictures;
    ASSERT_TRUE(pictures.loadThemeTable(QStringLiteral(NORVO_DATA_DIR "/SysData/NrvIconThemes")));
    int named = 0;
    for (int n = 0; n < TreePictures::kIconCount; ++n) {
        const QString name = pictures.themeName(n);
        // Picture slots with no theme name are skipped and not counted.
        if (name.isEmpty())
            continue;
        ++named;
        EXPECT_TRUE(showsShipped(pictures.icon(n), name)) << n << " " << name.toStdString();
    }
    EXPECT_GT(named, 40);
}

TEST(Look, TheWindowFollowsADarkPalette)
{
    // The application palette is saved here and restored after the window is gone, so later tests
    // get the light look.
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
            // A point 30 pixels in from the widget's bottom-right corner, mapped into the window's
            // grab.
            const QPoint corner =
                widget->mapTo(&win.w(), QPoint(widget->width() - 30, widget->height() - 30));
            // A grey level under 90 out of 255 counts as dark.
            EXPECT_LT(qGray(image.pixel(corner)), 90) << name;
        }
        // Four pixels above the window's bottom edge, at its middle, falls on the status strip.
        const QPoint status(win.w().width() / 2, win.w().height() - 4);
        EXPECT_LT(qGray(image.pixel(status)), 90);
    }
    QApplication::setPalette(light);
}

} // namespace
} // namespace norvo::test
