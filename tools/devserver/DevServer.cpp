/*
 * Accepts TCP connections, wraps each in a ClientSession and passes the decoded messages on to the
 * lobby, the games, the statistics and the tournament. A connection first has to log in: its
 * password is checked asynchronously while its input is held, and only then does the session enter
 * the lobby and get its requests routed by tag through a table. The set of sessions holds a
 * connection from its acceptance until its closed signal, logged in or not, and that signal is
 * where the other parts are told that it has gone. Shutdown closes the sessions, waits for their
 * closed signals or a grace timer, and reports the stop once.
 */
#include "devserver/DevServer.h"

#include "devserver/ClientSession.h"
#include "devserver/GameRules.h"
#include "devserver/ServerLog.h"
#include "devserver/ServerText.h"
#include "session/Protocol.h"
#include "session/Rules.h"
#include "session/Tags.h"

#include <QTcpSocket>

using namespace Qt::Literals::StringLiterals;

// The requests of a logged-in player and who answers them.
const DevServer::Route DevServer::Routes[] = {
    {Tag::Dis, &DevServer::onDisconnect},
    {Tag::Ctc, &DevServer::onCommand},
    {Tag::Jon, &DevServer::onJoin},
    {Tag::Att, &DevServer::onAttack},
    {Tag::Aly, &DevServer::onAlliance},
    {Tag::Bre, &DevServer::onStatistics},
    {Tag::Upg, &DevServer::onResearch},
    {Tag::Inf, &DevServer::onInformation},
    {Tag::Nws, &DevServer::onNews},
    {Tag::Tif, &DevServer::onTournamentInfo},
    {Tag::Ttm, &DevServer::onTournamentTeams},
    {Tag::Tjo, &DevServer::onTeamJoin},
    {Tag::Tdb, &DevServer::onTeamDisband},
    {Tag::Tkp, &DevServer::onTeamKick},
    {Tag::Tcr, &DevServer::onTournamentCreate},
    {Tag::Tst, &DevServer::onTournamentGame},
    {Tag::Ted, &DevServer::onTournamentEnd},
};

// Members are initialised in the order the class declares them, not in the order of this list, so
// one that is handed to another here, such as m_accounts or m_keys, has to be declared before it
// if that constructor uses it.
DevServer::DevServer(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_accounts(options.passwordIterations), m_logIns(m_accounts, m_keys),
      m_lobby(m_statistics), m_tournament(m_lobby, m_keys, options.passwordIterations),
      m_games(options.timing, m_lobby, m_statistics, m_tournament)
{
    // The backlog has to be set before listen() to have an effect.
    m_server.setListenBacklogSize(ListenBacklog);
    connect(&m_server, &QTcpServer::newConnection, this, &DevServer::server_NewConnection);
    m_graceTimer.setSingleShot(true);
    m_graceTimer.setInterval(ShutdownGraceMs);
    connect(&m_graceTimer, &QTimer::timeout, this, &DevServer::graceTimer_Timeout);
}

DevServer::~DevServer()
{
    // Sessions report their end through the event loop; none of that may reach a server that is
    // going away.
    for (ClientSession *session : std::as_const(m_sessions)) {
        disconnect(session, nullptr, this, nullptr);
        // The sessions are children of the server and would be deleted by ~QObject anyway, but
        // only after the server's own members had been destroyed.
        delete session;
    }
}

bool DevServer::listen(QString &error)
{
    if (m_server.listen(m_options.address, m_options.port))
        return true;
    error = m_server.errorString();
    return false;
}

// Only the first call does anything. stopped() is not emitted from inside this call: with no
// sessions it is queued, otherwise the last session_Closed() or the grace timer brings it about.
void DevServer::shutdown()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_server.close();
    // Closing a session does not change m_sessions during this loop, because closed() is always
    // reported later from the event loop. close() lets the farewell line go out first.
    for (ClientSession *session : std::as_const(m_sessions)) {
        session->sendLine(ChatLineKind::Black, u"The server is shutting down."_s);
        session->close();
    }
    if (m_sessions.isEmpty())
        QMetaObject::invokeMethod(this, &DevServer::finishShutdown, Qt::QueuedConnection);
    else
        m_graceTimer.start();
}

