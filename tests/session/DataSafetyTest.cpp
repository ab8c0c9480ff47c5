// Nothing a person saved is lost when a tree file is damaged, a tree write fails or the
// program stops between a record write and its tree write.

#include "TreeHarness.h"
#include "dataset/MoveItems.h"
#include "dataset/RecordUndo.h"
#include "dataset/TreeRecovery.h"
#include "session/NotesTree.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

using namespace norvo;
using norvo::test::folderData;
using norvo::test::TreeHarness;

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode so comparisons see every byte; a missing file gives an empty
// string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The items under the file's Recovered folder, by data string.
std::vector<std::string> recovered(TreeHarness& h, const TreeList& tree)
{
    // Skips index 0 and keeps the last top-level match, since the loop does not stop; with no such
    // folder the result is empty.
    int folder = -1;
    for (int i = 1; i < tree.count(); ++i) {
        if (tree.item(i).text == kRecoveredFolderText && tree.level(i) == 1)
            folder = i;
    }
    if (folder < 0)
        return {};
    std::vector<std::string> data = h.childrenData(tree, folder);
    // Sorted so results compare with a fixed list whatever order the items were placed in.
    std::sort(data.begin(), data.end());
    return data;
}

// What a tree file holds: its items' texts and data, or its bytes when it does not load. The
// layout (open folders, the selection) may change with any save and is left out.
std::vector<std::string> treeContent(const std::string& path)
{
    TreeList tree;
    // A tree that fails to load compares as one element of raw bytes, so a damaged file matches
    // only if it is byte-identical.
    if (!tree.load(path).ok)
        return {readAll(path)};
    std::vector<std::string> items;
    for (const TreeItem& item : tree.items())
        items.push_back(item.text + "=" + item.data);
    return items;
}

} // namespace

TEST(DataSafety, ADamagedTreeFileIsNeverSavedOverAndIsRebuiltOnRequest)
{
    // Each damage gets a fresh harness, so one case's rebuild cannot affect the next.
    struct Damage
    {
        const char* name;
        std::function<void(std::string&)> apply;
    };
    // The first flips the lowest bit of the middle byte, the second drops the last seven bytes.
    const Damage damages[] = {
        {"one byte flipped", [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x01; }},
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() - 7); }},
        {"not a tree file", [](std::string& bytes) { bytes = "garbage"; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TreeHarness h;
        const std::string path = h.fx.dataSetPath + "/Nrv00001";
        std::string bytes = readAll(path);
        damage.apply(bytes);
        test::TempDir::writeTo(path, bytes);

        // Answers are queued before the call that asks; this No declines the rebuild offered when
        // open finds the damage.
        h.port.answerMessage(Answer::No);
        h.open(true);
        // The question named the file and what is wrong; the file is shown empty.
        ASSERT_FALSE(h.port.shown().empty());
        EXPECT_NE(h.port.shown().front().text.find(path), std::string::npos);
        // While damaged, the tree is shown empty and no new note can be added.
        EXPECT_TRUE(h.session->currentTreeDamaged());
        EXPECT_EQ(h.t().count(), 0);
        EXPECT_FALSE(h.notes->NewNote(0));

        // No save path writes over it: switching away and back, auto-save, shutdown, reopen.
        h.switchTo("DELTD");
        // Switching back finds the damage again and asks again, so a second No is queued.
        h.port.answerMessage(Answer::No);
        h.switchTo("00001");
        h.session->doAutoSaveTree();
        EXPECT_FALSE(h.notes->SaveTree());
        h.session->CloseForShutdown();
        // Auto-save, the refused SaveTree and shutdown all leave the damaged bytes in place.
        EXPECT_EQ(readAll(path), bytes);
        h.port.answerMessage(Answer::No);
        h.open();
        EXPECT_EQ(readAll(path), bytes);

        // The command rebuilds the tree from the file's records and keeps the damaged file.
        h.session->setClock([] { return std::string("20250607080910"); });
        // The fixed clock makes the kept copy's name known: the path, ".damaged-", then the clock
        // string.
        ASSERT_TRUE(h.session->RebuildCurrentTree());
        EXPECT_FALSE(h.session->currentTreeDamaged());
        EXPECT_EQ(readAll(path + ".damaged-20250607080910"), bytes);
        const auto onDisk = h.saved("00001");
        // The rebuild puts the file's records under a top-level Recovered folder, the same five in
        // the saved and the shown tree.
        EXPECT_EQ(recovered(h, *onDisk),
                  (std::vector<std::string>{"12", "123", folderData(5), "6", "7"}));
        EXPECT_EQ(recovered(h, h.t()), recovered(h, *onDisk));
        // After the rebuild, new notes are accepted again.
        EXPECT_TRUE(h.notes->NewNote(0));
    }
}

