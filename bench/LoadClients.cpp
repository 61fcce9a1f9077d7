/*
 * Simulates the clients of a load run: ordinary players who chat, leave and return, probes that
 * time their own echoed lines, and abusive clients. They share one Connection class, which logs
 * in, cuts the incoming bytes into zero-terminated messages and reports events through callbacks.
 * Crowd, Probes and Hostiles drive their connections from timers and are built to live on threads
 * of their own, so their start and stop must run there. Results of players and probes go into a
 * shared Figures: atomic counters, plus lists guarded by its mutex. Hostile connections get no
 * Figures, so their traffic stays out of those results.
 */
#include "LoadClients.h"

#include "session/Protocol.h"
#include "session/Tags.h"
#include "session/Wire.h"

#include <chrono>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace LoadClients {
namespace {

const QString Password = u"secret1"_s;

// The steady clock never steps back, so the difference of two readings is a valid duration even if
// the system time is changed.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray chatLine(const QString &text)
{
    return Protocol::CommandLine{u"c "_s + text}.build();
}

} // namespace

// The socket is made a child of the connection, because moveToThread() takes children along;
// without a parent it would stay behind on the creating thread.
Connection::Connection(quint16 port, const QString &name, QObject *parent)
    : QObject(parent), m_port(port), m_name(name), m_socket(this)
{
    connect(&m_socket, &QTcpSocket::connected, this, &Connection::socket_Connected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &Connection::socket_ReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &Connection::socket_Disconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // A connection that never stood ends here, not with disconnected().
        if (m_state == State::Connecting)
            socket_Disconnected();
    });
}

// Can be called again after an end: the half-received message and the last warning of the previous
// run are cleared first, so they can't leak into the new one. The extra bytes wait in m_extra
// until the socket is connected.
void Connection::start(const QByteArray &extra, const QHostAddress &source)
{
    m_extra = extra;
    m_pending.clear();
    m_lastWarning.clear();
    // abort() can emit disconnected() before it returns, so the state is set to Connecting only
    // after this.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    // The source address has to be bound before connecting; port 0 lets the system choose a free
    // port.
    if (!source.isNull())
        m_socket.bind(source, 0);
    m_state = State::Connecting;
    m_connectStartedNs = nowNs();
    m_socket.connectToHost(QHostAddress::LocalHost, m_port);
}

void Connection::send(const QByteArray &bytes)
{
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.write(bytes);
}

void Connection::say(const QString &text)
{
    send(chatLine(text));
}

// Does nothing unless online, so a member still logging in stays connected. The state changes
// before the request goes out, so that the disconnect that follows counts as asked for and not as
// a drop.
void Connection::leave()
{
    if (m_state != State::Online)
        return;
    m_state = State::Leaving;
    send(Protocol::build(Protocol::PlainRequest::Disconnect));
}

void Connection::stopReading()
{
    // With a bounded buffer Qt stops taking data from the system once 4096 bytes lie unread. The
    // system's own buffers then fill up, and the backlog reaches the sender.
    m_socket.setReadBufferSize(4096);
    disconnect(&m_socket, &QTcpSocket::readyRead, this, &Connection::socket_ReadyRead);
}

void Connection::socket_Connected()
{
    m_state = State::LoggingIn;
    if (m_name.isEmpty()) { // a connection that never logs in
        m_socket.write(m_extra);
        return;
    }
    // Login and extra bytes leave in one write, so the extra bytes are on their way before the
    // server has answered the login.
    m_socket.write(Protocol::LoginRequest{u"1.6"_s, m_name, Password}.build() + m_extra);
}

