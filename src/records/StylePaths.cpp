#include "records/StylePaths.h"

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

} // namespace norvo
