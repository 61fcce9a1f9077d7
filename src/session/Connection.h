#pragma once

#include "session/FrameReader.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

class ClientView;
class Session;
class Dispatcher;
class QTcpSocket;
class QTimer;

// The client's one connection to the game server: the socket wsClient, the time-out timer
// tmrConnect and the framing of what arrives. Every attempt goes to the configured server.
class Connection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint16 TimeoutTick = 7; // the attempt is given up on the eighth tick

    Connection(Session &session, ClientView &view, Dispatcher &dispatcher, QObject *parent = nullptr);

    // The two tests that guard every request: the session is logged in, or the socket is
    // connected (which holds from the TCP connection on, before the log-in reply).
    bool loggedIn() const;
    bool socketConnected() const;

    // Writes one message, as a build function of session/Protocol.h made it, in one send.
    // Callers test beforehand whether they may send.
    void SendServerMessage(const QByteArray &message);

    // The last steps of a log-in: reset the tick count, start the time-out, close the socket
    // whatever its state and connect anew, and tell the chat pane.
    void Start();

    QTcpSocket *wsClient() const { return m_socket; }
    QTimer *tmrConnect() const { return m_timer; }
    // The framing state of what has arrived, for tests that check memory stays bounded.
    const FrameReader &frameReader() const { return m_reader; }

    // Where attempts go. The program always uses the configured server; tests aim the
    // connection at a server of their own.
    void setServer(const QString &host, quint16 port);
    QString serverHost() const { return m_host; }
    quint16 serverPort() const { return m_port; }

private:
    void tmrConnect_Timer();
    void wsClient_Connect();
    void wsClient_Close();
    void wsClient_DataArrival();

    Session &m_session;
    ClientView &m_view;
    Dispatcher &m_dispatcher;
    QTcpSocket *m_socket;
    QTimer *m_timer;
    FrameReader m_reader;
    QString m_host;
    quint16 m_port;
};
