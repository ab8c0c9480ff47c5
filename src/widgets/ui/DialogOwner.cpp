#include "widgets/ui/DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace norvo {

namespace {

class Owner : public QObject
{
public:
    explicit Owner(QWidget* main) : QObject(main), m_main(main) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped, in time for the desktop to see
        // whose dialog it is.
        if (event->type() != QEvent::Show || !m_main || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->parentWidget() || dialog == m_main)
            return false;
        QWindow* handle = dialog->windowHandle();
        QWindow* mainHandle = m_main->windowHandle();
        if (handle && mainHandle && !handle->transientParent() && m_main->isVisible())
            handle->setTransientParent(mainHandle);
        return false;
    }

private:
    QPointer<QWidget> m_main;
};

} // namespace

void OwnParentlessDialogs(QWidget* main)
{
    if (!main || !qApp)
        return;
    qApp->installEventFilter(new Owner(main));
}

} // namespace norvo
