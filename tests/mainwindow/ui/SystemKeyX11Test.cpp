// The system key held desktop-wide on a real X server (a private Xvfb, see x11_test_main.cpp):
// another X client holds the focus and the key is sent through the XTEST extension, as a key
// typed on the keyboard would come. The grab follows the stored key, gives way to another
// program that holds the key, and is released when the key changes and when Norvo ends.

#include "RunningWindow.h"
#include "mainwindow/SystemKeyGrab.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/TrayIcon.h"
#include "session/PostedCodes.h"
#include "settings/OptionList.h"
#include "settings/SystemParmsFile.h"

#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <span>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace norvo;

namespace {

constexpr std::uint32_t kShiftLeft = 0xffe1;
constexpr std::uint32_t kCapsLock = 0xffe5;

#define SKIP_WITHOUT_X11()                                                                         \
    do {                                                                                           \
        if (qEnvironmentVariableIsSet("NORVO_TEST_NO_X11"))                                        \
            GTEST_SKIP() << qPrintable(qEnvironmentVariable("NORVO_TEST_NO_X11"));                 \
    } while (false)

// Another program on the same display: its own connection and window.
class OtherClient
{
public:
    OtherClient()
    {
        m_c = xcb_connect(nullptr, nullptr);
        EXPECT_EQ(xcb_connection_has_error(m_c), 0);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        const std::uint8_t first = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(
            m_c, xcb_get_keyboard_mapping(m_c, first, count), nullptr);
        EXPECT_NE(reply, nullptr);
        if (reply) {
            const std::span<const std::uint32_t> syms(
                xcb_get_keyboard_mapping_keysyms(reply),
                static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(reply)));
            for (const std::uint32_t sym : {XKeysym::kF11, XKeysym::kF12, kShiftLeft,
                                            XKeysym::kAltLeft, kCapsLock, XKeysym::kNumLock}) {
                const auto codes = KeycodesOfKeysym(sym, first, reply->keysyms_per_keycode, syms);
                EXPECT_FALSE(codes.empty()) << std::hex << sym;
                m_keycodes[sym] = codes.empty() ? 0 : codes.front();
            }
            std::free(reply);
        }
    }
    ~OtherClient() { xcb_disconnect(m_c); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // A window of its own, mapped and given the input focus.
    void focusOwnWindow()
    {
        m_window = xcb_generate_id(m_c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, 600, 400, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_c, m_window);
        sync();
        EXPECT_EQ(checked(xcb_set_input_focus_checked(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, m_window,
                                                      XCB_CURRENT_TIME)),
                  0);
    }
    std::uint16_t modifierState()
    {
        auto* reply = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
        const std::uint16_t mask = reply ? reply->mask : 0xffff;
        std::free(reply);
        return mask;
    }
    bool hasFocus()
    {
        auto* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        const bool mine = reply && reply->focus == m_window;
        std::free(reply);
        return mine;
    }

    // The key held down past the server's repeat delay, then let go.
    void hold(std::uint32_t key, int milliseconds)
    {
        fake(XCB_KEY_PRESS, key);
        sync();
        QTest::qWait(milliseconds);
        fake(XCB_KEY_RELEASE, key);
        sync();
    }

    // The key typed with the modifier keys held (keysyms), through XTEST.
    void type(std::uint32_t key, std::vector<std::uint32_t> held = {})
    {
        for (const std::uint32_t sym : held)
            fake(XCB_KEY_PRESS, sym);
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            fake(XCB_KEY_RELEASE, *it);
        sync();
    }

    // The X error code of grabbing the key on the root window (0 when this client now holds it).
    int grab(std::uint32_t key, std::uint16_t modifiers = 0)
    {
        return checked(xcb_grab_key_checked(m_c, 0, m_root, modifiers, m_keycodes[key],
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    void ungrab(std::uint32_t key, std::uint16_t modifiers = 0)
    {
        xcb_ungrab_key(m_c, m_keycodes[key], m_root, modifiers);
        sync();
    }

private:
    void fake(std::uint8_t type, std::uint32_t sym)
    {
        xcb_test_fake_input(m_c, type, m_keycodes[sym], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    int checked(xcb_void_cookie_t cookie)
    {
        xcb_generic_error_t* error = xcb_request_check(m_c, cookie);
        const int code = error ? error->error_code : 0;
        std::free(error);
        return code;
    }
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    std::map<std::uint32_t, xcb_keycode_t> m_keycodes;
};

constexpr int kBadAccess = 10;

struct KeyedWindow
{
    explicit KeyedWindow(std::int32_t key, bool invert = false)
    {
        SystemParmsFile file(run.install.appDir);
        EXPECT_TRUE(file.ReadSystemParms(run.install.port));
        file.parms().systemKey = key;
        if (invert) {
            OptionList options(file.parms().options);
            options.setFlag(OptionList::InvertSystemKey, true);
            file.parms().options = options.text();
        }
        EXPECT_TRUE(file.WriteSystemParms(run.install.port));
        run.start();
        tray = run.controller->findChild<TrayIcon*>();
        posts = &run.controller->posts();
        EXPECT_TRUE(tray && posts);
        posts->on(KeyHook::kOpenLink, [this] { ++linkOpened; });
        run.w().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&run.w()));
    }
    bool active()
    {
        return QTest::qWaitFor([this] { return run.w().isActiveWindow(); }, 5000);
    }

    test::RunningWindow run;
    TrayIcon* tray = nullptr;
    PostQueue* posts = nullptr;
    int linkOpened = 0;
};

TEST(SystemKeyX11, ThePlainKeyBringsNorvoBackWhileAnotherProgramHasTheFocus)
{
    SKIP_WITHOUT_X11();
    KeyedWindow norvo(123);
    ASSERT_TRUE(norvo.tray->systemKeyIsGlobal());
    OtherClient other;

    for (const bool minimised : {false, true}) {
        if (minimised)
            norvo.run.w().showMinimized();
        other.focusOwnWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !norvo.run.w().isActiveWindow(); }, 5000));
        ASSERT_TRUE(other.hasFocus());
        other.type(XKeysym::kF12);
        EXPECT_TRUE(norvo.active()) << minimised;
        EXPECT_FALSE(norvo.run.w().isMinimized());
        EXPECT_FALSE(other.hasFocus());
    }
    // With Norvo in front the same key sends it away (no tray here: minimised).
    other.type(XKeysym::kF12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return norvo.run.w().isMinimized(); }, 5000));

    // CapsLock and NumLock on change nothing (the press arrives with their bits set).
    other.type(kCapsLock);
    other.type(XKeysym::kNumLock);
    ASSERT_EQ(other.modifierState() & XModifier::kLock, XModifier::kLock);
    other.focusOwnWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !norvo.run.w().isActiveWindow(); }, 5000));
    other.type(XKeysym::kF12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !norvo.run.w().isMinimized(); }, 5000));
    EXPECT_TRUE(norvo.active());
    other.type(kCapsLock);
    other.type(XKeysym::kNumLock);

    // Held down, the key acts once: Norvo goes away and stays away.
    other.hold(XKeysym::kF12, 1200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return norvo.run.w().isMinimized(); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(norvo.run.w().isMinimized());
    EXPECT_EQ(norvo.linkOpened, 0);
}

