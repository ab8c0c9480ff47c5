#pragma once
// The system key as a desktop-wide shortcut: on X11 a passive grab of the key on the root window
// in its three forms (alone, with Shift, with Alt), so the key reaches Norvo whichever program
// has the focus. Where that is not possible (another desktop, no X11 support compiled in, or
// another program already holds the key) grab() says so and the caller keeps the key as a
// shortcut of its own windows.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <vector>

namespace norvo {

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Grabs the stored system key code (121 to 123, F10 to F12) after releasing any earlier
    // grab; false, with nothing held, when the key cannot be had desktop-wide.
    bool grab(std::int32_t code);
    void release();
    bool active() const { return !m_grabs.empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void pressed(bool shift, bool alt);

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
    bool m_filtering = false;
};

} // namespace norvo
