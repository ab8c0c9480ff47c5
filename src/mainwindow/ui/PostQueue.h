#pragma once
// The main window's two deferred-action queues (session/PostedCodes.h) as queued Qt events on
// one object: a code posted during a handler runs after that handler has returned, codes run in
// the order they were posted (both queues share the one event queue, as both shared the one
// message loop), and once the window closes the codes still waiting are dropped with it.
//
// A code runs the handler registered for it; else the command its table entry names, which the
// command table may refuse; else nothing. A refused or missing action beeps where the table
// says the user asked for it.

#include "session/PostedCodes.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace norvo {

class PostQueue : public QObject
{
    Q_OBJECT

public:
    explicit PostQueue(QObject* parent = nullptr);
    ~PostQueue() override;

    void post(PostedCode code);
    void on(PostedCode code, std::function<void()> handler);
    bool handles(PostedCode code) const { return m_handlers.contains(code); }
    // Runs a command of the command table by name; false when the table refused it.
    void setCommandRunner(std::function<bool(const QString& command)> runner)
    {
        m_runCommand = std::move(runner);
    }
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // The window is closing: what is still queued is dropped and nothing more is taken.
    void close();
    bool closed() const { return m_closed; }
    // Runs a code at once, as the queue would (tests, and callers already deferred).
    void run(PostedCode code);

protected:
    void customEvent(QEvent* event) override;

private:
    std::map<PostedCode, std::function<void()>> m_handlers;
    std::function<bool(const QString&)> m_runCommand;
    std::function<void()> m_beep;
    bool m_closed = false;
};

} // namespace norvo
