/*
 * Tests Records, the layer that reads and writes note, style and clip records over a DataSet. It
 * runs against a fixture data set on disk, a scripted user port and a FakeSealer that wraps bodies
 * in brackets. OpenDataSet wires these together: seed() writes records straight into the record
 * file, then open() loads the parameters and the note file. Each test seeds, opens and drives one
 * Records operation through its buffers (note, style, import, search, output). It then checks the
 * records read back with stored(), the sealer's log and what the port showed. A last test covers
 * SerialCounters parsing, taking numbers and round-tripping through the store.
 */
#include "dataset/Records.h"

#include "crypto/BodySealer.h"
#include "dataset/DataSet.h"
#include "records/SerialCounters.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::TempDir;

namespace {

// A fixed clock handed to Records; a full note update stamps it as the modified date.
constexpr const char* kNow = "20240102030405";

// Seals by wrapping, so a test can see exactly what was sealed.
struct FakeSealer : BodySealer
{
    // Logs the text and owner before deciding, so failed seals are seen too. When sealing is
    // allowed, "ab" becomes "<ab>".
    std::optional<std::string> seal(std::string_view texts, const BodyOwner& owner) override
    {
        sealed.emplace_back(texts);
        owners.push_back(owner);
        if (!canSeal)
            return std::nullopt;
        return "<" + std::string(texts) + ">";
    }
    // Logs the owner, then strips one bracket from each end: "<>" opens to "", and anything
    // unbracketed or shorter than two characters fails.
    std::optional<std::string> open(std::string_view body, const BodyOwner& owner) override
    {
        owners.push_back(owner);
        if (body.size() < 2 || body.front() != '<' || body.back() != '>')
            return std::nullopt;
        return std::string(body.substr(1, body.size() - 2));
    }
    // The only passcode this fake accepts.
    bool passcodeMatches(const std::string& entry) override { return entry == "opensesame"; }

    // Set to false to make every seal fail while it is still logged.
    bool canSeal = true;
    std::vector<std::string> sealed;
    std::vector<BodyOwner> owners; // of every seal and open, in turn
};

// A one-section note in file "00001" whose only text is its title. Several tests compare stored
// records with a fresh call to this.
NoteRecord note(std::int32_t number, const std::string& title = "Note")
{
    NoteRecord r;
    r.number = number;
    r.created = "20230101000000";
    r.fileKey = "00001";
    r.title = title;
    r.sectionCount = 1;
    r.sectionKinds = "0";
    r.sectionLinkFlags = "0";
    r.sectionLabels = "Title:";
    r.sectionTexts = title;
    return r;
}

// A data set of the fixture, opened for update, or read-only when it has the early parameter
// file name and is attached from another installation.
class OpenDataSet
{
public:
    // Members are built in declaration order, so m_port, m_hooks, m_dataSet and sealer exist
    // before they are passed on. Moving a field above the ones it takes would hand over unbuilt
    // objects.
    explicit OpenDataSet(bool readOnly = false)
        : m_fx(readOnly ? "A" : "L", readOnly ? "2" : ""), m_dataSet(m_port, m_hooks),
          m_records(m_dataSet, m_port, hasLinks, &sealer, [] { return std::string(kNow); })
    {
        // Done before open(), so OpenDataSetParms finds the parameter file under its early name.
        if (readOnly)
            std::filesystem::rename(m_fx.dataSetPath + "/NrvParms.Dir",
                                    m_fx.dataSetPath + "/NrvParms");
    }

    // Records written before the data set opens, straight into the record file.
    void seed(const std::vector<NoteRecord>& records)
    {
        // A separate store opened for update with the default password. It is closed again before
        // returning, and tests call seed() before open().
        RecordStore store;
        ASSERT_EQ(store.VmxOpen(m_fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate,
                                kDefaultStorePassword),
                  kStoreOk);
        for (const NoteRecord& r : records)
            ASSERT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk)
                << store.lastErrorDetail();
        EXPECT_EQ(store.VmxClose(), kStoreOk);
    }

    // Parameters must load before the note file opens; either failure stops the test.
    void open()
    {
        ASSERT_TRUE(m_dataSet.OpenDataSetParms(m_fx.dataSetPath));
        ASSERT_TRUE(m_dataSet.OpenNoteFile(m_fx.system));
    }

