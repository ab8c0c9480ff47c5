/*
 * Runs the main window's tray icon and tray menu, the capture-flag items added to the Tools menu,
 * and the system key that brings back or sends away the window. setUp() needs the window and
 * session in place. It decides tray mode, builds both menus, watches the window for minimising and
 * sets up the system key: globally through GlobalHotKey when that grabs it, otherwise as
 * application-wide shortcuts. Items are kept in maps by id and refreshed from the session's
 * options and window state just before their menu shows. A toggled flag is written into the
 * session options, and SetSysMenuFlags then stores it in the system parameters.
 */
#include "mainwindow/ui/TrayIcon.h"

#include "mainwindow/ui/GlobalHotKey.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/frm1.h"
#include "platform/ModalCount.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "settings/SystemParms.h"
#include "settings/SystemParmsFile.h"
#include "widgets/ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace norvo {

namespace {

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

TrayIcon::TrayIcon(MainParts& parts, PostQueue& posts, QObject* parent)
    : QObject(parent), m_parts(parts), m_posts(posts)
{
    setObjectName(QStringLiteral("trayIcon"));
    // sysMenuItemChosen posts this message, so its flags are refreshed and stored here once the
    // queue delivers it.
    m_posts.on(MsgPost::kSetSysMenuFlags, [this] { SetSysMenuFlags(); });
    m_globalKey = new GlobalHotKey(this);
    // Queued: the press arrives inside the platform's event handling, and the window is shown,
    // hidden or minimised only after that has finished.
    connect(
        m_globalKey, &GlobalHotKey::pressed, this,
        [this](bool shift, bool alt) { systemKeyPressed(shift, alt); }, Qt::QueuedConnection);
    // Once the desktop holds the key, a press in Norvo's own windows comes from the desktop
    // too: the window shortcut would answer it twice.
    connect(m_globalKey, &GlobalHotKey::heldByDesktop, this, &TrayIcon::removeWindowKeys);
}

TrayIcon::~TrayIcon()
{
    // Releases the global key and deletes the tray icon; the menus belong to the window.
    remove();
}

CaptureFlags TrayIcon::flags() const
{
    return CaptureFlagsOf(m_parts.session->options());
}

TrayWindowState TrayIcon::windowState() const
{
    const frm1& w = *m_parts.window;
    // The quick link window is not part of this build: "Norvo! &Link" stays off.
    return {w.isVisible(), w.isMinimized(), w.isMaximized(), m_parts.session->dataLoaded(), false};
}

void TrayIcon::setUp()
{
    frm1& w = *m_parts.window;
    // Tray mode needs both the option and a system tray; without it, SendAway() minimises instead
    // of hiding.
    m_trayMode =
        m_parts.session->options().runFromTray() && QSystemTrayIcon::isSystemTrayAvailable();
    buildTrayMenu();
    if (m_trayMode) {
        m_icon = new QSystemTrayIcon(w.windowIcon(), this);
        m_icon->setContextMenu(m_menu);
        m_icon->setToolTip(q(TrayTip(w.caption().toStdString())));
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A click while a modal dialog is up is ignored. Only a plain trigger
                    // restores; the context menu is Qt's own.
                    if (ModalCount::value() > 0)
                        return;
                    if (reason == QSystemTrayIcon::Trigger)
                        RestoreMain();
                });
        connect(&w, &QWidget::windowTitleChanged, this, [this] {
            // The icon may already be deleted by remove() while the window still changes its
            // title.
            if (m_icon)
                m_icon->setToolTip(q(TrayTip(m_parts.window->caption().toStdString())));
        });
        m_icon->show();
    }
    w.installEventFilter(this);
    addWindowMenuItems();
    setSystemKey();
    updateTrayMenu();
    updateWindowMenu();
}

void TrayIcon::remove()
{
    m_globalKey->release();
    delete m_icon;
    m_icon = nullptr;
}

