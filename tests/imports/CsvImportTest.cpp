/*
 * Drives ImportCsvRows against the ImportHarness data set and checks what lands on disk: note
 * records, the note file's tree, the styles tree and the data set's file list. Each test reads CSV
 * bytes with ReadCsv and builds a CsvImportPlan that maps columns to note sections. It then aims
 * the plan at a folder of file 00001 or at a new file. The tests cover a style made from column
 * names, fields that share or overflow a section, label and title rules, and importing into a new
 * file. They also check that a cancelled import or a failed tree write leaves everything as it
 * was.
 */
#include "imports/CsvImport.h"

#include "ImportHarness.h"
#include "dataset/TreeRecovery.h"
#include "platform/AtomicFile.h"

using namespace norvo;
using norvo::test::ImportHarness;

namespace {

// A fixed stamp put into every plan so that the created field of imported notes can be compared
// exactly.
constexpr const char* kNow = "20240305101112";

CsvTable table(std::string_view bytes)
{
    CsvTable t;
    // A read failure is reported, but the table is still returned so the test goes on and fails on
    // its own checks.
    EXPECT_TRUE(ReadCsv(bytes, t));
    return t;
}

// Each CsvField pairs a column index with a section number counted from 1, as the mapping {3, 5}
// below shows. The tests that keep style 0 also supply newStyleLabels and newStyleTitle.
CsvImportPlan plan(bool names, std::vector<CsvField> fields, long style = 0)
{
    CsvImportPlan p;
    p.firstRowNames = names;
    p.fields = std::move(fields);
    p.styleNumber = style;
    p.now = kNow;
    return p;
}

// Targets a folder of the harness's file 00001 by its index in h.tree: 0 is the file's root item,
// 1 is Trips.
ImportTarget folderOf(ImportHarness& h, int folder)
{
    ImportTarget t;
    t.fileKey = "00001";
    t.tree = &h.tree;
    t.folder = folder;
    return t;
}

// The notes below `folder` of the tree, in tree order.
std::vector<NoteRecord> notesBelow(ImportHarness& h, const TreeList& tree, int folder)
{
    std::vector<NoteRecord> out;
    // Stops at the first item that is not deeper than the folder, which ends its subtree. Each
    // item's record number is parsed from the first field of its data; a missing record fails the
    // test and is skipped.
    for (int i = folder + 1; i < tree.count() && tree.level(i) > tree.level(folder); ++i) {
        std::optional<NoteRecord> r = h.stored(std::atol(GetField2(tree.item(i).data, 1).c_str()));
        EXPECT_TRUE(r) << tree.item(i).text;
        if (r)
            out.push_back(*r);
    }
    return out;
}

} // namespace

TEST(CsvImport, ANewStyleFromTheFieldNamesAndEveryFieldInPlace)
{
    ImportHarness h;
    // Row 1 holds a BOM, a quoted comma, and a quoted CRLF with doubled quotes. Row 2 is
    // Windows-1252 (byte E9) with an empty field, row 3 is all empty, and row 4 has only a phone.
    const CsvTable t =
        table("\xEF\xBB\xBFName,Phone,Notes\r\n"
              "\"Smith, Anna\",555-1234,\"She said \"\"call me\"\"\r\nafter six\"\r\n"
              "Caf\xE9 Noir,,www.example.com\r\n"
              ",,\r\n"
              ",777,\r\n");
    CsvImportPlan p = plan(true, {{0, 1}, {1, 2}, {2, 3}});
    p.newStyleLabels = CsvStyleLabels(t, p.fields, true);
    // From people.2024.csv the expected style title is people: the folder and everything from the
    // first dot are dropped.
    p.newStyleTitle = CsvStyleTitle("/home/me/people.2024.csv");
    ImportTarget target = folderOf(h, 1);
    const ImportOutcome outcome = ImportCsvRows(h.dataSet, h.records, t, p, target, h.styles);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.count, 3); // the row of empty fields makes no note

    const std::optional<NoteRecord> style = h.stored(outcome.styleNumber);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->title, "people");
    // The new style is stored under file key 00000, and its tree item must be the last item of the
    // styles tree.
    EXPECT_EQ(style->fileKey, "00000");
    EXPECT_EQ(style->sections(),
              (std::vector<NoteSection>{{0, "Name:", ""}, {0, "Phone:", ""}, {0, "Notes:", ""}}));
    TreeList styles;
    ASSERT_TRUE(styles.load(h.treePath(kStylesFileKey)));
    EXPECT_EQ(styles.findValue(outcome.styleNumber), styles.count() - 1);

    TreeList onDisk;
    ASSERT_TRUE(onDisk.load(h.treePath("00001")));
    const std::vector<NoteRecord> notes = notesBelow(h, onDisk, 1);
    ASSERT_EQ(notes.size(), 3u);
    // In row order: Trips is not a sorted folder.
    EXPECT_EQ(notes[0].title, "Smith, Anna");
    EXPECT_EQ(notes[0].sectionText(2), "555-1234");
    EXPECT_EQ(notes[0].sectionText(3), "She said \"call me\"\r\nafter six");
    EXPECT_EQ(notes[0].sectionLabel(1), "Name:");
    EXPECT_EQ(notes[0].created, kNow);
    EXPECT_EQ(notes[0].fileKey, "00001");
    // The Windows-1252 byte E9 must arrive as the UTF-8 pair C3 A9.
    EXPECT_EQ(notes[1].sectionText(1), "Caf\xC3\xA9 Noir");
    EXPECT_EQ(notes[1].sectionText(2), "");
    EXPECT_EQ(notes[1].sectionText(3), "www.example.com");
    EXPECT_TRUE(notes[1].sectionHasLinks(3));
    EXPECT_FALSE(notes[1].sectionHasLinks(1));
    // A row whose first mapped field is empty gets the placeholder title.
    EXPECT_EQ(notes[2].title, "* No Title *");
    EXPECT_EQ(notes[2].sectionText(2), "777");
    // Item 2 directly follows Trips (item 1), so the first imported note is Trips' first child.
    EXPECT_EQ(onDisk.item(2).text, "Smith, Anna");
    // A successful import leaves no pending tree writes behind.
    EXPECT_TRUE(PendingTrees(h.dataSet.store()).empty());
}

