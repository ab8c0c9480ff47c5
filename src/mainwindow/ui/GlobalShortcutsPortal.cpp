/*
 * Drives the portal handshake in three asynchronous steps. bind() closes any earlier session and
 * calls CreateSession. sessionCreated() subscribes to Activated and calls BindShortcuts with the
 * key's forms. shortcutsBound() marks the key held and emits bound(true). Each portal call goes
 * through request(), which subscribes to the request object's Response signal before calling and
 * keeps one such subscription at a time in m_requestPath and m_requestSlot. Any refusal or D-Bus
 * error goes through fail(); m_generation, bumped by each release, lets replies that arrive after
 * a newer bind or a release be dropped.
 */
#include "mainwindow/ui/GlobalShortcutsPortal.h"

#include "mainwindow/SystemKeyGrab.h"
#include "widgets/ui/QtText.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace norvo {

namespace {

// The portal's well-known bus name, object path and interface; kRequest is the interface of the
// per-call request objects whose Response signal carries each answer.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One string for both the connect in sessionCreated() and the disconnect in stopListening(), so
// both name exactly the same slot signature.
const char* const kActivated = SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap));

// Either form is reduced to the path text, so m_session can be compared with the session path that
// each Activated signal carries.
QString pathText(const QVariant& value)
{
    // Older portals give the session handle as an object path, newer ones as a string.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

// Writes one shortcut as a D-Bus structure of its id string and its property map, the (sa{sv})
// element of the list BindShortcuts takes.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Reads the same structure back, in the same field order as operator<<.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void RegisterPortalShortcutTypes()
{
    // Both the element and the list type are registered, so QVariant::fromValue(shortcuts) in
    // sessionCreated() marshals as an array of those structures.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
}

GlobalShortcutsPortal::GlobalShortcutsPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    setObjectName(QStringLiteral("globalShortcutsPortal"));
    // Done per instance, so no caller has to register the types before using the portal.
    RegisterPortalShortcutTypes();
}

GlobalShortcutsPortal::~GlobalShortcutsPortal()
{
    // Closes a live session, so the desktop does not keep the key for an object that is gone.
    release();
}

void GlobalShortcutsPortal::bind(std::int32_t code)
{
    // Releasing first bumps m_generation and drops the earlier subscriptions, so answers still on
    // their way for an earlier bind are ignored.
    release();
    // With no bus connection, or no shortcut for the code, the outcome is reported at once, inside
    // bind(), instead of later from the event loop.
    if (!m_bus.isConnected() || SystemKeyShortcuts(code).empty()) {
        emit bound(false);
        return;
    }
    m_code = code;
    // The session token and request()'s handle token share one counter, so neither repeats within
    // a run: on a fresh object the session token is "norvo_session1" and the call's handle token
    // "norvo2".
    request(QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("session_handle_token"),
                          QStringLiteral("norvo_session%1").arg(++m_tokens)}}},
            SLOT(sessionCreated(uint, QVariantMap)));
}

void GlobalShortcutsPortal::release()
{
    // Bumped before anything else, so a pending-call watcher still waiting on the last request
    // sees a different generation and returns without acting.
    ++m_generation;
    stopListening();
    if (!m_session.isEmpty()) {
        QDBusMessage close = QDBusMessage::createMethodCall(
            kService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
            QStringLiteral("Close"));
        // Close is sent without waiting for its reply; nothing here depends on the result.
        m_bus.asyncCall(close);
    }
    m_session.clear();
    // release() emits nothing; callers that must report bound(false) go through fail().
    m_bound = false;
}

void GlobalShortcutsPortal::stopListening()
{
    // Each disconnect runs only for a subscription that was made, with the same slot string it was
    // made with.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                         m_requestSlot);
    m_requestPath.clear();
    if (m_listening)
        m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                         kActivated);
    m_listening = false;
}

void GlobalShortcutsPortal::listenForResponse(const QString& path, const char* slot)
{
    // Only one request is followed at a time: a newer one replaces the last one's Response
    // subscription.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                         m_requestSlot);
    m_requestPath = path;
    m_requestSlot = slot;
    m_bus.connect(kService, path, kRequest, QStringLiteral("Response"), this, slot);
}

