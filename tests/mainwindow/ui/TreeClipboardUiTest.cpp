// The tree clipboard, Send To and the folder picker driven from the tree's pop-up menus.

#include "RunningWindow.h"
#include "dataset/Records.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmTlPick.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"
#include "widgets/ui/TreeListModel.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QTest>
#include <QTextCursor>
#include <QUrl>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

// Adds to the running window a fixed answer for the folder picker, plus menu and drag runners that
// only record. Menus can then be checked without anything popping up or blocking.
struct Window : test::RunningWindow
{
    Window()
    {
        // The picker hands back whatever pickFile and pickData hold when it is called, so a test
        // sets them just before the command that picks. The second argument is ignored. It is
        // installed before start().
        install.options.folderPicker = [this](std::string& fileKey, const std::string&) {
            fileKey = pickFile;
            return pickData;
        };
        start();
        // Records the menu that would pop up instead of showing it; tests compare it with
        // treeMenu() or multiMenu().
        ui().setMenuRunner([this](QMenu* menu, const QPoint&) { shownMenu = menu; });
        // A drag does nothing here.
        ui().setDragRunner([](QMimeData*) {});
    }
    NotesTreeUi& ui() { return controller->notesTreeUi(); }
    // Searches the single-item menu, then the multi-selection menu; returns null when neither
    // holds the name.
    QAction* menuItem(const char* name)
    {
        for (QMenu* menu : {ui().treeMenu(), ui().multiMenu()})
            if (auto* action = menu->findChild<QAction*>(QString::fromLatin1(name)))
                return action;
        return nullptr;
    }
    // The item made current as a click makes it, then its menu.
    void menuOn(int item)
    {
        // Selecting comes first because the menu shown and the state of its items follow the
        // current selection.
        controller->notesTree().SelectItem(item);
        // Reset so that a menu which was not shown leaves null rather than an earlier one.
        shownMenu = nullptr;
        ui().ShowTreeMenu(false, QPoint(1, 1));
    }

    QMenu* shownMenu = nullptr;
    std::string pickFile, pickData;
};

} // namespace

TEST(TreeClipboardUi, CopyThenPasteFromTheMenusMakesACopy)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Projects");
    const int note = win.add("btnNewNote", "Plan");
    // Counted after both adds, so only the paste is measured.
    const int before = win.tree().count();
    win.menuOn(note);
    ASSERT_EQ(win.shownMenu, win.ui().treeMenu());
    EXPECT_FALSE(win.menuItem("mnuTl_8")->isEnabled()); // nothing to paste yet
    EXPECT_TRUE(win.menuItem("mnuTl_7")->isEnabled());
    EXPECT_FALSE(win.menuItem("mnuTl_25")->isVisible()); // Restore: Deleted Items only
    // Copies the note to the tree clipboard; after this, Paste is enabled on another item.
    win.menuItem("mnuTl_7")->trigger();

    win.menuOn(folder);
    ASSERT_TRUE(win.menuItem("mnuTl_8")->isEnabled());
    // Pasting on the folder adds a copy while the original stays, so two items carry the title.
    win.menuItem("mnuTl_8")->trigger();
    ASSERT_EQ(win.tree().count(), before + 1);
    int copies = 0;
    for (int i = 0; i < win.tree().count(); ++i)
        copies += win.tree().item(i).text == "Plan";
    EXPECT_EQ(copies, 2);
}

TEST(TreeClipboardUi, SendToFromTheMultiSelectionMenu)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Projects");
    const std::string folderData = win.tree().item(folder).data;
    // Selecting the root, item 0, before each add puts the new note under the root rather than
    // under the folder just made.
    win.controller->notesTree().SelectItem(0);
    const std::string a = win.tree().item(win.add("btnNewNote", "One")).data;
    win.controller->notesTree().SelectItem(0);
    const std::string b = win.tree().item(win.add("btnNewNote", "Two")).data;
    win.controller->notesTree().SelectItem(win.tree().findData(a));
    // Adds b to the selection that holds a, so two items are selected and the multi-selection menu
    // is the one shown.
    win.tree().setSelected(win.tree().findData(b), true);
    win.shownMenu = nullptr;
    win.ui().ShowTreeMenu(false, QPoint(1, 1));
    ASSERT_EQ(win.shownMenu, win.ui().multiMenu());
    QAction* send = win.menuItem("mnuSendM_0");
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->isEnabled());
    // The picker answers with the current file and the folder's data, so Send To moves both notes
    // under the folder.
    win.pickFile = win.controller->session().currentFileKey();
    win.pickData = folderData;
    send->trigger();
    const TreeList& t = win.tree();
    EXPECT_EQ(t.parent(t.findData(a)), t.findData(folderData));
    EXPECT_EQ(t.parent(t.findData(b)), t.findData(folderData));
}