void DevServer::graceTimer_Timeout()
{
    // Whoever has not gone after the grace period is cut off.
    const QSet<ClientSession *> remaining = m_sessions;
    // These sessions are already closing, and drop() ignores such a session unless it is told
    // AtOnce.
    for (ClientSession *session : remaining)
        session->drop(u"server shutting down"_s, ClientSession::Drop::AtOnce);
    finishShutdown();
}

void DevServer::finishShutdown()
{
    // This can be reached twice: after the grace timer has finished the shutdown, the closed
    // signals of the sessions it cut off still arrive, and the last of them queues another call.
    if (m_stopped)
        return;
    m_stopped = true;
    m_graceTimer.stop();
    Q_EMIT stopped();
}

void DevServer::server_NewConnection()
{
    // One newConnection signal may stand for several waiting connections, so all of them are
    // taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        addConnection(socket);
}

void DevServer::addConnection(QIODevice *connection)
{
    auto *session = new ClientSession(connection, m_options.logInTimeoutMs, this);
    m_sessions.insert(session);
    // Connecting after the construction misses nothing: a session whose connection has already
    // ended reports that through the event loop.
    connect(session, &ClientSession::messageReceived, this, &DevServer::session_Message);
    connect(session, &ClientSession::caughtUp, this, &DevServer::session_CaughtUp);
    connect(session, &ClientSession::closed, this, &DevServer::session_Closed);
    qCDebug(lcServer).noquote() << "connection from" << session->peer();
}

// Goes by the lobby and not by m_sessions, which also holds connections that have not logged in.
QStringList DevServer::playersOnline() const
{
    QStringList names;
    for (const ClientSession *session : m_lobby.sessions())
        names << session->name();
    return names;
}

void DevServer::session_Closed(ClientSession *session)
{
    m_sessions.remove(session);
    // The callback of a running check holds the bare session pointer, and the session deletes
    // itself after this signal, so the check must not outlive it.
    m_logIns.cancel(session);
    // m_games.leave() goes by name, and after a takeover that name is in use by a newer session.
    // The games are therefore told only if the lobby confirms that this session has left it.
    if (m_lobby.leave(session)) {
        m_games.leave(session->name());
        qCInfo(lcServer).noquote() << session->name() << "logged out";
    }
    if (m_stopping && m_sessions.isEmpty())
        QMetaObject::invokeMethod(this, &DevServer::finishShutdown, Qt::QueuedConnection);
}

// The session counts chatter left out while more than 256 KiB wait to be sent, and reports it here
// once 64 KiB or less are left. The count starts again from zero after each report.
void DevServer::session_CaughtUp(ClientSession *session, int missed)
{
    session->sendLine(ChatLineKind::Black, u"Your connection fell behind: %1 chat lines and notices were left out."_s.arg(missed));
    // The list goes only to the session that the lobby holds under this name, so not to one that
    // has not logged in.
    if (m_lobby.session(session->name()) == session)
        m_lobby.sendOnlineListTo(session); // the one it has may be out of date
}

void DevServer::session_Message(ClientSession *session, const QString &tag, const QString &payload)
{
    if (session->isClosing() || m_stopping)
        return;
    if (!session->isLoggedIn()) {
        // Before the log-in only the log-in itself counts, and leaving.
        if (tag == Tag::Con)
            logIn(session, payload);
        else if (tag == Tag::Dis)
            onDisconnect(session, payload);
        return;
    }
    // Unknown tags, and a second "[con]", are ignored; so is a request whose fields cannot be
    // read (each handler parses its own).
    for (const Route &route : Routes) {
        // The handler gets a view of the payload, which lives only until the signal returns;
        // whatever is needed later has to be copied.
        if (tag == route.tag) {
            (this->*route.handler)(session, payload);
            return;
        }
    }
}

