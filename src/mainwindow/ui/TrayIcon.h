#pragma once
// The notification-area icon with its menu popTrayRt, the capture items that the window offers
// in its Tools menu (the desktop gives a program no system menu of its own to extend), sending
// the window away and back, and the system key.
//
// Tray mode is option 12 where the desktop has a tray. Without a tray (many desktops, and every
// headless run) the program is complete without it: the window stays an ordinary window with a
// taskbar entry, sending it away minimises it, and the capture items stay in the Tools menu.
//
// The system key is grabbed desktop-wide where the desktop allows it (GlobalHotKey), so it works
// whichever program has the focus; elsewhere, or when another program holds the key, it is a
// shortcut of Norvo's own windows.

#include "mainwindow/TrayMenu.h"
#include "mainwindow/ui/MainParts.h"

#include <QObject>
#include <QPointer>
#include <map>

class QAction;
class QMenu;
class QShortcut;
class QSystemTrayIcon;

namespace norvo {

class GlobalHotKey;
class PostQueue;

class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(MainParts& parts, PostQueue& posts, QObject* parent);
    ~TrayIcon() override;

    // Once the options are read: the tray icon in tray mode, the Tools menu's items, the flags'
    // marks and the system key.
    void setUp();
    // At shutdown.
    void remove();

    bool trayMode() const { return m_trayMode; }
    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* trayMenu() const { return m_menu; }

    CaptureFlags flags() const;
    void SetSysMenuFlags();
    void SendAway();
    void RestoreMain();
    // A tray item (index) or a window menu item (512..515) chosen.
    void trayItemChosen(int index);
    void sysMenuItemChosen(int id);
    // The state the menus' rules are asked with.
    TrayWindowState windowState() const;
    // Binds the stored system key again, releasing the old one: at start and whenever the
    // options change it.
    void setSystemKey();
    // Whether the key is held desktop-wide rather than as a window shortcut.
    bool systemKeyIsGlobal() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTrayMenu();
    void addWindowMenuItems();
    void updateTrayMenu();
    void updateWindowMenu();
    void removeWindowKeys();
    void systemKeyPressed(bool shift, bool alt);
    void storeFlags(const CaptureFlags& flags);

    MainParts& m_parts;
    PostQueue& m_posts;
    bool m_trayMode = false;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    std::map<int, QAction*> m_trayItems;
    std::map<int, QAction*> m_windowItems;
    std::vector<QShortcut*> m_keys;
    GlobalHotKey* m_globalKey = nullptr;
};

} // namespace norvo
