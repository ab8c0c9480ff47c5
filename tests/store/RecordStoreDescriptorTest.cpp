/*
 * Checks how RecordDescriptor parses layout strings and packs and unpacks records, and how
 * RecordStore's static helpers decode raw bytes and name status codes. Each test parses a layout
 * first and then uses the result, so parse is the entry point for pack, unpack, text and the field
 * queries. The packed form must round-trip any bytes, while VmxDecode reads a raw byte run against
 * a descriptor and may leave trailing bytes unread.
 */
#include "store/RecordDescriptor.h"
#include "store/RecordStore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace norvo;

namespace {

TEST(RecordDescriptorTest, NoteLayoutsHaveTheirFieldsAndIndexes)
{
    // The current note layout has 24 fields and three indexed ones, with key lengths 14, 14 and
    // 12; a field outside the index list, such as 14, reports a key length of 0.
    auto current = RecordDescriptor::parse(kNoteDescriptor);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->fieldCount(), 24);
    EXPECT_EQ(current->indexedFields(), (std::vector<int>{8, 9, 15}));
    EXPECT_EQ(current->indexKeyLength(8), 14);
    EXPECT_EQ(current->indexKeyLength(9), 14);
    EXPECT_EQ(current->indexKeyLength(15), 12);
    EXPECT_EQ(current->indexKeyLength(14), 0);
    EXPECT_EQ(current->fields()[10].type, StoreFieldType::FixedText);
    EXPECT_EQ(current->fields()[10].width, 5);
    EXPECT_EQ(current->fields()[1].type, StoreFieldType::Int16);
    EXPECT_EQ(current->fields()[16].type, StoreFieldType::Int16);
    EXPECT_EQ(current->fields()[3].type, StoreFieldType::Int32);

    // The previous layout keeps the same 24 fields and the five-wide fixed text but declares no
    // index.
    auto previous = RecordDescriptor::parse(kPreviousNoteDescriptor);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->fieldCount(), 24);
    EXPECT_TRUE(previous->indexedFields().empty());
    EXPECT_EQ(previous->fields()[10].width, 5);
}

TEST(RecordDescriptorTest, RejectsMalformedDescriptors)
{
    // Each string is refused, including the empty one; the failing input is streamed into the
    // message so a regression names its case.
    for (const char* bad : {"", "X$", "X0$", "X14", "$*", "$*0", "#", "&#", "X14&", "X12%", "&X"})
        EXPECT_FALSE(RecordDescriptor::parse(bad)) << bad;
}

TEST(RecordDescriptorTest, PackedRecordsRoundTripAnyBytes)
{
    // Five values, one per field: the smallest 32-bit and 16-bit numbers, bytes holding a NUL and
    // high values, a three-character text, and a 300-character text.
    auto layout = RecordDescriptor::parse("&%$$*3X4$");
    ASSERT_TRUE(layout);
    std::string binary("a\0b\xFE\xFF\x01\x02", 7);
    std::string longText(300, 'z'); // length needs two bytes of its prefix
    StoreRecord record{{std::int64_t{-2147483647 - 1}, -32768, binary, "abc", longText}};
    std::string packed;
    ASSERT_EQ(layout->pack(record, packed), kStoreOk);
    StoreRecord back;
    ASSERT_EQ(layout->unpack(packed, back), kStoreOk);
    EXPECT_EQ(back, record);

    // Stored records must use up their bytes exactly; a cut one is refused and left empty.
    EXPECT_EQ(layout->unpack(packed + "x", back), kStoreBadRecord);
    // One byte short is refused too, and after that failure back holds no fields.
    EXPECT_EQ(layout->unpack(packed.substr(0, packed.size() - 1), back), kStoreBadRecord);
    EXPECT_TRUE(back.fields.empty());
}

