/*
 * Finds the per-user program folder from environment variables, falling back to the home folder,
 * and the settings file inside it. It finds the shipped data folder relative to the executable,
 * whose path is read from /proc/self/exe. Unset variables count as empty, and folder paths are
 * returned without trailing slashes.
 */
#include "platform/AppPaths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace norvo {

namespace {
std::string envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDir()
{
    std::string home = envOrEmpty("HOME");
    if (!home.empty())
        return home;
    const passwd* pw = ::getpwuid(::getuid());
    // With no HOME and no password entry, "/tmp" is used.
    return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string("/tmp");
}

std::string withoutTrailingSlash(std::string path)
{
    // A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

std::string DefaultAppDir()
{
    std::string norvoHome = envOrEmpty("NORVO_HOME");
    if (!norvoHome.empty())
        return withoutTrailingSlash(norvoHome);
    std::string dataHome = envOrEmpty("XDG_DATA_HOME");
    // XDG asks that a relative value be ignored.
    if (dataHome.empty() || dataHome.front() != '/')
        dataHome = homeDir() + "/.local/share";
    return withoutTrailingSlash(dataHome) + "/norvo";
}

std::string SettingsFilePath(const std::string& appDir)
{
    return appDir + "/Norvo.ini";
}

std::string ShippedDataDir(const std::string& exePath)
{
    std::error_code error;
    fs::path dir = fs::path(exePath).parent_path();
    // The first candidate that is an existing folder wins; the second is one level further up than
    // the first.
    for (const fs::path& candidate : {dir / "../share/norvo", dir / "../../share/norvo"}) {
        if (fs::is_directory(candidate, error))
            return fs::weakly_canonical(candidate, error).string();
    }
    return {};
}

std::string CurrentExecutablePath()
{
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // Returns an empty string when the link cannot be read.
    return error ? std::string() : exe.string();
}

} // namespace norvo
