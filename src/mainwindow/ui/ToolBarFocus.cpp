#include "mainwindow/ui/ToolBarFocus.h"

#include <QChildEvent>
#include <QMainWindow>
#include <QToolBar>

namespace norvo {

namespace {

class NoFocusFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A bar makes its buttons as actions arrive, and again when its layout is reloaded.
        if (event->type() == QEvent::ChildPolished)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->setFocusPolicy(Qt::NoFocus);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeepToolBarsOutOfFocus(QMainWindow* window)
{
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        bar->setFocusPolicy(Qt::NoFocus);
        for (QWidget* child : bar->findChildren<QWidget*>())
            child->setFocusPolicy(Qt::NoFocus);
        bar->installEventFilter(new NoFocusFilter(bar));
    }
}

} // namespace norvo
