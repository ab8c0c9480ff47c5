// Finding notes from the main window: the commands, opening a found note with its word
// selected, saving the found list in the saved-lists file and dropping found notes on the tree.

#include "RunningWindow.h"
#include "dataset/Records.h"
#include "find/ui/frmSrch1.h"
#include "find/ui/frmSrch3.h"
#include "mainwindow/ui/FindController.h"
#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/NotesTree.h"
#include "support/MainInstallation.h"
#include "text/StoredText.h"

#include <QAction>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::Installation;

namespace {

// Starts a running main window on construction and adds helpers for the find commands; w(),
// tree(), command(), add() and controller come from test::RunningWindow.
struct Window : test::RunningWindow
{
    Window() { start(); }

    FindController& find() { return controller->find(); }
    bool enabled(const char* tool) { return w().isToolEnabled(QString::fromLatin1(tool)); }
    // Opens the search dialog with the btnSearch tool, types the words into its first combo and
    // presses cmd_1. A failed ASSERT here returns only from this helper, so the calling test goes
    // on.
    void search(const char* words)
    {
        command("btnSearch");
        frmSrch1& dialog = find().searchDialog();
        ASSERT_TRUE(dialog.isVisible());
        dialog.findChild<QComboBox*>(QStringLiteral("cboSrch_0"))
            ->setEditText(QString::fromLatin1(words));
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_1"))->click();
    }
    // The texts of the children of item `folder`.
    std::vector<std::string> childrenOf(int folder)
    {
        std::vector<std::string> texts;
        // The loop walks forward while items are deeper than the folder and keeps only direct
        // children: for a folder at 3 on level 1, with 4 (level 2), 5 (level 3, under 4), 6 (level
        // 2) and 7 (level 1), it returns the texts of 4 and 6 and stops at 7.
        for (int i = folder + 1; i < tree().count() && tree().level(i) > tree().level(folder); ++i)
            if (tree().parent(i) == folder)
                texts.push_back(tree().item(i).text);
        return texts;
    }
};

TEST(FindUi, CommandsFollowTheResultsAndANoteOpensWithItsWordSelected)
{
    Window win;
    EXPECT_TRUE(win.enabled("btnSearch"));
    for (const char* tool : {"btnFound", "btnPriorFnd", "btnNextFnd"})
        EXPECT_FALSE(win.enabled(tool)) << tool;
    win.add("btnNewNote", QStringLiteral("Pears and Apples"));
    win.add("btnNewNote", QStringLiteral("Plums"));

    // The search word is lower case, yet the note "Pears and Apples" is found.
    win.search("apple");
    frmSrch3& results = win.find().resultsWindow();
    EXPECT_EQ(results.foundCount(), 1);
    for (const char* tool : {"btnFound", "btnPriorFnd", "btnNextFnd"})
        EXPECT_TRUE(win.enabled(tool)) << tool;

    win.controller->notesTree().SelectItem(0);
    win.command("btnNextFnd");
    const TreeList& tree = win.tree();
    EXPECT_EQ(tree.item(tree.currentIndex()).text, "Pears and Apples");
    SectionTextBox* box = win.w().noteEditor()->liveBox();
    ASSERT_NE(box, nullptr);
    // The selection holds the note's own spelling "Apple", not the searched "apple".
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("Apple"));

    // Nothing found: the buttons go off again.
    win.search("zebra");
    EXPECT_EQ(results.foundCount(), 0);
    EXPECT_FALSE(win.enabled("btnNextFnd"));
}

