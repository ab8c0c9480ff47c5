#pragma once
// A list buffer: items taken out of a tree list (an item with its descendants, the selected
// items with theirs, or a whole list) to be put into the same or another list later. The
// buffer owns its items; the caller owns the buffer and empties it with TListFreeBuffer, the
// name the rest of the program uses. Levels inside a buffer are relative: each copied item that
// heads a block is at level 0 and its descendants keep their depth below it, so inserting the
// buffer anywhere keeps the shape that was copied.

#include "trees/TreeFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class TreeListBuffer
{
public:
    TreeListBuffer() = default;
    // Takes the items as they are when their levels form a tree (wellFormedLevels); otherwise
    // the buffer stays empty, since inserting it could not keep the list's shape.
    explicit TreeListBuffer(std::vector<TreeItem> items);

    const std::vector<TreeItem>& items() const { return m_items; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    // The saved form of the items, the same as a tree file's whole content.
    std::string encode() const { return encodeItems(m_items); }

    void free();

private:
    std::vector<TreeItem> m_items;
};

// Empties the buffer (the handle then holds no items).
void TListFreeBuffer(TreeListBuffer& buffer);
// True when the buffer holds items.
bool TListIsValidBuffer(const TreeListBuffer& buffer);
// A buffer read from a saved list (a tree file's content, the list body of an interchange
// file); an empty, invalid buffer when the bytes are not a whole, intact saved list. With
// `used`, bytes after the list are allowed and `*used` tells where it ended.
TreeListBuffer TListLoadBuffer(std::string_view bytes, std::size_t* used = nullptr);
// The same from a file; an empty buffer when it is missing or not an intact tree file.
TreeListBuffer TListLoadBufferFile(const std::string& path);

} // namespace norvo
