/*
 * Writes and reads the one-line hand-off file with POSIX calls. write puts the line in a temporary
 * file beside the target, flushes it to disk and renames it over the name, and removes the
 * temporary file on any failure. readFirstLine opens the name without following a link, checks
 * type, owner and size on the open descriptor, reads until just past kMaxBytes at most and cuts
 * the text at the first line end.
 */
#include "mainwindow/HandOffFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvo {

namespace {

// Loops because write may accept fewer bytes than asked; each pass drops what was written, EINTR
// retries, and any other error gives false.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool HandOffFile::write(std::string_view line) const
{
    // A CR or LF inside the line would split it when read back, so such a line is refused before
    // any file is made.
    if (line.find_first_of("\r\n") != std::string_view::npos)
        return false;
    // mkostemp replaces the six X's with a unique suffix; the temporary file sits in the target's
    // folder, so the rename stays within one file system.
    std::string temp = m_path + ".XXXXXX";
    // mkostemp creates the file exclusively with mode 0600, whatever the umask.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string contents(line);
    contents += '\n';
    // The data is flushed to disk before the rename, so the name never points at a file that holds
    // only part of the line.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // close runs even after an earlier step failed, and a failing close also makes the write fail.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), m_path.c_str()) == 0;
    // On any failure the temporary file is removed, and the file under the name is left as it was.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::optional<std::string> HandOffFile::readFirstLine() const
{
    // O_NOFOLLOW makes the open fail on a symbolic link; O_NONBLOCK keeps it from waiting on a
    // FIFO, which the S_ISREG check then refuses.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    // fstat runs on the descriptor already opened, so the checks describe the very file that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        st.st_size < 0 || static_cast<std::size_t>(st.st_size) > kMaxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string contents;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(n));
        // Stops once more than kMaxBytes has arrived, which covers a file that grew after the
        // fstat.
        if (contents.size() > kMaxBytes)
            break;
    }
    ::close(fd);
    // Cuts at the first CR or LF; a file with no line end gives its whole contents, and an empty
    // file gives an empty string.
    const std::size_t end = contents.find_first_of("\r\n");
    if (end != std::string::npos)
        contents.resize(end);
    return contents;
}

} // namespace norvo