    std::optional<NoteRecord> stored(std::int32_t number)
    {
        NoteRecord r;
        // Looks the record up by its decimal key, and reports a missing record as nullopt.
        if (!m_records.ReadRecordByKey(std::to_string(number), r))
            return std::nullopt;
        return r;
    }

    static bool hasLinks(std::string_view text) { return text.find("http://") != text.npos; }

    DataSetFixture m_fx;
    ScriptedUserPort m_port;
    DataSetHooks m_hooks;
    DataSet m_dataSet;
    FakeSealer sealer;
    Records m_records;
};

} // namespace

// A not-found error with the "Quiet" context shows nothing. A locked error shows one OkStop
// message joining the store's text and the context.
TEST(Records, ReportRecordErrorShowsTheStoreTextAboveTheThreshold)
{
    OpenDataSet d;
    d.m_records.ReportRecordError(kStoreNotFound, 1, "Quiet");
    d.m_records.ReportRecordError(kStoreLocked, 1, "DeleteNote- 12");
    ASSERT_EQ(d.m_port.shown().size(), 1u);
    EXPECT_EQ(d.m_port.shown()[0].text,
              "Data Base Error " + RecordStore::VmxReturnCode(kStoreLocked) + "  DeleteNote- 12");
    EXPECT_EQ(d.m_port.shown()[0].code, MsgCode::OkStop);
    EXPECT_EQ(d.m_port.shown()[0].title, "Norvo!");
}

TEST(Records, ReadingAGoneNoteOrStyleSaysSo)
{
    OpenDataSet d;
    d.open();
    EXPECT_FALSE(d.m_records.ReadNote(42));
    EXPECT_FALSE(d.m_records.ReadStyle(-104));
    EXPECT_EQ(d.m_port.messages(),
              (std::vector<std::string>{"Selected Note has been deleted or moved",
                                        "Selected Style has been deleted or moved"}));
    EXPECT_EQ(d.m_port.shown()[0].code, MsgCode::OkInformation);
}

// Three sections with kinds 0, 2, 3 and link flags 0, -1, 0 give the entries {0,false}, {2,true},
// {3,false}, with -1 read as true. The table still has 8 entries.
TEST(Records, ReadNoteFillsTheBufferAndGrowsTheSectionTable)
{
    OpenDataSet d;
    NoteRecord r = note(7, "Trip");
    r.sectionCount = 3;
    // The literal is split so "\xFE" and the digit stay apart; "\xFE2" would be read as a single
    // hex escape.
    r.sectionKinds = "0\xFE"
                     "2\xFE"
                     "3";
    r.sectionLinkFlags = "0\xFE-1\xFE"
                         "0";
    d.seed({r});
    d.open();
    ASSERT_TRUE(d.m_records.ReadNote(7));
    EXPECT_EQ(d.m_records.noteBuffer(), r);
    ASSERT_EQ(d.m_records.sectionTable().size(), 8u);
    EXPECT_EQ(d.m_records.sectionTable()[0], (SectionTableEntry{0, false}));
    EXPECT_EQ(d.m_records.sectionTable()[1], (SectionTableEntry{2, true}));
    EXPECT_EQ(d.m_records.sectionTable()[2], (SectionTableEntry{3, false}));
    // Other buffers are not touched by a note read.
    EXPECT_EQ(d.m_records.importBuffer(), NoteRecord());
    EXPECT_TRUE(d.m_port.shown().empty());
}

// 0xFE inside a text is stored as 0x01, and 0xFF inside a label is stored as 0x02. The title comes
// from the buffer, created is kept, and modified takes the clock.
TEST(Records, UpdateNoteBuildsTheBodyAndStampsTheModifiedDate)
{
    OpenDataSet d;
    d.seed({note(7, "Trip")});
    d.open();
    ASSERT_TRUE(d.m_records.ReadNote(7));
    d.m_records.noteBuffer().title = "Trip \x01";
    const std::vector<NoteSection> sections = {
        {0, "Title:", "Trip \xFE"},
        {1, "Links\xFF", "see http://example.com\r\nand more"},
    };
    ASSERT_TRUE(d.m_records.UpdateNote(false, sections, false));

    std::optional<NoteRecord> stored = d.stored(7);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->modified, kNow);
    EXPECT_EQ(stored->created, "20230101000000");
    EXPECT_EQ(stored->title, "Trip \x01");
    EXPECT_EQ(stored->sectionCount, 2);
    EXPECT_EQ(stored->sectionKinds, "0\xFE"
                                    "1");
    EXPECT_EQ(stored->sectionLinkFlags, "0\xFE-1");
    EXPECT_EQ(stored->sectionLabels, "Title:\xFELinks\x02");
    EXPECT_EQ(stored->sectionTexts, "Trip \x01\xFEsee http://example.com\r\nand more");
    // Reading the sections back undoes the substitutions and gives exactly the list that was
    // written.
    EXPECT_EQ(stored->sections(), sections);
    EXPECT_EQ(d.m_records.sectionTable()[1], (SectionTableEntry{1, true}));
}

