/*
 * Exercises the conversion of a data set whose record file has an older layout, either the
 * previous 24-field layout or the oldest packed-header layout, into the current one.
 * ConvertDataSet takes a store that is open for update and holds the EXCLUSIVE lock. It copies the
 * data set folder to the first free CnvDSet_<name> folder beside it, builds the new record file
 * under the NrvTEMP name and swaps it in. It then leaves the store open for update with the lock,
 * or reports through the UserPort and leaves the old record file as it was. The later tests drive
 * the same path through DataSet::OpenNoteFile and its hooks, and test CopyFolder alone.
 */
#include "dataset/DataSetConversion.h"

#include "dataset/DataSet.h"
#include "store/RecordStore.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::TempDir;

namespace fs = std::filesystem;

namespace {

// Contents of the serial counter note. They are compared byte for byte after each conversion.
const std::string kSerials = "4\xFF"
                             "0\xFF"
                             "17";

// EXPECT rather than ASSERT because the helper returns a value, so a packing failure is recorded
// and whatever was packed is still returned.
std::string pack(std::string_view layout, const StoreRecord& record)
{
    std::string out;
    EXPECT_EQ(RecordDescriptor::parse(layout)->pack(record, out), kStoreOk);
    return out;
}

// The arguments follow the packed order of the oldest header. Dates are day numbers, and 0 means
// none.
std::string oldestHeader(int sections, int modified, int lastLink, int created, int style1,
                         int style2, const std::string& style3)
{
    return pack(kOldestHeaderLayout,
                {{sections, modified, lastLink, created, style1, style2, style3}});
}

// One section table entry: 22 packed bytes padded to 24, as the old program kept them.
std::string oldestSection(int linkFlag, int kind)
{
    // Only the link flag and the kind are set. The other five numbers are zero and the text is
    // eight spaces.
    return pack(kOldestSectionLayout, {{linkFlag, 0, 0, 0, 0, 0, kind, "        "}}) +
           std::string(2, '\0');
}

// The nine fields are: number, a zero, file key, packed header, section table, tree string, title,
// labels and texts.
StoreRecord oldestRecord(int number, const std::string& fileKey, const std::string& header,
                         const std::string& table, const std::string& tree,
                         const std::string& title, const std::string& labels,
                         const std::string& texts)
{
    return {{number, 0, fileKey, header, table, tree, title, labels, texts}};
}

// A previous-layout record: today's 24 fields.
StoreRecord previousRecord(int number, const std::string& created, const std::string& modified,
                           const std::string& title, const std::string& text)
{
    // Fills only what a one-section note needs, with kind "1", link flag "0", file key "00001" and
    // the record number as its tree string. Every other field keeps NoteRecord's default.
    NoteRecord r;
    r.number = number;
    r.created = created;
    r.modified = modified;
    r.fileKey = "00001";
    r.treeString = std::to_string(number);
    r.title = title;
    r.sectionCount = 1;
    r.sectionKinds = "1";
    r.sectionLinkFlags = "0";
    r.sectionLabels = "Text";
    r.sectionTexts = text;
    return r.toStoreRecord();
}

// The data set "Work" of DataSetFixture with a record file of an older layout, open for update
// with the lock as the data set holds it when the conversion starts.
struct OldDataSet
{
    // Opens the record file for update and takes the EXCLUSIVE lock, the state ConvertDataSet
    // expects its store to be in.
    explicit OldDataSet(std::string_view descriptor) : fx("L", {}, descriptor)
    {
        EXPECT_EQ(store.VmxOpen(base(), RecordStore::kOpenUpdate, kDefaultStorePassword), kStoreOk);
        EXPECT_EQ(store.VmxLock("EXCLUSIVE"), kStoreOk);
    }

