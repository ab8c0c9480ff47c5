// The main window driven from the keyboard alone: a whole note typed, saved and stored, and the
// focus kept between the tree and the note's sections, never on a toolbar button.

#include "dataset/Records.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "store/RecordStore.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

struct KeyboardWindow
{
    KeyboardWindow() : controller(install.start()), w(controller->window())
    {
        w.resize(1000, 700);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.noteTreeView()->setFocus();
    }
    ~KeyboardWindow() { w.close(); }

    NoteEditor& editor() { return *w.noteEditor(); }
    // The key goes where the user's would: to the widget with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, mods);
    }
    void type(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == editor().liveBox() || focus == editor().labelBox())
            << "typing into " << (focus ? focus->metaObject()->className() : "nothing");
        QTest::keyClicks(focus, text);
    }
    // "text 3", "label 2", "tree", or what else has the focus.
    std::string where()
    {
        const QWidget* focus = QApplication::focusWidget();
        const std::string section = std::to_string(editor().currentSection());
        if (focus == editor().liveBox())
            return "text " + section;
        if (focus == editor().labelBox())
            return "label " + section;
        if (focus == w.noteTreeView())
            return "tree";
        return focus ? focus->metaObject()->className() : "nothing";
    }
    // No widget of any toolbar can take the focus.
    void expectBarsOutOfFocus()
    {
        int widgets = 0;
        for (QToolBar* bar : w.findChildren<QToolBar*>())
            for (QWidget* child : bar->findChildren<QWidget*>()) {
                ++widgets;
                EXPECT_EQ(child->focusPolicy(), Qt::NoFocus)
                    << bar->objectName().toStdString() << " " << child->metaObject()->className();
            }
        EXPECT_GT(widgets, 20);
    }

    Installation install;
    std::unique_ptr<MainController> controller;
    frm1& w;
};

TEST(KeyboardRoute, AWholeNoteIsTypedAndSavedWithTheKeyboardAlone)
{
    KeyboardWindow win;
    TreeList& tree = win.controller->session().noteTree();
    const int items = tree.count();

    win.press(Qt::Key_Insert); // new note: its title is typed first
    ASSERT_EQ(win.where(), "text 1");
    win.type(QStringLiteral("Camping trip"));
    const int n = win.editor().sectionCount();

    win.press(Qt::Key_1, Qt::AltModifier); // a labelled section: its label first
    ASSERT_EQ(win.where(), "label " + std::to_string(n + 1));
    win.type(QStringLiteral("When:"));
    win.press(Qt::Key_Tab);
    ASSERT_EQ(win.where(), "text " + std::to_string(n + 1));
    win.type(QStringLiteral("Friday"));

    win.press(Qt::Key_3, Qt::AltModifier); // a bullet section: straight to its text
    ASSERT_EQ(win.where(), "text " + std::to_string(n + 2));
    win.type(QStringLiteral("tent"));
    win.press(Qt::Key_Return);
    win.type(QStringLiteral("stove"));

    win.press(Qt::Key_2, Qt::AltModifier); // free form
    ASSERT_EQ(win.where(), "text " + std::to_string(n + 3));
    win.type(QStringLiteral("Bring the maps"));

    // Back to the bullets, to the end of their last line, and on down again.
    win.press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(win.where(), "text " + std::to_string(n + 2));
    win.press(Qt::Key_Down);
    win.press(Qt::Key_End);
    win.type(QStringLiteral(" and pegs"));
    win.press(Qt::Key_Down);
    ASSERT_EQ(win.where(), "text " + std::to_string(n + 3));
    win.type(QStringLiteral("Please: "));

    // Out of the last section to the tree, and in again at the top.
    win.press(Qt::Key_Tab);
    ASSERT_EQ(win.where(), "tree");
    win.press(Qt::Key_Tab);
    ASSERT_EQ(win.where(), "text 1");

    win.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(win.controller->session().noteDirty());
    ASSERT_EQ(tree.count(), items + 1);
    NoteRecord saved;
    ASSERT_TRUE(win.controller->session().records().ReadRecordByKey(
        std::to_string(RecordNumberOf(tree.item(tree.currentIndex()).data)), saved));
    EXPECT_EQ(UnescapeDelims(saved.title), "Camping trip");
    ASSERT_EQ(saved.sectionCount, n + 3);
    EXPECT_EQ(saved.sectionKind(n + 1), 0);
    EXPECT_EQ(saved.sectionLabel(n + 1), "When:");
    EXPECT_EQ(saved.sectionText(n + 1), "Friday");
    EXPECT_EQ(saved.sectionKind(n + 2), 2);
    EXPECT_EQ(saved.sectionText(n + 2), "tent\r\nstove and pegs");
    EXPECT_EQ(saved.sectionKind(n + 3), 1);
    EXPECT_EQ(saved.sectionText(n + 3), "Please: Bring the maps");
}

TEST(KeyboardRoute, TabCyclesBetweenTheTreeAndTheSectionsOnly)
{
    KeyboardWindow win;
    win.press(Qt::Key_Insert);
    win.type(QStringLiteral("Round"));
    win.press(Qt::Key_2, Qt::AltModifier);
    win.type(QStringLiteral("body"));
    win.press(Qt::Key_S, Qt::ControlModifier);
    const int n = win.editor().sectionCount();
    ASSERT_GE(n, 2);

    win.w.noteTreeView()->setFocus();
    for (const auto& [key, mods] :
         {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        const bool forward = key == Qt::Key_Tab;
        for (int step = 1; step <= n + 1; ++step) {
            win.press(key, mods);
            const int section = forward ? step : n + 1 - step;
            EXPECT_EQ(win.where(), step <= n ? "text " + std::to_string(section) : "tree")
                << (forward ? "Tab " : "Shift+Tab ") << step;
        }
    }
    win.expectBarsOutOfFocus();
}

TEST(KeyboardRoute, AfterAddFromTheToolbarReturnInTheLabelLeadsToItsText)
{
    KeyboardWindow win;
    win.press(Qt::Key_Insert);
    win.type(QStringLiteral("Bars"));
    const int n = win.editor().sectionCount();
    const QList<QAction*> add = win.w.tools().actions(QStringLiteral("btnLabel"));
    ASSERT_FALSE(add.isEmpty());
    add.first()->trigger();
    ASSERT_EQ(win.where(), "label " + std::to_string(n + 1));
    win.type(QStringLiteral("Where:"));
    win.press(Qt::Key_Return);
    ASSERT_EQ(win.where(), "text " + std::to_string(n + 1));
    win.type(QStringLiteral("Lake"));
    const std::vector<NoteSection> sections = win.editor().sections();
    ASSERT_EQ(static_cast<int>(sections.size()), n + 1);
    EXPECT_EQ(sections.back().label, "Where:");
    EXPECT_EQ(sections.back().text, "Lake");

    // The bars stay out of the focus chain after the views change and the bars are rebuilt.
    emit win.w.fileChosen(QStringLiteral("00000"));
    emit win.w.fileChosen(QStringLiteral("00001"));
    win.expectBarsOutOfFocus();
}

} // namespace
