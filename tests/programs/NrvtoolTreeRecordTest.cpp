// nrvtool generate, tree show and record show, run as a script would run them.
#include "records/NoteRecord.h"
#include "records/RecordString.h"
#include "settings/SystemParms.h"
#include "store/RecordStore.h"
#include "support/ProcessFcns.h"
#include "support/RunNrvtool.h"
#include "support/TempDir.h"
#include "testdata/TestDataGenerator.h"
#include "text/StoredText.h"
#include "trees/TreeFile.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::runNrvtool;
using norvo::test::TempDir;

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A small generated data set, made once through the command itself.
class NrvtoolTreeRecord : public ::testing::Test
{
protected:
    // Runs generate once for the whole suite, so every test reads the same set of 40 notes in 2
    // files, made with seed 5. --appdir is given so that generate also records the set in that
    // directory's system parameters, which the first test reads back.
    static void SetUpTestSuite()
    {
        // The directory is held by pointer so it outlives each test; it is deleted only in
        // TearDownTestSuite.
        s_dir = new TempDir;
        s_set = s_dir->file("set");
        int exitCode = -1;
        s_summary = runNrvtool({"generate", s_set, "--notes", "40", "--files", "2", "--seed", "5",
                                "--appdir", s_dir->file("app")},
                               *s_dir, &exitCode);
        // Every later test depends on this set, so the summary is printed to show why generate
        // failed.
        ASSERT_EQ(exitCode, 0) << s_summary;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static std::string run(const std::vector<std::string>& args, int* exitCode)
    {
        return runNrvtool(args, *s_dir, exitCode);
    }

    // The first item of file 00001 that is a folder (or a note).
    static long firstItem(bool folder)
    {
        // Reads the tree file through the library rather than through nrvtool, so the expected
        // values do not come from the command under test. Index 0 is skipped because it is the
        // root item, whose data tree show prints as ["0", "Z2"]. Subfield 2 "X" marks a folder,
        // and subfield 1 holds the note number. If nothing matches, the test fails and 0 is
        // returned.
        std::vector<TreeItem> items;
        EXPECT_TRUE(readTreeFile(s_set + "/Nrv00001", items));
        for (size_t i = 1; i < items.size(); ++i)
            if ((GetField2(items[i].data, 2) == "X") == folder)
                return std::stol(GetField2(items[i].data, 1));
        ADD_FAILURE() << "no such item";
        return 0;
    }

    static void put(const NoteRecord& record)
    {
        // Writes straight into the store with the default store password, then closes it so a
        // later nrvtool run sees the record. Records put here stay in the shared set for the tests
        // that follow.
        RecordStore store;
        ASSERT_EQ(store.VmxOpen(s_set + "/Nrv", RecordStore::kOpenUpdate, kDefaultStorePassword),
                  kStoreOk);
        ASSERT_EQ(store.VmxPut(record.key(), record.toStoreRecord()), kStoreOk);
        ASSERT_EQ(store.VmxClose(), kStoreOk);
    }

    static TempDir* s_dir;
    static std::string s_set;
    static std::string s_summary;
};

TempDir* NrvtoolTreeRecord::s_dir = nullptr;
std::string NrvtoolTreeRecord::s_set;
std::string NrvtoolTreeRecord::s_summary;

} // namespace

TEST_F(NrvtoolTreeRecord, GenerateSummarisesAndRefusesToWriteOverData)
{
    // rfind at position 0 tests a prefix: the summary must start with the set path, the note count
    // and the Deleted Items count. The newline count then checks that it is a single line.
    EXPECT_EQ(s_summary.rfind("generated " + s_set + ": 40 notes (1 in Deleted Items", 0), 0u)
        << s_summary;
    EXPECT_EQ(std::count(s_summary.begin(), s_summary.end(), '\n'), 1);

    // The program directory now names the data set.
    SystemParms parms;
    // Because generate was given --appdir, the system parameters there must now list only this
    // set, named after its directory "set", as current set 1.
    ASSERT_TRUE(parms.readFile(SystemParms::pathIn(s_dir->file("app"))).ok);
    EXPECT_EQ(parms.dataSetPaths, s_set);
    EXPECT_EQ(parms.dataSetNames, "set");
    EXPECT_EQ(parms.dataSetKinds, "R");
    EXPECT_EQ(parms.currentDataSet, 1);

    int exitCode = 0;
    // A second generate over the filled set must exit 1 and leave the first tree file byte for
    // byte as it was.
    const std::string before = TempDir::read(s_set + "/Nrv00001");
    std::string text = run({"generate", s_set, "--notes", "5"}, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(contains(text, "is not empty")) << text;
    EXPECT_EQ(TempDir::read(s_set + "/Nrv00001"), before);

    // Usage errors exit 2, unlike the exit 1 of a run that fails. The cases are: no path, a count
    // that is not a number, zero files, --seed with no value, and an unknown option. None of them
    // may create the target path x.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"generate"},
          {"generate", s_dir->file("x"), "--notes", "many"},
          {"generate", s_dir->file("x"), "--files", "0"},
          {"generate", s_dir->file("x"), "--seed"},
          {"generate", s_dir->file("x"), "--colour", "red"}}) {
        run(bad, &exitCode);
        EXPECT_EQ(exitCode, 2) << bad.back();
    }
    EXPECT_FALSE(std::filesystem::exists(s_dir->file("x")));
}