TEST(FindUi, SavingTheListMakesTheSavedListsFileOnceAndAFolderOfCopiesEachTime)
{
    Window win;
    win.add("btnNewNote", QStringLiteral("apple pie"));
    win.add("btnNewNote", QStringLiteral("apple tart"));
    win.add("btnNewNote", QStringLiteral("plum cake"));
    // Kept to show at the end that the save switched the session away from the file the notes were
    // made in.
    const std::string firstFile = win.controller->session().currentFileKey();
    win.search("apple");

    // Both answers are queued before saving: the first save shows one message and asks one name.
    win.install.port.answerMessage(Answer::Ok);
    win.install.port.answerName("Fruit");
    ASSERT_TRUE(win.find().resultsWindow().SaveFoundList());
    EXPECT_EQ(win.install.port.messages(),
              (std::vector<std::string>{"A file called '**Saved Lists**' will be created to hold "
                                        "the data\r\nYou may change the name later if you wish"}));
    DataSetSession& session = win.controller->session();
    EXPECT_EQ(session.currentFileKey(), "LISTS");
    const int entry = session.fileList().findData("LISTS");
    ASSERT_GT(entry, 0);
    EXPECT_EQ(session.fileList().item(entry).text, "**Saved Lists**");
    EXPECT_TRUE(std::filesystem::exists(win.install.dataSetPath() + "/NrvLISTS"));
    const TreeList& tree = win.tree();
    int folder = tree.currentIndex();
    EXPECT_EQ(tree.item(folder).text, "Fruit");
    EXPECT_EQ(win.childrenOf(folder), (std::vector<std::string>{"apple pie", "apple tart"}));
    // The folder is made as New Folder makes one: the folder style's sections, its title first.
    NoteRecord made;
    // Field 1 of the tree item's data is the key of the folder's record.
    ASSERT_TRUE(session.records().ReadRecordByKey(GetField2(tree.item(folder).data, 1), made));
    EXPECT_EQ(GetField2(made.treeString, 2), "X");
    EXPECT_EQ(made.sectionText(1), "Fruit");
    NoteRecord style;
    ASSERT_TRUE(session.records().ReadRecordByKey("-102", style));
    EXPECT_EQ(made.sectionCount, style.sectionCount);
    EXPECT_EQ(made.sectionLabel(1), style.sectionLabel(1));

    // The copies are notes of their own: the originals are still found, and so are the copies.
    win.install.port.answerName("Again");
    win.search("apple");
    // Four results: the two original notes and their two copies in the "Fruit" folder.
    EXPECT_EQ(win.find().resultsWindow().foundCount(), 4);
    win.find().resultsWindow().selectEntries({1, 3}); // a note and a header
    ASSERT_TRUE(win.find().resultsWindow().SaveFoundList());
    // The file exists now: only the name was asked.
    EXPECT_EQ(win.install.port.messages().size(), 1u);
    folder = tree.currentIndex();
    EXPECT_EQ(tree.item(folder).text, "Again");
    // Of the two selected entries only the note becomes a child of the new folder.
    EXPECT_EQ(win.childrenOf(folder).size(), 1u);
    EXPECT_NE(firstFile, "LISTS");
}

TEST(FindUi, FoundNotesDroppedOnTheTreeAreCopiedIntoTheTargetFolder)
{
    Window win;
    win.add("btnNewNote", QStringLiteral("apple pie"));
    win.controller->notesTree().SelectItem(0);
    const int folderIndex = win.add("btnNewFldr", QStringLiteral("Desserts"));
    // Kept as data so that the folder can be found again by findData whatever its index after the
    // drop.
    const std::string folderData = win.tree().item(folderIndex).data;
    win.search("apple");
    frmSrch3& results = win.find().resultsWindow();
    results.selectEntries({1});

    QMimeData mime;
    // The keys are packed as the results window drags them: one note key per line, under
    // kFoundNotesMime.
    QByteArray keys;
    for (const std::string& key : results.selectedNoteKeys())
        keys += QByteArray::fromStdString(key) + '\n';
    mime.setData(QString::fromLatin1(frmSrch3::kFoundNotesMime), keys);
    NotesTreeUi& ui = win.controller->notesTreeUi();
    ASSERT_TRUE(ui.acceptsDrop(&mime));
    EXPECT_FALSE(ui.dropOn(-1, &mime, false, false)); // no target: a beep
    const int target = win.tree().findData(folderData);
    ASSERT_TRUE(ui.dropOn(target, &mime, false, false));
    const int folder = win.tree().findData(folderData);
    EXPECT_EQ(win.childrenOf(folder), (std::vector<std::string>{"apple pie"}));
    // The original stays where it was.
    int copies = 0;
    // Two items named "apple pie": the original and its copy in "Desserts".
    for (int i = 0; i < win.tree().count(); ++i)
        copies += win.tree().item(i).text == "apple pie";
    EXPECT_EQ(copies, 2);
}

} // namespace
