// nrvtool import-csv and import-bookmarks over a generated data set.
#include "records/NoteRecord.h"
#include "store/RecordStore.h"
#include "support/RunNrvtool.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "trees/TreeFile.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::runNrvtool;
using norvo::test::TempDir;

namespace {

// Opens the store read-only and fetches the record with exactly this key. A failed lookup is
// reported with the key, but the record is still converted and returned.
NoteRecord recordOf(const std::string& set, const std::string& key)
{
    RecordStore store;
    EXPECT_EQ(store.VmxOpen(set + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    std::string found = key, p1, p2;
    StoreRecord stored;
    EXPECT_EQ(store.VmxGet(0, RecordStore::kGetEqual, found, p1, p2, stored), kStoreOk) << key;
    return NoteRecord::fromStoreRecord(stored);
}

// Reads the tree of one file, for example set/Nrv00002 for key "00002".
std::vector<TreeItem> treeOf(const std::string& set, const std::string& key)
{
    std::vector<TreeItem> items;
    EXPECT_TRUE(readTreeFile(set + "/Nrv" + key, items)) << key;
    return items;
}

// A fixed seed gives the same data set each time. Its only file is "00001", so an import into a
// new file gets "00002".
std::string makeSet(const TempDir& dir)
{
    const std::string set = dir.file("set");
    int exitCode = -1;
    const std::string text = runNrvtool({"generate", set, "--notes", "20", "--files", "1", "--seed",
                                         "5", "--appdir", dir.file("app")},
                                        dir, &exitCode);
    EXPECT_EQ(exitCode, 0) << text;
    return set;
}

} // namespace

TEST(NrvtoolImport, CsvRowsBecomeNotesOfANewStyle)
{
    TempDir dir;
    const std::string set = makeSet(dir);
    const std::string csv = dir.file("people.csv");
    // Tab-delimited with a header row. Quoted fields keep an embedded tab and an embedded CR LF,
    // and the blank line is skipped, so two rows become notes.
    TempDir::writeTo(csv, "Name\tPhone\r\n\"Lee\tAnn\"\t555\r\n\r\nBob\t\"1\r\n2\"\r\n");
    int exitCode = -1;
    std::string text =
        runNrvtool({"import-csv", set, csv, "--style", "new", "--target", "new:People", "--header"},
                   dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    // The new file's tree holds the root named by --target plus one item per row, three entries in
    // all.
    EXPECT_NE(text.find("2 items imported into file 00002"), std::string::npos) << text;
    const std::vector<TreeItem> tree = treeOf(set, "00002");
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].text, "People");
    const NoteRecord lee = recordOf(set, tree[1].data);
    // The first column becomes the title, and the header name with a colon becomes the label of
    // section 1.
    EXPECT_EQ(lee.title, "Lee\tAnn");
    EXPECT_EQ(lee.sectionText(2), "555");
    EXPECT_EQ(lee.sectionLabel(1), "Name:");
    EXPECT_EQ(recordOf(set, tree[2].data).sectionText(2), "1\r\n2");

    // A target of file/number names a folder by record number; 999999 is not there, so the run
    // fails with 1.
    text = runNrvtool({"import-csv", set, csv, "--style", "-104", "--target", "00001/999999"}, dir,
                      &exitCode);
    EXPECT_EQ(exitCode, 1) << text;
    EXPECT_NE(text.find("no folder with record number 999999"), std::string::npos) << text;
    // A file with neither commas nor tabs is refused before anything is imported.
    TempDir::writeTo(dir.file("plain.txt"), "no delimiter here\n");
    text = runNrvtool(
        {"import-csv", set, dir.file("plain.txt"), "--style", "new", "--target", "00001"}, dir,
        &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(text.find("does not appear to be a comma or tab delimited text file"),
              std::string::npos)
        << text;
    // Leaving out --style makes the arguments incomplete, which gives exit code 2.
    text = runNrvtool({"import-csv", set, csv, "--target", "00001"}, dir, &exitCode);
    EXPECT_EQ(exitCode, 2) << text;
}

TEST(NrvtoolImport, BookmarksIntoANewFileAndIntoAnExistingOne)
{
    TempDir dir;
    const std::string set = makeSet(dir);
    const std::string json = dir.file("Bookmarks");
    // A minimal browser bookmarks file: one folder holding one link.
    TempDir::writeTo(json, R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bar",
        "children":[{"type":"url","name":"A","url":"https://a.example/"}]}}})");
    int exitCode = -1;
    std::string text =
        runNrvtool({"import-bookmarks", set, json, "--kind", "chromium"}, dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    // Without --target a new file is made, its root named after the kind, with the link under the
    // folder at level 2.
    std::vector<TreeItem> tree = treeOf(set, "00002");
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].text, "Chromium Bookmarks");
    EXPECT_EQ(tree[1].text, "Bar");
    EXPECT_EQ(tree[2].text, "A");
    EXPECT_EQ(tree[2].level, 2);

    const std::size_t before = treeOf(set, "00001").size();
    text = runNrvtool({"import-bookmarks", set, json, "--kind", "chromium", "--target", "00001"},
                      dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    // Imported into an existing file, only the folder and the link are added, with no new root.
    EXPECT_EQ(treeOf(set, "00001").size(), before + 2);

    TempDir::writeTo(dir.file("broken"), "{\"roots\": [");
    text = runNrvtool({"import-bookmarks", set, dir.file("broken"), "--kind", "chromium"}, dir,
                      &exitCode);
    // A parse failure exits with 1 and names the file in its message.
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(text.find(dir.file("broken")), std::string::npos) << text;
    text = runNrvtool({"import-bookmarks", set, json, "--kind", "mosaic"}, dir, &exitCode);
    // An unknown kind is an argument error.
    EXPECT_EQ(exitCode, 2);
}

