/*
 * Tests placing system files and folders in an open data set, and moving tree items with their
 * records between files. The OpenDataSet fixture opens the fixture's data set and builds a file
 * list that mirrors its two files, New File ("00001") and Deleted Items ("DELTD"). The putRecord
 * and read helpers write and read whole note records through Records. Each test checks both the
 * in-memory trees and what was written to disk: the parameter file, the tree files and the
 * records.
 */
#include "dataset/SystemFiles.h"

#include "dataset/DataSet.h"
#include "dataset/MoveItems.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "trees/TreeList.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::TempDir;

namespace {

class OpenDataSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
        ASSERT_TRUE(ds.OpenNoteFile(fx.system));
        // The list is: item 0 is the "All Files" root, item 1 is New File and item 2 is Deleted
        // Items, so a count of 3 means no file was added.
        int root = fileList.addItem("All Files");
        fileList.setData(fileList.addChild(root, "New File"), "00001");
        fileList.setData(fileList.addChild(root, "Deleted Items"), "DELTD");
        // Item 1 (New File) is made current so tests can check that adding a system file leaves
        // the current file as it was.
        fileList.setCurrentIndex(1);
    }

    // Writes a record with a single section whose text is the title. A failed write ends only this
    // helper, not the calling test.
    void putRecord(long number, const std::string& fileKey, const std::string& title,
                   const std::string& treeString = {})
    {
        NoteRecord record;
        record.number = static_cast<std::int32_t>(number);
        record.fileKey = fileKey;
        record.title = title;
        record.treeString = treeString;
        record.created = "20260101090000";
        record.sectionCount = 1;
        record.sectionKinds = "1";
        record.sectionLinkFlags = "0";
        record.sectionLabels = "Label";
        record.sectionTexts = title;
        ASSERT_EQ(records.WriteRecord(record), kStoreOk);
    }

    // Uses EXPECT rather than ASSERT, so a missing record is reported and a default-constructed
    // record is returned.
    NoteRecord read(long number)
    {
        NoteRecord record;
        EXPECT_TRUE(records.ReadRecordByKey(std::to_string(number), record));
        return record;
    }

    DataSetFixture fx;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet ds{port, hooks};
    Records records{ds, port};
    TreeList fileList;
};

// A file tree: root, folder A (10) with notes 11 and 12, folder B (20).
void buildNoteTree(TreeList& tree)
{
    // Items in order are 0 root, 1 A, 2 note 11, 3 note 12 and 4 B, five in all. Folder data is
    // three \xFE-separated fields (number, X, -104); note data is the bare number.
    int root = tree.addItem("New File");
    tree.setData(root, RootItemData());
    int a = tree.addChild(root, "A");
    tree.setData(a, "10\xFEX\xFE-104");
    tree.setData(tree.addChild(a, "note 11"), "11");
    tree.setData(tree.addChild(a, "note 12"), "12");
    int b = tree.addChild(root, "B");
    tree.setData(b, "20\xFEX\xFE-104");
}

} // namespace

TEST_F(OpenDataSet, EnsureSystemFileLeavesAnExistingFileAlone)
{
    const std::string before = TempDir::read(fx.dataSetPath + "/NrvParms.Dir");
    EXPECT_TRUE(EnsureSystemFile(ds, fileList, "DELTD", "Deleted Items", 95));
    // The parameter file must be byte for byte unchanged, because Deleted Items is already listed.
    EXPECT_EQ(TempDir::read(fx.dataSetPath + "/NrvParms.Dir"), before);
    EXPECT_EQ(fileList.count(), 3);
}

TEST_F(OpenDataSet, EnsureSystemFileMakesTheFileAndKeepsTheCurrentOne)
{
    ASSERT_TRUE(EnsureSystemFile(ds, fileList, "EMAIL", "Email Messages", 94));
    int item = fileList.findData("EMAIL", TreeList::Match::Exact);
    ASSERT_GE(item, 0);
    EXPECT_EQ(fileList.item(item).picture, 94);
    EXPECT_EQ(fileList.currentIndex(), 1);
    // EMAIL is appended as the third file key, after 00001 and DELTD, while the stored current
    // file stays 1.
    EXPECT_EQ(fx.readParms().currentFile, 1);
    EXPECT_EQ(GetField1(fx.readParms().fileKeys, 3), "EMAIL");

    TreeList tree;
    std::string path;
    ASSERT_TRUE(LoadTreeFile(ds, tree, "EMAIL", path));
    ASSERT_EQ(tree.count(), 1);
    EXPECT_EQ(tree.item(0).text, "Email Messages");
    // The new file's tree holds only its root, with data "0\xFEZ2" and marked sorted.
    EXPECT_EQ(tree.item(0).data, "0\xFEZ2");
    EXPECT_TRUE(tree.item(0).sorted);

    TreeList savedList;
    // The "Trees" tree file must also gain the new file's entry.
    ASSERT_TRUE(LoadTreeFile(ds, savedList, "Trees", path));
    EXPECT_GE(savedList.findData("EMAIL", TreeList::Match::Exact), 0);
}

