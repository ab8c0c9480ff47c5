/*
 * Tests exporting part of a note tree to an interchange list and importing such a list back,
 * against a data set the Harness builds the same way for every test. The harness stores three
 * records, writes a four-item tree file for file "00001", opens the data set and loads the tree.
 * Export tests check which items and header fields MakeInterchangeItems produces from the
 * selection or the current item. Import tests check renumbering from the next record number (100),
 * where new items land in the tree, that the tree file on disk matches the tree, and that a
 * failure changes neither records nor tree. The sealed-note test builds its own sealed data set.
 */
#include "dataset/Interchange.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "records/RecordString.h"
#include "records/StylePaths.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "support/SealedDataSet.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;

namespace {

// Fixed time given both to Records and to every import, so stored dates and the export header are
// predictable; the header shows it as "05 Mar 2024".
constexpr const char* kNow = "20240305101112";

// The section text is the title plus " text", so a copy can be recognised by content, as with
// "Rome text" after import.
NoteRecord record(std::int32_t number, const std::string& title, const std::string& tree = {})
{
    NoteRecord r;
    r.number = number;
    r.created = "20230101000000";
    r.fileKey = "00001";
    r.treeString = tree;
    r.title = title;
    r.sectionCount = 1;
    r.sectionKinds = "1";
    r.sectionLinkFlags = "0";
    r.sectionLabels = "Text:";
    r.sectionTexts = title + " text";
    return r;
}

TreeItem item(const std::string& text, int level, const std::string& data)
{
    TreeItem i;
    i.text = text;
    i.level = level;
    i.data = data;
    return i;
}

// The data set of the fixture, open for update, with file "00001" holding
//   New File / Trips (folder 5) / Rome (6), and Mail (7, owning message 3) at the top.
class Harness
{
public:
    // Members are built in declaration order, so fx, port and hooks exist before dataSet and
    // records use them; the clock lambda pins Records to kNow.
    Harness() : dataSet(port, hooks), records(dataSet, port, {}, nullptr, [] { return kNow; })
    {
        // Next record number 100 is why imported copies are numbered 100, 101, 102 in the import
        // tests.
        fx.parms.nextRecordNumber = 100;
        fx.writeParms();
        // Records go straight into the store, which is closed again so that OpenNoteFile can open
        // it afterwards.
        RecordStore store;
        EXPECT_EQ(
            store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
            kStoreOk);
        NoteRecord mail = record(7, "Mail");
        // Mail owns message 3; the import test checks that its copy gets message number 0 while
        // note 7 keeps 3.
        mail.messageNumber = 3;
        for (const NoteRecord& r : {record(5, "Trips", "5\xFEX\xFE-104"), record(6, "Rome"), mail})
            EXPECT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
        EXPECT_EQ(store.VmxClose(), kStoreOk);
        // Tree by index: 0 root, 1 Trips (level 1), 2 Rome beneath it (level 2), 3 Mail back at
        // level 1.
        const std::vector<TreeItem> items = {item("New File", 0, "0\xFEZ2"),
                                             item("Trips", 1, "5\xFEX\xFE-104"),
                                             item("Rome", 2, "6"), item("Mail", 1, "7")};
        EXPECT_TRUE(writeTreeFile(treePath(), items));
        EXPECT_TRUE(dataSet.OpenDataSetParms(fx.dataSetPath));
        EXPECT_TRUE(dataSet.OpenNoteFile(fx.system));
        EXPECT_TRUE(tree.load(treePath()));
        styles.add(-104, "General\\");
        styles.add(-102, "Folders\\Plain\\");
    }

