#include "dataset/TreeFiles.h"

#include "dataset/DataSet.h"
#include "platform/FileFcns.h"
#include "trees/TreeList.h"

namespace norvo {

bool SaveTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& path)
{
    if (dataSet.IsReadOnly())
        return false;
    return tree.save(path).ok;
}

bool LoadTreeFile(const DataSet& dataSet, TreeList& tree, const std::string& name,
                  std::string& pathUsed)
{
    tree.clear();
    pathUsed = dataSet.treeFilePath(name);
    if (!FileExists(pathUsed) || !tree.load(pathUsed).ok)
        return false;
    if (tree.count() > 0 && !tree.item(0).expanded)
        tree.setExpanded(0, true);
    return true;
}

bool LoadIconFile(TreeList& icons, const std::string& path)
{
    icons.clear();
    return FileExists(path) && icons.load(path).ok;
}

TreeListBuffer LoadTreeBuffer(const std::string& path)
{
    if (!FileExists(path))
        return {};
    return TListLoadBufferFile(path);
}

} // namespace norvo
