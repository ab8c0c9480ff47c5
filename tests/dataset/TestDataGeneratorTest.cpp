// The test-data generator: the same seed gives the same data set, the data set is whole and
// consistent (every record in exactly one tree, Deleted Items with its origins), the content
// has the variety the benchmarks rely on, and every record and tree survives its round trip.
#include "testdata/TestDataGenerator.h"

#include "dataset/DataSet.h"
#include "records/RecordString.h"
#include "settings/DataSetParms.h"
#include "settings/SystemParmsFile.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "trees/TreeList.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace norvo;
using norvo::test::TempDir;

namespace {

TestDataResult generate(const std::string& folder, long notes, int files, std::uint64_t seed)
{
    TestDataOptions options;
    options.notes = notes;
    options.files = files;
    options.seed = seed;
    return TestDataGenerator(options).generate(folder);
}

std::vector<NoteRecord> readRecords(const std::string& folder)
{
    RecordStore store;
    std::vector<NoteRecord> records;
    EXPECT_EQ(store.VmxOpen(folder + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    std::string key, p1, p2;
    StoreRecord record;
    EXPECT_EQ(store.VmxBOF(), kStoreOk);
    while (store.VmxGet(0, RecordStore::kGetNext, key, p1, p2, record) == kStoreOk)
        records.push_back(NoteRecord::fromStoreRecord(record));
    return records;
}

std::vector<TreeItem> readTree(const std::string& path)
{
    std::vector<TreeItem> items;
    TreeFileResult read = readTreeFile(path, items);
    EXPECT_TRUE(read) << read.message;
    return items;
}

DataSetParms readParms(const std::string& folder)
{
    DataSetParms parms;
    EXPECT_TRUE(parms.readFile(folder + "/NrvParms.Dir").ok);
    return parms;
}

std::vector<std::string> fileKeys(const DataSetParms& parms)
{
    std::vector<std::string> keys;
    for (long i = 1, n = CountFields1(parms.fileKeys); i <= n; ++i)
        keys.push_back(GetField1(parms.fileKeys, i));
    return keys;
}

// Every file that is not the record file, by name.
std::map<std::string, std::string> otherFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("Nrv.", 0) != 0)
            files[name] = TempDir::read(entry.path().string());
    }
    return files;
}

bool hasLinkText(const std::string& text)
{
    for (const char* link : {"http://", "https://", "mailto:", "ftp://", "(555) "})
        if (text.find(link) != std::string::npos)
            return true;
    return false;
}

const std::string kRootData = std::string("0") + kDelim2 + "Z2";

} // namespace

TEST(TestDataGenerator, SameSeedGivesTheSameDataSetAndAnotherSeedAnother)
{
    TempDir dir;
    const std::string a = dir.file("a"), b = dir.file("b"), c = dir.file("c");
    TestDataResult made = generate(a, 300, 3, 7);
    ASSERT_TRUE(made) << made.message;
    ASSERT_TRUE(generate(b, 300, 3, 7));
    ASSERT_TRUE(generate(c, 300, 3, 8));

    const std::vector<NoteRecord> first = readRecords(a);
    EXPECT_EQ(first.size(), static_cast<size_t>(made.summary.records));
    EXPECT_EQ(first, readRecords(b));
    // The tree files and the parameter record, byte for byte.
    const auto files = otherFiles(a);
    EXPECT_EQ(files.size(), 7u); // NrvParms.Dir, NrvTrees, Nrv00000, three files, NrvDELTD
    EXPECT_EQ(files, otherFiles(b));

    EXPECT_NE(first, readRecords(c));
    EXPECT_NE(files.at("Nrv00001"), otherFiles(c).at("Nrv00001"));
}

TEST(TestDataGenerator, RefusesAFolderThatIsNotEmptyAndCountsOutOfRange)
{
    TempDir dir;
    const std::string used = dir.write("used/keep.txt", "mine");
    TestDataResult result = generate(dir.file("used"), 10, 1, 1);
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("is not empty"), std::string::npos) << result.message;
    EXPECT_EQ(TempDir::read(used), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir.file("used/Nrv.isd")));

    EXPECT_FALSE(generate(dir.file("used/keep.txt"), 10, 1, 1));
    EXPECT_FALSE(generate(dir.file("n"), -1, 1, 1));
    EXPECT_FALSE(generate(dir.file("n"), 10, 0, 1));
    EXPECT_FALSE(generate(dir.file("n"), 10, TestDataOptions::kMaxFiles + 1, 1));
    EXPECT_FALSE(std::filesystem::exists(dir.file("n/NrvParms.Dir")));
}

