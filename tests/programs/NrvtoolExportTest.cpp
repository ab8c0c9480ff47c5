// nrvtool export-text and export-html over a small data set with awkward texts: the CSV read
// back by Python's csv module field for field, and every HTML page checked by tidy.
#include "records/NoteRecord.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/ProcessFcns.h"
#include "support/RunNrvtool.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "trees/TreeList.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::runNrvtool;
using norvo::test::TempDir;

namespace {

const std::string kScript = std::string(NORVO_TESTS_DIR) + "/programs/csv_fields.py";

std::string jsonText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Writes the awkward notes into the fixture's data set as records, plus a tree file for file
// "00001" that lists them, so each test exports the same content.
class NrvtoolExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordStore store;
        ASSERT_EQ(
            store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
            kStoreOk);
        TreeList tree;
        tree.addItem("New File");
        tree.setData(0, PutField2("0", 2, "Z2"));
        tree.setExpanded(0, true);
        // Note numbers start at 1: entry n of kNotes becomes record n+1, and its tree item's data
        // is that number as text.
        for (std::size_t n = 0; n < kNotes.size(); ++n) {
            NoteRecord r;
            r.number = static_cast<std::int32_t>(n + 1);
            r.fileKey = "00001";
            // The title field holds the escaped form, while section 1 keeps the raw text.
            r.title = EscapeDelims(kNotes[n][0]);
            r.sectionCount = 2;
            // Section 1 is kind 0 with a label and section 2 is kind 1 with none; the CSV shows
            // that missing label as an empty field.
            r.setSectionKind(1, 0);
            r.setSectionLabel(1, "Title:");
            r.setSectionText(1, kNotes[n][0]);
            r.setSectionKind(2, 1);
            r.setSectionText(2, kNotes[n][1]);
            // The last entry, "Sealed", is marked sealed and is left out of every export.
            if (n == kNotes.size() - 1)
                r.flags = NoteRecord::kSealedFlag; // no passcode on the command line
            ASSERT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
            int item = tree.addChild(0, kNotes[n][0]);
            tree.setData(item, std::to_string(n + 1));
        }
        ASSERT_EQ(store.VmxClose(), kStoreOk);
        ASSERT_TRUE(tree.save(fx.dataSetPath + "/Nrv00001"));
    }

    // Each entry is a title and a body. Together they hold quotes, commas, CR LF, markup,
    // non-ASCII text and text shaped like links.
    const std::vector<std::vector<std::string>> kNotes = {
        {"Quotes \"and\" commas, too", "line one\r\nline \"two\", end"},
        {"<script>alert('x')</script> & more", "Grüße, 東京, Привет"},
        {"Links", "see www.example.org or mail a@b.org; \"http://x.org/?a=1&b=2\""},
        {"Sealed", "never shown"},
    };
    test::DataSetFixture fx;
};

TEST_F(NrvtoolExport, CsvReadsBackFieldForField)
{
    // Python's csv module reads the file back, so the test needs python3 and is skipped without
    // it.
    const std::string python = FindExecutable("python3");
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    const std::string csv = fx.dir.file("out.csv");
    int exitCode = -1;
    std::string said = runNrvtool(
        {"export-text", fx.dataSetPath, "00001", csv, "--form", "csv", "--labels", "each"}, fx.dir,
        &exitCode);
    ASSERT_EQ(exitCode, 0) << said;
    // The sealed note is not exported; the tool only counts it in its output.
    EXPECT_NE(said.find("1 sealed note(s) left out"), std::string::npos) << said;

    // A field's line breaks are the one change: CR becomes a blank and LF goes.
    std::string expected = "[";
    // The condition n + 1 < size skips the sealed last note. Each expected row is the label
    // "Title:", the title, an empty label and the flattened body, so "line one\r\nline ..."
    // becomes "line one line ...".
    for (std::size_t n = 0; n + 1 < kNotes.size(); ++n) {
        std::string data = kNotes[n][1];
        std::string flat;
        for (char c : data)
            if (c != '\n')
                flat += c == '\r' ? ' ' : c;
        expected += (n ? "," : "") + std::string("[\"Title:\",") + jsonText(kNotes[n][0]) +
                    ",\"\"," + jsonText(flat) + "]";
    }
    expected += "]";
    TempDir::writeTo(fx.dir.file("expected.json"), expected);
    int checked = -1;
    // A zero exit from the script counts as a match, and the CSV is printed on failure.
    ASSERT_TRUE(RunAndWait({python, kScript, csv, fx.dir.file("expected.json")}, {}, &checked));
    EXPECT_EQ(checked, 0) << TempDir::read(csv);
}

