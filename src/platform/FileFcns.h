#pragma once
// File and folder tests shared by every program, with no questions to the user (those are in
// setup/FileQuestions.h). Paths are Linux paths; a stored path that came
// from Windows is converted by the caller before it gets here.

#include <string>
#include <string_view>

namespace norvo {

// False for an empty path or one holding "*" or "?"; true when a file (not a folder) is there.
bool FileExists(std::string_view path);
// False for an empty path or one holding "*" or "?"; true when a folder is there.
bool DirExists(std::string_view path);
// The path less one trailing separator ("/" or "\"); the root folder stays "/".
std::string TrimTrailingBackslash(std::string_view path);

// A text file for display: the whole text, or the too-large or binary notice; empty on error.
inline constexpr std::string_view kFileTooLarge = " **** FILE TOO LARGE TO LOAD ******";
inline constexpr std::string_view kFileIsBinary = " **** File Contains Binary Data **** ";
std::string ReadTextFile(const std::string& path);

} // namespace norvo
