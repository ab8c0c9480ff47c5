// The notes tree driven as the user drives it: toolbar commands, keys, the mouse and the
// pop-up menus of the main window, over a data set made by a first start.

#include "mainwindow/ui/NotesTreeUi.h"

#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "mainwindow/ui/FileSelector.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/TreePictures.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/NotesTree.h"
#include "settings/DataSetParms.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"
#include "widgets/ui/ResourcePictures.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;
using norvo::test::TempDir;

namespace {

// Test fixture that starts a fresh installation and wraps its main window. It swaps in hooks so
// pop-up menus and drags are recorded instead of run modally, which lets each test check what was
// shown. It also offers helpers that press tools, type, click and read records the way the user
// would.
struct Window
{
    // Members are built in declaration order: install, then controller from install.start(), then
    // w as a reference to the window the controller owns. w's initializer reads controller, so
    // controller must stay declared above w.
    Window() : controller(install.start()), w(controller->window())
    {
        w.resize(900, 700);
        // With 15 twips per pixel, the drag test's moves of 6 and 7 pixels come to 90 and 105
        // twips, one on each side of the threshold it checks.
        ui().setTwipsPerPixel(15);
        // Questions on delete are answered per test; the menus are captured, not opened.
        ui().setMenuRunner([this](QMenu* menu, const QPoint& where) {
            // Later checks compare this pointer with treeMenu(), multiMenu() or filesMenu(). A
            // test that resets it to null beforehand can tell whether its own action opened a
            // menu.
            shownMenu = menu;
            menuPlace = where;
        });
        // Only a count is kept; the MIME data is ignored and no drag loop runs, so the test never
        // blocks.
        ui().setDragRunner([this](QMimeData*) { ++drags; });
    }
    // After the close, members are destroyed in reverse order: controller before install, so the
    // installation outlives what it started.
    ~Window() { w.close(); }

    // Views into the controller and window, each fetched again on every call rather than cached.
    TreeList& tree() { return controller->session().noteTree(); }
    NotesTreeUi& ui() { return controller->notesTreeUi(); }
    TreeListView* view() { return w.noteTreeView(); }
    QWidget* viewport() { return view()->viewport(); }

    // Presses a toolbar tool by object name. Because the assertions sit in a helper, a missing or
    // disabled tool ends only this call and is reported as a failure, while the test body carries
    // on.
    void command(const char* tool)
    {
        // The tool set can return several actions for one name; only the first one is checked and
        // triggered.
        const QList<QAction*> actions = w.tools().actions(QString::fromLatin1(tool));
        ASSERT_FALSE(actions.isEmpty()) << tool;
        ASSERT_TRUE(actions.first()->isEnabled()) << tool;
        actions.first()->trigger();
    }
    // Titles the item being edited: a new one in the note editor (saved or cancelled), an
    // existing one in the tree's label editor (Enter or Escape).
    void type(const QString& text, Qt::Key end = Qt::Key_Return)
    {
        // With no label editor open, the item being titled is a new one, so the text goes into the
        // note editor's live box. Here end chooses btnSave for Return and btnCancel for anything
        // else, rather than being sent as a key.
        if (!ui().labelEditing()) {
            SectionTextBox* box = w.noteEditor()->liveBox();
            ASSERT_FALSE(box->isHidden());
            QTest::keyClicks(box, text);
            command(end == Qt::Key_Return ? "btnSave" : "btnCancel");
            return;
        }
        // An open label editor takes the keys directly, and end is pressed as a real key, Enter to
        // commit or Escape to drop.
        QTest::keyClicks(ui().labelEditor(), text);
        QTest::keyClick(ui().labelEditor(), end);
    }
    // Returns the current index once titling is done. Tests rely on this being the new item, as
    // the first test checks, where the new folder becomes current at index 1.
    int add(const char* tool, const QString& title)
    {
        command(tool);
        type(title);
        return tree().currentIndex();
    }
    // Scrolling first brings the row into view, so its rectangle lies inside the viewport. The
    // centre is in viewport coordinates, which is what the mouse helpers send to.
    QPoint at(int item)
    {
        view()->scrollTo(view()->treeListModel()->indexOf(item));
        return view()->visualRect(view()->treeListModel()->indexOf(item)).center();
    }
    void click(int item, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(viewport(), button, mods, at(item));
    }
    // Callers pass Qt key values as int; the keys go to the view itself, not its viewport.
    void key(int keyCode, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view(), static_cast<Qt::Key>(keyCode), mods);
    }
    // Searches the tree menu, then the multi-selection menu, then the file-list menu by object
    // name, and returns the first match or null.
    QAction* menuItem(const char* name)
    {
        for (QMenu* menu : {ui().treeMenu(), ui().multiMenu(), ui().filesMenu()})
            if (auto* action = menu->findChild<QAction*>(QString::fromLatin1(name)))
                return action;
        return nullptr;
    }
    // Reads the item's record by the number taken from its tree data, turned into a string key.
    // The check is EXPECT, so a missing record is reported and a default NoteRecord comes back.
    NoteRecord record(int item)
    {
        NoteRecord note;
        EXPECT_TRUE(controller->session().records().ReadRecordByKey(
            std::to_string(RecordNumberOf(tree().item(item).data)), note));
        return note;
    }
    // Emits the window's signal as the file selector would, with a file key such as "00001" or
    // "DELTD".
    void chooseFile(const std::string& key) { emit w.fileChosen(QString::fromStdString(key)); }
    QString status() { return w.statBar()->panelText(NrvStatBar::StatusPanel); }

