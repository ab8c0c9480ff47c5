/*
 * Checks the bookmark readers against small inputs in each supported format: Netscape HTML as two
 * browsers export it, Chromium JSON, a Firefox places database built here with SQLite, both Opera
 * hotlist versions and a folder of internet shortcut files. Expected results are lists of
 * BookmarkEntry values built by mark() for links and folder() for folder entries. They are
 * compared whole, so order matters. The last two tests require that an unreadable or missing store
 * gives a message naming its path. They also require that truncated, damaged or very deeply nested
 * input parses without crashing and keeps folder paths within kMaxBookmarkDepth.
 */
#include "imports/BookmarkReaders.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

using Folders = std::vector<std::string>;

// Builds a link entry in the aggregate order of BookmarkEntry: folder path, the flag that folder()
// sets to true (left false here), title, URL and optional about text.
BookmarkEntry mark(Folders folders, std::string title, std::string url, std::string about = {})
{
    return {std::move(folders), false, std::move(title), std::move(url), std::move(about)};
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The shortcut tests write into subfolders such as Links that don't exist yet, so parent
    // directories are created before TempDir::writeTo writes the bytes.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TempDir::writeTo(path, bytes);
}

// Folder entries carry only their full path, whose last element is the folder's own name; title,
// URL and about stay empty.
BookmarkEntry folder(Folders folders)
{
    return {std::move(folders), true, {}, {}, {}};
}

// As Firefox exports them (one tag a line, attributes after HREF, entities).
constexpr const char* kFirefoxHtml = R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>

<DL><p>
    <DT><A HREF="https://top.example/" ADD_DATE="1700000000" LAST_MODIFIED="1700000001">Top &amp; first</A>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000002" PERSONAL_TOOLBAR_FOLDER="true">Bookmarks Toolbar</H3>
    <DL><p>
        <DT><A HREF="https://news.example/?a=1&amp;b=2" ADD_DATE="1700000000" ICON="data:image/png;base64,iVBOR=">News</A>
        <DD>Daily reading<BR>with a second line
        <DT><H3>Empty</H3>
        <DL><p>
        </DL><p>
        <DT><H3>Deep</H3>
        <DL><p>
            <DT><A HREF="https://deep.example/">Deep &lt;one&gt;</A>
        </DL><p>
    </DL><p>
    <DT><A HREF="about:">About</A>
    <DT><A HREF="https://last.example/">Last</A>
</DL>
)";

// As Chromium exports them: capitalised differently, everything quoted.
constexpr const char* kChromiumHtml =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<DL><p>\n"
    "<DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\n"
    "<DL><p><DT><A HREF=\"https://a.example/\" ADD_DATE=\"1\" ICON=\"x\">A</A>"
    "<DT><H3>Sub</H3><DL><p><DT><A HREF=\"https://b.example/\">B</A></DL><p>"
    "</DL><p>\n</DL><p>\n";