TEST(SystemKeyX11, ShiftAndAltOpenTheLinkWindowAndOption13SwapsShift)
{
    SKIP_WITHOUT_X11();
    struct Case
    {
        bool invert;
        std::vector<std::uint32_t> held;
        bool opensLink;
    };
    const std::vector<Case> cases{
        {false, {kShiftLeft}, true}, {false, {XKeysym::kAltLeft}, true}, {false, {}, false},
        {true, {kShiftLeft}, false}, {true, {XKeysym::kAltLeft}, true},  {true, {}, true},
    };
    for (const Case& c : cases) {
        KeyedWindow norvo(122, c.invert); // F11
        ASSERT_TRUE(norvo.tray->systemKeyIsGlobal());
        OtherClient other;
        other.focusOwnWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !norvo.run.w().isActiveWindow(); }, 5000));
        other.type(XKeysym::kF11, c.held);
        const std::string what = std::string(c.invert ? "inverted " : "") +
                                 (c.held.empty() ? "alone" : std::to_string(c.held.front()));
        if (c.opensLink) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return norvo.linkOpened == 1; }, 5000)) << what;
            EXPECT_TRUE(other.hasFocus()) << what;
        } else {
            EXPECT_TRUE(norvo.active()) << what;
            EXPECT_EQ(norvo.linkOpened, 0) << what;
        }
    }
}

