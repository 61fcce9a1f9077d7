#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

class NotificationService;
class QAction;
class QWidget;

// Desktop notifications of what the player wants to hear of while the main window is in the
// background: a tell, a line naming the player, the start of a game. Each shows its sender and
// its line, each cut to MaxLength characters, under the program's name and icon; clicking it
// brings the window forward. Nothing is shown while the window is active or the option
// (Options > Notifications) is unchecked, and nothing where the desktop has no notification
// service. Notifications that come in one turn of the event loop make one, the newest; each
// replaces the one shown before, so a flood of tells never piles up on the desktop.
class Notifier : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxLength = 200;

    Notifier(QWidget *window, QAction *option, QObject *parent = nullptr);

    // A notification of the sender's line; without a sender the line is its title.
    void notify(QStringView sender, QStringView line);

    // The text, or its first MaxLength - 1 characters and an ellipsis when it is longer; a
    // character written with two code units is never split.
    static QString cut(QStringView text);

private:
    void deliver();
    void bringForward();

    QWidget *m_window;
    QAction *m_option;
    // The desktop's service, reached at the first notification.
    NotificationService *m_service = nullptr;
    QString m_title;
    QString m_text;
    bool m_posted = false;
};
