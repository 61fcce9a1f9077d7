#include "devserver/ClientSession.h"

#include "devserver/ServerLog.h"
#include "devserver/ServerText.h"
#include "session/Wire.h"

#include <QTcpSocket>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ClientSession::ClientSession(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    // Qt stops reading from the system once this much is waiting, so a fast sender cannot make
    // the socket's own buffer grow without end.
    m_socket->setReadBufferSize(InputLimit);
    const QHostAddress address = m_socket->peerAddress();
    m_peer = (address.protocol() == QAbstractSocket::IPv6Protocol
                  ? u'[' + address.toString() + u']'
                  : address.toString())
        + u':' + QString::number(m_socket->peerPort());
    m_clock.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientSession::socket_ReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientSession::socket_Disconnected);
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &ClientSession::socket_Disconnected, Qt::QueuedConnection);
}

void ClientSession::setPlayer(const QString &name, int level)
{
    m_name = name;
    m_level = level;
}

void ClientSession::send(QStringView tag, const QString &payload)
{
    if (m_closing)
        return;
    m_socket->write(Wire::buildMessage(tag, payload));
    if (m_socket->bytesToWrite() > OutputLimit)
        drop(u"not reading what it is sent"_s, Drop::AtOnce);
}

void ClientSession::sendLine(QStringView kind, const QString &text)
{
    send(u"[msg]", ServerText::line(kind, text));
}

void ClientSession::close()
{
    if (m_closing)
        return;
    m_closing = true;
    m_socket->disconnectFromHost(); // after the bytes still to be written
}

void ClientSession::drop(const QString &reason, Drop how)
{
    if (m_ended || (m_closing && how == Drop::AfterOutput))
        return;
    qCInfo(lcServer).noquote() << "dropped" << m_peer << (m_name.isEmpty() ? QString() : u'(' + m_name + u')')
                               << "-" << reason;
    m_closing = true;
    if (how == Drop::AfterOutput) {
        m_socket->disconnectFromHost();
        return;
    }
    m_socket->abort();
    socket_Disconnected(); // abort() does not report the end of every connection
}

void ClientSession::socket_ReadyRead()
{
    while (!m_closing && m_socket->bytesAvailable() > 0) {
        m_reader.append(m_socket->read(InputLimit));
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
            sendLine(u"blk", u"Your message is too long; the connection is closed."_s);
            drop(u"message longer than %1 bytes"_s.arg(InputLimit));
            return;
        }
    }
}

void ClientSession::socket_Disconnected()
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
        sendLine(u"blk", u"You are sending too fast; your messages are ignored until you slow down."_s);
    }
    return false;
}