    // Record file base path. The store's files are this plus ".isd" or ".ism", and the conversion
    // uses this plus "TEMP" and "OLD".
    std::string base() const { return fx.dataSetPath + "/Nrv"; }
    std::string appDir() const { return fx.dir.path().string(); }
    void put(const StoreRecord& record)
    {
        // Records are keyed by the decimal text of field 1, so record -104 is stored under "-104".
        ASSERT_EQ(store.VmxPut(std::to_string(record.field(1).number()), record), kStoreOk);
    }
    bool convert(const std::string& name = "Work")
    {
        // The copy folder is made under appDir, named after the data set name passed here.
        return ConvertDataSet(port, store, base(), name, appDir(), kDefaultStorePassword);
    }
    StoreRecord get(RecordStore& from, const std::string& key)
    {
        // Exact lookup on index 0. The key is passed in a copy because VmxGet writes the found key
        // back.
        std::string found = key, p1, p2;
        StoreRecord record;
        EXPECT_EQ(from.VmxGet(0, RecordStore::kGetEqual, found, p1, p2, record), kStoreOk) << key;
        return record;
    }
    std::string descriptorOf(const std::string& basePath)
    {
        // A second store opened read-only, so the store under test is neither closed nor unlocked
        // by the check.
        RecordStore other;
        StoreInfo info;
        EXPECT_EQ(other.VmxOpen(basePath, RecordStore::kOpenReadOnly, kDefaultStorePassword),
                  kStoreOk);
        EXPECT_EQ(other.VmxInfo(info), kStoreOk);
        return info.descriptor;
    }
    // Files of the data set folder whose names start with the prefix.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(fx.dataSetPath)) {
            std::string name = entry.path().filename().string();
            // rfind from position 0 matches only at the start, so this is a plain prefix test.
            if (name.rfind(prefix, 0) == 0)
                found.push_back(name);
        }
        return found;
    }

    // fx is declared before store and port, so the data set folder exists before the constructor
    // body opens the store in it.
    DataSetFixture fx;
    RecordStore store;
    ScriptedUserPort port;
};

} // namespace

TEST(DataSetConversion, PreviousLayoutConvertsRecordForRecordAndGainsTheDateIndexes)
{
    OldDataSet ds(kPreviousNoteDescriptor);
    // Record -104 is a style record with empty dates. Records 7 and 12 have their modified dates
    // in the opposite order to their numbers, which the index check below depends on.
    const StoreRecord style = previousRecord(-104, "", "", "Note", "");
    const StoreRecord early = previousRecord(7, "20200101090000", "20230505120000", "Early", "aa");
    const StoreRecord late =
        previousRecord(12, "20210101090000", "20220202120000", "Late", "zebra");
    ds.put(style);
    ds.put(early);
    ds.put(late);
    ASSERT_EQ(ds.store.VmxWriteNote("SerCnts", kSerials), kStoreOk);
    // Left behind by a conversion that died: must not stop this one.
    TempDir::writeTo(ds.base() + "TEMP.isd", "junk");
    TempDir::writeTo(ds.base() + "TEMP.ism", "junk");

    // The junk files left at the temporary names must be cleared, not treated as a conversion
    // already under way.
    ASSERT_TRUE(ds.convert());
    // A conversion that succeeds shows nothing.
    EXPECT_TRUE(ds.port.shown().empty());
    ASSERT_TRUE(ds.store.isOpen());
    EXPECT_FALSE(ds.store.isReadOnly());
    EXPECT_TRUE(ds.store.holdsLock());
    StoreInfo info;
    ASSERT_EQ(ds.store.VmxInfo(info), kStoreOk);
    // The layout is now the current one, and each record reads back equal field for field to what
    // was put.
    EXPECT_EQ(info.descriptor, kNoteDescriptor);
    EXPECT_EQ(info.recordCount, 3);
    EXPECT_EQ(ds.get(ds.store, "-104"), style);
    EXPECT_EQ(ds.get(ds.store, "7"), early);
    EXPECT_EQ(ds.get(ds.store, "12"), late);

    // The modified index now exists and orders by the date, not the record number.
    std::string key = "2022", p1, p2;
    StoreRecord found;
    // Index 9 at or after "2022" finds record 12 (modified 20220202120000). The next entry is
    // record 7 (20230505120000), though 7 is the smaller number.
    ASSERT_EQ(ds.store.VmxGet(9, RecordStore::kGetAtOrAfter, key, p1, p2, found), kStoreOk);
    EXPECT_EQ(key, "12");
    ASSERT_EQ(ds.store.VmxGet(9, RecordStore::kGetNext, key, p1, p2, found), kStoreOk);
    EXPECT_EQ(key, "7");
    std::vector<std::string> keys;
    // "zebra" is only in record 12's text, so finding it shows the text index was rebuilt.
    ASSERT_EQ(ds.store.ftsQuery("zebra", keys), kStoreOk);
    EXPECT_EQ(keys, std::vector<std::string>{"12"});

    std::string serials;
    ASSERT_EQ(ds.store.VmxReadNote("SerCnts", serials), kStoreOk);
    EXPECT_EQ(serials, kSerials);

    // The copy folder holds the data set as it was, still of the old layout.
    const std::string copy = ds.appDir() + "/CnvDSet_Work";
    // The copy is named "CnvDSet_" plus the data set name. It holds the parameter file and a
    // record file still in the previous layout.
    EXPECT_TRUE(fs::exists(copy + "/NrvParms.Dir"));
    EXPECT_EQ(ds.descriptorOf(copy + "/Nrv"), kPreviousNoteDescriptor);
    // No temporary or old-name files remain, the planted junk included.
    EXPECT_TRUE(ds.filesStartingWith("NrvTEMP").empty());
    EXPECT_TRUE(ds.filesStartingWith("NrvOLD").empty());

    RecordStore other;
    ASSERT_EQ(other.VmxOpen(ds.base(), RecordStore::kOpenUpdate, kDefaultStorePassword), kStoreOk);
    // A second store cannot take the lock because the converted store still holds it.
    EXPECT_EQ(other.VmxLock("EXCLUSIVE"), kStoreLocked);
}

