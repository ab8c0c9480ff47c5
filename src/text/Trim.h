#pragma once
// Blanks, tabs and line breaks off both ends of a text read from outside (a pasted selection, a
// line of another program's file).

#include <string>
#include <string_view>

namespace norvo {

std::string TrimWhitespace(std::string_view text);

} // namespace norvo
