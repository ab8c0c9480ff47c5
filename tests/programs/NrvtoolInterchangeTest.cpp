// nrvtool export-nvx and import-nvx over a generated data set: what comes back is what went out,
// every record field and the whole tree, under new record numbers in a new file.
#include "records/NoteRecord.h"
#include "store/RecordStore.h"
#include "support/RunNrvtool.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "trees/TreeFile.h"

#include <gtest/gtest.h>
#include <map>

using namespace norvo;
using norvo::test::runNrvtool;
using norvo::test::TempDir;

namespace {

// After VmxBOF, reads records in order with kGetNext until a call returns anything but kStoreOk,
// and maps each one by its key.
std::map<std::string, NoteRecord> allRecords(const std::string& set)
{
    RecordStore store;
    EXPECT_EQ(store.VmxOpen(set + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    std::map<std::string, NoteRecord> records;
    std::string key, p1, p2;
    StoreRecord stored;
    (void)store.VmxBOF();
    while (store.VmxGet(0, RecordStore::kGetNext, key, p1, p2, stored) == kStoreOk)
        records[key] = NoteRecord::fromStoreRecord(stored);
    return records;
}

std::vector<TreeItem> treeOf(const std::string& set, const std::string& key)
{
    std::vector<TreeItem> items;
    EXPECT_TRUE(readTreeFile(set + "/Nrv" + key, items)) << key;
    return items;
}

} // namespace

TEST(NrvtoolInterchange, AFileGoesOutAndComesBackWithEveryFieldAndItsTree)
{
    TempDir dir;
    const std::string set = dir.file("set");
    int exitCode = -1;
    std::string text = runNrvtool({"generate", set, "--notes", "300", "--files", "1", "--seed",
                                   "11", "--appdir", dir.file("app")},
                                  dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;

    // One note of 1 MB among them, whose text holds every byte a stored text may hold.
    const std::vector<TreeItem> before = treeOf(set, "00001");
    std::string bigKey;
    // Item 0 is the root. The first item whose data has an empty field 2 is a note rather than a
    // folder, and its field 1 gives the record key.
    for (std::size_t i = 1; i < before.size() && bigKey.empty(); ++i)
        if (GetField2(before[i].data, 2).empty())
            bigKey = GetField2(before[i].data, 1);
    {
        std::map<std::string, NoteRecord> records = allRecords(set);
        NoteRecord big = records.at(bigKey);
        std::string body;
        // Repeats a line holding control bytes, non-ASCII bytes and CR LF until the body reaches
        // at least 1,000,000 bytes.
        while (body.size() < 1'000'000)
            body += "line \x01\x02 of a large note \xC3\xA9\r\n";
        // Cut to a single section, so the note's whole text is the large body.
        big.sectionCount = 1;
        big.sectionKinds = "1";
        big.sectionLinkFlags = "0";
        big.sectionLabels = "Text:";
        big.sectionTexts = body;
        // The store lives only in this block, which ends before nrvtool runs against the same data
        // set.
        RecordStore store;
        ASSERT_EQ(store.VmxOpen(set + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
                  kStoreOk);
        ASSERT_EQ(store.VmxPut(big.key(), big.toStoreRecord()), kStoreOk);
    }

    text = runNrvtool({"export-nvx", set, "00001", dir.file("all.nvx")}, dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    text = runNrvtool({"import-nvx", set, dir.file("all.nvx")}, dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    EXPECT_NE(text.find("into file 00002"), std::string::npos) << text;

    const std::vector<TreeItem> after = treeOf(set, "00002");
    // Same item count and order. Items are compared index by index from 1, so the roots are not
    // compared.
    ASSERT_EQ(after.size(), before.size());
    const std::map<std::string, NoteRecord> records = allRecords(set);
    std::map<std::string, bool> numbersSeen;
    for (std::size_t i = 1; i < before.size(); ++i) {
        const TreeItem& was = before[i];
        const TreeItem& is = after[i];
        EXPECT_EQ(is.text, was.text) << i;
        EXPECT_EQ(is.level, was.level) << i;
        EXPECT_EQ(is.sorted, was.sorted) << i;
        EXPECT_EQ(GetField2(is.data, 2), GetField2(was.data, 2)) << i;
        EXPECT_EQ(GetField2(is.data, 3), GetField2(was.data, 3)) << i;
        const std::string oldKey = GetField2(was.data, 1);
        const std::string newKey = GetField2(is.data, 1);
        // The copy gets fresh record numbers, and no number may be given twice.
        EXPECT_NE(newKey, oldKey);
        EXPECT_FALSE(numbersSeen[newKey]) << "number given twice: " << newKey;
        numbersSeen[newKey] = true;

        // Every field but the number, the file and the number in the tree string (which a
        // note's record now carries too, as its item does).
        NoteRecord original = records.at(oldKey);
        NoteRecord copy = records.at(newKey);
        EXPECT_EQ(copy.fileKey, "00002");
        original.number = copy.number;
        original.fileKey = copy.fileKey;
        // The copy's message number is expected to be 0.
        original.messageNumber = 0;
        original.treeString = PutField2(original.treeString, 1, newKey);
        EXPECT_EQ(copy, original) << "record " << oldKey;
    }
    std::size_t big = 1;
    // Finds the big note's index in the old tree; the same index in the new tree holds its copy.
    while (GetField2(before[big].data, 1) != bigKey)
        ++big;
    // The copy kept the whole body of at least 1,000,000 bytes.
    EXPECT_GE(records.at(GetField2(after[big].data, 1)).sectionTexts.size(), 1'000'000u);
}

TEST(NrvtoolInterchange, AFolderAloneAndTheRefusals)
{
    TempDir dir;
    const std::string set = dir.file("set");
    int exitCode = -1;
    std::string text = runNrvtool({"generate", set, "--notes", "40", "--files", "1", "--seed", "4",
                                   "--appdir", dir.file("app")},
                                  dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    const std::vector<TreeItem> tree = treeOf(set, "00001");
    std::size_t folder = 1;
    // The first item with "X" in field 2 of its data is a folder.
    while (folder < tree.size() && GetField2(tree[folder].data, 2) != "X")
        ++folder;
    ASSERT_LT(folder, tree.size());
    // A record number after the file key exports only that folder and what lies under it.
    text = runNrvtool(
        {"export-nvx", set, "00001", GetField2(tree[folder].data, 1), dir.file("one.nvx")}, dir,
        &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    text = runNrvtool({"import-nvx", set, dir.file("one.nvx")}, dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    const std::vector<TreeItem> made = treeOf(set, "00002");
    // A folder alone comes under a root of its own, named after the interchange file.
    ASSERT_GE(made.size(), 2u);
    // "one" is the base name of one.nvx.
    EXPECT_EQ(made[0].text, "one");
    EXPECT_EQ(made[1].text, tree[folder].text);

    // Unreadable input and an unknown folder number each exit with 1; missing arguments exit with
    // 2.
    TempDir::writeTo(dir.file("junk.nvx"), "junk");
    text = runNrvtool({"import-nvx", set, dir.file("junk.nvx")}, dir, &exitCode);
    EXPECT_EQ(exitCode, 1) << text;
    text = runNrvtool({"export-nvx", set, "00001", "999999", dir.file("x.nvx")}, dir, &exitCode);
    EXPECT_EQ(exitCode, 1) << text;
    text = runNrvtool({"export-nvx", set}, dir, &exitCode);
    EXPECT_EQ(exitCode, 2) << text;
}
