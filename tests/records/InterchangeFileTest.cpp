/*
 * Tests the interchange file: a header of text fields plus a list of tree items. It is written as
 * the encoded items, then the header, then a trailer made of the header's length in four digits
 * and NVX. Reading checks the trailer and the item list; on refusal it names the file and the
 * cause and leaves the output untouched. The tests also cover cutting an overlong description,
 * headers in an older code page, file naming, and which versions can be imported.
 */
#include "records/InterchangeFile.h"

#include "support/TempDir.h"
#include "text/StoredText.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// Every item gets picture 3, so items differ only by text, level, data and sorted.
TreeItem item(std::string text, int level, std::string data, bool sorted = false)
{
    TreeItem i;
    i.text = std::move(text);
    i.level = level;
    i.data = std::move(data);
    i.sorted = sorted;
    i.pictureNumber = 3;
    return i;
}

InterchangeFile sample()
{
    InterchangeFile f;
    f.header.fileName = "trip.nvx";
    f.header.itemCount = "3";
    f.header.dateMade = "05 Mar 2024";
    // The description holds a line break and the bytes 0xFE and 0xFF, all of which must survive
    // the round trip.
    f.header.description = "Line one\r\nwith \xFE and \xFF inside";
    f.header.sourceFileName = "Travel";
    f.header.version = "V5";
    f.header.importMode = "V5";
    f.header.noteStyleName = "General";
    f.header.folderStyleName = "Folder";
    f.items = {item("Travel", 0,
                    "V51\xFF"
                    "0\xFFrest",
                    true),
               item("Rome", 1,
                    "V51\xFF"
                    "7"),
               item("Empty", 1, "")};
    return f;
}

} // namespace

TEST(InterchangeFile, WritesAndReadsBackHeaderAndItems)
{
    TempDir dir;
    const InterchangeFile file = sample();
    ASSERT_TRUE(WriteInterchangeFile(dir.file("trip.nvx"), file));
    InterchangeFile read;
    ASSERT_TRUE(ReadInterchangeFile(dir.file("trip.nvx"), read));
    EXPECT_EQ(read, file);
    InterchangeHeader header;
    ASSERT_TRUE(ReadInterchangeHeaderFile(dir.file("trip.nvx"), header));
    EXPECT_EQ(header, file.header);
}

TEST(InterchangeFile, EndsInTheHeaderAndAFourDigitTrailer)
{
    InterchangeFile file = sample();
    file.header = {};
    file.header.version = "V5";
    const std::string bytes = EncodeInterchange(file);
    // Eight delimiters between nine fields, two of them "V5".
    const std::string header = "\xFF\xFF\xFF\xFF\xFFV5\xFF\xFF\xFF";
    ASSERT_GE(bytes.size(), header.size() + 7);
    // The bare header is 10 bytes (eight delimiters plus "V5"), so the trailer reads 0010 before
    // NVX.
    EXPECT_EQ(bytes.substr(bytes.size() - header.size() - 7), header + "0010NVX");
}

TEST(InterchangeFile, AnOverlongDescriptionIsCutToFitTheTrailer)
{
    InterchangeFile file = sample();
    InterchangeHeader bare = file.header;
    bare.description.clear();
    // room is the largest description that fits: the header limit minus the header length without
    // a description, which is the tail's size minus its 7 trailer bytes.
    const std::size_t room = kInterchangeHeaderMax - (EncodeInterchangeTail(bare).size() - 7);
    // A two-byte character straddles the limit: the cut must not split it.
    const std::string fits(room - 1, 'a');
    // room - 1 bytes of 'a' plus the two-byte character would need room + 1 bytes. The whole
    // character is therefore dropped, and the header ends up kInterchangeHeaderMax - 1 bytes long.
    file.header.description = fits + "\xC3\xA9" + std::string(100, 'b');
    const std::string bytes = EncodeInterchange(file);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), std::to_string(kInterchangeHeaderMax - 1) + "NVX");
    InterchangeFile read;
    ASSERT_TRUE(ParseInterchange(bytes, read));
    EXPECT_EQ(read.items, file.items);
    EXPECT_EQ(read.header.description, fits);
    EXPECT_EQ(read.header.fileName, file.header.fileName);

    // Other fields alone too long: nothing is written, not a file whose trailer lies.
    file.header.fileName = std::string(10000, 'n');
    EXPECT_EQ(EncodeInterchange(file), "");
    TempDir dir;
    EXPECT_FALSE(WriteInterchangeFile(dir.file("x.nvx"), file));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.nvx")));
}

