#include "platform/FileFcns.h"

#include "platform/UserPort.h"
#include "text/TextEncoding.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace norvo {

namespace {

bool hasWildcard(std::string_view path)
{
    return path.find_first_of("*?") != std::string_view::npos;
}

bool statPath(std::string_view path, struct stat& info)
{
    if (path.empty() || hasWildcard(path))
        return false;
    return ::stat(std::string(path).c_str(), &info) == 0;
}

} // namespace

bool FileExists(std::string_view path)
{
    struct stat info
    {
    };
    return statPath(path, info) && !S_ISDIR(info.st_mode);
}

bool DirExists(std::string_view path)
{
    struct stat info
    {
    };
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

std::string TrimTrailingBackslash(std::string_view path)
{
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    return std::string(path);
}

bool EnsureFolder(UserPort& port, std::string_view folder, bool ask)
{
    std::string path(folder);
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        path += '/';
    const std::string bare = TrimTrailingBackslash(path);
    if (FileExists(bare)) {
        if (ask)
            port.showMessage("Folder '" + path + "' is a FILE", MsgCode::OkInformation);
        return false;
    }
    if (DirExists(bare))
        return true;
    if (ask) {
        int answer = port.showMessage("Folder '" + path + "' does not exist - Create it?",
                                      MsgCode::YesNoCancelQuestion);
        if (answer != Answer::Yes)
            return false;
    }
    std::error_code error;
    std::filesystem::create_directories(bare, error);
    if (error || !DirExists(bare)) {
        port.showMessage("Folder '" + path + "' is NOT valid", MsgCode::OkExclamation);
        return false;
    }
    return true;
}

bool ValidateFileName(UserPort& port, std::string_view name)
{
    static constexpr std::string_view kForbidden = "\\/:*?<>|\"";
    if (name.find_first_of(kForbidden) == std::string_view::npos)
        return true;
    port.beep();
    port.showMessage("A file name may not contain the following characters\r\n" +
                         std::string(kForbidden),
                     MsgCode::OkPlain);
    return false;
}

std::string ReadTextFile(const std::string& path)
{
    // Larger files would make the note editor crawl; control characters below TAB mean the
    // file is not text a person could read there.
    constexpr std::uintmax_t kMaxSize = 30000;
    constexpr size_t kProbeLength = 100;

    std::error_code error;
    if (!FileExists(path))
        return {};
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    if (size > kMaxSize)
        return std::string(kFileTooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return {};
    for (size_t i = 0; i < bytes.size() && i < kProbeLength; ++i)
        if (static_cast<unsigned char>(bytes[i]) < 9)
            return std::string(kFileIsBinary);
    return OutsideTextToUtf8(bytes);
}

} // namespace norvo