TEST(DataSetConversion, OldestLayoutRecordsBecomeCurrentRecords)
{
    // Day 43831 is 1 January 2020, 43832 the day after.
    OldDataSet ds(kOldestNoteDescriptor);
    // Two section labels and two section texts. Conversion carries both fields over as they are.
    const std::string labels = "Label\xFE"
                               "Other";
    const std::string texts = "First\xFE"
                              "Second";
    // Created and modified are the same day and the last link is 0. The table has two entries:
    // link flag -1 with kind 3, then flag 0 with kind 1.
    ds.put(oldestRecord(5, "00001", oldestHeader(2, 43831, 0, 43831, 0, 0, "  "),
                        oldestSection(-1, 3) + oldestSection(0, 1), "5\xFEX\xFE-102", "Same day",
                        labels, texts));
    // The table has one entry for two sections: the second reads as a plain section.
    ds.put(oldestRecord(6, "00001", oldestHeader(2, 43832, 43833, 43831, 0, 0, "  "),
                        oldestSection(0, 2), "6", "Changed", labels, texts));
    // Style records have file key "00000". Their header's style numbers become the origin field,
    // and their tree string is dropped.
    ds.put(oldestRecord(-104, "00000", oldestHeader(5, 0, 0, 43831, 104, 102, "  "), "", "ignored",
                        "Note", "", ""));
    ds.put(
        oldestRecord(-105, "00000", oldestHeader(2, 0, 0, 0, 1, 2, "  "), "", "", "Small", "", ""));
    ds.put(
        oldestRecord(-106, "00000", oldestHeader(5, 0, 0, 0, 1, 2, "02"), "", "", "Given", "", ""));
    // Written under the lower-case name and read back below under "SerCnts", so the conversion
    // also renames the note.
    ASSERT_EQ(ds.store.VmxWriteNote("sercnts", kSerials), kStoreOk);

    ASSERT_TRUE(ds.convert());
    EXPECT_TRUE(ds.port.shown().empty());

    NoteRecord same = NoteRecord::fromStoreRecord(ds.get(ds.store, "5"));
    // Day 43831 becomes "20200101000000". A modified day equal to the created day comes out empty,
    // as does a last link of 0.
    EXPECT_EQ(same.created, "20200101000000");
    EXPECT_EQ(same.modified, "");
    EXPECT_EQ(same.lastLink, "");
    EXPECT_EQ(same.fileKey, "00001");
    EXPECT_EQ(same.treeString, "5\xFEX\xFE-102");
    EXPECT_EQ(same.origin, "");
    EXPECT_EQ(same.title, "Same day");
    EXPECT_EQ(same.sectionCount, 2);
    EXPECT_EQ(same.sectionKinds, "3\xFE"
                                 "1");
    EXPECT_EQ(same.sectionLinkFlags, "-1\xFE"
                                     "0");
    EXPECT_EQ(same.sectionLabels, labels);
    EXPECT_EQ(same.sectionTexts, texts);

    NoteRecord changed = NoteRecord::fromStoreRecord(ds.get(ds.store, "6"));
    // Day 43832 gives "20200102000000" and day 43833 gives "20200103000000".
    EXPECT_EQ(changed.modified, "20200102000000");
    EXPECT_EQ(changed.lastLink, "20200103000000");
    // The second section has no table entry, so it gets kind 0 and link flag 0.
    EXPECT_EQ(changed.sectionKinds, "2\xFE"
                                    "0");
    EXPECT_EQ(changed.sectionLinkFlags, "0\xFE"
                                        "0");

    struct StyleCase
    {
        const char* key;
        const char* origin;
    };
    // From header (5 sections, styles 104, 102, blank) the origin is 104,102,3. From (2 sections,
    // 1, 2, blank) it is 1,2,2. From (5 sections, 1, 2, "02") it is also 1,2,2, so a given third
    // style wins over the section count.
    for (const StyleCase& c : {StyleCase{"-104", "104\xFE"
                                                 "102\xFE"
                                                 "3"},
                               StyleCase{"-105", "1\xFE"
                                                 "2\xFE"
                                                 "2"},
                               StyleCase{"-106", "1\xFE"
                                                 "2\xFE"
                                                 "2"}}) {
        NoteRecord style = NoteRecord::fromStoreRecord(ds.get(ds.store, c.key));
        EXPECT_EQ(style.origin, c.origin) << c.key;
        EXPECT_EQ(style.treeString, "") << c.key;
    }
    // Style records keep their created date.
    EXPECT_EQ(NoteRecord::fromStoreRecord(ds.get(ds.store, "-104")).created, "20200101000000");

    std::string serials;
    ASSERT_EQ(ds.store.VmxReadNote("SerCnts", serials), kStoreOk);
    EXPECT_EQ(serials, kSerials);
}