void GlobalShortcutsPortal::request(const QString& method, QList<QVariant> arguments,
                                    const char* slot)
{
    // The answer comes as a signal on a request object whose path the caller can work out
    // from its own bus name and a token: listening starts before the call, so an answer that
    // comes at once is not missed.
    const QString token = QStringLiteral("norvo%1").arg(++m_tokens);
    // The last argument must be the method's options map; the handle token is added to it so the
    // portal names the request object after that token.
    QVariantMap options = arguments.last().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.last() = options;
    // The unique bus name loses its leading colon and has its dots turned into underscores.
    // ":1.42" becomes "1_42", giving a request path of kPath followed by "/request/1_42/norvo2".
    const QString sender = m_bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    listenForResponse(QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token), slot);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    // The watcher is parented to this object and deletes itself once the call has finished.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Captured so the reply can tell whether bind() or release() has run since the call was sent.
    const unsigned generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, slot](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (generation != m_generation)
                    return;
                // The method's direct reply holds only the request object's path; the outcome
                // itself comes later, through Response.
                const QDBusPendingReply<QDBusObjectPath> reply = *done;
                if (reply.isError()) {
                    qInfo("Norvo: no global shortcuts from the desktop (%s); the system key "
                          "works in Norvo's windows",
                          qPrintable(reply.error().message()));
                    fail();
                    return;
                }
                // When the portal chose a different path from the predicted one, the subscription
                // moves to the path it gave.
                if (reply.value().path() != m_requestPath)
                    listenForResponse(reply.value().path(), slot);
            });
}

void GlobalShortcutsPortal::sessionCreated(uint response, const QVariantMap& results)
{
    // The request has answered, so its subscription is dropped before the session handle is read.
    m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                     m_requestSlot);
    m_requestPath.clear();
    m_session = pathText(results.value(QStringLiteral("session_handle")));
    // A non-zero response means the desktop made no session; either that or a missing handle ends
    // the attempt with bound(false).
    if (response != 0 || m_session.isEmpty()) {
        fail();
        return;
    }
    // Activated is followed before the shortcuts are bound, so a press right after binding is not
    // lost. m_listening records whether the connect succeeded, so stopListening() removes only a
    // real connection.
    m_listening =
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, kActivated);
    PortalShortcuts shortcuts;
    // One portal shortcut per form that SystemKeyShortcuts() gives for the stored code, each with
    // its proposed trigger; the desktop picks the final keys.
    for (const SystemKeyShortcut& shortcut : SystemKeyShortcuts(m_code)) {
        shortcuts.push_back({q(shortcut.id),
                             {{QStringLiteral("description"), q(shortcut.description)},
                              {QStringLiteral("preferred_trigger"), q(shortcut.trigger)}}});
    }
    // The arguments are the session, the shortcuts, an empty parent-window identifier and the
    // options map, which request() fills with the handle token.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
             QString(), QVariantMap()},
            SLOT(shortcutsBound(uint, QVariantMap)));
}

void GlobalShortcutsPortal::shortcutsBound(uint response, const QVariantMap& results)
{
    (void)results;
    m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                     m_requestSlot);
    m_requestPath.clear();
    // Only response 0 counts as bound; the results, which may carry the desktop's trigger
    // descriptions, are not read.
    if (response != 0) {
        qInfo("Norvo: the desktop did not give the system key (answer %u); it works in Norvo's "
              "windows",
              response);
        fail();
        return;
    }
    m_bound = true;
    emit bound(true);
}

void GlobalShortcutsPortal::activated(const QDBusObjectPath& session, const QString& id,
                                      qulonglong timestamp, const QVariantMap& options)
{
    (void)timestamp;
    (void)options;
    // Activated arrives for every session on the portal's path, so only this session's signals
    // count, and only once binding has succeeded.
    if (!m_bound || session.path() != m_session)
        return;
    // An id that SystemKeyPressOfShortcut() does not map to a press is ignored.
    if (const std::optional<SystemKeyPress> press = SystemKeyPressOfShortcut(id.toStdString()))
        emit pressed(press->shift, press->alt);
}

void GlobalShortcutsPortal::fail()
{
    // Releasing before the signal means a handler of bound(false) finds no session and no
    // subscriptions left, and can call bind() again.
    release();
    emit bound(false);
}

} // namespace norvo
