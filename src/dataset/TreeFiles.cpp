/*
 * Wraps tree-file input and output for the data set. A save is refused with EROFS on a read-only
 * data set and with EIO for a path marked damaged; otherwise it goes through the data set's tree
 * writer. A load that fails on an existing file records the damage, so later saves leave that file
 * alone.
 */
#include "dataset/TreeFiles.h"

#include "dataset/DataSet.h"
#include "platform/FileFcns.h"
#include "trees/TreeList.h"

#include <cerrno>

namespace norvo {

AtomicFile::Result SaveTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& path)
{
    if (dataSet.IsReadOnly())
        return {false, EROFS, "The data set is open read-only: " + path + " is not written"};
    if (const std::string damage = dataSet.treeDamage(path); !damage.empty())
        return {false, EIO,
                "The tree file " + path + " could not be read (" + damage +
                    "); it is kept as it is until its tree is rebuilt"};
    return tree.save(path, dataSet.treeWriter());
}

bool LoadTreeFile(DataSet& dataSet, TreeList& tree, const std::string& name, std::string& pathUsed)
{
    tree.clear();
    pathUsed = dataSet.treeFilePath(name);
    // A missing file returns false without marking damage; only an existing file that fails to
    // load is marked.
    if (!FileExists(pathUsed))
        return false;
    const TreeFileResult loaded = tree.load(pathUsed);
    if (!loaded) {
        dataSet.markTreeDamaged(pathUsed, loaded.message);
        return false;
    }
    if (tree.count() > 0 && !tree.item(0).expanded)
        tree.setExpanded(0, true);
    return true;
}

bool LoadIconFile(TreeList& icons, const std::string& path)
{
    icons.clear();
    // Icon files are never marked damaged; a missing or unreadable file just gives false.
    return FileExists(path) && icons.load(path).ok;
}

TreeListBuffer LoadTreeBuffer(const std::string& path)
{
    if (!FileExists(path))
        return {};
    return TListLoadBufferFile(path);
}

} // namespace norvo
