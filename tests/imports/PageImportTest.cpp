// Fixtures are made here: a CherryTree document written with SQLite in the layout CherryTree
// uses, a Zim notebook and a folder of text files written as files.
#include "imports/PageImport.h"

#include "ImportHarness.h"
#include "support/TempDir.h"

#include <filesystem>
#include <sqlite3.h>

using namespace norvo;
using norvo::test::ImportHarness;
using norvo::test::TempDir;

namespace {

// Parent folders are made first because the fixtures write into nested folders such as
// "Trips/Rome_in_May" that do not exist yet; TempDir::writeTo then writes the bytes.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TempDir::writeTo(path, bytes);
}

// Flattens the pages into "level title" strings so a whole tree order can be compared in one
// EXPECT_EQ; for example, a level 2 page titled First gives "2 First".
std::vector<std::string> outline(const std::vector<ImportedPage>& pages)
{
    std::vector<std::string> lines;
    for (const ImportedPage& page : pages)
        lines.push_back(std::to_string(page.level) + " " + page.title);
    return lines;
}

// Writes a node table and a children table, where children gives each node its father_id (0 for
// the top) and its sequence among siblings. Under Projects, Second has sequence 2 and Code has
// sequence 3, and First sits under Second. Projects holds rich text with an escaped ampersand and
// a link, Code is plain text, Second has an empty rich_text, and First has no XML declaration.
void makeCherryTree(const std::string& path)
{
    sqlite3* db = nullptr;
    // ASSERT_EQ inside a void helper leaves only the helper, not the calling test.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, tags TEXT,"
        " is_ro INTEGER, is_richtxt INTEGER, has_codebox INTEGER, has_table INTEGER,"
        " has_image INTEGER, level INTEGER, ts_creation REAL, ts_lastsave REAL);"
        "CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER);"
        "INSERT INTO node VALUES (1, 'Projects', '<?xml version=\"1.0\" ?><node><rich_text>Plans"
        " &amp; ideas\n</rich_text><rich_text link=\"webs https://site.example/\">the site"
        "</rich_text></node>', 'custom-colors', '', 0, 1, 0, 0, 0, 0, 1700000000.5, 1700000100),"
        " (2, 'Code', 'int main() {}', 'c', '', 0, 0, 0, 0, 0, 0, 0, 0),"
        " (3, 'Second', '<?xml version=\"1.0\" ?><node><rich_text/></node>', 'custom-colors',"
        " '', 0, 1, 0, 0, 0, 0, 0, 0),"
        " (4, 'First', '<node><rich_text>one</rich_text></node>', 'custom-colors', '', 0, 1, 0, 0,"
        " 0, 0, 0, 0),"
        " (5, 'Loose', 'x', 'plain-text', '', 0, 0, 0, 0, 0, 0, 0, 0);"
        "INSERT INTO children VALUES (1, 0, 1), (2, 1, 3), (3, 1, 2), (4, 3, 1), (5, 0, 2);";
    char* error = nullptr;
    // The error text is streamed only when sqlite set one, and sqlite3_free accepts a null
    // pointer.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

TEST(PageImport, ACherryTreeDocumentKeepsItsTreeTextsLinksAndDates)
{
    TempDir dir;
    const std::string ctb = dir.file("notes.ctb");
    makeCherryTree(ctb);
    std::vector<ImportedPage> pages;
    const PageReadResult read = ReadCherryTree(ctb, pages);
    ASSERT_TRUE(read) << read.message;
    // The order follows sequence, not node_id: Second (sequence 2) comes before Code (sequence 3),
    // and First follows at level 2 under Second.
    EXPECT_EQ(outline(pages),
              (std::vector<std::string>{"0 Projects", "1 Second", "2 First", "1 Code", "0 Loose"}));
    // The rich_text pieces are joined: "&amp;" becomes "&", the newline becomes CRLF, and the
    // linked piece gets its URL in parentheses without the "webs " prefix.
    EXPECT_EQ(pages[0].text, "Plans & ideas\r\nthe site (https://site.example/)");
    // Only the length is checked, 14 characters, the same form as "20210304050607" in the Zim
    // test.
    EXPECT_EQ(pages[0].created.size(), 14u);
    // pages[3] is Code, a node without rich text, so its txt is kept as it is.
    EXPECT_EQ(pages[3].text, "int main() {}");
    EXPECT_EQ(pages[2].text, "one");
}

TEST(PageImport, AZimNotebookAndAFolderOfTextFiles)
{
    TempDir dir;
    const std::string zim = dir.file("Notebook");
    // The notebook.zim marks the notebook root, Trips exists only as a folder, and the attachment
    // and the .zim cache must not become pages.
    writeFile(zim + "/notebook.zim", "[Notebook]\nname=Notebook\n");
    writeFile(zim + "/Home.txt", "Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.6\n"
                                 "Creation-Date: 2021-03-04T05:06:07+01:00\n\n"
                                 "====== Home ======\nWelcome, see [[Trips]]\n");
    writeFile(zim + "/Trips/Rome_in_May.txt", "Content-Type: text/x-zim-wiki\n\nPasta\n");
    writeFile(zim + "/Trips/Rome_in_May/attachment.png", "png");
    writeFile(zim + "/.zim/index.db", "cache");
    std::vector<ImportedPage> pages;
    ASSERT_TRUE(ReadZimNotebook(zim, pages));
    // Trips becomes a level 0 page even though only its folder exists, and the underscores in
    // "Rome_in_May" become spaces.
    EXPECT_EQ(outline(pages), (std::vector<std::string>{"0 Home", "0 Trips", "1 Rome in May"}));
    // The Creation-Date 2021-03-04T05:06:07+01:00 keeps its digits up to the seconds and drops the
    // offset.
    EXPECT_EQ(pages[0].created, "20210304050607");
    // The header lines and the blank line after them are removed, LF becomes CRLF, and the final
    // newline is dropped.
    EXPECT_EQ(pages[0].text, "====== Home ======\r\nWelcome, see [[Trips]]");
    EXPECT_EQ(pages[2].text, "Pasta");
    // A missing folder makes the read fail; the same pages vector is then reused for the text
    // folder.
    EXPECT_FALSE(ReadZimNotebook(dir.file("missing"), pages));

    const std::string text = dir.file("Vault");
    writeFile(text + "/Ideas.md", "# Big idea\n\nBody\n");
    // The byte E9 alone is not valid UTF-8, and the expected text shows it converted to C3 A9.
    writeFile(text + "/plain.txt", std::string(150, 'x') + "\nCaf\xE9\n");
    writeFile(text + "/Daily/2024-01-01.md", "\n");
    writeFile(text + "/image.png", "png");
    writeFile(text + "/.obsidian/app.json", "{}");
    ASSERT_TRUE(ReadTextFolder(text, pages));
    // Pages follow the file names (Daily, Ideas.md, plain.txt), not the titles. The .md heading
    // gives the title "Big idea", other files are titled by their file name, and the image and
    // .obsidian are skipped.
    EXPECT_EQ(outline(pages),
              (std::vector<std::string>{"0 Daily", "1 2024-01-01", "0 Big idea", "0 plain"}));
    // Unlike Zim pages, a text file keeps its trailing newline, as CRLF.
    EXPECT_EQ(pages[2].text, "# Big idea\r\n\r\nBody\r\n");
    EXPECT_EQ(pages[3].text, std::string(150, 'x') + "\r\nCaf\xC3\xA9\r\n");
}

TEST(PageImport, PagesBecomeAFileWithFoldersForPagesThatHaveChildren)
{
    ImportHarness h;
    TempDir dir;
    const std::string ctb = dir.file("notes.ctb");
    makeCherryTree(ctb);
    std::vector<ImportedPage> pages;
    ASSERT_TRUE(ReadCherryTree(ctb, pages));
    ImportTarget target;
    target.newFileName = "notes";
    target.noteStyle = -104;
    target.folderStyle = -102;
    // The timestamp is the creation date given to pages that bring none of their own.
    const ImportOutcome outcome =
        ImportPages(h.dataSet, h.records, pages, "20240101000000", target);
    ASSERT_TRUE(outcome) << outcome.message;
    TreeList tree;
    ASSERT_TRUE(tree.load(h.treePath(outcome.fileKey)));
    // Six items are the file root plus the five pages.
    ASSERT_EQ(tree.count(), 6);
    // The folders are sorted: Code before Second.
    std::vector<std::string> lines;
    // The loop starts at 1 to skip the root. Field 2 of an item's data is "X" only for Projects
    // and Second, the two pages with children.
    for (int i = 1; i < tree.count(); ++i)
        lines.push_back(std::to_string(tree.level(i)) + " " + tree.item(i).text + " " +
                        GetField2(tree.item(i).data, 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"1 Projects X", "2 Code ", "2 Second X", "3 First ",
                                               "1 Loose "}));
    // For a folder item, field 1 of its data holds the record key.
    const NoteRecord projects = *h.stored(std::atol(GetField2(tree.item(1).data, 1).c_str()));
    EXPECT_EQ(projects.sectionText(1), pages[0].text);
    EXPECT_TRUE(projects.sectionHasLinks(1));
    EXPECT_EQ(projects.created, pages[0].created);
    // Loose is a plain note whose data is the key itself; its ts_creation was 0, so it got the
    // import timestamp.
    EXPECT_EQ(h.stored(std::atol(tree.item(5).data.c_str()))->created, "20240101000000");
}

