#pragma once

#include "session/FrameReader.h"

#include <QObject>
#include <QString>

class ClientView;
class Session;
class Dispatcher;
class QIODevice;
class QTcpSocket;
class QTimer;

// The client's one connection to the game server: the socket wsClient, the time-out timer
// tmrConnect and the framing of what arrives. Every attempt goes to the configured server. The
// socket comes from the network module (SocketModule), made when first needed: at the first
// attempt, or when asked for. Without the module no attempt gets through; each ends with the
// time-out.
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
    // Shown at an attempt when the network module cannot be loaded.
    static constexpr char16_t NoNetworkModule[] =
        u"The network module of the program (brisklore_network) cannot be loaded: no connection can be made.";
    // How long a "[dis]" waits for the server to close the connection before the client does.
    static constexpr int DisconnectWaitMs = 3000;
    // One turn of reading handles at most this many bytes of whole messages, and stops after the
    // message that passes the time budget; then the event loop gets its turn, and reading goes on
    // with a queued call. Typing, painting and timers keep working whatever the server sends.
    static constexpr qsizetype ReadBudgetBytes = 32 * 1024;
    static constexpr int ReadBudgetMs = 8;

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
    // like one that cannot be reached, only later.
    void Start();

    // The user ends the session: sends "[dis]" and leaves the close to the server. A server that
    // has not closed the connection DisconnectWaitMs later is closed on from this side, and the
    // session ends as if the server had closed.
    void SendDisconnect();

    // Seconds counted while an attempt waits for the server's log-in reply.
    qint16 connectTicks() const { return ConnectTicks; }

    // The socket, made now if it was not yet; null without the network module.
    QTcpSocket *wsClient();
    // Writes what waits to be sent as far as the system takes it, without waiting.
    void flush();
    QTimer *tmrConnect() const { return m_timer; }
    QTimer *tmrDisconnect() const { return m_disconnectTimer; }
    // The framing state of what has arrived, for tests that check memory stays bounded.
    const FrameReader &frameReader() const { return m_reader; }

    // Where attempts go. The program always uses the configured server; tests aim the
    // connection at a server of their own.
    void setServer(const QString &host, quint16 port);

private:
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
    void endSession();
    // The socket, made on the first call; null without the network module.
    QIODevice *socket();

    Session &m_session;
    ClientView &m_view;
    Dispatcher &m_dispatcher;
    QIODevice *m_socket = nullptr;
    QTimer *m_timer;
    QTimer *m_disconnectTimer;
    FrameReader m_reader;
    QString m_host;
    quint16 m_port;
    qint16 ConnectTicks = 0;
    bool m_readScheduled = false;
    // A log-in reply that could not be read arrived while the attempt waited for it.
    bool m_loginReplyUnreadable = false;
};
