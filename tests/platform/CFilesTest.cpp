/*
 * Checks CFiles, a lister whose Refresh fills a table with one row per matching file under
 * SearchDir. Each row is read back by index through File, path, PathFile, Length, Stamp and Attr.
 * Each test sets the folder, pattern, recursion flag and attribute mask first and then calls
 * Refresh, which rebuilds the table rather than adding to it. Rows carry their folder with a
 * trailing slash, subfolders are walked depth first, folders starting with a dot and linked
 * folders are skipped, and an index outside the table gives empty values.
 */
#include "platform/CFiles.h"

#include "support/TempDir.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

// Full path of every row, in table order.
std::vector<std::string> rows(const CFiles& files)
{
    std::vector<std::string> out;
    for (long i = 0; i < files.Count(); ++i)
        out.push_back(files.PathFile(i));
    return out;
}

// File names only, as a set, so the order of the walk does not matter.
std::set<std::string> names(const CFiles& files)
{
    std::set<std::string> out;
    for (long i = 0; i < files.Count(); ++i)
        out.insert(files.File(i));
    return out;
}

long indexOf(const std::vector<std::string>& list, const std::string& wanted)
{
    auto it = std::find(list.begin(), list.end(), wanted);
    // Gives -1 when absent, which the CFiles accessors treat as out of range.
    return it == list.end() ? -1 : static_cast<long>(it - list.begin());
}

TEST(CFilesTest, PropertiesAreTrimmedAndSearchDirKeepsItsCase)
{
    CFiles files;
    // Defaults before any setter is called.
    EXPECT_EQ(files.SearchDir(), "/");
    EXPECT_EQ(files.SearchSpec(), "*.*");
    EXPECT_TRUE(files.Recurse());
    EXPECT_EQ(files.SearchAttr(), 0);

    struct Case
    {
        std::string given, stored;
    };
    // The folder is trimmed and given one trailing slash, an existing slash is not doubled, and an
    // all-blank value becomes empty.
    const Case dirs[] = {{"  /home/Me/Notes  ", "/home/Me/Notes/"},
                         {"/home/Me/Notes/", "/home/Me/Notes/"},
                         {"   ", ""}};
    for (const Case& c : dirs) {
        files.setSearchDir(c.given);
        EXPECT_EQ(files.SearchDir(), c.stored) << c.given;
    }
    files.setSearchSpec("  *.url ");
    EXPECT_EQ(files.SearchSpec(), "*.url");
}

TEST(CFilesTest, MissingOrEmptyFolderGivesNoRows)
{
    test::TempDir dir;
    CFiles files;
    // A path inside the temporary folder that is never created.
    files.setSearchDir(dir.file("no such folder"));
    files.Refresh();
    EXPECT_EQ(files.Count(), 0);

    files.setSearchDir("");
    files.Refresh();
    EXPECT_EQ(files.Count(), 0);
}

class CFilesTree : public ::testing::Test
{
protected:
    // Mixed case in the folder name: the rows must carry it unchanged.
    void SetUp() override
    {
        // Nine files are written; g.url sits under a folder whose name starts with a dot.
        m_root = m_dir.file("Favorites");
        m_dir.write("Favorites/a.url", "aaaa");
        m_dir.write("Favorites/b.txt", "b");
        m_dir.write("Favorites/.dotfile", "");
        m_dir.write("Favorites/Sub1/c.url", "");
        m_dir.write("Favorites/Sub1/Deep/d.url", "");
        m_dir.write("Favorites/Sub1/Deep/e.url", "");
        m_dir.write("Favorites/Sub2/f.url", "");
        m_dir.write("Favorites/Sub2/Deep2/h.url", "");
        m_dir.write("Favorites/.hidden/g.url", "");
    }
    std::string under(const std::string& rest) const { return m_root + "/" + rest; }

    test::TempDir m_dir;
    std::string m_root;
};