TEST(TreeClipboardUi, FolderPickerAnswersTheChosenItem)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Projects");
    const std::string folderData = win.tree().item(folder).data;
    const std::string noteData = win.tree().item(win.add("btnNewNote", "Plan")).data;
    // Built directly over the session, so the install's folderPicker callback plays no part.
    frmTlPick picker(win.controller->session(), &win.w());
    picker.prepare("Send To a File or Folder", "Select File and/or Folder to receive the Notes", "",
                   folderData, true);
    EXPECT_EQ(picker.windowTitle(), "Send To a File or Folder");
    EXPECT_EQ(picker.findChild<QLabel*>("lblDo")->text(),
              "Select File and/or Folder to receive the Notes");
    // A single answer is the chosen item's data alone.
    EXPECT_EQ(picker.answer(false), folderData);
    // With the multiple flag a folder answers itself and everything below it.
    EXPECT_EQ(picker.answer(true), PutField1(PutField1("", 1, folderData), 2, noteData));
    EXPECT_EQ(picker.chosenFileKey(), win.controller->session().currentFileKey());
    // The file selector lists the files, not the styles.
    for (int i = 0; i < picker.fileSelector()->count(); ++i)
        EXPECT_NE(picker.fileSelector()->itemData(i).toByteArray(),
                  QByteArray(DataSetSession::kStylesKey));
    // F5: back to the root.
    QTest::keyClick(&picker, Qt::Key_F5);
    // After F5 the picker's tree is back on index 0, the root.
    EXPECT_EQ(picker.tree().currentIndex(), 0);
    EXPECT_EQ(GetField2(picker.answer(false), 2), "Z2");
}

TEST(TreeClipboardUi, DropsMoveOwnItemsAndMakeNotesOfOutsideText)
{
    Window win;
    const int folder = win.add("btnNewFldr", "Projects");
    const std::string folderData = win.tree().item(folder).data;
    win.controller->notesTree().SelectItem(0);
    const std::string note = win.tree().item(win.add("btnNewNote", "Plan")).data;
    win.controller->notesTree().SelectItem(win.tree().findData(note));

    // Dragged out: the titles as text, and the marker of this tree's items.
    std::unique_ptr<QMimeData> own(win.ui().dragData());
    EXPECT_EQ(own->text(), "Plan");
    // Only this tree's own items move; the marker alone from elsewhere is not taken.
    EXPECT_FALSE(win.ui().dropOn(win.tree().findData(folderData), own.get(), false, false));
    // The note is still under the root.
    EXPECT_EQ(win.tree().parent(win.tree().findData(note)), 0);
    ASSERT_TRUE(win.ui().dropOn(win.tree().findData(folderData), own.get(), true, false));
    EXPECT_EQ(win.tree().parent(win.tree().findData(note)), win.tree().findData(folderData));

    // Text from another program: a note titled by its first line, in the folder dropped on.
    QMimeData text;
    text.setText(QStringLiteral("Shopping\nmilk"));
    // Plain text carries no marker, so it is taken with the same false flag and becomes a new
    // note.
    ASSERT_TRUE(win.ui().dropOn(win.tree().findData(folderData), &text, false, false));
    // The new note is made current, which is how it is found.
    const int made = win.tree().currentIndex();
    EXPECT_EQ(win.tree().item(made).text, "Shopping");
    EXPECT_EQ(win.tree().parent(made), win.tree().findData(folderData));
    NoteRecord record;
    // The record key is field 1 of the item's data.
    ASSERT_TRUE(win.controller->session().records().ReadRecordByKey(
        GetField2(win.tree().item(made).data, 1), record));
    EXPECT_NE(record.sectionText(1).find("milk"), std::string::npos);

    // Links (text/uri-list): the link is the title.
    QMimeData links;
    links.setUrls({QUrl(QStringLiteral("https://example.org/a"))});
    // Dropping on item 0 puts the link's note at the root.
    ASSERT_TRUE(win.ui().dropOn(0, &links, false, false));
    EXPECT_EQ(win.tree().item(win.tree().currentIndex()).text, "https://example.org/a");
}

TEST(TreeClipboardUi, EditMenuFollowsTheWidgetWithTheFocus)
{
    Window win;
    const int note = win.add("btnNewNote", "Plan");
    win.w().show();
    win.w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win.w()));
    win.controller->notesTree().SelectItem(note);
    // Cleared so that Paste starts disabled.
    QApplication::clipboard()->clear();

    // The tree: Cut and Copy, Paste once something was copied.
    win.w().noteTreeView()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(win.w().isToolEnabled(QStringLiteral("btnCopy")));
    EXPECT_FALSE(win.w().isToolEnabled(QStringLiteral("btnPaste")));
    win.command("btnCopy");
    EXPECT_TRUE(win.w().isToolEnabled(QStringLiteral("btnPaste")));
    // One item copied: its note is on the desktop's clipboard too, as plain text.
    EXPECT_EQ(QApplication::clipboard()->text(), win.w().noteEditor()->NoteAsText());
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Plan")));
    const int before = win.tree().count();
    win.command("btnPaste");
    EXPECT_EQ(win.tree().count(), before + 1);

    // A section's text: grey until text is selected; Copy puts it on the system clipboard.
    win.controller->notesTree().SelectItem(note); // the paste made the folder current
    win.w().noteEditor()->focusSection(1);
    SectionTextBox* box = win.w().noteEditor()->liveBox();
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTextCursor cursor = box->textCursor();
    // The selection is cleared so Copy starts disabled, whatever focusing the box had selected.
    cursor.clearSelection();
    box->setTextCursor(cursor);
    EXPECT_FALSE(win.w().isToolEnabled(QStringLiteral("btnCopy")));
    box->selectAll();
    EXPECT_TRUE(win.w().isToolEnabled(QStringLiteral("btnCopy")));
    EXPECT_TRUE(win.w().isToolEnabled(QStringLiteral("btnCut")));
    win.command("btnCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), box->toPlainText());
    EXPECT_TRUE(win.w().isToolEnabled(QStringLiteral("btnPaste")));
    // Copy inside a section does not add to the tree, and neither does anything else after the
    // earlier paste.
    EXPECT_EQ(win.tree().count(), before + 1); // the tree was not touched
}