// Messages may be split anywhere between reads. If one read ends in "ab" and the next is "c", a
// zero byte and "d", the first leaves "ab" in m_pending, the second completes "abc" and leaves "d"
// pending.
void Connection::socket_ReadyRead()
{
    const QByteArray data = m_socket.readAll();
    if (figures)
        figures->bytes.fetch_add(data.size(), std::memory_order_relaxed);
    qsizetype start = 0;
    while (start < data.size()) {
        const void *hit = std::memchr(data.constData() + start, '\0', size_t(data.size() - start));
        if (!hit) {
            m_pending.append(data.constData() + start, data.size() - start);
            break;
        }
        const qsizetype end = static_cast<const char *>(hit) - data.constData();
        QByteArrayView message(data.constData() + start, end - start);
        // Declared outside the condition because message may point into it until the end of this
        // round.
        QByteArray joined;
        if (!m_pending.isEmpty()) {
            joined = m_pending + message.toByteArray();
            m_pending.clear();
            message = joined;
        }
        if (figures)
            figures->messages.fetch_add(1, std::memory_order_relaxed);
        // Needs the LoggingIn state, so a log-in is counted once per start. The time runs from
        // just before connectToHost() and so includes setting up the connection.
        if (m_state == State::LoggingIn && message.startsWith("[con]")) {
            m_state = State::Online;
            if (figures) {
                figures->logIns.fetch_add(1, std::memory_order_relaxed);
                const std::lock_guard lock(figures->mutex);
                figures->logInTimesUs.push_back((nowNs() - m_connectStartedNs) / 1000);
            }
            if (onOnline)
                onOnline();
        } else if (message.startsWith("[msg]blk")) {
            // Skips the eight characters of the tag and the one after them, then keeps the first
            // field. It is held until the connection ends, where it serves as the reason.
            m_lastWarning = Wire::decode(message.sliced(9)).section(QChar(Wire::FieldSeparator), 0, 0);
            if (figures)
                figures->warnings.fetch_add(1, std::memory_order_relaxed);
        }
        // Runs after the state has been updated. The view is valid during the call only, so a
        // handler must copy what it wants to keep.
        if (onMessage)
            onMessage(message);
        start = end + 1;
    }
}

void Connection::socket_Disconnected()
{
    const bool asked = m_state == State::Leaving;
    // An end is reported once per start; a second signal for the same end finds the state Idle and
    // stops here.
    if (m_state == State::Idle)
        return;
    m_state = State::Idle;
    if (!asked && figures) {
        figures->dropped.fetch_add(1, std::memory_order_relaxed);
        const std::lock_guard lock(figures->mutex);
        figures->dropReasons << m_name + u": "_s + (m_lastWarning.isEmpty() ? m_socket.errorString() : m_lastWarning);
    }
    if (onEnded)
        onEnded(asked, m_lastWarning);
}

// ---- the crowd

Crowd::Crowd(quint16 port, int first, int count, Figures &figures, unsigned seed)
    : m_figures(figures), m_timer(this), m_random(seed)
{
    for (int i = first; i < first + count; ++i) {
        auto *c = new Connection(port, u"Crowd%1"_s.arg(i), this);
        c->figures = &figures;
        c->onOnline = [this] { ++m_online; };
        c->onEnded = [this](bool, const QString &) { --m_online; };
        m_members.push_back(Member{c, 0, 0});
    }
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &Crowd::tick);
}

// Atomic because the main thread polls it while the crowd's thread changes it.
int Crowd::online() const
{
    return m_online.load();
}

void Crowd::start()
{
    // Both are points on the m_nowMs clock, which tick() advances by 100 per timeout. The spread
    // keeps members from chatting and leaving in step, though they all connect at once.
    std::uniform_int_distribution<qint64> firstLine(1000, 9000);
    std::uniform_int_distribution<qint64> stay(10000, 40000);
    for (Member &m : m_members) {
        m.nextChatMs = firstLine(m_random);
        m.nextMoveMs = stay(m_random);
        m.connection->start();
    }
    m_timer.start();
}

void Crowd::stop()
{
    m_timer.stop();
    for (Member &m : m_members)
        m.connection->leave();
}

