#include "devserver/ClientSession.h"

#include "devserver/ServerLog.h"
#include "devserver/ServerText.h"
#include "session/Protocol.h"
#include "session/Wire.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ClientSession::ClientSession(QIODevice *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    m_connection->setParent(this);
    bool open = m_connection->isOpen();
    if (auto *socket = qobject_cast<QAbstractSocket *>(m_connection)) {
        // Qt stops reading from the system once this much is waiting, so a fast sender cannot
        // make the socket's own buffer grow without end.
        socket->setReadBufferSize(InputLimit);
        const QHostAddress address = socket->peerAddress();
        m_peer = (address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']'
                                                                      : address.toString())
            + u':' + QString::number(socket->peerPort());
        open = socket->state() == QAbstractSocket::ConnectedState;
        connect(socket, &QAbstractSocket::disconnected, this, &ClientSession::connection_Ended);
    } else {
        m_peer = m_connection->objectName().isEmpty() ? u"local"_s : m_connection->objectName();
        connect(m_connection, &QIODevice::readChannelFinished, this, &ClientSession::connection_Ended);
    }
    m_clock.start();
    connect(m_connection, &QIODevice::readyRead, this, &ClientSession::connection_ReadyRead);
    if (!open)
        QMetaObject::invokeMethod(this, &ClientSession::connection_Ended, Qt::QueuedConnection);
}

void ClientSession::setPlayer(const QString &name, int level)
{
    m_name = name;
    m_level = level;
}

void ClientSession::send(const QByteArray &message)
{
    if (m_closing)
        return;
    m_connection->write(message);
    if (m_connection->bytesToWrite() > OutputLimit)
        drop(u"not reading what it is sent"_s, Drop::AtOnce);
}

void ClientSession::sendLine(ChatLineKind kind, const QString &text)
{
    send(ServerText::line(kind, text));
}

void ClientSession::close()
{
    if (m_closing)
        return;
    m_closing = true;
    endConnection(Drop::AfterOutput);
}

void ClientSession::drop(const QString &reason, Drop how)
{
    if (m_ended || (m_closing && how == Drop::AfterOutput))
        return;
    qCInfo(lcServer).noquote() << "dropped" << m_peer << (m_name.isEmpty() ? QString() : u'(' + m_name + u')')
                               << "-" << reason;
    m_closing = true;
    endConnection(how);
}

void ClientSession::endConnection(Drop how)
{
    if (auto *socket = qobject_cast<QAbstractSocket *>(m_connection)) {
        if (how == Drop::AfterOutput) {
            socket->disconnectFromHost(); // after the bytes still to be written
            return;
        }
        socket->abort();
        connection_Ended(); // abort() does not report the end of every connection
        return;
    }
    // A device of another kind holds nothing unsent: closing it ends the connection at once.
    m_connection->close();
    connection_Ended();
}

void ClientSession::connection_ReadyRead()
{
    while (!m_closing && m_connection->bytesAvailable() > 0) {
        // What has arrived, at most a message's worth: reading more space than that costs a
        // large allocation per read.
        m_reader.append(m_connection->read(std::min<qint64>(m_connection->bytesAvailable(), InputLimit)));
        while (!m_closing) {
            const std::optional<QByteArray> message = m_reader.next();
            if (!message)
                break;
            if (message->size() < Wire::TagLength)
                continue; // too short to carry a tag: ignored like any unknown message
            if (!takeToken())
                continue;
            const QString text = Wire::decode(*message);
            Q_EMIT messageReceived(this, text.first(Wire::TagLength), text.sliced(Wire::TagLength));
        }
        if (m_reader.isDiscarding()) {
            sendLine(ChatLineKind::Black, u"Your message is too long; the connection is closed."_s);
            drop(u"message longer than %1 bytes"_s.arg(InputLimit));
            return;
        }
    }
}

void ClientSession::connection_Ended()
{
    if (m_ended)
        return;
    m_ended = true;
    m_closing = true;
    // Reported from the event loop, never from inside a send: the server may be walking its
    // list of players when a write finds this peer gone.
    QMetaObject::invokeMethod(this, [this] {
        Q_EMIT closed(this);
        deleteLater();
    }, Qt::QueuedConnection);
}

bool ClientSession::takeToken()
{
    const double seconds = double(m_clock.restart()) / 1000.0;
    m_tokens = std::min(BurstMessages, m_tokens + seconds * MessagesPerSecond);
    if (m_tokens >= 1.0) {
        m_tokens -= 1.0;
        m_ignored = 0;
        m_warned = false;
        return true;
    }
    if (++m_ignored >= IgnoredBeforeDrop) {
        drop(u"flooding"_s);
        return false;
    }
    if (!m_warned && (!m_lastWarning.isValid() || m_lastWarning.hasExpired(WarningIntervalMs))) {
        m_warned = true;
        m_lastWarning.start();
        sendLine(ChatLineKind::Black, u"You are sending too fast; your messages are ignored until you slow down."_s);
    }
    return false;
}
