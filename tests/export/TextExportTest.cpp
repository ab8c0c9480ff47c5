/*
 * Tests WriteTextExport in its structured, CSV and plain forms, and the helpers WrapText and
 * TextExportFileName. The shared tree has a sorted folder and a closed inner folder. The fixture
 * fixes the date and file name so headers compare exactly. run() writes into a string and keeps
 * the result counts for the checks. Only the root is selected unless a test changes the selection.
 */
#include "export/TextExport.h"

#include "ExportFixture.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::buildTree;
using norvo::test::MapNotes;
using Form = TextExportOptions::Form;
using CsvLabels = TextExportOptions::CsvLabels;

namespace {

class TextExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Root (no record) > Folder (sorted) > {Alpha, Beta (closed) > Hidden}; Last.
        buildTree(tree, {{0, "File", 0},
                         {1, "Folder", 10, true},
                         {2, "Alpha", 11},
                         {2, "Beta", 12, true},
                         {3, "Hidden", 14},
                         {1, "Last", 13}});
        tree.setSorted(1, true);
        // Item 3 is Beta, so Hidden sits under a closed folder.
        tree.setExpanded(3, false);
        notes.add(10, {{0, "Folder:", "F, one"}});
        notes.add(11, {{0, "Name:", "Zoë \"Z\""}, {1, "", "line one\r\nline two"}}, 5);
        notes.add(12, {{3, " 1. ", "first"}, {2, "x", "bullet"}});
        notes.add(13, {{0, "Title", "last"}});
        notes.add(14, {{0, "Title", "hidden"}});
        options.today = "2024/05/06";
        options.fileName = "New File";
    }

    std::string run()
    {
        std::string out;
        result = WriteTextExport(tree, work, notes, options, out);
        return out;
    }

    TreeList tree;
    TreeList work;
    MapNotes notes;
    TextExportOptions options;
    TextExportResult result;
};

// With expand off, the record-less root and the hidden item are skipped, which leaves four notes.
TEST_F(TextExportTest, StructuredTextCountsNotesAndCharactersAndKeepsLineBreaks)
{
    options.form = Form::Structured;
    options.expand = false;
    // After a three-line header, each section line gives item order, level, F or N, section index,
    // a kind letter (L, F, N or B for kinds 0, 1, 3, 2), the label length, the data length in
    // characters, then label and data. "Zoë \"Z\"" is 8 bytes but counts as 7, and the CR LF
    // inside the data is kept as written.
    EXPECT_EQ(run(), "Norvo! File Exported on 2024/05/06\r\n"
                     "Description=No Description\r\n"
                     "FileName=New File\r\n"
                     "1,1,F,1,L,7,6,Folder:,F, one,1\r\n"
                     "2,2,N,1,L,5,7,Name:,Zoë \"Z\",5\r\n"
                     "2,2,N,2,F,0,18,,line one\r\nline two\r\n"
                     "3,2,F,1,N,2,5,1.,first,2\r\n"
                     "3,2,F,2,B,1,6,.,bullet\r\n"
                     "4,1,N,1,L,5,4,Title,last,3\r\n");
    EXPECT_EQ(result.notesWritten, 4) << "the root has no note and a closed folder hides its items";
    EXPECT_EQ(work.count(), 0);
}

// Only Alpha is selected. Quotes are doubled and CR LF inside data becomes a blank, so each note
// stays on one line. Exclude writes data only, FirstLine adds a line of labels first, and
// EachField puts each label before its data.
TEST_F(TextExportTest, CsvDoublesQuotesAndKeepsEachNoteOnOneLine)
{
    options.form = Form::Csv;
    tree.setSelected(0, false);
    tree.setSelected(2, true);
    struct Case
    {
        CsvLabels labels;
        std::string out;
    };
    const std::vector<Case> cases = {
        {CsvLabels::Exclude, "\"Zoë \"\"Z\"\"\",\"line one line two\"\r\n"},
        {CsvLabels::FirstLine, "\"Name:\",\"\"\r\n\"Zoë \"\"Z\"\"\",\"line one line two\"\r\n"},
        {CsvLabels::EachField, "\"Name:\",\"Zoë \"\"Z\"\"\",\"\",\"line one line two\"\r\n"},
    };
    for (const Case& c : cases) {
        options.csvLabels = c.labels;
        EXPECT_EQ(run(), c.out);
    }
}

// Lines end in a bare line feed, and a blank line follows the header. With width 24, labels are
// padded to column 14 and text wraps at 10: "one two three" is 13 characters, so it breaks after
// "two", and continuation lines are indented 14. A label longer than the pad is followed by two
// blanks. Kind-1 text has no label column, and kind 2 shows "  ." as its label.
TEST_F(TextExportTest, PlainTextPadsLabelsAndIndentsWrappedLines)
{
    tree.setSelected(0, false);
    tree.setSelected(2, true);
    notes.add(11, {{0, "Name:", "one two three four five six"},
                   {0, "A very long label", "x"},
                   {1, "", "free text"},
                   {2, "", "item"}});
    options.wrapWidth = 14 + 10;
    options.description = "Mine";
    EXPECT_EQ(run(), "Norvo! File Exported on 2024/05/06\n"
                     "Description=Mine\n"
                     "FileName=New File\n"
                     "\n"
                     "Name:         one two\n"
                     "              three four\n"
                     "              five six\n"
                     "A very long label  x\n"
                     "free text\n"
                     "  .           item\n");
}

// With expand on by default, Folder, Beta and Hidden are written. Alpha is counted as locked and
// Last as missing.
TEST_F(TextExportTest, LockedAndMissingNotesAreCountedApart)
{
    options.form = Form::Csv;
    notes.notes[11].flags = NoteRecord::kSealedFlag;
    notes.notes.erase(13);
    const std::string out = run();
    EXPECT_EQ(out.find("Zo"), std::string::npos);
    EXPECT_EQ(result.lockedLeftOut, 1);
    EXPECT_EQ(result.notesLeftOut, 1);
    EXPECT_EQ(result.notesWritten, 3) << "expanded: the folders, and the note in the closed one";
}

// Empty text gives one empty line. A word longer than the width is cut at the width. A blank line
// between CR LF pairs stays as an empty line. Width counts characters, so "äöü" fills width 3.
TEST(WrapText, BreaksAtBlanksAndInsideWordsOnlyWhenTheyAreTooLong)
{
    struct Case
    {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 5, {""}},
        {"ab cd ef", 5, {"ab cd", "ef"}},
        {"abcdefgh ij", 4, {"abcd", "efgh", "ij"}},
        {"ab\r\n\r\ncd", 5, {"ab", "", "cd"}},
        {"äöü äöü", 3, {"äöü", "äöü"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}

TEST(TextExportFileName, AddsTheFormsExtensionUnlessOneIsThere)
{
    // Csv adds .csv and Structured adds .txt. An existing .TXT or .csv is kept whatever the form,
    // so the check ignores letter case and does not require the form's own extension.
    EXPECT_EQ(TextExportFileName("notes", Form::Csv), "notes.csv");
    EXPECT_EQ(TextExportFileName("notes", Form::Structured), "notes.txt");
    EXPECT_EQ(TextExportFileName("notes.TXT", Form::Csv), "notes.TXT");
    EXPECT_EQ(TextExportFileName("notes.csv", Form::Plain), "notes.csv");
}

} // namespace
