/*
 * Tests RecordToString and StringToRecord, which write a note as a level-1 list headed by the V51
 * tag and read it back. A body over 25000 bytes, like the sealed body holding the list delimiter,
 * is replaced in field 21 by a notice and carried in field 25 instead. There it is a zlib stream,
 * each byte widened with a 0 and written in six-bit groups. Folder styles travel as paths in the
 * styles tree. Strings without the tag go to the older reader, and damaged strings are refused
 * without touching the output.
 */
#include "records/RecordString.h"

#include "records/BodyCodec.h"
#include "text/StoredText.h"

#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace norvo;

namespace {

NoteRecord sampleNote()
{
    NoteRecord r;
    r.number = 812;
    r.icon = 12;
    r.messageNumber = 3;
    r.created = "20230115094500";
    r.modified = "20230116101500";
    r.lastLink = "20230117111500";
    r.fileKey = "00002";
    r.title = "Shopping";
    r.reminder = "20230120";
    r.sectionCount = 2;
    r.sectionKinds = "0\xFE"
                     "2";
    r.sectionLinkFlags = "0\xFE-1";
    r.sectionLabels = "Title:\xFEItems:";
    r.sectionTexts = "Shopping\xFEmilk\r\nhttp://example.com";
    return r;
}

// A zlib stream (or anything) in the widened six-bit form of field 25.
std::string widenAndEncode(const std::string& stream)
{
    // Each byte is followed by a 0 before the six-bit step, the reverse of the pairs the
    // packed-body test strips.
    std::string widened;
    for (char c : stream) {
        widened += c;
        widened += '\0';
    }
    return EncodeSixBit(widened);
}

std::vector<std::string> fieldsOf(const std::string& text)
{
    std::vector<std::string> out;
    // Field numbers run from 1, so out[0] is field 1.
    for (long n = 1; n <= CountFields1(text); ++n)
        out.push_back(GetField1(text, n));
    return out;
}

// A body of `size` bytes of varied text, so compression has work to do.
std::string bodyOf(size_t size)
{
    std::string out;
    // A fixed seed makes the same body on every run, and resize trims the last word so the size is
    // exact.
    unsigned x = 12345;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        out += "word" + std::to_string(x % 997) + (x % 7 == 0 ? "\r\n" : " ");
    }
    out.resize(size);
    return out;
}

NoteRecord roundTrip(const NoteRecord& record, const StylePaths& styles)
{
    // Fails the calling test if the string is refused, and returns whatever was read.
    NoteRecord back;
    EXPECT_TRUE(StringToRecord(RecordToString(record, styles), back, styles));
    return back;
}

const StylePathList kNoStyles;

} // namespace

TEST(RecordString, FieldsStandWhereTheFormatPutsThem)
{
    NoteRecord r = sampleNote();
    r.reserved2 = 9; // not carried
    r.flags = 1;
    r.reserved6 = -6;
    r.reserved7 = 7;
    r.origin = "o13";
    r.reserved16 = "r16";
    r.reserved22 = "r22";
    r.reserved23 = "r23";
    r.reserved24 = "r24";
    // The tag comes first, then every field but reserved2 in the record's order, 24 fields in all;
    // the tree string is empty here.
    std::vector<std::string> expected = {"V51",
                                         "812",
                                         "12",
                                         "1",
                                         "3",
                                         "-6",
                                         "7",
                                         "20230115094500",
                                         "20230116101500",
                                         "20230117111500",
                                         "00002",
                                         "",
                                         "o13",
                                         "Shopping",
                                         "20230120",
                                         "r16",
                                         "2",
                                         "0\xFE"
                                         "2",
                                         "0\xFE-1",
                                         "Title:\xFEItems:",
                                         "Shopping\xFEmilk\r\nhttp://example.com",
                                         "r22",
                                         "r23",
                                         "r24"};
    EXPECT_EQ(fieldsOf(RecordToString(r, kNoStyles)), expected);
    NoteRecord back = roundTrip(r, kNoStyles);
    // reserved2 comes back as 0; once it is put back, the rest must match.
    EXPECT_EQ(back.reserved2, 0);
    back.reserved2 = 9;
    EXPECT_EQ(back, r);
}

