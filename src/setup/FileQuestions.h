#pragma once
// File and folder checks that ask or tell the user through the user port, for the windows that
// create folders and name files.

#include <string_view>

namespace norvo {

class UserPort;

// Makes sure a folder exists, asking before creating it when `ask` is set. A file of that name
// is not a folder: the answer is false.
bool EnsureFolder(UserPort& port, std::string_view folder, bool ask);

// False (with a beep and the system's message) for a name holding \ / : * ? < > | or ".
bool ValidateFileName(UserPort& port, std::string_view name);

} // namespace norvo
