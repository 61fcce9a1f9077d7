#include "devserver/ClientSession.h"

#include "devserver/HalfClose.h"
#include "devserver/ServerLog.h"
#include "devserver/ServerText.h"
#include "session/Protocol.h"
#include "session/Wire.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ClientSession::ClientSession(QIODevice *connection, int logInTimeoutMs, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    m_connection->setParent(this);
    bool open = m_connection->isOpen();
    if (auto *socket = qobject_cast<QAbstractSocket *>(m_connection)) {
        // Qt stops reading from the system once this much is waiting, so a fast sender cannot
        // make the socket's own buffer grow without end.
        socket->setReadBufferSize(InputLimit);
        const QHostAddress address = socket->peerAddress();
        m_address = address.toString();
        m_peer = (address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + m_address + u']' : m_address)
            + u':' + QString::number(socket->peerPort());
        open = socket->state() == QAbstractSocket::ConnectedState;
        connect(socket, &QAbstractSocket::disconnected, this, &ClientSession::connection_Ended);
    } else {
        m_peer = m_connection->objectName().isEmpty() ? u"local"_s : m_connection->objectName();
        m_address = m_peer;
        connect(m_connection, &QIODevice::readChannelFinished, this, &ClientSession::connection_Ended);
    }
    connect(m_connection, &QIODevice::readyRead, this, &ClientSession::connection_ReadyRead);
    connect(m_connection, &QIODevice::bytesWritten, this, &ClientSession::connection_BytesWritten);

    m_logInTimer.setSingleShot(true);
    connect(&m_logInTimer, &QTimer::timeout, this, &ClientSession::logInTimer_Timeout);
    m_logInTimer.start(logInTimeoutMs);
    m_lingerTimer.setSingleShot(true);
    connect(&m_lingerTimer, &QTimer::timeout, this, [this] { endConnection(Drop::AtOnce); });

    if (!open)
        QMetaObject::invokeMethod(this, &ClientSession::connection_Ended, Qt::QueuedConnection);
}

void ClientSession::setPlayer(const QString &name, int level)
{
    m_name = name;
    m_level = level;
    m_logInTimer.stop();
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

void ClientSession::sendChatter(const QByteArray &message)
{
    if (m_closing)
        return;
    if (m_connection->bytesToWrite() > ChatterLimit) {
        ++m_missed;
        return;
    }
    send(message);
}

void ClientSession::connection_BytesWritten()
{
    if (m_closing) {
        finishClosing();
        return;
    }
    // Caught up when most of what waited has gone: a little is always on its way.
    if (m_missed > 0 && m_connection->bytesToWrite() <= ChatterLimit / 4)
        Q_EMIT caughtUp(this, std::exchange(m_missed, 0));
}

void ClientSession::holdInput()
{
    m_held = true;
}

void ClientSession::resumeInput()
{
    if (!m_held)
        return;
    m_held = false;
    // What arrived meanwhile is waiting, and no readyRead announces it again.
    QMetaObject::invokeMethod(this, &ClientSession::connection_ReadyRead, Qt::QueuedConnection);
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

void ClientSession::logInTimer_Timeout()
{
    if (isLoggedIn() || m_closing)
        return;
    sendLine(ChatLineKind::Black, u"You have not logged in in time; the connection is closed."_s);
    qCInfo(lcServer).noquote() << "closed" << m_peer << "- no log-in in time";
    close();
}

void ClientSession::endConnection(Drop how)
{
    m_logInTimer.stop();
    if (m_ended)
        return;
    if (auto *socket = qobject_cast<QAbstractSocket *>(m_connection)) {
        if (how == Drop::AfterOutput) {
            // What was sent goes out first, then the end of the stream; the peer may still be
            // sending, and that is read and thrown away until it goes too (or the wait is over).
            m_lingerTimer.start(LingerMs);
            discardInput();
            finishClosing();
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

void ClientSession::finishClosing()
{
    auto *socket = qobject_cast<QAbstractSocket *>(m_connection);
    if (!socket || m_ended || m_stoppedSending || socket->bytesToWrite() > 0)
        return;
    m_stoppedSending = true;
    if (!HalfClose::stopSending(socket->socketDescriptor()))
        socket->disconnectFromHost();
}

void ClientSession::discardInput()
{
    while (m_connection->isOpen() && m_connection->bytesAvailable() > 0) {
        if (m_connection->skip(m_connection->bytesAvailable()) <= 0)
            break;
    }
}

void ClientSession::connection_ReadyRead()
{
    while (!m_closing && !m_held) {
        if (const std::optional<QByteArrayView> message = m_reader.next()) {
            handle(*message);
            continue;
        }
        if (m_reader.isDiscarding()) {
            sendLine(ChatLineKind::Black, u"Your message is too long; the connection is closed."_s);
            drop(u"message longer than %1 bytes"_s.arg(InputLimit));
            return;
        }
        const qint64 available = m_connection->bytesAvailable();
        if (available <= 0)
            return;
        // What has arrived, at most a message's worth: reading more space than that costs a
        // large allocation per read.
        m_reader.append(m_connection->read(std::min<qint64>(available, InputLimit)));
    }
    if (m_closing)
        discardInput();
}

void ClientSession::handle(QByteArrayView message)
{
    if (message.size() < Wire::TagLength)
        return; // too short to carry a tag: ignored like any unknown message
    if (!takeToken())
        return;
    const QString text = Wire::decode(message);
    Q_EMIT messageReceived(this, text.first(Wire::TagLength), text.sliced(Wire::TagLength));
}

void ClientSession::connection_Ended()
{
    if (m_ended)
        return;
    m_ended = true;
    m_closing = true;
    m_logInTimer.stop();
    m_lingerTimer.stop();
    // Reported from the event loop, never from inside a send: the server may be walking its
    // list of players when a write finds this peer gone.
    QMetaObject::invokeMethod(this, [this] {
        Q_EMIT closed(this);
        deleteLater();
    }, Qt::QueuedConnection);
}

bool ClientSession::takeToken()
{
    if (m_messages.take()) {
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