    Installation install;
    std::unique_ptr<MainController> controller;
    // A reference into the controller's window; it stays valid only while controller holds it.
    frm1& w;
    // Last menu passed to the menu runner, with menuPlace set to the point it was given. It stays
    // null until a menu is asked for.
    QMenu* shownMenu = nullptr;
    QPoint menuPlace;
    int drags = 0;
};

TEST(NotesTreeUi, NewFolderAndNoteAreTitledInTheEditorAndSaved)
{
    Window win;
    // Until it is saved, the new folder sits at index 1 as a placeholder with pending data. The
    // editor opens on section 1 so its title is typed first.
    win.command("btnNewFldr");
    EXPECT_FALSE(win.ui().labelEditing());
    EXPECT_EQ(win.tree().item(1).text, "**New Folder**");
    EXPECT_EQ(win.tree().item(1).data, kPendingItemData);
    EXPECT_EQ(win.w.noteEditor()->currentSection(), 1); // the title is typed first
    win.type("Projects");
    // After the save, the tree has the root at 0 and the folder at 1.
    ASSERT_EQ(win.tree().count(), 2);
    EXPECT_EQ(win.tree().item(1).text, "Projects");
    EXPECT_TRUE(IsFolder(win.tree(), 1));
    EXPECT_EQ(win.tree().currentIndex(), 1);

    // The folder is current, so the new note goes inside it, at index 2.
    const int note = win.add("btnNewNote", "Plan");
    ASSERT_EQ(note, 2);
    EXPECT_EQ(ParentOf(win.tree(), note), 1);
    const NoteRecord saved = win.record(note);
    EXPECT_EQ(UnescapeDelims(saved.title), "Plan");
    EXPECT_GE(saved.sectionCount, 1); // the style's sections
    // The tree file holds both, and nothing is left pending.
    TreeList onDisk;
    // Reloads the tree file from the data set folder, apart from the session's copy. It holds 3
    // items: root, folder and note. findData is greater than 0 because index 0 is the root.
    ASSERT_TRUE(onDisk.load(win.install.dataSetPath() + "/Nrv00001").ok);
    EXPECT_EQ(onDisk.count(), 3);
    EXPECT_GT(onDisk.findData(win.tree().item(note).data), 0);
    EXPECT_FALSE(win.w.isToolEnabled(QStringLiteral("btnCancel")));
}

TEST(NotesTreeUi, EscapeOrCancelDropsACreation)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Keep");
    win.command("btnNewNote");
    // During creation the pending note is the third item; cancelling removes it and returns to the
    // folder.
    ASSERT_EQ(win.tree().count(), 3);
    QTest::keyClicks(win.w.noteEditor()->liveBox(), QStringLiteral("Dropped"));
    win.command("btnCancel");
    EXPECT_EQ(win.tree().count(), 2);
    EXPECT_LT(win.tree().findData(kPendingItemData), 0);
    EXPECT_EQ(win.tree().currentIndex(), folder);
    EXPECT_FALSE(win.controller->session().noteDirty());
}