// Builds a minimal places database with only these two tables. It returns void because gtest's
// ASSERT macros can only return from a void function. In FirefoxPlacesFromACopy, the menu, toolbar
// and unfiled roots are expected under fixed English names, and children come out by position
// rather than id (One before Two). The place: query, the tags subtree and the row of type 3 are
// expected to produce nothing.
void writePlaces(const std::string& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
        "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER,"
        " parent INTEGER, position INTEGER, title TEXT, guid TEXT);"
        "INSERT INTO moz_places VALUES (1, 'https://one.example/'), (2, 'https://two.example/'),"
        " (3, 'place:sort=8'), (4, 'https://tagged.example/');"
        "INSERT INTO moz_bookmarks VALUES"
        " (1, 2, NULL, 0, 0, '', 'root________'),"
        " (2, 2, NULL, 1, 0, 'menu', 'menu________'),"
        " (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'),"
        " (4, 2, NULL, 1, 2, 'tags', 'tags________'),"
        " (5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'),"
        " (10, 1, 2, 3, 1, 'Two', 'b2'),"
        " (11, 1, 1, 3, 0, 'One', 'b1'),"
        " (12, 2, NULL, 2, 0, 'Work', 'f1'),"
        " (13, 1, 3, 2, 1, 'Recent', 'q1'),"
        " (14, 2, NULL, 4, 0, 'mytag', 't1'),"
        " (15, 1, 4, 14, 0, NULL, 't2'),"
        " (16, 3, NULL, 2, 2, NULL, 's1');";
    // sqlite3_exec sets the message only on error, and sqlite3_free does nothing for null, so the
    // free is unconditional.
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

TEST(BookmarkReaders, NetscapeFilesAsFirefoxAndChromiumExportThem)
{
    // The HTML reader emits links only, never folder entries, so the empty folder leaves no trace.
    // Entities are decoded in titles and URLs, and a DD line becomes the previous link's about
    // text with BR turned into CRLF. The about: link is dropped, and after the toolbar folder
    // closes, later links are back at the top level.
    EXPECT_EQ(ParseNetscapeBookmarks(kFirefoxHtml),
              (std::vector<BookmarkEntry>{
                  mark({}, "Top & first", "https://top.example/"),
                  mark({"Bookmarks Toolbar"}, "News", "https://news.example/?a=1&b=2",
                       "Daily reading\r\nwith a second line"),
                  mark({"Bookmarks Toolbar", "Deep"}, "Deep <one>", "https://deep.example/"),
                  mark({}, "Last", "https://last.example/"),
              }));
    // Here several tags share a line, so nesting must come from the DL and /DL pairs, not from
    // line breaks.
    EXPECT_EQ(ParseNetscapeBookmarks(kChromiumHtml),
              (std::vector<BookmarkEntry>{
                  mark({"Bookmarks bar"}, "A", "https://a.example/"),
                  mark({"Bookmarks bar", "Sub"}, "B", "https://b.example/"),
              }));
}

TEST(BookmarkReaders, ChromiumJson)
{
    // Roots are expected in document order, and the checksum and version keys contribute nothing.
    const std::string json = R"({"checksum":"x","roots":{
        "bookmark_bar":{"type":"folder","name":"Bookmarks bar","children":[
            {"type":"url","name":"A","url":"https://a.example/"},
            {"type":"folder","name":"Empty","children":[]},
            {"type":"folder","name":"Sub","children":[{"type":"url","name":"","url":"https://b.example/"}]}]},
        "other":{"type":"folder","name":"Other bookmarks","children":[
            {"type":"url","name":"C","url":"https://c.example/"}, 5, null, {"type":"url"}]},
        "synced":{"type":"folder","name":"Mobile bookmarks","children":[]}},"version":1})";
    std::vector<BookmarkEntry> out;
    ASSERT_TRUE(ParseChromiumBookmarks(json, "Bookmarks", out));
    // Unlike the HTML reader, this reader emits a folder entry before each folder's children,
    // empty folders included. A link with an empty name takes its URL as title, the non-object
    // children 5 and null are skipped, and a url object with no fields still yields an empty
    // entry.
    EXPECT_EQ(out, (std::vector<BookmarkEntry>{
                       folder({"Bookmarks bar"}),
                       mark({"Bookmarks bar"}, "A", "https://a.example/"),
                       folder({"Bookmarks bar", "Empty"}),
                       folder({"Bookmarks bar", "Sub"}),
                       mark({"Bookmarks bar", "Sub"}, "https://b.example/", "https://b.example/"),
                       folder({"Other bookmarks"}),
                       mark({"Other bookmarks"}, "C", "https://c.example/"),
                       mark({"Other bookmarks"}, "", ""),
                       folder({"Mobile bookmarks"}),
                   }));
}

