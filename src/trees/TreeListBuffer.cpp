#include "trees/TreeListBuffer.h"

namespace norvo {

TreeListBuffer::TreeListBuffer(std::vector<TreeItem> items)
{
    if (wellFormedLevels(items))
        m_items = std::move(items);
}

void TreeListBuffer::free()
{
    // Gives the memory back as well: a buffer of a large paste should not linger at full size.
    std::vector<TreeItem>().swap(m_items);
}

void TListFreeBuffer(TreeListBuffer& buffer)
{
    buffer.free();
}

bool TListIsValidBuffer(const TreeListBuffer& buffer)
{
    return !buffer.empty();
}

TreeListBuffer TListLoadBuffer(std::string_view bytes, std::size_t* used)
{
    std::vector<TreeItem> items;
    if (!decodeItems(bytes, items, used))
        return {};
    return TreeListBuffer(std::move(items));
}

TreeListBuffer TListLoadBufferFile(const std::string& path)
{
    std::vector<TreeItem> items;
    if (!readTreeFile(path, items))
        return {};
    return TreeListBuffer(std::move(items));
}

} // namespace norvo
