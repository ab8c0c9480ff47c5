/*
 * Tests CreateDataSet end to end against a temporary program directory that holds the shipped
 * standard styles and a freshly written system parameter record. Each test builds an Installation
 * and creates a data set through it. It then either reopens the result through SystemParmsFile,
 * DataSet, Records and LoadTreeFile to check what was written, or compares the directory listing
 * and parameter file bytes taken before the call to prove a refusal or failure changed nothing. A
 * refusal must show exactly one message through the scripted user port and leave currentDataSet at
 * zero.
 */
#include "setup/DataSetCreation.h"

#include "dataset/DataSet.h"
#include "dataset/Records.h"
#include "dataset/SystemFiles.h"
#include "dataset/TreeFiles.h"
#include "settings/SystemParmsFile.h"
#include "setup/FirstStart.h"
#include "setup/StandardStyles.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "text/StoredText.h"
#include "text/TextEncoding.h"
#include "trees/TreeList.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

// Fixed creation stamp handed to CreateDataSet, so the created field of stored style records can
// be compared exactly.
constexpr const char* kNow = "20240315101500";

// A program directory with the shipped standard styles and a fresh system parameter record.
class Installation
{
public:
    // Member order matters here: dir is declared before system, so its path exists when system is
    // built from it. SysData must exist before the parameter record is written into it, and the
    // styles file goes where StandardStylesPath finds it for the program directory.
    Installation() : system(dir.path().string())
    {
        fs::create_directories(dir.file("SysData"));
        EXPECT_TRUE(WriteStyleInterchangeFile(StandardStylesPath(appDir()),
                                              ShippedStandardStyles("20240101")));
        system.parms() = FreshSystemParms();
        EXPECT_TRUE(system.WriteSystemParms(port));
    }

    std::string appDir() const { return dir.path().string(); }
    // An empty parent means the program directory itself, which the tests expect to be recorded as
    // kind L with a path relative to it, such as /work.
    DataSetCreationResult create(const std::string& description, const std::string& shortName,
                                 const std::string& firstFile = {}, const std::string& parent = {})
    {
        return CreateDataSet(
            {description, shortName, parent.empty() ? appDir() : parent, firstFile}, system, port,
            {}, kNow);
    }
    // Sorted recursive listing of the whole program directory; comparing it before and after a
    // call shows that no file or folder was added or removed, whatever order the iterator visits
    // them in.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    ScriptedUserPort port;
    SystemParmsFile system;
};

// Flattens a tree to one string per item, prefixed with one '>' per level, so a whole tree
// compares as one vector: a level 0 root gets no prefix and a level 1 child gets one.
std::vector<std::string> texts(const TreeList& tree)
{
    std::vector<std::string> out;
    for (const TreeItem& item : tree.items())
        out.push_back(std::string(item.level, '>') + item.text);
    return out;
}

} // namespace