void TrayIcon::buildTrayMenu()
{
    // Built once, so a second setUp() adds nothing.
    if (m_menu)
        return;
    m_menu = new QMenu(m_parts.window);
    m_menu->setObjectName(QStringLiteral("popTrayRt"));
    for (const MenuItemInfo& item : TrayMenuItems()) {
        // A negative id stands for a separator.
        if (item.id < 0) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(text(item.caption));
        action->setObjectName(text(item.name));
        action->setCheckable(item.checkable);
        const int index = item.id;
        connect(action, &QAction::triggered, this, [this, index] { trayItemChosen(index); });
        m_trayItems[index] = action;
    }
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::updateTrayMenu);
}

void TrayIcon::addWindowMenuItems()
{
    QMenu* tools = m_parts.window->bands().menus.value(QStringLiteral("mTools"));
    // No Tools menu, or the items are already there: nothing is added.
    if (!tools || !m_windowItems.empty())
        return;
    tools->addSeparator();
    for (const MenuItemInfo& item : SysMenuItems()) {
        if (item.id < 0) {
            tools->addSeparator();
            continue;
        }
        QAction* action = tools->addAction(text(item.caption));
        action->setObjectName(text(item.name));
        action->setCheckable(item.checkable);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { sysMenuItemChosen(id); });
        m_windowItems[id] = action;
    }
    connect(tools, &QMenu::aboutToShow, this, &TrayIcon::updateWindowMenu);
}

void TrayIcon::updateTrayMenu()
{
    const TrayWindowState state = windowState();
    const CaptureFlags current = flags();
    // A modal dialog is up: the tray offers nothing until it closes.
    const bool modal = ModalCount::value() > 0;
    for (const auto& [index, action] : m_trayItems) {
        // Check marks are set even while items are disabled, so the menu still shows the current
        // flags.
        action->setEnabled(!modal && TrayItemEnabled(index, state, current));
        action->setChecked(TrayItemChecked(index, current));
    }
}

void TrayIcon::updateWindowMenu()
{
    const TrayWindowState state = windowState();
    const CaptureFlags current = flags();
    for (const auto& [id, action] : m_windowItems) {
        action->setEnabled(SysMenuItemEnabled(id, state, current));
        action->setChecked(SysMenuItemChecked(id, current));
    }
}

void TrayIcon::SetSysMenuFlags()
{
    updateTrayMenu();
    updateWindowMenu();
    // The quick link window, when it exists, takes the flags over; until then they are stored.
    storeFlags(flags());
}

void TrayIcon::storeFlags(const CaptureFlags& flags)
{
    OptionList options = m_parts.session->options();
    StoreCaptureFlags(options, flags);
    m_parts.session->setOptions(options);
    m_parts.system->parms().options = options.text();
    // A data set opened read-only leaves the installation's files as they were.
    if (!(m_parts.session->dataLoaded() && m_parts.session->readOnly()))
        (void)m_parts.system->WriteSystemParms(*m_parts.port);
}

void TrayIcon::trayItemChosen(int index)
{
    switch (index) {
    case TrayItem::kRestore:
        RestoreMain();
        break;
    case TrayItem::kMinimize:
        SendAway();
        break;
    case TrayItem::kMaximize:
        RestoreMain();
        m_parts.window->showMaximized();
        // RestoreMain first, so a window hidden in the tray is shown before it is maximised.
        break;
    case TrayItem::kClose:
        // Posted rather than done here, so the close runs after the menu's own handling.
        m_posts.post(MsgPost::kCloseWindow);
        break;
    case TrayItem::kLink:
        m_posts.post(KeyHook::kOpenLink);
        break;
    // Every other index is a capture flag. It is toggled in the session options, then
    // SetSysMenuFlags refreshes both menus and stores the flags.
    default: {
        OptionList options = m_parts.session->options();
        StoreCaptureFlags(options, ToggledCaptureFlag(index, flags()));
        m_parts.session->setOptions(options);
        SetSysMenuFlags();
    }
    }
}

