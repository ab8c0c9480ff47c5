/*
 * Checks that SaveTreeFile and LoadTreeFile round-trip a tree through the data set's folder,
 * keeping item count, levels and data strings. A save clears the tree's changed mark, and a failed
 * load leaves an empty tree. A second test opens a read-only data set: the save is refused, no
 * file appears and the tree stays marked changed. Both tests open the parameters and then the note
 * file before asking the data set for a tree path.
 */
#include "dataset/TreeFiles.h"

#include "dataset/DataSet.h"
#include "support/DataSetFixture.h"
#include "support/ScriptedUserPort.h"
#include "trees/TreeList.h"

#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::DataSetFixture;
using norvo::test::TempDir;

namespace {
// Builds three items at levels 0, 1 and 2 (root, folder, note). It ends with markChanged so a
// successful save has a mark to clear.
void buildTree(TreeList& tree)
{
    int root = tree.addItem("New File");
    tree.setData(root, "0\xFEZ2");
    int folder = tree.addChild(root, "Folder");
    tree.setData(folder, "5\xFEX\xFE-104");
    tree.addChild(folder, "Note");
    tree.markChanged();
}
} // namespace

TEST(TreeFiles, SaveAndLoadThroughTheDataSetFolder)
{
    DataSetFixture fx;
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));

    TreeList tree;
    buildTree(tree);
    ASSERT_TRUE(SaveTreeFile(ds, tree, ds.treeFilePath("00001")));
    EXPECT_FALSE(tree.changed());

    TreeList loaded;
    std::string path;
    ASSERT_TRUE(LoadTreeFile(ds, loaded, "00001", path));
    // The file is found in the data set folder under "Nrv" followed by the number passed in.
    EXPECT_EQ(path, fx.dataSetPath + "/Nrv00001");
    ASSERT_EQ(loaded.count(), 3);
    // The root comes back expanded even though buildTree never expanded it.
    EXPECT_TRUE(loaded.item(0).expanded);
    EXPECT_EQ(loaded.item(1).data, "5\xFEX\xFE-104");
    EXPECT_EQ(loaded.item(2).level, 2);

    TreeListBuffer buffer = LoadTreeBuffer(path);
    EXPECT_TRUE(TListIsValidBuffer(buffer));
    // A number with no file behind it gives a buffer that fails the validity check.
    EXPECT_FALSE(TListIsValidBuffer(LoadTreeBuffer(fx.dataSetPath + "/Nrv99999")));

    // A missing or damaged tree file leaves an empty tree, and says so.
    EXPECT_FALSE(LoadTreeFile(ds, loaded, "00002", path));
    // The tree held three items from the earlier load, so this also shows the failed load emptied
    // it.
    EXPECT_EQ(loaded.count(), 0);
    // A file that exists but holds plain text fails the same way as a missing one.
    TempDir::writeTo(fx.dataSetPath + "/Nrv00003", "not a tree");
    EXPECT_FALSE(LoadTreeFile(ds, loaded, "00003", path));
}

TEST(TreeFiles, ReadOnlyDataSetNeverWritesATree)
{
    // With these fixture arguments the data set opens read-only, as the asserts below require
    // before any save is tried.
    DataSetFixture fx("A", "1");
    ScriptedUserPort port;
    DataSetHooks hooks;
    DataSet ds(port, hooks);
    ASSERT_TRUE(ds.OpenDataSetParms(fx.dataSetPath));
    ASSERT_TRUE(ds.OpenNoteFile(fx.system));
    ASSERT_TRUE(ds.IsReadOnly());
    TreeList tree;
    buildTree(tree);
    EXPECT_FALSE(SaveTreeFile(ds, tree, ds.treeFilePath("00001")));
    EXPECT_FALSE(std::filesystem::exists(ds.treeFilePath("00001")));
    EXPECT_TRUE(tree.changed());
}