TEST(NotesTreeUi, F2RenamesAndEscapeKeepsTheTitle)
{
    Window win;
    const int note = win.add("btnNewNote", "Draft");
    win.key(Qt::Key_F2);
    ASSERT_TRUE(win.ui().labelEditing());
    // The label editor opens with the old title selected, so typed text replaces it.
    EXPECT_EQ(win.ui().labelEditor()->selectedText(), "Draft");
    win.type("Final");
    EXPECT_EQ(win.tree().item(note).text, "Final");
    EXPECT_EQ(UnescapeDelims(win.record(note).title), "Final");

    // Escape drops the typed text, leaving both the tree label and the stored title as they were,
    // and the note is not dirty.
    win.key(Qt::Key_F2);
    win.type("Lost", Qt::Key_Escape);
    EXPECT_EQ(win.tree().item(note).text, "Final");
    EXPECT_EQ(UnescapeDelims(win.record(note).title), "Final");
    EXPECT_FALSE(win.controller->session().noteDirty());
}

TEST(NotesTreeUi, MouseSelectsCtrlAddsAndTheThresholdStartsADrag)
{
    Window win;
    const int a = win.add("btnNewNote", "A");
    // Selecting the root first puts B at the root's level, not inside A.
    win.click(0);
    const int b = win.add("btnNewNote", "B");
    win.click(a);
    EXPECT_EQ(win.tree().currentIndex(), a);
    EXPECT_EQ(win.tree().selectedIndexes(), std::vector<int>{a});
    win.click(b, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(win.tree().selectedIndexes(), (std::vector<int>{a, b}));
    EXPECT_EQ(win.status(), "2 Items Seleted");
    EXPECT_EQ(win.view()->selectionModel()->selectedRows().size(), 2);
    win.click(0);
    // Shift extends from the current item, the root at 0, through to b, giving {0, a, b}.
    win.click(b, Qt::LeftButton, Qt::ShiftModifier); // the run from the current item
    EXPECT_EQ(win.tree().selectedIndexes(), (std::vector<int>{0, a, b}));
    // Back to the two-item selection {a, b} before the right click.
    win.click(a);
    win.click(b, Qt::LeftButton, Qt::ControlModifier);

    // A right click on the selection opens the multi-selection menu.
    win.click(a, Qt::RightButton);
    // The right click lands on a selected item, so the selection stays at 2 and the
    // multi-selection menu is asked for.
    EXPECT_EQ(win.shownMenu, win.ui().multiMenu());
    EXPECT_EQ(win.tree().selectedCount(), 2);

    // Pressing on the selection keeps it; 100 twips is not yet a drag, 105 is.
    QSignalSpy drags(&win.ui(), &NotesTreeUi::dragStarted);
    const QPoint start = win.at(a);
    // Pressing on an already selected item must not shrink the selection to that item.
    QTest::mousePress(win.viewport(), Qt::LeftButton, {}, start);
    EXPECT_EQ(win.tree().selectedCount(), 2);
    for (const int dx : {6, 7}) { // 90 and 105 twips
        // The move event is built by hand so that its buttons field carries the held left button.
        // At 6 pixels (90 twips) no drag has started; at 7 (105) exactly one has, and it is for
        // item a.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(dx, 0),
                         win.viewport()->mapToGlobal(start + QPoint(dx, 0)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win.viewport(), &move);
        EXPECT_EQ(drags.size(), dx == 6 ? 0 : 1) << dx;
    }
    EXPECT_EQ(drags.first().at(0).toInt(), a);
    // The drag signal and the window's drag runner both fired once.
    EXPECT_EQ(win.drags, 1);
    // Releasing ends the press so no mouse grab is left behind.
    QTest::mouseRelease(win.viewport(), Qt::LeftButton, {}, start + QPoint(7, 0));
}

TEST(NotesTreeUi, LeavingTheTreeEndsAMultiSelectionButTheNotePaneDoesNot)
{
    Window win;
    const int a = win.add("btnNewNote", "A");
    const int b = win.add("btnNewNote", "B");
    // The window is made active so that the focus changes below produce focus events.
    win.w.activateWindow();
    QApplication::setActiveWindow(&win.w);
    win.view()->setFocus();
    win.click(a);
    win.click(b, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(win.tree().selectedCount(), 2);
    auto* notePane = win.w.findChild<QWidget*>(QStringLiteral("picBx_4"));
    ASSERT_NE(notePane, nullptr);
    // Takes the note pane's first child, or the pane itself if it has none. The strong focus
    // policy lets setFocus take hold.
    QWidget* inPane = notePane->findChildren<QWidget*>().value(0, notePane);
    inPane->setFocusPolicy(Qt::StrongFocus);
    inPane->setFocus();
    // Focus events are delivered only once the event loop runs.
    QApplication::processEvents();
    EXPECT_EQ(win.tree().selectedCount(), 2);

    // Focus goes back to the tree first, so the next change is a move out of the tree into the
    // file selector. That move collapses the selection to one item, both in the tree list and in
    // the view.
    win.view()->setFocus();
    win.w.fileSelector()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(win.tree().selectedCount(), 1);
    EXPECT_EQ(win.view()->selectionModel()->selectedRows().size(), 1);
}

TEST(NotesTreeUi, TheFileListMenuRenamesTheFile)
{
    Window win;
    QWidget* listViewport = win.w.fileSelector()->listView()->viewport();
    // A context-menu event at (5, 5) of the file list's viewport stands in for a right click
    // there.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            listViewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(listViewport, &event);
    ASSERT_EQ(win.shownMenu, win.ui().filesMenu());
    EXPECT_FALSE(win.menuItem("mnuTlTrees_2")->isEnabled()); // Properties: nothing yet
    // The queued name answers the prompt that the rename item raises.
    win.install.port.answerName("Work");
    win.menuItem("mnuTlTrees_1")->trigger();
    // The rename shows in two places: the tree's root text and the file list entry keyed "00001".
    EXPECT_EQ(win.tree().item(0).text, "Work");
    EXPECT_EQ(win.controller->session()
                  .fileList()
                  .item(win.controller->session().fileList().findData("00001"))
                  .text,
              "Work");
}

TEST(NotesTreeUi, DeleteGoesToDeletedItemsAndFromThereForGood)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Box");
    const int note = win.add("btnNewNote", "Gone");
    const std::string data = win.tree().item(note).data;
    const long number = RecordNumberOf(data);
    // The Ok is queued before Delete so that the confirmation is answered.
    win.install.port.answerMessage(Answer::Ok);
    win.key(Qt::Key_Delete);
    EXPECT_LT(win.tree().findData(data), 0);
    // The folder record must still be readable; the value itself is not used.
    const NoteRecord moved = win.record(folder); // still there
    (void)moved;
    NoteRecord deleted;
    ASSERT_TRUE(
        win.controller->session().records().ReadRecordByKey(std::to_string(number), deleted));
    // The record is kept, moved to file key DELTD, and its origin keeps the file key and the
    // parent folder's data for a return.
    EXPECT_EQ(deleted.fileKey, "DELTD");
    // The way back: the file and the folder it came from.
    EXPECT_EQ(GetField1(deleted.origin, 2), "00001");
    EXPECT_EQ(GetField1(deleted.origin, 3), win.tree().item(folder).data);

    win.chooseFile("DELTD");
    const int there = win.tree().findData(data);
    ASSERT_GT(there, 0);
    win.click(there);
    // In Deleted Items, deleting asks two questions, answered in queue order with Ok and then Yes.
    // After that the record itself no longer exists.
    win.install.port.answerMessage(Answer::Ok);
    win.install.port.answerMessage(Answer::Yes);
    win.command("btnDelete");
    EXPECT_LT(win.tree().findData(data), 0);
    EXPECT_FALSE(win.controller->session().records().RecordExistsExactly(std::to_string(number)));
}

TEST(NotesTreeUi, TheMenuTurnsAFolderIntoANoteAndBackAndSorts)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Empty");
    win.click(folder, Qt::RightButton);
    ASSERT_EQ(win.shownMenu, win.ui().treeMenu());
    // One action serves both ways; its text and the visibility of Sorted (mnuTl_1) follow the kind
    // of the clicked item.
    QAction* change = win.menuItem("mnuTl_23");
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->isVisible());
    EXPECT_EQ(change->text(), "Change &Folder to a Note");
    EXPECT_TRUE(win.menuItem("mnuTl_1")->isVisible());
    change->trigger();
    EXPECT_FALSE(IsFolder(win.tree(), folder));
    // As a note, its record has an empty tree string; as a folder again, the tree string equals
    // the item's data.
    EXPECT_TRUE(win.record(folder).treeString.empty());

    win.click(folder, Qt::RightButton);
    EXPECT_FALSE(win.menuItem("mnuTl_1")->isVisible()); // a note has no Sorted
    EXPECT_EQ(change->text(), "Change Note to a &Folder");
    change->trigger();
    EXPECT_TRUE(IsFolder(win.tree(), folder));
    EXPECT_EQ(win.record(folder).treeString, win.tree().item(folder).data);

    // Sorted: a new folder is sorted; the menu clears it and shows the unsorted picture.
    win.click(folder, Qt::RightButton);
    // A new folder starts out sorted, so Sorted is checked, and triggering it clears the flag and
    // shows the unsorted picture.
    EXPECT_TRUE(win.menuItem("mnuTl_1")->isChecked());
    win.menuItem("mnuTl_1")->trigger();
    EXPECT_FALSE(win.tree().item(folder).sorted);
    EXPECT_EQ(win.tree().item(folder).picture, kPictureUnsorted);

    // On the root: no folder/note change; nothing to paste yet, reminders to come. From
    // the keyboard the menu opens at the note pane's corner.
    win.click(0);
    // Cleared so that the next assertion proves Shift+F10 itself opened the menu.
    win.shownMenu = nullptr;
    win.key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(win.shownMenu, win.ui().treeMenu());
    // The keyboard menu is placed at the note pane's top-left corner in global coordinates, not at
    // a row.
    EXPECT_EQ(win.menuPlace,
              win.w.findChild<QWidget*>(QStringLiteral("picBx_4"))->mapToGlobal(QPoint(0, 0)));
    EXPECT_FALSE(win.menuItem("mnuTl_23")->isVisible());
    for (const char* later : {"mnuTl_8", "mnuTl_13"}) // nothing to paste; reminders
        EXPECT_FALSE(win.menuItem(later)->isEnabled()) << later;
    EXPECT_TRUE(win.menuItem("mnuTl_6")->isEnabled());
}

