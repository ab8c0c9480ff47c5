/*
 * Finds programs on PATH and starts them from an argument vector with fork and execve, either
 * detached through a double fork (StartProgram) or as a child that is polled until it ends
 * (RunAndWait). Both resolve argv[0] with FindExecutable and build the exec argument array before
 * forking. A failed exec is reported through a close-on-exec pipe: the child writes errno into it
 * only when execve returns, and a successful exec closes the pipe, so the parent's read sees end
 * of file.
 */
#include "support/ProcessFcns.h"

#include "text/StoredText.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The current environment, passed unchanged to each execve.
extern char** environ;

namespace norvo {

namespace {

// argv as the exec family wants it; built before fork so the child only calls
// async-signal-safe functions.
struct ArgvBuffer
{
    // The pointers refer into the strings of args, so the vector given must outlive this buffer;
    // the trailing null ends the list as execve requires.
    explicit ArgvBuffer(const std::vector<std::string>& args)
    {
        for (const std::string& a : args)
            pointers.push_back(const_cast<char*>(a.c_str()));
        pointers.push_back(nullptr);
    }
    std::vector<char*> pointers;
};

// Keeps writing after short writes and retries writes interrupted by a signal; false on any other
// error or on a write of zero bytes.
bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string FindExecutable(const std::string& name)
{
    if (name.empty())
        return {};
    // A name with a slash is taken as a path and only checked for being executable, never searched
    // for.
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    // Without PATH a fixed list is searched. Fields are counted from 1, and an empty field stands
    // for the current directory.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (long i = 1, n = DS_CountFields(dirs, ":"); i <= n; ++i) {
        std::string dir = DS_GetField(dirs, ":", i);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

pid_t StartProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return 0;
    const std::string program = FindExecutable(argv[0]);
    if (program.empty())
        return 0;
    ArgvBuffer args(argv);

    // Fork twice so the started program is not our child: it outlives us and never becomes a
    // zombie we must reap. The grandchild's pid, or the exec error, comes back through a pipe
    // that closes on a successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return 0;
    pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return 0;
    }
    if (middle == 0) {
        ::setsid();
        // In the middle child, which setsid made a session leader. It reports the grandchild's pid
        // and exits at once, so the parent's waitpid returns quickly.
        pid_t grandchild = ::fork();
        if (grandchild < 0)
            ::_exit(1);
        if (grandchild > 0) {
            writeAll(report[1], &grandchild, sizeof grandchild);
            ::_exit(0);
        }
        ::execve(program.c_str(), args.pointers.data(), environ);
        int error = errno;
        writeAll(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the middle child, retrying when a signal interrupts the wait.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t started = 0;
    int execError = 0;
    // The pid arrives first. The second read then blocks until the grandchild's exec closes the
    // pipe (no bytes, success) or it writes its errno (failure). If the middle child could not
    // fork, nothing was written and 0 is returned.
    bool gotPid = ::read(report[0], &started, sizeof started) == sizeof started;
    bool execFailed = gotPid && ::read(report[0], &execError, sizeof execError) == sizeof execError;
    ::close(report[0]);
    return gotPid && !execFailed ? started : 0;
}

bool RunAndWait(const std::vector<std::string>& argv, const std::function<void()>& whileWaiting,
                int* exitCode)
{
    if (argv.empty())
        return false;
    const std::string program = FindExecutable(argv[0]);
    if (program.empty())
        return false;
    ArgvBuffer args(argv);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::execve(program.c_str(), args.pointers.data(), environ);
        int error = errno;
        writeAll(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int execError = 0;
    // Blocks until exec closes the pipe (end of file, started) or the child writes its errno.
    bool execFailed = ::read(report[0], &execError, sizeof execError) == sizeof execError;
    ::close(report[0]);

    int status = 0;
    // Polls every 20 ms rather than blocking, so whileWaiting can run. The child is reaped even
    // after a failed exec, where it exits with 127, before false is returned.
    for (;;) {
        pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            break;
        if (whileWaiting)
            whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (execFailed)
        return false;
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

} // namespace norvo
