#include "mainwindow/ui/SingleInstance.h"

#include "mainwindow/CommandLine.h"
#include "mainwindow/HandOffFile.h"
#include "platform/ModalCount.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace norvo {

namespace {

const QByteArray kHandOffMessage = QByteArrayLiteral("1174\n");
const QByteArray kRaiseMessage = QByteArrayLiteral("raise\n");
const QByteArray kCloseMessage = QByteArrayLiteral("close\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// Longer than any message; a peer that sends more without a line end is not a copy of Norvo.
constexpr qint64 kMaxMessage = 64;
// How long a start waits for another start's decision (or hand-off) to finish.
constexpr int kStartLockWaitMs = 10000;
constexpr int kConnectWaitMs = 1000;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(defaultRuntimeDir(), parent) {}

SingleInstance::SingleInstance(const QString& runtimeDir, QObject* parent)
    : QObject(parent), m_dir(runtimeDir)
{
}

SingleInstance::~SingleInstance()
{
    if (m_peer)
        m_peer->abort();
    releaseStartLock();
}

QString SingleInstance::defaultRuntimeDir()
{
    // Qt checks that the folder belongs to the user with mode 0700, and makes a private one
    // below the temporary folder when XDG_RUNTIME_DIR is not set.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

QString SingleInstance::serverName() const
{
    return m_dir + QStringLiteral("/norvo-") + QString::number(::getuid());
}

QString SingleInstance::handOffPath() const
{
    return m_dir + QLatin1Char('/') + QString::fromLatin1(HandOffFile::kFileName);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::tryBecomePrimary()
{
    if (m_primary)
        return true;
    m_startLock = std::make_unique<QLockFile>(serverName() + QStringLiteral(".lock"));
    // A lock left by a killed start is taken over once its process is gone (QLockFile checks
    // the process id), so it can only delay a start, never block it for good.
    if (!m_startLock->tryLock(kStartLockWaitMs))
        m_startLock.reset();

    auto probe = std::make_unique<QLocalSocket>();
    probe->connectToServer(serverName());
    if (probe->waitForConnected(kConnectWaitMs)) {
        m_peer = std::move(probe);
        return false; // the start lock is kept until handOver() has been answered
    }

    // Nobody answers: a socket file still there is a crashed run's and would make listen fail.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (!m_server->listen(serverName()))
        qWarning("Norvo: cannot listen on %s: %s", qPrintable(serverName()),
                 qPrintable(m_server->errorString()));
    m_primary = true;
    releaseStartLock();
    return true;
}

bool SingleInstance::handOver(const QString& commandLine, int timeoutMs)
{
    bool confirmed = false;
    if (!m_primary && m_peer && m_peer->state() == QLocalSocket::ConnectedState) {
        const CommandLine line(commandLine.toStdString());
        QByteArray message = kRaiseMessage;
        if (line.namesFiles() && HandOffFile(handOffPath().toStdString()).write(line.text()))
            message = kHandOffMessage;
        m_peer->write(message);
        if (m_peer->waitForBytesWritten(timeoutMs)) {
            while (!m_peer->canReadLine() && m_peer->waitForReadyRead(timeoutMs)) {
            }
            confirmed = m_peer->canReadLine() && m_peer->readLine() == kAnswer;
        }
        m_peer->disconnectFromServer();
    }
    m_peer.reset();
    releaseStartLock();
    return confirmed;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->canReadLine()) {
                const QByteArray message = socket->readLine(kMaxMessage);
                socket->readAll();
                handleMessage(socket, message);
            } else if (socket->bytesAvailable() > kMaxMessage) {
                socket->abort();
            }
        });
    }
}

void SingleInstance::handleMessage(QLocalSocket* socket, const QByteArray& message)
{
    if (message == kRaiseMessage || message == kHandOffMessage)
        emit raiseRequested();
    if (message == kCloseMessage)
        emit closeRequested();
    if (message == kHandOffMessage) {
        // A dialog is waiting for an answer: opening files now would put windows on top of it.
        if (ModalCount::value() > 0) {
            QApplication::beep();
            QApplication::beep();
            emit handOffRefused();
        } else if (auto line = HandOffFile(handOffPath().toStdString()).readFirstLine()) {
            emit handOffReceived(QString::fromStdString(*line));
        }
    }
    // Answered only after the file was read: the sender holds the start lock until then, so
    // no third copy can replace the file in between.
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
}

void SingleInstance::releaseStartLock()
{
    if (m_startLock) {
        m_startLock->unlock();
        m_startLock.reset();
    }
}

} // namespace norvo