void DevServer::logIn(ClientSession *session, QStringView payload)
{
    const std::optional<Protocol::LoginRequest> request = Protocol::LoginRequest::parse(payload);
    if (!request) {
        session->sendLine(ChatLineKind::Black, u"A log-in needs a version, a user name and a password."_s);
        session->close();
        return;
    }
    if (!Rules::isValidUserName(request->userName) || !Rules::isValidPassword(request->password)) {
        // arg() replaces both places marked %1 with MinimumNameLength, so the text gives names and
        // passwords the same minimum.
        session->sendLine(ChatLineKind::Black, u"User names need %1 to %2 letters and digits only, passwords %1 or more."_s
                                                   .arg(Rules::MinimumNameLength).arg(Rules::MaximumNameLength));
        session->close();
        return;
    }
    // Asked before the check is queued, so a refused address costs no password hashing.
    if (!m_logIns.admits(session->address())) {
        refuseForFailures(session);
        return;
    }
    // Nothing more of this connection is read until the password has been checked: one log-in
    // per connection, and what follows it is handled after it.
    session->holdInput();
    // The answer comes after this function has returned and its request is gone, so the callback
    // keeps its own copies of the name and the version.
    m_logIns.check(session, session->address(), request->userName, request->password,
                   [this, session, name = request->userName, version = request->version](LogInQueue::Outcome outcome,
                                                                                          const QString &spelling) {
                       logInChecked(session, outcome, name, spelling, version);
                   });
}

void DevServer::refuseForFailures(ClientSession *session)
{
    qCInfo(lcServer).noquote() << "refused log-in from" << session->peer() << "- too many failed log-ins";
    session->sendLine(ChatLineKind::Black, u"Too many failed log-ins from your address; wait a minute and try again."_s);
    session->close();
}

void DevServer::logInChecked(ClientSession *session, LogInQueue::Outcome outcome, const QString &name,
                             const QString &spelling, const QString &version)
{
    // The session may have begun to close during the check: the log-in timer runs on until
    // setPlayer() stops it, and a shutdown closes every session.
    if (session->isClosing() || m_stopping)
        return;
    switch (outcome) {
    // The address was admitted when the check was requested, but the outcome can still be a
    // refusal.
    case LogInQueue::Outcome::TooManyFailures:
        refuseForFailures(session);
        return;
    case LogInQueue::Outcome::WrongPassword:
        qCInfo(lcServer).noquote() << "refused log-in as" << name << "from" << session->peer() << "- wrong password";
        session->sendLine(ChatLineKind::Black, u"Wrong password for "_s + name + u'.');
        session->close();
        return;
    case LogInQueue::Outcome::Created:
    case LogInQueue::Outcome::Accepted:
        break;
    }
    enter(session, spelling, version);
    // Input is resumed only on success and after enter(), so that requests waiting behind the
    // log-in find a logged-in session.
    session->resumeInput();
}

void DevServer::enter(ClientSession *session, const QString &spelling, const QString &version)
{
    // The lookup uses the lower-case name, so the admins have to be listed in lower case: a player
    // "Boss" is matched by "boss", not by "Boss".
    const int level = m_options.admins.contains(spelling.toLower()) ? AdminLevel : PlayerLevel;
    // Looked up before the lobby changes, since after takeOver() the name belongs to the new
    // session.
    ClientSession *older = m_lobby.session(spelling);
    session->setPlayer(spelling, level);
    m_statistics.record(spelling);
    session->send(Protocol::LoginReply{spelling, qint16(level)}.build());
    qCInfo(lcServer).noquote() << spelling << "logged in, level" << level << "client" << ServerText::excerpt(version)
                               << "from" << session->peer();
    if (older) {
        older->sendLine(ChatLineKind::Black, u"You have logged in from another connection; this one is closed."_s);
        // From here on sends to the older session do nothing, and its closed signal arrives only
        // after the takeover below is complete.
        older->close();
        m_lobby.takeOver(session);
        m_games.resend(spelling);
    } else {
        m_lobby.enter(session);
    }
    session->sendLine(ChatLineKind::Pln, u"Welcome to the Brisklore development server, "_s + spelling
                                  + u". Type /h for the chat commands; choose Enter Game to play."_s);
}

