#pragma once
// The system key through the desktop's global-shortcuts portal (org.freedesktop.portal.
// GlobalShortcuts), the way a Wayland desktop lets a program have a key while another program
// has the focus. Everything is asynchronous: a session is created, the key's three forms are
// bound (the desktop may ask the user first, and may give other keys than the ones proposed),
// and bound() reports the outcome. A desktop without the portal reports false.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>

namespace norvo {

// One shortcut as the portal passes it (D-Bus "(sa{sv})"): its id and its properties
// ("description", "preferred_trigger"; the portal answers with "trigger_description").
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);
// Makes the shortcut types known to Qt D-Bus (once per run; again is harmless).
void RegisterPortalShortcutTypes();

class GlobalShortcutsPortal : public QObject
{
    Q_OBJECT

public:
    explicit GlobalShortcutsPortal(QDBusConnection bus, QObject* parent = nullptr);
    ~GlobalShortcutsPortal() override;

    // Asks for the stored system key code (121 to 123), closing an earlier session first.
    void bind(std::int32_t code);
    // Closes the session: the desktop stops sending the key.
    void release();
    bool active() const { return m_bound; }

signals:
    void bound(bool ok);
    void pressed(bool shift, bool alt);

private slots:
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // Calls a portal method that answers through a request object; `slot` gets its Response.
    void request(const QString& method, QList<QVariant> arguments, const char* slot);
    void listenForResponse(const QString& path, const char* slot);
    void stopListening();
    void fail();

    QDBusConnection m_bus;
    std::int32_t m_code = 0;
    QString m_session;
    QString m_requestPath;
    const char* m_requestSlot = nullptr;
    bool m_bound = false;
    bool m_listening = false;
    unsigned m_tokens = 0;
    // Bumped by every bind and release: answers to an older request are dropped.
    unsigned m_generation = 0;
};

} // namespace norvo

Q_DECLARE_METATYPE(norvo::PortalShortcut)
