// Search & Replace and Clean Text from the main window: in the shown note through the editor,
// and in several selected notes through their records.

#include "RunningWindow.h"
#include "dataset/Records.h"
#include "find/ui/frmSRx.h"
#include "mainwindow/ui/FindController.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

// Starts the main window when constructed; the helpers add titled notes, read back a stored
// record, and drive the replace dialog by the object names of its child widgets.
struct Window : test::RunningWindow
{
    Window() { start(); }

    int add(const QString& title)
    {
        // Item 0 is selected before the new-note tool runs, so each note is added with the same
        // item selected.
        controller->notesTree().SelectItem(0);
        return RunningWindow::add("btnNewNote", title);
    }
    NoteRecord record(int item)
    {
        NoteRecord note;
        // The record key is field 1 of the tree item's data. If the read fails, the EXPECT marks
        // the test failed and a default NoteRecord is returned.
        EXPECT_TRUE(controller->session().records().ReadRecordByKey(
            GetField2(tree().item(item).data, 1), note));
        return note;
    }
    frmSRx& dialog() { return controller->find().replaceDialog(); }
    // Both texts go through fromLatin1, so callers pass Latin-1 strings.
    void replaceAll(const char* find, const char* replacement)
    {
        dialog()
            .findChild<QLineEdit*>(QStringLiteral("txtFind"))
            ->setText(QString::fromLatin1(find));
        dialog()
            .findChild<QLineEdit*>(QStringLiteral("txtReplace"))
            ->setText(QString::fromLatin1(replacement));
        dialog().findChild<QPushButton*>(QStringLiteral("cmdReplaceAll"))->click();
    }
};

TEST(ReplaceUi, ReplaceAllInTheShownNoteGoesThroughTheEditorAndIsSaved)
{
    Window win;
    const int item = win.add(QStringLiteral("cat and cat"));
    win.controller->notesTree().SelectItem(item);
    win.command("btnSrchRep");
    ASSERT_TRUE(win.dialog().isVisible());
    // With a single note selected, the dialog opens scoped to the current note.
    EXPECT_EQ(win.dialog().scope(), frmSRx::CurrentNote);
    win.replaceAll("cat", "dog");
    EXPECT_EQ(win.install.port.messages().back(), "Finished Searching Note(s)");
    EXPECT_FALSE(win.controller->find().replacePending());
    EXPECT_FALSE(win.controller->session().noteDirty());
    EXPECT_EQ(win.record(item).sectionText(1), "dog and dog");
    EXPECT_EQ(win.tree().item(item).text, "dog and dog");
}

TEST(ReplaceUi, ReplaceAllInSelectedNotesChangesTheirRecordsAndTreeTexts)
{
    Window win;
    const int one = win.add(QStringLiteral("apple one"));
    const std::string oneData = win.tree().item(one).data;
    const int two = win.add(QStringLiteral("apple two"));
    const std::string twoData = win.tree().item(two).data;
    win.add(QStringLiteral("apple three"));
    win.controller->notesTree().SelectItem(win.tree().findData(oneData));
    (void)win.tree().setSelected(win.tree().findData(twoData), true);
    win.command("btnSrchRep");
    ASSERT_EQ(win.dialog().scope(), frmSRx::SelectedNotes);
    // "APPLE" is expected to match "apple", so the search ignores case.
    win.replaceAll("APPLE", "pear");
    const TreeList& tree = win.tree();
    EXPECT_EQ(tree.item(tree.findData(oneData)).text, "pear one");
    EXPECT_EQ(tree.item(tree.findData(twoData)).text, "pear two");
    EXPECT_EQ(win.record(tree.findData(oneData)).sectionText(1), "pear one");
    // The title is stored escaped, so it is unescaped before comparing.
    EXPECT_EQ(UnescapeDelims(win.record(tree.findData(twoData)).title), "pear two");
    int untouched = 0;
    for (int i = 0; i < tree.count(); ++i)
        untouched += tree.item(i).text == "apple three";
    EXPECT_EQ(untouched, 1);
}

TEST(ReplaceUi, CleanTextCleansTheShownNote)
{
    Window win;
    const int item = win.add(QStringLiteral("first"));
    win.controller->notesTree().SelectItem(item);
    // Editor section 0 is stored as record section 1. Clean Text is expected to join single line
    // breaks with a space and fold the blank line: "one two\r\nthree".
    win.w().noteEditor()->replaceSectionText(0, "one\r\ntwo\r\n\r\nthree");
    win.command("btnClean");
    ASSERT_TRUE(win.dialog().isVisible());
    // Clean Text opens the same dialog; Replace All runs it, and the dialog then closes.
    win.dialog().findChild<QPushButton*>(QStringLiteral("cmdReplaceAll"))->click();
    EXPECT_FALSE(win.dialog().isVisible());
    EXPECT_EQ(win.record(item).sectionText(1), "one two\r\nthree");
}

} // namespace