TEST(CreateDataSet, MakesADataSetThatOpensWithItsStylesAndFirstFile)
{
    Installation in;
    DataSetCreationResult made = in.create("Work Notes", "work", "Inbox");
    ASSERT_TRUE(made) << made.message;
    // The first data set made in an installation gets index 1 and becomes current; with no parent
    // it lands at appDir/work.
    EXPECT_EQ(made.index, 1);
    EXPECT_EQ(made.path, in.appDir() + "/work");
    EXPECT_TRUE(in.port.messages().empty());

    // Reading the record back from disk, rather than trusting in.system, proves the new entry was
    // really written.
    SystemParmsFile reread(in.appDir());
    ASSERT_TRUE(reread.ReadSystemParms(in.port));
    EXPECT_EQ(reread.parms().currentDataSet, 1);
    EXPECT_EQ(reread.parms().dataSetNames, "Work Notes");
    EXPECT_EQ(reread.parms().dataSetPaths, "/work");
    EXPECT_EQ(reread.parms().dataSetKinds, "L");

    DataSetHooks hooks;
    DataSet dataSet(in.port, hooks);
    ASSERT_TRUE(dataSet.OpenDataSetParms(made.path));
    const DataSetParms& p = dataSet.parms();
    EXPECT_EQ(p.version, 11);
    // The first file took key 00001, so the next free file key is 2.
    EXPECT_EQ(p.nextFileKey, 2);
    EXPECT_EQ(p.currentFile, 1);
    EXPECT_EQ(p.nextRecordNumber, 1); // the standard styles bring their own numbers
    EXPECT_EQ(p.fileKeys, "00001");
    EXPECT_EQ(p.fileNames, "Inbox");
    EXPECT_EQ(p.fileBookmarks, std::string("0") + kDelim2 + "Z2");
    // The first file's note and folder styles refer to the negative record numbers of standard
    // styles.
    EXPECT_EQ(p.fileNoteStyles, "-104");
    EXPECT_EQ(p.fileFolderStyles, "-102");
    // OpenNoteFile is given the reread record; if it fails, the port's messages are printed to
    // show why.
    ASSERT_TRUE(dataSet.OpenNoteFile(reread)) << ::testing::PrintToString(in.port.messages());

    Records records(dataSet, in.port);
    // The Bookmarks style is read by its fixed number and must carry the creation stamp, the
    // styles file key 00000 and the link parameters of the shipped entry at index 1.
    ASSERT_TRUE(records.ReadStyle(kStyleBookmarks));
    const NoteRecord& bookmarks = records.styleBuffer();
    EXPECT_EQ(UnescapeDelims(bookmarks.title), "Bookmarks");
    EXPECT_EQ(bookmarks.fileKey, "00000");
    EXPECT_EQ(bookmarks.created, kNow);
    EXPECT_EQ(bookmarks.origin, ShippedStandardStyles("").styles.at(1).linkParameters);
    EXPECT_EQ(bookmarks.sectionLabel(2), "URL:");

    TreeList styles, files, first;
    std::string used;
    // Tree 00000 holds the styles under a sorted root, so the children come out in alphabetical
    // order, each with a negative record number as its value and shown bold.
    ASSERT_TRUE(LoadTreeFile(dataSet, styles, "00000", used));
    EXPECT_EQ(texts(styles), (std::vector<std::string>{" Styles", ">Bookmarks", ">Local Files",
                                                       ">Norvo! Downloads", ">Scanned Images",
                                                       ">Standard Folders", ">Standard Notes"}));
    // Index 0 is the root, so the check starts at 1.
    for (int i = 1; i < styles.count(); ++i) {
        EXPECT_LT(styles.item(i).value, 0);
        EXPECT_TRUE(styles.item(i).bold);
    }
    EXPECT_TRUE(styles.item(0).sorted);

    // The Trees file lists the files under 'All Files': the styles file with key 00000 and the
    // first file with key 00001.
    ASSERT_TRUE(LoadTreeFile(dataSet, files, "Trees", used));
    EXPECT_EQ(texts(files), (std::vector<std::string>{"All Files", "> Styles", ">Inbox"}));
    EXPECT_EQ(files.item(1).data, "00000");
    EXPECT_EQ(files.item(2).data, "00001");

    // The first file's own tree holds only its sorted root item, named after the file.
    ASSERT_TRUE(LoadTreeFile(dataSet, first, "00001", used));
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(first.item(0).text, "Inbox");
    EXPECT_EQ(first.item(0).data, RootItemData());
    EXPECT_TRUE(first.item(0).sorted);
}

TEST(CreateDataSet, AnEmptyFirstFileNameGivesNewFile)
{
    Installation in;
    DataSetCreationResult made = in.create("Work", "work", "");
    ASSERT_TRUE(made);
    DataSetParms parms;
    // An empty first file name falls back to 'New File', read straight from NrvParms.Dir in the
    // new data set folder.
    ASSERT_TRUE(parms.readFile(made.path + "/NrvParms.Dir").ok);
    EXPECT_EQ(parms.fileNames, "New File");
}

