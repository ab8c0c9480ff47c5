#pragma once
// One running copy per user. The first copy listens on a local socket in the per-user runtime
// folder (the name carries the user id, and the folder is the user's own, so another user's
// copy is never found and cannot squat on the name). A later copy finds it listening, writes
// its command line to the hand-off file next to the socket (HandOffFile) when the line names
// files, and sends a one-line message: "1174" (read the hand-off file and raise the window) or
// "raise". The running copy answers "ok" once it has read the file, and the later copy ends.
// The backup utility sends "close" to ask the running copy to close its window (as the window
// manager would) before it saves the data sets; it then waits for the socket to go away.
//
// Two copies started at the same moment decide under a lock file, so exactly one of them
// becomes the running copy; a secondary keeps that lock until its hand-off was answered, so a
// third copy cannot overwrite the hand-off file before it was read. A socket left behind by a
// crashed run answers nobody and is removed before listening.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace norvo {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Works in the per-user runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(QObject* parent = nullptr);
    // Works in `runtimeDir` (tests give each run its own folder of mode 0700).
    explicit SingleInstance(const QString& runtimeDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultRuntimeDir();
    QString serverName() const;  // full path of the socket: <dir>/norvo-<uid>
    QString handOffPath() const; // <dir>/norvo_go

    // True when this copy is now the running one. False when another copy answers; this copy
    // then calls handOver() and ends. Should listening fail for another reason, this copy runs
    // anyway (true), only without receiving hand-offs: better than not starting at all.
    bool tryBecomePrimary();
    bool isPrimary() const { return m_primary; }
    bool isListening() const;

    // In a secondary copy: hands the command line to the running copy (the file only when the
    // line names files, that is, it is not empty and does not begin with "\") and asks it to
    // come to the front. True when the running copy confirmed within the time.
    bool handOver(const QString& commandLine, int timeoutMs = 5000);

signals:
    // The running copy: a later start asked for the window to be restored and activated.
    void raiseRequested();
    // The running copy: the first line of the hand-off file, while no modal dialog is open.
    void handOffReceived(const QString& line);
    // The running copy: a hand-off arrived while a modal dialog was open; it was refused with
    // two beeps and the line was not kept.
    void handOffRefused();
    // The running copy: the backup utility asked the window to close.
    void closeRequested();

private:
    void acceptConnections();
    void handleMessage(QLocalSocket* socket, const QByteArray& message);
    void releaseStartLock();

    QString m_dir;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLocalSocket> m_peer;
    std::unique_ptr<QLockFile> m_startLock;
    bool m_primary = false;
};

} // namespace norvo
