/*
 * Tests NoteRecord, a note's fields in memory. It covers conversion to and from the 24-field store
 * record, including through the note descriptor's packed form. It also covers ClearRecord, the
 * helpers that read and write one entry of the section lists, and FreshImportRecord for a newly
 * imported file.
 */
#include "records/NoteRecord.h"

#include "store/RecordDescriptor.h"
#include "store/RecordStoreStatus.h"
#include "text/StoredText.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

// Every field set to a value of its own, so a field put in the wrong place shows.
NoteRecord everyFieldSet()
{
    NoteRecord r;
    r.number = 4711;
    r.reserved2 = -2;
    r.icon = 33;
    r.flags = 1;
    r.messageNumber = 55;
    r.reserved6 = 66;
    r.reserved7 = -77;
    r.created = "20240101120000";
    r.modified = "20240202130000";
    r.lastLink = "20240303140000";
    r.fileKey = "00007";
    r.treeString = "4711\xFEX\xFE-102";
    r.origin = "o\xFF"
               "00001\xFF"
               "3\xFEX\xFE-102";
    r.title = "Title \x01 with escape";
    r.reminder = "202405061530";
    r.reserved16 = "r16";
    r.sectionCount = 2;
    r.sectionKinds = "0\xFE"
                     "3";
    r.sectionLinkFlags = "-1\xFE"
                         "0";
    r.sectionLabels = "Label:\xFE";
    r.sectionTexts = "one\xFEtwo";
    r.reserved22 = "r22";
    r.reserved23 = "r23";
    r.reserved24 = "r24";
    return r;
}

} // namespace

TEST(NoteRecord, PacksInTheNoteLayoutAndComesBackWhole)
{
    const NoteRecord original = everyFieldSet();
    StoreRecord stored = original.toStoreRecord();
    // Field n of the store record is field n of the note, counted from 1. Number is first and icon
    // third, the dates sit at 8 and 9, the file key at 11, the reminder at 15, the section count
    // at 17 and the texts at 21.
    ASSERT_EQ(stored.fields.size(), 24u);
    // Spot checks of the positions the record file indexes and the body lists.
    EXPECT_EQ(stored.field(1).number(), 4711);
    EXPECT_EQ(stored.field(3).number(), 33);
    EXPECT_EQ(stored.field(8).text(), "20240101120000");
    EXPECT_EQ(stored.field(9).text(), "20240202130000");
    EXPECT_EQ(stored.field(11).text(), "00007");
    EXPECT_EQ(stored.field(15).text(), "202405061530");
    EXPECT_EQ(stored.field(17).number(), 2);
    EXPECT_EQ(stored.field(21).text(), "one\xFEtwo");

    auto layout = RecordDescriptor::parse(kNoteDescriptor);
    ASSERT_TRUE(layout);
    std::string packed, why;
    // Packing and unpacking through the layout parsed from kNoteDescriptor must give back the same
    // record, so the descriptor and toStoreRecord agree on every field.
    ASSERT_EQ(layout->pack(stored, packed, &why), kStoreOk) << why;
    StoreRecord unpacked;
    ASSERT_EQ(layout->unpack(packed, unpacked), kStoreOk);
    EXPECT_EQ(NoteRecord::fromStoreRecord(unpacked), original);
}

TEST(NoteRecord, ClearRecordResetsTheFieldsOfANewRecordOnly)
{
    NoteRecord r = everyFieldSet();
    ClearRecord(r);
    NoteRecord expected = everyFieldSet();
    // ClearRecord keeps the number, created date, file key, origin, title and all section fields,
    // and resets the rest to 0 or empty.
    expected.reserved2 = expected.icon = 0;
    expected.flags = expected.messageNumber = expected.reserved6 = expected.reserved7 = 0;
    expected.modified = expected.lastLink = expected.treeString = expected.reminder = "";
    expected.reserved16 = expected.reserved22 = expected.reserved23 = expected.reserved24 = "";
    EXPECT_EQ(r, expected);
}

TEST(NoteRecord, SectionHelpersEscapeAndGrowTheLists)
{
    NoteRecord r;
    r.setSectionLabel(2, "a\xFE"
                         "b\xFF"
                         "c");
    r.setSectionText(3, "line 1\r\nline 2");
    r.setSectionKind(2, 3);
    r.setSectionHasLinks(2, true);
    r.setSectionHasLinks(1, false);
    // Setting entry 2 of an empty list first adds an empty entry 1. A label's own delimiter bytes
    // are stored as the escape bytes 0x01 and 0x02, and sectionLabel returns them unescaped.
    EXPECT_EQ(r.sectionLabels, "\xFE"
                               "a\x01"
                               "b\x02"
                               "c");
    EXPECT_EQ(r.sectionTexts, "\xFE\xFEline 1\r\nline 2");
    // true is stored as -1 and false as 0.
    EXPECT_EQ(r.sectionLinkFlags, "0\xFE-1");
    EXPECT_EQ(r.sectionLabel(2), "a\xFE"
                                 "b\xFF"
                                 "c");
    EXPECT_EQ(r.sectionKind(2), 3);
    // Reading past the end of a list gives 0 or an empty string, not an error.
    EXPECT_EQ(r.sectionKind(9), 0);
    EXPECT_TRUE(r.sectionHasLinks(2));
    EXPECT_FALSE(r.sectionHasLinks(1));
    EXPECT_EQ(r.sectionText(5), "");

    r.sectionCount = 3;
    // sections() gives one entry per sectionCount, each with a kind, label and text; entry 2 has
    // no text, so its text is empty.
    std::vector<NoteSection> sections = r.sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1], (NoteSection{3,
                                        "a\xFE"
                                        "b\xFF"
                                        "c",
                                        ""}));
    EXPECT_EQ(sections[2].text, "line 1\r\nline 2");
}

TEST(NoteRecord, FreshImportRecordHasOneImportedSection)
{
    NoteRecord r = FreshImportRecord("00003", "My \xFE File", "20240607080910");
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.fileKey, "00003");
    EXPECT_EQ(r.created, "20240607080910");
    EXPECT_EQ(r.modified, "");
    EXPECT_EQ(r.lastLink, "");
    EXPECT_EQ(GetField2(r.treeString, 1), "");
    // The imported record's tree string has an empty number and the kind Z2.
    EXPECT_EQ(GetField2(r.treeString, 2), "Z2");
    EXPECT_EQ(r.title, "My \x01 File");
    EXPECT_EQ(r.sectionCount, 1);
    // The single section is labelled "Imported:" and holds the file name unescaped, while the
    // title keeps it escaped.
    EXPECT_EQ(r.sections(), (std::vector<NoteSection>{{0, "Imported:", "My \xFE File"}}));
    EXPECT_EQ(r.sectionLinkFlags, "0");
    EXPECT_FALSE(r.isSealed());
    // A flags value of 3 counts as sealed.
    r.flags = 3;
    EXPECT_TRUE(r.isSealed());
}