TEST(CsvImport, CombinedAndOverflowingFieldsJoinWithABlank)
{
    ImportHarness h;
    // Existing style Contact has two sections; field 3 is mapped to section 5, so it lands in
    // section 2 after field 2, which shares section 2 with it.
    const CsvTable t = table("Ann,Lee,\"12 Main St\nFlat 2\",x\n");
    // Fields {1,1} then {0,1} give section 1 the value "Lee Ann": both columns, in field order,
    // joined by a blank. Style -104 has two sections, so {3,5} overflows into section 2 after
    // {2,2}.
    const CsvImportPlan p = plan(false, {{1, 1}, {0, 1}, {2, 2}, {3, 5}}, -104);
    ImportTarget target = folderOf(h, 0);
    const ImportOutcome outcome = ImportCsvRows(h.dataSet, h.records, t, p, target, h.styles);
    ASSERT_TRUE(outcome) << outcome.message;
    // No new style is made, so the outcome's style number stays 0.
    EXPECT_EQ(outcome.styleNumber, 0);
    const std::vector<NoteRecord> notes = notesBelow(h, h.tree, 0);
    ASSERT_EQ(notes.size(), 2u); // Trips and the new note
    const NoteRecord& note = notes[1];
    EXPECT_EQ(note.sectionText(1), "Lee Ann");
    // The LF inside the quoted address is stored as CRLF.
    EXPECT_EQ(note.sectionText(2), "12 Main St\r\nFlat 2 x");
    EXPECT_EQ(note.title, "Lee Ann");
    EXPECT_EQ(note.icon, 3); // the style's icon
    // The new tree item takes picture 13 from Contact's item in the styles tree.
    EXPECT_EQ(h.tree.item(h.tree.count() - 1).pictureNumber, 13);
}

TEST(CsvImport, LabelsAndTitles)
{
    const CsvTable t = table("Name,Phone,Mail\n");
    // Labels run up to the highest mapped section. Section 1 shares columns 0 and 2 and is
    // expected to take Mail from the later field, unmapped section 2 gets a numbered label, and
    // section 3 gets Phone.
    EXPECT_EQ(CsvStyleLabels(t, {{0, 1}, {2, 1}, {1, 3}}, true),
              (std::vector<std::string>{"Mail:", "Field 02:", "Phone:"}));
    EXPECT_EQ(CsvStyleLabels(t, {{0, 2}}, false),
              (std::vector<std::string>{"Field 01:", "Field 02:"}));
    // Titles are trimmed, a line break becomes one blank, and length is capped at 70 characters,
    // not bytes. For example, 69 x plus two two-byte é keeps one é, giving 71 bytes.
    EXPECT_EQ(CsvNoteTitle("  two\r\nlines  "), "two lines");
    EXPECT_EQ(CsvNoteTitle(std::string(80, 'x')), std::string(70, 'x'));
    EXPECT_EQ(CsvNoteTitle(std::string(69, 'x') + "\xC3\xA9\xC3\xA9"),
              std::string(69, 'x') + "\xC3\xA9");
    EXPECT_EQ(CsvNoteTitle(""), "* No Title *");
}

