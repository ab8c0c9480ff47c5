/*
 * Tests NotesTree through TreeHarness, whose notes tree, as these tests use it, holds the root,
 * folder 5 with notes 6 and 7, and notes 12 and 123, with record number 200 next. The tests cover
 * creating notes and folders through a pending placeholder item, saving, renaming, deleting into
 * the "DELTD" file, erasing, converting between folder and note, pictures, sorting, icons, visit
 * history, cross-file navigation, bookmarks, finding by record number, status text and read-only
 * mode. They act through h.notes and h.session, answer questions with h.port and read results from
 * the live tree (h.t()), the tree file reread from disk (h.saved) and the stored records
 * (h.record, h.exists).
 */
#include "session/NotesTree.h"

#include "TreeHarness.h"
#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/Records.h"
#include "dataset/SystemFiles.h"
#include "records/NoteRecord.h"
#include "session/DataSetSession.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/FakeWindow.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::folderData;
using norvo::test::TreeHarness;

TEST(NotesTree, ANewNoteGoesToItsPlaceAsAPlaceholderUntilSaved)
{
    struct Case
    {
        const char* anchor; // data of the current item when New Note is given
        std::string parent;
        int index;
    };
    // Tree order is root 0, folder 1, note 6 at 2, note 7 at 3, 12 at 4 and 123 at 5. A
    // placeholder after note 6 therefore lands at 3 and pushes note 7 to 4, while one that goes
    // last under the root lands at 6.
    const Case cases[] = {
        {"6", folderData(5), 3},    // after a note, inside its folder
        {"7", folderData(5), 4},    // after the last note: the folder's last child
        {"", folderData(5), 4},     // on a folder: its last child (anchor = the folder)
        {"0", RootItemData(), 6},   // on the root: the root's last child
        {"123", RootItemData(), 6}, // after the last item of the tree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        TreeHarness h;
        // An empty anchor selects the folder itself; for "0" the root is then selected directly by
        // index.
        h.select(*c.anchor ? std::string(c.anchor) : folderData(5));
        if (std::string(c.anchor) == "0")
            h.notes->SelectItem(0);
        ASSERT_TRUE(h.notes->NewNote(0));

        const int placeholder = h.at(kPendingItemData);
        EXPECT_EQ(placeholder, c.index);
        EXPECT_EQ(h.t().item(placeholder).text, "**New Note**");
        EXPECT_EQ(h.t().item(ParentOf(h.t(), placeholder)).data, c.parent);
        EXPECT_EQ(h.t().currentIndex(), placeholder);
        EXPECT_TRUE(h.notes->creationPending());
        // Each pair is the style number opened and whether it opens as a folder: a new note opens
        // style -104, as a note.
        EXPECT_EQ(h.view.opened, (std::vector<std::pair<long, bool>>{{-104, false}}));
        EXPECT_TRUE(h.view.tools["btnCancel"]);
        // Nothing is written before the save.
        EXPECT_FALSE(h.exists(200));

        h.view.title = "Alpha";
        ASSERT_TRUE(h.notes->SaveNote("Alpha", {{1, "Text", "new body"}}));
        EXPECT_FALSE(h.notes->creationPending());
        // The save replaces the placeholder item with the real one, so no item carries
        // kPendingItemData afterwards.
        EXPECT_LT(h.at(kPendingItemData), 0);
        const int item = h.at("200");
        ASSERT_GT(item, 0);
        EXPECT_EQ(h.t().item(item).text, "Alpha");
        EXPECT_EQ(h.t().item(ParentOf(h.t(), item)).data, c.parent);
        EXPECT_EQ(h.t().currentIndex(), item);
        // The style's icon is the new note's picture.
        EXPECT_EQ(h.t().item(item).pictureNumber, 15);

        const NoteRecord r = h.record(200);
        EXPECT_EQ(UnescapeDelims(r.title), "Alpha");
        EXPECT_EQ(r.fileKey, "00001");
        // The creation stamp is set on the first save, while modified stays empty for a new
        // record.
        EXPECT_EQ(r.created, "20250607080910");
        EXPECT_EQ(r.modified, "");
        EXPECT_EQ(r.treeString, "");
        EXPECT_EQ(r.sectionText(1), "new body");
        // The tree file already holds the note.
        EXPECT_GT(h.saved("00001")->findData("200"), 0);
        // History entries join file key and item data, so file "00001" and item "200" give
        // "00001200".
        EXPECT_EQ(h.notes->historyEntry(h.notes->historyPosition()), "00001200");
    }
}