TEST_F(CFilesTree, WithoutRecurseOnlyTheFolderItself)
{
    CFiles files;
    // Blanks around the folder are trimmed here too. .dotfile is listed, because only dot folders
    // are skipped, not dot files.
    files.setSearchDir("  " + m_root + " ");
    files.setRecurse(false);
    files.Refresh();
    EXPECT_EQ(names(files), (std::set<std::string>{"a.url", "b.txt", ".dotfile"}));
    for (long i = 0; i < files.Count(); ++i) {
        EXPECT_EQ(files.path(i), m_root + "/");
        EXPECT_EQ(files.PathFile(i), m_root + "/" + files.File(i));
    }
}

TEST_F(CFilesTree, RecurseIsDepthFirstAndSkipsDotFolders)
{
    CFiles files;
    files.setSearchDir(m_root);
    files.Refresh();
    const auto list = rows(files);
    // Eight of the nine files: g.url sits in .hidden and is never reached.
    ASSERT_EQ(list.size(), 8u) << ::testing::PrintToString(list);
    EXPECT_EQ(indexOf(list, under(".hidden/g.url")), -1);

    // The folder's own files come first.
    for (long i = 0; i < 3; ++i)
        EXPECT_EQ(files.path(i), m_root + "/") << list[i];
    // Each subfolder's whole subtree is one run, its own files ahead of its subfolder's.
    // Both subfolders have a level below, so a breadth-first walk fails here whatever order
    // the file system gives.
    for (const std::string& sub : {std::string("Sub1/"), std::string("Sub2/")}) {
        std::vector<long> at;
        for (long i = 0; i < files.Count(); ++i)
            if (files.path(i).starts_with(under(sub)))
                at.push_back(i);
        ASSERT_FALSE(at.empty());
        // One subfolder's rows must have consecutive indices: the span from the first to the last
        // index equals the number of rows.
        EXPECT_EQ(at.back() - at.front() + 1, static_cast<long>(at.size()))
            << sub << ::testing::PrintToString(list);
        // The run starts with a row whose folder is the subfolder itself, so its own files come
        // before its deeper ones.
        EXPECT_EQ(files.path(at.front()), under(sub)) << sub;
    }
    const long c = indexOf(list, under("Sub1/c.url"));
    EXPECT_LT(c, indexOf(list, under("Sub1/Deep/d.url")));
    EXPECT_LT(c, indexOf(list, under("Sub1/Deep/e.url")));
    EXPECT_EQ(files.path(indexOf(list, under("Sub1/Deep/d.url"))), m_root + "/Sub1/Deep/");
}

TEST_F(CFilesTree, PatternFiltersFilesButNotTheFoldersWalked)
{
    CFiles files;
    files.setSearchDir(m_root);
    files.setSearchSpec("*.url");
    files.Refresh();
    // The pattern filters file names only; subfolders are still entered, so matches at every depth
    // are found.
    EXPECT_EQ(names(files),
              (std::set<std::string>{"a.url", "c.url", "d.url", "e.url", "f.url", "h.url"}));

    files.setSearchSpec("*");
    files.Refresh();
    // "*" matches all eight rows.
    EXPECT_EQ(files.Count(), 8);
}

TEST_F(CFilesTree, EveryFilePatternIncludesNamesWithoutADot)
{
    m_dir.write("Favorites/README", "");
    CFiles files;
    files.setSearchDir(m_root);
    files.setRecurse(false);
    files.Refresh();
    // README has no dot, yet the default "*.*" still matches it.
    EXPECT_TRUE(names(files).count("README"));
}