// A header-only update stores the buffer's header (icon, and the section count taken from the
// list) but keeps the old labels and texts and sets no modified date.
TEST(Records, HeaderOnlyUpdateLeavesTheBodyAndDate)
{
    OpenDataSet d;
    d.seed({note(7, "Trip")});
    d.open();
    ASSERT_TRUE(d.m_records.ReadNote(7));
    d.m_records.noteBuffer().icon = 5;
    ASSERT_TRUE(d.m_records.UpdateNote(true, {{0, "Changed", "Changed"}, {1, "", ""}}, false));
    NoteRecord expected = note(7, "Trip");
    expected.icon = 5;
    expected.sectionCount = 2;
    EXPECT_EQ(d.stored(7), expected);
}

// A new note drops the icon, the sealed flag, the modified date and the tree string but keeps
// created. Because the flag is gone, the sealer is never called.
TEST(Records, NewNoteStartsFromACleanRecord)
{
    OpenDataSet d;
    d.open();
    NoteRecord& buffer = d.m_records.noteBuffer();
    buffer = note(12, "Fresh");
    buffer.icon = 4;
    buffer.flags = NoteRecord::kSealedFlag;
    buffer.modified = "20000101000000";
    buffer.treeString = "left over";
    ASSERT_TRUE(d.m_records.UpdateNote(false, {{0, "Title:", "Fresh"}}, true));
    std::optional<NoteRecord> stored = d.stored(12);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->icon, 0);
    EXPECT_FALSE(stored->isSealed());
    EXPECT_EQ(stored->modified, "");
    EXPECT_EQ(stored->treeString, "");
    EXPECT_EQ(stored->created, "20230101000000");
    EXPECT_EQ(stored->sectionTexts, "Fresh");
    EXPECT_TRUE(d.sealer.sealed.empty());
}

// Sealed texts are joined and the substitutions applied before sealing. The sealer gets owner {8,
// 2}, and the second section's empty label still leaves a trailing delimiter.
TEST(Records, SealedNoteTextsGoThroughTheSealer)
{
    OpenDataSet d;
    NoteRecord sealed = note(8, "Secret");
    sealed.flags = NoteRecord::kSealedFlag;
    sealed.sectionTexts = "<Secret>";
    d.seed({sealed});
    d.open();
    ASSERT_TRUE(d.m_records.ReadNote(8));
    ASSERT_TRUE(
        d.m_records.UpdateNote(false, {{0, "Title:", "Secret"}, {1, "", "pin \xFE 1234"}}, false));
    EXPECT_EQ(d.sealer.sealed, std::vector<std::string>{"Secret\xFEpin \x01 1234"});
    // The body is bound to its note, and opens only as a list of that many texts.
    ASSERT_EQ(d.sealer.owners.size(), 1u);
    EXPECT_EQ(d.sealer.owners[0].recordNumber, 8);
    EXPECT_EQ(d.sealer.owners[0].sectionCount, 2);
    EXPECT_EQ(d.stored(8)->sectionTexts, "<Secret\xFEpin \x01 1234>");
    EXPECT_EQ(d.stored(8)->sectionLabels, "Title:\xFE");

    // A body that cannot be sealed is not written at all, neither sealed nor in the clear.
    d.sealer.canSeal = false;
    EXPECT_FALSE(d.m_records.UpdateNote(false, {{0, "Title:", "Secret"}, {1, "", "new"}}, false));
    EXPECT_EQ(d.stored(8)->sectionTexts, "<Secret\xFEpin \x01 1234>");
    // A failed seal leaves both the stored record and the note buffer as they were.
    EXPECT_EQ(d.m_records.noteBuffer().sectionTexts, "<Secret\xFEpin \x01 1234>");
}