TEST(PageImport, ADamagedDocumentIsNamedNotCrashedOn)
{
    TempDir dir;
    std::vector<ImportedPage> pages;
    const std::string junk = dir.file("junk.ctb");
    // The file begins like an SQLite header but is not a database.
    TempDir::writeTo(junk, "SQLite format 3 but not really");
    const PageReadResult read = ReadCherryTree(junk, pages);
    EXPECT_FALSE(read);
    EXPECT_NE(read.message.find(junk), std::string::npos);
    // A node that is its own parent, and one whose parent is missing.
    const std::string loop = dir.file("loop.ctb");
    makeCherryTree(loop);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(loop.c_str(), &db), SQLITE_OK);
    // Node 2 is made its own parent and node 5 points at a parent 99 that does not exist; the read
    // still succeeds with all five pages.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE children SET father_id = 2 WHERE node_id = 2;"
                           "UPDATE children SET father_id = 99 WHERE node_id = 5;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(ReadCherryTree(loop, pages));
    EXPECT_EQ(pages.size(), 5u);
    const std::string xml = "<node><rich_text link=\"webs x\">a</rich_text><rich_text>b";
    // Every prefix of the fragment is parsed, including cuts inside a tag or attribute, only to
    // show none of them crashes; the results are discarded.
    for (std::size_t cut = 0; cut <= xml.size(); ++cut)
        (void)CherryTreePlainText(xml.substr(0, cut));
}
