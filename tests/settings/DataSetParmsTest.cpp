/*
 * Checks the binary parameter record of a data set. encode writes every field in a fixed order:
 * fixed-size blocks raw, numbers little-endian, text after a 16-bit length. decode reads it back,
 * upgrade repairs old values, readFile and writeFile go through a file, and locate picks which
 * file name to use. The helpers build the expected bytes by hand, apart from the encoder, so a
 * field in the wrong place or of the wrong size shows up as a byte mismatch.
 */
#include "settings/DataSetParms.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Low byte first, masked to 16 bits; 4 gives bytes 04 00.
std::string le16(int v)
{
    auto u = static_cast<unsigned>(v) & 0xFFFF;
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
// Same, four bytes; -2 gives FE FF FF FF.
std::string le32(long v)
{
    auto u = static_cast<unsigned long>(v) & 0xFFFFFFFFul;
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
}
// A text field: 16-bit length, then the bytes, so no text can exceed 65535 bytes.
std::string text(const std::string& s)
{
    return le16(static_cast<int>(s.size())) + s;
}
// N successive characters from `first`; filled<4>('a') is "abcd".
template <size_t N> std::array<char, N> filled(char first)
{
    std::array<char, N> a{};
    for (size_t i = 0; i < N; ++i)
        a[i] = static_cast<char>(first + i);
    return a;
}
// Built with an explicit length, so zero bytes in the array are kept.
template <size_t N> std::string raw(const std::array<char, N>& a)
{
    return std::string(a.data(), N);
}

// Every field a different value, reserved ones too, so a swapped, skipped or zeroed field shows.
DataSetParms sample()
{
    DataSetParms p;
    p.reserved1 = filled<4>('a');
    p.reserved2 = filled<4>('e');
    p.nextFileKey = 4;
    p.currentFile = 2;
    p.nextRecordNumber = 70000;
    p.reserved6 = filled<4>('i');
    p.reserved7 = filled<4>('m');
    p.reserved8 = filled<4>('q');
    p.keyWord = "\x01\x9C key";
    p.fileKeys = "00001\xFF"
                 "00000\xFF"
                 "DELTD";
    p.fileNames = "Work\xFFStyles\xFF"
                  "Deleted Items";
    p.fileBookmarks = "12\xFE"
                      "3\xFF\xFF";
    p.fileNoteStyles = "1\xFF"
                       "0\xFF"
                       "1";
    p.reserved14 = "r14";
    p.reserved15 = "r15";
    p.sharing = "1\xFE$argon2id$x\xFE";
    p.selectionNames = "Both";
    p.selectionFileLists = "00001\xFE"
                           "00002";
    p.fileFolderStyles = "2\xFF"
                         "0\xFF"
                         "2";
    p.reserved20 = filled<4>('u');
    p.nextMessageNumber = -2;
    p.mailFileName = "Inbox";
    p.reserved23 = filled<4>('0');
    p.reserved24 = "r24";
    p.reserved25 = "r25";
    p.reserved26 = "r26";
    p.reserved27 = "r27";
    p.reserved28 = filled<16>('A');
    p.reserved29 = filled<2>('Q');
    p.version = 11;
    p.reserved31 = filled<2>('S');
    return p;
}

std::string sampleBytes()
{
    const DataSetParms p = sample();
    // The fields in table order: 28 fixed bytes (two 4-byte blocks, two shorts, a long, three
    // 4-byte blocks), then the texts with their lengths, with the remaining blocks, numbers and
    // version placed between them.
    return raw(p.reserved1) + raw(p.reserved2) + le16(4) + le16(2) + le32(70000) +
           raw(p.reserved6) + raw(p.reserved7) + raw(p.reserved8) + text(p.keyWord) +
           text(p.fileKeys) + text(p.fileNames) + text(p.fileBookmarks) + text(p.fileNoteStyles) +
           text("r14") + text("r15") + text(p.sharing) + text("Both") + text(p.selectionFileLists) +
           text(p.fileFolderStyles) + raw(p.reserved20) + le32(-2) + text("Inbox") +
           raw(p.reserved23) + text("r24") + text("r25") + text("r26") + text("r27") +
           raw(p.reserved28) + raw(p.reserved29) + le16(11) + raw(p.reserved31);
}

TEST(DataSetParmsTest, EncodesEveryFieldInTableOrderAndKeepsReservedBytes)
{
    std::string bytes;
    ASSERT_TRUE(sample().encode(bytes));
    EXPECT_EQ(bytes, sampleBytes());

    DataSetParms back;
    ASSERT_TRUE(back.decode(bytes));
    // Decoding the encoded bytes gives back every field, and encoding again gives the same bytes.
    EXPECT_EQ(back, sample());
    std::string again;
    ASSERT_TRUE(back.encode(again));
    EXPECT_EQ(again, bytes);
}

TEST(DataSetParmsTest, OnlyTheProgramsOwnFileKeysArePlain)
{
    // Accepted keys are five characters: digits or the program's own upper-case names.
    for (const char* key : {"00000", "00001", "32766", "DELTD", "LISTS", "EMAIL"})
        EXPECT_TRUE(isPlainFileKey(key)) << key;
    const std::string hostile[] = {
        "",      "0001",  "000012", "/../../../X", "../00",
        "0000/", "deltd", "ABCDE",  "0000 ",       std::string("0000\0", 5)};
    for (const std::string& key : hostile)
        EXPECT_FALSE(isPlainFileKey(key)) << key;
    EXPECT_TRUE(isTreeFileName("Trees"));
    EXPECT_FALSE(isTreeFileName("Trees/../x"));
}

TEST(DataSetParmsTest, FreshRecordIsZeroedAndCurrent)
{
    std::string bytes;
    ASSERT_TRUE(DataSetParms().encode(bytes));
    // 62 fixed bytes plus 16 empty text fields of 2 length bytes each.
    ASSERT_EQ(bytes.size(), 62u + 16 * 2);
    EXPECT_EQ(bytes.substr(0, 8), std::string(8, '\0'));
    // A fresh record already carries version 11, followed by the last two reserved bytes as zeros.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), le16(11) + std::string(2, '\0'));
}

TEST(DataSetParmsTest, EveryTruncationFailsAndLeavesTheRecordAlone)
{
    const std::string bytes = sampleBytes();
    // Every prefix shorter than the whole record, the empty one included, must fail.
    for (size_t n = 0; n < bytes.size(); ++n) {
        DataSetParms p;
        p.mailFileName = "kept";
        auto status = p.decode(std::string_view(bytes).substr(0, n));
        ASSERT_FALSE(status) << "prefix " << n;
        EXPECT_NE(status.message.find("field"), std::string::npos) << status.message;
        // decode leaves the record untouched on failure, so it must read everything before
        // assigning anything.
        EXPECT_EQ(p.mailFileName, "kept");
    }
}

TEST(DataSetParmsTest, GarbageLengthsFailCleanly)
{
    // Every length field claims 65535 bytes of a 300-byte input.
    DataSetParms p;
    // The first 28 bytes are fixed fields. The key word, the 9th field, then reads a length of
    // 0xFFFF, which exceeds the 272 bytes left, so decoding stops there.
    auto status = p.decode(std::string(300, '\xFF'));
    ASSERT_FALSE(status);
    EXPECT_NE(status.message.find("field 9 (key word)"), std::string::npos) << status.message;
}

TEST(DataSetParmsTest, ReadTimeUpgrades)
{
    struct Case
    {
        int currentFile, version;
        std::string keyWord;
        int wantFile, wantVersion;
        std::string wantKeyWord;
        bool changed, dropped;
    };
    // currentFile at 0 or below becomes 1. Version 12 is kept as it is. Version 10 is raised to 11
    // and loses its key word. Version 0 with no key word is raised to 11 but reports nothing
    // dropped.
    const Case cases[] = {
        {3, 11, "kw", 3, 11, "kw", false, false}, {0, 11, "kw", 1, 11, "kw", true, false},
        {-4, 12, "kw", 1, 12, "kw", true, false}, {2, 10, "kw", 2, 11, "", true, true},
        {2, 0, "", 2, 11, "", true, false},
    };
    for (const Case& c : cases) {
        DataSetParms p;
        p.currentFile = static_cast<int16_t>(c.currentFile);
        p.version = static_cast<int16_t>(c.version);
        p.keyWord = c.keyWord;
        auto up = p.upgrade();
        EXPECT_EQ(up.changed, c.changed) << c.currentFile << " " << c.version;
        EXPECT_EQ(up.keyWordDropped, c.dropped) << c.currentFile << " " << c.version;
        EXPECT_EQ(p.currentFile, c.wantFile);
        EXPECT_EQ(p.version, c.wantVersion);
        EXPECT_EQ(p.keyWord, c.wantKeyWord);
    }
}

TEST(DataSetParmsTest, ReadFileAppliesUpgradesAndWriteKeepsReservedBytes)
{
    test::TempDir dir;
    DataSetParms old = sample();
    old.version = 10;
    old.currentFile = 0;
    std::string bytes;
    ASSERT_TRUE(old.encode(bytes));
    const std::string path = dir.write("NrvParms.Dir", bytes);

    DataSetParms p;
    DataSetParms::Upgrade up;
    // readFile runs the upgrade itself and reports it through the out parameter.
    ASSERT_TRUE(p.readFile(path, &up));
    EXPECT_TRUE(up.keyWordDropped);
    EXPECT_EQ(p.keyWord, "");
    EXPECT_EQ(p.currentFile, 1);
    EXPECT_EQ(p.version, 11);

    ASSERT_TRUE(p.writeFile(path));
    DataSetParms again;
    ASSERT_TRUE(again.readFile(path));
    EXPECT_EQ(again, p);
    // The reserved blocks and texts survive a read and write unchanged.
    EXPECT_EQ(again.reserved28, sample().reserved28);
    EXPECT_EQ(again.reserved27, "r27");
}

TEST(DataSetParmsTest, OverlongTextIsRefusedBeforeAnythingIsWritten)
{
    test::TempDir dir;
    const std::string path = dir.write("NrvParms.Dir", sampleBytes());
    DataSetParms p = sample();
    // 70000 bytes cannot be stored under a 16-bit length, so writeFile must fail on the 11th
    // field.
    p.fileNames.assign(70000, 'n');
    auto status = p.writeFile(path);
    ASSERT_FALSE(status);
    EXPECT_NE(status.message.find("field 11 (file names)"), std::string::npos) << status.message;
    // The old file is byte for byte as it was, since the check happens before the file is touched.
    EXPECT_EQ(test::TempDir::read(path), sampleBytes());
}

TEST(DataSetParmsTest, LocatePrefersTheEarlyName)
{
    struct Case
    {
        bool hasEarly, hasCurrent;
        std::string wantName;
        bool wantEarly, wantFound;
    };
    // "NrvParms" wins whenever it exists. Otherwise the path is "NrvParms.Dir", and found tells
    // whether that file exists.
    const Case cases[] = {
        {false, false, "NrvParms.Dir", false, false},
        {false, true, "NrvParms.Dir", false, true},
        {true, false, "NrvParms", true, true},
        {true, true, "NrvParms", true, true},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        if (c.hasEarly)
            dir.write("NrvParms", "x");
        if (c.hasCurrent)
            dir.write("NrvParms.Dir", "x");
        auto where = DataSetParms::locate(dir.path().string());
        EXPECT_EQ(where.path, dir.file(c.wantName)) << c.hasEarly << c.hasCurrent;
        EXPECT_EQ(where.earlyName, c.wantEarly);
        EXPECT_EQ(where.found, c.wantFound);
    }
}

TEST(DataSetParmsTest, LocateIgnoresAFolderWithTheEarlyName)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("NrvParms"));
    dir.write("NrvParms.Dir", "x");
    // A directory named "NrvParms" does not count as the early file, and a trailing slash on the
    // data set path is accepted.
    auto where = DataSetParms::locate(dir.path().string() + "/");
    EXPECT_EQ(where.path, dir.file("NrvParms.Dir"));
    EXPECT_FALSE(where.earlyName);
    EXPECT_TRUE(where.found);
}

} // namespace