TEST(NotesTreeUi, IconsByKeyAndByThePicker)
{
    Window win;
    const int note = win.add("btnNewNote", "Call Bob");
    TreeList icons;
    ASSERT_TRUE(LoadIconFile(icons, win.install.appDir + "/SysData/NrvIcons"));
    // Ctrl+F3 maps to a real icon, while key 1 has none and gives -1.
    const int ctrlF3 = NotesTreeUi::iconForKey(icons, 3);
    ASSERT_GT(ctrlF3, 0);
    EXPECT_EQ(NotesTreeUi::iconForKey(icons, 1), -1);

    win.key(Qt::Key_F3, Qt::ControlModifier);
    // The tree shows the icon number plus kIconPictureOffset, while the record stores the bare
    // number. Ctrl+F1 clears the picture to 0.
    EXPECT_EQ(win.tree().item(note).pictureNumber, ctrlF3 + kIconPictureOffset);
    EXPECT_EQ(win.record(note).icon, ctrlF3);
    win.key(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(win.tree().item(note).pictureNumber, 0);

    // Change Icon opens tlPics; a click on an icon gives it and hides the picker.
    win.click(note, Qt::RightButton);
    win.menuItem("mnuTl_3")->trigger();
    QListWidget* picker = win.ui().iconPicker();
    ASSERT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->count(), icons.count());
    // The picker row number is the icon number: row 7 gives picture 7 + kIconPictureOffset, and
    // the click also hides the picker.
    QListWidgetItem* row = picker->item(7);
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, picker->visualItemRect(row).center());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(win.tree().item(note).pictureNumber, 7 + kIconPictureOffset);
    EXPECT_FALSE(win.view()
                     ->treeListModel()
                     ->data(win.view()->treeListModel()->indexOf(note), Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
}

TEST(NotesTreeUi, PlusMinusAndDoubleClickOpenAndCloseAFolder)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Box");
    const int inside = win.add("btnNewNote", "Inside");
    win.click(folder, Qt::RightButton);
    // Sorted is turned off, so the folder's picture shows its open and closed states.
    win.menuItem("mnuTl_1")->trigger(); // unsorted: its picture shows open and closed
    ASSERT_TRUE(win.tree().item(folder).expanded);
    win.click(inside);

    const QRect row = win.view()->visualRect(win.view()->treeListModel()->indexOf(folder));
    // Aims half an indentation to the left of the row, where the view draws the branch box.
    const QPoint box(row.left() - win.view()->indentation() / 2, row.center().y());
    QTest::mouseClick(win.viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(win.tree().item(folder).expanded);
    EXPECT_FALSE(win.view()->isExpanded(win.view()->treeListModel()->indexOf(folder)));
    EXPECT_EQ(win.tree().item(folder).picture, kPictureUnsorted);
    // Collapsing hides the current note without moving the current index off it.
    EXPECT_EQ(win.tree().currentIndex(), inside); // hidden, still current

    // The double click opens the folder again; the tree flag, the view and the open picture all
    // follow.
    QTest::mouseDClick(win.viewport(), Qt::LeftButton, {}, win.at(folder));
    EXPECT_TRUE(win.tree().item(folder).expanded);
    EXPECT_TRUE(win.view()->isExpanded(win.view()->treeListModel()->indexOf(folder)));
    EXPECT_EQ(win.tree().item(folder).picture, kPictureUnsortedOpen);
}

TEST(NotesTreeUi, TheHotKeyMapIsBuiltFromTheIconListAndKept)
{
    Window win;
    TreeList icons;
    ASSERT_TRUE(LoadIconFile(icons, win.install.appDir + "/SysData/NrvIcons"));
    const std::string map = NotesTreeUi::BuildHotKeyMap(icons);
    const QStringList fields = QString::fromStdString(map).split(QLatin1Char(','));
    // The map has one field per function key, so Ctrl+F3 is field 2 and holds the same icon that
    // iconForKey gives for 3.
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields[2].toInt(), NotesTreeUi::iconForKey(icons, 3));

    const int note = win.add("btnNewNote", "Call Bob");
    win.key(Qt::Key_F3, Qt::ControlModifier);
    PrivateIni ini;
    ini.FileName(win.install.appDir + "/Norvo.ini");
    ini.SectionName("Icons");
    // Using a hot key stores the built map under CKeys in the [Icons] section of Norvo.ini.
    EXPECT_EQ(ini.GetString("CKeys"), map);

    // A map the user changed wins over the icon list.
    ASSERT_TRUE(ini.IniWrite("CKeys", "0,,44"));
    win.key(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(win.tree().item(note).pictureNumber, 44 + kIconPictureOffset);
}

TEST(NotesTreeUi, ProgramPictures300To350AreTheIcons)
{
    Window win;
    // Program picture 300 + n, at 16 pixels, must match tree icon n for n = 0, 25 and 50. Pictures
    // run up to 350, and 351 is absent.
    for (const int n : {0, 25, 50})
        EXPECT_EQ(ResourcePictures::picture(300 + n, 16).toImage(),
                  win.controller->treePictures().icon(n).pixmap(16, 16).toImage())
            << n;
    EXPECT_TRUE(ResourcePictures::has(350));
    EXPECT_FALSE(ResourcePictures::has(351));
}

TEST(NotesTreeUi, ArrowKeysMoveAndShow)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Box");
    const int note = win.add("btnNewNote", "Inside");
    win.click(0);
    win.key(Qt::Key_Down);
    EXPECT_EQ(win.tree().currentIndex(), folder);
    // The title joins the file's root text and the folder path with '/'. The status counts the
    // folder's one note.
    EXPECT_EQ(win.w.windowTitle(), QString::fromUtf8("New File/Box \u2014 Norvo!"));
    EXPECT_EQ(win.status(), "1 Item(s) in Folder");
    win.key(Qt::Key_Down);
    EXPECT_EQ(win.tree().currentIndex(), note);
    EXPECT_EQ(win.tree().selectedIndexes(), std::vector<int>{note});
    // Moving onto the note also loads its record into the note buffer.
    EXPECT_EQ(win.controller->session().records().noteBuffer().number,
              RecordNumberOf(win.tree().item(note).data));
}

