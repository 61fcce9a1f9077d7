/*
 * Starts a development server inside the test process and plays a client against it over real TCP.
 * Incoming bytes go through the frame reader, are decoded and cut into tag and payload, and end up
 * in one record in order of arrival. The waiting methods search that record while the event loop
 * runs, and take out the message they return, so a later wait can't match it again. A client has
 * to be opened, directly or by logging in, before it sends anything.
 */
#include "TestClient.h"

#include "session/Protocol.h"
#include "session/Tags.h"
#include "session/Wire.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

std::unique_ptr<DevServer> startServer(ServerOptions options)
{
    options.address = QHostAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free one, so servers of several tests don't collide; both
    // settings replace what the caller passed.
    options.port = 0;
    auto server = std::make_unique<DevServer>(options);
    QString error;
    if (!server->listen(error)) {
        qWarning("cannot listen: %s", qPrintable(error));
        return nullptr;
    }
    return server;
}

GameTiming fastGames(int players)
{
    GameTiming timing;
    timing.tickMs = 5;
    timing.startDelayMs = 3600 * 1000;
    timing.startPlayers = players;
    // At 5 ms a tick this is 5000 seconds of play, so a game outlasts an ordinary test.
    timing.gameTicks = 1000000;
    return timing;
}

GameTiming frozenGames(int players)
{
    GameTiming timing;
    // An hour between ticks: nothing in a game moves on by itself while a test runs.
    timing.tickMs = 3600 * 1000;
    timing.startDelayMs = 3600 * 1000;
    timing.startPlayers = players;
    timing.gameTicks = 10;
    return timing;
}

QHostAddress otherLoopbackAddress()
{
    const QHostAddress address(u"127.0.0.2"_s);
    QTcpSocket probe;
    // Binding is the test of whether the system has the address; the probe gives its port back
    // when it goes out of scope.
    return probe.bind(address, 0) ? address : QHostAddress();
}

QByteArray logInRequest(const QString &name, const QString &password)
{
    return Protocol::LoginRequest{u"1.6"_s, name, password}.build();
}

QStringList ServerMessage::fields() const
{
    // Empty parts are kept, and an empty payload gives one empty field, not an empty list.
    return payload.split(QChar(Wire::FieldSeparator));
}

QStringList ServerMessage::records() const
{
    return payload.split(QChar(Wire::RecordSeparator));
}

bool ServerMessage::isLine(QStringView kind) const
{
    return tag == Tag::Msg && fields().value(0) == kind;
}

QString ServerMessage::lineText() const
{
    // value() gives an empty string when the message has no second field, where indexing would be
    // out of range.
    return fields().value(1);
}

TestClient::TestClient(quint16 port, QObject *parent) : QObject(parent), m_port(port)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &TestClient::socket_ReadyRead);
}

bool TestClient::open()
{
    if (isConnected())
        return true;
    // The source address must be bound before connecting; a null one leaves the choice to the
    // system.
    if (!m_source.isNull() && !m_socket.bind(m_source, 0))
        return false;
    m_socket.connectToHost(m_server, m_port);
    // Waits with the event loop running, which a server in this same thread needs to accept the
    // connection.
    return QTest::qWaitFor([this] { return isConnected(); }, 5000);
}

bool TestClient::logIn(const QString &name, const QString &password)
{
    if (!open())
        return false;
    m_name = name;
    sendRaw(logInRequest(name, password));
    return waitForTag(Tag::Con).has_value();
}

void TestClient::send(QStringView tag, const QString &payload)
{
    sendRaw(Wire::buildMessage(tag, payload));
}

void TestClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

std::optional<ServerMessage> TestClient::waitFor(const std::function<bool(const ServerMessage &)> &match,
                                                 int timeoutMs)
{
    std::optional<ServerMessage> found;
    // The record is searched before any waiting, oldest message first, so one that has already
    // arrived returns at once. Messages that don't match stay for later waits. A timeout shows as
    // an empty result.
    [[maybe_unused]] const bool done = QTest::qWaitFor([&] {
        for (qsizetype i = 0; i < m_received.size(); ++i) {
            if (match(m_received[i])) {
                found = m_received.takeAt(i);
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

std::optional<ServerMessage> TestClient::waitForTag(QStringView tag, int timeoutMs)
{
    return waitFor([&](const ServerMessage &m) { return m.tag == tag; }, timeoutMs);
}

std::optional<ServerMessage> TestClient::waitForLine(const QString &kind, const QString &part, int timeoutMs)
{
    return waitFor([&](const ServerMessage &m) { return m.isLine(kind) && m.lineText().contains(part); },
                   timeoutMs);
}

bool TestClient::waitForDisconnect(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

bool TestClient::waitForPoints(qint64 points, int timeoutMs)
{
    // Older point messages are dropped first, or a balance from before this call could end the
    // wait.
    m_received.removeIf([](const ServerMessage &m) { return m.tag == Tag::Poi; });
    return waitFor([points](const ServerMessage &m) { return m.tag == Tag::Poi && m.payload.toLongLong() >= points; },
                   timeoutMs).has_value();
}

bool TestClient::research(int branch, int level)
{
    static const QRegularExpression costs(u"costs (\\d+) research points"_s);
    const QString granted = QString::number(branch) + QChar(Wire::FieldSeparator) + QString::number(level);
    // Each round asks once. A refusal such as "costs 40 research points" makes it wait for a
    // balance of at least 40 and ask again; the limit of 20 rounds keeps a topic that is never
    // granted from looping forever.
    for (int attempt = 0; attempt < 20; ++attempt) {
        sendRaw(Protocol::ResearchRequest{qint16(branch), qint16(level)}.build());
        // Golden Knowledge is granted by winning: the win sound instead of a board update.
        const std::optional<ServerMessage> reply = waitFor([&](const ServerMessage &m) {
            if (branch == 5)
                return (m.tag == Tag::Sou && m.payload == u"6"_s) || m.isLine(u"blk");
            // Only the update for this very topic counts as granted; updates for others stay in
            // the record.
            return (m.tag == Tag::Upg && m.payload == granted) || m.isLine(u"blk");
        });
        if (!reply)
            return false;
        if (reply->tag == Tag::Upg || reply->tag == Tag::Sou)
            return true;
        const QRegularExpressionMatch match = costs.match(reply->lineText());
        if (!match.hasMatch()) {
            qWarning("research %d/%d refused: %s", branch, level, qPrintable(reply->lineText()));
            return false;
        }
        if (!waitForPoints(match.captured(1).toLongLong()))
            return false;
    }
    return false;
}

void TestClient::settle(int ms)
{
    QTest::qWait(ms);
}

QList<ServerMessage> TestClient::receivedWithTag(QStringView tag) const
{
    QList<ServerMessage> result;
    for (const ServerMessage &m : m_received) {
        if (m.tag == tag)
            result << m;
    }
    return result;
}

void TestClient::socket_ReadyRead()
{
    m_reader.append(m_socket.readAll());
    // One read can bring several messages, so the reader is emptied before returning.
    while (const std::optional<QByteArrayView> bytes = m_reader.next()) {
        // The reader hands out only a view of its bytes, so they are decoded before it is asked
        // for the next message.
        const QString text = Wire::decode(*bytes);
        m_received << ServerMessage{text.left(Wire::TagLength), text.mid(Wire::TagLength)};
    }
}
