#pragma once
// The system key as a desktop-wide shortcut in its three forms (alone, with Shift, with Alt), so
// the key reaches Norvo whichever program has the focus: on X11 a passive grab of the key on the
// root window, on Wayland the desktop's global-shortcuts portal. Where that is not possible (no
// X11 support compiled in, no portal, or another program already holds the key) the caller keeps
// the key as a shortcut of its own windows.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <vector>

namespace norvo {

class GlobalShortcutsPortal;

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Grabs the stored system key code (121 to 123, F10 to F12) after releasing any earlier
    // grab; true when the key is held now (X11). On Wayland the portal answers later, through
    // heldByDesktop(); until then, and when it refuses, nothing is held.
    bool grab(std::int32_t code);
    void release();
    bool active() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void pressed(bool shift, bool alt);
    // The portal has bound the key: the window shortcut is no longer needed.
    void heldByDesktop();

private:
    struct Grab
    {
        std::uint32_t root = 0;
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    bool grabX11(std::int32_t code);

    std::vector<Grab> m_grabs;
    std::uint16_t m_altBits = 0;
    std::uint16_t m_numLockBits = 0;
    std::uint8_t m_down = 0; // the key code held down, 0 for none
    struct
    {
        std::uint8_t keycode = 0;
        std::uint32_t time = 0;
    } m_released; // the last release, to tell a repeat from a new press
    bool m_filtering = false;
    GlobalShortcutsPortal* m_portal = nullptr;
};

} // namespace norvo