TEST(CreateDataSet, ADataSetOutsideTheProgramDirectoryIsKindRWithItsFullPath)
{
    Installation in;
    test::TempDir elsewhere;
    DataSetCreationResult first = in.create("Home", "home");
    ASSERT_TRUE(first);
    // The parent is given with a trailing slash, yet the stored path has exactly one separator
    // before the short name. A parent outside the program directory is stored as kind R with the
    // full path, and the first data set keeps its entry at index 1.
    DataSetCreationResult made = in.create("Away", "away", "", elsewhere.path().string() + "/");
    ASSERT_TRUE(made) << made.message;
    EXPECT_EQ(made.index, 2);
    EXPECT_EQ(in.system.parms().currentDataSet, 2);
    EXPECT_EQ(GetField1(in.system.parms().dataSetKinds, 2), "R");
    EXPECT_EQ(GetField1(in.system.parms().dataSetPaths, 2), elsewhere.path().string() + "/away");
    EXPECT_EQ(in.system.dataSet(1).name, "Home");
}

TEST(CreateDataSet, RefusalsShowTheirMessageAndWriteNothing)
{
    // Each case names the short name to try, the one message expected, and an optional step that
    // sets up the conflict before the call.
    struct Case
    {
        const char* shortName;
        const char* message; // "%p" stands for the data set path
        std::function<void(Installation&)> prepare;
    };
    const Case cases[] = {
        {"work", "work is an existing Folder",
         [](Installation& in) { fs::create_directory(in.dir.file("work")); }},
        {"work", "%p is a file name", [](Installation& in) { in.dir.write("work", "x"); }},
        {"work", "Unable to find the file 'StandardStyles.nvs'",
         [](Installation& in) { fs::remove(StandardStylesPath(in.appDir())); }},
        {"..", ".. is not a valid Folder name", nullptr},
        {"a/b", "A file name may not contain the following characters\r\n\\/:*?<>|\"", nullptr},
    };
    // Each case gets its own installation, so leftovers from one case cannot affect the next.
    for (const Case& c : cases) {
        Installation in;
        if (c.prepare)
            c.prepare(in);
        // The listing and parameter file bytes are taken after preparation, so only changes made
        // by CreateDataSet itself are caught.
        const std::vector<std::string> before = in.entries();
        const std::string parmsBefore = test::TempDir::read(in.system.path());
        DataSetCreationResult made = in.create("Work", c.shortName);
        EXPECT_EQ(made.status, DataSetCreationResult::Refused) << c.shortName;
        std::string expected = c.message;
        // A message starting with %p has those two characters replaced by appDir/shortName; the
        // file-name case therefore expects '<appDir>/work is a file name'.
        if (expected.rfind("%p", 0) == 0)
            expected.replace(0, 2, in.appDir() + "/" + c.shortName);
        EXPECT_EQ(in.port.messages(), std::vector<std::string>{expected});
        EXPECT_EQ(in.entries(), before) << c.message;
        EXPECT_EQ(test::TempDir::read(in.system.path()), parmsBefore);
        // currentDataSet stays 0 in memory as well, so a refusal does not select a data set
        // either.
        EXPECT_EQ(in.system.parms().currentDataSet, 0);
    }
}

TEST(CreateDataSet, NamesThatWouldSplitTheListsAreRefused)
{
    // Each case puts into the description or the short name a byte the refusal message rejects as
    // a name; the last line shows an ordinary accepted name for contrast.
    const std::pair<std::string, std::string> cases[] = {
        {"Bad\xFFName", "work"}, {"Two\r\nLines", "work"}, {"Tab\there", "work"},
        {"Delim\xFE", "work"},   {"Work", "wo\x01rk"},     {"Work", "w\xC3"},
    };
    for (const auto& [description, shortName] : cases) {
        Installation in;
        const std::vector<std::string> before = in.entries();
        const std::string parmsBefore = test::TempDir::read(in.system.path());
        DataSetCreationResult made = in.create(description, shortName);
        EXPECT_EQ(made.status, DataSetCreationResult::Refused) << description << shortName;
        ASSERT_EQ(in.port.messages().size(), 1u);
        EXPECT_NE(in.port.messages()[0].find("can not be used as a name"), std::string::npos);
        // The single message must be valid UTF-8, whatever bytes the refused name held.
        EXPECT_TRUE(IsValidUtf8(in.port.messages()[0]));
        EXPECT_EQ(in.entries(), before);
        EXPECT_EQ(test::TempDir::read(in.system.path()), parmsBefore);
    }
    Installation in;
    // A description with a well-formed multibyte UTF-8 character is still accepted.
    EXPECT_TRUE(in.create("Caf\xC3\xA9 notes", "cafe"));
}

