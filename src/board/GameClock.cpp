/*
 * Counts seconds down with a one-second timer and writes the time left to a label it is handed;
 * each start replaces the count, and the timer stops itself one tick after the count reaches zero.
 */
#include "board/GameClock.h"

#include <QLabel>
#include <QTimer>

GameClock::GameClock(QLabel *tickTime, QObject *parent)
    : QObject(parent), m_label(tickTime), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("GameClock"));
    m_timer->setObjectName(QStringLiteral("TickTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &GameClock::TickTimer_Timer);
}

void GameClock::StartGameClock(qint16 seconds)
{
    TickSeconds = seconds;
    // A clock that runs keeps its rhythm; only the count is replaced.
    if (!m_timer->isActive())
        m_timer->start();
}

void GameClock::stop()
{
    m_timer->stop();
}

QString GameClock::tickText(qint16 seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    // The seconds are padded to two digits: 125 gives 2 and 5, shown as 2:05.
    return tr("Tick Time - %1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

void GameClock::TickTimer_Timer()
{
    if (TickSeconds <= 0) {
        m_label->setText(tickText(0));
        m_timer->stop();
        return;
    }
    --TickSeconds;
    m_label->setText(tickText(TickSeconds));
}
