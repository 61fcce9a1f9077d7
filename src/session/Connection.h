#pragma once

#include "session/FrameReader.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class ClientView;
class Session;
class Dispatcher;
class ReconnectTimer;
class QTcpSocket;
class QTimer;

// The client's one connection to the game server: the socket wsClient, the time-out timer
// tmrConnect and the framing of what arrives. Every attempt goes to the configured server.
//
// A logged-in session that ends without the player asking (the server closes, the connection
// drops, a read fails) is logged in again, with the same name and password, after the waits of
// ReconnectTimer, until it stands again. Not after the player's own Disconnect, nor when the
// server said why it closed (a "blk" line as its last message), nor when an attempt is refused:
// a server that takes the connection and closes it before its log-in reply has refused the name
// or the password, and asking again would change nothing.
class Connection : public QObject
{
    Q_OBJECT

public:
    // An attempt is given up on the eighth tick while no connection stands. Once the connection
    // stands, the count starts again and the log-in reply is waited for up to the thirtieth tick:
    // a server under load may take many seconds to answer, and it has been reached.
    static constexpr qint16 TimeoutTick = 7;
    static constexpr qint16 LoginReplyTimeoutTick = 29;
    // Shown when the server's log-in reply cannot be read: the attempt ends at once.
    static constexpr char16_t UnreadableLoginReply[] = u"The server's log-in reply could not be read";
    // How long a "[dis]" waits for the server to close the connection before the client does.
    static constexpr int DisconnectWaitMs = 3000;
    // One turn of reading handles at most this many bytes of whole messages, and stops after the
    // message that passes the time budget; then the event loop gets its turn, and reading goes on
    // with a queued call. Typing, painting and timers keep working whatever the server sends.
    static constexpr qsizetype ReadBudgetBytes = 32 * 1024;
    static constexpr int ReadBudgetMs = 8;
    // The chat lines of reconnecting; %1 is the wait in seconds.
    static constexpr char16_t ReconnectingIn[] = u"Reconnecting in %1 seconds...";
    static constexpr char16_t ReconnectingStopped[] = u"Reconnecting stopped.";
    // A "blk" line counts as the server's reason for closing when it was the last message and came
    // at most this long before the close: an old notice ("Unknown command") is no reason.
    static constexpr int NoticeBeforeCloseSeconds = 5;
    // A session that stood this long starts the waits from the first again when it is lost; one
    // lost sooner goes on with the next wait, so that a server that closes every session right
    // after its log-in is asked at most once a minute.
    static constexpr int SteadySessionSeconds = 60;

    Connection(Session &session, ClientView &view, Dispatcher &dispatcher, QObject *parent = nullptr);

    // The two tests that guard every request: the session is logged in, or the socket is
    // connected (which holds from the TCP connection on, before the log-in reply).
    bool loggedIn() const;
    bool socketConnected() const;

    // Writes one message, as a build function of session/Protocol.h made it, in one send.
    // Callers test beforehand whether they may send.
    void SendServerMessage(const QByteArray &message);

    // The last steps of a log-in: reset the tick count, start the time-out, close the socket
    // whatever its state and connect anew, and tell the chat pane. The time-out runs until the
    // server's log-in reply: a server that accepts the connection and never answers is given up
    // like one that cannot be reached, only later. A new log-in ends any reconnecting.
    void Start();

    // The user ends the session: sends "[dis]" and leaves the close to the server. A server that
    // has not closed the connection DisconnectWaitMs later is closed on from this side, and the
    // session ends as if the server had closed. It is not logged in again.
    void SendDisconnect();

