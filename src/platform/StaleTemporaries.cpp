/*
 * Recognises AtomicFile temporary names by parsing them from the end. From one folder, deletes
 * those whose writer process is gone, checking whether the writer runs by sending it a null
 * signal.
 */
#include "platform/StaleTemporaries.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvo {

namespace {

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool running(pid_t pid)
{
    // EPERM: the process exists but belongs to someone else.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

pid_t temporaryWriter(std::string_view name)
{
    constexpr std::string_view kMark = ".tmp-";
    if (name.size() < 2 || name[0] != '.')
        return 0;
    // The last ".tmp-" is used, so a target name that contains it still parses; a mark below 2
    // means no target name follows the leading dot. For example, ".notes.tmp-1234-7" gives the
    // tail "1234-7" and process id 1234.
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark < 2)
        return 0;
    const std::string_view tail = name.substr(mark + kMark.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos)
        return 0;
    const std::string_view pidText = tail.substr(0, dash);
    if (!allDigits(pidText) || !allDigits(tail.substr(dash + 1)))
        return 0;
    pid_t pid = 0;
    const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    // A number too large for pid_t makes from_chars fail and, like 0, gives 0.
    return parsed.ec == std::errc() && pid > 0 ? pid : 0;
}

int removeStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = temporaryWriter(entry->d_name);
        // The entries "." and ".." never parse, so they give 0 and are skipped, along with this
        // process's own temporaries.
        if (writer == 0 || writer == self || running(writer))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st
        {
        };
        // A regular file only: a folder or a link of that name is nobody's temporary.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace norvo
