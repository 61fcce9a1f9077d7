/*
 * Accepts clients, cuts their byte stream into messages and keeps these in a list that the wait
 * functions watch. Bytes go from the socket through the frame reader, then are decoded, split into
 * tag and payload, recorded and signalled. Reading and sending both concern the newest client
 * only.
 */
#include "support/ScriptedServer.h"

#include "session/Wire.h"

#include <QTcpSocket>
#include <QTest>

QStringList ReceivedMessage::fields() const
{
    return payload.split(QChar(Wire::FieldSeparator));
}

ScriptedServer::ScriptedServer(QObject *parent) : ScriptedServer(QHostAddress::LocalHost, 0, parent)
{
}

ScriptedServer::ScriptedServer(const QHostAddress &address, quint16 port, QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::onNewConnection);
    m_server.listen(address, port);
}

// 0 while the server is not listening.
quint16 ScriptedServer::port() const
{
    return m_server.serverPort();
}

bool ScriptedServer::waitForMessages(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([this, count] { return m_received.size() >= count; }, timeoutMs);
}

bool ScriptedServer::waitForTag(const QString &tag, int timeoutMs)
{
    // Looks through the whole record, so an older message with the tag ends the wait at once; call
    // clearReceived() first to wait for a new one.
    return QTest::qWaitFor([this, &tag] { return receivedTags().contains(tag); }, timeoutMs);
}

bool ScriptedServer::waitForDisconnect(int timeoutMs)
{
    // Also true before any client has connected.
    return QTest::qWaitFor([this] {
        return m_client.isNull() || m_client->state() == QAbstractSocket::UnconnectedState;
    }, timeoutMs);
}

QStringList ScriptedServer::receivedTags() const
{
    QStringList tags;
    for (const auto &m : m_received)
        tags << m.tag;
    return tags;
}

void ScriptedServer::sendMessage(const QString &tag, const QString &payload, qsizetype chunkSize)
{
    sendRaw(Wire::buildMessage(tag, payload), chunkSize);
}

void ScriptedServer::sendRaw(const QByteArray &bytes, qsizetype chunkSize)
{
    // Without a client the bytes are dropped.
    if (!m_client)
        return;
    if (chunkSize <= 0 || chunkSize >= bytes.size()) {
        m_client->write(bytes);
        m_client->flush();
        return;
    }
    // Ten bytes in chunks of 4 go out as 4, 4 and 2.
    for (qsizetype at = 0; at < bytes.size(); at += chunkSize) {
        m_client->write(bytes.mid(at, chunkSize));
        m_client->flush();
        m_client->waitForBytesWritten(100);
        QTest::qWait(1); // give the client a read of its own for each chunk
    }
}

void ScriptedServer::closeClient()
{
    if (m_client) {
        m_client->flush();
        m_client->disconnectFromHost();
    }
}

void ScriptedServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_client = socket;
        // A fresh reader, so that half a message from the previous client can't run into the first
        // one of this client.
        m_reader = FrameReader();
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedServer::onReadyRead);
        // Once the socket is deleted, m_client turns null by itself and hasClient() is false.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ScriptedServer::onReadyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    // An earlier client may still be open; its bytes must not mix with the current stream.
    if (!socket || socket != m_client)
        return;
    m_reader.append(socket->readAll());
    // One read can bring several messages or part of one; an unfinished rest waits in the reader
    // for more bytes.
    while (const auto bytes = m_reader.next()) {
        const QString text = Wire::decode(*bytes);
        ReceivedMessage message{text.left(Wire::TagLength), text.mid(Wire::TagLength)};
        m_received.append(message);
        // Sent after the append, so a slot already finds the message in received().
        Q_EMIT messageReceived(message);
    }
}
