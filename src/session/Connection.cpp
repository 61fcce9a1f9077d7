#include "session/Connection.h"

#include "session/ClientView.h"
#include "session/Dispatcher.h"
#include "session/Protocol.h"
#include "session/ReconnectTimer.h"
#include "session/Rules.h"
#include "session/Session.h"
#include "session/Wire.h"

#include "BuildConfig.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Reads are taken in slices so that a flood without terminators never sits in memory whole.
constexpr qint64 ReadSlice = Connection::ReadBudgetBytes;
// What the socket takes from the system ahead of the reader: a server that sends faster than the
// window shows is held back by TCP instead of filling memory.
constexpr qint64 SocketBuffer = 1024 * 1024;

// The same text, for a text kept twice: once for the translation template, once as the
// constant the rest of the program and its tests name.
constexpr bool sameText(const char *a, const char16_t *b)
{
    for (; *a && *b; ++a, ++b) {
        if (char16_t(static_cast<unsigned char>(*a)) != *b)
            return false;
    }
    return *a == 0 && *b == 0;
}

constexpr const char *ReconnectingInText = QT_TRANSLATE_NOOP("Connection", "Reconnecting in %1 seconds...");
constexpr const char *ReconnectingStoppedText = QT_TRANSLATE_NOOP("Connection", "Reconnecting stopped.");
constexpr const char *UnreadableLoginReplyText = QT_TRANSLATE_NOOP("Connection", "The server's log-in reply could not be read");
static_assert(sameText(ReconnectingInText, Connection::ReconnectingIn));
static_assert(sameText(ReconnectingStoppedText, Connection::ReconnectingStopped));
static_assert(sameText(UnreadableLoginReplyText, Connection::UnreadableLoginReply));

} // namespace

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
    , m_reconnect(new ReconnectTimer(this))
{
    m_socket->setObjectName(QStringLiteral("wsClient"));
    m_socket->setReadBufferSize(SocketBuffer);
    connect(m_socket, &QTcpSocket::connected, this, &Connection::wsClient_Connect);
    connect(m_socket, &QTcpSocket::disconnected, this, &Connection::wsClient_Close);
    connect(m_socket, &QIODevice::readyRead, this, &Connection::wsClient_DataArrival);
    m_timer->setObjectName(QStringLiteral("tmrConnect"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Connection::tmrConnect_Timer);
    m_disconnectTimer->setObjectName(QStringLiteral("tmrDisconnect"));
    m_disconnectTimer->setInterval(DisconnectWaitMs);
    m_disconnectTimer->setSingleShot(true);
    connect(m_disconnectTimer, &QTimer::timeout, this, &Connection::tmrDisconnect_Timer);
    // Only an attempt that waits for its reply is ended by one it cannot read; once logged in,
    // such a message changes nothing.
    m_dispatcher.setUnreadableLoginReplyHandler([this] {
        if (!m_session.Connected && m_timer->isActive())
            m_loginReplyUnreadable = true;
    });
    connect(m_reconnect, &ReconnectTimer::due, this, &Connection::attempt);
}

void Connection::flush()
{
    m_socket->flush();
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
    // The player's own log-in: whatever the reconnecting had in hand gives way to it.
    forgetSession();
    attempt();
    // A log-in reply that the old connection still held does not make this one a session.
    m_resume = false;
}

void Connection::attempt()
{
    // Whatever is open is closed without reporting it as the server's close; a session that was
    // logged in is not any more. The time-out starts after that: what the old session still had
    // to handle cannot end the new attempt's.
    closeSocket();
    m_view.SetConnectionState(false);
    m_loggedInSeen = false;
    m_lastWasNotice = false;
    ConnectTicks = 0;
    m_timer->start();
    m_socket->connectToHost(m_host, m_port);
    m_view.AddChatLine(tr("Connecting as %1...").arg(m_session.UserName), ChatLineKind::Black);
}

void Connection::SendDisconnect()
{
    m_resume = false;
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
    if (ConnectTicks < (socketConnected() ? LoginReplyTimeoutTick : TimeoutTick)) {
        ++ConnectTicks;
        return;
    }
    ConnectTicks = 0;
    // What the server sent may still wait for its turn; its log-in reply ends the time-out.
    if (!drain() || m_session.Connected)
        return;
    m_timer->stop();
    m_view.AddChatLine(tr("No connection can be made"), ChatLineKind::Black);
    m_view.AddChatLine(tr("Disconnected"), ChatLineKind::Black);
    // The socket may stand, its server silent since the connection: the caption said so.
    closeSocket();
    m_view.SetConnectionState(false);
    afterSessionEnd(SessionEnd::TimedOut, false);
}

void Connection::tmrDisconnect_Timer()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    // The server ignored "[dis]". What it sent before is still handled, as at its own close.
    drain();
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
    // What the server sent just before closing is still handled, its last message too when the
    // close came before that message's terminator.
    if (!drain())
        return;
    if (const std::optional<QByteArray> last = m_reader.takeUnfinished()) {
        {
            ClientView::Batch batch(m_view);
            noteMessage(*last);
            m_dispatcher.receive(*last);
        }
        if (endIfLoginReplyUnreadable())
            return;
    }
    endSession();
}

void Connection::closeSocket()
{
    // What arrived before this side closes is handled first, as it would have been had its turn
    // come before.
    if (m_socket->bytesAvailable() > 0 || m_reader.pendingSize() > 0)
        drain();
    discardSocket();
}

void Connection::discardSocket()
{
    m_disconnectTimer->stop();
    m_socket->blockSignals(true);
    m_socket->abort();
    m_socket->blockSignals(false);
    m_reader = FrameReader();
}

