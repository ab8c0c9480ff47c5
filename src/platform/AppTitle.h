#pragma once

namespace norvo {

// The program's name as the user sees it: the main window's title and the caption of every
// message box. Defined here, the lowest layer that all the message-showing layers reach.
inline constexpr const char* kProgramTitle = "Norvo!";

} // namespace norvo
