/*
 * Tests the HTML exporter in layers, from pattern parsing and section escaping up to whole
 * exports. HtmlPattern::parse is checked for its error texts, SectionToHtml for the escaping and
 * linking of a section's data and label, and MakeTreeEntry for one tree entry. WriteHtmlExport is
 * then run over small trees served from MapNotes, and the pages are read back from a temporary
 * folder. In the several-files mode, a top item with no record gives an index on page 0, and every
 * visited item gets the page number of its tree position. The last test runs RecordsNoteSource
 * over a sealed data set to check how the passcode prompt and the locked count work together.
 */
#include "export/HtmlExport.h"

#include "ExportFixture.h"
#include "export/HtmlPattern.h"
#include "export/HtmlText.h"
#include "support/SealedDataSet.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::buildTree;
using norvo::test::Item;
using norvo::test::MapNotes;
using norvo::test::TempDir;

namespace {

// Note first; the tree block and the entry template on lines of their own.
const std::string kPattern = "<html><body>\n"
                             "<!--NorvoNote--><dl><!--NorvoSection--><dt>[[NoteLabel]]</dt>"
                             "<dd>[[NoteData]]</dd><!--/NorvoSection--></dl><!--/NorvoNote-->\n"
                             "<!--NorvoTree--><ul>\n"
                             "<!--NorvoTreeEntry--><li>[[TreeEntryTitle]]</li>"
                             "<!--/NorvoTreeEntry--></ul><!--/NorvoTree-->\n"
                             "</body></html>\n";

// Builds note number 1 from the sections and returns a copy, since the MapNotes that holds it ends
// at return.
NoteRecord noteOf(const std::vector<NoteSection>& sections)
{
    MapNotes notes;
    return notes.add(1, sections);
}

// Runs one kind-0 section through SectionToHtml outside the styles tree and keeps only the data
// half.
std::string dataHtml(const std::string& text)
{
    return SectionToHtml(noteOf({{0, "L", text}}), 1, false).data;
}

// Each case breaks one part of an otherwise complete pattern and expects the message for that
// part. The last case mixes letter case in markers and a placeholder yet parses with no message,
// so that matching ignores case.
TEST(HtmlPattern, EachBrokenEntryIsNamed)
{
    struct Case
    {
        std::string pattern;
        std::string message;
    };
    const std::string note = "<!--NorvoNote--><!--NorvoSection-->[[NoteLabel]][[NoteData]]"
                             "<!--/NorvoSection--><!--/NorvoNote-->";
    const std::string tree =
        "<!--NorvoTree--><!--NorvoTreeEntry-->[[TreeEntryTitle]]<!--/NorvoTreeEntry-->"
        "<!--/NorvoTree-->";
    // The broken parts are a folder block with no end, an end marker before its start, a note or
    // section block outside its parent, a placeholder outside its block, and a body end with no
    // start.
    const std::vector<Case> cases = {
        {"<!--NorvoFolderStart-->x" + note + tree,
         "NorvoFolderStart entries invalid in HTML Pattern"},
        {"<!--/NorvoFolderEnd--><!--NorvoFolderEnd-->" + note + tree,
         "NorvoFolderEnd entries invalid in HTML Pattern"},
        {"<!--/NorvoNote--><!--NorvoNote-->" + tree, "NorvoNote entries invalid in HTML Pattern"},
        {"<!--NorvoSection-->[[NoteLabel]][[NoteData]]<!--/NorvoSection-->"
         "<!--NorvoNote--><!--/NorvoNote-->" +
             tree,
         "NorvoSection entries invalid in HTML Pattern"},
        {"[[NoteLabel]]<!--NorvoNote--><!--NorvoSection-->[[NoteData]]<!--/NorvoSection-->"
         "<!--/NorvoNote-->" +
             tree,
         "Norvo NoteLabel entry invalid in HTML Pattern"},
        {"<!--NorvoNote--><!--NorvoSection-->[[NoteLabel]]<!--/NorvoSection-->"
         "<!--/NorvoNote-->" +
             tree,
         "Norvo NoteData entry invalid in HTML Pattern"},
        {note + "<!--NorvoTreeEntry-->[[TreeEntryTitle]]<!--/NorvoTreeEntry-->",
         "NorvoTree entries invalid in HTML Pattern"},
        {note + "<!--NorvoTree-->[[TreeEntryTitle]]<!--/NorvoTree-->",
         "NorvoTreeEntry entries invalid in HTML Pattern"},
        {note + "<!--NorvoTree--><!--NorvoTreeEntry--><!--/NorvoTreeEntry-->"
                "<!--/NorvoTree-->[[TreeEntryTitle]]",
         "Norvo TreeEntryTitle entry invalid in HTML Pattern"},
        {"<!--/NorvoBody-->" + note + tree, "NorvoBody entries are invalid in HTML Pattern"},
        {"<!--norvonote--><!--NORVOSECTION-->[[notelabel]][[NoteData]]<!--/NorvoSection-->"
         "<!--/NorvoNote-->" +
             tree,
         ""},
    };
    // A fresh pattern for each case, so nothing from an earlier parse carries over.
    for (const Case& c : cases) {
        HtmlPattern pattern;
        EXPECT_EQ(HtmlPattern::parse(c.pattern, pattern), c.message) << c.pattern;
    }
}

TEST(HtmlPattern, WithoutBodyMarkersTheBodyRunsFromTheFirstBlockToJustPastTheLast)
{
    HtmlPattern p;
    ASSERT_EQ(HtmlPattern::parse(kPattern, p), "");
    EXPECT_TRUE(p.noteFirst);
    // With no body markers, b1 is at the note block (the first block) and b2 is just past the
    // closing tree marker (the last).
    EXPECT_EQ(p.slice(p.b1, p.b2).substr(0, 16), "<!--NorvoNote-->");
    EXPECT_TRUE(p.slice(p.b1, p.b2).ends_with("<!--/NorvoTree-->"));
    // The templates are the text between each block's markers, without the markers themselves.
    EXPECT_EQ(p.sectionTemplate, "<dt>[[NoteLabel]]</dt><dd>[[NoteData]]</dd>");
    EXPECT_EQ(p.entryTemplate, "<li>[[TreeEntryTitle]]</li>");
}

TEST(SectionToHtml, WordsBecomeLinksOnlyForKnownSchemes)
{
    struct Case
    {
        std::string data;
        std::string html;
    };
    // Inside an HREF, quote, angle brackets and non-ASCII bytes are percent-encoded. A lone %
    // becomes %25, but %41 is kept because two hex digits follow. In the visible text the same
    // characters are HTML-escaped, and é passes through. A CR LF pair becomes " <BR> ", a tab
    // becomes five &nbsp;, and a double blank is kept.
    const std::vector<Case> cases = {
        {"see www.ab now", "see <A HREF=\"HTTP://www.ab\">www.ab</A> now "},
        {"www.a", "www.a "},
        {"a@b", "<A HREF=\"mailto:a@b\">a@b</A> "},
        {"@b", "@b "},
        {"a.@b", "a.@b "},
        {"http://x", "http://x "},
        {"HTTP://xy", "<A HREF=\"HTTP://xy\">HTTP://xy</A> "},
        {"ftp://h/f file://h/f mailto:me",
         "<A HREF=\"ftp://h/f\">ftp://h/f</A> <A HREF=\"file://h/f\">file://h/f</A> "
         "<A HREF=\"mailto:me\">mailto:me</A> "},
        {"news:comp.lang javascript:alert(1)", "news:comp.lang javascript:alert(1) "},
        {"http://h/a\"b<c>é%zz%41",
         "<A HREF=\"http://h/a%22b%3Cc%3E%C3%A9%25zz%41\">http://h/a&quot;b&lt;c&gt;é%zz%41</A> "},
        {"https://h/?a=1&b=2", "<A HREF=\"https://h/?a=1&amp;b=2\">https://h/?a=1&amp;b=2</A> "},
        {"<script>alert('x')</script> & \"q\"",
         "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot; "},
        {"Привет мир 東京", "Привет мир 東京 "},
        {"a\r\nb", "a <BR> b "},
        {"a\tb  c", "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b  c "},
        {"", " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataHtml(c.data), c.html) << c.data;
}

// The label depends on the kind. Kind 0 shows its label escaped; kind 1 shows none; kind 2 shows a
// bullet whatever its label says; kind 3 shows its label trimmed, so " 2. " becomes "2.".
TEST(SectionToHtml, LabelsFollowTheSectionKind)
{
    NoteRecord note = noteOf({{0, "<b>Name</b>", "x"},
                              {1, "ignored", "x"},
                              {2, "ignored", "x"},
                              {3, " 2. ", "x"},
                              {7, "[[NoteData]]", "d"}});
    EXPECT_EQ(SectionToHtml(note, 1, false).label, "&lt;b&gt;Name&lt;/b&gt;");
    EXPECT_EQ(SectionToHtml(note, 2, false).label, "");
    EXPECT_EQ(SectionToHtml(note, 3, false).label, "&bull;&nbsp;");
    EXPECT_EQ(SectionToHtml(note, 4, false).label, "2.");
    // In the styles tree every section counts as labelled.
    EXPECT_EQ(SectionToHtml(note, 2, true).label, "ignored");
    // A label that reads like a placeholder stays text.
    std::string sections = NoteSectionsHtml(note, "[[NoteLabel]]=[[NoteData]]", false);
    // The last section's label is "[[NoteData]]". It appears as text and is not replaced by the
    // data afterwards. Sections are joined by a line break, and the data keeps its trailing blank.
    EXPECT_TRUE(sections.ends_with("\n[[NoteData]]=d ")) << sections;
}

TEST(MakeTreeEntry, LinksThePageAndEscapesTheTitle)
{
    // The placeholder is matched in lower case. The blank in the prefix is encoded as %20, the
    // number is padded to four digits, and the title is escaped.
    EXPECT_EQ(MakeTreeEntry("<li>[[treeentrytitle]]</li>", "My Pages", 7, "html", "Tom & <Jerry>"),
              "<li><A HREF=\"My%20Pages0007.html\">Tom &amp; &lt;Jerry&gt;</A></li>");
}

class HtmlExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TempDir::writeTo(dir.file("pattern.html"), kPattern);
        options.patternPath = dir.file("pattern.html");
        options.outputFolder = dir.path().string();
        options.prefix = "P";
        notes.add(10, {{0, "Title", "Folder one"}});
        notes.add(11, {{0, "Title", "Child <a>"}, {1, "", "see www.ab now"}});
        notes.add(12, {{0, "Title", "Child b"}});
        notes.add(13, {{0, "Title", "Loose"}});
        notes.add(14, {{0, "Title", "Deep"}});
    }

    // Root (no record) > Folder one > {Child a, Sub > Deep}, Loose.
    void buildFileTree()
    {
        buildTree(tree, {{0, "File", 0},
                         {1, "Folder one", 10, true},
                         {2, "Child <a>", 11},
                         {2, "Sub", 12, true},
                         {3, "Deep", 14},
                         {1, "Loose", 13}});
    }

    // Reads the page that PageFileName gives for a tree position, with the fixture's prefix P.
    std::string page(int position) const
    {
        return TempDir::read(dir.file(PageFileName("P", position, "html")));
    }
    bool exists(int position) const
    {
        return std::filesystem::exists(dir.file(PageFileName("P", position, "html")));
    }

    TempDir dir;
    TreeList tree;
    TreeList work;
    MapNotes notes;
    HtmlExportOptions options;
};

// Six pages are written: the index for the record-less root plus one page for each of the five
// items. The work list is empty again after the run.
TEST_F(HtmlExportTest, SeveralFilesLinkEachPageToItsChildrenAndIndexTheRoot)
{
    buildFileTree();
    HtmlExportResult r = WriteHtmlExport(tree, work, notes, options);
    ASSERT_EQ(r.outcome, HtmlExportResult::Outcome::Done);
    EXPECT_EQ(r.pagesWritten, 6);
    EXPECT_EQ(work.count(), 0);
    // The index is the pattern without its note block, the entries in place of the template
    // and of the line break before it.
    EXPECT_EQ(page(0), "<html><body>\n\n<!--NorvoTree--><ul>"
                       "<li><A HREF=\"P0001.html\">Folder one</A></li>\n"
                       "<li><A HREF=\"P0005.html\">Loose</A></li>"
                       "<!--/NorvoTreeEntry--></ul><!--/NorvoTree-->\n</body></html>\n");
    // A folder page lists only its direct children, linked to their own page numbers 2 and 3; Deep
    // stays on Sub's page.
    EXPECT_NE(page(1).find("<ul>\n<li><A HREF=\"P0002.html\">Child &lt;a&gt;</A></li>\n"
                           "<li><A HREF=\"P0003.html\">Sub</A></li></ul>"),
              std::string::npos)
        << page(1);
    // A note page is the pattern without its tree block. Its two sections are joined by a line
    // break, and the kind-1 section has an empty label.
    EXPECT_EQ(page(2), "<html><body>\n<!--NorvoNote--><dl><!--NorvoSection-->"
                       "<dt>Title</dt><dd>Child &lt;a&gt; </dd>\n"
                       "<dt></dt><dd>see <A HREF=\"HTTP://www.ab\">www.ab</A> now </dd>"
                       "<!--/NorvoSection--></dl><!--/NorvoNote-->\n</body></html>\n");
    EXPECT_NE(page(3).find("P0004.html"), std::string::npos);
    // Deep has no children, so its page carries no tree block at all.
    EXPECT_EQ(page(4).find("NorvoTree"), std::string::npos);
}

// Folder one is closed and expand is off, so only the index, Folder one and Loose are written.
// Loose keeps page 5 although pages 2 to 4 are skipped, because numbers follow tree positions.
TEST_F(HtmlExportTest, CollapsedFoldersKeepTheirItemsUnlessExpanded)
{
    buildFileTree();
    tree.setExpanded(1, false);
    options.expand = false;
    ASSERT_EQ(WriteHtmlExport(tree, work, notes, options).pagesWritten, 3);
    EXPECT_TRUE(exists(1));
    EXPECT_FALSE(exists(2));
    EXPECT_EQ(page(1).find("<ul>"), std::string::npos) << "a folder shown closed lists nothing";
    EXPECT_TRUE(exists(5));

    options.expand = true;
    EXPECT_EQ(WriteHtmlExport(tree, work, notes, options).pagesWritten, 6);
}

// A top item with a record writes no index: the folder itself takes page 0 and its child page 1.
TEST_F(HtmlExportTest, ASubFolderWritesNoIndexAndStartsAtPageZero)
{
    buildTree(tree, {{0, "Folder one", 10, true}, {1, "Child b", 12}});
    HtmlExportResult r = WriteHtmlExport(tree, work, notes, options);
    EXPECT_EQ(r.pagesWritten, 2);
    EXPECT_NE(page(0).find("Folder one"), std::string::npos);
    EXPECT_NE(page(0).find("P0001.html"), std::string::npos);
}

// Note 11 is missing and note 12 is sealed, so both are left out, and Deep is left out with its
// parent Sub. The parent's page still links page 2. The locked count comes from the source, apart
// from the one unreadable note.
TEST_F(HtmlExportTest, UnreadableAndLockedNotesAreLeftOutButStillListed)
{
    buildFileTree();
    notes.notes.erase(11);
    notes.notes[12].flags = NoteRecord::kSealedFlag;
    HtmlExportResult r = WriteHtmlExport(tree, work, notes, options);
    EXPECT_FALSE(exists(2));
    EXPECT_FALSE(exists(3));
    EXPECT_FALSE(exists(4)) << "the descendants of an unreadable note are not visited";
    EXPECT_NE(page(1).find("P0002.html"), std::string::npos);
    EXPECT_EQ(r.lockedLeftOut, 1);
    EXPECT_EQ(r.notesLeftOut, 1);
}

// A pattern holding only a note start marker is refused with its message. A missing pattern file
// reports "Error reading" with the path. Neither run leaves an index page or work items.
TEST_F(HtmlExportTest, ARefusedPatternWritesNothing)
{
    buildFileTree();
    TempDir::writeTo(options.patternPath, "<!--NorvoNote-->");
    HtmlExportResult r = WriteHtmlExport(tree, work, notes, options);
    EXPECT_EQ(r.outcome, HtmlExportResult::Outcome::PatternRefused);
    EXPECT_EQ(r.message, "NorvoNote entries invalid in HTML Pattern");
    options.patternPath = dir.file("missing.html");
    EXPECT_EQ(WriteHtmlExport(tree, work, notes, options).message,
              "Error reading " + options.patternPath);
    EXPECT_FALSE(exists(0));
    EXPECT_EQ(work.count(), 0);
}

TEST_F(HtmlExportTest, CancellingStopsAndReportsIt)
{
    buildFileTree();
    int calls = 0;
    // Cancel answers true once progress has been reported once, so the run stops early.
    ExportProgress progress{[&](int) { ++calls; }, [&] { return calls > 0; }};
    HtmlExportResult r = WriteHtmlExport(tree, work, notes, options, progress);
    EXPECT_EQ(r.outcome, HtmlExportResult::Outcome::Cancelled);
    EXPECT_LT(r.pagesWritten, 6);
    // After a cancel the index page does not exist.
    EXPECT_FALSE(exists(0));
}

// A hundred notes under a record-less root. Progress is reported at most 21 times (every fifth
// percent from 0 to 100), never goes down, and ends at 95 or more. An empty cancel function is
// accepted.
TEST_F(HtmlExportTest, ProgressIsReportedByTwentieths)
{
    std::vector<Item> items = {{0, "File", 0}};
    for (int i = 0; i < 100; ++i)
        items.push_back({1, "n", 13});
    buildTree(tree, items);
    std::vector<int> seen;
    ExportProgress progress{[&](int percent) { seen.push_back(percent); }, {}};
    (void)WriteHtmlExport(tree, work, notes, options, progress);
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.size(), 21u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.back(), 95);
}

