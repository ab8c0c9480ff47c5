// The system key through the global-shortcuts portal, against a stand-in portal on a private
// D-Bus bus (a dbus-daemon started for the test): the session and the three shortcuts asked
// for, activations turned into presses, a refusal, a desktop without the portal, and the
// session closed when the key changes.

#include "mainwindow/ui/GlobalShortcutsPortal.h"

#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace {

// The portal object path: the fake is exported here, its Activated signal is sent from here, and
// session and request paths are built under it.
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One object per created session, exported at the session path so that the client's Close call
// reaches it; closed counts those calls for the tests to wait on.
class FakeSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    using QObject::QObject;
    int closed = 0;

public slots:
    void Close() { ++closed; }
};

// What the portal of a desktop does, as far as Norvo uses it.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
    // The connection is kept to export session objects and to send signals on it.
    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    uint bindAnswer = 0; // 0 granted, 1 the user declined
    // Path of the latest session: BindShortcuts checks the handle against it and activate() uses
    // it by default.
    QString session;
    // Replaced by each BindShortcuts call with the list the client asked for.
    PortalShortcuts shortcuts;
    // Every session in creation order; each is a child of this portal and goes with it.
    std::vector<FakeSession*> sessions;

    // Emits Activated with a session path, the shortcut id, a timestamp of 1 and empty options; an
    // empty inSession means the latest session.
    void activate(const QString& id, const QString& inSession = {})
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            kPortalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(inSession.isEmpty() ? session : inSession))
               << id << qulonglong(1) << QVariantMap();
        m_bus.send(signal);
    }

public slots:
    // Builds the session path from the caller's name and its session_handle_token, exports a
    // FakeSession there and answers through a request with response 0 and the session_handle
    // result. For caller ":1.42" and token "abc" the path is
    // "/org/freedesktop/portal/desktop/session/1_42/abc".
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        session = QStringLiteral("%1/session/%2/%3")
                      .arg(kPortalPath, sender(message),
                           options.value(QStringLiteral("session_handle_token")).toString());
        auto* object = new FakeSession(this);
        m_bus.registerObject(session, object, QDBusConnection::ExportAllSlots);
        sessions.push_back(object);
        return answer(message, options, 0, {{QStringLiteral("session_handle"), session}});
    }
    // Checks that the handle is the latest session, keeps the asked shortcuts and answers with
    // bindAnswer and no results.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& handle,
                                  const QList<norvo::PortalShortcut>& asked,
                                  const QString& parentWindow, const QVariantMap& options,
                                  const QDBusMessage& message)
    {
        (void)parentWindow;
        EXPECT_EQ(handle.path(), session);
        shortcuts = asked;
        return answer(message, options, bindAnswer, {});
    }

