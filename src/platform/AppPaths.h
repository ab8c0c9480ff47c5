#pragma once
// Where Norvo keeps things on Linux. The program directory (AppDir) is per user because the
// installed program's own folder is read-only; the shipped files are found next to the
// executable, in the build tree or under the install prefix alike.

#include <string>

namespace norvo {

// $NORVO_HOME when set, else $XDG_DATA_HOME/norvo, else ~/.local/share/norvo. No trailing "/".
std::string DefaultAppDir();
// The settings file inside a program directory.
std::string SettingsFilePath(const std::string& appDir);
// The shipped data folder (share/norvo) for an executable at exePath; empty when not found.
std::string ShippedDataDir(const std::string& exePath);
// The running executable's path, from /proc.
std::string CurrentExecutablePath();

} // namespace norvo