// The folder start and end blocks sit outside the body, H comes before the body and T after it,
// and the tree block comes before the note block.
TEST_F(HtmlExportTest, OneFileWritesOneFolderEndPerDropAndTheFolderTitle)
{
    TempDir::writeTo(options.patternPath,
                     "<!--NorvoFolderStart-->[<!--/NorvoFolderStart-->"
                     "<!--NorvoFolderEnd-->]<!--/NorvoFolderEnd-->"
                     "H<!--NorvoBody--><!--NorvoTree--><!--NorvoTreeEntry-->"
                     "<h2>[[TreeEntryTitle]]</h2><!--/NorvoTreeEntry--><!--/NorvoTree-->"
                     "<!--NorvoNote--><!--NorvoSection-->[[NoteLabel]]:[[NoteData]]"
                     "<!--/NorvoSection--><!--/NorvoNote--><!--/NorvoBody-->T");
    // The levels run 0, 1, 2, 1. There are two folders, so two starts. One end comes from the drop
    // from Deep (2) to Child (1), and one comes from closing the top folder at the end, so two
    // ends.
    buildTree(tree,
              {{0, "A & B", 10, true}, {1, "Sub", 12, true}, {2, "Deep", 14}, {1, "Child", 11}});
    // In one-file mode folderNotes decides whether folder records are written; when it is off,
    // only their titles appear.
    options.oneFile = true;
    options.folderNotes = false;
    ASSERT_EQ(WriteHtmlExport(tree, work, notes, options).pagesWritten, 1);
    const std::string out = page(0);
    // Items: folder (level 0), folder (1), note (2), note (1): one drop, then the end.
    EXPECT_EQ(std::count(out.begin(), out.end(), '['), 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), ']'), 2);
    EXPECT_NE(out.find("<h2>A &amp; B</h2>"), std::string::npos) << out;
    EXPECT_EQ(out.find("Folder one"), std::string::npos) << "folder notes were not asked for";
    EXPECT_TRUE(out.starts_with("H")) << out;
    EXPECT_TRUE(out.ends_with("T")) << out;

    options.folderNotes = true;
    (void)WriteHtmlExport(tree, work, notes, options);
    EXPECT_NE(page(0).find("Title:Folder one"), std::string::npos);
}