private:
    static QString sender(const QDBusMessage& message)
    {
        // Drops the leading character of the unique name and turns its dots into underscores, so
        // ":1.42" gives "1_42".
        return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    }
    // The request object's Response, sent once the call itself has been answered.
    QDBusObjectPath answer(const QDBusMessage& message, const QVariantMap& options, uint response,
                           const QVariantMap& results)
    {
        const QString path = QStringLiteral("%1/request/%2/%3")
                                 .arg(kPortalPath, sender(message),
                                      options.value(QStringLiteral("handle_token")).toString());
        // The lambda holds copies of path, response and results because it runs after this method
        // has returned.
        QTimer::singleShot(0, this, [this, path, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << response << results;
            m_bus.send(signal);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

// A private bus with Norvo's connection and, when asked, the stand-in portal's.
struct PrivateBus
{
    // If dbus-daemon is not found, or does not start and print within ten seconds, address stays
    // empty and START_BUS skips the test.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // A bus of its own that starts no services: a portal installed on the machine must not
        // answer in the stand-in's place.
        const std::string config = dir.file("bus.conf");
        // Listens on a socket in the temporary directory and lets any client send, eavesdrop and
        // own any name, which the fake needs to own org.freedesktop.portal.Desktop.
        TempDir::writeTo(config, "<busconfig><type>session</type>"
                                 "<listen>unix:dir=" +
                                     dir.path().string() +
                                     "</listen>"
                                     "<auth>EXTERNAL</auth><policy context=\"default\">"
                                     "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                     "</policy></busconfig>");
        // --nofork keeps the daemon as this child so that terminate() stops it, and
        // --print-address=1 writes the bus address to standard output, read as the first line
        // below.
        process.start(daemon, {QStringLiteral("--config-file=") + QString::fromStdString(config),
                               QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!process.waitForStarted() || !process.waitForReadyRead(10000))
            return;
        address = QString::fromUtf8(process.readLine()).trimmed();
    }
    // Both named connections are dropped before the daemon is stopped.
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("norvo"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        process.terminate();
        process.waitForFinished();
    }
    QDBusConnection connect(const QString& name)
    {
        return QDBusConnection::connectToBus(address, name);
    }
    FakePortal* startPortal()
    {
        QDBusConnection bus = connect(QStringLiteral("portal"));
        // The shortcut types are registered before exporting, so that BindShortcuts can receive
        // the list of PortalShortcut.
        RegisterPortalShortcutTypes();
        portal = std::make_unique<FakePortal>(bus);
        EXPECT_TRUE(bus.registerObject(kPortalPath, portal.get(), QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return portal.get();
    }

    TempDir dir;
    QProcess process;
    QString address;
    std::unique_ptr<FakePortal> portal;
};

// Records, in order, each pressed signal as (shift, alt) and each bound result.
struct Presses
{
    explicit Presses(GlobalShortcutsPortal& portal)
    {
        QObject::connect(&portal, &GlobalShortcutsPortal::pressed, &portal,
                         [this](bool shift, bool alt) {
                             seen.push_back({shift, alt});
                         });
        QObject::connect(&portal, &GlobalShortcutsPortal::bound, &portal,
                         [this](bool ok) { answers.push_back(ok); });
    }
    std::vector<std::pair<bool, bool>> seen;
    std::vector<bool> answers;
};

// Not wrapped in braces: it declares bus in the enclosing scope, where the test goes on to use it.
#define START_BUS(bus)                                                                             \
    PrivateBus bus;                                                                                \
    if (bus.address.isEmpty())                                                                     \
    GTEST_SKIP() << "dbus-daemon is missing (apt-get install dbus-daemon)"

TEST(GlobalShortcutsPortal, BindsTheThreeFormsAndTurnsActivationsIntoPresses)
{
    START_BUS(bus);
    FakePortal* fake = bus.startPortal();
    GlobalShortcutsPortal portal(bus.connect(QStringLiteral("norvo")));
    Presses presses(portal);

    // The key 123 is expected to be asked for as F12, plain and with SHIFT and ALT.
    portal.bind(123);
    // The bound answer arrives asynchronously, so the test waits for it before checking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.answers.empty(); }, 5000));
    EXPECT_EQ(presses.answers, std::vector<bool>{true});
    EXPECT_TRUE(portal.active());
    ASSERT_EQ(fake->shortcuts.size(), 3);
    const std::vector<std::pair<QString, QString>> expected{
        {"system-key", "F12"}, {"system-key-shift", "SHIFT+F12"}, {"system-key-alt", "ALT+F12"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fake->shortcuts[i].id, expected[i].first);
        EXPECT_EQ(fake->shortcuts[i].properties.value("preferred_trigger").toString(),
                  expected[i].second);
        EXPECT_FALSE(fake->shortcuts[i].properties.value("description").toString().isEmpty());
    }

    // Another session's activation and an id that is not ours change nothing.
    fake->activate(QStringLiteral("system-key"), kPortalPath + QStringLiteral("/session/x/y"));
    fake->activate(QStringLiteral("something-else"));
    fake->activate(QStringLiteral("system-key-alt"));
    fake->activate(QStringLiteral("system-key-shift"));
    fake->activate(QStringLiteral("system-key"));
    // Only the three activations of this session with known ids count; they arrive in send order,
    // alt, shift, then plain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.seen.size() >= 3; }, 5000));
    // The extra wait gives a press from the ignored activations time to show up.
    QTest::qWait(50);
    EXPECT_EQ(presses.seen,
              (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {false, false}}));

    // A new key: the old session is closed and the new key asked for in a new one.
    portal.bind(121);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.answers.size() == 2; }, 5000));
    ASSERT_EQ(fake->sessions.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->sessions[0]->closed == 1; }, 5000));
    EXPECT_EQ(fake->shortcuts[0].properties.value("preferred_trigger").toString(), "F10");

    // Released: the session ends and activations are no longer presses.
    portal.release();
    // active() turns false at once, while the session closes on the portal's side afterwards.
    EXPECT_FALSE(portal.active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->sessions[1]->closed == 1; }, 5000));
    presses.seen.clear();
    fake->activate(QStringLiteral("system-key"));
    QTest::qWait(100);
    EXPECT_TRUE(presses.seen.empty());
}

TEST(GlobalShortcutsPortal, ADeclinedBindOrNoPortalLeavesNothingBound)
{
    START_BUS(bus);
    {
        GlobalShortcutsPortal portal(bus.connect(QStringLiteral("norvo")));
        Presses presses(portal);
        portal.bind(123); // nobody owns the portal's name on this bus
        ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.answers.empty(); }, 5000));
        EXPECT_EQ(presses.answers, std::vector<bool>{false});
        EXPECT_FALSE(portal.active());
    }
    FakePortal* fake = bus.startPortal();
    // The fake declines; the session it created is still closed afterwards, and activations are
    // not turned into presses.
    fake->bindAnswer = 1;
    GlobalShortcutsPortal portal(bus.connect(QStringLiteral("norvo")));
    Presses presses(portal);
    portal.bind(122);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.answers.empty(); }, 5000));
    EXPECT_EQ(presses.answers, std::vector<bool>{false});
    EXPECT_FALSE(portal.active());
    ASSERT_EQ(fake->sessions.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->sessions[0]->closed == 1; }, 5000));
    fake->activate(QStringLiteral("system-key"));
    QTest::qWait(100);
    EXPECT_TRUE(presses.seen.empty());
}

} // namespace

#include "GlobalShortcutsPortalTest.moc"
