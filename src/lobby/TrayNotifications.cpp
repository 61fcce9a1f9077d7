// Notifications as the tray icon's messages, where the desktop has no freedesktop service
// (Windows, macOS).
#include "lobby/NotificationService.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace {

class TrayNotifications : public NotificationService
{
    Q_OBJECT

public:
    using NotificationService::NotificationService;

    void show(const QString &title, const QString &text) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
            return;
        // The icon comes with the first notification and stays for the run.
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
            m_tray->setToolTip(Dialogs::applicationTitle());
            connect(m_tray, &QSystemTrayIcon::messageClicked, this, &NotificationService::clicked);
            connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    Q_EMIT clicked();
            });
            m_tray->show();
        }
        m_tray->showMessage(title, text, QApplication::windowIcon());
    }

private:
    QSystemTrayIcon *m_tray = nullptr;
};

} // namespace

NotificationService *NotificationService::create(QObject *parent)
{
    return new TrayNotifications(parent);
}

#include "TrayNotifications.moc"