TEST_F(CFilesTree, AttributeMaskNeedsEveryBit)
{
    // Files made 0444 count as read-only and a leading dot counts as hidden. Every regular file
    // here has the archive bit and none has the system bit. A row is listed only if its attributes
    // hold every bit of the mask.
    ASSERT_EQ(::chmod(under("b.txt").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(under(".dotfile").c_str(), 0444), 0);
    struct Case
    {
        std::uint8_t mask;
        std::set<std::string> want;
    };
    const Case cases[] = {
        {CFiles::AttrReadOnly, {"b.txt", ".dotfile"}},
        {CFiles::AttrHidden, {".dotfile"}},
        {CFiles::AttrReadOnly | CFiles::AttrHidden, {".dotfile"}},
        {CFiles::AttrSystem, {}},
        {CFiles::AttrArchive, {"a.url", "b.txt", ".dotfile"}},
    };
    CFiles files;
    files.setSearchDir(m_root);
    files.setRecurse(false);
    for (const Case& c : cases) {
        files.setSearchAttr(c.mask);
        files.Refresh();
        EXPECT_EQ(names(files), c.want) << int(c.mask);
    }
}

TEST_F(CFilesTree, RowsCarrySizeStampAndAttributes)
{
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    // utimensat takes the access time first and the modification time second; Stamp has to report
    // the modification time.
    ASSERT_EQ(::utimensat(AT_FDCWD, under("a.url").c_str(), times, 0), 0);
    CFiles files;
    files.setSearchDir(m_root);
    files.setRecurse(false);
    files.Refresh();
    const auto list = rows(files);
    const long a = indexOf(list, under("a.url"));
    const long dot = indexOf(list, under(".dotfile"));
    ASSERT_GE(a, 0);
    ASSERT_GE(dot, 0);
    // Length is the size in bytes: 4 for "aaaa".
    EXPECT_EQ(files.Length(a), 4);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(files.Stamp(a)), 1234567890);
    EXPECT_EQ(files.Attr(a), CFiles::AttrArchive);
    EXPECT_EQ(files.Attr(dot), CFiles::AttrArchive | CFiles::AttrHidden);
}

TEST_F(CFilesTree, OutOfRangeIndexGivesEmptyValues)
{
    CFiles files;
    files.setSearchDir(m_root);
    files.Refresh();
    // Below zero, exactly Count, and far past the end.
    for (long i : {-1L, files.Count(), files.Count() + 100}) {
        EXPECT_EQ(files.File(i), "");
        EXPECT_EQ(files.path(i), "");
        EXPECT_EQ(files.PathFile(i), "");
        EXPECT_EQ(files.Length(i), 0);
        EXPECT_EQ(files.Stamp(i), CFiles::TimePoint());
        EXPECT_EQ(files.Attr(i), 0);
    }
}

TEST_F(CFilesTree, RefreshStartsAfresh)
{
    CFiles files;
    files.setSearchDir(m_root);
    files.Refresh();
    // A second Refresh replaces the rows instead of adding to them, so the count stays 8 and not
    // 16.
    files.Refresh();
    EXPECT_EQ(files.Count(), 8);
    files.setSearchDir(m_dir.file("gone"));
    // A missing folder clears the table.
    files.Refresh();
    EXPECT_EQ(files.Count(), 0);
}

TEST_F(CFilesTree, LinkedFoldersAreNotEnteredAndOnlyRegularFilesListed)
{
    // A link back to the root would loop for ever if followed.
    ASSERT_EQ(::symlink(m_root.c_str(), under("Sub2/loop").c_str()), 0);
    ASSERT_EQ(::symlink(under("b.txt").c_str(), under("Sub2/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(under("nothing").c_str(), under("Sub2/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(under("Sub2/pipe").c_str(), 0600), 0);
    CFiles files;
    files.setSearchDir(m_root + "/Sub2");
    files.Refresh();
    // A link to a regular file is listed under its own name, a dangling link and a named pipe are
    // not, and the loop link is not entered.
    EXPECT_EQ(names(files), (std::set<std::string>{"f.url", "h.url", "link.txt"}));
}

TEST(CFilesTest, FiveHundredAndFiveHundredAndOneFiles)
{
    // Totals on either side of 500 and one well past it; with Count equal to the total and the
    // name set equal to the files made, each file appears exactly once.
    for (int total : {500, 501, 1234}) {
        test::TempDir dir;
        std::set<std::string> made;
        for (int i = 0; i < total; ++i) {
            std::string name = "f" + std::to_string(i);
            // Spread over two levels so the table grows while a subfolder is listed.
            dir.write((i % 3 == 0 ? "sub/" : "") + name, "");
            made.insert(name);
        }
        CFiles files;
        files.setSearchDir(dir.path().string());
        files.Refresh();
        EXPECT_EQ(files.Count(), total);
        EXPECT_EQ(names(files), made) << total;
    }
}

} // namespace