// Counts as asked, and a data set the program can walk: every record in exactly one tree, under
// the data string that matches it, with Deleted Items remembering where each item came from.
TEST(TestDataGenerator, MakesAWholeConsistentDataSetForEverySize)
{
    struct Case
    {
        long notes;
        int files;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{9, 2}, Case{12, 25}, Case{400, 4}}) {
        SCOPED_TRACE(std::to_string(c.notes) + " notes, " + std::to_string(c.files) + " files");
        TempDir dir;
        const std::string folder = dir.file("set");
        TestDataResult result = generate(folder, c.notes, c.files, 3);
        ASSERT_TRUE(result) << result.message;
        const TestDataSummary& s = result.summary;
        const long deleted = c.notes >= 10 ? std::max(1L, c.notes / 50) : 0;
        EXPECT_EQ(s.notes, c.notes);
        EXPECT_EQ(s.deletedNotes, deleted);
        EXPECT_EQ(s.files, c.files);
        EXPECT_EQ(s.styles, 6);
        EXPECT_EQ(s.records, s.notes + s.folders + s.styles);

        // The parameter record lists the files and Deleted Items, and the next numbers are free.
        const DataSetParms parms = readParms(folder);
        std::vector<std::string> keys = fileKeys(parms);
        ASSERT_EQ(keys.size(), static_cast<size_t>(c.files) + 1);
        EXPECT_EQ(keys.front(), "00001");
        EXPECT_EQ(keys.back(), "DELTD");
        EXPECT_EQ(parms.nextFileKey, c.files + 1);
        EXPECT_EQ(CountFields1(parms.fileNames), c.files + 1);
        EXPECT_EQ(GetField1(parms.fileNames, c.files + 1), "Deleted Items");
        EXPECT_EQ(GetField1(parms.fileNoteStyles, 1), "-104");
        EXPECT_EQ(GetField1(parms.fileFolderStyles, c.files + 1), "-102");

        std::map<long, NoteRecord> records;
        long notes = 0, folders = 0, inDeleted = 0, foldersInDeleted = 0, styles = 0;
        for (NoteRecord& r : readRecords(folder)) {
            EXPECT_LT(r.number, parms.nextRecordNumber);
            if (r.fileKey == "00000")
                ++styles;
            else if (GetField2(r.treeString, 2) == "X")
                ++folders;
            else
                ++notes;
            if (r.fileKey == "DELTD")
                ++(r.treeString.empty() ? inDeleted : foldersInDeleted);
            records[r.number] = std::move(r);
        }
        EXPECT_EQ(styles, 6);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(folders, s.folders);
        EXPECT_EQ(inDeleted, deleted);
        EXPECT_EQ(foldersInDeleted, s.deletedFolders);

        // The file list and the styles tree.
        std::vector<TreeItem> list = readTree(folder + "/NrvTrees");
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0].text, "All Files");
        std::set<std::string> listed;
        for (size_t i = 1; i < list.size(); ++i)
            listed.insert(list[i].data);
        std::set<std::string> expected(keys.begin(), keys.end());
        expected.insert("00000");
        EXPECT_EQ(listed, expected);
        std::set<long> styleIds;
        for (const TreeItem& item : readTree(folder + "/Nrv00000"))
            if (item.level == 1)
                styleIds.insert(static_cast<long>(item.value));
        EXPECT_EQ(styleIds, (std::set<long>{-105, -104, -103, -102, -101, -100}));

        // Each file's tree against the records.
        std::set<long> seen;
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            std::vector<TreeItem> tree = readTree(folder + "/Nrv" + key);
            ASSERT_FALSE(tree.empty());
            EXPECT_EQ(tree[0].data, kRootData);
            for (size_t i = 1; i < tree.size(); ++i) {
                const TreeItem& item = tree[i];
                const long number = std::stol(GetField2(item.data, 1));
                ASSERT_TRUE(records.count(number)) << number;
                const NoteRecord& r = records[number];
                EXPECT_TRUE(seen.insert(number).second) << number << " is in two trees";
                EXPECT_EQ(r.fileKey, key);
                EXPECT_EQ(UnescapeDelims(r.title), item.text);
                EXPECT_EQ(r.treeString, GetField2(item.data, 2) == "X" ? item.data : "");
                if (key != "DELTD") {
                    EXPECT_TRUE(r.origin.empty());
                    continue;
                }
                // Deleted Items: the origin names the file and the folder the item was in. The
                // contents of a deleted folder came from that folder, now its parent here.
                const std::string from = GetField1(r.origin, 2);
                const std::string folderData = GetField1(r.origin, 3);
                EXPECT_NE(std::find(keys.begin(), keys.end() - 1, from), keys.end() - 1);
                TreeList origin;
                ASSERT_TRUE(origin.load(folder + "/Nrv" + from));
                if (item.level > 1) {
                    size_t parent = i;
                    while (tree[parent].level >= item.level)
                        --parent;
                    EXPECT_EQ(folderData, tree[parent].data);
                } else {
                    EXPECT_TRUE(folderData == kRootData || origin.findData(folderData) > 0)
                        << folderData;
                }
            }
        }
        EXPECT_EQ(seen.size(), records.size() - 6) << "a record that no tree shows";
    }
}