    // Whether a lost session is logged in again (Options > Reconnect Automatically). Turned off
    // while reconnecting, it stops the wait or the attempt, with a line saying so.
    void setAutoReconnect(bool on);
    bool autoReconnect() const { return m_autoReconnect; }
    // True from the loss of a session until it stands again or the reconnecting stops: a wait, or
    // an attempt of its own under way.
    bool reconnecting() const { return m_reconnecting; }
    // The player stops the reconnecting (File > Disconnect): the wait or the attempt ends, with a
    // line saying so.
    void StopReconnecting();
    // The session is not to be logged in again: the program ends. A wait or an attempt of the
    // reconnecting ends without a word.
    void forgetSession();
    ReconnectTimer &reconnectTimer() { return *m_reconnect; }
    QTimer *tmrReconnect() const;

    // Seconds counted while an attempt waits for the server's log-in reply.
    qint16 connectTicks() const { return ConnectTicks; }

    QTcpSocket *wsClient() const { return m_socket; }
    // Writes what waits to be sent as far as the system takes it, without waiting.
    void flush();
    QTimer *tmrConnect() const { return m_timer; }
    QTimer *tmrDisconnect() const { return m_disconnectTimer; }
    // The framing state of what has arrived, for tests that check memory stays bounded.
    const FrameReader &frameReader() const { return m_reader; }

    // Where attempts go: the configured server, unless the command line names another (--server);
    // tests aim the connection at a server of their own.
    void setServer(const QString &host, quint16 port);

Q_SIGNALS:
    void reconnectingChanged(bool reconnecting);

private:
    // How a session or an attempt ended, for the decision to log in again.
    enum class SessionEnd { Closed, TimedOut, Unreadable };

    void tmrConnect_Timer();
    void tmrDisconnect_Timer();
    void wsClient_Connect();
    void wsClient_Close();
    void wsClient_DataArrival();
    // One turn of reading: the messages of at most one budget, in one batch of the view. True
    // when the budget ended it; bytes may still wait.
    bool readSome();
    // Everything that has arrived, before the session ends: the close, the time-out and a new
    // attempt handle it all, once, before anything else. False when what arrived ended the
    // attempt (its log-in reply could not be read).
    bool drain();
    // Ends the attempt when its log-in reply could not be read; true when it did.
    bool endIfLoginReplyUnreadable();
    void scheduleRead();
    // Closes the socket from this side, without the close event, after handling what has
    // arrived; what was half read is dropped.
    void closeSocket();
    // The same without handling anything more.
    void discardSocket();
    // The session is over: what the window shows after a close, whoever closed.
    void endSession(SessionEnd end = SessionEnd::Closed);
    // The steps of a log-in attempt, the player's or the reconnecting's.
    void attempt();
    // The log-in reply has come: the time-out ends and the session counts as one to get back.
    void noticeLogIn();
    // Whether a session or attempt that has ended is to be logged in again, and the wait if so.
    void afterSessionEnd(SessionEnd end, bool wasLoggedIn);
    // Ends a wait or an attempt of the reconnecting, if one is under way; true when one was.
    bool endReconnecting();
    void setReconnecting(bool reconnecting);
    // Remembers whether the message handled last was a "blk" line, and when it came.
    void noteMessage(QByteArrayView message);

    Session &m_session;
    ClientView &m_view;
    Dispatcher &m_dispatcher;
    QTcpSocket *m_socket;
    QTimer *m_timer;
    QTimer *m_disconnectTimer;
    FrameReader m_reader;
    QString m_host;
    quint16 m_port;
    qint16 ConnectTicks = 0;
    bool m_readScheduled = false;
    // A log-in reply that could not be read arrived while the attempt waited for it.
    bool m_loginReplyUnreadable = false;

    ReconnectTimer *m_reconnect;
    bool m_autoReconnect = true;
    // The session logged in and the player has not ended it: lost, it is logged in again. The
    // password stays in the session's memory for that, and nowhere else.
    bool m_resume = false;
    bool m_reconnecting = false;
    // This attempt's log-in reply has come.
    bool m_loggedInSeen = false;
    bool m_lastWasNotice = false;
    QElapsedTimer m_noticeClock;
    QElapsedTimer m_sessionClock; // since the log-in reply
};
