#include "session/Connection.h"

#include "session/ClientView.h"
#include "session/Dispatcher.h"
#include "session/Protocol.h"
#include "session/Rules.h"
#include "session/Session.h"
#include "session/Wire.h"

#include "BuildConfig.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
// Reads are taken in slices so that a flood without terminators never sits in memory whole.
constexpr qint64 ReadSlice = 256 * 1024;
}

Connection::Connection(Session &session, ClientView &view, Dispatcher &dispatcher, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_view(view)
    , m_dispatcher(dispatcher)
    , m_socket(new QTcpSocket(this))
    , m_timer(new QTimer(this))
    , m_disconnectTimer(new QTimer(this))
    , m_host(QString::fromLatin1(BuildConfig::GameServerHost))
    , m_port(Rules::GameServerPort)
{
    m_socket->setObjectName(QStringLiteral("wsClient"));
    m_timer->setObjectName(QStringLiteral("tmrConnect"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Connection::tmrConnect_Timer);
    m_disconnectTimer->setObjectName(QStringLiteral("tmrDisconnect"));
    m_disconnectTimer->setInterval(DisconnectWaitMs);
    m_disconnectTimer->setSingleShot(true);
    connect(m_disconnectTimer, &QTimer::timeout, this, &Connection::tmrDisconnect_Timer);
    connect(m_socket, &QTcpSocket::connected, this, &Connection::wsClient_Connect);
    connect(m_socket, &QTcpSocket::disconnected, this, &Connection::wsClient_Close);
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::wsClient_DataArrival);
}

bool Connection::loggedIn() const
{
    return m_session.Connected;
}

bool Connection::socketConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void Connection::SendServerMessage(const QByteArray &message)
{
    m_socket->write(message);
}

void Connection::Start()
{
    ConnectTicks = 0;
    m_timer->start();
    // Whatever is open is closed without reporting it as the server's close; a session that was
    // logged in is not any more.
    closeSocket();
    m_view.SetConnectionState(false);
    m_socket->connectToHost(m_host, m_port);
    m_view.AddChatLine(u"Connecting as " + m_session.UserName + u"...", ChatLineKind::Black);
}

void Connection::SendDisconnect()
{
    SendServerMessage(Protocol::build(Protocol::PlainRequest::Disconnect));
    // A second "Disconnect" asks again but does not put the deadline off.
    if (!m_disconnectTimer->isActive())
        m_disconnectTimer->start();
}

void Connection::setServer(const QString &host, quint16 port)
{
    m_host = host;
    m_port = port;
}

void Connection::tmrConnect_Timer()
{
    if (ConnectTicks != TimeoutTick) {
        ++ConnectTicks;
        return;
    }
    ConnectTicks = 0;
    m_timer->stop();
    m_view.AddChatLine(QStringLiteral("No connection can be made"), ChatLineKind::Black);
    m_view.AddChatLine(QStringLiteral("Disconnected"), ChatLineKind::Black);
    // The socket may stand, its server silent since the connection: the caption said so.
    closeSocket();
    m_view.SetConnectionState(false);
}

void Connection::tmrDisconnect_Timer()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    // The server ignored "[dis]". What it sent before is still handled, as at its own close.
    wsClient_DataArrival();
    closeSocket();
    endSession();
}

void Connection::wsClient_Connect()
{
    ConnectTicks = 0;
    m_view.SetConnectedCaption();
    SendServerMessage(Protocol::LoginRequest{m_session.ClientVersion, m_session.UserName, m_session.UserPassword}.build());
}

void Connection::wsClient_Close()
{
    // What the server sent just before closing is still handled.
    wsClient_DataArrival();
    endSession();
}

void Connection::closeSocket()
{
    m_disconnectTimer->stop();
    m_socket->blockSignals(true);
    m_socket->abort();
    m_socket->blockSignals(false);
    m_reader = FrameReader();
}

void Connection::endSession()
{
    m_timer->stop();
    m_disconnectTimer->stop();
    m_view.AddChatLine(QStringLiteral("Disconnected"), ChatLineKind::Black);
    m_view.SetConnectionState(false);
}

void Connection::wsClient_DataArrival()
{
    for (;;) {
        const QByteArray bytes = m_socket->read(ReadSlice);
        if (bytes.isEmpty())
            break;
        m_reader.append(bytes);
        while (const auto message = m_reader.next())
            m_dispatcher.receive(*message);
    }
    // The log-in reply ends the time-out.
    if (m_session.Connected)
        m_timer->stop();
}
