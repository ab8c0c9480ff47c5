// The command table as the user meets it: every tool of the bands and every key of the keyboard
// map reaches its command when the table enables it, and nothing when it does not; menus,
// toolbars and keys agree.

#include "mainwindow/CommandTable.h"
#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/MainCommands.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmKeys.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/NotesTree.h"
#include "settings/SystemParmsFile.h"
#include "store/RecordStore.h"
#include "support/MainInstallation.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace norvo;
using norvo::test::Installation;

namespace {

// Uses the view's size rather than relying on a terminating null, so a view of part of a longer
// string converts only its own characters.
QString q(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Test window for the key tests: starts a fresh installation, shows its main window at a fixed
// size and waits until the window is active, so key clicks reach its widgets.
struct KeyWindow
{
    KeyWindow() : controller(install.start()), w(controller->window())
    {
        w.resize(1000, 700);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    ~KeyWindow()
    {
        // The key walk installs a close handler that refuses to close; clearing it here lets the
        // window really close at the end of every test.
        w.setCloseHandler({});
        w.close();
    }
    // Makes a saved note and leaves it current with its first section live.
    void note(const QString& title)
    {
        // A new note takes its title in the live box, and saving stores it, so the note is current
        // and clean when the helper returns.
        trigger("btnNewNote");
        QTest::keyClicks(w.noteEditor()->liveBox(), title);
        trigger("btnSave");
    }
    void trigger(const char* tool)
    {
        // Looks the tool up by name in the tool set, not in one band. A failed ASSERT here leaves
        // only this helper, not the calling test.
        const QList<QAction*> actions = w.tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        ASSERT_TRUE(actions.first()->isEnabled()) << tool;
        actions.first()->trigger();
    }
    // Presses the key on `target` the way a user would.
    static void press(QWidget* target, const QKeySequence& key)
    {
        // Only the first chord of the sequence is sent. The key walk asserts that each binding
        // parses to exactly one chord, so nothing is dropped there.
        const QKeyCombination combination = key[0];
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    QWidget* tree() { return w.noteTreeView(); }
    // Makes an item of the notes tree current and shows it, as a click does.
    void show(int item)
    {
        // Both steps are done so that the tree's selection and the note the controller shows name
        // the same item.
        w.selectTreeItem(item);
        controller->ShowItem(item);
    }
    int titled(const std::string& text)
    {
        // Linear search over the session's tree list. It returns the first item whose text
        // matches, or -1 when none does.
        const TreeList& list = controller->session().noteTree();
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i).text == text)
                return i;
        return -1;
    }
    QWidget* box() { return w.noteEditor()->liveBox(); }

    // Members are built in this order. `install` must come first because the constructor starts
    // `controller` from it, and `w` refers to the controller's window, so it is valid only while
    // `controller` lives.
    Installation install;
    std::unique_ptr<MainController> controller;
    frm1& w;
};

QKeySequence sequenceOf(const KeyBinding& binding)
{
    // Parses text such as "Ctrl+S" in the portable form. Text Qt cannot read gives an empty
    // sequence of count 0, which the key walk reports.
    return QKeySequence::fromString(q(binding.keys), QKeySequence::PortableText);
}

TEST(KeyMap, EveryToolOfTheBandsShowsWhatTheTableSaysAndReachesItsCommand)
{
    KeyWindow win;
    win.note(QStringLiteral("Walk"));
    const ToolSet& tools = win.w.tools();
    // The lower bound keeps the loop from passing vacuously on an empty tool set.
    ASSERT_GT(tools.tools().size(), 80);
    for (const QString& tool : tools.tools()) {
        SCOPED_TRACE(tool.toStdString());
        // The table's answer for this tool is the expected state of every visible copy of it in
        // the menus and toolbars.
        const bool enabled = win.controller->commandEnabled(tool);
        // (A hidden action reads as disabled whatever it was told: the power bar's other page.)
        for (QAction* action : tools.actions(tool)) {
            if (action->isVisible()) {
                EXPECT_EQ(action->isEnabled(), enabled) << "a menu or toolbar disagrees";
            }
        }
        if (!CommandBuilt(tool.toStdString())) {
            EXPECT_FALSE(enabled);
            // Not built: the reason is the table's, and the tool is off in every band.
            EXPECT_FALSE(win.controller->whyDisabled(tool).isEmpty());
            continue;
        }
        // A built command passes if either the window handles it itself or the controller's router
        // has a route for it.
        EXPECT_TRUE(MainCommands::handledByWindow(tool) || win.controller->commands().routes(tool))
            << "no handler";
    }
}

TEST(KeyMap, EveryKeyOfTheWindowReachesItsCommandOrIsRefusedWithAReason)
{
    KeyWindow win;
    win.note(QStringLiteral("Keys"));
    // Only the keys are under test: the commands they reach are recorded, not carried out.
    QObject::disconnect(&win.w, &frm1::commandTriggered, win.controller.get(), nullptr);
    // Refusing every close keeps the window up when a quit or close key is pressed during the
    // walk.
    win.w.setCloseHandler([] { return false; });
    QSignalSpy reached(&win.w, &frm1::commandTriggered);
    int ran = 0;
    for (const KeyBinding& binding : KeyMap()) {
        SCOPED_TRACE(std::string(binding.keys));
        // The chord check comes before the owner filter, so the keys of the tree and the boxes are
        // also checked to parse.
        ASSERT_EQ(sequenceOf(binding).count(), 1) << "not a key Qt knows";
        if (binding.owner != KeyOwner::Window)
            continue; // the tree's and the boxes' own keys: below and in their tests
        // Keys scoped to the boxes are pressed in the live section box; every other window key is
        // pressed in the tree.
        QWidget* target = binding.scope == KeyScope::NotTree ? win.box() : win.tree();
        target->setFocus();
        const QString command = q(binding.command);
        // Read before the key is pressed, so the expectation matches the state the key met.
        const bool enabled = win.controller->commandEnabled(command);
        const QString reason = win.controller->whyDisabled(command);
        // Clearing per key makes the count below hold only what this one key reached.
        reached.clear();
        KeyWindow::press(target, sequenceOf(binding));
        // The file list drops down as a pop-up: it goes before the next key.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Closing a pop-up can leave another window active, and the next key would then miss this
        // window.
        win.w.activateWindow();
        if (enabled) {
            ++ran;
            // ASSERT stops the walk at the first enabled key that reached nothing; the command
            // name is in the message.
            ASSERT_EQ(reached.count(), 1) << "the key did not reach " << binding.command;
            EXPECT_EQ(reached.at(0).at(0).toString(), command);
        } else {
            EXPECT_EQ(reached.count(), 0) << "reached a refused command";
            EXPECT_FALSE(reason.isEmpty());
        }
    }
    // Guards against a walk in which nearly every key was refused and so proved little.
    EXPECT_GT(ran, 20);
}

TEST(KeyMap, SectionSaveNewItemAndTreeClipboardKeysDoTheirWork)
{
    KeyWindow win;
    win.note(QStringLiteral("Alpha"));
    NoteEditor* editor = win.w.noteEditor();
    TreeList& tree = win.controller->session().noteTree();

    // Alt+1 to Alt+4 add a section of each kind to the shown note; Ctrl+S saves it.
    const int before = editor->sectionCount();
    // Alt+1 to Alt+4 map to section kinds 0 to 3, which the loop index checks: Alt+1 gives kind 0
    // and Alt+4 gives kind 3.
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (int kind = 0; kind < 4; ++kind) {
        QTest::keyClick(win.box(), digits[kind], Qt::AltModifier);
        ASSERT_EQ(editor->sectionCount(), before + kind + 1) << "Alt+" << kind + 1;
        // The newest section sits in the stack at the index equal to the new section count.
        EXPECT_EQ(editor->stack().at(editor->sectionCount()).kind, kind);
    }
    EXPECT_TRUE(win.controller->session().noteDirty());
    QTest::keyClick(win.box(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(win.controller->session().noteDirty());

    // Insert makes a note, Ctrl+N a folder.
    win.tree()->setFocus();
    const int items = tree.count();
    // Insert only starts a note. Typing its title and saving with Ctrl+S is what adds the one item
    // counted below.
    QTest::keyClick(win.tree(), Qt::Key_Insert);
    EXPECT_TRUE(win.controller->notesTree().creationPending());
    QTest::keyClicks(win.box(), QStringLiteral("Beta"));
    QTest::keyClick(win.box(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(tree.count(), items + 1);
    win.tree()->setFocus();
    QTest::keyClick(win.tree(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(win.controller->notesTree().creatingFolder());
    // Cancels the pending folder so the next tool starts from a settled tree.
    win.trigger("btnCancel");

    // Ctrl+X and Ctrl+V in the tree move the current note under the folder made here.
    win.trigger("btnNewFldr");
    QTest::keyClicks(win.box(), QStringLiteral("Box"));
    win.trigger("btnSave");
    // The folder is remembered by its data, not its index, because indexes can shift once items
    // move. Each later use looks the index up again with findData.
    const int folder = tree.currentIndex();
    const std::string folderData = tree.item(folder).data;
    const int beta = win.titled("Beta");
    // Greater than 0 excludes both "not found" (-1) and index 0, the root.
    ASSERT_GT(beta, 0);
    const std::string betaData = tree.item(beta).data;
    win.show(beta);
    win.tree()->setFocus();
    QTest::keyClick(win.tree(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(win.controller->notesTree().cutPending());
    win.show(tree.findData(folderData));
    win.tree()->setFocus();
    QTest::keyClick(win.tree(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(win.controller->notesTree().cutPending());
    const int moved = tree.findData(betaData);
    ASSERT_GT(moved, 0);
    // After the paste, Beta's item, found again by its data, has the folder as its parent.
    EXPECT_EQ(tree.parent(moved), tree.findData(folderData));

    // F5 collapses the tree to its root's children.
    win.tree()->setFocus();
    QTest::keyClick(win.tree(), Qt::Key_F5);
    // F5 collapses the tree to its root's children, so the folder made above reads as not
    // expanded.
    EXPECT_FALSE(tree.item(tree.findData(folderData)).expanded);
}

TEST(KeyMap, TheTreesDeleteAndRenameKeysAreRefusedOnTheRoot)
{
    KeyWindow win;
    win.note(QStringLiteral("Kept"));
    TreeList& tree = win.controller->session().noteTree();
    const int items = tree.count();
    // Item 0 is the root. Delete and F2 must both do nothing while it is current.
    win.show(0);
    win.tree()->setFocus();
    EXPECT_FALSE(win.controller->commandEnabled(QStringLiteral("btnDelete")));
    EXPECT_EQ(win.controller->whyDisabled(QStringLiteral("keyDeleteItem")), "the root is current");
    QTest::keyClick(win.tree(), Qt::Key_Delete);
    QTest::keyClick(win.tree(), Qt::Key_F2);
    EXPECT_EQ(tree.count(), items);
    // Neither a delete confirmation nor any other message was shown, and F2 did not start a
    // rename.
    EXPECT_TRUE(win.install.port.messages().empty()) << "nothing was asked";
    EXPECT_FALSE(win.controller->notesTreeUi().labelEditing());
}

TEST(KeyMap, EditMenuFollowsTheSelectionOfTheFocusedBox)
{
    KeyWindow win;
    win.note(QStringLiteral("Some words here"));
    // An empty clipboard gives the paste item a known starting state of disabled.
    QApplication::clipboard()->clear();
    win.trigger("btnFreeForm");
    auto* box = static_cast<QPlainTextEdit*>(win.box());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("typed text"));
    // Selecting all gives cut and copy something to act on, and the typing gives undo a step.
    box->selectAll();
    // Opened from the keyboard, the menu bar holds the focus: the commands still mean the box.
    win.w.menuBar()->setFocus();
    QMenu* edit = win.w.bands().menus.value(QStringLiteral("mEdit"));
    ASSERT_NE(edit, nullptr);
    // Emitting aboutToShow by hand runs whatever refreshes the menu's items when it opens, without
    // opening the menu.
    emit edit->aboutToShow();
    // An item that is missing from the menu also reads as disabled here.
    const auto shown = [&](const char* tool) {
        for (QAction* action : edit->actions())
            if (action->objectName() == QLatin1String(tool))
                return action->isEnabled();
        return false;
    };
    EXPECT_TRUE(shown("btnUndo"));
    EXPECT_TRUE(shown("btnCut"));
    EXPECT_TRUE(shown("btnCopy"));
    EXPECT_FALSE(shown("btnPaste")) << "the clipboard is empty";
    win.trigger("btnCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("typed text"));
    // Shown again after the copy: paste is enabled only once the clipboard holds text.
    emit edit->aboutToShow();
    EXPECT_TRUE(shown("btnPaste"));
    win.trigger("btnUndo");
    EXPECT_NE(box->toPlainText(), QStringLiteral("typed text"));
}

TEST(KeyMap, AltWithTheNumberPadsMinusAndPlusStepsBackAndForward)
{
    KeyWindow win;
    win.note(QStringLiteral("First"));
    win.note(QStringLiteral("Second"));
    const TreeList& tree = win.controller->session().noteTree();
    const int first = win.titled("First");
    const int second = win.titled("Second");
    // Showing First and then Second builds the history that Alt with the keypad's minus and plus
    // steps through.
    win.show(first);
    win.show(second);
    win.tree()->setFocus();
    QTest::keyClick(win.tree(), Qt::Key_Minus, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(tree.currentIndex(), first);
    QTest::keyClick(win.tree(), Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(tree.currentIndex(), second);
}

TEST(KeyMap, TheKeyListIsTheWindowsOwnMap)
{
    KeyWindow win;
    win.trigger("btnHelpKeys");
    auto* keys = win.w.findChild<frmKeys*>(QStringLiteral("frmKeys"));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->windowTitle(), "Keyboard Shortcuts");
    QTreeWidget* list = keys->list();
    // One row per binding in the key map, the keys the window does not own included.
    ASSERT_EQ(static_cast<std::size_t>(list->topLevelItemCount()), KeyMap().size());
    const auto row = [&](const QString& key) -> QTreeWidgetItem* {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == key)
                return list->topLevelItem(i);
        return nullptr;
    };
    // The list shows keys in native text, so the row is looked up in the same form.
    const QString save = QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText);
    ASSERT_NE(row(save), nullptr);
    EXPECT_EQ(row(save)->text(1), "Save the note or style");
    EXPECT_FALSE(row(save)->isDisabled());
    // A key whose command is not built is listed greyed, saying why.
    QTreeWidgetItem* title = row(QStringLiteral("F8"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isDisabled());
    EXPECT_TRUE(title->toolTip(1).startsWith("Not available: "));
    keys->close();
}

std::string contentsOf(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which is why the test below asserts the
    // parameter file is not empty first.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(KeyMap, AReadOnlyDataSetRefusesTheWritingCommandsSaysSoAndWritesNothingOnTheWayOut)
{
    Installation install;
    {
        // A first start creates the data set and its parameter file. The scope then ends that
        // controller.
        auto first = install.start();
        first->window().close();
    }
    // Another copy holds the data set, so this one may only read it.
    RecordStore other;
    // A second store opens the data set for update and locks it exclusively, so the next start
    // finds it held.
    ASSERT_EQ(other.VmxOpen(install.dataSetPath() + "/Nrv", RecordStore::kOpenUpdate,
                            kDefaultStorePassword),
              kStoreOk);
    ASSERT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk);
    // The scripted answer is used by the start below when it asks about opening the data set
    // read-only.
    install.port.answerMessage(Answer::Ok); // open it read-only
    auto controller = install.start();
    ASSERT_TRUE(controller->session().readOnly());
    frm1& w = controller->window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("(read only)")))
        << w.windowTitle().toStdString();
    const QString dataSetPanel = w.statBar()->panelText(NrvStatBar::DataSetPanel);
    EXPECT_TRUE(dataSetPanel.endsWith(QStringLiteral("(read only)"))) << dataSetPanel.toStdString();

    // Each writing tool must be inactive in the tool set and disabled in every band that shows it.
    for (const char* tool : {"btnNewNote", "btnNewFldr", "btnLabel", "btnDelete", "btnSave",
                             "mnuNewFile", "mnuImportNVX", "btnSrchRep"}) {
        EXPECT_FALSE(w.tools().isActive(QString::fromLatin1(tool))) << tool;
        for (QAction* action : w.tools().actions(QString::fromLatin1(tool)))
            EXPECT_FALSE(action->isEnabled()) << tool;
    }
    EXPECT_TRUE(w.tools().isActive(QStringLiteral("btnSearch")));

    // The writing keys do nothing; Find still opens.
    const SystemParmsFile parmsFile(install.appDir);
    const std::string parmsBefore = contentsOf(parmsFile.path());
    ASSERT_FALSE(parmsBefore.empty());
    // Counts commands the controller ran. Each writing key below must run none.
    QSignalSpy ran(controller.get(), &MainController::commandRan);
    const int items = controller->session().noteTree().count();
    w.noteTreeView()->setFocus();
    QTest::keyClick(w.noteTreeView(), Qt::Key_Insert);
    QTest::keyClick(w.noteTreeView(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(w.noteTreeView(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(w.noteTreeView(), Qt::Key_Delete);
    QTest::keyClick(w.noteTreeView(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(ran.count(), 0);
    EXPECT_EQ(controller->session().noteTree().count(), items);
    EXPECT_FALSE(controller->notesTree().creationPending());

    // Quitting leaves the installation's parameter file as it was, placement and all.
    w.resize(w.width() + 40, w.height());
    ASSERT_TRUE(w.close());
    EXPECT_EQ(contentsOf(parmsFile.path()), parmsBefore);
}

} // namespace
