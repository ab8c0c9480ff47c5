#pragma once
// Text from outside the program (files a person picks, imports, mail) is UTF-8 when it is valid
// UTF-8 and Windows-1252 otherwise: that is what older notes and exports on disk are written in.

#include <string>
#include <string_view>

namespace norvo {

bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// The text as UTF-8: unchanged when it already is, else decoded as Windows-1252.
std::string OutsideTextToUtf8(std::string_view bytes);

} // namespace norvo