TEST(SystemKeyX11, TheGrabFollowsTheStoredKeyAndEndsWithNorvo)
{
    SKIP_WITHOUT_X11();
    OtherClient other;
    {
        KeyedWindow norvo(123);
        ASSERT_TRUE(norvo.tray->systemKeyIsGlobal());
        // Every form is held, with the lock keys too.
        EXPECT_EQ(other.grab(XKeysym::kF12), kBadAccess);
        EXPECT_EQ(other.grab(XKeysym::kF12, XModifier::kShift | XModifier::kLock), kBadAccess);
        EXPECT_EQ(other.grab(XKeysym::kF12, XModifier::kMod1 | XModifier::kMod2), kBadAccess);
        EXPECT_EQ(other.grab(XKeysym::kF11), 0);
        other.ungrab(XKeysym::kF11);

        // The options choose F11: F12 is free again, F11 taken.
        norvo.run.install.system->parms().systemKey = 122;
        norvo.tray->setSystemKey();
        EXPECT_TRUE(norvo.tray->systemKeyIsGlobal());
        EXPECT_EQ(other.grab(XKeysym::kF12, XModifier::kShift), 0);
        other.ungrab(XKeysym::kF12, XModifier::kShift);
        EXPECT_EQ(other.grab(XKeysym::kF11, XModifier::kShift), kBadAccess);

        // And then none: nothing is held.
        norvo.run.install.system->parms().systemKey = 120;
        norvo.tray->setSystemKey();
        EXPECT_FALSE(norvo.tray->systemKeyIsGlobal());
        EXPECT_EQ(other.grab(XKeysym::kF11, XModifier::kShift), 0);
        other.ungrab(XKeysym::kF11, XModifier::kShift);

        norvo.run.install.system->parms().systemKey = 123;
        norvo.tray->setSystemKey();
        EXPECT_EQ(other.grab(XKeysym::kF12), kBadAccess);
    }
    // Norvo has ended: the key is free.
    EXPECT_EQ(other.grab(XKeysym::kF12), 0);
}

TEST(SystemKeyX11, AKeyHeldByAnotherProgramStaysAWindowShortcut)
{
    SKIP_WITHOUT_X11();
    OtherClient other;
    // Only the Alt form is taken: Norvo's grabs of the plain and Shift forms, made before it
    // met the taken one, are given back as well.
    ASSERT_EQ(other.grab(XKeysym::kF12, XModifier::kMod1), 0);
    KeyedWindow norvo(123);
    EXPECT_FALSE(norvo.tray->systemKeyIsGlobal());
    OtherClient third;
    EXPECT_EQ(third.grab(XKeysym::kF12), 0);
    EXPECT_EQ(third.grab(XKeysym::kF12, XModifier::kShift), 0);
    third.ungrab(XKeysym::kF12);
    third.ungrab(XKeysym::kF12, XModifier::kShift);

    // In Norvo's own window the key still works.
    norvo.run.w().activateWindow();
    ASSERT_TRUE(norvo.active());
    QTest::keyClick(&norvo.run.w(), Qt::Key_F12);
    EXPECT_TRUE(norvo.run.w().isMinimized());
}

} // namespace