TEST(RecordString, EveryFieldRoundTrips)
{
    // Each change is applied on its own to a fresh sample. The values sit at the limits of their
    // types: the lowest 16-bit icon, the highest 32-bit flags and the lowest 32-bit message
    // number.
    const std::vector<std::pair<const char*, std::function<void(NoteRecord&)>>> changes = {
        {"number", [](NoteRecord& r) { r.number = -105; }},
        {"icon", [](NoteRecord& r) { r.icon = -32768; }},
        {"flags", [](NoteRecord& r) { r.flags = 2147483647; }},
        {"message", [](NoteRecord& r) { r.messageNumber = -2147483647 - 1; }},
        {"reserved 6", [](NoteRecord& r) { r.reserved6 = 6; }},
        {"reserved 7", [](NoteRecord& r) { r.reserved7 = 7; }},
        {"created", [](NoteRecord& r) { r.created = "19991231235959"; }},
        {"modified", [](NoteRecord& r) { r.modified = ""; }},
        {"last link", [](NoteRecord& r) { r.lastLink = "20000101000000"; }},
        {"file key", [](NoteRecord& r) { r.fileKey = "DELTD"; }},
        {"note tree string", [](NoteRecord& r) { r.treeString = "812"; }},
        {"root tree string", [](NoteRecord& r) { r.treeString = "0\xFEZ2"; }},
        {"style origin",
         [](NoteRecord& r) {
             r.origin = "-100\xFE-101\xFE"
                        "3";
         }},
        {"title", [](NoteRecord& r) { r.title = "caf\xC3\xA9 \x01 \x02"; }},
        {"reminder", [](NoteRecord& r) { r.reminder = "202301201530"; }},
        {"reserved 16", [](NoteRecord& r) { r.reserved16 = "x"; }},
        {"section count", [](NoteRecord& r) { r.sectionCount = 32767; }},
        {"kinds",
         [](NoteRecord& r) {
             r.sectionKinds = "1\xFE"
                              "1";
         }},
        {"links", [](NoteRecord& r) { r.sectionLinkFlags = "-1\xFE-1"; }},
        {"labels", [](NoteRecord& r) { r.sectionLabels = "\xFE"; }},
        {"texts", [](NoteRecord& r) { r.sectionTexts = ""; }},
        {"reserved 22", [](NoteRecord& r) { r.reserved22 = "22"; }},
        {"reserved 23", [](NoteRecord& r) { r.reserved23 = "23"; }},
        {"reserved 24", [](NoteRecord& r) { r.reserved24 = "24"; }},
    };
    for (const auto& [name, change] : changes) {
        NoteRecord r = sampleNote();
        change(r);
        // Guards against a change that equals the sample value, which would make the round trip
        // test nothing.
        ASSERT_NE(r, sampleNote()) << name;
        EXPECT_EQ(roundTrip(r, kNoStyles), r) << name;
    }
}

TEST(RecordString, LargeBodiesArePackedAndRestored)
{
    struct Case
    {
        size_t size;
        bool packed;
    };
    for (Case c :
         {Case{25000, false}, Case{25001, true}, Case{30000, true}, Case{200 * 1024, true}}) {
        NoteRecord r = sampleNote();
        r.sectionTexts = bodyOf(c.size);
        const std::string text = RecordToString(r, kNoStyles);
        std::vector<std::string> fields = fieldsOf(text);
        if (c.packed) {
            ASSERT_EQ(fields.size(), 25u) << c.size;
            EXPECT_EQ(fields[20], "This Note has compressed data - It can not be displayed with "
                                  "this version of Norvo! or the Norvo! Viewer");
            EXPECT_FALSE(fields[24].empty());
            // Field 25 may hold only the 64 characters from blank to underscore, which stand for
            // the six-bit values 0 to 63, blank being 0.
            EXPECT_EQ(fields[24].find_first_not_of(
                          " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"),
                      std::string::npos);
        } else {
            ASSERT_EQ(fields.size(), 24u) << c.size;
            EXPECT_EQ(fields[20], r.sectionTexts);
        }
        EXPECT_EQ(roundTrip(r, kNoStyles), r) << c.size;
    }
}

