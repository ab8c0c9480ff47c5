/*
 * Tests SystemParms, a binary record stored in NrvParms.Sys. It holds 16-bit and 32-bit
 * little-endian numbers in a fixed order, followed by six texts, each with a 2-byte length in
 * front. The helpers le16, le32 and text build the expected bytes by hand, so encode is checked
 * against a separate statement of the layout, and sample gives every field a different value. The
 * tests cover round trips, the 65535-byte text limit, and errors for truncation and overrun that
 * name the field. They also cover ignored trailing bytes, read-time upgrades, reading and writing
 * the file, and how SystemParmsFile reports a failed write.
 */
#include "settings/SystemParms.h"

#include "platform/AtomicFile.h"
#include "settings/SystemParmsFile.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;

namespace {

std::string le16(int v)
{
    // Masking to 16 bits gives the two's-complement bytes for negatives: -300 becomes 0xFED4,
    // written as D4 then FE.
    auto u = static_cast<unsigned>(v) & 0xFFFF;
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
std::string le32(long v)
{
    // Same as le16 but for four bytes, least significant byte first.
    auto u = static_cast<unsigned long>(v) & 0xFFFFFFFFul;
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
}
std::string text(const std::string& s)
{
    // A text is its byte count as le16 followed by its raw bytes, with no terminator.
    return le16(static_cast<int>(s.size())) + s;
}

// Every field a different value, so a swapped or skipped field shows.
SystemParms sample()
{
    SystemParms p;
    p.version = 2;
    p.showTips = 1;
    p.browser = 3;
    p.windowTop = -1;
    p.windowHeight = 7200;
    p.windowWidth = 9600;
    p.windowLeft = -300;
    p.listBarShown = 0;
    p.listBarWidth = 1451;
    p.treeWidth = 2801;
    p.nextTip = 17;
    p.mailLinks = 2;
    p.systemKey = 0x12345678;
    p.currentDataSet = 2;
    // The texts hold 0xFF, 0xFE and NUL bytes, so any handling as C strings or text would show up.
    p.browserPaths = "\xFF/usr/bin/firefox";
    p.dataSetPaths = "/My Notes\xFF/srv/shared";
    p.dataSetNames = "My Notes\xFFShared";
    // The literal is split so the following letter is not read as another hex digit of the escape.
    p.dataSetKinds = "L\xFF"
                     "A";
    p.dataSetSharing = "\xFF"
                       "1\xFE\xFE";
    // The explicit length 8 keeps the embedded NUL that a plain literal would cut off.
    p.options = std::string("opt\0ions", 8);
    return p;
}

std::string sampleBytes()
{
    // The order is 12 short numbers, the 32-bit systemKey, currentDataSet, then the six texts,
    // which counts fields 1 to 20.
    return le16(2) + le16(1) + le16(3) + le16(-1) + le16(7200) + le16(9600) + le16(-300) + le16(0) +
           le16(1451) + le16(2801) + le16(17) + le16(2) + le32(0x12345678) + le16(2) +
           text("\xFF/usr/bin/firefox") + text("/My Notes\xFF/srv/shared") +
           text("My Notes\xFFShared") +
           text("L\xFF"
                "A") +
           text("\xFF"
                "1\xFE\xFE") +
           text(std::string("opt\0ions", 8));
}

TEST(SystemParmsTest, EncodesEveryFieldInTableOrder)
{
    std::string bytes;
    ASSERT_TRUE(sample().encode(bytes));
    EXPECT_EQ(bytes, sampleBytes());

    SystemParms back;
    ASSERT_TRUE(back.decode(bytes));
    EXPECT_EQ(back, sample());
}

TEST(SystemParmsTest, FreshRecordIsTheSmallestLayout)
{
    std::string bytes;
    ASSERT_TRUE(SystemParms().encode(bytes));
    // Thirteen 2-byte numbers, one 4-byte number and six empty texts, each just its 2-byte length:
    // 42 bytes.
    EXPECT_EQ(bytes.size(), 13u * 2 + 4 + 6 * 2);
}

TEST(SystemParmsTest, TextLengthIsUnsignedUpTo65535)
{
    SystemParms p;
    p.options.assign(BinaryRecord::kMaxTextBytes, 'x');
    p.dataSetNames.assign(40000, 'n'); // above 32767: a signed length would go negative
    std::string bytes;
    ASSERT_TRUE(p.encode(bytes));
    SystemParms back;
    ASSERT_TRUE(back.decode(bytes));
    EXPECT_EQ(back, p);
}

TEST(SystemParmsTest, EveryTruncationFailsAndLeavesTheRecordAlone)
{
    const std::string bytes = sampleBytes();
    // Every shorter prefix, including the empty one, must fail with a message naming a field. The
    // nextTip check shows decode changes nothing unless the whole record is read.
    for (size_t n = 0; n < bytes.size(); ++n) {
        SystemParms p;
        p.nextTip = 99;
        auto status = p.decode(std::string_view(bytes).substr(0, n));
        ASSERT_FALSE(status) << "prefix " << n;
        EXPECT_NE(status.message.find("field"), std::string::npos) << status.message;
        EXPECT_EQ(p.nextTip, 99);
    }
}

TEST(SystemParmsTest, TextLengthBeyondTheDataFails)
{
    std::string bytes = sampleBytes();
    // The options length still says 8, but its bytes are removed, so reading that text runs past
    // the end.
    bytes.resize(bytes.size() - 8); // field 20 says 8 bytes; none are left
    SystemParms p;
    auto status = p.decode(bytes);
    ASSERT_FALSE(status);
    EXPECT_NE(status.message.find("field 20 (options)"), std::string::npos) << status.message;
}

TEST(SystemParmsTest, TrailingBytesOfAnOlderLongerRecordAreIgnored)
{
    SystemParms p;
    // Decoding stops after field 20, so older extra bytes are accepted.
    ASSERT_TRUE(p.decode(sampleBytes() + "leftover"));
    EXPECT_EQ(p, sample());
}

TEST(SystemParmsTest, ReadTimeUpgrades)
{
    struct Case
    {
        int version, r8, r9, r10;
        int wantVersion, want8, want9, want10;
        bool changed;
    };
    // upgrade moves version 1 to 2 and resets the three list-bar values to -1, 1450 and 2800. It
    // forces a flag that is neither 0 nor -1 to -1 and replaces zero widths. An unknown version is
    // kept, but the other rules still apply, and the return value tells whether anything changed.
    const Case cases[] = {
        {1, 0, 5, 6, 2, -1, 1450, 2800, true},  // version 1: all three reset
        {2, 0, 5, 6, 2, 0, 5, 6, false},        // current record untouched
        {2, 7, 5, 6, 2, -1, 5, 6, true},        // flag neither 0 nor -1
        {2, -1, 0, 0, 2, -1, 1450, 2800, true}, // zeros replaced
        {3, -2, 0, 9, 3, -1, 1450, 9, true},    // unknown version kept
    };
    for (const Case& c : cases) {
        SystemParms p;
        p.version = static_cast<int16_t>(c.version);
        p.listBarShown = static_cast<int16_t>(c.r8);
        p.listBarWidth = static_cast<int16_t>(c.r9);
        p.treeWidth = static_cast<int16_t>(c.r10);
        EXPECT_EQ(p.upgrade(), c.changed) << c.version << " " << c.r8;
        EXPECT_EQ(p.version, c.wantVersion);
        EXPECT_EQ(p.listBarShown, c.want8);
        EXPECT_EQ(p.listBarWidth, c.want9);
        EXPECT_EQ(p.treeWidth, c.want10);
    }
}

TEST(SystemParmsTest, ReadFileUpgradesAndWriteFileRoundTrips)
{
    test::TempDir dir;
    SystemParms old = sample();
    // Writing version 1 makes readFile show that it runs upgrade after decoding.
    old.version = 1;
    std::string bytes;
    ASSERT_TRUE(old.encode(bytes));
    const std::string path = dir.write("SysData/NrvParms.Sys", bytes);

    SystemParms p;
    ASSERT_TRUE(p.readFile(path));
    EXPECT_EQ(p.version, 2);
    EXPECT_EQ(p.listBarShown, -1);
    EXPECT_EQ(p.listBarWidth, 1450);
    EXPECT_EQ(p.dataSetNames, sample().dataSetNames);

    ASSERT_TRUE(p.writeFile(path));
    SystemParms again;
    ASSERT_TRUE(again.readFile(path));
    EXPECT_EQ(again, p);
    // pathIn puts the file under SysData in the given directory.
    EXPECT_EQ(SystemParms::pathIn(dir.path().string()), path);
}

TEST(SystemParmsTest, MissingFileIsToldApartFromADamagedOne)
{
    test::TempDir dir;
    SystemParms p;
    auto missing = p.readFile(dir.file("NrvParms.Sys"));
    ASSERT_FALSE(missing);
    // A missing file reports errno ENOENT, so callers can tell it apart from damage, which reports
    // 0.
    EXPECT_EQ(missing.error, ENOENT);

    const std::string damaged = dir.write("damaged", "\x02\x00\x01");
    auto bad = p.readFile(damaged);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error, 0);
    EXPECT_NE(bad.message.find(damaged), std::string::npos) << bad.message;
}

TEST(SystemParmsTest, OverlongTextIsRefusedBeforeAnythingIsWritten)
{
    test::TempDir dir;
    std::string good;
    ASSERT_TRUE(sample().encode(good));
    const std::string path = dir.write("NrvParms.Sys", good);

    SystemParms p = sample();
    // One byte over the limit must make encode fail without touching the output text.
    p.dataSetPaths.assign(BinaryRecord::kMaxTextBytes + 1, 'p');
    std::string out = "untouched";
    auto status = p.encode(out);
    ASSERT_FALSE(status);
    EXPECT_NE(status.message.find("field 16 (data set paths)"), std::string::npos)
        << status.message;
    EXPECT_EQ(out, "untouched");

    ASSERT_FALSE(p.writeFile(path));
    // writeFile fails before writing, so the good file is kept byte for byte.
    EXPECT_EQ(test::TempDir::read(path), good);
}

} // namespace