TEST_F(NrvtoolTreeRecord, TreeShowListsEveryItemWithItsDataSubfields)
{
    std::vector<TreeItem> items;
    ASSERT_TRUE(readTreeFile(s_set + "/Nrv00001", items));
    int exitCode = -1;
    std::string json = run({"tree", "show", s_set + "/Nrv00001"}, &exitCode);
    ASSERT_EQ(exitCode, 0) << json;
    // The count must equal what readTreeFile finds, so tree show lists every item, the root
    // included.
    EXPECT_TRUE(contains(json, "\"count\": " + std::to_string(items.size()))) << json;
    EXPECT_TRUE(contains(json, "\"text\": \"Personal\",\n")) << json;
    EXPECT_TRUE(contains(json, "\"data\": [\"0\", \"Z2\"]")) << json;
    const long folder = firstItem(true);
    // A folder's data subfields are its number, "X" and the style number -104.
    EXPECT_TRUE(contains(json, "\"data\": [\"" + std::to_string(folder) + "\", \"X\", \"-104\"]"))
        << json;
    EXPECT_TRUE(contains(json, "\"flags\": [\"bold\", \"sorted\", \"expanded\"]")) << json;

    json = run({"tree", "show", s_set + "/NrvDELTD"}, &exitCode);
    ASSERT_EQ(exitCode, 0) << json;
    EXPECT_TRUE(contains(json, "\"text\": \"Deleted Items\"")) << json;
    EXPECT_TRUE(contains(json, "\"pictureNumber\": 95")) << json;

    // File 00000 holds the styles tree; -104 appears there as an item value, the same number the
    // folders point to.
    json = run({"tree", "show", s_set + "/Nrv00000"}, &exitCode);
    EXPECT_TRUE(contains(json, "\"value\": -104")) << json;
}

TEST_F(NrvtoolTreeRecord, RecordShowGivesEveryFieldAndTheSections)
{
    int exitCode = -1;
    // -104 also works as a record number: it names the style record, which is kept under file key
    // 00000.
    std::string json = run({"record", "show", s_set, "-104"}, &exitCode);
    ASSERT_EQ(exitCode, 0) << json;
    EXPECT_TRUE(contains(json, "\"kind\": \"style\"")) << json;
    EXPECT_TRUE(contains(json, "\"title\": \"Standard Notes\"")) << json;
    EXPECT_TRUE(contains(json, "\"fileKey\": \"00000\"")) << json;

    const long folder = firstItem(true);
    json = run({"record", "show", s_set, std::to_string(folder)}, &exitCode);
    ASSERT_EQ(exitCode, 0) << json;
    EXPECT_TRUE(contains(json, "\"kind\": \"folder\"")) << json;
    EXPECT_TRUE(
        contains(json, "\"treeString\": [\"" + std::to_string(folder) + "\", \"X\", \"-104\"]"))
        << json;

    // A hand-made note: texts come out unescaped, and a deleted note's origin by its fields.
    NoteRecord note;
    note.number = 9001;
    note.created = "20200102030405";
    note.fileKey = "DELTD";
    // Field 1 is left empty, field 2 names file 00002, and field 3 is a level-2 list. Record show
    // is expected to print the origin as a list of objects, each with its subfields.
    note.origin = PutField1(PutField1("", 2, "00002"), 3, std::string("17") + kDelim2 + "X");
    // The title is stored escaped; record show must print it unescaped, with only JSON's own
    // escaping of the quotes.
    note.title = EscapeDelims("Quote \"this\"");
    note.setSectionKind(1, 2);
    note.setSectionHasLinks(1, true);
    note.setSectionLabel(1, "Links:");
    note.setSectionText(1, "one\r\nmailto:a@example.com");
    note.setSectionKind(2, 0);
    note.setSectionHasLinks(2, true);
    note.setSectionLabel(2, "Phone:");
    note.setSectionText(2, "(555) 123-4567");
    note.sectionCount = 2;
    put(note);
    json = run({"record", "show", s_set, "9001"}, &exitCode);
    ASSERT_EQ(exitCode, 0) << json;
    EXPECT_TRUE(contains(json, "\"title\": \"Quote \\\"this\\\"\"")) << json;
    EXPECT_TRUE(contains(json, "\"origin\": [{\n")) << json;
    EXPECT_TRUE(contains(json, "\"subfields\": [\"00002\"]")) << json;
    EXPECT_TRUE(contains(json, "\"subfields\": [\"17\", \"X\"]")) << json;
    // Section 1 was marked as having links, which record show prints as linkFlag "-1".
    EXPECT_TRUE(contains(json, "\"kind\": 2,\n    \"linkFlag\": \"-1\",\n    \"label\": "
                               "\"Links:\",\n    \"text\": \"one\\r\\nmailto:a@example.com\""))
        << json;
    EXPECT_TRUE(contains(json, "\"label\": \"Phone:\",\n    \"text\": \"(555) 123-4567\"")) << json;

    // A sealed note: the labels show, the texts stay sealed.
    note.number = 9002;
    note.flags = NoteRecord::kSealedFlag;
    // The length 10 is passed explicitly because the bytes include a 0, which would otherwise end
    // the string early.
    note.sectionTexts = std::string("\x9F\xFF\x00\xFE sealed", 10);
    put(note);
    json = run({"record", "show", s_set, "9002"}, &exitCode);
    ASSERT_EQ(exitCode, 0) << json;
    EXPECT_TRUE(contains(json, "\"sealed\": true")) << json;
    EXPECT_TRUE(contains(json, "\"sealedTextBytes\": 10")) << json;
    EXPECT_TRUE(contains(json, "\"label\": \"Phone:\"")) << json;
    EXPECT_FALSE(contains(json, "\"text\":")) << json;
}