TEST(DataSetConversion, CopyFolderTakesTheFirstFreeName)
{
    struct Case
    {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        std::string expected;
    };
    // Names go from the bare name to two-digit suffixes from 00 upward, skipping any name already
    // used by a folder or a file.
    const Case cases[] = {
        {{}, {}, "CnvDSet_Home"},
        {{"CnvDSet_Home"}, {}, "CnvDSet_Home00"},
        {{"CnvDSet_Home", "CnvDSet_Home00"}, {}, "CnvDSet_Home01"},
        // A plain file of that name is taken too: copying into it could only fail.
        {{"CnvDSet_Home"}, {"CnvDSet_Home00"}, "CnvDSet_Home01"},
    };
    for (const Case& c : cases) {
        OldDataSet ds(kPreviousNoteDescriptor);
        // Folders made beforehand must stay empty, so the copy never goes into a name already
        // taken.
        for (const auto& folder : c.folders)
            fs::create_directories(ds.appDir() + "/" + folder);
        for (const auto& file : c.files)
            TempDir::writeTo(ds.appDir() + "/" + file, "x");
        ASSERT_TRUE(ds.convert("Home")) << c.expected;
        // The record file lands in the expected copy folder.
        EXPECT_TRUE(fs::exists(ds.appDir() + "/" + c.expected + "/Nrv.isd")) << c.expected;
        for (const auto& folder : c.folders)
            EXPECT_TRUE(fs::is_empty(ds.appDir() + "/" + folder)) << c.expected;
    }
}