    std::string treePath() const { return fx.dataSetPath + "/Nrv00001"; }
    // Returns nullopt when no record has that number, so tests can assert that a number was never
    // used.
    std::optional<NoteRecord> stored(long number)
    {
        NoteRecord r;
        if (!records.ReadRecordByKey(std::to_string(number), r))
            return std::nullopt;
        return r;
    }
    // Exports from whatever selection or current index the test has set; a failed export is
    // reported through EXPECT but the partly filled file is still returned.
    InterchangeFile make()
    {
        InterchangeFile file;
        EXPECT_TRUE(
            MakeInterchangeItems(dataSet, records, port, styles, tree, "00001", kNow, file));
        return file;
    }
    // Always overwrites options.now with kNow; the result is the count of imported items, 0 when
    // the import is refused.
    long import(const std::vector<TreeItem>& items, InterchangeImport options = {})
    {
        options.now = kNow;
        return ImportInterchangeItems(dataSet, records, port, styles, tree, "00001", items,
                                      options);
    }

    DataSetFixture fx;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet;
    Records records;
    StylePathList styles;
    TreeList tree;
};

InterchangeImport mode(std::string mode, bool newFile, std::string fileName)
{
    InterchangeImport options;
    options.mode = std::move(mode);
    options.newFile = newFile;
    options.fileName = std::move(fileName);
    return options;
}

} // namespace

// With nothing selected the current item is exported with everything below it: Trips then Rome,
// with levels lowered by one, so Rome at tree level 2 comes out at level 1.
TEST(Interchange, MakesAFolderWithEverythingBelowItAndItsRecords)
{
    Harness h;
    h.tree.setCurrentIndex(1);
    const InterchangeFile file = h.make();
    ASSERT_EQ(file.items.size(), 2u);
    EXPECT_EQ(file.items[0].text, "Trips");
    EXPECT_EQ(file.items[1].level, 1);
    EXPECT_EQ(file.items[0].data, RecordToString(*h.stored(5), h.styles));
    EXPECT_EQ(file.items[1].data, RecordToString(*h.stored(6), h.styles));
    EXPECT_EQ(file.header.itemCount, "2");
    EXPECT_EQ(file.header.dateMade, "05 Mar 2024");
    EXPECT_EQ(file.header.sourceFileName, "");
    EXPECT_EQ(file.header.version, "V5");
    EXPECT_EQ(file.header.importMode, "V5");
    EXPECT_EQ(file.header.noteStyleName, "General");
    EXPECT_EQ(file.header.folderStyleName, "Plain");
}

// Selecting the root exports all four items; since the root has no stored record, item 0 carries a
// fresh import record built from the file key, file name and time.
TEST(Interchange, TheWholeFileCarriesItsNameAndAFreshRootRecord)
{
    Harness h;
    h.tree.setSelected(0, true);
    const InterchangeFile file = h.make();
    ASSERT_EQ(file.items.size(), 4u);
    EXPECT_EQ(file.header.sourceFileName, "New File");
    NoteRecord root;
    ASSERT_TRUE(StringToRecord(file.items[0].data, root, h.styles));
    EXPECT_EQ(root, FreshImportRecord("00001", "New File", kNow));
}

// Rome (level 2) and Mail (level 1) are selected together, so the export is refused and the
// selection cut back to the current item, index 3.
TEST(Interchange, ItemsAtDifferentLevelsAreRefusedAndTheSelectionReduced)
{
    Harness h;
    h.tree.setSelected(2, true);
    h.tree.setSelected(3, true);
    h.tree.setCurrentIndex(3);
    InterchangeFile file;
    EXPECT_FALSE(
        MakeInterchangeItems(h.dataSet, h.records, h.port, h.styles, h.tree, "00001", kNow, file));
    EXPECT_EQ(
        h.port.messages(),
        std::vector<std::string>{"To Export Multiple Items, All must be at the same Indent Level"});
    EXPECT_EQ(h.tree.selectedIndexes(), std::vector<int>{3});
}