TEST_F(NrvtoolTreeRecord, RecordShowStringGivesTheRecordStringByteForByte)
{
    std::vector<TreeItem> styles;
    ASSERT_TRUE(readTreeFile(s_set + "/Nrv00000", styles));
    const StylePathList paths = StylePathsOfTree(styles);
    // Checks one folder and one note. For each, the library builds the expected string from the
    // stored record and the styles tree, and nrvtool's --string output must equal it exactly.
    for (long number : {firstItem(true), firstItem(false)}) {
        RecordStore store;
        ASSERT_EQ(store.VmxOpen(s_set + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
                  kStoreOk);
        std::string key = std::to_string(number), p1, p2;
        StoreRecord stored;
        ASSERT_EQ(store.VmxGet(0, RecordStore::kGetEqual, key, p1, p2, stored), kStoreOk);
        const std::string expected = RecordToString(NoteRecord::fromStoreRecord(stored), paths);

        int exitCode = -1;
        std::string text = run({"record", "show", s_set, key, "--string"}, &exitCode);
        EXPECT_EQ(exitCode, 0) << text;
        EXPECT_EQ(text, expected);
        // The string opens with the V51 tag and the record number as its first two fields.
        EXPECT_EQ(text.rfind("V51\xFF" + key + "\xFF", 0), 0u);
    }
    // A folder's default style travels as its path in the styles tree.
    int exitCode = -1;
    std::string text =
        run({"record", "show", s_set, std::to_string(firstItem(true)), "--string"}, &exitCode);
    EXPECT_TRUE(contains(text, "X\xFE Styles\\Standard Notes")) << text;
}

TEST_F(NrvtoolTreeRecord, MissingOrDamagedInputFailsClearly)
{
    int exitCode = 0;
    // A well-formed request for a record that is not there is a failure (exit 1), not a usage
    // error.
    std::string text = run({"record", "show", s_set, "999999"}, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(contains(text, "there is no record 999999")) << text;

    text = run({"record", "show", s_dir->file("nowhere"), "1"}, &exitCode);
    EXPECT_EQ(exitCode, 1) << text;

    // write returns the full path, which the error message must name.
    const std::string junk = s_dir->write("junk/NrvJunk", "not a tree");
    text = run({"tree", "show", junk}, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(contains(text, junk)) << text;
    text = run({"tree", "show", s_dir->file("junk/missing")}, &exitCode);
    EXPECT_EQ(exitCode, 1);

    // Each case is wrong in its arguments rather than its data, so each must exit 2: a missing
    // number, a number with a trailing letter, the unknown verb list, a missing path, and the
    // unknown verb dump.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"record", "show", s_set},
                                                {"record", "show", s_set, "12x"},
                                                {"record", "list", s_set, "1"},
                                                {"tree", "show"},
                                                {"tree", "dump", junk}}) {
        run(bad, &exitCode);
        EXPECT_EQ(exitCode, 2) << bad[1];
    }
}