// Notes 5 and 7 are sealed and note 6 is not. An empty passcode reply stands for Cancel.
TEST(RecordsNoteSource, AsksThePasscodeOnceAndCountsTheSealedNotesLeftOut)
{
    norvo::test::SealedDataSet d;
    d.open();
    ASSERT_TRUE(d.sealer.defineKeyWord("marmalade7"));
    std::vector<NoteRecord> seeded;
    for (int number : {5, 6, 7}) {
        NoteRecord r = norvo::test::SealedDataSet::note(number, {{0, "Title:", "secret"}});
        if (number != 6) {
            r.flags = NoteRecord::kSealedFlag;
            // The sealed section texts replace the plain ones before the record is stored.
            r.sectionTexts = *d.sealer.seal(r.sectionTexts, {number, 1});
        }
        ASSERT_EQ(d.dataSet.store().VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
    }
    RecordsNoteSource source(d.records);
    d.port.answerPassword(""); // Cancel
    EXPECT_EQ(source.readNote(5), nullptr);
    ASSERT_NE(source.readNote(6), nullptr);
    EXPECT_EQ(source.readNote(6)->sectionText(1), "secret");
    // Note 7 is refused without asking again: one cancelled prompt serves the whole source.
    EXPECT_EQ(source.readNote(7), nullptr);
    EXPECT_EQ(source.lockedSkipped(), 2);
    int asked = 0;
    for (const auto& shown : d.port.shown())
        asked += shown.kind == ScriptedUserPort::Kind::Password;
    EXPECT_EQ(asked, 1);

    // A new source asks again, and with the right passcode the sealed note reads as plain text and
    // nothing counts as locked.
    RecordsNoteSource again(d.records);
    d.port.answerPassword("marmalade7");
    ASSERT_NE(again.readNote(7), nullptr);
    EXPECT_EQ(again.readNote(7)->sectionText(1), "secret");
    EXPECT_EQ(again.lockedSkipped(), 0);
}

} // namespace
