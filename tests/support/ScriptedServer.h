#pragma once

#include "session/FrameReader.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// One message that the client sent, decoded and cut into its tag and fields.
struct ReceivedMessage
{
    QString tag;
    QString payload;
    QStringList fields() const; // the payload split at the field separator
};

// A game server for tests: listens on a free loopback port, records every message the client
// sends and sends what the test tells it to the client that connected last.
class ScriptedServer : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedServer(QObject *parent = nullptr);
    // One on the given address and port, for a client aimed at a fixed port; see isListening().
    ScriptedServer(const QHostAddress &address, quint16 port, QObject *parent = nullptr);

    bool isListening() const { return m_server.isListening(); }

    quint16 port() const;
    bool hasClient() const { return !m_client.isNull(); }
    bool waitForMessages(qsizetype count, int timeoutMs = 5000);
    bool waitForTag(const QString &tag, int timeoutMs = 5000);
    bool waitForDisconnect(int timeoutMs = 5000);

    const QList<ReceivedMessage> &received() const { return m_received; }
    QStringList receivedTags() const;
    void clearReceived() { m_received.clear(); }

    // Sends one message (tag and payload with its terminator), whole or in chunks of chunkSize bytes.
    void sendMessage(const QString &tag, const QString &payload = {}, qsizetype chunkSize = 0);
    // Sends raw bytes, whole or in chunks; each chunk is flushed separately.
    void sendRaw(const QByteArray &bytes, qsizetype chunkSize = 0);
    // Closes the connection from the server's side.
    void closeClient();

    QTcpSocket *client() const { return m_client; }

Q_SIGNALS:
    void messageReceived(const ReceivedMessage &message);

private:
    void onNewConnection();
    void onReadyRead();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    FrameReader m_reader;
    QList<ReceivedMessage> m_received;
};