TEST(NrvtoolImport, AZimNotebookAndATextFolderBecomeNewFiles)
{
    TempDir dir;
    const std::string set = makeSet(dir);
    const std::string zim = dir.file("Journal");
    // A notebook folder holds the marker file, one page, and a subfolder holding that page's child
    // page.
    std::filesystem::create_directories(zim + "/Trips");
    TempDir::writeTo(zim + "/notebook.zim", "[Notebook]\n");
    TempDir::writeTo(zim + "/Trips.txt", "Content-Type: text/x-zim-wiki\n\nAll trips\n");
    TempDir::writeTo(zim + "/Trips/Rome.txt", "Content-Type: text/x-zim-wiki\n\nPasta\n");
    int exitCode = -1;
    std::string text = runNrvtool({"import-zim", set, zim}, dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    std::vector<TreeItem> tree = treeOf(set, "00002");
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].text, "Journal");
    EXPECT_EQ(tree[1].text, "Trips");
    // A page that has children becomes a folder item: field 2 of its data is "X" and field 1 is
    // its own note's number. A leaf's data is just its note number.
    EXPECT_EQ(GetField2(tree[1].data, 2), "X");
    EXPECT_EQ(recordOf(set, GetField2(tree[1].data, 1)).sectionText(1), "All trips");
    EXPECT_EQ(recordOf(set, tree[2].data).sectionText(1), "Pasta");

    const std::string folder = dir.file("Vault");
    std::filesystem::create_directories(folder);
    TempDir::writeTo(folder + "/Idea.md", "# An idea\nbody\n");
    // --name sets the root's text, and the Markdown heading gives the note's title.
    text = runNrvtool({"import-text", set, folder, "--name", "Vault notes"}, dir, &exitCode);
    ASSERT_EQ(exitCode, 0) << text;
    tree = treeOf(set, "00003");
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].text, "Vault notes");
    EXPECT_EQ(tree[1].text, "An idea");

    // A missing input file exits with 1 and names the path.
    text = runNrvtool({"import-ctb", set, dir.file("none.ctb")}, dir, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(text.find(dir.file("none.ctb")), std::string::npos) << text;
}
