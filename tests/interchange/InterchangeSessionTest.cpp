/*
 * Exercises the session-level interchange operations on the harness data set: export of the
 * selected branch, import into the current folder or a new file, creating a file from a header,
 * and turning a folder into its own file. The shown file "00001" holds six items, among them
 * folder 5 with notes 6 and 7 and note 12 at the root. The tests read the saved tree back through
 * h.saved to prove changes reach disk. The failure cases check that a bad file or an unfinished
 * move leaves the data set as it was.
 */
#include "interchange/InterchangeSession.h"

#include "dataset/SystemFiles.h"
#include "session/TreeHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace norvo;
using namespace norvo::test;

namespace {

std::string made(TreeHarness& h, const std::string& path)
{
    InterchangeFile file;
    EXPECT_TRUE(MakeInterchangeFromTree(*h.session, file));
    file.header.fileName = "out.nvx";
    EXPECT_TRUE(WriteInterchangeFile(path, file));
    return path;
}

} // namespace

TEST(InterchangeSession, AFolderGoesOutAndComesBackUnderTheCurrentFolder)
{
    TreeHarness h;
    TempDir dir;
    h.select(folderData(5));
    const std::string path = made(h, dir.file("out.nvx"));

    h.select("12"); // a note: the items go into the folder that holds it, the root
    // Three items are folder 5 and its two notes.
    EXPECT_EQ(ImportInterchangeFile(*h.session, path, false), 3);
    EXPECT_EQ(h.port.messages().back(), "3  Items Imported");
    const auto onDisk = h.saved("00001");
    const std::vector<std::string> top = h.childrenData(*onDisk, 0);
    // The root had three children, and the imported folder is appended as the fourth.
    ASSERT_EQ(top.size(), 4u);
    const int copy = onDisk->findData(top.back());
    EXPECT_EQ(onDisk->item(copy).text, "Folder");
    EXPECT_EQ(onDisk->descendantCount(copy), 2);
    // The copy is a new record, found by its own key, that keeps the title Folder.
    EXPECT_EQ(h.record(std::atol(top.back().c_str())).title, "Folder");
}

TEST(InterchangeSession, ANewFileTakesItsNameAndStylesFromTheHeader)
{
    TreeHarness h;
    TempDir dir;
    // Selecting the root exports the whole file, all six items.
    h.select(RootItemData());
    const std::string path = made(h, dir.file("out.nvx"));
    InterchangeHeader header;
    ASSERT_TRUE(ReadInterchangeHeaderFile(path, header));
    EXPECT_EQ(header.sourceFileName, "New File");

    // The styles are found by the beginning of their names, without regard to case.
    header.noteStyleName = "standard";
    // The scripted name answers the prompt for the new file's name.
    h.port.answerName("Copy");
    const std::string key = NewFileForImport(*h.session, header);
    ASSERT_EQ(key, "00002");
    const DataSetParms& parms = h.session->dataSet().parms();
    // fileNoteStyles and fileFolderStyles are field lists parallel to fileKeys, so the new key's
    // position in fileKeys picks its entries; "standard" matched the note style stored as -104.
    EXPECT_EQ(GetField1(parms.fileNoteStyles, FindField1(parms.fileKeys, key)), "-104");
    EXPECT_EQ(GetField1(parms.fileFolderStyles, FindField1(parms.fileKeys, key)), "-102");

    h.switchTo(key);
    // Six items arrive. The exported root lands on the new file's root, which keeps the name Copy
    // and root data, and the rest of the tree follows.
    EXPECT_EQ(ImportInterchangeFile(*h.session, path, true), 6);
    const auto onDisk = h.saved(key);
    ASSERT_EQ(onDisk->count(), 6);
    EXPECT_EQ(onDisk->item(0).text, "Copy");
    EXPECT_EQ(onDisk->item(0).data, RootItemData());
    EXPECT_EQ(onDisk->item(1).text, "Folder");
}

TEST(InterchangeSession, AFileThatIsNotOneIsRefusedByName)
{
    TreeHarness h;
    TempDir dir;
    TempDir::writeTo(dir.file("bad.nvx"), "0004abcdNVX");
    EXPECT_EQ(ImportInterchangeFile(*h.session, dir.file("bad.nvx"), false), 0);
    // rfind with position 0 returning 0 is a prefix test on the message.
    EXPECT_EQ(
        h.port.messages().back().rfind(dir.file("bad.nvx") + "  is not an Norvo Export File", 0),
        0u);
    // The shown file still has its six items.
    EXPECT_EQ(h.saved("00001")->count(), 6);
}

TEST(InterchangeSession, MakeFileFromFolderMovesTheNotesAndDropsTheFolder)
{
    TreeHarness h;
    h.select(folderData(5));
    const std::string key = MakeFileFromFolder(*h.session);
    ASSERT_EQ(key, "00002");

    const auto moved = h.saved(key);
    // The folder becomes the new file's root, and notes 6 and 7 sit below it at level 1.
    ASSERT_EQ(moved->count(), 3);
    EXPECT_EQ(moved->item(0).text, "Folder");
    EXPECT_EQ(moved->item(0).data, RootItemData());
    EXPECT_EQ(moved->item(1).data, "6");
    EXPECT_EQ(moved->item(2).level, 1);
    EXPECT_EQ(h.record(6).fileKey, key);
    EXPECT_EQ(h.record(7).fileKey, key);
    // Record 5 of the folder no longer exists, while its notes now carry the new file key.
    EXPECT_FALSE(h.exists(5));

    const auto old = h.saved("00001");
    // The old file drops from six to three items, and the folder is gone from both the saved and
    // the shown tree.
    EXPECT_EQ(old->count(), 3);
    EXPECT_LT(old->findData(folderData(5)), 0);
    EXPECT_LT(h.t().findData(folderData(5)), 0);
}

TEST(InterchangeSession, MakeFileFromFolderChangesNothingWhenItCannotFinish)
{
    TreeHarness h;
    h.select(folderData(5));
    // With two items selected, the folder-to-file step refuses.
    h.selectAlso("12");
    EXPECT_EQ(MakeFileFromFolder(*h.session), "");
    EXPECT_EQ(h.port.messages().back(), "To make a file from a folder, \r\nselect a single folder");

    // A note that cannot be read stops it before the new file is made or the tree changes.
    ASSERT_EQ(h.session->dataSet().store().VmxDelete("7"), kStoreOk);
    h.select(folderData(5));
    EXPECT_EQ(MakeFileFromFolder(*h.session), "");
    // fileKeys is unchanged, so no new file was registered.
    EXPECT_EQ(h.session->dataSet().parms().fileKeys, h.fx.parms.fileKeys);
    EXPECT_EQ(h.saved("00001")->count(), 6);
    EXPECT_TRUE(h.exists(5));
    EXPECT_EQ(h.record(6).fileKey, "00001");
}
