/*
 * Tests for SingleInstance. The first copy to call tryBecomePrimary in a runtime folder listens on
 * a local socket. Later copies get false and call handOver with their command line, and the first
 * copy answers through raiseRequested, handOffReceived or handOffRefused. Second copies run on
 * another thread while the test thread pumps events, so the listening copy can answer. Further
 * tests cover a raw close request, a stale socket file, two copies starting at once, and naming by
 * user and folder.
 */
#include "mainwindow/ui/SingleInstance.h"

#include "mainwindow/CommandLine.h"
#include "platform/ModalCount.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace norvo {
namespace {

// A runtime folder of its own per test, private as the real one is.
struct RuntimeDir
{
    test::TempDir dir;
    // 0700 lets only the owner enter the folder, like a private runtime folder.
    RuntimeDir() { ::chmod(dir.path().c_str(), 0700); }
    QString path() const { return QString::fromStdString(dir.path().string()); }
};

struct SecondStart
{
    // This starts true, so a thread that never reached tryBecomePrimary fails the EXPECT_FALSE
    // checks.
    bool becamePrimary = true;
    bool confirmed = false;
};

// Runs a second copy's start on its own thread, as another process would, while this thread
// keeps the running copy's event loop going.
SecondStart startSecondCopy(const QString& dir, const QString& commandLine)
{
    SecondStart result;
    // This is atomic because the worker thread sets it while this thread reads it.
    std::atomic<bool> done = false;
    std::thread second([&] {
        SingleInstance copy(dir);
        result.becamePrimary = copy.tryBecomePrimary();
        if (!result.becamePrimary)
            result.confirmed = copy.handOver(commandLine);
        done = true;
    });
    // Events are pumped in 10 ms slices for up to 10 seconds. Without this, the first copy's
    // server would never accept the connection or answer handOver.
    const QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // result is only read after join, so the two threads never touch it at the same time.
    second.join();
    // Delivers signals queued after the last pump, before the spies are counted.
    QCoreApplication::processEvents();
    return result;
}

TEST(SingleInstance, ASecondCopyHandsOverItsFilesAndRaisesTheFirst)
{
    RuntimeDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    ASSERT_TRUE(first.isListening());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QSignalSpy handed(&first, &SingleInstance::handOffReceived);

    // One of the paths contains a space; DroppedFileList must split the received text back into
    // exactly these two paths.
    const std::string line =
        CommandLine::fromArguments({"/home/u/My Notes/a.nvx", "/home/u/b.csv"}).text();
    const SecondStart second = startSecondCopy(dir.path(), QString::fromStdString(line));

    EXPECT_FALSE(second.becamePrimary);
    EXPECT_TRUE(second.confirmed);
    EXPECT_EQ(raised.count(), 1);
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(handed.at(0).at(0).toString().toStdString(), line);
    EXPECT_EQ(DroppedFileList(handed.at(0).at(0).toString().toStdString()),
              (std::vector<std::string>{"/home/u/My Notes/a.nvx", "/home/u/b.csv"}));

    struct stat st
    {
    };
    // The hand-off file has to exist and be readable and writable by its owner only.
    ASSERT_EQ(::stat(first.handOffPath().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SingleInstance, SwitchesAloneOnlyRaiseTheFirstCopy)
{
    RuntimeDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QSignalSpy handed(&first, &SingleInstance::handOffReceived);

    // A bare switch, an empty line and a run switch carry no files. Each one raises the first
    // copy, no hand-off is sent, and no hand-off file is left behind.
    for (const char* line : {"\\min", "", "\\run=\"/opt/x\""}) {
        SCOPED_TRACE(line);
        const SecondStart second = startSecondCopy(dir.path(), QString::fromLatin1(line));
        EXPECT_FALSE(second.becamePrimary);
        EXPECT_TRUE(second.confirmed);
    }
    EXPECT_EQ(raised.count(), 3);
    EXPECT_EQ(handed.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(first.handOffPath()));
}

TEST(SingleInstance, TheBackupUtilitysCloseRequestIsAnsweredAndPassedOn)
{
    RuntimeDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy closing(&first, &SingleInstance::closeRequested);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    std::atomic<bool> done = false;
    QByteArray answer;
    // This speaks the protocol directly: it sends the line "close" and expects "ok" back.
    std::thread utility([&] {
        QLocalSocket socket;
        socket.connectToServer(first.serverName());
        if (socket.waitForConnected(2000)) {
            socket.write("close\n");
            socket.waitForBytesWritten(2000);
            // Keeps waiting until a whole line has arrived, or until a 2-second wait times out.
            while (!socket.canReadLine() && socket.waitForReadyRead(2000)) {
            }
            answer = socket.readLine();
        }
        done = true;
    });
    const QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    utility.join();
    EXPECT_EQ(answer, QByteArray("ok\n"));
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(raised.count(), 0);
}

TEST(SingleInstance, AHandOffWhileADialogIsOpenIsRefused)
{
    RuntimeDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QSignalSpy handed(&first, &SingleInstance::handOffReceived);
    QSignalSpy refused(&first, &SingleInstance::handOffRefused);

    {
        // While the Scope lives a dialog counts as open. The hand-off is refused but still
        // confirmed, and the window is still raised.
        ModalCount::Scope modal;
        EXPECT_TRUE(startSecondCopy(dir.path(), QStringLiteral("/tmp/a.nvx")).confirmed);
    }
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(handed.count(), 0);
    EXPECT_EQ(raised.count(), 1);

    // Once the dialog is gone hand-offs come through again.
    EXPECT_TRUE(startSecondCopy(dir.path(), QStringLiteral("/tmp/b.nvx")).confirmed);
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(handed.at(0).at(0).toString(), QStringLiteral("/tmp/b.nvx"));
}

TEST(SingleInstance, ASocketLeftByACrashedRunDoesNotBlockTheStart)
{
    RuntimeDir dir;
    SingleInstance copy(dir.path());
    // A bound socket file that nobody listens on, as a killed copy leaves it.
    const QByteArray name = copy.serverName().toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the name plus the terminating zero that the {} initialisation
    // provides.
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(name.toStdString()));

    EXPECT_TRUE(copy.tryBecomePrimary());
    EXPECT_TRUE(copy.isListening());
}

TEST(SingleInstance, TwoSimultaneousStartsMakeExactlyOneRunningCopy)
{
    RuntimeDir dir;
    for (int round = 0; round < 5; ++round) {
        std::atomic<int> primaries = 0;
        // The latch keeps both copies alive until both have decided, so the loser cannot succeed
        // after the winner has been destroyed.
        std::latch decided(2);
        auto start = [&] {
            SingleInstance copy(dir.path());
            if (copy.tryBecomePrimary())
                ++primaries;
            decided.arrive_and_wait(); // both copies exist until both have decided
        };
        // QThreads, because the winner's server sets up its socket notifier in its thread.
        std::unique_ptr<QThread> a(QThread::create(start));
        std::unique_ptr<QThread> b(QThread::create(start));
        a->start();
        b->start();
        ASSERT_TRUE(a->wait(20000));
        ASSERT_TRUE(b->wait(20000));
        EXPECT_EQ(primaries, 1) << "round " << round;
    }
}

TEST(SingleInstance, OtherUsersAndFoldersAreSeparate)
{
    RuntimeDir mine;
    RuntimeDir theirs;
    SingleInstance a(mine.path());
    SingleInstance b(theirs.path());
    // The name ends in "norvo-" plus the user id; separate folders give separate servers, so both
    // copies become primary.
    EXPECT_TRUE(a.serverName().endsWith(QStringLiteral("norvo-") + QString::number(::getuid())));
    EXPECT_TRUE(a.tryBecomePrimary());
    EXPECT_TRUE(b.tryBecomePrimary());
}

} // namespace
} // namespace norvo
