/*
 * Turns a count of failed attempts into single-shot waits: schedule() starts the timer and moves
 * the count on, the timeout emits due(), and reset() returns to the first wait.
 */
#include "session/ReconnectTimer.h"

#include <QTimer>

ReconnectTimer::ReconnectTimer(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrReconnect"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ReconnectTimer::due);
}

int ReconnectTimer::waitSeconds(int attempt)
{
    return attempt >= 0 && attempt < int(FirstWaits.size()) ? FirstWaits[std::size_t(attempt)] : LaterWait;
}

int ReconnectTimer::schedule()
{
    const int seconds = waitSeconds(m_attempt);
    // The count stops once the waits are a minute long: it cannot overflow in any session.
    if (m_attempt < int(FirstWaits.size()))
        ++m_attempt;
    // Starting a running timer restarts it, so a second schedule() replaces the pending wait
    // instead of adding another due().
    m_timer->start(seconds * m_msPerSecond);
    return seconds;
}

void ReconnectTimer::reset()
{
    m_timer->stop();
    m_attempt = 0;
}

bool ReconnectTimer::isWaiting() const
{
    return m_timer->isActive();
}
