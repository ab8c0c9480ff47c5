/*
 * Tests that ImportBookmarks turns parsed bookmark entries into folder and note records under a
 * file's tree, either in an existing file or in a new one. Each test builds an ImportHarness for
 * the data set, the record store and the tree, calls ImportBookmarks with the entries, a plan and
 * a target, then reads back the tree file and the stored records. A plan carries the note style,
 * the folder style and a timestamp. The tests cover how the address, title and description fill a
 * style's sections, and that a cancel or a failure leaves the data set as it was.
 */
#include "imports/BookmarkImport.h"

#include "ImportHarness.h"
#include "dataset/TreeRecovery.h"
#include "platform/AtomicFile.h"

using namespace norvo;
using norvo::test::ImportHarness;

namespace {

// Fixed timestamp handed to every plan, so the records each import writes do not depend on the
// clock.
constexpr const char* kNow = "20240305101112";

// The tree below the root as "level text" lines.
std::vector<std::string> outline(const TreeList& tree)
{
    std::vector<std::string> lines;
    for (int i = 1; i < tree.count(); ++i)
        lines.push_back(std::to_string(tree.level(i)) + " " + tree.item(i).text);
    return lines;
}

// Imports into the harness's existing file "00001" and its tree, which already holds "Trips" at
// level 1, as every expected outline shows.
ImportTarget wholeFile(ImportHarness& h)
{
    ImportTarget target;
    target.fileKey = "00001";
    target.tree = &h.tree;
    return target;
}

// Aggregate order is note style, folder style, timestamp; only the note style varies between
// tests.
BookmarkImportPlan plan(long noteStyle = -105)
{
    return {noteStyle, -102, kNow};
}

} // namespace

TEST(BookmarkImport, AFirefoxExportKeepsItsFolderTree)
{
    ImportHarness h;
    const std::string html =
        "<DL><p>\n<DT><A HREF=\"https://root.example/\">Root mark</A>\n"
        "<DT><H3>Toolbar</H3>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">A</A>\n"
        "<DD>About a<BR>more\n<DT><H3>Sub</H3>\n<DL><p>\n<DT><A HREF=\"https://b.example/\">B</A>\n"
        "</DL><p>\n<DT><A HREF=\"https://c.example/\">C</A>\n</DL><p>\n</DL>\n";
    ImportTarget target = wholeFile(h);
    const ImportOutcome outcome =
        ImportBookmarks(h.dataSet, h.records, ParseNetscapeBookmarks(html), plan(), target);
    ASSERT_TRUE(outcome) << outcome.message;
    // Six new items: the marks Root mark, A, B and C plus the folders Toolbar and Sub.
    EXPECT_EQ(outcome.count, 6);
    TreeList onDisk;
    ASSERT_TRUE(onDisk.load(h.treePath("00001")));
    // Folders are sorted (as folders made by hand are); the root is not.
    EXPECT_EQ(outline(onDisk), (std::vector<std::string>{"1 Trips", "1 Root mark", "1 Toolbar",
                                                         "2 A", "2 C", "2 Sub", "3 B"}));
    // Field 1 of a tree item's data is read as the record number; the dereference assumes the
    // import stored that record.
    const auto recordOf = [&](int index) {
        return *h.stored(std::atol(GetField2(onDisk.item(index).data, 1).c_str()));
    };
    // Index 3 is Toolbar: its tree data carries "X" in field 2, and the stored folder record keeps
    // the same tree string.
    const NoteRecord toolbar = recordOf(3);
    EXPECT_EQ(GetField2(onDisk.item(3).data, 2), "X");
    EXPECT_EQ(toolbar.treeString, onDisk.item(3).data);
    EXPECT_EQ(toolbar.sectionLabel(1), "Folder:");
    // Style Bookmark: link parameters 2, 3, 4.
    const NoteRecord a = recordOf(4);
    EXPECT_EQ(a.title, "A");
    EXPECT_EQ(a.sectionLabel(1), "Notes:");
    EXPECT_EQ(a.sectionText(1), "");
    EXPECT_EQ(a.sectionText(2), "A");
    EXPECT_EQ(a.sectionText(3), "https://a.example/");
    EXPECT_TRUE(a.sectionHasLinks(3));
    // The <DD> description follows its mark, and <BR> becomes a CRLF in section 4.
    EXPECT_EQ(a.sectionText(4), "About a\r\nmore");
    EXPECT_EQ(a.fileKey, "00001");
    // The file's default styles are untouched.
    EXPECT_EQ(GetField1(h.fx.readParms().fileNoteStyles, 1), "-104");
    EXPECT_TRUE(PendingTrees(h.dataSet.store()).empty());
}

