#pragma once
// The saved form of a tree list: the tree files of the data set, list buffers read back from
// disk and the list body of interchange files all use this one encoding. The byte layout is in
// docs/formats.md ("Tree files"); in short: a magic word and a format version, the item count,
// every item's properties with its texts as 32-bit length-prefixed byte strings, and a CRC-32
// of everything before it, so a file that was cut short or damaged is refused as a whole.
//
// The decoder trusts nothing it reads: every length is checked against the bytes that are
// really left before anything is allocated, and the indent levels must describe a tree, so a
// hostile or garbled file gives a clear refusal instead of a crash, a huge allocation or a half
// tree.

#include "platform/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// One item of a tree list. The tree shape is given only by the order of the items and their
// indent levels: an item's children are the items that follow it with a level one deeper.
struct TreeItem
{
    // `colour` holds 0xRRGGBB, or this value when the item is drawn in the list's own colour.
    static constexpr std::uint32_t kDefaultColour = 0xFFFFFFFFu;

    std::string text;
    int level = 0;
    std::string data;       // the item data string: any bytes, delimiters 254/255 and NUL too
    std::int64_t value = 0; // the item value
    std::int32_t pictureNumber = 0; // 0 none, 1 to 9 built-in, icon n is n + 10
    std::int32_t picture = 0;       // the picture-table entry shown
    std::uint32_t colour = kDefaultColour;
    bool bold = false;
    bool sorted = false; // children are kept in order of their texts
    bool expanded = false;
    bool selected = false;
    bool checked = false; // the check mark of lists that show one

    bool operator==(const TreeItem&) const = default;
};

struct [[nodiscard]] TreeFileResult
{
    bool ok = true;
    std::string message; // what is wrong, naming the file when there is one; empty on success

    explicit operator bool() const { return ok; }
    static TreeFileResult failure(std::string message) { return {false, std::move(message)}; }
};

inline constexpr std::uint16_t kTreeFileVersion = 1;

// True when the levels describe a tree: the first item is at level 0 and no item is more than
// one level deeper than the item before it. An empty list is a tree.
bool wellFormedLevels(std::span<const TreeItem> items);

// The whole saved form of `items`, whose levels must be well formed (an empty string
// otherwise, which no decoder accepts).
std::string encodeItems(std::span<const TreeItem> items);

// Reads one saved list from the start of `bytes`. Without `used`, the saved list must fill
// `bytes` exactly; with it, bytes after the list are allowed and `*used` tells where the list
// ended (an interchange file keeps its header there). On failure `out` is left untouched.
TreeFileResult decodeItems(std::string_view bytes, std::vector<TreeItem>& out,
                           std::size_t* used = nullptr);

// The tree file at `path`, whole and intact, or a failure naming the file; `out` is untouched
// on failure.
TreeFileResult readTreeFile(const std::string& path, std::vector<TreeItem>& out);

// Replaces the tree file at `path` atomically: the old file stays whole until the new one is.
AtomicFile::Result writeTreeFile(const std::string& path, std::span<const TreeItem> items,
                                 AtomicFile::WriteFunction writer = {});

} // namespace norvo