void Connection::endSession(SessionEnd end)
{
    // A log-in reply handled with the close still makes a session that was logged in.
    const bool wasLoggedIn = m_session.Connected;
    if (wasLoggedIn)
        noticeLogIn();
    m_timer->stop();
    m_disconnectTimer->stop();
    m_view.AddChatLine(tr("Disconnected"), ChatLineKind::Black);
    m_view.SetConnectionState(false);
    afterSessionEnd(end, wasLoggedIn);
}

void Connection::noticeLogIn()
{
    m_timer->stop();
    if (m_loggedInSeen)
        return;
    m_loggedInSeen = true;
    m_resume = true;
    m_sessionClock.start();
    setReconnecting(false);
}

void Connection::afterSessionEnd(SessionEnd end, bool wasLoggedIn)
{
    bool again = m_resume && m_autoReconnect;
    switch (end) {
    case SessionEnd::Closed: {
        // The server's reason for closing is its last word: a "blk" line just before the close.
        const bool toldWhy = m_lastWasNotice
            && m_noticeClock.elapsed() <= qint64(NoticeBeforeCloseSeconds) * m_reconnect->millisecondsPerSecond();
        // Closed before the log-in reply, the attempt was refused.
        again = again && wasLoggedIn && !toldWhy;
        break;
    }
    case SessionEnd::TimedOut:
        // Nothing answered: the server may be back later.
        break;
    case SessionEnd::Unreadable:
        again = false;
        break;
    }
    if (!again) {
        m_resume = false;
        m_reconnect->reset();
        setReconnecting(false);
        return;
    }
    if (wasLoggedIn && m_sessionClock.elapsed() >= qint64(SteadySessionSeconds) * m_reconnect->millisecondsPerSecond())
        m_reconnect->reset();
    const int seconds = m_reconnect->schedule();
    m_view.AddChatLine(tr(ReconnectingInText).arg(seconds), ChatLineKind::Black);
    setReconnecting(true);
}

void Connection::setAutoReconnect(bool on)
{
    m_autoReconnect = on;
    if (!on && endReconnecting())
        m_view.AddChatLine(tr(ReconnectingStoppedText), ChatLineKind::Black);
}

void Connection::StopReconnecting()
{
    m_resume = false;
    if (endReconnecting())
        m_view.AddChatLine(tr(ReconnectingStoppedText), ChatLineKind::Black);
}

void Connection::forgetSession()
{
    m_resume = false;
    endReconnecting();
    m_reconnect->reset();
}

bool Connection::endReconnecting()
{
    if (!m_reconnecting)
        return false;
    const bool attemptUnderWay = !m_reconnect->isWaiting();
    m_reconnect->reset();
    setReconnecting(false);
    if (attemptUnderWay) {
        // What the attempt has received is not handled: a log-in reply now would log in a
        // session the player has just stopped.
        m_timer->stop();
        discardSocket();
        m_view.SetConnectionState(false);
    }
    return true;
}

void Connection::setReconnecting(bool reconnecting)
{
    if (m_reconnecting == reconnecting)
        return;
    m_reconnecting = reconnecting;
    Q_EMIT reconnectingChanged(reconnecting);
}

QTimer *Connection::tmrReconnect() const
{
    return m_reconnect->timer();
}

void Connection::noteMessage(QByteArrayView message)
{
    m_lastWasNotice = false;
    if (message.size() < Wire::TagLength
        || QLatin1StringView(message.first(Wire::TagLength)) != Protocol::ChatMessage::tag)
        return;
    const std::optional<Protocol::ChatMessage::Bytes> line = Protocol::ChatMessage::read(message.sliced(Wire::TagLength));
    if (line && line->kind == ChatLineKind::Black) {
        m_lastWasNotice = true;
        m_noticeClock.start();
    }
}

bool Connection::endIfLoginReplyUnreadable()
{
    if (!m_loginReplyUnreadable)
        return false;
    m_loginReplyUnreadable = false;
    // The server was reached but cannot be understood: waiting longer would change nothing.
    discardSocket();
    m_view.AddChatLine(tr(UnreadableLoginReplyText), ChatLineKind::Black);
    endSession(SessionEnd::Unreadable);
    return true;
}

void Connection::wsClient_DataArrival()
{
    const bool more = readSome();
    if (endIfLoginReplyUnreadable())
        return;
    if (more)
        scheduleRead();
    // The log-in reply ends the time-out.
    if (m_session.Connected)
        noticeLogIn();
}

bool Connection::readSome()
{
    // The lines of one turn reach the chat pane together.
    ClientView::Batch batch(m_view);
    QElapsedTimer clock;
    clock.start();
    qsizetype handled = 0;
    for (;;) {
        while (const auto message = m_reader.next()) {
            handled += message->size() + 1;
            // Noted first: a handler that runs the event loop may let the reader move on.
            noteMessage(*message);
            m_dispatcher.receive(*message);
            // What follows a log-in reply that ends the attempt is not read.
            if (m_loginReplyUnreadable)
                return false;
            if (handled >= ReadBudgetBytes || clock.hasExpired(ReadBudgetMs))
                return true;
        }
        // Bytes of a message that is not finished cost little, but they count against the time.
        // The reader has seen every byte appended (and dropped what passed its limit) by now.
        if (clock.hasExpired(ReadBudgetMs))
            return true;
        const QByteArray bytes = m_socket->read(ReadSlice);
        if (bytes.isEmpty())
            return false;
        m_reader.append(bytes);
    }
}

bool Connection::drain()
{
    while (readSome()) {
    }
    if (endIfLoginReplyUnreadable())
        return false;
    if (m_session.Connected)
        noticeLogIn();
    return true;
}

void Connection::scheduleRead()
{
    if (m_readScheduled)
        return;
    m_readScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_readScheduled = false;
            wsClient_DataArrival();
        },
        Qt::QueuedConnection);
}