TEST(DataSafety, TheRebuildIsOfferedWhenTheDamageIsFound)
{
    TreeHarness h;
    const std::string path = h.fx.dataSetPath + "/Nrv00001";
    test::TempDir::writeTo(path, "garbage");
    // Answering Yes at open rebuilds the tree at once.
    h.port.answerMessage(Answer::Yes);
    h.open();
    EXPECT_FALSE(h.session->currentTreeDamaged());
    EXPECT_EQ(recovered(h, h.t()).size(), 5u);
    EXPECT_EQ(recovered(h, *h.saved("00001")).size(), 5u);
    bool kept = false;
    // Here the suffix comes from the real clock, so the directory is scanned for the prefix and
    // the damaged bytes.
    for (const auto& entry : fs::directory_iterator(h.fx.dataSetPath))
        kept = kept || (entry.path().filename().string().starts_with("Nrv00001.damaged-") &&
                        readAll(entry.path().string()) == "garbage");
    EXPECT_TRUE(kept);
}

TEST(DataSafety, ADamagedFileListIsKeptAndMadeAgain)
{
    TreeHarness h;
    const std::string path = h.fx.dataSetPath + "/NrvTrees";
    std::string bytes = readAll(path);
    // Flips one bit of the middle byte of the NrvTrees file list.
    bytes[bytes.size() / 2] ^= 0x10;
    test::TempDir::writeTo(path, bytes);
    h.open();
    // After open the list again has an entry for 00001, in the session and in the rewritten file.
    EXPECT_GE(h.fileEntry("00001"), 0);
    EXPECT_TRUE(h.saved("Trees")->findData("00001") >= 0);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(h.fx.dataSetPath))
        kept = kept || (entry.path().filename().string().starts_with("NrvTrees.damaged-") &&
                        readAll(entry.path().string()) == bytes);
    EXPECT_TRUE(kept);
}

TEST(DataSafety, ASaveWhoseTreeWriteFailsChangesNothingAndSaysWhy)
{
    struct Case
    {
        const char* name;
        bool isNew;
    };
    // Each case uses a fresh harness: one saves a pending new note, the other an edit of note 12.
    for (const Case c : {Case{"new note", true}, Case{"edited note", false}}) {
        SCOPED_TRACE(c.name);
        TreeHarness h;
        const std::string path = h.fx.dataSetPath + "/Nrv00001";
        const std::string treeBefore = readAll(path);
        if (c.isNew)
            ASSERT_TRUE(h.notes->NewNote(0));
        else
            h.select("12");
        // A new note has no stored record, so a default record is kept for comparison.
        const NoteRecord recordBefore = c.isNew ? NoteRecord{} : h.record(12);

        // failAfter(10) lets ten bytes through and then fails the tree write, reported as a full
        // disk.
        h.session->dataSet().setTreeWriter(AtomicFile::failAfter(10));
        EXPECT_FALSE(h.notes->SaveNote("Alpha", {{1, "Text", "lost?"}}));
        ASSERT_EQ(h.port.messages().size(), 1u);
        EXPECT_NE(h.port.messages()[0].find("The disk is full"), std::string::npos);
        EXPECT_EQ(readAll(path), treeBefore);
        if (c.isNew) {
            // Nothing is stored under 200, the number a new note gets here, and the note stays
            // pending with its item in the tree.
            EXPECT_FALSE(h.exists(200));
            EXPECT_TRUE(h.notes->creationPending());
            EXPECT_GT(h.at(kPendingItemData), 0);
        } else {
            // For an edit, the stored title, text and shown item text stay as before.
            EXPECT_EQ(h.record(12).title, recordBefore.title);
            EXPECT_EQ(h.record(12).sectionText(1), recordBefore.sectionText(1));
            EXPECT_EQ(h.t().item(h.at("12")).text, "Note 12");
        }
        // No pending-tree marker is left for the next open to act on.
        EXPECT_TRUE(PendingTrees(h.session->dataSet().store()).empty());

        // Room again: the same save goes through.
        h.session->dataSet().setTreeWriter({});
        // With the writer reset to {}, the same save succeeds.
        ASSERT_TRUE(h.notes->SaveNote("Alpha", {{1, "Text", "kept"}}));
        // The current item's data is the saved record's number, used to look up both the tree item
        // and the record.
        const std::string data = h.t().item(h.t().currentIndex()).data;
        EXPECT_EQ(h.saved("00001")->item(h.saved("00001")->findData(data)).text, "Alpha");
        EXPECT_EQ(h.record(std::stol(data)).sectionText(1), "kept");
    }
}