void Crowd::tick()
{
    m_nowMs += m_timer.interval();
    std::uniform_int_distribution<qint64> betweenLines(3000, 9000);
    std::uniform_int_distribution<qint64> stay(10000, 40000);
    std::uniform_int_distribution<qint64> away(1000, 3000);
    // A chat that falls due while a member is away goes out on the first tick after it is online
    // again. A move that falls due while it is connecting or leaving is tried again each tick. A
    // member the server dropped is Idle and returns at its next move time.
    for (Member &m : m_members) {
        Connection *c = m.connection;
        if (c->state() == Connection::State::Online && m_nowMs >= m.nextChatMs) {
            c->say(u"line %1 from %2, a few words like a player's"_s.arg(++m.lines).arg(c->name()));
            m.nextChatMs = m_nowMs + betweenLines(m_random);
        }
        if (m_nowMs < m.nextMoveMs)
            continue;
        if (c->state() == Connection::State::Online) {
            c->leave();
            m.nextMoveMs = m_nowMs + away(m_random);
        } else if (c->state() == Connection::State::Idle) {
            c->start();
            m.nextMoveMs = m_nowMs + stay(m_random);
        }
    }
}

// ---- the probes

Probes::Probes(quint16 port, int count, Figures &figures) : m_sent(size_t(count)), m_figures(figures), m_timer(this)
{
    for (int i = 0; i < count; ++i) {
        auto *c = new Connection(port, u"Probe%1"_s.arg(i), this);
        c->figures = &figures;
        // The start of the probe's own line as the server sends it back. The colon after the name
        // keeps Probe1 from matching a line of Probe10.
        const QByteArray echo = (u"[msg]cht"_s + QChar(Wire::FieldSeparator) + c->name() + u": probe "_s).toLatin1();
        c->onMessage = [this, i, echo](QByteArrayView message) {
            if (!message.startsWith(echo))
                return;
            const QByteArrayView rest = message.sliced(echo.size());
            const qsizetype end = rest.indexOf(char(Wire::FieldSeparator));
            const qint64 number = rest.first(end < 0 ? rest.size() : end).toLongLong();
            const auto sent = m_sent[size_t(i)].find(number);
            if (sent == m_sent[size_t(i)].end())
                return;
            const qint64 us = (nowNs() - *sent) / 1000;
            // Erased so that a repeated echo isn't measured twice. Nanoseconds become microseconds
            // above, so 2,500,000 ns is recorded as 2500.
            m_sent[size_t(i)].erase(sent);
            const std::lock_guard lock(m_figures.mutex);
            m_figures.roundTripsUs.push_back(us);
        };
        m_probes.push_back(c);
    }
    m_timer.setInterval(1000); // within the chat budget: one line a second
    connect(&m_timer, &QTimer::timeout, this, &Probes::tick);
}

void Probes::start()
{
    for (Connection *c : m_probes)
        c->start();
    m_timer.start();
}

void Probes::stop()
{
    m_timer.stop();
    for (Connection *c : m_probes)
        c->leave();
}

void Probes::tick()
{
    for (size_t i = 0; i < m_probes.size(); ++i) {
        if (m_probes[i]->state() != Connection::State::Online)
            continue;
        // The number is taken from one counter for all probes and its time is stored before the
        // line is sent, so the echo always finds its entry.
        const qint64 number = m_next++;
        m_sent[i].insert(number, nowNs());
        m_probes[i]->say(u"probe %1"_s.arg(number));
    }
}

// ---- the hostile clients

Hostiles::Hostiles(quint16 port, const QString &victim, const QHostAddress &guessFrom)
    : m_port(port), m_victim(victim), m_guessFrom(guessFrom)
{
}

Connection *Hostiles::connection(const QString &name)
{
    auto *c = new Connection(m_port, name, this);
    ++attempts;
    // Runs inside the connection's own signal handler, hence deleteLater() and not delete. Callers
    // that set their own onEnded replace this one and must count the end and delete the connection
    // themselves.
    c->onEnded = [this, c](bool asked, const QString &) {
        if (!asked)
            ++endedByServer;
        c->deleteLater();
    };
    return c;
}

