#pragma once
// What the record string needs of the style tree: a folder's default style travels as the
// style's full path in the tree (its identifier means nothing in another data set) and comes
// back as the identifier of the style found under that path.

#include "trees/TreeFile.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvo {

class StylePaths
{
public:
    virtual ~StylePaths() = default;

    // The full path of the style with that identifier (unescaped); empty when there is none.
    virtual std::string stylePath(long styleId) const = 0;
    // The identifier of the first style whose full path ends with `path`, compared without
    // regard to case; 0 when none does, and for an empty path.
    virtual long styleEndingWith(std::string_view path) const = 0;
};

// The styles as a plain list of (identifier, full path) in tree order.
class StylePathList : public StylePaths
{
public:
    StylePathList() = default;
    explicit StylePathList(std::vector<std::pair<long, std::string>> styles)
        : m_styles(std::move(styles))
    {
    }

    void add(long styleId, std::string path) { m_styles.emplace_back(styleId, std::move(path)); }

    std::string stylePath(long styleId) const override;
    long styleEndingWith(std::string_view path) const override;

private:
    std::vector<std::pair<long, std::string>> m_styles;
};

// The style paths of a styles tree (the content of "Nrv00000"): every item below the root, by
// its item value, with the texts from the root down joined by "\\".
StylePathList StylePathsOfTree(const std::vector<TreeItem>& styleItems);

} // namespace norvo