namespace {

// One medium data set shared by the tests below.
class GeneratedSet : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_folder = s_dir->file("set");
        TestDataResult result = generate(s_folder, 1200, 4, 42);
        ASSERT_TRUE(result) << result.message;
        s_summary = result.summary;
        s_records = readRecords(s_folder);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
        s_records.clear();
    }

    static std::vector<std::string> treeFiles()
    {
        std::vector<std::string> paths = {s_folder + "/NrvTrees", s_folder + "/Nrv00000"};
        for (const std::string& key : fileKeys(readParms(s_folder)))
            paths.push_back(s_folder + "/Nrv" + key);
        return paths;
    }

    static TempDir* s_dir;
    static std::string s_folder;
    static TestDataSummary s_summary;
    static std::vector<NoteRecord> s_records;
};

TempDir* GeneratedSet::s_dir = nullptr;
std::string GeneratedSet::s_folder;
TestDataSummary GeneratedSet::s_summary;
std::vector<NoteRecord> GeneratedSet::s_records;

} // namespace

TEST_F(GeneratedSet, ContentHasTheVarietyTheBenchmarksNeed)
{
    std::set<int> kinds;
    std::set<std::string> years;
    std::set<size_t> reminderLengths;
    long large = 0, icons = 0, flaggedLinks = 0, wide = 0, maxSections = 0;
    for (const NoteRecord& r : s_records) {
        if (r.fileKey == "00000")
            continue;
        SCOPED_TRACE(r.number);
        ASSERT_TRUE(IsValidStamp(r.created)) << r.created;
        years.insert(r.created.substr(0, 4));
        if (!r.modified.empty()) {
            EXPECT_TRUE(IsValidStamp(r.modified));
            EXPECT_GT(r.modified, r.created);
        }
        if (!r.reminder.empty()) {
            reminderLengths.insert(r.reminder.size());
            EXPECT_TRUE(DayNumberFromStamp(r.reminder)) << r.reminder;
        }
        if (r.icon) {
            EXPECT_GE(r.icon, 1);
            EXPECT_LE(r.icon, 50);
            ++icons;
        }
        large += r.sectionTexts.size() > TestDataGenerator::kLargeBody;
        maxSections = std::max<long>(maxSections, r.sectionCount);

        // The per-section lists agree with the count, and a link flag is set exactly where the
        // text holds a link.
        EXPECT_EQ(CountFields2(r.sectionKinds), r.sectionCount);
        EXPECT_EQ(CountFields2(r.sectionLinkFlags), r.sectionCount);
        // (A list of one empty label is the empty text, which counts no fields.)
        EXPECT_EQ(CountFields2(r.sectionLabels),
                  r.sectionLabels.empty() && r.sectionCount == 1 ? 0 : r.sectionCount);
        EXPECT_EQ(CountFields2(r.sectionTexts), r.sectionCount);
        for (const NoteSection& section : r.sections())
            kinds.insert(section.kind);
        for (int i = 1; i <= r.sectionCount; ++i) {
            EXPECT_EQ(r.sectionHasLinks(i), hasLinkText(r.sectionText(i))) << r.sectionText(i);
            flaggedLinks += r.sectionHasLinks(i);
            wide += r.sectionText(i).find("\xC3") != std::string::npos;
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GE(years.size(), 12u);
    EXPECT_EQ(reminderLengths, (std::set<size_t>{8, 12}));
    EXPECT_EQ(large, s_summary.largeNotes);
    EXPECT_GE(large, 1);
    EXPECT_GT(icons, 0);
    EXPECT_GT(flaggedLinks, 0);
    EXPECT_GT(wide, 0);
    EXPECT_GE(maxSections, 9);
    EXPECT_EQ(s_summary.deletedFolders, 1);

    // Folders nest a few levels deep.
    int deepest = 0;
    for (const TreeItem& item : readTree(s_folder + "/Nrv00001"))
        if (GetField2(item.data, 2) == "X")
            deepest = std::max(deepest, item.level);
    EXPECT_GE(deepest, 3);
}

// The round trips hold for every field on generated data: each record through its record string
// (large bodies packed, Deleted Items origins with their level-1 delimiters, folder styles as
// paths) and each tree through its tree file.
TEST_F(GeneratedSet, EveryRecordAndTreeSurvivesItsRoundTrip)
{
    const StylePathList styles = StylePathsOfTree(readTree(s_folder + "/Nrv00000"));
    EXPECT_EQ(styles.stylePath(-104), " Styles\\Standard Notes");
    long packed = 0;
    for (const NoteRecord& r : s_records) {
        const std::string text = RecordToString(r, styles);
        packed += GetField1(text, 21) == kPackedBodyNotice;
        NoteRecord back;
        ASSERT_TRUE(StringToRecord(text, back, styles)) << r.number;
        EXPECT_EQ(back, r) << r.number;
    }
    EXPECT_GE(packed, s_summary.largeNotes);

    for (const std::string& path : treeFiles()) {
        SCOPED_TRACE(path);
        const std::string bytes = TempDir::read(path);
        std::vector<TreeItem> items;
        ASSERT_TRUE(decodeItems(bytes, items));
        EXPECT_EQ(encodeItems(items), bytes);
        TreeList tree;
        ASSERT_TRUE(tree.load(path));
        const std::string copy = s_dir->file("copy");
        ASSERT_TRUE(tree.save(copy));
        EXPECT_EQ(TempDir::read(copy), bytes);
    }
}

TEST_F(GeneratedSet, SortedItemsKeepTheirChildrenInOrder)
{
    for (const std::string& path : treeFiles()) {
        SCOPED_TRACE(path);
        TreeList tree;
        ASSERT_TRUE(tree.load(path));
        const std::string before = TempDir::read(path);
        // Sorting again changes nothing when the file was saved in order.
        for (int i = 0; i < tree.count(); ++i)
            if (tree.item(i).sorted)
                tree.setSorted(i, true);
        const std::string copy = s_dir->file("resorted");
        ASSERT_TRUE(tree.save(copy));
        EXPECT_EQ(TempDir::read(copy), before);
    }
}

TEST(TestDataGenerator, RegistersTheDataSetSoTheProgramOpensIt)
{
    TempDir dir;
    const std::string folder = dir.file("Generated");
    ASSERT_TRUE(generate(folder, 30, 2, 5));
    const std::string appDir = dir.file("app");
    ASSERT_TRUE(TestDataGenerator::registerDataSet(appDir, folder + "/", "Generated").ok);
    ASSERT_TRUE(TestDataGenerator::registerDataSet(appDir, folder, "Generated").ok);

    SystemParmsFile system(appDir);
    ScriptedUserPort port;
    ASSERT_TRUE(system.ReadSystemParms(port));
    EXPECT_EQ(system.dataSetCount(), 1) << "registered twice";
    DataSetEntry entry;
    ASSERT_TRUE(system.currentDataSet(entry));
    EXPECT_EQ(entry.kind, "R");
    EXPECT_EQ(entry.path, folder);
    EXPECT_EQ(entry.name, "Generated");
    // As a first start leaves it: the list bar, with no shortcuts yet, closed.
    EXPECT_EQ(system.parms().listBarShown, 0);

    DataSetHooks hooks;
    DataSet dataSet(port, hooks);
    ASSERT_TRUE(dataSet.OpenDataSetParms(entry.path));
    ASSERT_TRUE(dataSet.OpenNoteFile(system));
    EXPECT_FALSE(dataSet.IsReadOnly());
    EXPECT_EQ(dataSet.fileName(1), "Personal");
    EXPECT_TRUE(port.shown().empty()) << port.messages().front();

    // A second data set is added beside the first and becomes current; a damaged parameter file
    // is reported and left as it is.
    ASSERT_TRUE(generate(dir.file("Other"), 5, 1, 5));
    ASSERT_TRUE(TestDataGenerator::registerDataSet(appDir, dir.file("Other"), "Other").ok);
    SystemParms parms;
    ASSERT_TRUE(parms.readFile(system.path()).ok);
    EXPECT_EQ(parms.currentDataSet, 2);
    EXPECT_EQ(GetField1(parms.dataSetNames, 1), "Generated");

    TempDir::writeTo(system.path(), "junk");
    EXPECT_FALSE(TestDataGenerator::registerDataSet(appDir, folder, "Generated").ok);
    EXPECT_EQ(TempDir::read(system.path()), "junk");
}

TEST_F(GeneratedSet, TextIndexIsBuiltAndCurrent)
{
    // A read-only handle cannot rebuild the index, so this fails if it was left out of date.
    RecordStore store;
    ASSERT_EQ(store.VmxOpen(s_folder + "/Nrv", RecordStore::kOpenReadOnly, kDefaultStorePassword),
              kStoreOk);
    std::vector<std::string> keys;
    ASSERT_EQ(store.ftsQuery("invoice", keys), kStoreOk);
    EXPECT_GT(keys.size(), 10u);
    // Every note with the word, in any case ("invoice" is no part of another generated word).
    size_t expected = 0;
    for (const NoteRecord& r : s_records) {
        std::string text = r.title + " " + r.sectionTexts;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        expected += text.find("invoice") != std::string::npos;
    }
    EXPECT_EQ(keys.size(), expected);
}
