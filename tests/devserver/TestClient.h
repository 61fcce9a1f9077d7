#pragma once

#include "devserver/DevServer.h"
#include "devserver/ServerOptions.h"
#include "session/FrameReader.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

// A development server listening on a free loopback port, for one test; null when it cannot listen.
std::unique_ptr<DevServer> startServer(ServerOptions options);
// The timings of a server whose games tick fast, or never tick during a test. A game starts when
// the given number of players have joined it, never by its delay, so a test decides who plays in
// it whatever the load of the machine.
GameTiming fastGames(int players = 1);
GameTiming frozenGames(int players = 1);

// A loopback address other than 127.0.0.1, for a client whose doings must not count against the
// others' address; null where the system does not let a socket use one.
QHostAddress otherLoopbackAddress();
// A "[con]" with the client's version.
QByteArray logInRequest(const QString &name, const QString &password = QStringLiteral("secret1"));

// One message from the server, decoded and cut into tag and payload.
struct ServerMessage
{
    QString tag;
    QString payload;
    QStringList fields() const;              // split at the field separator
    QStringList records() const;             // split at the record separator
    bool isLine(QStringView kind) const;     // a "[msg]" of that kind
    QString lineText() const;                // the line of a "[msg]"
};

// A player's connection to the development server for tests: real TCP, records every message the
// server sends and waits for the ones a test expects.
class TestClient : public QObject
{
    Q_OBJECT

public:
    explicit TestClient(quint16 port, QObject *parent = nullptr);

    // Connections are made from this local address (any loopback one works on Linux); by default
    // the system chooses.
    void setSourceAddress(const QHostAddress &address) { m_source = address; }
    // The server's address; by default 127.0.0.1.
    void setServerAddress(const QHostAddress &address) { m_server = address; }
    bool open();
    // Connects if needed, sends "[con]" and waits for the server's "[con]" reply.
    bool logIn(const QString &name, const QString &password);
    void send(QStringView tag, const QString &payload = {});
    void sendRaw(const QByteArray &bytes);

    // Waits for the first recorded message that matches, takes it out of the record and returns it.
    std::optional<ServerMessage> waitFor(const std::function<bool(const ServerMessage &)> &match,
                                         int timeoutMs = 5000);
    std::optional<ServerMessage> waitForTag(QStringView tag, int timeoutMs = 5000);
    // A "[msg]" line of the kind whose text contains the given part.
    std::optional<ServerMessage> waitForLine(const QString &kind, const QString &part, int timeoutMs = 5000);
    bool waitForDisconnect(int timeoutMs = 5000);
    // Waits for a "[poi]" of at least the given points that arrives after this call.
    bool waitForPoints(qint64 points, int timeoutMs = 10000);
    // Asks for a topic until it is granted, waiting for points whenever the reply says it costs
    // more than the player has. False when it is refused for another reason.
    bool research(int branch, int level);
    // Lets the event loop run for a while, so that what the server would send has arrived.
    void settle(int ms = 100);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    const QList<ServerMessage> &received() const { return m_received; }
    QList<ServerMessage> receivedWithTag(QStringView tag) const;
    void clear() { m_received.clear(); }
    QString name() const { return m_name; }

private:
    void socket_ReadyRead();

    quint16 m_port;
    QHostAddress m_source;
    QHostAddress m_server = QHostAddress(QHostAddress::LocalHost);
    QTcpSocket m_socket;
    FrameReader m_reader;
    QList<ServerMessage> m_received;
    QString m_name;
};
