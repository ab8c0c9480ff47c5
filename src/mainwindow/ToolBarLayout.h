#pragma once
// The toolbar layout file ("ToolBar.tlb" in the program directory, and the shipped
// "StandardToolBar.tlb"): what the user changed about the main window's toolbars. Plain text,
// one record a line, fields separated by blanks:
//
//   NorvoToolBarLayout 1                      header and format version, always the first line
//   # ...                                     a comment; blank lines are ignored too
//   state <base64>                            where the bars stand (the window's own record of
//                                             areas, rows and order); optional, at most once
//   band <name> shown|hidden [tool ...]       one line per toolbar band: shown or hidden, and
//                                             the tools it shows, in order
//
// Names are compared without regard to case and written in the catalogue's spelling. Reading
// is forgiving about what it does not know and strict about what it cannot understand: a band
// or tool the program does not have (any more) is dropped, while a missing header, a newer
// version, an unknown record, a repeated band or state, a band line without its shown word,
// bad base64 or control bytes make the whole file damaged, and nothing of it is used. A band
// the file does not name, or names without tools, keeps its built-in tools and shown state.

#include "platform/AtomicFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

inline constexpr std::string_view kToolBarLayoutFileName = "ToolBar.tlb";
inline constexpr std::string_view kStandardToolBarFileName = "StandardToolBar.tlb";
inline constexpr int kToolBarLayoutVersion = 1;
// A layout is a few hundred bytes; anything far larger is not one.
inline constexpr std::size_t kMaxToolBarLayoutBytes = 64 * 1024;

// A toolbar band as the program builds it: its name, the tools it can show (in built-in
// order; empty for a band whose tools are not chosen one by one) and whether it starts shown.
struct ToolBarBand
{
    std::string name;
    std::vector<std::string> tools;
    bool shownByDefault = false;
};
using ToolBarCatalogue = std::vector<ToolBarBand>;

struct BandLayout
{
    std::string name;
    bool shown = false;
    std::vector<std::string> tools; // shown tools in order; empty for a band without a choice

    bool operator==(const BandLayout&) const = default;
};

struct ToolBarLayout
{
    // Base64 of the window's record of where the bars stand; empty: the built-in places.
    std::string windowState;
    // Every band of the catalogue, in catalogue order.
    std::vector<BandLayout> bands;

    const BandLayout* band(std::string_view name) const;
    bool operator==(const ToolBarLayout&) const = default;
};

struct [[nodiscard]] ToolBarLayoutParse
{
    std::optional<ToolBarLayout> layout;
    std::string error; // why the text is not a layout; empty on success

    explicit operator bool() const { return layout.has_value(); }
};

// The layout the program starts with: every band at its default, showing all its tools.
ToolBarLayout BuiltInToolBarLayout(const ToolBarCatalogue& catalogue);

ToolBarLayoutParse ParseToolBarLayout(std::string_view text, const ToolBarCatalogue& catalogue);
std::string SerialiseToolBarLayout(const ToolBarLayout& layout);

enum class LayoutFileStatus
{
    Read,
    Missing,
    Damaged
};

struct [[nodiscard]] LayoutFileRead
{
    LayoutFileStatus status = LayoutFileStatus::Missing;
    std::optional<ToolBarLayout> layout;
    std::string message; // names the file and what is wrong when Damaged
};

LayoutFileRead ReadToolBarLayoutFile(const std::string& path, const ToolBarCatalogue& catalogue);
// Replaces the file whole (AtomicFile); a link in its place is refused.
AtomicFile::Result WriteToolBarLayoutFile(const std::string& path, const ToolBarLayout& layout,
                                          AtomicFile::WriteFunction writer = {});

} // namespace norvo