TEST(NotesTree, ANewFolderKeepsItsKindAndStylesInItemAndRecord)
{
    TreeHarness h;
    h.notes->SelectItem(0);
    // The chooser is asked twice: first for the folder's own style, which opens it (-102), then
    // for the style of its new notes (-104), which goes into the folder's data.
    h.view.chosenStyles = {-102, -104};
    ASSERT_TRUE(h.notes->NewFolder(4));
    EXPECT_EQ(h.view.chooserModes, (std::vector<bool>{true, false}));
    EXPECT_EQ(h.view.opened, (std::vector<std::pair<long, bool>>{{-102, true}}));
    EXPECT_EQ(h.t().item(h.at(kPendingItemData)).text, "**New Folder**");

    ASSERT_TRUE(h.notes->SaveNote("Projects", {}));
    const std::string data = folderData(200, "-104");
    const int item = h.at(data);
    ASSERT_GT(item, 0);
    EXPECT_TRUE(IsFolder(h.t(), item));
    EXPECT_TRUE(h.t().item(item).sorted);
    EXPECT_TRUE(h.t().item(item).bold);
    EXPECT_EQ(h.t().item(item).picture, kPictureSortedEmpty);
    EXPECT_EQ(h.record(200).treeString, data);
}

TEST(NotesTree, CancellingACreationLeavesNoTraceAndShowsTheItemBefore)
{
    TreeHarness h;
    h.select("6");
    ASSERT_TRUE(h.notes->NewNote(0));
    h.session->setNoteDirty(true);
    h.notes->CancelEdit();
    EXPECT_LT(h.at(kPendingItemData), 0);
    EXPECT_FALSE(h.notes->creationPending());
    EXPECT_FALSE(h.session->noteDirty());
    EXPECT_EQ(h.t().currentIndex(), h.at("6"));
    EXPECT_FALSE(h.exists(200));
    // Cancelling gives back the record number, so the next creation still gets 200.
    EXPECT_EQ(h.fx.readParms().nextRecordNumber, 200);
    EXPECT_LT(h.saved("00001")->findData(kPendingItemData), 0);

    // A chooser cancelled in mode 4 ends the creation before any item is added.
    h.view.chosenStyles = {0};
    EXPECT_FALSE(h.notes->NewNote(4));
    EXPECT_LT(h.at(kPendingItemData), 0);
    EXPECT_FALSE(h.notes->creationPending());
}

TEST(NotesTree, ThePlaceholderNeverReachesTheTreeFile)
{
    TreeHarness h;
    h.select("12");
    ASSERT_TRUE(h.notes->NewNote(0));
    h.t().markChanged(); // any change waiting to be saved
    // Saving during a creation writes the tree without the placeholder but keeps it in the live
    // tree.
    ASSERT_TRUE(h.notes->SaveTree());
    EXPECT_LT(h.saved("00001")->findData(kPendingItemData), 0);
    EXPECT_GT(h.at(kPendingItemData), 0); // the creation goes on

    h.t().markChanged();
    h.session->CloseForShutdown();
    EXPECT_LT(h.saved("00001")->findData(kPendingItemData), 0);
    // The file keeps only the six real items after the shutdown as well.
    EXPECT_EQ(h.saved("00001")->count(), 6);
}

TEST(NotesTree, TheTreeIsWrittenOnlyWhenItsFileWouldChange)
{
    TreeHarness h;
    const std::string path = h.fx.dataSetPath + "/Nrv00001";
    const std::string seen = path + ".seen";
    // Every write replaces the file; a second name for the file as it was keeps its inode from
    // being reused, so a different inode under the path shows a write.
    const auto keep = [&] {
        ::unlink(seen.c_str());
        ASSERT_EQ(::link(path.c_str(), seen.c_str()), 0);
    };
    const auto written = [&] {
        struct stat now
        {
        }, before{};
        EXPECT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(::stat(seen.c_str(), &before), 0);
        return now.st_ino != before.st_ino;
    };
    h.select("12");
    // Opening and selecting leave changes, which this first call writes, so the next call starts
    // from a clean tree.
    h.session->doAutoSaveTree(); // opening and selecting are written once
    keep();
    h.session->doAutoSaveTree();
    EXPECT_FALSE(written());

    const int folder = h.at(folderData(5));
    // Flipping the folder's expansion is a real change, so the next save must replace the file.
    h.t().setExpanded(folder, !h.t().item(folder).expanded);
    h.session->doAutoSaveTree();
    EXPECT_TRUE(written());
    EXPECT_EQ(h.saved("00001")->item(folder).expanded, h.t().item(folder).expanded);

    keep();
    h.session->CloseForShutdown();
    // Shutdown with nothing changed since the last save leaves the file as it was.
    EXPECT_FALSE(written());
}