TEST(DataSafety, ANoteWhoseTreeWriteNeverHappenedIsPutBackAtTheNextOpen)
{
    TreeHarness h;
    ASSERT_TRUE(h.notes->NewNote(0));
    // The program stops between the record's commit and the tree write.
    h.session->dataSet().setTreeWriter(
        [](int, const char*, size_t) -> ssize_t { throw std::runtime_error("killed"); });
    // A throwing tree writer leaves the record committed with no tree write, as a stopped program
    // would.
    EXPECT_THROW((void)h.notes->SaveNote("Survivor", {{1, "Text", "typed"}}), std::runtime_error);
    EXPECT_TRUE(h.exists(200));
    // Record 200 exists, but the saved tree has no item for it.
    EXPECT_LT(h.saved("00001")->findData("200"), 0);

    // Reopening puts 200 under Recovered, in memory and on disk, and clears the pending marker.
    h.open();
    EXPECT_EQ(recovered(h, h.t()), std::vector<std::string>{"200"});
    EXPECT_EQ(recovered(h, *h.saved("00001")), std::vector<std::string>{"200"});
    EXPECT_TRUE(PendingTrees(h.session->dataSet().store()).empty());
    // Put back once: the next open finds nothing to do.
    h.open();
    EXPECT_EQ(recovered(h, h.t()), std::vector<std::string>{"200"});
    // The second open shows no question or notice.
    EXPECT_TRUE(h.port.shown().empty());
}

TEST(DataSafety, TheCommandPutsBackRecordsNoItemShows)
{
    TreeHarness h;
    // A copy of note 12 stored under number 300 with no tree item pointing at it.
    NoteRecord stray = h.record(12);
    stray.number = 300;
    ASSERT_EQ(h.session->records().WriteRecord(stray), kStoreOk);
    ASSERT_TRUE(h.session->RebuildCurrentTree());
    // Only 300 goes under Recovered; items already in the tree are not added again.
    EXPECT_EQ(recovered(h, *h.saved("00001")), std::vector<std::string>{"300"});
    // The items that were in place stay where they were.
    EXPECT_EQ(h.t().item(ParentOf(h.t(), h.at("6"))).data, folderData(5));
}

TEST(DataSafety, ASaveAskedForInsideASaveIsRefused)
{
    TreeHarness h;
    // The harness's session and notes are dropped, so only the session made below holds the data
    // set.
    h.notes.reset();
    h.session.reset();
    // A timer or a dialog that runs while the note is being written asks for saves again.
    struct NestingView : test::EditorView
    {
        // Runs once, on the first "Saving Note" status, so the nested requests come during the
        // outer save without recursing.
        void setStatusText(const std::string& text) override
        {
            if (text != "Saving Note" || nested)
                return;
            nested = true;
            // Each nested request must be refused; the fields start true, so a refusal shows as
            // false.
            nestedEdit = session->SaveIt(false);
            nestedNote = notes->SaveNote("Nested", {{1, "Text", "nested"}});
            session->doAutoSaveTree();
        }
        DataSetSession* session = nullptr;
        bool nested = false;
        bool nestedEdit = true;
        bool nestedNote = true;
    };
    NestingView view;
    DataSetSession session(h.port, h.fx.system, view);
    NotesTree notes(session, view);
    // Pointers are set before SwitchDataSet, so the hook can reach them from the first save on.
    view.notes = &notes;
    view.session = &session;
    ASSERT_TRUE(session.SwitchDataSet());
    notes.SelectItem(session.noteTree().findData("12"));
    // Marked dirty so SaveIt writes the note.
    session.setNoteDirty(true);

    EXPECT_TRUE(session.SaveIt(false));
    EXPECT_TRUE(view.nested);
    // The view's save count stays at one: the nested requests added no save.
    EXPECT_EQ(view.saves, 1);
    EXPECT_FALSE(view.nestedEdit);
    EXPECT_FALSE(view.nestedNote);
    EXPECT_FALSE(session.saving());
    NoteRecord saved;
    ASSERT_TRUE(session.records().ReadRecordByKey("12", saved));
    // The stored record holds the outer save's values, not "Nested".
    EXPECT_EQ(UnescapeDelims(saved.title), "Typed Title");
    EXPECT_EQ(saved.sectionText(1), "typed");
}

