// Tests that need a real X server: each run starts a private Xvfb (it picks a free display and
// reports it through -displayfd) and runs the QApplication on it, so nothing reaches the desktop
// the tests were started from. Without Xvfb the tests skip, the reason in NORVO_TEST_NO_X11.
#include "widgets/ui/ShippedIcons.h"

#include <QApplication>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt's X11 platform talks to the session bus, and libdbus keeps a buffer for the life of the
// process that the leak checker of sanitizer builds would report at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

struct Xvfb
{
    pid_t pid = -1;
    std::string display;
    std::string failure;
};

Xvfb startXvfb()
{
    Xvfb x;
    int ready[2];
    if (pipe(ready) != 0) {
        x.failure = "no pipe for Xvfb";
        return x;
    }
    x.pid = fork();
    if (x.pid == 0) {
        close(ready[0]);
        // A test that crashes takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The server's start-up chatter is not the tests' output.
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (x.pid < 0) {
        close(ready[0]);
        x.failure = "cannot start Xvfb";
        return x;
    }
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (poll(&wait, 1, 15000) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        kill(x.pid, SIGTERM);
        int status = 0;
        waitpid(x.pid, &status, 0);
        x.failure = WIFEXITED(status) && WEXITSTATUS(status) == 127
                        ? "Xvfb is not installed (apt-get install xvfb)"
                        : "Xvfb did not start";
        x.pid = -1;
        return x;
    }
    x.display = ":" + number;
    return x;
}

bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly(argc, argv))
        return RUN_ALL_TESTS();
    Xvfb x = startXvfb();
    if (x.pid < 0) {
        qputenv("NORVO_TEST_NO_X11", QByteArray::fromStdString(x.failure));
        return RUN_ALL_TESTS();
    }
    qputenv("DISPLAY", QByteArray::fromStdString(x.display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        norvo::ShippedIcons::install();
        status = RUN_ALL_TESTS();
    }
    kill(x.pid, SIGTERM);
    waitpid(x.pid, nullptr, 0);
    return status;
}