// Trips and Mail share level 1, so the export holds Trips, Rome and Mail; with Rome current the
// copies go under Trips, the folder that holds it.
TEST(Interchange, ImportGivesNewNumbersUnderTheCurrentFolderAndWritesTheTree)
{
    Harness h;
    h.tree.setSelected(1, true);
    h.tree.setSelected(3, true);
    const InterchangeFile file = h.make();
    ASSERT_EQ(file.items.size(), 3u);

    // Into the folder that holds the current note.
    h.tree.clearSelection();
    h.tree.setCurrentIndex(2);
    EXPECT_EQ(h.import(file.items, mode("1", false, "")), 3);
    EXPECT_TRUE(h.port.messages().empty());

    std::vector<TreeItem> onDisk;
    ASSERT_TRUE(readTreeFile(h.treePath(), onDisk));
    EXPECT_EQ(onDisk, h.tree.items());
    EXPECT_FALSE(h.tree.changed());
    // The copied folder keeps Trips' data with its leading 5 replaced by the new number 100.
    const int folder = h.tree.findData("100\xFEX\xFE-104");
    ASSERT_GE(folder, 0);
    EXPECT_EQ(h.tree.parent(folder), 1);
    EXPECT_TRUE(h.tree.item(folder).sorted);
    EXPECT_EQ(h.tree.item(h.tree.findData("101")).level, 3);
    EXPECT_EQ(h.tree.item(h.tree.findData("102")).text, "Mail");
    EXPECT_EQ(h.tree.currentIndex(), 1);
    EXPECT_EQ(h.tree.selectedCount(), 2);

    for (long number : {100L, 101L, 102L}) {
        std::optional<NoteRecord> r = h.stored(number);
        ASSERT_TRUE(r) << number;
        EXPECT_EQ(r->fileKey, "00001");
        // The message file stays with the note it came from.
        EXPECT_EQ(r->messageNumber, 0);
    }
    EXPECT_EQ(h.stored(101)->sectionTexts, "Rome text");
    EXPECT_EQ(h.stored(100)->treeString, "100\xFEX\xFE-104");
    EXPECT_EQ(h.stored(7)->messageNumber, 3);
}

// One item claims the root's data and another file key, one has empty data and one has unparseable
// data; all three still become ordinary items with fresh numbers 100 to 102 in file "00001", and
// number 42 is never stored.
TEST(Interchange, AHostileListCannotMakeARootOrLeaveAnItemWithoutARecord)
{
    Harness h;
    h.tree.setCurrentIndex(0);
    NoteRecord claimsRoot = record(42, "Sneaky", "42\xFEZ2");
    claimsRoot.fileKey = "DELTD";
    const std::vector<TreeItem> items = {item("Sneaky", 0, RecordToString(claimsRoot, h.styles)),
                                         item("Lost", 1, ""), item("Child", 2, "V51\xFFjunk")};
    EXPECT_EQ(h.import(items), 3);
    EXPECT_EQ(h.tree.item(h.tree.findData("100\xFEX")).text, "Sneaky");
    EXPECT_EQ(h.stored(100)->fileKey, "00001");
    EXPECT_EQ(h.stored(101)->treeString, "101\xFEX");
    EXPECT_EQ(h.stored(101)->title, "Lost");
    EXPECT_EQ(h.stored(102)->treeString, "102");
    EXPECT_FALSE(h.stored(42));
}

// Whole file: four items, the exported root replaced by "Copy", three records 100 to 102, so 103
// stays free. Folder only: Trips and Rome (2 items) under a made root, records 100 and 101, so 102
// stays free.
TEST(Interchange, ANewFileTakesTheExportedRootOrGetsOne)
{
    for (const bool wholeFile : {true, false}) {
        SCOPED_TRACE(wholeFile);
        Harness h;
        h.tree.setSelected(wholeFile ? 0 : 1, true);
        const InterchangeFile file = h.make();
        // The caller has made the new file and shows its (empty) tree.
        h.tree.clear();
        EXPECT_EQ(h.import(file.items, mode("", true, "Copy")),
                  static_cast<long>(file.items.size()));
        ASSERT_GT(h.tree.count(), 0);
        EXPECT_EQ(h.tree.item(0).text, "Copy");
        EXPECT_EQ(h.tree.item(0).data, "0\xFEZ2");
        EXPECT_EQ(h.tree.subtreeEnd(0), h.tree.count());
        EXPECT_EQ(h.tree.count(), wholeFile ? 4 : 3);
        EXPECT_EQ(h.tree.item(1).text, "Trips");
        EXPECT_FALSE(h.stored(0));
        EXPECT_EQ(h.stored(wholeFile ? 103 : 102), std::nullopt);
    }
}