TEST(NotesTreeUi, BackAndForwardRetraceTheVisits)
{
    Window win;
    const int a = win.add("btnNewNote", "First");
    win.click(0);
    const int b = win.add("btnNewNote", "Second");
    win.click(a);
    win.click(b);
    // The visits run a (new), root, b (new), a, b. Back goes to a and then to b as it was created;
    // the root click is not retraced.
    win.command("btnBack");
    EXPECT_EQ(win.tree().currentIndex(), a);
    win.command("btnBack");
    EXPECT_EQ(win.tree().currentIndex(), b); // the visit before: b as it was created
    win.command("btnFwd");
    EXPECT_EQ(win.tree().currentIndex(), a);
    // Forward stays enabled, since the later visit to b is still ahead.
    EXPECT_TRUE(win.w.isToolEnabled(QStringLiteral("btnFwd")));
}

TEST(NotesTreeUi, SwitchingFilesSavesTheEditFirstAndReopensAtTheBookmark)
{
    Window win;
    const int keep = win.add("btnNewNote", "Bookmarked");
    const int other = win.add("btnNewNote", "Edited");
    win.click(keep);
    win.click(other);
    win.key(Qt::Key_F2);
    // Text is typed without Enter, so the rename is still pending and the note is dirty.
    QTest::keyClicks(win.ui().labelEditor(), "Changed");
    EXPECT_TRUE(win.controller->session().noteDirty());
    // Switching files closes the label editor and saves the pending title before the other file
    // opens.
    win.chooseFile("DELTD");
    EXPECT_EQ(win.controller->session().currentFileKey(), "DELTD");
    EXPECT_FALSE(win.ui().labelEditing());

    win.chooseFile("00001");
    EXPECT_EQ(win.tree().item(other).text, "Changed");
    EXPECT_EQ(UnescapeDelims(win.record(other).title), "Changed");
    // Coming back to 00001, the file reopens at the item last shown there, which is the renamed
    // note.
    EXPECT_EQ(win.tree().currentIndex(), other);

    // The next start reopens the file at the item last shown.
    win.click(keep);
    // The close must be accepted. A second start on the same installation then opens at keep, the
    // item shown last.
    ASSERT_TRUE(win.w.close());
    auto again = win.install.start();
    EXPECT_EQ(again->session().noteTree().currentIndex(), keep);
    again->window().close();
}