TEST(BookmarkImport, AChromiumFileIntoANewFileKeepsEmptyFolders)
{
    ImportHarness h;
    std::vector<BookmarkEntry> marks;
    ASSERT_TRUE(ParseChromiumBookmarks(
        R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bar","children":[
            {"type":"folder","name":"Empty","children":[]},
            {"type":"url","name":"A","url":"https://a.example/"}]},
            "other":{"type":"folder","name":"Other","children":[]}}})",
        "Bookmarks", marks));
    ImportTarget target;
    target.newFileName = "Browser";
    const ImportOutcome outcome = ImportBookmarks(h.dataSet, h.records, marks, plan(-104), target);
    ASSERT_TRUE(outcome) << outcome.message;
    TreeList onDisk;
    // A new file gets a key from the import, returned in outcome.fileKey, and its root item takes
    // newFileName.
    ASSERT_TRUE(onDisk.load(h.treePath(outcome.fileKey)));
    EXPECT_EQ(onDisk.item(0).text, "Browser");
    EXPECT_EQ(outline(onDisk), (std::vector<std::string>{"1 Bar", "2 A", "2 Empty", "1 Other"}));
    // Contact has no link parameters: 1 and 2, limited to its two sections.
    const NoteRecord a = *h.stored(std::atol(onDisk.item(2).data.c_str()));
    EXPECT_EQ(a.sectionText(1), "A");
    EXPECT_EQ(a.sectionText(2), "https://a.example/");
    EXPECT_EQ(a.icon, 3); // the style's icon
    const DataSetParms parms = h.fx.readParms();
    // The new file's note and folder styles are expected in field 3 of these lists.
    EXPECT_EQ(GetField1(parms.fileNoteStyles, 3), "-104");
    EXPECT_EQ(GetField1(parms.fileFolderStyles, 3), "-102");
}

TEST(BookmarkImport, RolesSharingASectionAndFoldersMadeOnce)
{
    ImportHarness h;
    // A one-section style: title, address and description all land in section 1.
    RecordStore& store = h.dataSet.store();
    // A style record with one section is stored first, so the plan's style -106 can be found.
    const NoteRecord single = norvo::test::styleRecord(-106, "One", {"Link:"});
    ASSERT_EQ(store.VmxPut(single.key(), single.toStoreRecord()), kStoreOk);
    const std::vector<BookmarkEntry> marks = {
        {{"Links"}, false, "T", "http://u.example/", "D"},
        {{"Links"}, false, "T2", "http://v.example/", ""},
    };
    ImportTarget target = wholeFile(h);
    ASSERT_TRUE(ImportBookmarks(h.dataSet, h.records, marks, plan(-106), target));
    // Both marks name the folder "Links", yet only one folder item is made.
    EXPECT_EQ(outline(h.tree), (std::vector<std::string>{"1 Trips", "1 Links", "2 T", "2 T2"}));
    const NoteRecord t = *h.stored(std::atol(h.tree.item(3).data.c_str()));
    // Description, address and title are joined with " || " in that order, and the section is
    // still marked as holding links.
    EXPECT_EQ(t.sectionText(1), "D || http://u.example/ || T");
    EXPECT_TRUE(t.sectionHasLinks(1));
}

TEST(BookmarkImport, ACancelOrAnUnreadableStyleChangesNothing)
{
    std::vector<BookmarkEntry> marks;
    // 300 marks spread over seven folders F0 to F6, enough that a cancel at a quarter or three
    // quarters stops the import partway.
    for (int i = 0; i < 300; ++i)
        marks.push_back({{"F" + std::to_string(i % 7)}, false, "t", "http://x.example/", ""});
    for (const char* how : {"cancel early", "cancel late", "no such style", "tree write fails"}) {
        ImportHarness h;
        const ImportHarness::Snapshot before = h.snapshot();
        const std::string name = how;
        ImportTarget target = wholeFile(h);
        // Returning false cancels: "cancel early" stops once done reaches total / 4 (75 of 300),
        // "cancel late" at total * 3 / 4 (225).
        const ImportProgress progress = [&](std::size_t done, std::size_t total) {
            return name == "cancel early"  ? done < total / 4
                   : name == "cancel late" ? done < total * 3 / 4
                                           : true;
        };
        if (name == "tree write fails")
            h.dataSet.setTreeWriter(AtomicFile::failAfter(10));
        const ImportOutcome outcome =
            ImportBookmarks(h.dataSet, h.records, marks, plan(name == "no such style" ? 999 : -105),
                            target, progress);
        EXPECT_FALSE(outcome) << how;
        // A failure must come with a message; a cancel may have none.
        EXPECT_FALSE(outcome.message.empty() && outcome.status == ImportOutcome::Status::Failed)
            << how;
        EXPECT_EQ(h.snapshot(), before) << how;
        EXPECT_EQ(outline(h.tree), (std::vector<std::string>{"1 Trips"})) << how;
        // No record may remain in the numbers 100 to 320, a range wider than the 300 marks plus
        // their folders.
        EXPECT_FALSE(h.anyRecordFrom(100, 320)) << how;
    }
}
