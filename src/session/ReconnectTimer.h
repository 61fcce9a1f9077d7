#pragma once

#include <QObject>

#include <array>

class QTimer;

// The waits before the automatic log-ins that follow a lost session: 2, 4, 8, 16 and 32 seconds,
// then 60 seconds before each further attempt. A server that is down for long is not asked more
// than once a minute; one that is back soon is found again within seconds.
class ReconnectTimer : public QObject
{
    Q_OBJECT

public:
    static constexpr std::array<int, 5> FirstWaits = {2, 4, 8, 16, 32};
    static constexpr int LaterWait = 60;

    explicit ReconnectTimer(QObject *parent = nullptr);

    // The wait in seconds before attempt number attempt, counted from 0.
    static int waitSeconds(int attempt);

    // Starts the wait for the next attempt and returns its length in seconds; due() follows.
    int schedule();
    // Stops a wait; the next one is the first again.
    void reset();
    bool isWaiting() const;

    // How long one second of waiting lasts, in milliseconds: 1000 unless a test makes the waits
    // shorter. The chat lines still name the seconds of the real sequence.
    void setMillisecondsPerSecond(int ms) { m_msPerSecond = ms; }
    int millisecondsPerSecond() const { return m_msPerSecond; }

    QTimer *timer() const { return m_timer; }

Q_SIGNALS:
    void due();

private:
    QTimer *m_timer;
    int m_attempt = 0;
    int m_msPerSecond = 1000;
};
