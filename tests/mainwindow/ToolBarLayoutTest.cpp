/*
 * Tests the toolbar layout text format: a versioned header line, then band records that name a
 * toolbar, say shown or hidden and list its tools, plus an optional base64 window state. Parsing
 * runs against a catalogue of known bands, so unknown names are dropped and bands the file leaves
 * out keep their built-in state. Serialising and parsing back gives the same layout. The file
 * functions add reporting of a missing file versus a damaged one, replacement that keeps the old
 * file when a write fails, and refusal to write through a symbolic link.
 */
#include "mainwindow/ToolBarLayout.h"

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace norvo;
using namespace std::string_literals;

namespace {

// A small catalogue: two bands with tool lists, one holding a subset of the other's tools, and
// barPower with no tools.
ToolBarCatalogue catalogue()
{
    return {
        {"lrgTBar", {"btnBack", "btnFwd", "btnSave", "btnExit"}, true},
        {"smlTBar", {"btnBack", "btnSave", "btnExit"}, false},
        {"barPower", {}, true},
    };
}

// Parses the text against the catalogue and records a failure with the parser's error if the text
// is refused. A refused parse yields an empty layout, so the later checks fail instead of
// dereferencing nothing.
ToolBarLayout parsed(std::string_view text)
{
    ToolBarLayoutParse result = ParseToolBarLayout(text, catalogue());
    EXPECT_TRUE(result) << result.error;
    return result.layout.value_or(ToolBarLayout{});
}

} // namespace

TEST(ToolBarLayout, RoundTripsAChangedLayout)
{
    // Visibility, tool order and window state are all changed from the built-in state, so a round
    // trip that fell back to the defaults would not compare equal.
    ToolBarLayout layout = BuiltInToolBarLayout(catalogue());
    layout.windowState = "AAAA/w+=";
    layout.bands[0].shown = false;
    layout.bands[0].tools = {"btnExit", "btnBack"};
    layout.bands[1].shown = true;
    const std::string text = SerialiseToolBarLayout(layout);
    EXPECT_EQ(parsed(text), layout);
    // Serialising the parsed layout reproduces the text byte for byte, so each layout has a single
    // written form.
    EXPECT_EQ(SerialiseToolBarLayout(parsed(text)), text);
}

TEST(ToolBarLayout, ForgivesWhatItDoesNotKnow)
{
    // Unknown bands and tools are dropped, names are matched without regard to case and
    // written in the program's spelling, repeats are dropped, comments and CR LF are read.
    const ToolBarLayout layout = parsed("NorvoToolBarLayout 1\r\n"
                                        "# written by hand\r\n"
                                        "\r\n"
                                        "band oldBar shown btnX\r\n"
                                        "band LRGTBAR hidden BTNSAVE btnGone btnsave btnBack\r\n"
                                        "band barPower hidden btnSave\r\n"
                                        "band smlTBar shown btnGone\r\n");
    // oldBar is unknown and dropped. This leaves the three catalogue bands in catalogue order, not
    // in the order the file gives them.
    ASSERT_EQ(layout.bands.size(), 3u);
    // BTNSAVE becomes btnSave, btnGone is dropped and the second btnsave is a repeat. That leaves
    // btnSave then btnBack, in the file's order.
    EXPECT_EQ(layout.bands[0], (BandLayout{"lrgTBar", false, {"btnSave", "btnBack"}}));
    // A band whose tools all went keeps its built-in tools rather than standing empty.
    EXPECT_EQ(layout.bands[1], (BandLayout{"smlTBar", true, {"btnBack", "btnSave", "btnExit"}}));
    // A band without a choice of tools records none.
    EXPECT_EQ(layout.bands[2], (BandLayout{"barPower", false, {}}));
    // With no state record, the window state stays empty.
    EXPECT_TRUE(layout.windowState.empty());
}

TEST(ToolBarLayout, ABandTheFileDoesNotNameKeepsItsBuiltInState)
{
    // lrgTBar is not named, so it equals its built-in band. smlTBar names no tools and so keeps
    // its catalogue tools.
    const ToolBarLayout layout = parsed("NorvoToolBarLayout 1\nband smlTBar shown\n");
    EXPECT_EQ(*layout.band("lrgTBar"), BuiltInToolBarLayout(catalogue()).bands[0]);
    EXPECT_EQ(*layout.band("smlTBar"),
              (BandLayout{"smlTBar", true, {"btnBack", "btnSave", "btnExit"}}));
}