TEST(TreePictures, EveryIconHasAPictureAndTheLockIsDrawn)
{
    TreePictures pictures;
    // Icon n uses tree entry n + 10, for every icon from 1 to kIconCount − 1. Entry 61 has no
    // picture, and entries 0 to 3 are the base pictures.
    for (int n = 1; n < TreePictures::kIconCount; ++n)
        EXPECT_FALSE(pictures.picture(n + 10, false).isNull()) << n;
    EXPECT_TRUE(pictures.picture(61, false).isNull());
    for (int entry = 0; entry <= 3; ++entry)
        EXPECT_FALSE(pictures.picture(entry, false).isNull()) << entry;
    // A note and a filled sorted folder share entry 0 but not their picture.
    EXPECT_NE(pictures.picture(0, false).cacheKey(), pictures.picture(0, true).cacheKey());
    EXPECT_EQ(TreePictures::kLockIcon + 10, NoteEncryption::kLockTreePicture);
    // The program's own files have pictures of their own, with or without an icon theme.
    EXPECT_FALSE(pictures.picture(TreePictures::kDeletedItemsPicture, false).isNull());
    EXPECT_FALSE(pictures.picture(TreePictures::kMailPicture, false).isNull());

    TempDir dir;
    const std::string table = dir.file("themes");
    {
        std::FILE* f = std::fopen(table.c_str(), "w");
        // The theme table holds one number and name per line, separated by a tab, with '#' lines
        // as comments.
        std::fputs("# comment\n3\tno-such-icon-anywhere\n99\tignored\n", f);
        std::fclose(f);
    }
    ASSERT_TRUE(pictures.loadThemeTable(QString::fromStdString(table)));
    EXPECT_EQ(pictures.themeName(3), "no-such-icon-anywhere");
    // Icon 3 gets the theme name from the table, yet still has a picture drawn by the program
    // because no theme supplies that name.
    EXPECT_FALSE(pictures.icon(3).isNull()); // drawn when the theme lacks it
}

} // namespace
