#pragma once

#include <QObject>
#include <QString>

// The desktop's notification service as the platform offers it: the freedesktop Notifications
// service on the session bus on Linux and the like, the tray icon's messages elsewhere.
class NotificationService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The service of this platform.
    static NotificationService *create(QObject *parent);

    // Shows a notification under the program's name and icon, in place of the one shown before.
    // The texts are plain text. Without a service nothing is shown and nothing is said.
    virtual void show(const QString &title, const QString &text) = 0;

Q_SIGNALS:
    // The player clicked a notification of this program.
    void clicked();
};
