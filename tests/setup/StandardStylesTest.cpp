/*
 * Tests the standard style installer and the style interchange import and export against an open
 * data set from DataSetFixture. SetUp writes the shipped styles to the program directory, then
 * opens the data set and its note file. styles is a TreeList that the calls fill alongside the
 * stored style tree 00000, which storedValues reads back. Standard styles keep their negative
 * record numbers, while an entry with a zero or positive number is stored under the next free
 * positive number.
 */
#include "setup/StandardStyles.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/TreeFiles.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Fixed stamp expected in the created field of each installed standard style.
constexpr const char* kNow = "20240315101500";

// An open data set without styles, and the shipped standard styles in its program directory.
class Opened : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteStyleInterchangeFile(StandardStylesPath(appDir()),
                                              ShippedStandardStyles("20240101")));
        ASSERT_TRUE(dataSet.OpenDataSetParms(fixture.dataSetPath));
        ASSERT_TRUE(dataSet.OpenNoteFile(fixture.system));
    }
    std::string appDir() const { return fixture.dir.path().string(); }
    // Item values of the stored style tree in stored order, skipping the root at index 0.
    std::vector<long> storedValues()
    {
        TreeList tree;
        std::string used;
        EXPECT_TRUE(LoadTreeFile(dataSet, tree, "00000", used));
        std::vector<long> values;
        for (int i = 1; i < tree.count(); ++i)
            values.push_back(static_cast<long>(tree.item(i).value));
        return values;
    }

    // Member order matters: dataSet is built from port and hooks, and records from dataSet, so
    // each is declared after what it uses.
    test::DataSetFixture fixture;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet dataSet{port, hooks};
    Records records{dataSet, port};
    TreeList styles;
};

} // namespace

TEST_F(Opened, ADataSetWithoutStyleBookmarksGetsEveryStandardStyle)
{
    StyleImportResult result = InstallStandardStyles(dataSet, port, styles, appDir(), kNow);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.imported, 6);
    EXPECT_TRUE(port.messages().empty());
    // Stored order is alphabetical by name, not by number: Bookmarks -101, Local Files -103,
    // Norvo! Downloads -100, and so on.
    EXPECT_EQ(storedValues(), (std::vector<long>{-101, -103, -100, -105, -102, -104}));
    for (long id = -105; id <= -100; ++id) {
        ASSERT_TRUE(records.ReadStyle(id)) << id;
        EXPECT_EQ(records.styleBuffer().created, kNow);
    }
    // Standard styles bring their own negative numbers, so no ordinary record number is used up.
    EXPECT_EQ(dataSet.parms().nextRecordNumber, 1);
    // Once there, nothing more is needed.
    EXPECT_EQ(StandardStylesNeeded(styles), std::nullopt);
    EXPECT_EQ(InstallStandardStyles(dataSet, port, styles, appDir(), kNow).imported, 0);
}

TEST_F(Opened, OnlyAMissingScannedImagesStyleIsAddedAndTheOthersAreKept)
{
    ASSERT_TRUE(InstallStandardStyles(dataSet, port, styles, appDir(), kNow));
    // Dropping only the Scanned Images item and renaming Bookmarks makes a partial install.
    // StandardStylesNeeded then reports the missing style, and a second install adds just that one
    // while keeping the edited title.
    styles.removeItem(styles.findValue(kStyleScannedImages));
    ASSERT_TRUE(records.ReadStyle(kStyleBookmarks));
    NoteRecord edited = records.styleBuffer();
    edited.title = "My Bookmarks";
    ASSERT_EQ(records.WriteRecord(edited), kStoreOk);

    EXPECT_EQ(StandardStylesNeeded(styles), kStyleScannedImages);
    StyleImportResult result = InstallStandardStyles(dataSet, port, styles, appDir(), kNow);
    EXPECT_EQ(result.imported, 1);
    ASSERT_TRUE(records.ReadStyle(kStyleBookmarks));
    EXPECT_EQ(records.styleBuffer().title, "My Bookmarks");
    // Six kept styles plus the one added, under the root, make seven items.
    EXPECT_EQ(styles.count(), 7);
}