TEST(ToolBarLayout, RefusesDamagedAndHostileFiles)
{
    struct Case
    {
        const char* why;
        std::string text;
    };
    // Every case must be refused with a non-empty error: a wrong or missing header, an unknown or
    // repeated record (band names compared without regard to case), a malformed state, control
    // bytes, or text longer than kMaxToolBarLayoutBytes.
    const Case cases[] = {
        {"empty", ""},
        {"blank lines only", "\n\n"},
        {"no header", "band lrgTBar shown btnBack\n"},
        {"another program's file", "[Settings]\nx=1\n"},
        {"newer version", "NorvoToolBarLayout 2\nband lrgTBar shown\n"},
        {"header with extra words", "NorvoToolBarLayout 1 extra\n"},
        {"unknown record", "NorvoToolBarLayout 1\nbands lrgTBar shown\n"},
        {"band without shown word", "NorvoToolBarLayout 1\nband lrgTBar btnBack\n"},
        {"band without anything", "NorvoToolBarLayout 1\nband\n"},
        {"band twice", "NorvoToolBarLayout 1\nband lrgTBar shown\nband LrgTBar hidden\n"},
        {"state twice", "NorvoToolBarLayout 1\nstate AAAA\nstate AAAA\n"},
        {"state not base64", "NorvoToolBarLayout 1\nstate AA$A\n"},
        {"state badly padded", "NorvoToolBarLayout 1\nstate AAA\n"},
        {"state all padding", "NorvoToolBarLayout 1\nstate ====\n"},
        {"state in two words", "NorvoToolBarLayout 1\nstate AAAA BBBB\n"},
        {"state far too long", "NorvoToolBarLayout 1\nstate " + std::string(20000, 'A') + "\n"},
        {"NUL byte", "NorvoToolBarLayout 1\nband lrgTBar shown\0\n"s},
        {"escape byte", "NorvoToolBarLayout 1\nband lrgTBar shown \x1b[2J\n"},
        {"too large", "NorvoToolBarLayout 1\n" + std::string(kMaxToolBarLayoutBytes, '#')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ToolBarLayoutParse result = ParseToolBarLayout(c.text, catalogue());
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(ToolBarLayout, EveryTruncationOfAGoodFileIsReadOrRefusedWithoutHarm)
{
    ToolBarLayout layout = BuiltInToolBarLayout(catalogue());
    layout.windowState = "AAAAAAAA";
    const std::string text = SerialiseToolBarLayout(layout);
    // Every prefix is tried, from empty to the whole text. A prefix need not be accepted, but if
    // it is, it must still carry one band for each catalogue entry.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const ToolBarLayoutParse result = ParseToolBarLayout(text.substr(0, n), catalogue());
        if (result) {
            // Whatever survives is still a whole layout over the program's bands.
            EXPECT_EQ(result.layout->bands.size(), catalogue().size());
        }
    }
}

TEST(ToolBarLayout, FileReadTellsMissingFromDamaged)
{
    test::TempDir dir;
    const std::string path = dir.file("ToolBar.tlb");
    // A path with no file behind it reports Missing, which is kept apart from Damaged.
    EXPECT_EQ(ReadToolBarLayoutFile(path, catalogue()).status, LayoutFileStatus::Missing);

    test::TempDir::writeTo(path, "garbage\n");
    const LayoutFileRead bad = ReadToolBarLayoutFile(path, catalogue());
    EXPECT_EQ(bad.status, LayoutFileStatus::Damaged);
    // The message for a damaged file names its path.
    EXPECT_NE(bad.message.find(path), std::string::npos);

    ToolBarLayout layout = BuiltInToolBarLayout(catalogue());
    layout.bands[1].shown = true;
    ASSERT_TRUE(WriteToolBarLayoutFile(path, layout));
    const LayoutFileRead good = ReadToolBarLayoutFile(path, catalogue());
    ASSERT_EQ(good.status, LayoutFileStatus::Read);
    EXPECT_EQ(*good.layout, layout);
}

TEST(ToolBarLayout, AFailedWriteLeavesTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.file("ToolBar.tlb");
    const ToolBarLayout old = BuiltInToolBarLayout(catalogue());
    ASSERT_TRUE(WriteToolBarLayoutFile(path, old));
    ToolBarLayout changed = old;
    changed.bands[0].shown = false;
    // failAfter(10) makes the write fail partway through; the file on disk must still read back as
    // the old layout.
    const AtomicFile::Result result =
        WriteToolBarLayoutFile(path, changed, AtomicFile::failAfter(10));
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(*ReadToolBarLayoutFile(path, catalogue()).layout, old);
}

TEST(ToolBarLayout, WritingRefusesALinkInThePlaceOfTheFile)
{
    test::TempDir dir;
    const std::string victim = dir.write("victim.txt", "keep me");
    const std::string path = dir.file("ToolBar.tlb");
    // The layout path is made a symbolic link to another file. The write must fail, and the linked
    // file must keep its text.
    std::filesystem::create_symlink(victim, path);
    EXPECT_FALSE(WriteToolBarLayoutFile(path, BuiltInToolBarLayout(catalogue())));
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
}
