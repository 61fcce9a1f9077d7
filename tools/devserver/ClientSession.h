#pragma once

#include "session/ChatLineKind.h"
#include "session/FrameReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringView>

class QIODevice;

// One client connection: framing of what it sends, a budget against floods, and the writing of
// replies. Input that cannot be read (an unfinished message past the limit) or a peer that stops
// reading what it is sent ends only this connection.
class ClientSession : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype InputLimit = 64 * 1024;   // longest message a client may send
    static constexpr qint64 OutputLimit = 1024 * 1024;   // unsent bytes before the peer is dropped
    static constexpr double BurstMessages = 30;          // messages accepted in one burst
    static constexpr double MessagesPerSecond = 10;      // steady rate after a burst
    static constexpr int IgnoredBeforeDrop = 200;        // over-budget messages in a row
    static constexpr qint64 WarningIntervalMs = 10000;   // between two "too fast" lines

    // Takes ownership of the connection: a connected socket, or any open read-write device whose
    // input announces itself with readyRead and whose peer's end with readChannelFinished.
    explicit ClientSession(QIODevice *connection, QObject *parent = nullptr);

    // Writes one message, built by session/Protocol.h; does nothing once the session is closing.
    void send(const QByteArray &message);
    // A "[msg]" line of the given kind.
    void sendLine(ChatLineKind kind, const QString &text);

    // Ends the connection once what was sent has gone out; later input is ignored.
    void close();
    // Ends the connection of a peer that misbehaves, and logs why: its input is no longer read,
    // and what was sent to it still goes out first unless the peer does not read at all.
    enum class Drop { AfterOutput, AtOnce };
    void drop(const QString &reason, Drop how = Drop::AfterOutput);

    bool isClosing() const { return m_closing; }
    QString peer() const { return m_peer; }

    // Set by the server when the log-in succeeds.
    bool isLoggedIn() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    int level() const { return m_level; }
    void setPlayer(const QString &name, int level);

Q_SIGNALS:
    // One whole message of at least a tag's length: its tag and payload, decoded.
    void messageReceived(ClientSession *session, const QString &tag, const QString &payload);
    // The connection has ended (reported from the event loop); the session deletes itself
    // afterwards.
    void closed(ClientSession *session);

private:
    void connection_ReadyRead();
    void connection_Ended();
    void endConnection(Drop how);
    bool takeToken();

    QIODevice *m_connection;
    FrameReader m_reader{InputLimit};
    QString m_peer;
    QString m_name;
    int m_level = 0;
    bool m_closing = false;
    bool m_ended = false;

    double m_tokens = BurstMessages;
    QElapsedTimer m_clock;
    int m_ignored = 0;
    bool m_warned = false;
    QElapsedTimer m_lastWarning;
};
