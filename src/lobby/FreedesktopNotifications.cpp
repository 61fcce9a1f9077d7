// Notifications through the freedesktop Notifications service on the session bus.
#include "lobby/NotificationService.h"

#include "ui/Dialogs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The name the program's icon has in the desktop's icon theme, as installed.
const QString IconName = QStringLiteral("brisklore");
// The action the service reports when the notification itself is clicked.
const QString DefaultAction = QStringLiteral("default");

class FreedesktopNotifications : public NotificationService
{
    Q_OBJECT

public:
    using NotificationService::NotificationService;

    void show(const QString &title, const QString &text) override
    {
        m_pending = Pending{title, text};
        // One call at a time: what comes meanwhile waits, the newest only.
        if (!m_busy)
            sendPending();
    }

private Q_SLOTS:
    void ActionInvoked(uint id, const QString &action)
    {
        if (id != 0 && id == m_shown && action == DefaultAction)
            Q_EMIT clicked();
    }
    void NotificationClosed(uint id, uint)
    {
        if (id == m_shown)
            m_shown = 0;
    }

private:
    struct Pending
    {
        QString title;
        QString text;
    };

    void sendPending()
    {
        if (!m_pending)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        const Pending next = *std::exchange(m_pending, std::nullopt);
        if (!bus.isConnected())
            return;
        listen(bus);
        if (!m_capabilitiesKnown)
            askCapabilities(bus, next);
        else
            notify(bus, next);
    }

    void listen(QDBusConnection &bus)
    {
        if (m_listening)
            return;
        // Signals from the service's owner only: another program on the bus cannot fake a click.
        m_listening = bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                                  SLOT(ActionInvoked(uint,QString)));
        bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(NotificationClosed(uint,uint)));
    }

    // A service that reads markup in the text would read the server's text as markup: it gets
    // the text escaped.
    void askCapabilities(QDBusConnection &bus, const Pending &next)
    {
        call(bus, QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities")),
             [this, next](const QDBusMessage &reply) {
                 // No service: this notification is not shown; a newer one asks again.
                 if (reply.type() != QDBusMessage::ReplyMessage)
                     return;
                 const QDBusPendingReply<QStringList> capabilities = reply;
                 m_markup = capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup"));
                 m_capabilitiesKnown = true;
                 if (!m_pending)
                     m_pending = next;
             });
    }

    void notify(QDBusConnection &bus, const Pending &pending)
    {
        QVariantMap hints;
        const QString desktopEntry = QGuiApplication::desktopFileName();
        if (!desktopEntry.isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
        QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        message << Dialogs::applicationTitle() << m_shown << IconName << pending.title
                << (m_markup ? pending.text.toHtmlEscaped() : pending.text)
                << QStringList{DefaultAction, QCoreApplication::translate("FreedesktopNotifications", "Show")} << hints << qint32(-1);
        call(bus, message, [this](const QDBusMessage &reply) {
            const QDBusPendingReply<uint> id = reply;
            if (id.isValid())
                m_shown = id.value();
            else
                m_capabilitiesKnown = false; // the service may have gone, or been replaced
        });
    }

    // An asynchronous call, so that a slow service never holds the window; then what waits.
    template <typename Answered>
    void call(QDBusConnection &bus, const QDBusMessage &message, Answered answered)
    {
        m_busy = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, answered](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            m_busy = false;
            answered(done->reply());
            sendPending();
        });
    }

    std::optional<Pending> m_pending;
    bool m_busy = false;
    bool m_listening = false;
    bool m_capabilitiesKnown = false;
    bool m_markup = false;
    // The notification on the desktop, replaced by the next one; 0 for none.
    uint m_shown = 0;
};

} // namespace

NotificationService *NotificationService::create(QObject *parent)
{
    return new FreedesktopNotifications(parent);
}

#include "FreedesktopNotifications.moc"