TEST(SystemParmsTest, AFailedWriteNamesTheFileAndTheCause)
{
    test::TempDir dir;
    const std::string root = dir.path().string();
    SystemParmsFile file(root);
    // A planted link is refused; the message says which file and why.
    std::filesystem::create_directories(std::filesystem::path(file.path()).parent_path());
    // The link points at a path that does not exist. The check on "elsewhere" shows the write
    // refused the link instead of following it.
    std::filesystem::create_symlink(root + "/elsewhere", file.path());
    ScriptedUserPort port;
    EXPECT_FALSE(file.WriteSystemParms(port));
    ASSERT_EQ(port.messages().size(), 1u);
    const std::string shown = port.messages()[0];
    // The single message starts with the fixed heading and also contains the file path and the
    // cause.
    EXPECT_EQ(shown.rfind("Fatal Error - NrvParms.Sys File I/O error", 0), 0u) << shown;
    EXPECT_NE(shown.find(file.path()), std::string::npos) << shown;
    EXPECT_NE(shown.find("symbolic link"), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists(root + "/elsewhere"));

    // For ENOSPC the system message gets a plain-language prefix.
    EXPECT_EQ(WriteFailureText(ENOSPC, "Cannot write x: No space left on device"),
              "The disk is full. Cannot write x: No space left on device");
}
