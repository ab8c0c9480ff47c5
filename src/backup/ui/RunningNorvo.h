#pragma once
// The running Norvo as the backup and restore utilities see it: it listens on the local socket
// of its single-instance check (mainwindow/ui/SingleInstance.h, "<runtime folder>/norvo-<uid>"),
// so it runs exactly when that socket answers. Asked to close, it closes its window as the
// window manager would ask it to (saving what is open) and ends; the socket goes with it.
#include <QString>

namespace norvo {

class RunningNorvo
{
public:
    // The per-user runtime folder the running copy listens in.
    RunningNorvo();
    explicit RunningNorvo(QString runtimeDir) : m_dir(std::move(runtimeDir)) {}

    QString serverName() const;
    bool isRunning() const;
    // Asks the running copy to close; true when it took the request.
    bool requestClose(int timeoutMs = 5000) const;
    // Waits until nothing answers any more; false when it still runs after the time.
    bool waitUntilEnded(int timeoutMs) const;

private:
    QString m_dir;
};

} // namespace norvo
