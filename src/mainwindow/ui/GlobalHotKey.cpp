/*
 * Holds a desktop-wide key so that a press anywhere emits pressed. Under X11, grab puts a passive
 * grab on every screen root for each keycode of the key's keysym under each modifier set from
 * SystemKeyModifierSets. A native event filter, installed once, then watches the matching presses
 * and releases. On Wayland it falls back to GlobalShortcutsPortal over the session bus; grab
 * returns false there, and a later bound(true) emits heldByDesktop. grab always calls release
 * first, so grabs are held only for the latest code, and release also resets the repeat state.
 */
#include "mainwindow/ui/GlobalHotKey.h"

#include "mainwindow/SystemKeyGrab.h"
#include "mainwindow/ui/GlobalShortcutsPortal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <memory>

#ifdef NORVO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace norvo {

#ifdef NORVO_HAVE_XCB
namespace {

// xcb replies are allocated with malloc, so they are freed with std::free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x11Connection()
{
    // On other platforms the connection is null and every X step is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct KeyboardTables
{
    std::vector<std::uint8_t> keycodes;
    std::uint16_t altBits = 0;
    std::uint16_t numLockBits = 0;
};

// The key codes of the keysym and the modifier bits of Alt and NumLock on the server's keyboard.
KeyboardTables readKeyboard(xcb_connection_t* c, std::uint32_t keysym)
{
    KeyboardTables tables;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::uint8_t first = setup->min_keycode;
    // For example, key codes 8 to 255 give a count of 248.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    Reply<xcb_get_keyboard_mapping_reply_t> keys(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr),
        &std::free);
    // Without a mapping reply the keycode list stays empty, and grabX11 reports that there is no
    // key.
    if (!keys)
        return tables;
    const std::span<const std::uint32_t> syms(
        xcb_get_keyboard_mapping_keysyms(keys.get()),
        static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(keys.get())));
    const std::uint8_t perKey = keys->keysyms_per_keycode;
    tables.keycodes = KeycodesOfKeysym(keysym, first, perKey, syms);

    Reply<xcb_get_modifier_mapping_reply_t> mods(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
    // Without a modifier map the keycodes are kept but both bit masks stay 0.
    if (!mods)
        return tables;
    const std::span<const std::uint8_t> map(
        xcb_get_modifier_mapping_keycodes(mods.get()),
        static_cast<std::size_t>(xcb_get_modifier_mapping_keycodes_length(mods.get())));
    const std::uint8_t perModifier = mods->keycodes_per_modifier;
    // Both Alt keys add to altBits.
    std::vector<std::uint8_t> alt = KeycodesOfKeysym(XKeysym::kAltLeft, first, perKey, syms);
    const std::vector<std::uint8_t> altRight =
        KeycodesOfKeysym(XKeysym::kAltRight, first, perKey, syms);
    alt.insert(alt.end(), altRight.begin(), altRight.end());
    tables.altBits = ModifierBitsOfKeycodes(alt, perModifier, map);
    tables.numLockBits = ModifierBitsOfKeycodes(
        KeycodesOfKeysym(XKeysym::kNumLock, first, perKey, syms), perModifier, map);
    return tables;
}

} // namespace
#endif

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("globalHotKey"));
}

GlobalHotKey::~GlobalHotKey()
{
    release();
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool GlobalHotKey::grab(std::int32_t code)
{
    release();
    // Keysym 0 means the code has no key, so nothing is grabbed.
    if (SystemKeyKeysym(code) == 0)
        return false;
    // true comes only from a successful X11 grab.
    if (grabX11(code))
        return true;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // The portal is made once and reused. bind answers later through bound, so grab still
        // returns false.
        if (!m_portal) {
            m_portal = new GlobalShortcutsPortal(QDBusConnection::sessionBus(), this);
            connect(m_portal, &GlobalShortcutsPortal::pressed, this, &GlobalHotKey::pressed);
            connect(m_portal, &GlobalShortcutsPortal::bound, this, [this](bool ok) {
                if (ok)
                    emit heldByDesktop();
            });
        }
        m_portal->bind(code);
    }
    return false;
}