TEST_F(NrvtoolExport, StructuredTextGivesTheLengthsToReadTheDataBack)
{
    const std::string out = fx.dir.file("out.txt");
    int exitCode = -1;
    std::string said = runNrvtool(
        {"export-text", fx.dataSetPath, "00001", out, "--form", "structured"}, fx.dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << said;
    const std::string text = TempDir::read(out);
    // Structured output names the file in a header line and gives each section's byte length
    // before its raw text. The 25 is the length of "line one\r\nline \"two\", end": 8 + 2 + 5 + 5
    // + 1 + 4.
    EXPECT_NE(text.find("FileName=New File\r\n"), std::string::npos);
    EXPECT_NE(text.find("1,1,N,2,F,0,25,,line one\r\nline \"two\", end\r\n"), std::string::npos)
        << text;
}

TEST_F(NrvtoolExport, HtmlPagesPassTidyAndHoldNoMarkupFromNotes)
{
    const std::string tidy = FindExecutable("tidy");
    int exitCode = -1;
    // The awkward set, and a generated file with every kind of section, in both modes.
    std::string said = runNrvtool(
        {"generate", fx.dir.file("gen"), "--notes", "120", "--files", "1", "--seed", "11"}, fx.dir,
        &exitCode);
    ASSERT_EQ(exitCode, 0) << said;
    struct Run
    {
        std::string dataSet;
        std::vector<std::string> extra;
    };
    // Each data set is exported twice, once as separate pages and once with --one-file, each run
    // into its own folder from html0 to html3.
    const std::vector<Run> runs = {{fx.dataSetPath, {}},
                                   {fx.dataSetPath, {"--one-file"}},
                                   {fx.dir.file("gen"), {}},
                                   {fx.dir.file("gen"), {"--one-file"}}};
    int pages = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string outDir = fx.dir.file("html" + std::to_string(r));
        std::vector<std::string> args = {"export-html", runs[r].dataSet, "00001", outDir};
        args.insert(args.end(), runs[r].extra.begin(), runs[r].extra.end());
        said = runNrvtool(args, fx.dir, &exitCode);
        ASSERT_EQ(exitCode, 0) << said;
        for (const auto& entry : std::filesystem::directory_iterator(outDir)) {
            ++pages;
            const std::string page = TempDir::read(entry.path().string());
            // The second note's title holds a script tag, so its absence from every page shows
            // that note text is escaped into the markup.
            EXPECT_EQ(page.find("<script>"), std::string::npos) << entry.path();
            if (tidy.empty())
                continue;
            const std::string report = fx.dir.file("tidy.out");
            // tidy runs through sh so its output can go to a report file. The paths are passed as
            // positional arguments and quoted as "$1" to "$3", so they are not read as part of the
            // script.
            std::vector<std::string> argv = {"sh",  "-c", "\"$1\" -errors -q \"$2\" > \"$3\" 2>&1",
                                             "sh",  tidy, entry.path().string(),
                                             report};
            int tidyExit = -1;
            ASSERT_TRUE(RunAndWait(argv, {}, &tidyExit));
            EXPECT_EQ(tidyExit, 0) << entry.path() << "\n" << TempDir::read(report);
        }
    }
    EXPECT_GT(pages, 100);
    // The first run's page for the links note must turn the plain web address and the mail address
    // into anchors; the web scheme comes out in upper case, and the trailing semicolon stays in
    // the mail link.
    const std::string links = TempDir::read(fx.dir.file("html0") + "/NorvoHTML0003.html");
    EXPECT_NE(links.find("<A HREF=\"HTTP://www.example.org\">"), std::string::npos) << links;
    EXPECT_NE(links.find("<A HREF=\"mailto:a@b.org;\">"), std::string::npos) << links;
    // The skip comes after the other checks, so they still count when tidy is missing.
    if (tidy.empty())
        GTEST_SKIP() << "tidy is not installed: the pages were not validated";
}

} // namespace