// A tree writer made to fail part-way must roll the import back: 0 imported, one message, the tree
// in memory and on disk still as before, and no record 100 or 101.
TEST(Interchange, AFailedTreeWriteLeavesTheDataSetAsItWas)
{
    Harness h;
    h.tree.setCurrentIndex(1);
    const InterchangeFile file = h.make();
    const std::vector<TreeItem> before = h.tree.items();
    h.dataSet.setTreeWriter(AtomicFile::failAfter(10));
    EXPECT_EQ(h.import(file.items), 0);
    ASSERT_EQ(h.port.messages().size(), 1u);
    EXPECT_NE(h.port.messages()[0].find("nothing was changed"), std::string::npos);
    EXPECT_EQ(h.tree.items(), before);
    EXPECT_FALSE(h.stored(100));
    EXPECT_FALSE(h.stored(101));
    std::vector<TreeItem> onDisk;
    ASSERT_TRUE(readTreeFile(h.treePath(), onDisk));
    EXPECT_EQ(onDisk.size(), 4u);
}

// The parms file is swapped for a symlink to its own content; the test expects no record number to
// be taken then, so the import returns 0 with one message and nothing added.
TEST(Interchange, NoRecordNumberMeansNothingIsImported)
{
    Harness h;
    h.tree.setCurrentIndex(1);
    const InterchangeFile file = h.make();
    const std::string parms = h.fx.dataSetPath + "/NrvParms.Dir";
    std::filesystem::rename(parms, h.fx.dir.file("parms-kept"));
    std::filesystem::create_symlink(h.fx.dir.file("parms-kept"), parms);
    EXPECT_EQ(h.import(file.items), 0);
    EXPECT_EQ(h.port.messages().size(), 1u);
    EXPECT_EQ(h.tree.count(), 4);
    EXPECT_FALSE(h.stored(100));
}

// Next record number 50, so the imported copy of sealed note 7 becomes note 50.
TEST(Interchange, ASealedNoteIsSealedAgainUnderItsNewNumber)
{
    test::SealedDataSet d;
    d.fx.parms.nextRecordNumber = 50;
    d.fx.writeParms();
    NoteRecord secret = test::SealedDataSet::note(7, {{1, "Secret", "the texts"}});
    d.seed({secret});
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord("long enough"));
    const std::string texts = secret.sectionTexts;
    // The texts are sealed by hand with a pair starting with the note number, and the sealed flag
    // set to match.
    secret.sectionTexts = *d.sealer.seal(texts, {7, 1});
    secret.flags |= NoteRecord::kSealedFlag;
    ASSERT_EQ(d.records.WriteRecord(secret), kStoreOk);

    StylePathList styles;
    TreeList tree;
    tree.addItem("New File");
    tree.setData(0, "0\xFEZ2");
    tree.setData(tree.addChild(0, "Secret"), "7");
    tree.setCurrentIndex(1);
    InterchangeFile file;
    ASSERT_TRUE(
        MakeInterchangeItems(d.dataSet, d.records, d.port, styles, tree, "00001", kNow, file));
    // The export runs with the sealed note current; the import then runs with the root current, so
    // the copy goes under the root.
    tree.setCurrentIndex(0);
    InterchangeImport options;
    options.now = kNow;
    // The sealer is handed to the import so it can seal the copy again under its new number.
    options.sealer = &d.sealer;
    ASSERT_EQ(ImportInterchangeItems(d.dataSet, d.records, d.port, styles, tree, "00001",
                                     file.items, options),
              1);

    const std::optional<NoteRecord> copy = d.stored(50);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isSealed());
    // Sealed for its own number: it opens as note 50 and no longer as note 7.
    EXPECT_EQ(d.sealer.open(copy->sectionTexts, {50, 1}), texts);
    EXPECT_FALSE(d.sealer.open(copy->sectionTexts, {7, 1}));
}