// The tree item text becomes the title, with 0xFE stored as 0x01. A new style gets no created or
// modified date, and an empty first text still leaves its delimiter.
TEST(Records, UpdateStyleTakesTheTreeItemTextAndNoDates)
{
    OpenDataSet d;
    d.open();
    NoteRecord& style = d.m_records.styleBuffer();
    style = note(-120, "old");
    style.fileKey = "00000";
    style.modified = "20000101000000";
    ASSERT_TRUE(
        d.m_records.UpdateStyle("Plain \xFE Note", {{0, "Title:", ""}, {1, "Body", "text"}}, true));
    std::optional<NoteRecord> stored = d.stored(-120);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, "Plain \x01 Note");
    EXPECT_EQ(stored->created, "");
    EXPECT_EQ(stored->modified, "");
    EXPECT_EQ(stored->sectionCount, 2);
    EXPECT_EQ(stored->sectionTexts, "\xFEtext");

    // An existing style keeps its dates.
    d.m_records.styleBuffer().created = "20240101000000";
    ASSERT_TRUE(d.m_records.UpdateStyle("Plain", {{0, "Title:", ""}}, false));
    EXPECT_EQ(d.stored(-120)->created, "20240101000000");
    EXPECT_EQ(d.stored(-120)->modified, "");
}

// The key is a tree string whose first field is the record number. The message file path comes
// from messageNumber: 5 gives EMSGS/M5.ems. DeleteNote only collects that path; RemoveMessageFiles
// deletes it.
TEST(Records, DeleteNoteTakesItsMessageFileAndIsQuietWhenGone)
{
    OpenDataSet d;
    NoteRecord mail = note(30, "Mail");
    mail.messageNumber = 5;
    d.seed({mail, note(31)});
    d.open();
    const std::string message = d.m_fx.dataSetPath + "/EMSGS/M5.ems";
    std::filesystem::create_directories(d.m_fx.dataSetPath + "/EMSGS");
    TempDir::writeTo(message, "From: someone");

    // The message goes only when the caller says the deletion is committed.
    std::vector<std::string> messages;
    EXPECT_EQ(d.m_records.DeleteNote("30\xFE\xFE", messages), kStoreOk);
    EXPECT_FALSE(d.stored(30));
    EXPECT_EQ(messages, std::vector<std::string>{message});
    EXPECT_TRUE(std::filesystem::exists(message));
    Records::RemoveMessageFiles(messages);
    EXPECT_FALSE(std::filesystem::exists(message));
    EXPECT_TRUE(d.stored(31));

    // Already deleted, perhaps by another program: nothing happens, nothing is shown.
    messages.clear();
    EXPECT_EQ(d.m_records.DeleteNote("30\xFE\xFE", messages), kStoreOk);
    EXPECT_TRUE(messages.empty());
    d.m_records.DeleteStyle(-130);
    // Split so "\xFF" and "31" are not read as one hex escape. This removes record 31, as the
    // check below shows.
    d.m_records.DeleteClipRec("V51\xFF"
                              "31");
    EXPECT_FALSE(d.stored(31));
    d.m_records.DeleteClipRec("V51\xFF"
                              "31");
    EXPECT_TRUE(d.m_port.shown().empty());
}

// Numbers come from nextRecordNumber. With true, the tree string becomes just the new number. With
// false, only its first field is replaced: "3\xFEX\xFE-102" becomes "501\xFEX\xFE-102", and the
// counter ends at 502.
TEST(Records, NewClipRecStoresTheImportBufferUnderANewNumber)
{
    OpenDataSet d;
    d.m_fx.parms.nextRecordNumber = 500;
    d.m_fx.writeParms();
    d.open();
    d.m_records.importBuffer() = note(3, "Copied");
    EXPECT_EQ(d.m_records.NewClipRec(true, "00002"), "500");
    std::optional<NoteRecord> stored = d.stored(500);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fileKey, "00002");
    EXPECT_EQ(stored->treeString, "500");
    EXPECT_EQ(stored->title, "Copied");

    d.m_records.importBuffer().treeString = "3\xFEX\xFE-102";
    EXPECT_EQ(d.m_records.NewClipRec(false, "00002"), "501\xFEX\xFE-102");
    EXPECT_TRUE(d.stored(501));
    EXPECT_EQ(d.m_dataSet.parms().nextRecordNumber, 502);
}

