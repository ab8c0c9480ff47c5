#pragma once
// The core keeps texts as UTF-8 std::string; the windows show QString.

#include <QString>
#include <string>

namespace norvo {

inline QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace norvo