TEST(TreeClipboardUi, CutItemsAreGreyedUntilTheirPaste)
{
    Window win;
    (void)win.add("btnNewFldr", "Projects");
    win.controller->notesTree().SelectItem(0);
    (void)win.add("btnNewNote", "Plan");
    win.controller->notesTree().SelectItem(0);
    (void)win.add("btnNewNote", "Other");
    // Cast to TreeListModel to reach indexOf; this relies on the view's model being that type.
    const QAbstractItemModel* model = win.w().noteTreeView()->model();
    const auto foreground = [&](int item) {
        const auto* tree = static_cast<const TreeListModel*>(model);
        return tree->data(tree->indexOf(item), Qt::ForegroundRole);
    };
    // The disabled text colour is what marks a cut item.
    const QVariant grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // Returns -1 when no item has the title.
    const auto at = [&](const char* text) {
        for (int i = 0; i < win.tree().count(); ++i)
            if (win.tree().item(i).text == text)
                return i;
        return -1;
    };
    // The tree sorts its items: they are found by their titles.
    const int note = at("Plan");
    // Above 0, since item 0 is the root.
    ASSERT_GT(note, 0);
    ASSERT_NE(foreground(note), grey);

    win.menuOn(note);
    win.menuItem("mnuTl_6")->trigger(); // Cut
    EXPECT_EQ(foreground(note), grey);
    EXPECT_NE(foreground(at("Other")), grey);
    EXPECT_NE(foreground(at("Projects")), grey);
    // The cut note is on the desktop's clipboard as text, as a copied one would be.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Plan")));

    win.menuOn(at("Projects"));
    win.menuItem("mnuTl_8")->trigger(); // Paste: the note moves under the folder
    // After the paste no item is grey, the moved note included.
    for (int i = 0; i < win.tree().count(); ++i)
        EXPECT_NE(foreground(i), grey) << win.tree().item(i).text;

    // Cutting a folder greys what it holds; a Copy instead ends the wait.
    ASSERT_EQ(win.tree().parent(at("Plan")), at("Projects"));
    win.menuOn(at("Projects"));
    win.menuItem("mnuTl_6")->trigger();
    // Cutting the folder also greys the note inside it.
    EXPECT_EQ(foreground(at("Plan")), grey);
    win.menuOn(at("Other"));
    // Copying another item ends the pending cut, so the note is no longer grey.
    win.menuItem("mnuTl_7")->trigger();
    EXPECT_NE(foreground(at("Plan")), grey);
}

TEST(TreeClipboardUi, SendAsEMailStaysDisabledUntilMailExists)
{
    Window win;
    const int note = win.add("btnNewNote", "Plan");
    win.menuOn(note);
    ASSERT_EQ(win.shownMenu, win.ui().treeMenu());
    ASSERT_TRUE(win.menuItem("mnuSend_0"));
    EXPECT_TRUE(win.menuItem("mnuSend_0")->isEnabled());
    ASSERT_TRUE(win.menuItem("mnuSend_1"));
    // For the same note, mnuSend_1 is disabled while mnuSend_0 is enabled, and the multi-selection
    // menu's mnuSendM_1 is disabled too.
    EXPECT_FALSE(win.menuItem("mnuSend_1")->isEnabled());
    EXPECT_FALSE(win.menuItem("mnuSendM_1")->isEnabled());
}

TEST(TreeClipboardUi, ALockedNotePutsNothingOnTheDesktopsClipboard)
{
    Window win;
    (void)win.add("btnNewNote", "Bank");
    for (int i = 0; i < 3; ++i) // define, confirm, and option 45's question
        win.install.port.answerPassword("marmalade7");
    // Encrypting seals the note buffer and makes the editor read-only.
    win.command("btnEncrypt");
    ASSERT_TRUE(win.controller->session().records().noteBuffer().isSealed());
    ASSERT_FALSE(win.w().noteEditor()->editable());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    win.menuOn(win.tree().currentIndex());
    // Copy on the locked note fills the tree clipboard, so Paste becomes available, but the
    // desktop clipboard keeps its earlier text.
    win.menuItem("mnuTl_7")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(win.controller->notesTree().pasteAvailable());
}