TEST_F(Opened, ImportingAStandardStyleAgainLeavesOneItemForIt)
{
    StyleInterchangeFile file = ShippedStandardStyles("20240101");
    // Importing the same standard style twice leaves a single tree item for it, shown bold.
    ASSERT_TRUE(ImportStylesUnseen(dataSet, port, styles, file, kStyleNotes, kNow));
    ASSERT_TRUE(ImportStylesUnseen(dataSet, port, styles, file, kStyleNotes, kNow));
    EXPECT_EQ(storedValues(), std::vector<long>{kStyleNotes});
    EXPECT_TRUE(styles.item(1).bold);
}

TEST_F(Opened, APositiveNumberInAStyleFileNeverOverwritesARecord)
{
    // Record 7 is an ordinary note and the next free number is 8, so a style file asking for 7
    // must be stored as 8 and shown not bold.
    NoteRecord note;
    ClearRecord(note);
    note.number = 7;
    note.fileKey = "00001";
    note.title = "A note";
    ASSERT_EQ(records.WriteRecord(note), kStoreOk);
    dataSet.parms().nextRecordNumber = 8;

    StyleInterchangeFile file;
    StyleInterchangeEntry hostile;
    hostile.name = "Hostile";
    hostile.recordNumber = 7;
    hostile.sectionCount = 1;
    file.styles = {hostile};
    StyleImportResult result = ImportStylesUnseen(dataSet, port, styles, file, 0, kNow);
    EXPECT_EQ(result.imported, 1);

    ASSERT_TRUE(records.ReadRecordByKey("7"));
    EXPECT_EQ(records.importBuffer().title, "A note");
    ASSERT_TRUE(records.ReadStyle(8));
    EXPECT_EQ(records.styleBuffer().title, "Hostile");
    EXPECT_EQ(storedValues(), std::vector<long>{8});
    EXPECT_FALSE(styles.item(1).bold);
}

// A style file whose second style needs a new number while NrvParms.Dir cannot be written:
// the first style, already in the batch, goes back with it, and only the fatal message shows.
TEST_F(Opened, AnImportThatCannotStoreANumberLeavesNothing)
{
    dataSet.parms().nextRecordNumber = 8;
    StyleInterchangeFile file;
    StyleInterchangeEntry standard;
    standard.name = "Standard Notes";
    standard.recordNumber = -104;
    standard.sectionCount = 1;
    StyleInterchangeEntry own = standard;
    own.name = "Own";
    own.recordNumber = 3;
    file.styles = {standard, own};
    const std::string parms = fixture.dataSetPath + "/NrvParms.Dir";
    // Moving NrvParms.Dir away and leaving a symlink in its place makes the write of the new next
    // number fail.
    std::filesystem::rename(parms, fixture.dir.file("parms-kept"));
    std::filesystem::create_symlink(fixture.dir.file("parms-kept"), parms);

    StyleImportResult result = ImportStylesUnseen(dataSet, port, styles, file, 0, kNow);
    EXPECT_EQ(result.imported, 0);
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find(parms), std::string::npos);
    // Neither the standard style already in the batch nor the numbered one is stored, and the tree
    // stays empty.
    EXPECT_FALSE(records.RecordExistsExactly("-104"));
    EXPECT_FALSE(records.RecordExistsExactly("8"));
    EXPECT_EQ(styles.count(), 0);
}

TEST_F(Opened, AMissingOrDamagedStandardFileIsReportedAndNothingChanges)
{
    const std::string path = StandardStylesPath(appDir());
    // A missing file and a damaged one each give one message, and nothing is imported in either
    // case.
    std::remove(path.c_str());
    EXPECT_FALSE(InstallStandardStyles(dataSet, port, styles, appDir(), kNow));
    test::TempDir::writeTo(path, "1\x03\x03\x03"
                                 "2");
    EXPECT_FALSE(InstallStandardStyles(dataSet, port, styles, appDir(), kNow));
    const std::vector<std::string> shown = port.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Standard Styles file (" + path + ") is missing!");
    // The read error message must start with the path and a CRLF; the rest of it is not checked.
    EXPECT_EQ(shown[1].rfind("Unable to read file " + path + "\r\n", 0), 0u) << shown[1];
    EXPECT_EQ(styles.count(), 0);
    EXPECT_FALSE(records.RecordExistsExactly("-101"));
}

