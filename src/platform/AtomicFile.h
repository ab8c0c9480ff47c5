#pragma once
// Whole-file replacement that a crash or a full disk cannot leave half done. The new contents
// go to a temporary file in the target's own folder (so the rename cannot cross file systems),
// are flushed to the disk, and only then renamed over the target; the folder is flushed too so
// the rename itself survives a power cut. On any failure the temporary file is removed and the
// old file is left exactly as it was.

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace norvo {

class AtomicFile
{
public:
    // The one call that puts bytes on the disk, with the contract of write(2): the number of
    // bytes written (possibly fewer than asked), or -1 with errno set. Tests pass their own to
    // make a write fail part-way; everyone else leaves it empty.
    using WriteFunction = std::function<ssize_t(int fd, const char* data, size_t size)>;

    struct [[nodiscard]] Result
    {
        bool ok = true;
        int error = 0;       // errno of the failing step, 0 on success
        std::string message; // names the file and the failing step; empty on success

        explicit operator bool() const { return ok; }
    };

    // Whether a symbolic link in the place of the file is followed. The program's own files
    // inside a data set or the program directory refuse links: a data set may come from
    // someone else, and a planted link would make a save overwrite any file the user can write.
    enum class Links
    {
        Follow,
        Refuse
    };

    explicit AtomicFile(std::string path, WriteFunction writer = {}, Links links = Links::Follow);

    const std::string& path() const { return m_path; }

    // Replaces the file with `contents`, creating it when missing. An existing file keeps its
    // permission bits; a new one gets the usual 0666 less the umask. When the path is a
    // symbolic link the file it points to is replaced and the link stays; with Links::Refuse
    // nothing is written (error ELOOP) and the link stays as it is.
    Result write(std::string_view contents) const;

    static Result write(const std::string& path, std::string_view contents,
                        WriteFunction writer = {}, Links links = Links::Follow);

    // A writer that lets `budget` bytes through and then fails with `error` (ENOSPC: the disk
    // is full), for tests of the failure paths.
    static WriteFunction failAfter(size_t budget, int error = ENOSPC);

private:
    std::string m_path;
    WriteFunction m_writer;
    Links m_links = Links::Follow;
};

// A failed write as the user reads it: a full disk says so first. Empty for a success.
std::string WriteFailureText(const AtomicFile::Result& result);
// The same from a write's errno and message (from another status type).
std::string WriteFailureText(int error, const std::string& message);

} // namespace norvo
