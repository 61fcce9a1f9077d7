/*
 * Notifications wait for the event loop: notify() stores the newest texts and posts one deliver(),
 * which tests the option and the window again before showing them. A click leads to
 * bringForward().
 */
#include "lobby/Notifier.h"

#include "lobby/NotificationService.h"

#include <QAction>
#include <QMetaObject>
#include <QWidget>

Notifier::Notifier(QWidget *window, QAction *option, QObject *parent)
    : QObject(parent), m_window(window), m_option(option)
{
}

QString Notifier::cut(QStringView text)
{
    if (text.size() <= MaxLength)
        return text.toString();
    // One place is left for the ellipsis: 250 characters become 199 and the ellipsis, or 198 when
    // the 199th is the first half of a surrogate pair.
    qsizetype kept = MaxLength - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.first(kept) + u'\u2026';
}

void Notifier::notify(QStringView sender, QStringView line)
{
    // A window not shown yet has nothing to bring forward.
    if (!m_option->isChecked() || m_window->isActiveWindow() || !m_window->isVisible())
        return;
    m_title = cut(sender.isEmpty() ? line : sender);
    m_text = sender.isEmpty() ? QString() : cut(line);
    // The delivery already posted will show the texts just stored.
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &Notifier::deliver, Qt::QueuedConnection);
}

void Notifier::deliver()
{
    // Cleared before the early return, or no later call would post a delivery again.
    m_posted = false;
    // The player may have come back meanwhile.
    if (!m_option->isChecked() || m_window->isActiveWindow())
        return;
    if (!m_service) {
        m_service = NotificationService::create(this);
        connect(m_service, &NotificationService::clicked, this, &Notifier::bringForward);
    }
    m_service->show(m_title, m_text);
}

void Notifier::bringForward()
{
    // Out of the taskbar if minimised, keeping a maximised window maximised.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