TEST(BookmarkReaders, FirefoxPlacesFromACopy)
{
    TempDir dir;
    const std::string places = dir.file("places.sqlite");
    writePlaces(places);
    std::vector<BookmarkEntry> out;
    // The Firefox kind is given the database path; the result converts to true on success and
    // otherwise carries a message.
    const BookmarkReadResult read = ReadBookmarks(BookmarkKind::Firefox, places, out);
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(out, (std::vector<BookmarkEntry>{
                       folder({"Bookmarks Menu"}),
                       folder({"Bookmarks Menu", "Work"}),
                       folder({"Bookmarks Toolbar"}),
                       mark({"Bookmarks Toolbar"}, "One", "https://one.example/"),
                       mark({"Bookmarks Toolbar"}, "Two", "https://two.example/"),
                       folder({"Other Bookmarks"}),
                   }));
}

TEST(BookmarkReaders, OperaHotlistsOldAndNew)
{
    // A version 1 hotlist with CRLF breaks; the expected URL for Search keeps the following line
    // alt, joined by two blanks and CRLF.
    const std::string old =
        "Opera Hotlist Version 1.0\r\n\r\n2\r\nNews\r\n1\r\nDaily\r\n1\r\n"
        "http://daily.example/\r\nTools\r\n1\r\nSearch\r\n2\r\nhttp://s.example/\r\n"
        "alt\r\n";
    EXPECT_EQ(ParseOperaHotlist(old), (std::vector<BookmarkEntry>{
                                          mark({"News"}, "Daily", "http://daily.example/"),
                                          mark({"Tools"}, "Search", "http://s.example/  \r\nalt"),
                                      }));
    // Version 2 uses #URL and #FOLDER blocks with tab-indented KEY=value lines, and a lone -
    // closes a folder. Empty sits inside Work, so the two - lines close Empty and then Work, and
    // After is back at the top. The trailing extra - lines must be tolerated.
    const std::string fresh =
        "Opera Hotlist version 2.0\n\n#URL\n\tNAME=Top\n\tURL=http://top.example/\n\n"
        "#FOLDER\n\tID=1\n\tNAME=Work\n\n#URL\n\tNAME=Wiki\n\tURL=http://wiki.example/\n"
        "\tDESCRIPTION=Team pages\n\n#FOLDER\n\tNAME=Empty\n\n-\n\n-\n\n#URL\n\tNAME=After\n"
        "\tURL=http://after.example/\n\n-\n-\n";
    EXPECT_EQ(ParseOperaHotlist(fresh),
              (std::vector<BookmarkEntry>{
                  mark({}, "Top", "http://top.example/"),
                  folder({"Work"}),
                  mark({"Work"}, "Wiki", "http://wiki.example/", "Team pages"),
                  folder({"Work", "Empty"}),
                  mark({}, "After", "http://after.example/"),
              }));
}

TEST(BookmarkReaders, AFolderOfInternetShortcuts)
{
    TempDir dir;
    const std::string favorites = dir.file("Favorites");
    // The cases are a standard shortcut, one with an upper-case extension and no section header
    // whose URL contains an equals sign, one with LF breaks, a non-.url file, and a file whose URL
    // line follows an unrelated line. Only the first three are expected. Each is titled by its
    // file name without extension and placed under its subfolder's name; the subfolder gets no
    // folder entry of its own.
    writeFile(favorites + "/Home.url", "[InternetShortcut]\r\nURL=http://home.example/\r\n");
    writeFile(favorites + "/Links/One.URL", "URL=http://one.example/a=b\r\n");
    writeFile(favorites + "/Links/Two.url", "[InternetShortcut]\nURL=http://two.example/\n");
    writeFile(favorites + "/Links/notes.txt", "URL=http://no.example/");
    writeFile(favorites + "/Links/Broken.url", "[InternetShortcut]\nnothing\nURL=late\n");
    std::vector<BookmarkEntry> out;
    ASSERT_TRUE(ReadBookmarks(BookmarkKind::Url, favorites, out));
    EXPECT_EQ(out, (std::vector<BookmarkEntry>{
                       mark({}, "Home", "http://home.example/"),
                       mark({"Links"}, "One", "http://one.example/a=b"),
                       mark({"Links"}, "Two", "http://two.example/"),
                   }));
}

