#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace norvo {

namespace {

AtomicFile::Result failure(int error, const std::string& step, const std::string& path)
{
    return {false, error, step + " " + path + ": " + std::strerror(error)};
}

// The path to replace: a symbolic link is followed so that the rename replaces the file it
// points to instead of turning the link into a plain file. A dangling link is written through
// as well, which creates its target.
std::string resolveTarget(const std::string& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        std::string link(PATH_MAX, '\0');
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return target;
        link.resize(static_cast<size_t>(n));
        if (!link.empty() && link.front() == '/') {
            target = link;
        } else {
            size_t slash = target.rfind('/');
            target =
                (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
    }
    return target;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a fresh temporary file beside the target. O_EXCL with a name of our own (rather than
// mkstemp) lets the umask decide the mode of a brand-new file, as for any other new file.
int openTemporary(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    std::string stem =
        folderOf(target) + "/." + baseOf(target) + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(counter.fetch_add(1));
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

ssize_t systemWrite(int fd, const char* data, size_t size)
{
    return ::write(fd, data, size);
}

// Removes the temporary file unless released: every early return cleans up.
class TempGuard
{
public:
    TempGuard(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~TempGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempGuard(const TempGuard&) = delete;
    TempGuard& operator=(const TempGuard&) = delete;

    int closeFile()
    {
        int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }
    void release() { m_path.clear(); }

private:
    std::string m_path;
    int m_fd;
};

} // namespace

AtomicFile::AtomicFile(std::string path, WriteFunction writer, Links links)
    : m_path(std::move(path)), m_writer(std::move(writer)), m_links(links)
{
}

AtomicFile::Result AtomicFile::write(const std::string& path, std::string_view contents,
                                     WriteFunction writer, Links links)
{
    return AtomicFile(path, std::move(writer), links).write(contents);
}

AtomicFile::Result AtomicFile::write(std::string_view contents) const
{
    if (m_path.empty())
        return failure(ENOENT, "Cannot write", "(no file name)");
    if (m_links == Links::Refuse) {
        struct stat st
        {
        };
        if (::lstat(m_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return {false, ELOOP, "Cannot write " + m_path + ": it is a symbolic link"};
    }
    const std::string target = resolveTarget(m_path);

    struct stat old
    {
    };
    bool hadFile = ::stat(target.c_str(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode))
        return failure(EISDIR, "Cannot replace", target);

    std::string tempPath;
    int fd = openTemporary(target, tempPath);
    if (fd < 0)
        return failure(errno, "Cannot create a temporary file for", target);
    TempGuard guard(tempPath, fd);

    if (hadFile) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return failure(errno, "Cannot set the permissions of", tempPath);
        // Only root can give the file back to its owner; anyone else becomes the owner, as
        // with any other save, and the call fails harmlessly.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
    }

    const WriteFunction& put = m_writer ? m_writer : WriteFunction(systemWrite);
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = put(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno, "Cannot write", tempPath);
        }
        if (n == 0) // no progress and no error: the device takes no more
            return failure(ENOSPC, "Cannot write", tempPath);
        done += static_cast<size_t>(n);
    }

    if (::fsync(fd) != 0)
        return failure(errno, "Cannot flush", tempPath);
    if (guard.closeFile() != 0)
        return failure(errno, "Cannot close", tempPath);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return failure(errno, "Cannot replace", target);
    guard.release();

    // The new file is in place; flushing the folder makes the rename durable. Some file
    // systems refuse to fsync a folder, which does not undo the save.
    int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

AtomicFile::WriteFunction AtomicFile::failAfter(size_t budget, int error)
{
    auto left = std::make_shared<size_t>(budget);
    return [left, error](int fd, const char* data, size_t size) -> ssize_t {
        if (*left == 0) {
            errno = error;
            return -1;
        }
        size_t take = size < *left ? size : *left;
        ssize_t n = ::write(fd, data, take);
        if (n > 0)
            *left -= static_cast<size_t>(n);
        return n;
    };
}

std::string WriteFailureText(const AtomicFile::Result& result)
{
    return result.ok ? std::string() : WriteFailureText(result.error, result.message);
}

std::string WriteFailureText(int error, const std::string& message)
{
    if (error == ENOSPC || error == EDQUOT)
        return "The disk is full. " + message;
    return message;
}

} // namespace norvo