TEST(RecordString, PackedBodyFollowsTheDocumentedSteps)
{
    // Decode field 25 by hand: six-bit groups, pairs (byte, 0), then a plain zlib stream.
    NoteRecord r = sampleNote();
    r.sectionTexts = bodyOf(40000);
    std::string field25 = GetField1(RecordToString(r, kNoStyles), 25);
    std::string widened;
    ASSERT_TRUE(DecodeSixBit(field25, widened));
    std::string stream;
    // Bytes come in pairs whose second byte must be 0. A lone last byte, or a final pair of
    // blanks, is padding that fills the last six-bit group.
    for (size_t k = 0; k + 1 < widened.size(); k += 2) {
        if (widened[k] == ' ' && widened[k + 1] == ' ' && k + 2 == widened.size())
            break; // blank padding
        ASSERT_EQ(widened[k + 1], '\0') << k;
        stream += widened[k];
    }
    // The output buffer is sized to the known body, and uncompress sets size to the number of
    // bytes it wrote.
    std::string body(r.sectionTexts.size(), '\0');
    uLongf size = body.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(body.data()), &size,
                         reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
              Z_OK);
    EXPECT_EQ(body, r.sectionTexts);
}

TEST(RecordString, SixBitGroupsAsTheFormatDefinesThem)
{
    // "abc" = 97 98 99: 32+24, 32+1*16+6, 32+2*4+1, 32+35.
    EXPECT_EQ(EncodeSixBit("abc"), "86)C");
    // One byte is padded with two blanks: 97 32 32.
    EXPECT_EQ(EncodeSixBit("a"), "82 @");
    // The bytes 0xFF, 0x00 and 0x80 split into the six-bit values 63, 48, 2 and 0, which become
    // '_', 'P', '"' and blank.
    EXPECT_EQ(EncodeSixBit(std::string("\xFF\x00\x80", 3)), "_P\" ");
    std::string back;
    ASSERT_TRUE(DecodeSixBit("86)C82 @", back));
    // Decoding keeps the padding blanks, so 8 characters give 6 bytes.
    EXPECT_EQ(back, "abca  ");
}

TEST(RecordString, BodyHoldingTheListDelimiterTravelsIntact)
{
    NoteRecord r = sampleNote();
    r.flags = NoteRecord::kSealedFlag;
    r.sectionTexts = std::string("\x10\xFF\xFE\x00\xFF"
                                 "abc",
                                 8);
    std::string text = RecordToString(r, kNoStyles);
    // The body is packed even though it is only 8 bytes, and the title stays in field 14.
    EXPECT_EQ(GetField1(text, 21), kPackedBodyNotice);
    EXPECT_EQ(GetField1(text, 14), "Shopping");
    EXPECT_EQ(roundTrip(r, kNoStyles), r);
}

TEST(RecordString, OriginOfADeletedRecordKeepsTheFieldsAfterIt)
{
    // A record in Deleted Items keeps a level-1 list in field 13.
    NoteRecord r = sampleNote();
    r.fileKey = "DELTD";
    r.origin = PutField1(PutField1("", 2, "00002"), 3, "40\xFEX\xFE-102");
    r.reserved22 = std::string("a\xFF", 2); // a length that needs padding
    std::string text = RecordToString(r, kNoStyles);
    // The level-1 list in the origin makes a field 26 appear. Field 25 stays empty because the
    // body is not packed, and the title stays in field 14.
    EXPECT_EQ(CountFields1(text), 26);
    EXPECT_EQ(GetField1(text, 14), "Shopping");
    EXPECT_EQ(GetField1(text, 25), "");
    EXPECT_EQ(roundTrip(r, kNoStyles), r);
}

TEST(RecordString, FolderStyleTravelsAsItsPath)
{
    StylePathList here({{-104, "Styles\\Note"}, {-102, "Styles\\Folders\\Plain Folder"}});
    StylePathList there(
        {{-100, "Other\\Folder"}, {77, "X\\Styles\\FOLDERS\\plain folder"}, {78, "plain folder"}});
    NoteRecord folder = sampleNote();
    folder.treeString = "812\xFEX\xFE-102";
    std::string text = RecordToString(folder, here);
    // -102 goes out as its path in the sender's styles tree.
    EXPECT_EQ(GetField1(text, 12), "812\xFEX\xFEStyles\\Folders\\Plain Folder");

    NoteRecord back;
    // The receiving side matches the path without regard to case. It takes 77, whose path ends
    // with the whole sent path, rather than 78, which matches only the last part.
    ASSERT_TRUE(StringToRecord(text, back, there));
    EXPECT_EQ(back.treeString, "812\xFEX\xFE"
                               "77");

    // A style that is gone: empty path out, identifier 0 in.
    folder.treeString = "812\xFEX\xFE-999";
    text = RecordToString(folder, here);
    EXPECT_EQ(GetField1(text, 12), "812\xFEX\xFE");
    ASSERT_TRUE(StringToRecord(text, back, here));
    EXPECT_EQ(back.treeString, "812\xFEX\xFE"
                               "0");

    // Only folders carry a style.
    folder.treeString = "812\xFEZ2\xFE-102";
    // Kind Z2 marks a note, and its third subfield passes through unchanged.
    EXPECT_EQ(GetField1(RecordToString(folder, here), 12), folder.treeString);
}

