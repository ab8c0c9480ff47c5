/*
 * Tests PrivateIni, which reads and writes key=value entries in one named section of an INI-style
 * text file. Each test gets a new temporary folder from mkdtemp and a Norvo.ini path inside it.
 * The put helper writes raw bytes, contents reads them back, and open binds an instance to that
 * file and a section. Together the tests fix the rules for name trimming and readiness,
 * case-insensitive names, value trimming and quote removal, where new lines land, deletion, failed
 * writes that leave the file whole, refused writes, and the True/False text conversions.
 */
#include "settings/PrivateIni.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

// Fixture that gives each test its own folder, so files left by one test cannot affect another.
class PrivateIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "norvo-ini-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer from data(). The
        // assertion stops the test if no folder could be made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Only the path is set; the file does not exist until a test calls put or writes through
        // PrivateIni.
        m_file = (m_dir / "Norvo.ini").string();
    }
    // remove_all deletes the folder with everything the test wrote into it.
    void TearDown() override { fs::remove_all(m_dir); }

    std::string contents() const
    {
        // Binary mode returns CR LF pairs and NUL bytes unchanged, so the expected texts can state
        // them exactly.
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // The temporary stream is closed at the end of the statement, so its bytes are on disk before
    // the next read.
    void put(const std::string& text) const { std::ofstream(m_file, std::ios::binary) << text; }

    // An instance bound to the test's file and the given section.
    PrivateIni open(std::string_view section) const
    {
        PrivateIni ini;
        ini.FileName(m_file);
        ini.SectionName(section);
        return ini;
    }

    fs::path m_dir;
    std::string m_file;
};

} // namespace

TEST_F(PrivateIniTest, MissingKeysSectionsAndFilesYieldTheDefault)
{
    PrivateIni ini = open("UserFonts");
    // With no file at all, the default given is returned.
    EXPECT_EQ(ini.GetString("NoteLabel", ""), "");
    EXPECT_EQ(ini.GetString("NoteLabel", "Arial"), "Arial");
    put("[Other]\nNoteLabel=Courier\n");
    // A file with only another section still gives the default.
    EXPECT_EQ(ini.GetString("NoteLabel", "Arial"), "Arial");
    // Missing keys, sections and files are not errors, so ErrCode stays 0.
    EXPECT_EQ(ini.ErrCode(), 0);
}

TEST_F(PrivateIniTest, ReadyNeedsBothNamesAndErrCodeStaysSetOnceRaised)
{
    PrivateIni ini;
    ini.FileName("  " + m_file + "  ");
    // FileName trims surrounding blanks before storing the path.
    EXPECT_EQ(ini.fileName(), m_file);
    EXPECT_FALSE(ini.ready());
    put("[S]\nKey=value\n");

    // Only the file name: nothing is read or deleted, and the error is remembered.
    EXPECT_EQ(ini.GetString("Key", "default"), "");
    ini.DeleteEntry("Key");
    // Using an instance that is not ready sets ErrCode to 1.
    EXPECT_EQ(ini.ErrCode(), 1);
    EXPECT_EQ(contents(), "[S]\nKey=value\n");

    // The section name is trimmed the same way as the file name.
    ini.SectionName(" S ");
    EXPECT_TRUE(ini.ready());
    EXPECT_EQ(ini.GetString("Key"), "value");
    // A later successful read does not reset ErrCode; it stays 1 once set.
    EXPECT_EQ(ini.ErrCode(), 1);

    // An empty file name is not a file, whatever order the names are set in.
    PrivateIni unnamed;
    unnamed.SectionName("S");
    // A name of only blanks trims to empty, so the instance is not ready even though the section
    // was set first.
    unnamed.FileName("   ");
    EXPECT_FALSE(unnamed.ready());
}

