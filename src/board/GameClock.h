#pragma once

#include <QObject>

class QLabel;
class QTimer;

// The game clock: counts TickSeconds down once a second on TickTimer and shows the time left on
// the TickTime label as "Tick Time - m:ss".
class GameClock : public QObject
{
    Q_OBJECT

public:
    explicit GameClock(QLabel *tickTime, QObject *parent = nullptr);

    // Sets the seconds left and starts the clock; the label changes at the next tick.
    void StartGameClock(qint16 seconds);
    // Stops the clock; the seconds and the label stay as they are.
    void stop();

    QTimer *TickTimer() const { return m_timer; }
    // The seconds left.
    qint16 tickSeconds() const { return TickSeconds; }

    // The label text for a number of seconds left.
    static QString tickText(qint16 seconds);

private:
    void TickTimer_Timer();

    QLabel *m_label;
    QTimer *m_timer;
    qint16 TickSeconds = 0;
};
