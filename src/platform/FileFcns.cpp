/*
 * Answers file and folder existence questions with stat, which follows symbolic links. Also loads
 * a small text file for display, turning the size and content checks into fixed notices.
 */
#include "platform/FileFcns.h"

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
    // Paths holding a wildcard are refused before stat, so a pattern never counts as an existing
    // file or folder.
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
    // Only one separator is removed: "a//" becomes "a/", and "/" alone stays because its size is
    // 1.
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    return std::string(path);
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
    // A file of exactly 30000 bytes still loads; one of 30001 bytes gives the too-large notice.
    if (size > kMaxSize)
        return std::string(kFileTooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return {};
    // Only the first 100 bytes are probed. A byte from 0 to 8 there means binary, while a tab (9),
    // a newline or a later control byte passes.
    for (size_t i = 0; i < bytes.size() && i < kProbeLength; ++i)
        if (static_cast<unsigned char>(bytes[i]) < 9)
            return std::string(kFileIsBinary);
    return OutsideTextToUtf8(bytes);
}

} // namespace norvo