TEST(RecordDescriptorTest, PackRefusesRecordsThatDoNotFit)
{
    // Four fields: a 32-bit number, a 16-bit number, a five-character fixed text and a free text;
    // each case below breaks exactly one rule and must fill why.
    auto layout = RecordDescriptor::parse("&%$*5$");
    ASSERT_TRUE(layout);
    struct Case
    {
        const char* what;
        StoreRecord record;
    };
    std::vector<Case> cases = {
        {"too few fields", {{1, 2, "abcde"}}},
        {"too many fields", {{1, 2, "abcde", "", ""}}},
        {"int16 above range", {{1, 32768, "abcde", ""}}},
        {"int16 below range", {{1, -32769, "abcde", ""}}},
        {"int32 above range", {{std::int64_t{2147483648LL}, 2, "abcde", ""}}},
        {"text in a number field", {{"1", 2, "abcde", ""}}},
        {"number in a text field", {{1, 2, "abcde", 7}}},
        {"fixed text too short", {{1, 2, "abcd", ""}}},
        {"fixed text too long", {{1, 2, "abcdef", ""}}},
    };
    for (const Case& c : cases) {
        std::string packed, why;
        EXPECT_EQ(layout->pack(c.record, packed, &why), kStoreBadRecord) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::string packed;
    // The limits themselves pass: 2147483647, 32767, exactly five characters and an empty text.
    EXPECT_EQ(layout->pack({{2147483647, 32767, "abcde", ""}}, packed), kStoreOk);
}

TEST(RecordDescriptorTest, DecodeReadsAnOldPackedHeader)
{
    // The oldest note layout kept a header as a plain little-endian struct inside a text field:
    // int16 section count, three int32 day numbers, two int16 style numbers, 2 characters.
    std::string packed;
    // Appends value low byte first, `bytes` bytes long, which gives the little-endian form.
    auto put = [&packed](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            packed.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // 2 + 4 + 4 + 4 + 2 + 2 + 2 = 20 bytes of header before the padding.
    put(3, 2);
    put(45000, 4);
    put(0, 4);
    put(44999, 4);
    // -100 goes in as its two's-complement 16-bit pattern and must come back as -100 from a 16-bit
    // field.
    put(static_cast<std::uint16_t>(-100), 2);
    put(7, 2);
    packed += "12";
    packed += "pad"; // entries were padded; the padding is not a field

    StoreRecord header;
    // The three padding bytes are left unread, unlike unpack, which refuses any byte left over.
    ASSERT_EQ(RecordStore::VmxDecode(packed, "%&&&%%$*2", header), kStoreOk);
    EXPECT_EQ(header, (StoreRecord{{3, 45000, 0, 44999, -100, 7, "12"}}));

    // Ten bytes end right after the second day number (2 + 4 + 4), so the third cannot be read;
    // the failure also leaves header empty.
    EXPECT_EQ(RecordStore::VmxDecode(packed.substr(0, 10), "%&&&%%$*2", header), kStoreBadRecord);
    EXPECT_TRUE(header.fields.empty());
    // An unknown descriptor character is a descriptor error, not a record error.
    EXPECT_EQ(RecordStore::VmxDecode(packed, "%&?", header), kStoreBadDescriptor);
}

TEST(RecordDescriptorTest, DecodeInvertsThePackingOfAnyLayout)
{
    auto layout = RecordDescriptor::parse("%%%%%%%$*8$&");
    ASSERT_TRUE(layout);
    StoreRecord section{{-1, 0, 0, 0, 0, 0, 2, "12345678",
                         std::string("a\xFE"
                                     "b"),
                         99}};
    std::string packed;
    ASSERT_EQ(layout->pack(section, packed), kStoreOk);
    StoreRecord back;
    // Decoding with the layout's own text must give back exactly what pack wrote, including the
    // high byte inside the text field.
    ASSERT_EQ(RecordStore::VmxDecode(packed, layout->text(), back), kStoreOk);
    EXPECT_EQ(back, section);
}

TEST(RecordStoreStatusTest, EveryStatusHasItsOwnText)
{
    std::vector<std::string> texts;
    // Status codes from kStoreOk to kStoreDiskFull are walked as one unbroken integer range; each
    // must have a non-empty text that no earlier code used.
    for (int status = static_cast<int>(kStoreOk); status <= static_cast<int>(kStoreDiskFull);
         ++status) {
        std::string text = RecordStore::VmxReturnCode(static_cast<StoreStatus>(status));
        EXPECT_FALSE(text.empty()) << status;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << text;
        texts.push_back(text);
    }
    // A code outside the range still gets a text, and that text contains the number.
    EXPECT_NE(RecordStore::VmxReturnCode(static_cast<StoreStatus>(977)).find("977"),
              std::string::npos);
}

} // namespace