TEST(DataSafety, ADeleteWhoseTreeWriteFailsLeavesRecordsAndTreesAsTheyWere)
{
    struct Case
    {
        const char* name;
        size_t budget; // bytes the writer lets through: the first or the second tree fails
        bool erase;    // deleting for good inside Deleted Items
    };
    // Both cases use a ten-byte budget; erase removes note 12 for good from Deleted Items, the
    // other deletes folder 5, which holds note 6.
    const Case cases[] = {{"target tree", 10, false}, {"erase", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeHarness h;
        h.warnOnDelete(false);
        // The first delete moves 12 to DELTD without a warning; the queued Yes confirms the erase
        // there.
        if (c.erase) {
            h.select("12");
            h.notes->DelNote();
            h.switchTo("DELTD");
            h.select("12");
            h.port.answerMessage(Answer::Yes);
        } else {
            h.select(folderData(5));
        }
        const std::string source = readAll(h.fx.dataSetPath + "/Nrv00001");
        const std::string deleted = readAll(h.fx.dataSetPath + "/NrvDELTD");
        // The record and file that must remain: 12 in DELTD, or 6 in 00001.
        const std::string fileKey = c.erase ? "DELTD" : "00001";
        const long number = c.erase ? 12 : 6;
        const std::string dataBefore = h.t().item(h.t().currentIndex()).data;

        h.session->dataSet().setTreeWriter(AtomicFile::failAfter(c.budget));
        h.notes->DelNote();
        ASSERT_FALSE(h.port.messages().empty());
        EXPECT_NE(h.port.messages().back().find("The disk is full"), std::string::npos);
        // Both tree files stay byte-identical, the record keeps its file key and the selected item
        // stays in the tree.
        EXPECT_EQ(readAll(h.fx.dataSetPath + "/Nrv00001"), source);
        EXPECT_EQ(readAll(h.fx.dataSetPath + "/NrvDELTD"), deleted);
        ASSERT_TRUE(h.exists(number));
        EXPECT_EQ(h.record(number).fileKey, fileKey);
        EXPECT_GT(h.at(dataBefore), 0);
        EXPECT_TRUE(PendingTrees(h.session->dataSet().store()).empty());
    }
}

TEST(DataSafety, AnEraseKeepsTheStoredMessageUntilTheTreeIsWritten)
{
    TreeHarness h;
    h.warnOnDelete(false);
    NoteRecord mail = h.record(12);
    // Message number 9 ties note 12 to the stored message EMSGS/M9.ems under the data set.
    mail.messageNumber = 9;
    ASSERT_EQ(h.session->records().WriteRecord(mail), kStoreOk);
    const std::string message = h.fx.dataSetPath + "/EMSGS/M9.ems";
    fs::create_directories(h.fx.dataSetPath + "/EMSGS");
    test::TempDir::writeTo(message, "From: someone");
    h.select("12");
    h.notes->DelNote();
    h.switchTo("DELTD");
    h.select("12");

    h.session->dataSet().setTreeWriter(AtomicFile::failAfter(10));
    h.port.answerMessage(Answer::Yes);
    h.notes->DelNote();
    EXPECT_TRUE(h.exists(12));
    // While the tree write fails, the record and the message file both remain.
    EXPECT_EQ(readAll(message), "From: someone");

    h.session->dataSet().setTreeWriter({});
    h.port.answerMessage(Answer::Yes);
    // Once writes work, the same erase removes both.
    h.notes->DelNote();
    EXPECT_FALSE(h.exists(12));
    EXPECT_FALSE(fs::exists(message));
}

TEST(DataSafety, AMoveInsideAFileWhoseTreeWriteFailsKeepsTheShownTree)
{
    TreeHarness h;
    // A change not written yet: a failed move must not lose it by reloading the file.
    h.t().setText(h.at("123"), "Renamed, not written");
    h.t().markChanged();
    h.select("12");
    h.selectAlso("123");
    const std::vector<int> selection = h.t().selectedIndexes();
    const int current = h.t().currentIndex();

    h.session->dataSet().setTreeWriter(AtomicFile::failAfter(10));
    // Moves notes 12 and 123 into folder 5 within the same file 00001.
    EXPECT_FALSE(MoveItemsToFile(h.session->dataSet(), h.session->records(), h.port, h.t(), "00001",
                                 "00001", folderData(5)));
    ASSERT_FALSE(h.port.messages().empty());
    EXPECT_NE(h.port.messages().back().find("nothing was changed"), std::string::npos);
    // The shown tree is unchanged: the unsaved rename, parent 0, the selection, the current item
    // and the changed flag.
    EXPECT_EQ(h.t().item(h.at("123")).text, "Renamed, not written");
    EXPECT_EQ(h.t().parent(h.at("123")), 0);
    EXPECT_EQ(h.t().selectedIndexes(), selection);
    EXPECT_EQ(h.t().currentIndex(), current);
    EXPECT_TRUE(h.t().changed());
}

TEST(DataSafety, AnIconChangeOverSeveralNotesIsAllOrNothing)
{
    TreeHarness h;
    h.select("6");
    h.selectAlso("12");
    // The second record's write fails, as a full or failing disk would make it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((h.fx.dataSetPath + "/Nrv.isd").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER fault BEFORE INSERT ON records WHEN NEW.key = 12 "
                           "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Failed is returned, and both records and items keep icon 0.
    EXPECT_EQ(h.notes->SetItemIcon(5), EditResult::Failed);
    ASSERT_FALSE(h.port.messages().empty());
    for (long number : {6L, 12L}) {
        EXPECT_EQ(h.record(number).icon, 0) << number;
        EXPECT_EQ(h.t().item(h.at(std::to_string(number))).pictureNumber, 0) << number;
    }
    // The tree is not marked changed either.
    EXPECT_FALSE(h.t().changed());
}

// Once NrvParms.Dir cannot be written no new record number is handed out: whatever needed one
// writes nothing, the fatal message is the only one, and the program is asked to end.
TEST(DataSafety, NothingIsMadeUnderANumberThatCannotBeStored)
{
    struct Caller
    {
        const char* name;
        std::function<void(TreeHarness&)> before; // runs while the file is still writable
        std::function<bool(TreeHarness&)> act;
    };
    // Captured by reference in the rebuild case's setup.
    const std::string damaged = "garbage";
    const Caller callers[] = {
        {"new note", [](TreeHarness& h) { ASSERT_TRUE(h.notes->NewNote(0)); },
         [](TreeHarness& h) {
             return h.notes->SaveNote("Alpha", {{1, "Text", "typed"}});
         }},
        {"new folder", [](TreeHarness& h) { ASSERT_TRUE(h.notes->NewFolder(0)); },
         [](TreeHarness& h) {
             return h.notes->SaveNote("Folder A", {{1, "Text", ""}});
         }},
        {"tree rebuild",
         [&damaged](TreeHarness& h) {
             test::TempDir::writeTo(h.fx.dataSetPath + "/Nrv00001", damaged);
             h.port.answerMessage(Answer::No);
             h.open();
         },
         [](TreeHarness& h) { return h.session->RebuildCurrentTree(); }},
        {"copied record",
         [](TreeHarness& h) { h.session->records().importBuffer() = h.record(12); },
         [](TreeHarness& h) { return h.session->records().NewClipRec(true, "00001").has_value(); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        TreeHarness h;
        // Setup runs while NrvParms.Dir is still a plain file.
        caller.before(h);
        const std::string parms = h.fx.dataSetPath + "/NrvParms.Dir";
        const std::string tree = h.fx.dataSetPath + "/Nrv00001";
        const std::vector<std::string> treeBefore = treeContent(tree);
        // NrvParms.Dir is moved aside and replaced by a symbolic link to the moved file; the link
        // is expected to stay.
        fs::rename(parms, h.fx.dir.file("parms-kept"));
        fs::create_symlink(h.fx.dir.file("parms-kept"), parms);

        // Each action fails with one fatal message naming NrvParms.Dir and its path, and one
        // endProgram call.
        EXPECT_FALSE(caller.act(h));
        ASSERT_EQ(h.port.messages().size(), 1u);
        EXPECT_NE(h.port.messages()[0].find("Fatal Error - NrvParms.Dir File I/O error"),
                  std::string::npos);
        EXPECT_NE(h.port.messages()[0].find(parms), std::string::npos);
        EXPECT_EQ(h.view.calls("endProgram"), 1);
        // Nothing is stored under 200, and the tree content is unchanged, which for the rebuild
        // case means the damaged bytes.
        EXPECT_FALSE(h.exists(200));
        EXPECT_EQ(treeContent(tree), treeBefore);

        // The shutdown the window runs next saves nothing under a new number either and says
        // nothing more.
        h.session->CloseForShutdown();
        EXPECT_EQ(h.port.messages().size(), 1u);
        EXPECT_EQ(h.view.calls("endProgram"), 1);
        EXPECT_FALSE(h.exists(200));
        EXPECT_EQ(treeContent(tree), treeBefore);
        // No damaged- copy is made, so even the rebuild case left the damaged tree where it was.
        EXPECT_TRUE(fs::is_symlink(parms));
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(h.fx.dataSetPath))
            kept = kept || entry.path().filename().string().starts_with("Nrv00001.damaged-");
        EXPECT_FALSE(kept);
    }
}