TEST(CsvImport, IntoANewFile)
{
    ImportHarness h;
    const CsvTable t = table("a,b\nc,d\n");
    CsvImportPlan p = plan(false, {{0, 1}, {1, 2}});
    p.newStyleLabels = CsvStyleLabels(t, p.fields, false);
    p.newStyleTitle = "ab";
    ImportTarget target;
    target.newFileName = "Imported";
    target.folderStyle = -102;
    TreeList newTree;
    target.tree = &newTree;
    const ImportOutcome outcome = ImportCsvRows(h.dataSet, h.records, t, p, target, h.styles);
    ASSERT_TRUE(outcome) << outcome.message;
    // 00002 is expected as the key after the harness's 00001. The new file is entered at position
    // 3 of each parallel field list in the parms.
    EXPECT_EQ(outcome.fileKey, "00002");
    const DataSetParms parms = h.fx.readParms();
    EXPECT_EQ(GetField1(parms.fileKeys, 3), "00002");
    EXPECT_EQ(GetField1(parms.fileNames, 3), "Imported");
    EXPECT_EQ(GetField1(parms.fileNoteStyles, 3), std::to_string(outcome.styleNumber));
    TreeList onDisk;
    ASSERT_TRUE(onDisk.load(h.treePath("00002")));
    // Expects the root item named after the new file, then one item per row, since the first row
    // is data; item 2's data is read directly as a record number.
    ASSERT_EQ(onDisk.count(), 3);
    EXPECT_EQ(onDisk.item(0).text, "Imported");
    EXPECT_EQ(onDisk.item(1).text, "a");
    EXPECT_EQ(h.stored(std::atol(onDisk.item(2).data.c_str()))->sectionText(2), "d");
    EXPECT_EQ(h.stored(std::atol(onDisk.item(2).data.c_str()))->fileKey, "00002");
}

TEST(CsvImport, ACancelledOrFailedImportChangesNothing)
{
    // Four runs, each on a fresh harness: cancel while building, cancel while writing, a tree
    // write that fails, and cancel while writing into a new file.
    for (const char* how : {"cancel while building", "cancel while writing", "tree write fails",
                            "new file, cancel while writing"}) {
        ImportHarness h;
        std::string csv = "Name,Phone\n";
        for (int i = 0; i < 500; ++i)
            csv += "n" + std::to_string(i) + "," + std::to_string(i) + "\n";
        const CsvTable t = table(csv);
        CsvImportPlan p = plan(true, {{0, 1}, {1, 2}});
        p.newStyleLabels = CsvStyleLabels(t, p.fields, true);
        p.newStyleTitle = "people";
        const ImportHarness::Snapshot before = h.snapshot();
        const std::vector<TreeItem> treeBefore = h.tree.items();
        const std::vector<TreeItem> stylesBefore = h.styles.items();
        const std::string name = how;
        ImportTarget target = folderOf(h, 1);
        if (name.starts_with("new file")) {
            target = {};
            target.newFileName = "Gone";
        }
        // Returning false cancels the import. The building case cancels once done reaches a
        // quarter of total, the writing case at three quarters, and the failing-write case never
        // cancels.
        ImportProgress progress = [&](std::size_t done, std::size_t total) {
            if (name.find("building") != std::string::npos)
                return done < total / 4;
            if (name.find("writing") != std::string::npos)
                return done < total * 3 / 4;
            return true;
        };
        if (name == "tree write fails")
            h.dataSet.setTreeWriter(AtomicFile::failAfter(10));
        const ImportOutcome outcome =
            ImportCsvRows(h.dataSet, h.records, t, p, target, h.styles, progress);
        EXPECT_FALSE(outcome) << how;
        EXPECT_EQ(outcome.status, name == "tree write fails" ? ImportOutcome::Status::Failed
                                                             : ImportOutcome::Status::Cancelled)
            << how;
        // Nothing may persist. Tree files, the file list, the Nrv0 files, the in-memory trees and
        // any record numbered 100 to 609 must all match their earlier state.
        EXPECT_EQ(h.snapshot(), before) << how;
        EXPECT_EQ(h.tree.items(), treeBefore) << how;
        EXPECT_EQ(h.styles.items(), stylesBefore) << how;
        EXPECT_FALSE(h.anyRecordFrom(100, 510)) << how;
        EXPECT_TRUE(PendingTrees(h.dataSet.store()).empty()) << how;
    }
}

TEST(CsvImport, ANewFileWhoseTreeCannotBeWrittenIsLeftEmptyAndSaysSo)
{
    ImportHarness h;
    const CsvTable t = table("a,b\n");
    CsvImportPlan p = plan(false, {{0, 1}});
    // The existing Contact style is used, so no style record is added.
    p.styleNumber = -104;
    ImportTarget target;
    target.newFileName = "Broken";
    h.dataSet.setTreeWriter(AtomicFile::failAfter(10));
    const ImportOutcome outcome = ImportCsvRows(h.dataSet, h.records, t, p, target, h.styles);
    EXPECT_EQ(outcome.status, ImportOutcome::Status::Failed);
    // The message must name the new file as left empty, and no records numbered 100 to 104 may
    // remain.
    EXPECT_NE(outcome.message.find("\"Broken\" is left empty"), std::string::npos)
        << outcome.message;
    EXPECT_FALSE(h.anyRecordFrom(100, 5));
    EXPECT_TRUE(PendingTrees(h.dataSet.store()).empty());
}
