// The tree clipboard, Send To and Restore, checked on the records and tree files a restart
// reads back.

#include "TreeHarness.h"
#include "dataset/MoveItems.h"
#include "session/TreeItems.h"

#include <algorithm>

namespace norvo::test {

namespace {

// Creates a file through the data set with styles -104 and -102 and returns its key for switchTo.
// An empty key means the file was not made, so the expectation fails there rather than in a later
// switch.
std::string addFile(TreeHarness& h, const std::string& name)
{
    const std::string key = h.session->dataSet().NewFile(name, -104, -102);
    EXPECT_FALSE(key.empty());
    h.open(); // the file list is read again
    return key;
}

} // namespace

TEST(TreeClipboard, CutKeepsEverythingUntilPasteMovesTheItems)
{
    TreeHarness h;
    // The first Cut only marks Note 12; nothing in the tree or on disk changes until a paste.
    h.select("12");
    ASSERT_TRUE(h.notes->CutItems());
    // The menu offers Paste as soon as something is cut.
    EXPECT_TRUE(h.notes->ShowTreeMenu().pasteEnabled);
    // A second Cut replaces the first: the first items are still where they were.
    h.select("123");
    ASSERT_TRUE(h.notes->CutItems());
    // Both items are still in file 00001's tree file, so neither Cut has moved anything.
    EXPECT_GT(h.saved("00001")->findData("12"), 0);
    EXPECT_GT(h.saved("00001")->findData("123"), 0);

    // Quitting with a Cut pending loses nothing.
    h.open();
    EXPECT_GT(h.at("12"), 0);
    EXPECT_GT(h.at("123"), 0);
    EXPECT_EQ(h.record(123).fileKey, "00001");
    // A pending Cut does not survive a reopen: the rebuilt NotesTree has nothing to paste.
    EXPECT_FALSE(h.notes->pasteAvailable());

    h.select("123");
    ASSERT_TRUE(h.notes->CutItems());
    h.select("6"); // a note of the sorted folder: the paste goes into the folder
    ASSERT_TRUE(h.notes->PasteItems());
    h.open();
    // The current note is Beta, which sits inside sorted folder 5, so the cut note becomes a child
    // of that folder rather than a sibling of Beta.
    EXPECT_EQ(ParentOf(h.t(), h.at("123")), h.at(folderData(5)));
    // Still six items: the note was moved, not copied. Its record keeps file 00001 and its body,
    // since the move stays inside one file.
    EXPECT_EQ(h.t().count(), 6);
    EXPECT_EQ(h.record(123).fileKey, "00001");
    EXPECT_EQ(h.record(123).sectionText(1), "body of Note 123");
}

// The first paste after a Cut moves the item. The second paste finds nothing left to move and
// makes a copy, so the folder ends with 6, 7, 12 and one new note.
TEST(TreeClipboard, PasteAfterCutCopiesTheSecondTime)
{
    TreeHarness h;
    h.select("12");
    ASSERT_TRUE(h.notes->CutItems());
    h.select(folderData(5));
    ASSERT_TRUE(h.notes->PasteItems());
    ASSERT_TRUE(h.notes->PasteItems());
    h.open();
    const std::vector<std::string> inFolder = h.childrenData(h.t(), h.at(folderData(5)));
    ASSERT_EQ(inFolder.size(), 4u);
    EXPECT_EQ(std::count(inFolder.begin(), inFolder.end(), "12"), 1);
    // The copy takes 200, the harness's next record number.
    EXPECT_EQ(std::count(inFolder.begin(), inFolder.end(), "200"), 1);
    // The stored title is compared after UnescapeDelims, so it holds the same text as the
    // original's title.
    EXPECT_EQ(UnescapeDelims(h.record(200).title), "Note 12");
    EXPECT_EQ(h.record(200).sectionText(1), "body of Note 12");
    EXPECT_EQ(h.record(12).fileKey, "00001");
}

TEST(TreeClipboard, CopiesGetNewRecordsAndLandAfterTheCurrentNote)
{
    TreeHarness h;
    // Copy takes the whole folder 5 subtree: three items, the folder with Beta and Gamma.
    h.select(folderData(5));
    ASSERT_TRUE(h.notes->CopyItems());
    h.select("12"); // a note of the unsorted root
    ASSERT_TRUE(h.notes->PasteItems());
    h.select("12");
    ASSERT_TRUE(h.notes->PasteItems());
    h.open();
    // Each paste is a folder with both notes, right after "Note 12", with numbers of its own.
    const TreeList& t = h.t();
    // 6 original items plus two pasted subtrees of 3 items each gives 12.
    ASSERT_EQ(t.count(), 12);
    // Each paste goes directly after Note 12. The later copy therefore sits first, and the earlier
    // copy is pushed down to just past the later copy's subtree.
    const int second = h.at("12") + 1;
    const int first = t.subtreeEnd(second);
    for (int folder : {first, second}) {
        EXPECT_EQ(t.item(folder).text, "Folder");
        EXPECT_TRUE(IsFolderData(t.item(folder).data));
        EXPECT_EQ(ParentOf(t, folder), 0);
        EXPECT_EQ(t.descendantCount(folder), 2);
    }
    // After both pasted folders comes Note 123, so nothing landed anywhere else in the root.
    EXPECT_EQ(t.item(t.subtreeEnd(first)).data, "123");
    std::vector<std::string> numbers;
    // Takes the first field of each item's data: the whole data of a note, or the number before
    // the folder marker.
    for (int i = second; i < t.subtreeEnd(first); ++i)
        numbers.push_back(GetField2(t.item(i).data, 1));
    // The numbers are sorted because the test checks only which numbers were given, not the order
    // of giving. Six items from 200 on gives 200 through 205.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"200", "201", "202", "203", "204", "205"}));
    // The originals are untouched.
    EXPECT_EQ(h.childrenData(t, h.at(folderData(5))), (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(h.record(6).sectionText(1), "body of Beta");
}

TEST(TreeClipboard, CutFolderPastedIntoAnotherFileMovesItsRecords)
{
    TreeHarness h;
    // Adds a second file. The harness's reopen leaves the session on some file, so the next line
    // goes back to 00001 before selecting.
    const std::string other = addFile(h, "Other");
    h.switchTo("00001");
    h.select(folderData(5));
    ASSERT_TRUE(h.notes->CutItems());
    h.switchTo(other);
    // Nothing is selected in the new file, so the folder goes under its root, and the root (index
    // 0) stays current.
    ASSERT_TRUE(h.notes->PasteItems());
    EXPECT_EQ(h.t().currentIndex(), 0);
    h.open();
    h.switchTo(other);
    ASSERT_GT(h.at(folderData(5)), 0);
    EXPECT_EQ(h.childrenData(h.t(), h.at(folderData(5))), (std::vector<std::string>{"6", "7"}));
    // The folder and its notes have left 00001's tree file, not just its in-memory tree.
    EXPECT_LT(h.saved("00001")->findData(folderData(5)), 0);
    EXPECT_LT(h.saved("00001")->findData("6"), 0);
    // A paste into another file moves every record of the subtree, folder and notes alike, to that
    // file.
    for (long number : {5L, 6L, 7L})
        EXPECT_EQ(h.record(number).fileKey, other) << number;
}

TEST(TreeClipboard, ItemsAtSeveralLevelsAreRefused)
{
    TreeHarness h;
    // Beta is a child of folder 5, but Note 12 sits at the root, so the selection spans two indent
    // levels.
    h.select("6");
    h.selectAlso("12");
    EXPECT_FALSE(h.notes->CopyItems());
    // A refused Copy drops the extra selection and keeps only the current item.
    EXPECT_EQ(h.t().selectedCount(), 1); // back to the shown item alone
    h.selectAlso("12");
    EXPECT_FALSE(h.notes->CutItems());
    // One message for the refused Copy and one for the refused Cut.
    EXPECT_EQ(h.port.messages(),
              std::vector<std::string>(
                  2, "To Cut or Copy Multiple Items, All must be at the same Indent Level"));
    EXPECT_FALSE(h.notes->pasteAvailable());
    // A beep may come from either the port or the window, so the two counts are summed before and
    // after.
    const int beeps = h.port.beeps() + static_cast<int>(h.view.calls("beep"));
    EXPECT_FALSE(h.notes->PasteItems());
    // With nothing cut or copied, Paste fails and beeps twice.
    EXPECT_EQ(h.port.beeps() + static_cast<int>(h.view.calls("beep")), beeps + 2);
    EXPECT_EQ(h.saved("00001")->count(), 6);
}

TEST(TreeClipboard, SendToMovesAndOffersTheLastTargetAgain)
{
    TreeHarness h;
    h.select("12");
    h.view.pickData = folderData(5);
    ASSERT_TRUE(h.notes->SendToFolder());
    // The first Send To opens the picker with no file or item preselected.
    ASSERT_EQ(h.view.pickerAsked.size(), 1u);
    EXPECT_EQ(h.view.pickerAsked[0],
              (std::vector<std::string>{"Send To a File or Folder",
                                        "Select File and/or Folder to receive the Notes", "", ""}));
    EXPECT_EQ(ParentOf(*h.saved("00001"), h.saved("00001")->findData("12")),
              h.saved("00001")->findData(folderData(5)));

    // Sent again to the folder that holds it: two beeps, nothing changes.
    h.select("12");
    h.view.pickFile = "00001";
    const int beeps = h.port.beeps();
    // The picked target is the folder that already holds Note 12, so Send To refuses with two
    // beeps.
    EXPECT_FALSE(h.notes->SendToFolder());
    EXPECT_EQ(h.port.beeps(), beeps + 2);
    // The picker now preselects the last target chosen: file 00001 and folder 5.
    EXPECT_EQ(h.view.pickerAsked[1][2], "00001");
    EXPECT_EQ(h.view.pickerAsked[1][3], folderData(5));

    // Cancelled: nothing moves.
    h.view.pickData.clear();
    h.select("123");
    EXPECT_FALSE(h.notes->SendToFolder());
    EXPECT_EQ(ParentOf(h.t(), h.at("123")), 0);
}

TEST(TreeClipboard, RestoreGoesBackToTheOriginFolderOrTheRoot)
{
    TreeHarness h;
    // Turns off the confirmation, so that DeleteItem needs no scripted answer.
    h.warnOnDelete(false);
    h.select("6");
    // Deleting moves Beta to the DELTD file, where Restore is offered.
    h.notes->DeleteItem();
    h.switchTo("DELTD");
    h.select("6");
    EXPECT_TRUE(h.notes->ShowTreeMenu().restoreShown);
    ASSERT_TRUE(h.notes->RestoreItems());
    h.open();
    h.switchTo("00001");
    // Beta goes back into the folder it was deleted from, and its record returns to file 00001.
    EXPECT_EQ(ParentOf(h.t(), h.at("6")), h.at(folderData(5)));
    EXPECT_EQ(h.record(6).fileKey, "00001");

    // Its folder gone: the file's root.
    h.warnOnDelete(false);
    h.select("6");
    h.notes->DeleteItem();
    h.select(folderData(5));
    // Deleting folder 5 takes Gamma with it into DELTD.
    h.notes->DeleteItem();
    h.switchTo("DELTD");
    h.select("6");
    ASSERT_TRUE(h.notes->RestoreItems());
    h.open();
    h.switchTo("00001");
    // Beta's origin folder no longer exists in 00001, so Restore puts it under the file's root.
    EXPECT_EQ(ParentOf(h.t(), h.at("6")), 0);
    // Gamma is not restored along with Beta: it stays in DELTD, and only Beta leaves that file.
    EXPECT_LT(h.at("7"), 0);
    EXPECT_GT(h.saved("DELTD")->findData("7"), 0);
    EXPECT_LT(h.saved("DELTD")->findData("6"), 0);
}

TEST(TreeClipboard, RestoreIsOnlyForDeletedItems)
{
    TreeHarness h;
    h.select("12");
    // Note 12 is in an ordinary file, so the menu hides Restore and the command does nothing.
    EXPECT_FALSE(h.notes->ShowTreeMenu().restoreShown);
    EXPECT_FALSE(h.notes->RestoreItems());
    EXPECT_EQ(ParentOf(h.t(), h.at("12")), 0);
}

TEST(TreeClipboard, BackPassesOverItemsThatAreGone)
{
    TreeHarness h;
    h.select("7");
    // The history now holds Gamma, then Note 12.
    h.select("12");
    // "Gamma" leaves the file behind the history's back.
    h.t().clearSelection();
    h.t().setSelected(h.at("7"), true);
    // Moves Gamma straight to DELTD through the data set rather than through NotesTree, so its
    // entry in the history now refers to an item that is gone.
    ASSERT_TRUE(MoveItemsToFile(h.session->dataSet(), h.session->records(), h.port, h.t(), "00001",
                                "DELTD", ""));
    h.select("123");
    // Cleared so that the final check covers only messages raised by the history steps.
    h.port.clear();
    h.notes->HistoryStep(false);
    EXPECT_EQ(h.t().currentIndex(), h.at("12"));
    // The second Back skips the vanished Gamma, with no message, and lands on the root at history
    // position 1.
    h.notes->HistoryStep(false);
    EXPECT_EQ(h.t().currentIndex(), 0);
    EXPECT_EQ(h.notes->historyPosition(), 1);
    EXPECT_TRUE(h.port.messages().empty());
    // Forward also passes over Gamma and returns to Note 12.
    h.notes->HistoryStep(true);
    EXPECT_EQ(h.t().currentIndex(), h.at("12"));
}

// One refused drop: the dragged items (the first becomes current, all are selected), the data of
// the target item, and the single message expected.
struct DropCase
{
    const char* name;
    std::vector<std::string> dragged;
    std::string target;
    const char* message;
};

TEST(TreeDrop, RefusedDropsChangeNothing)
{
    const DropCase cases[] = {
        {"onto itself", {"12"}, "12", "It is not possible to 'drop' onto the source item"},
        {"between the dragged items",
         {folderData(5), "12"},
         "6",
         "It is not possible to 'drop' onto the source item"},
        {"below a dragged folder",
         {folderData(5)},
         "7",
         "It is not possible to 'drop' onto the source item"},
        {"inside its own sorted folder",
         {"6"},
         "7",
         "You can not Drop within the same folder if it is a sorted folder"},
        {"items at two levels",
         {"7", "12"},
         "123",
         "To Drag & Drop, all items must have the same indent level"},
    };
    // Each case gets a fresh harness, so no refusal depends on an earlier one.
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        TreeHarness h;
        h.select(c.dragged.front());
        for (const std::string& data : c.dragged)
            h.selectAlso(data);
        EXPECT_FALSE(h.notes->DropItems(h.at(c.target), false));
        EXPECT_EQ(h.port.messages(), std::vector<std::string>{c.message});
        // A refused drop leaves the tree file at six items, with the root's children in their
        // first order.
        EXPECT_EQ(h.saved("00001")->items().size(), 6u);
        EXPECT_EQ(h.childrenData(*h.saved("00001"), 0),
                  (std::vector<std::string>{folderData(5), "12", "123"}));
        // As with a refused Copy, the selection falls back to at most the current item.
        EXPECT_LE(h.t().selectedCount(), 1);
    }
}

TEST(TreeDrop, DroppedItemsMoveAndTheTreeIsSaved)
{
    TreeHarness h;
    // Onto a note of an unsorted folder: right after it (a reorder inside the root).
    h.select(folderData(5));
    // Note 123 is in the unsorted root, so the folder goes right after it, and the dragged folder
    // stays current without Shift.
    ASSERT_TRUE(h.notes->DropItems(h.at("123"), false));
    // Checked on disk with no reopen: a drop saves the tree at once.
    EXPECT_EQ(h.childrenData(*h.saved("00001"), 0),
              (std::vector<std::string>{"12", "123", folderData(5)}));
    EXPECT_EQ(h.t().currentIndex(), h.at(folderData(5)));

    // Onto a sorted folder: into it, in order; with Shift the folder becomes current.
    h.select("12");
    h.selectAlso("123");
    // Dropped onto the sorted folder, the two notes become its children in title order after Beta
    // and Gamma.
    ASSERT_TRUE(h.notes->DropItems(h.at(folderData(5)), true));
    h.open();
    const auto disk = h.saved("00001");
    EXPECT_EQ(h.childrenData(*disk, disk->findData(folderData(5))),
              (std::vector<std::string>{"6", "7", "12", "123"}));
    // Still six items: a drop moves within the file and copies nothing.
    EXPECT_EQ(disk->count(), 6);
    EXPECT_EQ(h.record(12).fileKey, "00001");
}

TEST(TreeDrop, ShiftMakesTheTargetFolderCurrent)
{
    TreeHarness h;
    h.select("12");
    ASSERT_TRUE(h.notes->DropItems(h.at(folderData(5)), true));
    EXPECT_EQ(h.t().currentIndex(), h.at(folderData(5)));
    h.select("6");
    // A drop onto index 0 (the root) without Shift makes Beta the root's last child, and Beta
    // stays current.
    ASSERT_TRUE(h.notes->DropItems(0, false));
    EXPECT_EQ(h.t().currentIndex(), h.at("6"));
    EXPECT_EQ(h.childrenData(h.t(), 0).back(), "6"); // the root's last child
}

} // namespace norvo::test

namespace norvo::test {

TEST(TreeClipboard, AReadOnlyDataSetTakesNoClipboardCommand)
{
    TreeHarness h;
    // The session is closed first. The exclusive lock then held by `other` is what makes the next
    // open read-only, and the port answers Ok to the message that open shows.
    h.session->CloseForShutdown();
    RecordStore other;
    ASSERT_EQ(
        other.VmxOpen(h.fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
        kStoreOk);
    ASSERT_EQ(other.VmxLock("EXCLUSIVE"), kStoreOk);
    h.port.answerMessage(Answer::Ok);
    h.open();
    ASSERT_TRUE(h.session->readOnly());
    h.select("12");
    // Each clipboard item of the tree menu is Ignored in a read-only data set.
    for (int item :
         {TreeMenu::kCut, TreeMenu::kCopy, TreeMenu::kPaste, TreeMenu::kSendTo, TreeMenu::kRestore})
        EXPECT_EQ(h.notes->PopMnuTL(item), MenuResult::Ignored) << item;
    EXPECT_FALSE(h.notes->CutItems());
    EXPECT_FALSE(h.notes->PasteItems());
    EXPECT_FALSE(h.notes->DropItems(h.at(folderData(5)), false));
    // Turning dropped text into a note is refused as well.
    EXPECT_FALSE(h.notes->NoteFromText(0, "dropped"));
    EXPECT_FALSE(h.notes->ShowTreeMenu().pasteEnabled);
    // No command got as far as the folder picker.
    EXPECT_TRUE(h.view.pickerAsked.empty());
    EXPECT_EQ(ParentOf(h.t(), h.at("12")), 0);
    // Nothing moved: Note 12 stays at the root and the tree file on disk keeps its six items.
    EXPECT_EQ(h.saved("00001")->count(), 6);
}

} // namespace norvo::test