TEST_F(Opened, OnlyTheChosenStylesAreImportedAndAnOrdinaryStyleTwiceMakesTwo)
{
    StyleInterchangeFile file = ShippedStandardStyles("20240101");
    StyleInterchangeEntry recipe = file.styles[0];
    recipe.name = "Recipe";
    recipe.recordNumber = 0;
    file.styles.push_back(recipe);
    // Only the last entry, the Recipe with number 0, is chosen; importing it twice gives two
    // records with distinct positive numbers, both titled Recipe.
    std::vector<bool> chosen(file.styles.size(), false);
    chosen.back() = true;
    ASSERT_EQ(ImportChosenStyles(dataSet, port, styles, file, chosen, kNow).imported, 1);
    ASSERT_EQ(ImportChosenStyles(dataSet, port, styles, file, chosen, kNow).imported, 1);
    const std::vector<long> values = storedValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_GT(values[0], 0);
    EXPECT_GT(values[1], 0);
    EXPECT_NE(values[0], values[1]);
    for (long value : values) {
        NoteRecord style;
        ASSERT_TRUE(records.ReadRecordByKey(std::to_string(value), style));
        EXPECT_EQ(UnescapeDelims(style.title), "Recipe");
    }
}

TEST_F(Opened, AStyleFileHoldsEveryStyleFromTheRootOrTheSelectedOnes)
{
    ASSERT_TRUE(
        ImportStylesUnseen(dataSet, port, styles, ShippedStandardStyles("20240101"), 0, kNow).ok);
    StyleInterchangeFile ordinary;
    StyleInterchangeEntry own;
    own.name = "Recipe";
    own.sectionCount = 1;
    own.sectionLabels = "Serves:";
    own.iconNumber = 12;
    ordinary.styles = {own};
    ASSERT_TRUE(ImportChosenStyles(dataSet, port, styles, ordinary, {true}, kNow).ok);
    // The Recipe took the last number handed out, nextRecordNumber - 1, and findValue gives its
    // tree index.
    const int recipe =
        styles.findValue(static_cast<std::int64_t>(dataSet.parms().nextRecordNumber) - 1);
    ASSERT_GT(recipe, 0);

    // With the root current, every style below it is exported; with a non-root item current, only
    // the selected items are.
    styles.setCurrentIndex(0);
    const StyleInterchangeFile all = MakeStyleInterchange(records, styles, "20240320");
    EXPECT_EQ(all.written, "20240320");
    ASSERT_EQ(static_cast<int>(all.styles.size()), styles.count() - 1);

    styles.setCurrentIndex(recipe);
    styles.setSelected(recipe, true);
    const int standard = styles.findValue(-104);
    styles.setSelected(standard, true);
    const StyleInterchangeFile chosen = MakeStyleInterchange(records, styles, "20240320");
    ASSERT_EQ(chosen.styles.size(), 2u);
    for (const StyleInterchangeEntry& entry : chosen.styles) {
        if (entry.name == "Recipe") {
            // An ordinary style's number stays at home: it takes a new one where it goes.
            EXPECT_EQ(entry.recordNumber, 0);
            EXPECT_EQ(entry.sectionLabels, "Serves:");
        } else {
            EXPECT_EQ(entry.recordNumber, -104);
        }
    }
    // What is written reads back as it was made.
    const std::string path = fixture.dir.file("out.nvs");
    ASSERT_TRUE(WriteStyleInterchangeFile(path, chosen));
    StyleInterchangeFile read;
    ASSERT_TRUE(ReadStyleInterchangeFile(path, read));
    EXPECT_EQ(read, chosen);
}