TEST(NotesTree, RenamingRetitlesItemAndRecordAndKeepsASortedFolderInOrder)
{
    struct Case
    {
        bool sorted;
        std::vector<std::string> order;
    };
    // Note 6 is titled Beta and note 7 Gamma, so renaming 7 to "Alpha" moves it first only in a
    // sorted folder.
    const Case cases[] = {{true, {"7", "6"}}, {false, {"6", "7"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sorted);
        TreeHarness h;
        h.t().setSorted(h.at(folderData(5)), c.sorted);
        h.select("7");
        EXPECT_TRUE(h.view.tools["btnLabel"]); // an editable note is shown
        h.view.title = "Alpha";
        h.session->setNoteDirty(true);
        // Selecting another item saves the dirty note through saveEdit before moving on.
        h.select("12"); // leaving the note saves it
        EXPECT_EQ(h.view.saves, 1);
        EXPECT_EQ(h.t().item(h.at("7")).text, "Alpha");
        EXPECT_EQ(UnescapeDelims(h.record(7).title), "Alpha");
        EXPECT_NE(h.record(7).modified, "");
        EXPECT_EQ(h.childrenData(h.t(), h.at(folderData(5))), c.order);
        EXPECT_EQ(h.childrenData(*h.saved("00001"), 1), c.order);
        // The click that saved still shows the note clicked.
        EXPECT_EQ(h.t().currentIndex(), h.at("12"));
    }
}

TEST(NotesTree, EditingALabelInTheTreeRenamesTitleAndFirstSection)
{
    TreeHarness h;
    h.select("6");
    // The dirty note 6 must be saved with the view's title before item 7 is renamed.
    h.session->setNoteDirty(true); // an edit of another note is saved first
    h.view.title = "Beta edited";
    ASSERT_TRUE(h.notes->RenameItem(h.at("7"), "Alpha"));
    EXPECT_EQ(UnescapeDelims(h.record(6).title), "Beta edited");
    const NoteRecord r = h.record(7);
    EXPECT_EQ(UnescapeDelims(r.title), "Alpha");
    EXPECT_EQ(r.sectionText(1), "Alpha");
    // Folder 5 is sorted in the harness, so the new title moves 7 ahead of 6.
    EXPECT_EQ(h.childrenData(h.t(), h.at(folderData(5))), (std::vector<std::string>{"7", "6"}));
    EXPECT_EQ(h.t().currentIndex(), h.at("7"));
    EXPECT_EQ(h.session->records().noteBuffer().sectionText(1), "Alpha");
    // The root cannot be renamed this way.
    EXPECT_FALSE(h.notes->RenameItem(0, "Root"));
}

TEST(NotesTree, ABlankTitleIsSavedAsNoTitle)
{
    TreeHarness h;
    h.select("6");
    // A title of only spaces counts as blank.
    ASSERT_TRUE(h.notes->SaveNote("   ", {}));
    EXPECT_EQ(h.t().item(h.at("6")).text, "* No Title *");
    EXPECT_EQ(UnescapeDelims(h.record(6).title), "* No Title *");
}

TEST(NotesTree, DeletingMovesToDeletedItemsWithTheOriginAndCanGoBack)
{
    TreeHarness h;
    h.select("6");
    h.port.answerMessage(Answer::Ok);
    h.notes->DeleteItem();
    EXPECT_EQ(h.port.messages(), std::vector<std::string>{"Delete This Note?"});
    EXPECT_LT(h.at("6"), 0);
    EXPECT_LT(h.saved("00001")->findData("6"), 0);
    // After a delete the current item becomes the item before the deleted one, here the folder.
    EXPECT_EQ(h.t().currentIndex(), h.at(folderData(5))); // the item before it

    const NoteRecord moved = h.record(6);
    EXPECT_EQ(moved.fileKey, "DELTD");
    // Origin field 2 keeps the source file key and field 3 the parent's data; MoveItemsToFile
    // below uses them to put the note back.
    EXPECT_EQ(GetField1(moved.origin, 2), "00001");
    EXPECT_EQ(GetField1(moved.origin, 3), folderData(5));
    const auto deleted = h.saved("DELTD");
    ASSERT_GT(deleted->findData("6"), 0);
    // Level 1 means the moved note sits directly under the root of "DELTD".
    EXPECT_EQ(deleted->level(deleted->findData("6")), 1);

    // The origin is the way back: the note returns into the folder it came from.
    h.switchTo("DELTD");
    h.select("6");
    h.selectAlso("6");
    ASSERT_TRUE(MoveItemsToFile(h.session->dataSet(), h.session->records(), h.port, h.t(), "DELTD",
                                GetField1(moved.origin, 2), GetField1(moved.origin, 3)));
    h.switchTo("00001");
    EXPECT_EQ(ParentOf(h.t(), h.at("6")), h.at(folderData(5)));
    EXPECT_EQ(h.record(6).fileKey, "00001");
}

TEST(NotesTree, DeletingAFolderMovesItsContentsAndAnsweringCancelKeepsEverything)
{
    TreeHarness h;
    h.select(folderData(5));
    h.port.answerMessage(Answer::Cancel);
    h.notes->DeleteItem();
    EXPECT_EQ(h.port.messages(),
              std::vector<std::string>{"Delete This Folder AND ALL of its Contents?"});
    EXPECT_EQ(h.t().count(), 6);

    // With warnings off, the delete asks nothing and goes ahead.
    h.warnOnDelete(false);
    h.port.clear();
    h.notes->DeleteItem();
    EXPECT_TRUE(h.port.messages().empty());
    // The folder and its two notes leave; root, 12 and 123 remain.
    EXPECT_EQ(h.t().count(), 3);
    const auto deleted = h.saved("DELTD");
    EXPECT_EQ(h.childrenData(*deleted, deleted->findData(folderData(5))),
              (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(h.record(7).fileKey, "DELTD");
}

TEST(NotesTree, DeletingInDeletedItemsErasesForGood)
{
    TreeHarness h;
    h.warnOnDelete(false);
    h.select(folderData(5));
    h.notes->DeleteItem();
    h.select("12");
    h.selectAlso("123");
    h.notes->DeleteItem();
    h.switchTo("DELTD");
    // "DELTD" now holds its root, folder 5 with 6 and 7, then 12 and 123.
    ASSERT_EQ(h.t().count(), 6);

    // "No" to the last question erases nothing.
    h.select("12");
    // Erasing still asks even with warnings off; No stops it.
    h.port.answerMessage(Answer::No);
    h.notes->DeleteItem();
    EXPECT_TRUE(h.exists(12));
    EXPECT_EQ(h.t().count(), 6);

    h.port.clear();
    h.select(folderData(5));
    h.port.answerMessage(Answer::Yes);
    h.notes->DeleteItem();
    EXPECT_EQ(h.port.messages(), std::vector<std::string>{"This will erase all selected Items\r\n"
                                                          "It can not be undone - do you wish to "
                                                          "proceed"});
    // Erasing a folder removes the records of its contents as well as its own.
    for (long gone : {5L, 6L, 7L})
        EXPECT_FALSE(h.exists(gone)) << gone;
    EXPECT_TRUE(h.exists(12));
    EXPECT_EQ(h.saved("DELTD")->count(), 3);

    // Several at once: two questions, then erased.
    h.port.clear();
    h.select("12");
    h.selectAlso("123");
    // Each selected item asks its own question, so two Yes answers are queued.
    h.port.answerMessage(Answer::Yes);
    h.port.answerMessage(Answer::Yes);
    h.notes->DeleteItem();
    EXPECT_EQ(h.port.messages().size(), 2u);
    EXPECT_FALSE(h.exists(12));
    EXPECT_FALSE(h.exists(123));
    EXPECT_EQ(h.saved("DELTD")->count(), 1);
    // With every item erased, only the root is left, and it becomes current.
    EXPECT_EQ(h.t().currentIndex(), 0);
}

TEST(NotesTree, SeveralSelectedItemsAreDeletedOnlyAtOneLevel)
{
    TreeHarness h;
    h.warnOnDelete(false);
    // Note 6 sits at level 2 and note 12 at level 1, so this selection is refused and trimmed to
    // one item.
    h.select("6");
    h.selectAlso("12");
    h.notes->DeleteItem();
    EXPECT_EQ(h.port.messages(), std::vector<std::string>{"To Delete multiple items, all items "
                                                          "must have the same indent level"});
    EXPECT_EQ(h.t().count(), 6);
    EXPECT_EQ(h.t().selectedCount(), 1);

    h.select("12");
    h.selectAlso("123");
    h.notes->DeleteItem();
    EXPECT_LT(h.at("12"), 0);
    EXPECT_LT(h.at("123"), 0);
    EXPECT_EQ(h.record(123).fileKey, "DELTD");
}

TEST(NotesTree, FolderToNoteAndBack)
{
    TreeHarness h;
    // A note under a folder becomes a folder with that folder's style for new notes; under the
    // root, with none.
    struct Case
    {
        const char* note;
        std::string folder;
    };
    // folderData here takes the style as a second argument: note 6 inherits folder 5's style -104,
    // while note 12, under the root, gets an empty style.
    const Case cases[] = {{"6", folderData(6, "-104")}, {"12", folderData(12, "")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        h.select(c.note);
        ASSERT_TRUE(h.notes->NoteToFolder());
        const int item = h.at(c.folder);
        ASSERT_GT(item, 0);
        EXPECT_TRUE(h.t().item(item).bold);
        EXPECT_TRUE(h.t().item(item).sorted);
        EXPECT_EQ(h.record(RecordNumberOf(c.folder)).treeString, c.folder);
        EXPECT_GT(h.saved("00001")->findData(c.folder), 0);
        // Menu item 23 changes its caption to fit the item it is shown for.
        EXPECT_EQ(h.notes->ShowTreeMenu().item23Caption, "Change &Folder to a Note");

        ASSERT_TRUE(h.notes->FolderToNote());
        // Turning back gives bare record-number data and clears the record's treeString.
        EXPECT_EQ(h.t().item(item).data, c.note);
        EXPECT_FALSE(h.t().item(item).bold);
        EXPECT_EQ(h.record(RecordNumberOf(c.folder)).treeString, "");
        // The body is left as it was.
        EXPECT_EQ(h.record(RecordNumberOf(c.folder)).sectionText(1),
                  "body of " + h.t().item(item).text);
    }
    // A folder with children is offered "Make File from Folder" and is not changed here.
    h.select(folderData(5));
    EXPECT_EQ(h.notes->ShowTreeMenu().item23Caption, "Make &File from Folder");
    // On a folder with children, item 23 is not handled here, and FolderToNote refuses.
    EXPECT_EQ(h.notes->PopMnuTL(23), MenuResult::NotAvailable);
    EXPECT_FALSE(h.notes->FolderToNote());
    EXPECT_EQ(h.t().item(h.at(folderData(5))).data, folderData(5));
}

TEST(NotesTree, PicturesFollowKindSortingAndExpansion)
{
    TreeList t;
    t.addItem("root");
    t.setData(0, RootItemData());
    const int sortedFull = t.addChild(0, "a");
    t.setData(sortedFull, folderData(1));
    t.addChild(sortedFull, "x");
    t.setSorted(sortedFull, true);
    const int sortedEmpty = t.addChild(0, "b");
    t.setData(sortedEmpty, folderData(2));
    t.setSorted(sortedEmpty, true);
    const int openUnsorted = t.addChild(0, "c");
    t.addChild(openUnsorted, "y");
    t.setExpanded(openUnsorted, true);
    const int closedUnsorted = t.addChild(0, "d");
    t.addChild(closedUnsorted, "z");
    const int emptyUnsorted = t.addChild(0, "e");
    t.setData(emptyUnsorted, folderData(3));
    const int note = t.addChild(0, "f");
    t.setData(note, "9");
    const int withIcon = t.addChild(0, "g");
    t.setPictureNumber(withIcon, 17);
    t.setPicture(withIcon, 17);

    const std::vector<std::pair<int, int>> expected = {{sortedFull, kPictureNote},
                                                       {sortedEmpty, kPictureSortedEmpty},
                                                       {openUnsorted, kPictureUnsortedOpen},
                                                       {closedUnsorted, kPictureUnsorted},
                                                       {emptyUnsorted, kPictureUnsorted},
                                                       {note, kPictureNote},
                                                       {withIcon, 17}};
    // Every picture is first spoiled to 99, so each expectation shows FixItemPicture's own choice;
    // withIcon goes back to 17, which its pictureNumber requires.
    for (const auto& [index, picture] : expected)
        t.setPicture(index, 99);
    t.setPicture(withIcon, 17);
    for (const auto& [index, picture] : expected) {
        FixItemPicture(t, index);
        EXPECT_EQ(t.item(index).picture, picture) << t.item(index).text;
    }
    // The whole-tree rule touches unsorted folders only.
    t.setPicture(sortedEmpty, 99);
    t.setPicture(closedUnsorted, 99);
    FixAllFolderPictures(t);
    EXPECT_EQ(t.item(sortedEmpty).picture, 99);
    EXPECT_EQ(t.item(closedUnsorted).picture, kPictureUnsorted);
}

TEST(NotesTree, SortedMenuTogglesTheFolderAndSortsAtOnce)
{
    TreeHarness h;
    const int folder = h.at(folderData(5));
    h.t().setSorted(folder, false);
    // Moving 6 after 7 gives the unsorted order Gamma, Beta, so the sort that follows has
    // something to change.
    h.t().moveItem(h.at("6"), TreeList::Place::After, h.at("7")); // Gamma, Beta
    h.select(folderData(5));
    EXPECT_FALSE(h.notes->ShowTreeMenu().sortedChecked);
    EXPECT_EQ(h.notes->PopMnuTL(1), MenuResult::Done);
    EXPECT_TRUE(h.t().item(folder).sorted);
    EXPECT_EQ(h.childrenData(h.t(), folder), (std::vector<std::string>{"6", "7"}));
    // Toggling sorted writes the tree file at once.
    EXPECT_TRUE(h.saved("00001")->item(folder).sorted);
    EXPECT_TRUE(h.notes->ShowTreeMenu().sortedChecked);
}

TEST(NotesTree, IconsAreSetAndResetOnTheSelectionAndReachRecordsAndTreeFile)
{
    TreeHarness h;
    h.select("6");
    h.selectAlso("12");
    // The icon applies to every selected item, and it reaches both the tree items and their
    // records.
    ASSERT_EQ(h.notes->SetItemIcon(5), EditResult::Done);
    for (long number : {6L, 12L}) {
        EXPECT_EQ(h.t().item(h.at(std::to_string(number))).pictureNumber, 15);
        EXPECT_EQ(h.t().item(h.at(std::to_string(number))).picture, 15);
        EXPECT_EQ(h.record(number).icon, 5);
    }
    EXPECT_TRUE(h.t().changed());
    // Icons alone are written with the next file switch.
    h.switchTo("DELTD");
    EXPECT_EQ(h.saved("00001")->item(h.saved("00001")->findData("6")).pictureNumber, 15);

    h.switchTo("00001");
    h.select("6");
    h.selectAlso("12");
    ASSERT_EQ(h.notes->ResetIcons(), EditResult::Done);
    EXPECT_EQ(h.t().item(h.at("6")).pictureNumber, 0);
    EXPECT_EQ(h.t().item(h.at("6")).picture, kPictureNote);
    // The record forgets it as well, so that the next save does not bring it back.
    EXPECT_EQ(h.record(6).icon, 0);
    h.select("12");
    ASSERT_TRUE(h.notes->SaveNote("Note 12", {}));
    EXPECT_EQ(h.t().item(h.at("12")).pictureNumber, 0);

    // The root's icon is the file's.
    h.notes->SelectItem(0);
    ASSERT_EQ(h.notes->SetItemIcon(3), EditResult::Done);
    const int entry = h.fileEntry("00001");
    EXPECT_EQ(h.session->fileList().item(entry).picture, 13);
    EXPECT_EQ(h.view.selectorPicture, 13);
    ASSERT_EQ(h.notes->ResetIcons(), EditResult::Done);
    EXPECT_EQ(h.session->fileList().item(entry).pictureNumber, 0);
    EXPECT_EQ(h.view.selectorPicture, 207);
}

TEST(NotesTree, CtrlFunctionKeysGiveTheIconsOfTheHotKeyMap)
{
    // Key n reads the nth comma-separated entry of the twelve: key 2 reads "7", key 3 an empty
    // entry, key 5 "x" and key 6 "99". Key 1 resets the icon, and key 13 is past the end.
    const std::string map = "0,7,,12,x,99,1,2,3,4,5,6";
    struct Case
    {
        int key;
        bool done;
        int pictureNumber; // of note 6 afterwards
    };
    const Case cases[] = {
        {2, true, 17},  // entry 2
        {4, true, 22},  // entry 4
        {3, false, 22}, // empty entry: nothing
        {5, false, 22}, // not a number
        {6, false, 22}, // no such icon
        {1, true, 0},   // F1 resets
        {13, false, 0},
    };
    // The cases run in order on one note, so a key that does nothing leaves the pictureNumber the
    // last one set.
    TreeHarness h;
    h.select("6");
    for (const Case& c : cases) {
        EXPECT_EQ(h.notes->IconByKey(c.key, map), c.done) << c.key;
        EXPECT_EQ(h.t().item(h.at("6")).pictureNumber, c.pictureNumber) << c.key;
    }
}

TEST(NotesTree, BackAndForwardOverMoreThanFortyVisits)
{
    TreeHarness h;
    // Start-up showed the root: entry 1. Then 44 visits alternating between two notes.
    ASSERT_EQ(h.notes->historyCount(), 1);
    for (int i = 0; i < 44; ++i)
        h.select(i % 2 ? "7" : "6");
    // The 41st entry dropped the oldest ten; three more followed.
    EXPECT_EQ(h.notes->historyCount(), 35);
    EXPECT_EQ(h.notes->historyPosition(), 35);
    // Entry 35 is file "00001" joined with item "7", from the last visit (i = 43, which is odd).
    EXPECT_EQ(h.notes->historyEntry(35), "000017");
    EXPECT_TRUE(h.view.tools["btnBack"]);
    EXPECT_FALSE(h.view.tools["btnFwd"]);

    // Stepping back moves through the list without adding entries, and it turns the forward button
    // on.
    h.notes->HistoryStep(false);
    EXPECT_EQ(h.notes->historyPosition(), 34);
    EXPECT_EQ(h.t().currentIndex(), h.at("6"));
    EXPECT_TRUE(h.view.tools["btnFwd"]);
    h.notes->HistoryStep(false);
    EXPECT_EQ(h.t().currentIndex(), h.at("7"));
    h.notes->HistoryStep(true);
    EXPECT_EQ(h.t().currentIndex(), h.at("6"));
    EXPECT_EQ(h.notes->historyCount(), 35); // stepping adds nothing

    // A new visit drops the forward part.
    h.select("12");
    EXPECT_EQ(h.notes->historyCount(), 35);
    EXPECT_EQ(h.notes->historyPosition(), 35);
    EXPECT_EQ(h.notes->historyEntry(35), "0000112");
    EXPECT_FALSE(h.notes->canGoForward());
    h.notes->HistoryStep(true); // nothing ahead: nothing happens
    EXPECT_EQ(h.notes->historyPosition(), 35);

    // Back to the first entry, and no further.
    for (int i = 0; i < 40; ++i)
        h.notes->HistoryStep(false);
    EXPECT_EQ(h.notes->historyPosition(), 1);
    EXPECT_FALSE(h.view.tools["btnBack"]);
}

TEST(NotesTree, HistoryCrossesFilesAndReportsAFileThatIsGone)
{
    TreeHarness h;
    h.select("6");
    h.switchTo("DELTD");
    EXPECT_EQ(h.session->currentFileKey(), "DELTD");
    // One step back goes across files: it reopens "00001" and selects note 6.
    h.notes->HistoryStep(false);
    EXPECT_EQ(h.session->currentFileKey(), "00001");
    EXPECT_EQ(h.t().currentIndex(), h.at("6"));

    // A file that is gone: the first ordinary file instead.
    h.switchTo("DELTD");
    h.port.clear();
    // An unknown file key gives a message, and the item is then looked up in the first ordinary
    // file.
    h.notes->GoToItem("99999", "6");
    EXPECT_EQ(h.port.messages(), std::vector<std::string>{"Selected File has been Deleted"});
    EXPECT_EQ(h.session->currentFileKey(), "00001");
    EXPECT_EQ(h.t().currentIndex(), h.at("6"));
}

TEST(NotesTree, SwitchingFilesSavesTheModifiedNoteFirstIntoItsOwnFile)
{
    TreeHarness h;
    h.select("6");
    h.view.title = "Changed";
    h.session->setNoteDirty(true);
    h.switchTo("DELTD");
    EXPECT_EQ(UnescapeDelims(h.record(6).title), "Changed");
    const auto first = h.saved("00001");
    EXPECT_EQ(first->item(first->findData("6")).text, "Changed");
    // The saved note goes into its own file's tree, never into the file being switched to.
    EXPECT_LT(h.saved("DELTD")->findData("6"), 0);

    // A new note being typed is placed in the file it was begun in.
    h.switchTo("00001");
    h.select("12");
    ASSERT_TRUE(h.notes->NewNote(0));
    h.view.title = "Fresh";
    h.session->setNoteDirty(true);
    h.switchTo("DELTD");
    // The pending note records the file it was begun in, even though the switch saves it on the
    // way out.
    EXPECT_EQ(h.record(200).fileKey, "00001");
    EXPECT_GT(h.saved("00001")->findData("200"), 0);
    EXPECT_LT(h.saved("DELTD")->findData("200"), 0);

    // An untouched pending note is dropped, never saved into the tree file.
    h.switchTo("00001");
    // Without a dirty edit, switching drops the placeholder and record 201 is never used.
    ASSERT_TRUE(h.notes->NewNote(0));
    h.switchTo("DELTD");
    EXPECT_LT(h.saved("00001")->findData(kPendingItemData), 0);
    EXPECT_FALSE(h.exists(201));
}

TEST(NotesTree, EachFileReopensAtItsBookmark)
{
    TreeHarness h;
    h.select("7");
    h.switchTo("DELTD");
    h.switchTo("00001");
    EXPECT_EQ(h.t().currentIndex(), h.at("7"));
    // Coming back restores both the current item and the loaded note buffer.
    EXPECT_EQ(h.notes->bookmark(), "7");
    EXPECT_EQ(h.session->records().noteBuffer().number, 7);

    h.session->CloseForShutdown();
    // After shutdown, reopening through the harness finds the same bookmark from the stored
    // parameters.
    h.open();
    EXPECT_EQ(h.t().currentIndex(), h.at("7"));
}

TEST(NotesTree, FindingByRecordNumberNeverMatchesALongerNumber)
{
    TreeHarness h;
    struct Case
    {
        std::string key;
        std::string found; // data of the item found; root data when none
        bool warned;
    };
    // Keys match whole record numbers: "12" does not find "123", and "5" finds the folder through
    // the number at the start of its data. "1" matches nothing, so it gives the root and a
    // warning.
    const Case cases[] = {
        {"12", "12", false},
        {"123", "123", false},
        {"5", folderData(5), false}, // a folder's number finds the folder
        {"1", RootItemData(), true},
        {"+1", RootItemData(), false}, // "+" keys are never warned about
    };
    for (const Case& c : cases) {
        h.port.clear();
        EXPECT_EQ(h.t().item(h.notes->FindItemByData(c.key, true)).data, c.found) << c.key;
        EXPECT_EQ(h.port.messages().size(), c.warned ? 1u : 0u) << c.key;
    }
    // With 12 gone, looking for it does not land on 123.
    h.t().removeItem(h.at("12"));
    // Once 12 is removed, a search for "12" gives root index 0 rather than the item with the
    // longer number 123.
    EXPECT_EQ(h.notes->FindItemByData("12", false), 0);
}

TEST(NotesTree, ShowingReportsToolsCaptionAndStatus)
{
    TreeHarness h;
    h.select("6");
    EXPECT_TRUE(h.notes->noteEditable());
    EXPECT_TRUE(h.view.tools["mnuAddSection"]);
    EXPECT_TRUE(h.view.tools["btnEncrypt"]);
    // The caption adds the file name and the folder path, joined by a backslash.
    EXPECT_EQ(h.view.caption, "Norvo!    New File\\Folder");
    EXPECT_EQ(h.session->records().noteBuffer().number, 6);

    h.select(folderData(5));
    // Folder 5 holds notes 6 and 7.
    EXPECT_EQ(h.view.status, "2 Item(s) in Folder");
    h.notes->SelectItem(0);
    // On the root the count is every item below it: the folder, 6, 7, 12 and 123.
    EXPECT_EQ(h.view.status, "5 Item(s) in File");
    EXPECT_FALSE(h.notes->noteEditable());
    EXPECT_FALSE(h.view.tools["mnuAddSection"]);
    EXPECT_FALSE(h.view.tools["btnEncrypt"]);
    EXPECT_TRUE(h.view.tools["btnSndEmail"]);
    EXPECT_EQ(h.view.caption, "Norvo!    New File");

    h.selectAlso("12");
    // With two items selected, ShowItem reports the count instead of a single item.
    h.notes->ShowItem();
    EXPECT_EQ(h.view.status, "2 Items Seleted");
    EXPECT_TRUE(h.notes->ShowTreeMenu().multi);
}

TEST(NotesTree, RenamingTheFileRenamesRootListAndParameters)
{
    TreeHarness h;
    h.notes->SelectItem(0);
    h.port.answerName("Journal");
    // Item 11 on the root asks for a name, with the current file name as the prompt's title.
    EXPECT_EQ(h.notes->PopMnuTL(11), MenuResult::Done);
    EXPECT_EQ(h.port.shown().front().text, "Enter New File Name");
    EXPECT_EQ(h.port.shown().front().title, "New File");
    EXPECT_EQ(h.t().item(0).text, "Journal");
    EXPECT_EQ(h.session->fileList().item(h.fileEntry("00001")).text, "Journal");
    EXPECT_EQ(h.view.selector, "Journal");
    // Field 1 of the parameter record's fileNames holds the file's name.
    EXPECT_EQ(GetField1(h.fx.readParms().fileNames, 1), "Journal");
    EXPECT_EQ(h.saved("00001")->item(0).text, "Journal");

    // An empty answer changes nothing.
    h.port.answerName("");
    EXPECT_FALSE(h.notes->RenameFile());
    EXPECT_EQ(h.t().item(0).text, "Journal");
}

TEST(NotesTree, CollapseTreeClosesEverythingAndReturnsToTheFolder)
{
    TreeHarness h;
    h.t().setSorted(h.at(folderData(5)), false);
    h.select("7");
    // Item 17 closes everything and selects the folder of the shown note, with the root left open.
    EXPECT_EQ(h.notes->PopMnuTL(17), MenuResult::Done);
    const int folder = h.at(folderData(5));
    EXPECT_EQ(h.t().currentIndex(), folder);
    EXPECT_EQ(h.t().selectedCount(), 1);
    EXPECT_TRUE(h.t().item(0).expanded);
    // Item 18 opens the folder again, and its picture follows the expansion.
    EXPECT_EQ(h.notes->PopMnuTL(18), MenuResult::Done);
    EXPECT_TRUE(h.t().item(folder).expanded);
    EXPECT_EQ(h.t().item(folder).picture, kPictureUnsortedOpen);
}

TEST(NotesTree, PlusMinusAndDoubleClickOpenAndCloseFolders)
{
    TreeHarness h;
    const int folder = h.at(folderData(5));
    h.t().setSorted(folder, false);
    h.select("7");
    h.t().setExpanded(folder, true);
    // Closing the folder above the shown note keeps that note current and selected.
    h.notes->ToggleItem(folder); // closes it over the shown note: kept, not shown again
    EXPECT_FALSE(h.t().item(folder).expanded);
    EXPECT_EQ(h.t().item(folder).picture, kPictureUnsorted);
    EXPECT_EQ(h.t().currentIndex(), h.at("7"));
    EXPECT_EQ(h.t().selectedCount(), 1);
    h.notes->ToggleItem(folder);
    EXPECT_TRUE(h.t().item(folder).expanded);
    EXPECT_EQ(h.t().item(folder).picture, kPictureUnsortedOpen);

    // The root: everything open closes all; otherwise it opens.
    EXPECT_FALSE(h.notes->DoubleClickItem(0));
    EXPECT_FALSE(h.t().item(folder).expanded);
    EXPECT_FALSE(h.notes->DoubleClickItem(0));
    EXPECT_TRUE(h.t().item(0).expanded);

    EXPECT_FALSE(h.notes->DoubleClickItem(folder));
    EXPECT_TRUE(h.t().item(folder).expanded);
    EXPECT_EQ(h.t().item(folder).picture, kPictureUnsortedOpen);

    // The first link of the shown note opens only with the option on and links in the note.
    h.select("6");
    // A double click opens a link only with AutoLinkOnDoubleClick on and these link flags in the
    // note buffer.
    h.session->records().noteBuffer().sectionLinkFlags = "0\xFE-1";
    EXPECT_FALSE(h.notes->DoubleClickItem(h.at("6")));
    OptionList options = h.session->options();
    options.setFlag(OptionList::AutoLinkOnDoubleClick, true);
    h.session->setOptions(options);
    EXPECT_TRUE(h.notes->DoubleClickItem(h.at("6")));
    h.session->records().noteBuffer().sectionLinkFlags = "0";
    // With the flags "0" alone there is no link to open, even with the option on.
    EXPECT_FALSE(h.notes->DoubleClickItem(h.at("6")));
}

TEST(NotesTree, AReadOnlyDataSetChangesNothing)
{
    TreeHarness h;
    h.session->CloseForShutdown();
    // Another program updates the data set: it opens read-only.
    RecordStore other;
    ASSERT_EQ(
        other.VmxOpen(h.fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
        kStoreOk);
    ASSERT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk);
    // Ok accepts the read-only open offered while another store holds the lock.
    h.port.answerMessage(Answer::Ok);
    h.open();
    ASSERT_TRUE(h.session->readOnly());
    h.select("6");
    EXPECT_FALSE(h.notes->NewNote(0));
    h.notes->DeleteItem();
    // In read-only mode the menu returns Ignored and the delete above leaves note 6 and its record
    // in place.
    EXPECT_EQ(h.notes->PopMnuTL(1), MenuResult::Ignored);
    EXPECT_GT(h.at("6"), 0);
    EXPECT_EQ(h.record(6).fileKey, "00001");
}
