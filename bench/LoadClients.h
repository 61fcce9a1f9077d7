#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

// The clients of the dev server's load benchmark. Each group lives on a thread of its own with
// its own event loop (its sockets and timers are its children, so that they move with it); the
// figures they gather are read from the main thread.
namespace LoadClients {

// Figures of the well-behaved clients, for the phase that is running.
struct Figures
{
    std::atomic<qint64> messages{0};   // messages received
    std::atomic<qint64> bytes{0};      // bytes received
    std::atomic<qint64> logIns{0};     // log-ins answered
    std::atomic<qint64> dropped{0};    // connections the server ended, not the client
    std::atomic<qint64> warnings{0};   // "blk" lines received
    std::mutex mutex;                  // for the lists below
    std::vector<qint64> roundTripsUs;  // chat line sent to its echo
    std::vector<qint64> logInTimesUs;  // connection to the log-in reply
    QStringList dropReasons;
};

// A connection that logs in, splits what arrives into messages and counts them.
class Connection : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Connecting, LoggingIn, Online, Leaving };

    Connection(quint16 port, const QString &name, QObject *parent = nullptr);

    // Connects (from the source address, when given) and sends the log-in; extra follows it in
    // the same write.
    void start(const QByteArray &extra = {}, const QHostAddress &source = {});
    void send(const QByteArray &bytes);
    void say(const QString &text);
    // Asks the server to end the connection ("[dis]").
    void leave();
    // Never reads again: the server's replies pile up in the network and then on its side.
    void stopReading();

    State state() const { return m_state; }
    QString name() const { return m_name; }

    // Each whole message (without its terminator), while online.
    std::function<void(QByteArrayView)> onMessage;
    std::function<void()> onOnline;
    // The connection has ended; true when the client asked for it.
    std::function<void(bool asked, const QString &lastWarning)> onEnded;
    // Counted here when set.
    Figures *figures = nullptr;

private:
    void socket_Connected();
    void socket_ReadyRead();
    void socket_Disconnected();

    quint16 m_port;
    QString m_name;
    QTcpSocket m_socket;
    State m_state = State::Idle;
    QByteArray m_pending; // an unfinished message
    QByteArray m_extra;
    QString m_lastWarning;
    qint64 m_connectStartedNs = 0;
};

// The crowd: players who log in, chat every 3 to 9 seconds, and leave after 10 to 40 seconds to
// come back 1 to 3 seconds later.
class Crowd : public QObject
{
    Q_OBJECT

public:
    Crowd(quint16 port, int first, int count, Figures &figures, unsigned seed);
    void start();
    void stop();
    int online() const;

private:
    struct Member
    {
        Connection *connection;
        qint64 nextChatMs;
        qint64 nextMoveMs; // leaving, or coming back
        int lines = 0;
    };
    void tick();

    std::vector<Member> m_members;
    Figures &m_figures;
    QTimer m_timer;
    qint64 m_nowMs = 0;
    std::mt19937 m_random;
    std::atomic<int> m_online{0};
};

// Players who measure the round trip of a chat line: each says a numbered line every second and
// waits for its echo.
class Probes : public QObject
{
    Q_OBJECT

public:
    Probes(quint16 port, int count, Figures &figures);
    void start();
    void stop();

private:
    void tick();

    std::vector<Connection *> m_probes;
    std::vector<QHash<qint64, qint64>> m_sent; // per probe: number -> time sent (ns)
    Figures &m_figures;
    QTimer m_timer;
    qint64 m_next = 0;
};

// Every abuse the server must hold against, over and over while the phase runs.
class Hostiles : public QObject
{
    Q_OBJECT

public:
    Hostiles(quint16 port, const QString &victim, const QHostAddress &guessFrom);
    void start();
    void stop();

    // What was done, for the report.
    std::atomic<qint64> attempts{0};
    std::atomic<qint64> endedByServer{0}; // refusals, drops and the ends of what they asked for
    std::atomic<qint64> idleClosed{0};    // idle connections the server closed
    std::atomic<qint64> guessesChecked{0}; // wrong passwords answered as such
    std::atomic<qint64> guessesRefused{0}; // refused unchecked, the address being over its budget

private:
    Connection *connection(const QString &name);
    void longName();
    void burst();
    void guesses();
    void idlers();
    void churn();
    void overlong();
    void flood();
    void nonReaders();

    quint16 m_port;
    QString m_victim;
    QHostAddress m_guessFrom;
    std::vector<QTimer *> m_timers;
    int m_serial = 0;
};

} // namespace LoadClients