void Hostiles::start()
{
    // Runs the action at once and then at each interval. Together the timers open 730 connections
    // per ten seconds: 10 + 10 + 300 + 400 + 5 + 5. Idlers and non-readers add 1520 once.
    const auto every = [this](int ms, void (Hostiles::*what)()) {
        auto *timer = new QTimer(this);
        timer->setInterval(ms);
        connect(timer, &QTimer::timeout, this, what);
        timer->start();
        m_timers.push_back(timer);
        (this->*what)();
    };
    every(1000, &Hostiles::longName);
    every(1000, &Hostiles::burst);
    every(10000, &Hostiles::guesses);
    every(10000, &Hostiles::churn);
    every(2000, &Hostiles::overlong);
    every(2000, &Hostiles::flood);
    idlers();
    nonReaders();
}

void Hostiles::stop()
{
    // Ends the new rounds only; connections already open stay open and their ends are still
    // counted.
    for (QTimer *timer : m_timers)
        timer->stop();
}

void Hostiles::longName()
{
    connection(QString(60000, u'L'))->start();
}

void Hostiles::burst()
{
    // The longest name, the longest lines and tells to the crowd, 60 of them in one write.
    QByteArray bytes;
    // The text reaches 250 characters from the tenth line on: nine for "burst 10 " and 241 of
    // filler.
    for (int i = 0; i < 30; ++i)
        bytes += chatLine(u"burst %1 "_s.arg(i) + QString(241, u'b'));
    // Tells go to Crowd0, Crowd7 and so on up to Crowd203, so the crowd needs 204 members for all
    // of them to have a receiver.
    for (int i = 0; i < 30; ++i)
        bytes += Protocol::CommandLine{u"t Crowd%1 "_s.arg(i * 7) + QString(240, u't')}.build();
    connection(u"BursterBursterBurste"_s)->start(bytes);
}

void Hostiles::guesses()
{
    // Wrong passwords for a player of the crowd, from an address of their own.
    for (int i = 0; i < 300; ++i) {
        // Without a name the connection sends no login of its own, which would carry the right
        // password; the guess goes as the extra bytes. The serial number makes each guess
        // different.
        Connection *c = connection({});
        c->onEnded = [this, c](bool, const QString &warning) {
            ++endedByServer;
            if (warning.startsWith(u"Wrong password"_s))
                ++guessesChecked;
            else if (warning.startsWith(u"Too many failed"_s))
                ++guessesRefused;
            c->deleteLater();
        };
        c->start(Protocol::LoginRequest{u"1.6"_s, m_victim, u"guess%1"_s.arg(m_serial++)}.build(), m_guessFrom);
    }
}

void Hostiles::idlers()
{
    for (int i = 0; i < 1500; ++i) {
        Connection *c = connection({});
        c->onEnded = [this, c](bool, const QString &) {
            ++endedByServer;
            ++idleClosed;
            c->deleteLater();
        };
        // No name and no extra bytes: the connection opens and sends nothing.
        c->start();
    }
}

void Hostiles::churn()
{
    // The disconnect request follows the login in the same write. It bypasses leave(), so the
    // state never becomes Leaving and these ends count in endedByServer.
    for (int i = 0; i < 400; ++i)
        connection(u"Churn%1"_s.arg(i))->start(Protocol::build(Protocol::PlainRequest::Disconnect));
}

void Hostiles::overlong()
{
    // 102,407 bytes without a zero byte, so the message is never finished. The remainder keeps to
    // a thousand names: serial 1003 gives Overlong3.
    connection(u"Overlong%1"_s.arg(m_serial++ % 1000))->start("[ctc]c " + QByteArray(100 * 1024, 'o'));
}

void Hostiles::flood()
{
    // A thousand requests in one write, right behind the login, each asking for an answer about
    // the same player.
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += Protocol::StatisticsRequest{u"Crowd1"_s}.build();
    connection(u"Flooder%1"_s.arg(m_serial++ % 1000))->start(bytes);
}

void Hostiles::nonReaders()
{
    for (int i = 0; i < 20; ++i) {
        Connection *c = connection(u"Deaf%1"_s.arg(i));
        // Called before start() so that nothing is ever read. The log-in answer goes unseen too,
        // and the state stays at LoggingIn while the connection lasts.
        c->stopReading();
        c->start();
    }
}

} // namespace LoadClients