TEST(DataSetConversion, FailureLeavesTheOldRecordFileAndTheCopy)
{
    OldDataSet ds(kPreviousNoteDescriptor);
    const StoreRecord note = previousRecord(7, "20200101090000", "", "Kept", "text");
    ds.put(note);
    ASSERT_EQ(ds.store.VmxWriteNote("SerCnts", kSerials), kStoreOk);
    // A folder where the new record file must go; the conversion must not remove it.
    fs::create_directories(ds.base() + "TEMP.isd/inside");

    // The folder at NrvTEMP.isd makes the build fail with kStoreExists. The error is shown first,
    // then the general refusal.
    EXPECT_FALSE(ds.convert());
    EXPECT_EQ(
        ds.port.messages(),
        (std::vector<std::string>{"Data Base Error " + RecordStore::VmxReturnCode(kStoreExists) +
                                      "  Convering Work",
                                  "Unable to Convert \"Work\""}));
    // The error is shown as a stop message, the refusal as information.
    EXPECT_EQ(ds.port.shown()[0].code, MsgCode::OkStop);
    EXPECT_EQ(ds.port.shown()[1].code, MsgCode::OkInformation);
    // After a failure the store is closed, so the caller must open it again.
    EXPECT_FALSE(ds.store.isOpen());
    // The planted folder is left alone, and the copy made before the failure remains.
    EXPECT_TRUE(fs::exists(ds.base() + "TEMP.isd/inside"));
    EXPECT_TRUE(fs::exists(ds.appDir() + "/CnvDSet_Work/Nrv.isd"));

    // The data set opens as before, lock and all.
    RecordStore again;
    ASSERT_EQ(again.VmxOpen(ds.base(), RecordStore::kOpenUpdate, kDefaultStorePassword), kStoreOk);
    // The lock can be taken again, so the failed conversion released it.
    EXPECT_EQ(again.VmxLock("EXCLUSIVE"), kStoreOk);
    StoreInfo info;
    ASSERT_EQ(again.VmxInfo(info), kStoreOk);
    // The record file keeps its previous layout, its record and its serial note.
    EXPECT_EQ(info.descriptor, kPreviousNoteDescriptor);
    EXPECT_EQ(ds.get(again, "7"), note);
    std::string serials;
    EXPECT_EQ(again.VmxReadNote("SerCnts", serials), kStoreOk);
    EXPECT_EQ(serials, kSerials);
}