TEST(RecordString, OlderStringsGoToTheOlderReader)
{
    NoteRecord r;
    // A string whose first field is a number, not the V51 tag, is read in the older layout.
    ASSERT_TRUE(StringToRecord("17\xFF\xFF"
                               "00001\xFF"
                               "1\xFE"
                               "1/2/1998\xFE\xFE"
                               "1/1/1998\xFF"
                               "N 00\xFF\xFFOld\xFFLabel:\xFFOld",
                               r, kNoStyles));
    EXPECT_EQ(r.number, 17);
    EXPECT_EQ(r.created, "19980101000000");
    EXPECT_EQ(r.title, "Old");
}

TEST(RecordString, DamagedStringsAreRefusedAndChangeNothing)
{
    NoteRecord big = sampleNote();
    big.sectionTexts = bodyOf(30000);
    const std::string good = RecordToString(big, kNoStyles);
    const std::string field25 = GetField1(good, 25);
    // Each case replaces one field of a good packed string.
    auto withField = [&](long n, const std::string& value) { return PutField1(good, n, value); };
    std::string stream; // the zlib stream inside the good field 25
    {
        std::string widened;
        ASSERT_TRUE(DecodeSixBit(field25, widened));
        for (size_t k = 0; k + 1 < widened.size() && widened[k + 1] == '\0'; k += 2)
            stream += widened[k];
    }
    // Confirms that widenAndEncode rebuilds the good field exactly, so the cases built with it
    // differ only in the stream they carry.
    ASSERT_EQ(widenAndEncode(stream), field25);
    std::string highByte = field25;
    // The second character holds the low two bits of byte 0 and the high four bits of byte 1.
    // Adding 1 raises byte 1, the widened 0, to 0x10.
    highByte[1] = static_cast<char>(highByte[1] + 1); // touches the 0 byte of the first pair

    // field25.substr(4) plus four '~' keeps the length a multiple of 4, while '~' lies above the
    // six-bit range. 40000 and -40000 fall outside 16 bits. The field 26 cases show that field as
    // triples of field number, byte length and six-bit bytes.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"character outside the six-bit range", withField(25, field25.substr(4) + "~~~~")},
        {"length not a multiple of 4", withField(25, field25 + "A")},
        {"not a zlib stream", withField(25, widenAndEncode("not zlib at all"))},
        {"truncated stream", withField(25, widenAndEncode(stream.substr(0, stream.size() / 2)))},
        {"widened pair with a high byte", withField(25, highByte)},
        {"trailing bytes after the stream", withField(25, widenAndEncode(stream + "\x01\x02"))},
        {"number that is none", withField(2, "12a")},
        {"icon beyond 16 bits", withField(3, "40000")},
        {"section count beyond 16 bits", withField(17, "-40000")},
        {"field 26 not triples", withField(26, "13\xFE"
                                               "4")},
        {"field 26 names a number field", withField(26, "17\xFE"
                                                        "1\xFE" +
                                                            EncodeSixBit("1"))},
        {"field 26 length beyond its bytes", withField(26, "13\xFE"
                                                           "9\xFE" +
                                                               EncodeSixBit("abc"))},
    };
    for (const auto& [name, text] : cases) {
        NoteRecord r = sampleNote();
        // A refused string must leave the target record as it was, not half filled.
        EXPECT_FALSE(StringToRecord(text, r, kNoStyles)) << name;
        EXPECT_EQ(r, sampleNote()) << name;
    }
}

TEST(RecordString, InflatingBeyondTheLimitIsRefused)
{
    const std::string zeros(1 << 20, '\0');
    const std::string encoded = EncodeBody(zeros);
    std::string body;
    // The third argument caps the inflated size: 1 MiB of zeros is refused with a cap one byte
    // short and accepted with a cap of exactly its size.
    EXPECT_FALSE(DecodeBody(encoded, body, zeros.size() - 1));
    ASSERT_TRUE(DecodeBody(encoded, body, zeros.size()));
    EXPECT_EQ(body, zeros);
}