TEST_F(PrivateIniTest, ReadsValuesTrimmedAndUnquotedWithNamesInAnyCase)
{
    put("[userfonts]\n"
        "  NoteLabel  =   Courier New   \n"
        "Quoted=  \"  keeps inner blanks \"  \n"
        "EmptyQuotes=\"\"\n"
        "OneQuote=\"\n"
        "TwoPairs=\"\"x\"\"\n"
        "Inner=\"a\" and \"b\"\n"
        "Empty=\n"
        "Equals=a=b\n");
    // The file spells the section "[userfonts]", so section names match without regard to case.
    PrivateIni ini = open("UserFonts");
    // Values lose their outer blanks first. Then one surrounding pair of quotes is removed, and
    // the blanks inside it are kept. A lone quote stays as it is. Only the first '=' separates the
    // key from the value.
    const std::pair<const char*, const char*> cases[] = {
        {"notelabel", "Courier New"},
        {"QUOTED", "  keeps inner blanks "},
        {"EmptyQuotes", ""},
        {"OneQuote", "\""},
        {"TwoPairs", "\"x\""},
        {"Inner", "a\" and \"b"},
        {"Empty", ""},
        {"Equals", "a=b"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(ini.GetString(key, "default"), expected) << key;
}

TEST_F(PrivateIniTest, WritesReplaceInPlaceAppendToTheSectionAndAddSectionsAtTheEnd)
{
    put("; settings of this machine\n"
        "[UserFonts]\n"
        "NoteLabel = Courier\n"
        "  this line means nothing\n"
        "NoteText=\"Times New Roman\"\n"
        "\n"
        "# leads into the next section\n"
        "[Windows]\n"
        "Options=10,20,30,40\n");
    PrivateIni ini = open("userfonts");
    // Replacing a value keeps the stored spelling "NoteLabel" and the " = " spacing, and changes
    // only the text after it.
    EXPECT_TRUE(ini.IniWrite("NOTELABEL", "Arial"));
    // A new key goes after the section's last entry. This is above the blank line and the comment
    // that come before the next header.
    EXPECT_TRUE(ini.IniWrite("BoldText", "True"));
    // A section not in the file is added at the end, after a blank line.
    ini.SectionName("Backup");
    EXPECT_TRUE(ini.IniWrite("LastBackupDone", "2024/01/31"));
    EXPECT_EQ(contents(), "; settings of this machine\n"
                          "[UserFonts]\n"
                          "NoteLabel = Arial\n"
                          "  this line means nothing\n"
                          "NoteText=\"Times New Roman\"\n"
                          "BoldText=True\n"
                          "\n"
                          "# leads into the next section\n"
                          "[Windows]\n"
                          "Options=10,20,30,40\n"
                          "\n"
                          "[Backup]\n"
                          "LastBackupDone=2024/01/31\n");
}

TEST_F(PrivateIniTest, FirstWriteCreatesTheFileAndBlanksAroundAValueDoNotReadBack)
{
    PrivateIni ini = open("HTMLFiles");
    EXPECT_TRUE(ini.IniWrite("HTMLPrefix", "   NorvoHTML  "));
    // The value is written with its blanks as given.
    EXPECT_EQ(contents(), "[HTMLFiles]\nHTMLPrefix=   NorvoHTML  \n");
    // Reading trims those blanks, so this value does not read back exactly; blanks alone do not
    // make a write be refused.
    EXPECT_EQ(ini.GetString("HTMLPrefix"), "NorvoHTML");
}

TEST_F(PrivateIniTest, LongValuesReadBackWhole)
{
    PrivateIni ini = open("Local Files");
    const std::string path300 = "/home/user/" + std::string(289, 'p');
    ASSERT_EQ(path300.size(), 300u);
    ASSERT_TRUE(ini.IniWrite("LastLocalDir", path300));
    EXPECT_EQ(ini.GetString("LastLocalDir"), path300);

    std::string megabyte(1 << 20, 'v');
    // The '=' and '[' inside the value do not split it or start a section, because only the first
    // '=' separates the key and only a line that starts with '[' is a header.
    megabyte[1000] = '=';
    megabyte[2000] = '[';
    ASSERT_TRUE(ini.IniWrite("Big", megabyte));
    ASSERT_TRUE(ini.IniWrite("After", "1"));
    EXPECT_EQ(ini.GetString("Big"), megabyte);
    // Replacing the long value with a short one rewrites that line in place, and the later After
    // entry stays after it.
    ASSERT_TRUE(ini.IniWrite("Big", "small"));
    EXPECT_EQ(contents(), "[Local Files]\nLastLocalDir=" + path300 + "\nBig=small\nAfter=1\n");
}

TEST_F(PrivateIniTest, AwkwardFilesAreReadAndRewrittenWithoutLosingTheirOtherLines)
{
    struct Case
    {
        const char* what;
        std::string before;
        std::string after; // once Key is rewritten and Added appended
    };
    // In each case the rewrite keeps every other line as it was. A new line takes the file's CR LF
    // ending, the byte-order mark is kept, and a missing final break is added. The NUL cases give
    // their lengths (15 and 23) because an embedded NUL would end a C string.
    const Case cases[] = {
        {"lines it does not understand",
         "garbage before any section\n[S]\nno equals sign\nKey=old\n=no key\n[no closing\n",
         "garbage before any section\n[S]\nno equals sign\nKey=new\nAdded=1\n=no key\n[no "
         "closing\n"},
        {"no final line break", "[S]\nKey=old", "[S]\nKey=new\nAdded=1\n"},
        {"CR LF line ends", "[S]\r\nKey=old\r\n\r\n[T]\r\nx=1\r\n",
         "[S]\r\nKey=new\r\nAdded=1\r\n\r\n[T]\r\nx=1\r\n"},
        {"CR LF and no final break", "[T]\r\nx=1\r\n[S]\r\nKey=old",
         "[T]\r\nx=1\r\n[S]\r\nKey=new\r\nAdded=1\r\n"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[S]\nKey=old\n",
         "\xEF\xBB\xBF[S]\nKey=new\nAdded=1\n"},
        {"bytes that are not UTF-8", "[S]\nK\xE9y=\xFF\xFE\x01\nKey=old\n; caf\xE9\n",
         "[S]\nK\xE9y=\xFF\xFE\x01\nKey=new\nAdded=1\n; caf\xE9\n"},
        {"NUL bytes", std::string("[S]\nKey=old\n\0\0\n", 15),
         std::string("[S]\nKey=new\nAdded=1\n\0\0\n", 23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.before);
        PrivateIni ini = open("s");
        // The file says "Key" and the section "[S]", so both lower-case names still match.
        EXPECT_EQ(ini.GetString("key"), "old");
        EXPECT_TRUE(ini.IniWrite("Key", "new"));
        EXPECT_TRUE(ini.IniWrite("Added", "1"));
        EXPECT_EQ(contents(), c.after);
    }

    // The non-UTF-8 key of the last text case is matched byte for byte.
    put("[S]\nK\xE9y=\xFF\xFE\n");
    // Bytes outside ASCII are compared exactly, so 0xC9 does not match 0xE9 even though they
    // differ only by one bit.
    EXPECT_EQ(open("S").GetString("K\xE9y"), "\xFF\xFE");
    EXPECT_EQ(open("S").GetString("K\xC9y", "none"), "none");
}

TEST_F(PrivateIniTest, DeletesKeysAndSectionsEverywhereTheyAppear)
{
    put("[S]\nA=1\nkeep=1\n; comment\n\n[T]\nx=1\n[s]\na=2\nB=3\n");
    PrivateIni ini = open("S");
    // Deletion acts in every section whose name matches, so "A=1" in [S] and "a=2" in [s] are both
    // removed.
    ini.DeleteEntry("a");
    EXPECT_EQ(contents(), "[S]\nkeep=1\n; comment\n\n[T]\nx=1\n[s]\nB=3\n");
    ini.ClearEntry("B");
    EXPECT_EQ(contents(), "[S]\nkeep=1\n; comment\n\n[T]\nx=1\n[s]\n");
    ini.DeleteEntry("not there");
    EXPECT_EQ(contents(), "[S]\nkeep=1\n; comment\n\n[T]\nx=1\n[s]\n");

    // Both matching sections go, together with their comment and blank line. After this the
    // section name is cleared, so the instance is not ready and reads set ErrCode.
    ini.DeleteSection();
    EXPECT_EQ(contents(), "[T]\nx=1\n");
    EXPECT_FALSE(ini.ready());
    EXPECT_EQ(ini.sectionName(), "");
    EXPECT_EQ(ini.GetString("x", "default"), "");
    EXPECT_EQ(ini.ErrCode(), 1);
    ini.SectionName("T");
    EXPECT_EQ(ini.GetString("x"), "1");
}

TEST_F(PrivateIniTest, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string before = "[S]\nKey=old\nOther=1\n[T]\nx=1\n";
    put(before);
    // Built with a failing AtomicFile, so each change below must fail. The checks after it show
    // the old bytes are kept and no temporary file is left in the folder.
    PrivateIni ini(AtomicFile::failAfter(8));
    ini.FileName(m_file);
    ini.SectionName("S");
    EXPECT_FALSE(ini.IniWrite("Key", std::string(100, 'n')));
    ini.DeleteEntry("Other");
    ini.DeleteSection();
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(fs::directory_iterator(m_dir)->path().filename(), "Norvo.ini");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    PrivateIni nowhere;
    nowhere.FileName((m_dir / "no such folder" / "Norvo.ini").string());
    nowhere.SectionName("S");
    EXPECT_FALSE(nowhere.IniWrite("Key", "x"));
    // A missing folder is not an error for reading, so the default comes back.
    EXPECT_EQ(nowhere.GetString("Key", "default"), "default");
}

TEST_F(PrivateIniTest, RefusesWritesThatWouldNotReadBackAsWritten)
{
    const std::string before = "[S]\nKey=old\n";
    put(before);
    PrivateIni ini = open("S");
    // Each of these writes is refused and the file stays as before. The refused forms are line
    // breaks in a value; a key that is blank, contains '=' or starts with '[' or ';'; and a
    // section name holding ']'.
    EXPECT_FALSE(ini.IniWrite("Key", "two\nlines"));
    EXPECT_FALSE(ini.IniWrite("Key", "line\r"));
    EXPECT_FALSE(ini.IniWrite("a=b", "1"));
    EXPECT_FALSE(ini.IniWrite("   ", "1"));
    EXPECT_FALSE(ini.IniWrite("[Injected]", "1"));
    EXPECT_FALSE(ini.IniWrite("; comment", "1"));
    ini.SectionName("Bad]Name");
    EXPECT_FALSE(ini.IniWrite("Key", "1"));
    EXPECT_EQ(contents(), before);

    // A folder where the file should be is neither read nor replaced.
    PrivateIni folder;
    folder.FileName(m_dir.string());
    folder.SectionName("S");
    // A folder at the file's path is read as no file, and the write fails without removing the
    // folder.
    EXPECT_EQ(folder.GetString("Key", "default"), "default");
    EXPECT_FALSE(folder.IniWrite("Key", "1"));
    EXPECT_TRUE(fs::is_directory(m_dir));
}

TEST(PrivateIniText, ConvertsFlags)
{
    // TextToBool accepts only "true" in any case, with no trimming; numbers such as "-1" are
    // false.
    EXPECT_TRUE(TextToBool("True"));
    EXPECT_TRUE(TextToBool("TRUE"));
    EXPECT_TRUE(TextToBool("tRuE"));
    EXPECT_FALSE(TextToBool(" True"));
    EXPECT_FALSE(TextToBool("-1"));
    EXPECT_FALSE(TextToBool(""));
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
}
