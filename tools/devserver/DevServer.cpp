#include "devserver/DevServer.h"

#include "devserver/ClientSession.h"
#include "devserver/GameRules.h"
#include "devserver/ServerLog.h"
#include "devserver/ServerText.h"
#include "session/Fields.h"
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

DevServer::DevServer(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_lobby(m_statistics), m_tournament(m_lobby),
      m_games(options.timing, m_lobby, m_statistics, m_tournament)
{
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

void DevServer::shutdown()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_server.close();
    for (ClientSession *session : std::as_const(m_sessions)) {
        session->sendLine(u"blk", u"The server is shutting down."_s);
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
    for (ClientSession *session : remaining)
        session->drop(u"server shutting down"_s, ClientSession::Drop::AtOnce);
    finishShutdown();
}

void DevServer::finishShutdown()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_graceTimer.stop();
    Q_EMIT stopped();
}

void DevServer::server_NewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *session = new ClientSession(socket, this);
        m_sessions.insert(session);
        connect(session, &ClientSession::messageReceived, this, &DevServer::session_Message);
        connect(session, &ClientSession::closed, this, &DevServer::session_Closed);
        qCDebug(lcServer).noquote() << "connection from" << session->peer();
    }
}

void DevServer::session_Closed(ClientSession *session)
{
    m_sessions.remove(session);
    if (m_lobby.leave(session)) {
        m_games.leave(session->name());
        qCInfo(lcServer).noquote() << session->name() << "logged out";
    }
    if (m_stopping && m_sessions.isEmpty())
        QMetaObject::invokeMethod(this, &DevServer::finishShutdown, Qt::QueuedConnection);
}

void DevServer::session_Message(ClientSession *session, const QString &tag, const QString &payload)
{
    if (session->isClosing() || m_stopping)
        return;
    try {
        if (!session->isLoggedIn()) {
            // Before the log-in only the log-in itself counts, and leaving.
            if (tag == Tag::Con)
                logIn(session, payload);
            else if (tag == Tag::Dis)
                onDisconnect(session, payload);
            return;
        }
        for (const Route &route : Routes) {
            if (tag == route.tag) {
                (this->*route.handler)(session, payload);
                return;
            }
        }
        // Unknown tags, and a second "[con]", are ignored.
    } catch (const ProtocolError &) {
        // A request short of fields, or with a number that is not one, is ignored.
    }
}

void DevServer::logIn(ClientSession *session, QStringView payload)
{
    QString version;
    QString name;
    QString password;
    try {
        version = Fields::field(payload, 0).toString();
        name = Fields::field(payload, 1).toString();
        password = Fields::field(payload, 2).toString();
    } catch (const ProtocolError &) {
        session->sendLine(u"blk", u"A log-in needs a version, a user name and a password."_s);
        session->close();
        return;
    }

    QString spelling;
    switch (m_accounts.logIn(name, password, spelling)) {
    case AccountBook::Result::Invalid:
        session->sendLine(u"blk", u"User names and passwords need 4 or more letters and digits only."_s);
        session->close();
        return;
    case AccountBook::Result::WrongPassword:
        qCInfo(lcServer).noquote() << "refused log-in as" << name << "from" << session->peer() << "- wrong password";
        session->sendLine(u"blk", u"Wrong password for "_s + name + u'.');
        session->close();
        return;
    case AccountBook::Result::Created:
    case AccountBook::Result::Accepted:
        break;
    }

    const int level = m_options.admins.contains(spelling.toLower()) ? AdminLevel : PlayerLevel;
    ClientSession *older = m_lobby.session(spelling);
    session->setPlayer(spelling, level);
    m_statistics.record(spelling);
    session->send(Tag::Con, ServerText::fields({spelling, QString::number(level)}));
    qCInfo(lcServer).noquote() << spelling << "logged in, level" << level << "client" << ServerText::excerpt(version)
                               << "from" << session->peer();
    if (older) {
        older->sendLine(u"blk", u"You have logged in from another connection; this one is closed."_s);
        older->close();
        m_lobby.takeOver(session);
        m_games.resend(spelling);
    } else {
        m_lobby.enter(session);
    }
    session->sendLine(u"pln", u"Welcome to the Brisklore development server, "_s + spelling
                                  + u". Type /h for the chat commands; choose Enter Game to play."_s);
}

void DevServer::onDisconnect(ClientSession *session, QStringView)
{
    session->close();
}

void DevServer::onCommand(ClientSession *session, QStringView payload)
{
    m_lobby.command(session, payload);
}

void DevServer::onJoin(ClientSession *session, QStringView)
{
    m_games.join(session);
}

void DevServer::onAttack(ClientSession *session, QStringView payload)
{
    m_games.attack(session, payload);
}

void DevServer::onAlliance(ClientSession *session, QStringView payload)
{
    m_lobby.proposeAlliance(session, payload);
}

void DevServer::onStatistics(ClientSession *session, QStringView payload)
{
    const QStringView name = payload.trimmed();
    if (const PlayerRecord *record = m_statistics.find(name))
        session->send(Tag::Bre, Statistics::reply(*record));
    else
        session->sendLine(u"blk", u"There is no player named "_s + ServerText::excerpt(name) + u'.');
}

void DevServer::onResearch(ClientSession *session, QStringView payload)
{
    const int branch = Fields::wholeNumber(Fields::field(payload, 0));
    const int level = Fields::wholeNumber(Fields::field(payload, 1));
    m_games.research(session, branch, level);
}

void DevServer::onInformation(ClientSession *session, QStringView payload)
{
    const int branch = Fields::wholeNumber(Fields::field(payload, 0));
    const QString text = GameRules::branchInformation(branch);
    if (text.isEmpty())
        session->sendLine(u"blk", u"There is no such research branch."_s);
    else
        session->sendLine(u"pln", text);
}

void DevServer::onNews(ClientSession *session, QStringView)
{
    session->send(Tag::Nws, m_options.news);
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
    m_tournament.join(session, Fields::field(payload, 0), Fields::field(payload, 1));
}

void DevServer::onTeamDisband(ClientSession *session, QStringView)
{
    m_tournament.disband(session);
}

void DevServer::onTeamKick(ClientSession *session, QStringView payload)
{
    m_tournament.kick(session, payload);
}

void DevServer::onTournamentCreate(ClientSession *session, QStringView payload)
{
    m_tournament.open(session, Fields::field(payload, 0), Fields::field(payload, 1), Fields::field(payload, 2));
}

void DevServer::onTournamentGame(ClientSession *session, QStringView)
{
    if (m_tournament.setGame(session))
        m_games.prepareTournamentGame();
}

void DevServer::onTournamentEnd(ClientSession *session, QStringView)
{
    m_tournament.end(session);
}