TEST(InterchangeFile, RefusesHostileFilesNamingTheCause)
{
    const std::string good = EncodeInterchange(sample());
    const std::size_t tail = EncodeInterchangeTail(sample().header).size();
    std::string damagedBody = good;
    // Flipping bit 0x40 of byte 10 damages the item list while leaving the trailer intact.
    damagedBody[10] ^= 0x40;
    struct Case
    {
        std::string bytes;
        std::string cause;
    };
    // The trailer is the last 7 bytes, so "12NVX" is too short, and "abc9999NVX" claims 9999
    // header bytes with only 3 before it. The header of seven delimiters with 0007 is the only
    // case meant to be read, which an empty cause marks.
    const Case cases[] = {
        {"", "too short"},
        {"12NVX", "too short"},
        {good.substr(0, good.size() - 1) + "Z", "does not end in \"NVX\""},
        {good.substr(0, good.size() - 7) + "00x9NVX", "not a number"},
        {good.substr(0, good.size() - 7) + "-001NVX", "not a number"},
        {"abc9999NVX", "runs past the start"},
        {good.substr(0, good.size() - tail) + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + "0007NVX" + "", ""},
        {damagedBody, "list of items is damaged"},
        {good.substr(3), "list of items is damaged"},
        {"0000NVX", "list of items is damaged"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("bad.nvx", c.bytes);
        // Starting from sample() lets the test see whether a refused read changed anything.
        InterchangeFile read = sample();
        InterchangeResult result = ReadInterchangeFile(path, read);
        if (c.cause.empty()) {
            // A bare header with empty fields is well formed; the import refuses it later for
            // its empty import mode.
            EXPECT_TRUE(result) << result.message;
            EXPECT_EQ(read.header.importMode, "");
            continue;
        }
        EXPECT_FALSE(result) << c.cause;
        EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.cause), std::string::npos) << result.message;
        EXPECT_EQ(read, sample()) << "a refused file changed the output: " << c.cause;
    }
    InterchangeFile read;
    // A missing file fails too, and its message names the path.
    InterchangeResult missing = ReadInterchangeFile(dir.file("none.nvx"), read);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find(dir.file("none.nvx")), std::string::npos);
}

TEST(InterchangeFile, HeaderFieldsInAnOlderCodePageReadAsText)
{
    InterchangeFile file = sample();
    file.header = {};
    file.header.importMode = "V5";
    std::string bytes = EncodeInterchange(file);
    // An older file's description in Windows-1252: "Caf\xE9".
    const std::string header = "a.nvx\xFF"
                               "1\xFF\xFF"
                               "Caf\xE9\xFF\xFF\xFFV5";
    bytes = bytes.substr(0, bytes.size() - EncodeInterchangeTail(file.header).size()) + header +
            "00" + std::to_string(header.size()) + "NVX";
    InterchangeFile read;
    ASSERT_TRUE(ParseInterchange(bytes, read));
    // The lone byte 0xE9 comes back as its two-byte UTF-8 form.
    EXPECT_EQ(read.header.description, "Caf\xC3\xA9");
    EXPECT_EQ(read.header.importMode, "V5");
    EXPECT_EQ(read.header.version, "");
}

TEST(InterchangeFile, NamesAndVersions)
{
    // ".nvx" is added unless the name already ends in it, in any letter case; a name that is just
    // nvx still gets it.
    EXPECT_EQ(InterchangeFileName("trip"), "trip.nvx");
    EXPECT_EQ(InterchangeFileName("trip.NvX"), "trip.NvX");
    EXPECT_EQ(InterchangeFileName("trip.nvx.txt"), "trip.nvx.txt.nvx");
    EXPECT_EQ(InterchangeFileName("nvx"), "nvx.nvx");
    // An empty version and lower-case v5 can be imported; V6 cannot.
    EXPECT_TRUE(CanImportVersion(""));
    EXPECT_TRUE(CanImportVersion("v5"));
    EXPECT_FALSE(CanImportVersion("V6"));
}