TEST_F(OpenDataSet, EnsureSystemFolderAddsTheFolderOnceFromTheFolderStyle)
{
    // Record -102 in file 00000 is the folder style; its section label "Label" reappears on the
    // new folder record.
    putRecord(-102, "00000", "Standard Folders");
    ASSERT_TRUE(EnsureSystemFile(ds, fileList, "EMAIL", "Email Messages", 94));
    TreeList shown;
    buildNoteTree(shown);
    ASSERT_TRUE(EnsureSystemFolder(ds, records, shown, "00001", "EMAIL", -1000, "", "InBox", 0,
                                   "20261213100000"));
    // The second identical call must not add a second InBox, so the EMAIL tree still has two
    // items.
    ASSERT_TRUE(EnsureSystemFolder(ds, records, shown, "00001", "EMAIL", -1000, "", "InBox", 0,
                                   "20261213100000"));
    TreeList tree;
    std::string path;
    ASSERT_TRUE(LoadTreeFile(ds, tree, "EMAIL", path));
    ASSERT_EQ(tree.count(), 2);
    EXPECT_EQ(tree.item(1).text, "InBox");
    EXPECT_EQ(tree.item(1).data, "-1000\xFEX\xFE-104");
    EXPECT_EQ(tree.item(1).level, 1);

    NoteRecord folder = read(-1000);
    EXPECT_EQ(folder.fileKey, "EMAIL");
    EXPECT_EQ(folder.treeString, "-1000\xFEX\xFE-104");
    EXPECT_EQ(folder.created, "20261213100000");
    EXPECT_EQ(folder.sectionTexts, "InBox");
    EXPECT_EQ(folder.sectionLabels, "Label");
    EXPECT_EQ(shown.count(), 5); // the shown tree of another file is untouched
}

TEST_F(OpenDataSet, MovesSelectedItemsWithTheirRecordsToAnotherFile)
{
    for (long n : {10L, 11L, 12L, 20L})
        putRecord(n, "00001", "r" + std::to_string(n));
    TreeList target;
    int root = target.addItem("Deleted Items");
    target.setData(root, RootItemData());
    target.markChanged();
    ASSERT_TRUE(SaveTreeFile(ds, target, ds.treeFilePath("DELTD")));

    TreeList shown;
    buildNoteTree(shown);
    // Selecting folder A carries its notes 11 and 12 along, leaving root and B (count 2) in the
    // shown tree.
    shown.setSelected(1, true); // folder A with its two notes
    ASSERT_TRUE(MoveItemsToFile(ds, records, port, shown, "00001", "DELTD", ""));

    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.findData("11", TreeList::Match::Exact), -1);
    for (long n : {10L, 11L, 12L})
        EXPECT_EQ(read(n).fileKey, "DELTD") << n;
    EXPECT_EQ(read(20).fileKey, "00001");
    // The origin remembers the file and the folder each record came from.
    EXPECT_EQ(GetField1(read(11).origin, 2), "00001");
    EXPECT_EQ(GetField1(read(11).origin, 3), "10\xFEX\xFE-104");

    TreeList saved;
    std::string path;
    ASSERT_TRUE(LoadTreeFile(ds, saved, "DELTD", path));
    // Deleted Items gets root, A, note 11 and note 12, with the notes one level below A.
    ASSERT_EQ(saved.count(), 4);
    EXPECT_EQ(saved.item(1).data, "10\xFEX\xFE-104");
    EXPECT_EQ(saved.item(2).level, 2);
}

TEST_F(OpenDataSet, MovesWithinTheFileButNotIntoTheOwnFolder)
{
    TreeList shown;
    buildNoteTree(shown);
    shown.setSelected(2, true); // note 11 in A
    // Note 11 is already in folder A, so the move is refused and the port counts 2 beeps.
    EXPECT_FALSE(MoveItemsToFile(ds, records, port, shown, "00001", "00001", "10\xFEX\xFE-104"));
    EXPECT_EQ(port.beeps(), 2);

    EXPECT_FALSE(MoveItemsToFile(ds, records, port, shown, "00001", "00001", "99\xFEX\xFE-104"));
    EXPECT_EQ(port.messages(), std::vector<std::string>{"Target Folder Not Found"});

    // Moving into folder B within the same file succeeds and saves the tree, so changed() is false
    // afterwards.
    ASSERT_TRUE(MoveItemsToFile(ds, records, port, shown, "00001", "00001", "20\xFEX\xFE-104"));
    int moved = shown.findData("11", TreeList::Match::Exact);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(shown.item(shown.parent(moved)).text, "B");
    EXPECT_FALSE(shown.changed()); // saved
    shown.setSelected(moved, true);
    // An unknown file key is reported as "Target File Not Found".
    EXPECT_FALSE(MoveItemsToFile(ds, records, port, shown, "00001", "NOPE!", ""));
    EXPECT_EQ(port.messages().back(), "Target File Not Found");
}