TEST(DataSetConversion, UnreadableOldestRecordStopsPartWayAndRemovesTheNewFile)
{
    OldDataSet ds(kOldestNoteDescriptor);
    const StoreRecord good =
        oldestRecord(1, "00001", oldestHeader(0, 0, 0, 43831, 0, 0, "  "), "", "1", "Good", "", "");
    // A header cut short: its dates and section count are lost, so the record cannot be
    // converted without losing them silently.
    const StoreRecord bad =
        oldestRecord(2, "00001", std::string(3, '\x01'), "", "2", "Bad", "", "");
    ds.put(good);
    ds.put(bad);

    // Record 1 converts but record 2 stops the run with kStoreBadRecord.
    EXPECT_FALSE(ds.convert());
    EXPECT_EQ(
        ds.port.messages(),
        (std::vector<std::string>{"Data Base Error " + RecordStore::VmxReturnCode(kStoreBadRecord) +
                                      "  Convering Work",
                                  "Unable to Convert \"Work\""}));
    // The partly built new file is removed.
    EXPECT_TRUE(ds.filesStartingWith("NrvTEMP").empty());
    EXPECT_TRUE(fs::exists(ds.appDir() + "/CnvDSet_Work/Nrv.isd"));
    // The original file keeps the oldest layout, and both records read back as put.
    EXPECT_EQ(ds.descriptorOf(ds.base()), kOldestNoteDescriptor);
    RecordStore again;
    ASSERT_EQ(again.VmxOpen(ds.base(), RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    EXPECT_EQ(ds.get(again, "1"), good);
    EXPECT_EQ(ds.get(again, "2"), bad);
}

TEST(DataSetConversion, ConvertOldestRecordRefusesOtherShapes)
{
    // An all-zero header is valid. Each shape below differs from a valid oldest record in one way
    // only.
    const std::string header = oldestHeader(0, 0, 0, 0, 0, 0, "  ");
    NoteRecord out;
    out.title = "untouched";
    const StoreRecord shapes[] = {
        {{1, 0, "0001", header, "", "", "", "", ""}},    // file key of 4 characters
        {{"1", 0, "00001", header, "", "", "", "", ""}}, // record number as text
        {{1, 0, "00001", header, "", "", "", ""}},       // a field short
        {{1, 0, "00001", "", "", "", "", "", ""}},       // no header
    };
    for (const StoreRecord& shape : shapes)
        EXPECT_FALSE(ConvertOldestRecord(shape, out));
    // The output record is written only when a conversion succeeds.
    EXPECT_EQ(out.title, "untouched");
}

TEST(CopyFolder, CopiesThePlainFilesOfTheFolderOnly)
{
    TempDir dir;
    ScriptedUserPort port;
    const std::string source = dir.file("source");
    dir.write("source/one", "1");
    dir.write("source/.hidden", "h");
    dir.write("source/EMSGS/M1.ems", "mail");
    dir.write("target/existing", "e");

    // Plain files are copied, hidden ones included, and a file already in the target is kept. The
    // EMSGS subfolder is not copied.
    ASSERT_TRUE(CopyFolder(port, source, dir.file("target")));
    EXPECT_EQ(TempDir::read(dir.file("target/one")), "1");
    EXPECT_EQ(TempDir::read(dir.file("target/.hidden")), "h");
    EXPECT_EQ(TempDir::read(dir.file("target/existing")), "e");
    EXPECT_FALSE(fs::exists(dir.file("target/EMSGS")));
    // Target folders that do not exist yet are created, however deep.
    ASSERT_TRUE(CopyFolder(port, source, dir.file("made/deeper")));
    EXPECT_EQ(TempDir::read(dir.file("made/deeper/one")), "1");
    EXPECT_TRUE(port.shown().empty());
}

TEST(CopyFolder, RefusesAPlainFileAndReportsAFileItCannotCopy)
{
    TempDir dir;
    ScriptedUserPort port;
    const std::string source = dir.file("source");
    dir.write("source/one", "1");
    dir.write("plain", "p");
    // A plain file as target is refused without a message and left unchanged.
    EXPECT_FALSE(CopyFolder(port, source, dir.file("plain")));
    EXPECT_TRUE(port.shown().empty());
    EXPECT_EQ(TempDir::read(dir.file("plain")), "p");

    // A folder in the target where the file must go.
    fs::create_directories(dir.file("target/one/x"));
    // A folder standing where file "one" must go gives one message naming that file.
    EXPECT_FALSE(CopyFolder(port, source, dir.file("target")));
    EXPECT_EQ(port.messages(), std::vector<std::string>{"File in use one"});
}

namespace {

// Routes DataSet's conversion hook to the DataSet overload of ConvertDataSet, and records each
// setBusy and postDelayedEvent call.
struct ConvertingHooks : DataSetHooks
{
    ConvertingHooks(UserPort& port, std::string appDir) : port(port), appDir(std::move(appDir)) {}
    void setBusy(bool busy) override { busyChanges.push_back(busy); }
    void postDelayedEvent(int code) override { events.push_back(code); }
    bool convertDataSet(DataSet& dataSet) override
    {
        // Passes itself, so the busy changes and events raised during the conversion land in the
        // vectors below.
        return ConvertDataSet(port, dataSet, appDir, kDefaultStorePassword, this);
    }

    UserPort& port;
    std::string appDir;
    std::vector<bool> busyChanges;
    std::vector<int> events;
};

} // namespace

TEST(DataSetConversion, OpeningAnOldDataSetConvertsItWhenTheUserAgrees)
{
    DataSetFixture fx("L", {}, kPreviousNoteDescriptor);
    {
        // The store goes out of scope before DataSet opens the same record file.
        RecordStore old;
        ASSERT_EQ(
            old.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
            kStoreOk);
        ASSERT_EQ(old.VmxPut("3", previousRecord(3, "20200101090000", "", "Three", "x")), kStoreOk);
        ASSERT_EQ(old.VmxWriteNote("SerCnts", kSerials), kStoreOk);
    }
    ScriptedUserPort port;
    // Yes answers the conversion question.
    port.answerMessage(Answer::Yes);
    ConvertingHooks hooks(port, fx.dir.path().string());
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));

    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    // Only the conversion question is shown: no error and no read-only offer.
    EXPECT_EQ(port.messages().size(), 1u); // the question, nothing after it
    EXPECT_TRUE(ds.isOpen());
    EXPECT_FALSE(ds.IsReadOnly());
    EXPECT_TRUE(ds.store().holdsLock());
    EXPECT_EQ(ds.serialCounters(), kSerials);
    StoreInfo info;
    ASSERT_EQ(ds.store().VmxInfo(info), kStoreOk);
    EXPECT_EQ(info.descriptor, kNoteDescriptor);
    EXPECT_EQ(info.recordCount, 1);
    // Busy is set and then cleared around the conversion, and a single delayed event with code 3
    // is posted.
    EXPECT_EQ(hooks.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(hooks.events, std::vector<int>{3});
    ds.CloseDataSet("");
}

TEST(DataSetConversion, AnotherReaderOfTheOldFileStopsTheSwap)
{
    // The reader's log sits beside the old database; putting the new database in its place
    // would lay the old log over it.
    OldDataSet ds(kPreviousNoteDescriptor);
    const StoreRecord note = previousRecord(7, "20200101090000", "", "Kept", "text");
    ds.put(note);
    // A reader with the old record file open makes the swap refuse.
    RecordStore reader;
    ASSERT_EQ(reader.VmxOpen(ds.base(), RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    ASSERT_EQ(ds.get(reader, "7"), note);

    // Only the general refusal is shown, with no store error before it.
    EXPECT_FALSE(ds.convert());
    EXPECT_EQ(ds.port.messages(), std::vector<std::string>{"Unable to Convert \"Work\""});
    // The reader still reads record 7, and no temporary file remains.
    EXPECT_EQ(ds.get(reader, "7"), note);
    EXPECT_TRUE(ds.filesStartingWith("NrvTEMP").empty());
    EXPECT_EQ(reader.VmxClose(), kStoreOk);
    EXPECT_EQ(ds.descriptorOf(ds.base()), kPreviousNoteDescriptor);
}

TEST(DataSetConversion, ADataSetSomeoneElseUpdatesIsLeftAlone)
{
    OldDataSet ds(kPreviousNoteDescriptor);
    // The test's own lock is released so that a second updater can take it.
    ASSERT_EQ(ds.store.VmxUnlock("EXCLUSIVE"), kStoreOk);
    RecordStore updater;
    ASSERT_EQ(updater.VmxOpen(ds.base(), RecordStore::kOpenUpdate, kDefaultStorePassword),
              kStoreOk);
    ASSERT_EQ(updater.VmxLock("EXCLUSIVE"), kStoreOk);

    // The conversion gives up before copying: no copy folder exists, and the other updater keeps
    // its lock.
    EXPECT_FALSE(ds.convert());
    EXPECT_EQ(ds.port.messages(), std::vector<std::string>{"Unable to Convert \"Work\""});
    EXPECT_FALSE(fs::exists(ds.appDir() + "/CnvDSet_Work"));
    EXPECT_TRUE(updater.holdsLock());
    EXPECT_EQ(ds.descriptorOf(ds.base()), kPreviousNoteDescriptor);
}