TEST(CreateDataSet, ADamagedStylesFileFailsBeforeAnythingIsMade)
{
    Installation in;
    // A styles file that exists but cannot be parsed gives Failed, not Refused, and creation stops
    // before any folder is made.
    test::TempDir::writeTo(StandardStylesPath(in.appDir()), "not a style file");
    const std::vector<std::string> before = in.entries();
    DataSetCreationResult made = in.create("Work", "work");
    EXPECT_EQ(made.status, DataSetCreationResult::Failed);
    EXPECT_EQ(in.port.messages(),
              std::vector<std::string>{"Unable to create Styles for New Data Set"});
    EXPECT_EQ(in.entries(), before);
}

TEST(CreateDataSet, AFailedSystemRecordWriteRemovesTheNewDataSetAndKeepsTheRecord)
{
    Installation in;
    // The in-memory record is copied so the test can show that the failed write leaves it as it
    // was.
    const SystemParms before = in.system.parms();
    // A folder in the parameter file's place makes the final write fail.
    fs::remove(in.system.path());
    fs::create_directory(in.system.path());
    DataSetCreationResult made = in.create("Work", "work");
    EXPECT_EQ(made.status, DataSetCreationResult::Failed);
    EXPECT_EQ(in.port.messages(),
              std::vector<std::string>{"Fatal Error - NrvParms.Sys File I/O error\n\nCannot "
                                       "replace " +
                                       in.system.path() + ": Is a directory"});
    // The data set folder is made before the final record write, so when that write fails the new
    // folder must be removed again.
    EXPECT_FALSE(fs::exists(in.dir.file("work")));
    EXPECT_EQ(in.system.parms(), before);
}

TEST(CreateDataSet, AStyleFileCannotChooseTheNumberOfAnOrdinaryRecord)
{
    Installation in;
    StyleInterchangeFile file = ShippedStandardStyles("20240101");
    StyleInterchangeEntry mine = file.styles.at(0);
    mine.name = "Mine";
    mine.recordNumber = 5;
    file.styles.push_back(mine);
    // Written by hand: the writer itself would already turn 5 into 0.
    std::string text = WriteStyleInterchange(file);
    // The written text ends with kDelim1 and the last entry's record number 0; replacing that
    // final 0 with 5 gives a file that asks for record 5.
    const std::string tail = std::string(1, kDelim1) + "0";
    ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
    text.replace(text.size() - 1, 1, "5");
    test::TempDir::writeTo(StandardStylesPath(in.appDir()), text);

    DataSetCreationResult made = in.create("Work", "work");
    ASSERT_TRUE(made) << made.message;
    DataSetHooks hooks;
    DataSet dataSet(in.port, hooks);
    ASSERT_TRUE(dataSet.OpenDataSetParms(made.path));
    ASSERT_TRUE(dataSet.OpenNoteFile(in.system));
    // nextRecordNumber 2 shows the style took record 1, the first free number, and record 5 was
    // never made.
    EXPECT_EQ(dataSet.parms().nextRecordNumber, 2);
    Records records(dataSet, in.port);
    EXPECT_FALSE(records.RecordExistsExactly("5"));
    ASSERT_TRUE(records.ReadStyle(1));
    EXPECT_EQ(UnescapeDelims(records.styleBuffer().title), "Mine");
}
