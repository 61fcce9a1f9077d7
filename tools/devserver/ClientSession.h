#pragma once

#include "devserver/TokenBucket.h"
#include "session/ChatLineKind.h"
#include "session/FrameReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimer>

class QIODevice;

// One client connection: framing of what it sends, budgets against floods, and the writing of
// replies. Input that cannot be read (an unfinished message past the limit), a flood, or a peer
// that stops reading its own replies ends only this connection. What other players cause to be
// sent to it (chat, notices, the online list) is left out while it is far behind reading, instead
// of piling up until it would have to be dropped.
class ClientSession : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype InputLimit = 64 * 1024;    // longest message a client may send
    static constexpr qint64 OutputLimit = 1024 * 1024;    // unsent bytes before the peer is dropped
    static constexpr qint64 ChatterLimit = 256 * 1024;    // unsent bytes from which others' chatter is left out
    static constexpr double BurstMessages = 30;           // messages accepted in one burst
    static constexpr double MessagesPerSecond = 10;       // steady rate after a burst
    static constexpr double BurstChatLines = 10;          // chat lines to others in one burst
    static constexpr double ChatLinesPerSecond = 1;       // steady rate of chat lines after a burst
    static constexpr int IgnoredBeforeDrop = 200;         // over-budget messages in a row
    static constexpr qint64 WarningIntervalMs = 10000;    // between two "too fast" lines
    static constexpr int LogInTimeoutMs = 30000;          // from the connection to the log-in
    static constexpr int LingerMs = 5000;                 // closing: longest wait for output and peer

    // Takes ownership of the connection: a connected socket, or any open read-write device whose
    // input announces itself with readyRead and whose peer's end with readChannelFinished. A
    // connection that has not logged in after logInTimeoutMs is closed.
    explicit ClientSession(QIODevice *connection, int logInTimeoutMs = LogInTimeoutMs, QObject *parent = nullptr);

    // Writes one message, built by session/Protocol.h; does nothing once the session is closing.
    void send(const QByteArray &message);
    // A "[msg]" line of the given kind.
    void sendLine(ChatLineKind kind, const QString &text);
    // A message that other players caused: left out (and counted) while more than ChatterLimit
    // bytes wait to be sent; caughtUp() tells when the peer has read the rest.
    void sendChatter(const QByteArray &message);

    // Ends the connection once what was sent has gone out; later input is ignored.
    void close();
    // Ends the connection of a peer that misbehaves, and logs why: its input is no longer read,
    // and what was sent to it still goes out first unless the peer does not read at all.
    enum class Drop { AfterOutput, AtOnce };
    void drop(const QString &reason, Drop how = Drop::AfterOutput);

    // While input is held, nothing more that the peer sends is read (the log-in is being checked).
    void holdInput();
    void resumeInput();

    // A chat line to other players takes one of these; false when the sender is over its budget.
    bool takeChatLine() { return m_chatLines.take(); }

    bool isClosing() const { return m_closing; }
    // The peer's address and port, and its address alone (the source whose log-ins are budgeted).
    QString peer() const { return m_peer; }
    QString address() const { return m_address; }

    // Set by the server when the log-in succeeds.
    bool isLoggedIn() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    int level() const { return m_level; }
    void setPlayer(const QString &name, int level);

Q_SIGNALS:
    // One whole message of at least a tag's length: its tag and payload, decoded.
    void messageReceived(ClientSession *session, const QString &tag, const QString &payload);
    // Chatter was left out, and the peer has now read most of what waited: how many messages.
    void caughtUp(ClientSession *session, int missed);
    // The connection has ended (reported from the event loop); the session deletes itself
    // afterwards.
    void closed(ClientSession *session);

private:
    void connection_ReadyRead();
    void connection_BytesWritten();
    void connection_Ended();
    void logInTimer_Timeout();
    void endConnection(Drop how);
    void finishClosing();
    void discardInput();
    void handle(QByteArrayView message);
    bool takeToken();

    QIODevice *m_connection;
    FrameReader m_reader{InputLimit};
    QString m_peer;
    QString m_address;
    QString m_name;
    int m_level = 0;
    bool m_closing = false;
    bool m_stoppedSending = false;
    bool m_ended = false;
    bool m_held = false;
    QTimer m_logInTimer;
    QTimer m_lingerTimer;

    TokenBucket m_messages{BurstMessages, MessagesPerSecond};
    TokenBucket m_chatLines{BurstChatLines, ChatLinesPerSecond};
    int m_ignored = 0;
    bool m_warned = false;
    QElapsedTimer m_lastWarning;
    int m_missed = 0;
};