TEST(BookmarkReaders, AStoreThatCannotBeReadIsNamed)
{
    TempDir dir;
    const std::string junk = dir.file("junk");
    TempDir::writeTo(junk, "this is not a database, nor JSON");
    // Content that is neither a database nor JSON must fail for both store-reading kinds, and the
    // message must contain the path.
    for (const BookmarkKind kind : {BookmarkKind::Firefox, BookmarkKind::Chromium}) {
        std::vector<BookmarkEntry> out;
        const BookmarkReadResult read = ReadBookmarks(kind, junk, out);
        EXPECT_FALSE(read);
        EXPECT_NE(read.message.find(junk), std::string::npos) << read.message;
    }
    // A missing path must fail the same way for every listed kind, whether it names a file or a
    // folder.
    for (const BookmarkKind kind :
         {BookmarkKind::Netscape, BookmarkKind::Opera, BookmarkKind::Url, BookmarkKind::Firefox}) {
        std::vector<BookmarkEntry> out;
        const BookmarkReadResult read = ReadBookmarks(kind, dir.file("missing"), out);
        EXPECT_FALSE(read);
        EXPECT_NE(read.message.find(dir.file("missing")), std::string::npos) << read.message;
    }
}

TEST(BookmarkReaders, CutOrDamagedTextNeverCrashes)
{
    const std::string chromiumJson =
        R"({"roots":{"bookmark_bar":{"type":"folder","name":"B","children":[{"type":"url","name":"A","url":"u"}]}}})";
    const std::string opera = "Opera Hotlist Version 1.0\n\n9999999\nNews\n-5\nDaily\n99999\nx\n";
    // Every prefix of each sample, from empty to whole, goes to all three text parsers, so each
    // parser also sees cut-off input in the other formats. The Opera sample holds out-of-range
    // counts (9999999, -5, 99999). Only the HTML reader's depth limit is checked per prefix.
    for (const std::string& text : {std::string(kFirefoxHtml), chromiumJson, opera}) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string part = text.substr(0, cut);
            std::vector<BookmarkEntry> out;
            (void)ParseNetscapeBookmarks(part);
            (void)ParseOperaHotlist(part);
            (void)ParseChromiumBookmarks(part, "x", out);
            for (const BookmarkEntry& entry : ParseNetscapeBookmarks(part))
                EXPECT_LE(entry.folders.size(), kMaxBookmarkDepth);
        }
    }
    std::string deep;
    // Opens 10000 folders and never closes them: the one link must still come out, with its path
    // cut to exactly kMaxBookmarkDepth names.
    for (int i = 0; i < 10000; ++i)
        deep += "<DT><H3>f</H3><DL>";
    deep += "<DT><A HREF=\"x\">y</A>";
    const std::vector<BookmarkEntry> out = ParseNetscapeBookmarks(deep);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].folders.size(), kMaxBookmarkDepth);
    std::string deepJson = R"({"roots":{"other":)";
    // 5000 nested nameless JSON folders must still parse successfully, with every entry, folder or
    // link, within the depth limit.
    for (int i = 0; i < 5000; ++i)
        deepJson += R"({"type":"folder","children":[)";
    deepJson += R"({"type":"url","url":"u","name":"n"})";
    for (int i = 0; i < 5000; ++i)
        deepJson += "]}";
    deepJson += "}}";
    std::vector<BookmarkEntry> fromJson;
    ASSERT_TRUE(ParseChromiumBookmarks(deepJson, "x", fromJson));
    for (const BookmarkEntry& entry : fromJson)
        EXPECT_LE(entry.folders.size(), kMaxBookmarkDepth);
}