bool GlobalHotKey::active() const
{
    // Active when X grabs are held or the portal reports itself active.
    return !m_grabs.empty() || (m_portal && m_portal->active());
}

bool GlobalHotKey::grabX11(std::int32_t code)
{
#ifdef NORVO_HAVE_XCB
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    const KeyboardTables tables = readKeyboard(c, SystemKeyKeysym(code));
    if (tables.keycodes.empty()) {
        qInfo("Norvo: the keyboard has no key for the system key; it works in Norvo's windows");
        return false;
    }
    // The bits are kept for nativeEventFilter, which reads the pressed modifiers with them.
    m_altBits = tables.altBits;
    m_numLockBits = tables.numLockBits;
    const std::vector<std::uint16_t> sets = SystemKeyModifierSets(m_altBits, m_numLockBits);
    // The key is grabbed on every screen's root window.
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem;
         xcb_screen_next(&screen)) {
        const xcb_window_t root = screen.data->root;
        for (const std::uint8_t keycode : tables.keycodes) {
            for (const std::uint16_t modifiers : sets) {
                // Events come relative to the root window (owner_events off), so a press in
                // Norvo's own windows is the system key as well, never a key typed into them.
                const xcb_void_cookie_t cookie = xcb_grab_key_checked(
                    c, 0, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                // Each grab is checked with a round trip. The first failure releases the grabs
                // already made, so grabs are never left partly in place.
                if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                    // BadAccess: another program holds this key.
                    qInfo("Norvo: the system key is taken by another program (X error %d); it "
                          "works in Norvo's windows",
                          static_cast<int>(error->error_code));
                    std::free(error);
                    release();
                    return false;
                }
                m_grabs.push_back({root, keycode, modifiers});
            }
        }
    }
    // The filter is installed only once and removed in the destructor.
    if (!m_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    return true;
#else
    (void)code;
    return false;
#endif
}

void GlobalHotKey::release()
{
    if (m_portal)
        m_portal->release();
#ifdef NORVO_HAVE_XCB
    if (m_grabs.empty())
        return;
    // When the application or its X connection is gone, the grabs are only forgotten.
    if (xcb_connection_t* c = QCoreApplication::instance() ? x11Connection() : nullptr) {
        for (const Grab& grab : m_grabs)
            xcb_ungrab_key(c, grab.keycode, grab.root, grab.modifiers);
        xcb_flush(c);
    }
#endif
    m_grabs.clear();
    m_down = 0;
    m_released = {};
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    (void)result;
#ifdef NORVO_HAVE_XCB
    if (m_grabs.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent through SendEvent; masking it lets those count as well.
    const auto type = static_cast<std::uint8_t>(event->response_type & ~0x80);
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Only the root window and keycode are matched here; SystemKeyPressOf checks the modifier
    // state.
    const bool ours = std::any_of(m_grabs.begin(), m_grabs.end(), [key](const Grab& grab) {
        return grab.root == key->event && grab.keycode == key->detail;
    });
    if (!ours)
        return false;
    // A key held down repeats: only the first press counts, or the window would flicker away
    // and back. The server repeats a press either alone or after a release of the same time.
    if (type == XCB_KEY_RELEASE) {
        m_down = 0;
        m_released = {key->detail, key->time};
    } else {
        // For example, holding the key gives a release at time t and a press at the same time t,
        // which is a repeat. A press while m_down already holds that keycode is also a repeat.
        const bool repeat = m_down == key->detail ||
                            (m_released.keycode == key->detail && m_released.time == key->time);
        m_down = key->detail;
        if (!repeat) {
            // SystemKeyPressOf may reject the state; otherwise its shift and alt flags are
            // emitted.
            if (const std::optional<SystemKeyPress> press =
                    SystemKeyPressOf(key->state, m_altBits, m_numLockBits))
                emit pressed(press->shift, press->alt);
        }
    }
    // Qt goes on to take the press's time as the latest user action (it delivers nothing for
    // the root window): without it, bringing the window forward could carry an older time than
    // the other program's focus change, and the server would refuse it.
    return false;
#else
    (void)eventType;
    (void)message;
    return false;
#endif
}

} // namespace norvo