// A move to DELTD records the old file key and the tree string in fields 2 and 3 of origin. A move
// to any other file leaves origin empty, and a missing note fails without a message.
TEST(Records, MoveToDeletedItemsRemembersWhereTheNoteCameFrom)
{
    OpenDataSet d;
    d.seed({note(40), note(41)});
    d.open();
    ASSERT_TRUE(d.m_records.MoveNoteToFile("40", "DELTD", "12\xFEX\xFE-102"));
    std::optional<NoteRecord> moved = d.stored(40);
    EXPECT_EQ(moved->fileKey, "DELTD");
    EXPECT_EQ(GetField1(moved->origin, 2), "00001");
    EXPECT_EQ(GetField1(moved->origin, 3), "12\xFEX\xFE-102");

    ASSERT_TRUE(d.m_records.MoveNoteToFile("41", "00003", "12\xFEX\xFE-102"));
    EXPECT_EQ(d.stored(41)->fileKey, "00003");
    EXPECT_EQ(d.stored(41)->origin, "");

    EXPECT_FALSE(d.m_records.MoveNoteToFile("99", "DELTD", ""));
    EXPECT_TRUE(d.m_port.shown().empty());
}

// A plain note reads with no prompt. "wrong" then "opensesame" makes two prompts and opens the
// note, and a second read asks nothing. After resetOutputUnlock, three wrong answers fail the
// read.
TEST(Records, OutputAsksThePasscodeOncePerRun)
{
    OpenDataSet d;
    NoteRecord sealed = note(8, "Secret");
    sealed.flags = NoteRecord::kSealedFlag;
    sealed.sectionTexts = "<Secret\xFEhidden>";
    NoteRecord plain = note(9, "Plain");
    d.seed({sealed, plain});
    d.open();

    ASSERT_TRUE(d.m_records.ReadNoteForOutput(9));
    EXPECT_EQ(d.m_records.outputBuffer(), plain);
    EXPECT_TRUE(d.m_port.shown().empty());

    d.m_port.answerPassword("wrong");
    d.m_port.answerPassword("opensesame");
    ASSERT_TRUE(d.m_records.ReadNoteForOutput(8));
    EXPECT_EQ(d.m_records.outputBuffer().sectionTexts, "Secret\xFEhidden");
    EXPECT_EQ(d.m_port.shown().size(), 2u);
    EXPECT_EQ(d.m_port.shown()[0].text, " Norvo! - A Note is locked");
    EXPECT_EQ(d.m_port.shown()[0].title, "Enter Note Passcode");

    ASSERT_TRUE(d.m_records.ReadNoteForOutput(8)); // accepted already
    EXPECT_EQ(d.m_port.shown().size(), 2u);

    d.m_records.resetOutputUnlock();
    for (int i = 0; i < 3; ++i)
        d.m_port.answerPassword("wrong");
    EXPECT_FALSE(d.m_records.ReadNoteForOutput(8));
    EXPECT_FALSE(d.m_records.ReadNoteForOutput(77)); // gone: false, no message
    EXPECT_EQ(d.m_port.messages(), std::vector<std::string>{});
}

TEST(Records, ExistsAtOrAfterDiffersFromExistsExactly)
{
    OpenDataSet d;
    d.seed({note(5), note(9)});
    d.open();
    // Each case gives a key, the expected RecordExists result and the expected RecordExistsExactly
    // result. "7" finds 9 only as at-or-after, and a leading space still matches 9.
    struct Case
    {
        const char* key;
        bool atOrAfter, exactly;
    };
    for (Case c : {Case{"7", true, false}, Case{"9", true, true}, Case{" 9", true, true},
                   Case{"10", false, false}, Case{"0", false, false}, Case{"", false, false}}) {
        EXPECT_EQ(d.m_records.RecordExists(c.key), c.atOrAfter) << '"' << c.key << '"';
        EXPECT_EQ(d.m_records.RecordExistsExactly(c.key), c.exactly) << '"' << c.key << '"';
    }
}

