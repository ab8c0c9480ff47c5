/*
 * Delivers posted codes through Qt's event queue on this object. post() wraps a code in a private
 * event type, customEvent() unwraps it, and run() dispatches it. A handler registered with on() is
 * used first. Otherwise the code's table entry may name a command for the runner, and a refused or
 * unrun command beeps when the entry asks for that. close() sets a flag that is checked at posting
 * and at delivery, and it purges the events still queued.
 */
#include "mainwindow/ui/PostQueue.h"

#include <QCoreApplication>
#include <QEvent>

namespace norvo {

namespace {

// Registered once, at static initialisation, so its type id differs from every other registered
// custom event type.
const QEvent::Type kPostedCodeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedCodeEvent : public QEvent
{
public:
    explicit PostedCodeEvent(PostedCode code) : QEvent(kPostedCodeEvent), m_code(code) {}
    PostedCode code() const { return m_code; }

private:
    PostedCode m_code;
};

} // namespace

PostQueue::PostQueue(QObject* parent) : QObject(parent) {}

PostQueue::~PostQueue() = default;

void PostQueue::post(PostedCode code)
{
    if (m_closed)
        return;
    // postEvent takes ownership of the heap event and deletes it after delivery, so nothing here
    // frees it.
    QCoreApplication::postEvent(this, new PostedCodeEvent(code));
}

void PostQueue::on(PostedCode code, std::function<void()> handler)
{
    // Registering the same code twice replaces the earlier handler.
    m_handlers[code] = std::move(handler);
}

void PostQueue::close()
{
    m_closed = true;
    // Removes only events of this type that are addressed to this object.
    QCoreApplication::removePostedEvents(this, kPostedCodeEvent);
}

void PostQueue::customEvent(QEvent* event)
{
    if (event->type() != kPostedCodeEvent) {
        QObject::customEvent(event);
        return;
    }
    // Checked again at delivery as well as at posting.
    if (!m_closed)
        run(static_cast<PostedCodeEvent*>(event)->code());
}

void PostQueue::run(PostedCode code)
{
    if (const auto handler = m_handlers.find(code); handler != m_handlers.end()) {
        handler->second();
        return;
    }
    const PostedCodeInfo* info = FindPostedCode(code);
    if (!info)
        return;
    // done stays false when the entry names no command or no runner is set, so those cases count
    // as refused for the beep.
    bool done = false;
    if (!info->command.empty() && m_runCommand)
        done = m_runCommand(QString::fromLatin1(info->command.data(),
                                                static_cast<qsizetype>(info->command.size())));
    if (!done && info->beepWhenRefused && m_beep)
        m_beep();
}

} // namespace norvo
