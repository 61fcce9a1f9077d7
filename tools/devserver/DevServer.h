#pragma once

#include "devserver/AccountBook.h"
#include "devserver/GameHall.h"
#include "devserver/KeyWorker.h"
#include "devserver/LogInQueue.h"
#include "devserver/Lobby.h"
#include "devserver/ServerOptions.h"
#include "devserver/Statistics.h"
#include "devserver/Tournament.h"

#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

class ClientSession;
class QIODevice;

// The development game server: accepts connections, checks log-ins and hands every request of a
// logged-in player to the part of the server that answers it.
class DevServer : public QObject
{
    Q_OBJECT

public:
    // The level of the players named with --admin, an administrator's (Rules::isAdministrator).
    static constexpr int AdminLevel = 95;
    static constexpr int PlayerLevel = 1;
    static constexpr int ShutdownGraceMs = 2000;
    // Connections that may wait to be accepted: a full room logs in at once after a restart.
    static constexpr int ListenBacklog = 1024;

    explicit DevServer(const ServerOptions &options, QObject *parent = nullptr);
    ~DevServer() override;

    bool listen(QString &error);
    // Serves a client on a connection of its own: a connected socket, or any open device that
    // ClientSession takes (the fuzz target's in-memory connections).
    void addConnection(QIODevice *connection);
    // The names of the players online, in name order, and the connections open or closing.
    QStringList playersOnline() const;
    qsizetype connectionCount() const { return m_sessions.size(); }
    // Log-ins whose password is being checked, and key derivations waiting or running (log-ins
    // and team passwords).
    qsizetype logInsPending() const { return m_logIns.pending(); }
    qsizetype keyDerivationsPending() const { return m_keys.waiting() + m_keys.running(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }

    // Stops accepting, tells every player and closes their connections; stopped() follows when
    // all are closed, or after a short grace period.
    void shutdown();

Q_SIGNALS:
    void stopped();

private:
    using Handler = void (DevServer::*)(ClientSession *, QStringView);
    struct Route
    {
        QStringView tag;
        Handler handler;
    };
    static const Route Routes[];

    void server_NewConnection();
    void session_Message(ClientSession *session, const QString &tag, const QString &payload);
    void session_Closed(ClientSession *session);
    void session_CaughtUp(ClientSession *session, int missed);
    void graceTimer_Timeout();
    void finishShutdown();

    void logIn(ClientSession *session, QStringView payload);
    void logInChecked(ClientSession *session, LogInQueue::Outcome outcome, const QString &name,
                      const QString &spelling, const QString &version);
    void refuseForFailures(ClientSession *session);
    void enter(ClientSession *session, const QString &spelling, const QString &version);
    void onDisconnect(ClientSession *session, QStringView payload);
    void onCommand(ClientSession *session, QStringView payload);
    void onJoin(ClientSession *session, QStringView payload);
    void onAttack(ClientSession *session, QStringView payload);
    void onAlliance(ClientSession *session, QStringView payload);
    void onStatistics(ClientSession *session, QStringView payload);
    void onResearch(ClientSession *session, QStringView payload);
    void onInformation(ClientSession *session, QStringView payload);
    void onNews(ClientSession *session, QStringView payload);
    void onTournamentInfo(ClientSession *session, QStringView payload);
    void onTournamentTeams(ClientSession *session, QStringView payload);
    void onTeamJoin(ClientSession *session, QStringView payload);
    void onTeamDisband(ClientSession *session, QStringView payload);
    void onTeamKick(ClientSession *session, QStringView payload);
    void onTournamentCreate(ClientSession *session, QStringView payload);
    void onTournamentGame(ClientSession *session, QStringView payload);
    void onTournamentEnd(ClientSession *session, QStringView payload);

    ServerOptions m_options;
    QTcpServer m_server;
    KeyWorker m_keys;
    AccountBook m_accounts;
    LogInQueue m_logIns;
    Statistics m_statistics;
    Lobby m_lobby;
    Tournament m_tournament;
    GameHall m_games;
    QSet<ClientSession *> m_sessions;
    bool m_stopping = false;
    bool m_stopped = false;
    QTimer m_graceTimer;
};
