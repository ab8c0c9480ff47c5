/*
 * Maps style identifiers to full paths in the styles tree and back. StylePathsOfTree walks the
 * items in tree order and builds each path from the texts of the items above it. Both lookups then
 * scan the list in that same order and return the first match.
 */
#include "records/StylePaths.h"

#include <algorithm>
#include <cctype>

namespace norvo {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    if (tail.size() > text.size())
        return false;
    text = text.substr(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    }
    return true;
}

} // namespace

std::string StylePathList::stylePath(long styleId) const
{
    for (const auto& [id, path] : m_styles) {
        if (id == styleId)
            return path;
    }
    return {};
}

long StylePathList::styleEndingWith(std::string_view path) const
{
    if (path.empty())
        return 0;
    for (const auto& [id, full] : m_styles) {
        if (endsWithIgnoringCase(full, path))
            return id;
    }
    return 0;
}

StylePathList StylePathsOfTree(const std::vector<TreeItem>& styleItems)
{
    StylePathList paths;
    std::vector<std::string> above; // the texts of the items above, by level
    for (std::size_t i = 0; i < styleItems.size(); ++i) {
        const TreeItem& item = styleItems[i];
        // Negative levels count as 0. Cutting `above` down to the item's level drops any deeper
        // branch: after A (0), B (1), C (1), the path of C is A\C.
        const auto level = static_cast<std::size_t>(std::max(item.level, 0));
        above.resize(level);
        std::string path;
        for (const std::string& text : above)
            path += text + "\\";
        path += item.text;
        above.push_back(item.text);
        // Item 0, the root, lends its text to every path but gets no entry of its own.
        if (i > 0)
            paths.add(static_cast<long>(item.value), path);
    }
    return paths;
}

} // namespace norvo
