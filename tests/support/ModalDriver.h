#pragma once
// Acts on a modal dialog from inside its exec() loop. Construct the driver with what to do, then
// call the function that opens the dialog; the driver waits (polling the event loop) for the
// modal widget to appear and hands it over. Should the action leave the dialog open, the driver
// fails the test and closes it, so a broken dialog cannot hang the suite. The destructor stops
// the driver, so one that never found its dialog cannot act on a later test's.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace norvo::test {

class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget*)> act, int timeoutMs = 5000)
        : m_act(std::move(act)), m_deadline(timeoutMs)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~ModalDriver() { m_timer.stop(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool acted() const { return m_acted; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            m_timer.stop();
            m_acted = true;
            QPointer<QWidget> watched(modal);
            m_act(modal);
            if (watched && watched->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                if (auto* dialog = qobject_cast<QDialog*>(watched.data()))
                    dialog->reject();
            }
            return;
        }
        if (m_deadline.hasExpired()) {
            m_timer.stop();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    }

    std::function<void(QWidget*)> m_act;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_acted = false;
};

// The named child of a dialog; fails the test when it is missing.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no child named " << name;
    return found;
}

} // namespace norvo::test
