/*
 * Creates one private folder lazily through mkdtemp, writes files into it with exclusive opens
 * that do not follow links, and removes the whole tree when cleared or destroyed. path() is the
 * gate: writeFile calls it to make the folder, and a failed attempt leaves m_path empty so the
 * next call tries again.
 */
#include "platform/PrivateTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace norvo {

namespace {

std::string defaultBase()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st
    {
    };
    // An unset, empty or non-folder XDG_RUNTIME_DIR falls back to the system temporary folder, and
    // to "/tmp" when even that cannot be found.
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

bool plainName(std::string_view name)
{
    // A NUL would cut the name short when it is handed to the system calls.
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace

PrivateTempFolder::PrivateTempFolder(std::string base) : m_base(std::move(base)) {}

PrivateTempFolder::~PrivateTempFolder()
{
    clear();
}

const std::string& PrivateTempFolder::path()
{
    if (m_path.empty()) {
        std::string pattern = (m_base.empty() ? defaultBase() : m_base) + "/norvo-XXXXXX";
        // mkdtemp makes the folder with mode 0700 under a name nobody could have planted.
        if (::mkdtemp(pattern.data()))
            m_path = std::move(pattern);
    }
    return m_path;
}

PrivateTempFolder::WriteResult PrivateTempFolder::writeFile(std::string_view name,
                                                            std::string_view bytes)
{
    if (!plainName(name))
        return {{}, EINVAL};
    if (path().empty())
        return {{}, errno ? errno : EACCES};
    const std::string file = m_path + "/" + std::string(name);
    ::unlink(file.c_str());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {{}, errno};
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it is treated as EIO. On any failure the
        // partial file is removed, so no half-written note is left behind.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(file.c_str());
            return {{}, error};
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(file.c_str());
        return {{}, error};
    }
    return {file, 0};
}

void PrivateTempFolder::removeFile(std::string_view name)
{
    if (!m_path.empty() && plainName(name))
        ::unlink((m_path + "/" + std::string(name)).c_str());
}

void PrivateTempFolder::clear()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    // remove_all removes links themselves, never what they point to.
    std::filesystem::remove_all(m_path, ignored);
    m_path.clear();
}

} // namespace norvo