// The early parameter name makes the data set read-only. Every write path then fails with false,
// nullopt or kStoreReadOnly, the deletes are quiet, and the records and message file are unchanged
// afterwards.
TEST(Records, ReadOnlyDataSetIsNeverWritten)
{
    OpenDataSet d(true);
    NoteRecord mail = note(30, "Mail");
    mail.messageNumber = 5;
    d.seed({mail, note(31), note(-120)});
    const std::string message = d.m_fx.dataSetPath + "/EMSGS/M5.ems";
    std::filesystem::create_directories(d.m_fx.dataSetPath + "/EMSGS");
    TempDir::writeTo(message, "From: someone");
    d.open();
    ASSERT_TRUE(d.m_dataSet.IsReadOnly());

    ASSERT_TRUE(d.m_records.ReadNote(31));
    EXPECT_FALSE(d.m_records.UpdateNote(false, {{0, "Title:", "changed"}}, false));
    EXPECT_FALSE(d.m_records.UpdateNote(true, {{0, "Title:", "changed"}}, true));
    ASSERT_TRUE(d.m_records.ReadStyle(-120));
    EXPECT_FALSE(d.m_records.UpdateStyle("changed", {{0, "", ""}}, false));
    std::vector<std::string> messages;
    EXPECT_EQ(d.m_records.DeleteNote("30", messages), kStoreReadOnly);
    EXPECT_TRUE(messages.empty());
    d.m_records.DeleteStyle(-120);
    d.m_records.DeleteClipRec("V51\xFF"
                              "31");
    d.m_records.importBuffer() = note(31, "changed");
    EXPECT_EQ(d.m_records.NewClipRec(true, "00001"), std::nullopt);
    d.m_records.searchBuffer() = note(31, "changed");
    EXPECT_FALSE(d.m_records.SaveSearchRec("31"));
    EXPECT_FALSE(d.m_records.MoveNoteToFile("31", "DELTD", ""));
    EXPECT_EQ(d.m_records.WriteRecord(note(31, "changed")), kStoreReadOnly);
    SerialCounters counters;
    counters.setValue(1, 9);
    EXPECT_EQ(counters.write(d.m_dataSet.store()), kStoreReadOnly);

    EXPECT_EQ(d.stored(30), mail);
    EXPECT_EQ(d.stored(31), note(31));
    EXPECT_EQ(d.stored(-120), note(-120));
    EXPECT_FALSE(d.stored(1));
    EXPECT_TRUE(std::filesystem::exists(message));
    EXPECT_TRUE(d.m_port.shown().empty());
}

TEST(Records, WriteRecordAndSaveSearchRecStoreTheirBuffers)
{
    OpenDataSet d;
    d.open();
    EXPECT_EQ(d.m_records.WriteRecord(note(60, "Written")), kStoreOk);
    d.m_records.searchBuffer() = note(61, "Found");
    EXPECT_TRUE(d.m_records.SaveSearchRec("61"));
    EXPECT_EQ(d.stored(60), note(60, "Written"));
    EXPECT_EQ(d.stored(61), note(61, "Found"));
    ASSERT_TRUE(d.m_records.ReadRecordByKey("60"));
    // ReadRecordByKey without a target fills the import buffer.
    EXPECT_EQ(d.m_records.importBuffer(), note(60, "Written"));
}

// parse splits on 0xFF, reading "x" as 0 and " 7" as 7. Counters are numbered from 1, and numbers
// beyond the ten kept read as 0. take(3) raises the counter and returns the new value (8, then 9),
// while take(0) returns 0. text() always writes all ten.
TEST(SerialCounters, TakesNumbersAndKeepsThemInTheRecordFile)
{
    SerialCounters parsed = SerialCounters::parse("4\xFF"
                                                  "x\xFF 7");
    EXPECT_EQ(parsed.value(1), 4);
    EXPECT_EQ(parsed.value(2), 0);
    EXPECT_EQ(parsed.value(3), 7);
    EXPECT_EQ(parsed.value(10), 0);
    EXPECT_EQ(parsed.value(11), 0);
    EXPECT_EQ(parsed.take(3), 8);
    EXPECT_EQ(parsed.take(3), 9);
    EXPECT_EQ(parsed.take(0), 0);
    EXPECT_EQ(parsed.text(), "4\xFF"
                             "0\xFF"
                             "9\xFF"
                             "0\xFF"
                             "0\xFF"
                             "0\xFF"
                             "0\xFF"
                             "0\xFF"
                             "0\xFF"
                             "0");

    OpenDataSet d;
    d.open();
    SerialCounters empty;
    // Reading with nothing stored returns kStoreNotFound and leaves the counters at their
    // defaults.
    EXPECT_EQ(empty.read(d.m_dataSet.store()), kStoreNotFound); // none stored yet
    EXPECT_EQ(empty, SerialCounters());
    ASSERT_EQ(parsed.write(d.m_dataSet.store()), kStoreOk);
    SerialCounters back;
    ASSERT_EQ(back.read(d.m_dataSet.store()), kStoreOk);
    EXPECT_EQ(back, parsed);
}
