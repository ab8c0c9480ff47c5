/*
 * Finds and talks to a running Norvo through its per-user local socket. isRunning only tests
 * whether a connection is accepted; requestClose sends a close line and checks for an ok line;
 * waitUntilEnded polls isRunning until nothing answers.
 */
#include "backup/ui/RunningNorvo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace norvo {

namespace {

constexpr int kConnectWaitMs = 500;

} // namespace

RunningNorvo::RunningNorvo()
{
    // The same folder the running copy chose (SingleInstance::defaultRuntimeDir).
    m_dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_dir.isEmpty())
        m_dir = QDir::tempPath();
}

QString RunningNorvo::serverName() const
{
    // With a user id of 1000, the name is the folder followed by /norvo-1000.
    return m_dir + QStringLiteral("/norvo-") + QString::number(::getuid());
}

bool RunningNorvo::isRunning() const
{
    QLocalSocket probe;
    probe.connectToServer(serverName());
    bool answered = probe.waitForConnected(kConnectWaitMs);
    probe.abort();
    return answered;
}

bool RunningNorvo::requestClose(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write("close\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Each wait may take up to timeoutMs, so a reply that arrives in pieces can take longer in
    // total.
    while (!socket.canReadLine() && socket.waitForReadyRead(timeoutMs)) {
    }
    bool taken = socket.canReadLine() && socket.readLine() == "ok\n";
    socket.abort();
    return taken;
}

bool RunningNorvo::waitUntilEnded(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (isRunning()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Each round costs up to the 500 ms connect wait plus this pause, so the deadline is
        // checked only that often.
        QThread::msleep(100);
    }
    return true;
}

} // namespace norvo