void TrayIcon::sysMenuItemChosen(int id)
{
    if (id == SysMenuItem::kLink) {
        m_posts.post(KeyHook::kOpenLink);
        return;
    }
    // Unlike the tray menu, the refresh and the write to the system parameters are posted instead
    // of called.
    OptionList options = m_parts.session->options();
    StoreCaptureFlags(options, ToggledCaptureFlag(id, flags()));
    m_parts.session->setOptions(options);
    m_posts.post(MsgPost::kSetSysMenuFlags);
}

void TrayIcon::SendAway()
{
    frm1& w = *m_parts.window;
    if (m_trayMode)
        w.hide();
    else
        w.showMinimized();
}

void TrayIcon::RestoreMain()
{
    frm1& w = *m_parts.window;
    w.show();
    // Back as it was before: showNormal() would also undo a maximised window.
    if (w.isMinimized())
        w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    // raise and activate bring the window in front and give it the keyboard.
    w.raise();
    w.activateWindow();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // A minimise from the title bar sends the window to the tray in tray mode.
    if (m_trayMode && watched == m_parts.window && event->type() == QEvent::WindowStateChange &&
        m_parts.window->isMinimized())
        QTimer::singleShot(0, m_parts.window, [window = m_parts.window] {
            // The hide waits for the state change to finish. The state is checked again because
            // the window may have been restored in between; using the window as context drops the
            // call if it is destroyed.
            if (window->isMinimized())
                window->hide();
        });
    return QObject::eventFilter(watched, event);
}

void TrayIcon::removeWindowKeys()
{
    for (QShortcut* key : m_keys)
        delete key;
    m_keys.clear();
}

void TrayIcon::setSystemKey()
{
    // Both kinds of key are cleared first, so calling this again never leaves two.
    removeWindowKeys();
    m_globalKey->release();
    // 120 is "None"; 121 to 123 are F10 to F12.
    const std::int32_t code = m_parts.system->parms().systemKey;
    if (code < 121 || code > 123)
        return;
    // With the global key held, no window shortcuts are made.
    if (m_globalKey->grab(code))
        return;
    // For example, code 122 gives Key_F10 + 1, F11.
    const Qt::Key key = static_cast<Qt::Key>(Qt::Key_F10 + (code - 121));
    const auto add = [this, key](Qt::KeyboardModifiers modifiers, bool shift, bool alt) {
        auto* shortcut = new QShortcut(QKeyCombination(modifiers, key), m_parts.window);
        shortcut->setContext(Qt::ApplicationShortcut);
        shortcut->setObjectName(QStringLiteral("systemKey"));
        connect(shortcut, &QShortcut::activated, this,
                [this, shift, alt] { systemKeyPressed(shift, alt); });
        m_keys.push_back(shortcut);
    };
    // Plain, Shift and Alt variants; ApplicationShortcut makes them work in any of the program's
    // windows.
    add(Qt::NoModifier, false, false);
    add(Qt::ShiftModifier, true, false);
    add(Qt::AltModifier, false, true);
}

bool TrayIcon::systemKeyIsGlobal() const
{
    return m_globalKey->active();
}

void TrayIcon::systemKeyPressed(bool shift, bool alt)
{
    // Option 13 swaps the key with and without Shift.
    if (m_parts.session->options().invertSystemKey() && !alt)
        shift = !shift;
    if (alt || shift) {
        // The quick link window (capture mode 7 with Alt, 0 with Shift).
        m_posts.post(KeyHook::kOpenLink);
        return;
    }
    frm1& w = *m_parts.window;
    // The key toggles: a hidden, minimised or inactive window is brought back and focused; a
    // visible active one is sent away.
    if (!w.isVisible() || w.isMinimized() || !w.isActiveWindow()) {
        RestoreMain();
        m_posts.post(KeyHook::kFocusActive);
    } else {
        SendAway();
    }
}

} // namespace norvo
