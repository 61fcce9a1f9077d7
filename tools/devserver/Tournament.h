#pragma once

#include "devserver/PasswordHash.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class ClientSession;
class KeyWorker;
class Lobby;

// The tournament, kept in memory: an administrator opens it with an entry fee and the largest
// number of teams and of players per team; players create teams (the creator is the captain) or
// join them with the team's password; the administrator makes the next game the tournament game,
// and the team of its winner takes the purse (the entry fee times the players; nothing is
// charged, the figures are for show) and the tournament ends. Team passwords are checked on the
// key worker's threads, one request per player at a time; the answer comes when the check is done.
class Tournament
{
public:
    static constexpr qsizetype TeamNameLength = 20;
    static constexpr int MaxFee = 1000000;
    static constexpr int MinTeams = 2;
    static constexpr int MaxTeams = 64;
    static constexpr int MinPlayersPerTeam = 1;
    static constexpr int MaxPlayersPerTeam = 32;

    Tournament(Lobby &lobby, KeyWorker &keys, int passwordIterations = PasswordHash::DefaultIterations);

    bool gamePending() const { return m_gamePending; }
    bool isTeamPlayer(QStringView name) const;

    // "[tif]": the figures, followed by "[tdd]" with the team names for the name box.
    void sendInfo(ClientSession *to) const;
    // "[ttm]": every team's row, then one indented row per player.
    void sendTeams(ClientSession *to) const;

    void join(ClientSession *from, QStringView team, QStringView password);
    void disband(ClientSession *from);
    void kick(ClientSession *from, QStringView player);
    // Administrator requests; the second returns true when the next game is now the tournament game.
    void open(ClientSession *from, QStringView fee, QStringView maxTeams, QStringView maxPlayers);
    bool setGame(ClientSession *from);
    void end(ClientSession *from);

    void gameStarted() { m_gamePending = false; }
    void gameWon(const QString &winner);

private:
    struct Team
    {
        quint64 id; // a team of the same name created later is another team
        QString name;
        PasswordHash password;
        QStringList players; // the captain first
    };

    void joinChecked(const QString &player, quint64 teamId, bool matches);
    void createChecked(const QString &player, const QString &teamName, const PasswordHash &password);
    void joined(ClientSession *from);
    bool requireAdmin(ClientSession *from) const;
    Team *teamOf(QStringView player);
    Team *team(QStringView name);
    Team *teamWithId(quint64 id);
    qint64 purse() const;
    qsizetype playerCount() const;
    void close();

    Lobby &m_lobby;
    KeyWorker &m_keys;
    int m_passwordIterations;
    QSet<QString> m_checking; // lower-case names of the players whose team password is being checked
    quint64 m_nextTeamId = 1;
    bool m_open = false;
    bool m_gamePending = false;
    int m_fee = 0;
    int m_maxTeams = 0;
    int m_maxPlayers = 0;
    std::vector<Team> m_teams;
};