void DevServer::onDisconnect(ClientSession *session, QStringView)
{
    // The lobby and the games are not told here; they learn of it in session_Closed(), as with any
    // other end of a connection.
    session->close();
}

void DevServer::onCommand(ClientSession *session, QStringView payload)
{
    m_lobby.command(session, Protocol::CommandLine::parse(payload).text);
}

void DevServer::onJoin(ClientSession *session, QStringView)
{
    m_games.join(session);
}

void DevServer::onAttack(ClientSession *session, QStringView payload)
{
    m_games.attack(session, Protocol::AttackRequest::parse(payload).text);
}

void DevServer::onAlliance(ClientSession *session, QStringView payload)
{
    m_lobby.proposeAlliance(session, Protocol::AllianceRequest::parse(payload).text);
}

void DevServer::onStatistics(ClientSession *session, QStringView payload)
{
    const QString name = Protocol::StatisticsRequest::parse(payload).text.trimmed();
    if (const PlayerRecord *record = m_statistics.find(name))
        session->send(Statistics::reply(*record).build());
    else
        session->sendLine(ChatLineKind::Black, u"There is no player named "_s + ServerText::excerpt(name) + u'.');
}

void DevServer::onResearch(ClientSession *session, QStringView payload)
{
    // Branch and level are handed on as parsed, without a range check here.
    if (const std::optional<Protocol::ResearchRequest> request = Protocol::ResearchRequest::parse(payload))
        m_games.research(session, request->branch, request->level);
}

void DevServer::onInformation(ClientSession *session, QStringView payload)
{
    const std::optional<Protocol::InformationRequest> request = Protocol::InformationRequest::parse(payload);
    if (!request)
        return;
    // An empty text is how branchInformation() says that the branch does not exist.
    const QString text = GameRules::branchInformation(request->branch);
    if (text.isEmpty())
        session->sendLine(ChatLineKind::Black, u"There is no such research branch."_s);
    else
        session->sendLine(ChatLineKind::Pln, text);
}

void DevServer::onNews(ClientSession *session, QStringView)
{
    session->send(Protocol::News{m_options.news}.build());
}

void DevServer::onTournamentInfo(ClientSession *session, QStringView)
{
    m_tournament.sendInfo(session);
}

void DevServer::onTournamentTeams(ClientSession *session, QStringView)
{
    m_tournament.sendTeams(session);
}

void DevServer::onTeamJoin(ClientSession *session, QStringView payload)
{
    if (const std::optional<Protocol::TeamJoinRequest> request = Protocol::TeamJoinRequest::parse(payload))
        m_tournament.join(session, request->team, request->password);
}

void DevServer::onTeamDisband(ClientSession *session, QStringView)
{
    m_tournament.disband(session);
}

void DevServer::onTeamKick(ClientSession *session, QStringView payload)
{
    m_tournament.kick(session, Protocol::TeamKickRequest::parse(payload).text);
}

void DevServer::onTournamentCreate(ClientSession *session, QStringView payload)
{
    if (const std::optional<Protocol::TournamentCreateRequest> request = Protocol::TournamentCreateRequest::parse(payload))
        m_tournament.open(session, request->entryFee, request->maxTeams, request->maxPlayers);
}

void DevServer::onTournamentGame(ClientSession *session, QStringView)
{
    // The games prepare only when the tournament has accepted the request, which setGame() tells
    // by returning true.
    if (m_tournament.setGame(session))
        m_games.prepareTournamentGame();
}

void DevServer::onTournamentEnd(ClientSession *session, QStringView)
{
    m_tournament.end(session);
}
