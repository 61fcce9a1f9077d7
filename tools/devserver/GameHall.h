#pragma once

#include "devserver/GameTiming.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

class ClientSession;
class GameRoom;
class Lobby;
class Statistics;
class Tournament;

// All games of the server: the one that gathers players for its start, and those running. A
// player is in at most one game at a time; "[jon]" puts a player into the gathering one.
class GameHall : public QObject
{
    Q_OBJECT

public:
    GameHall(const GameTiming &timing, Lobby &lobby, Statistics &statistics, Tournament &tournament,
             QObject *parent = nullptr);

    void join(ClientSession *from);
    void leave(const QString &name);
    void research(ClientSession *from, int branch, int level);
    void attack(ClientSession *from, QStringView target);
    void resend(const QString &name);
    // The next game becomes the tournament game: who is waiting for it without a team leaves it.
    void prepareTournamentGame();

    GameRoom *roomOf(QStringView name) const;

private:
    void room_Started(GameRoom *room);
    void room_Won(GameRoom *room, const QString &winner);
    void room_Finished(GameRoom *room);

    GameTiming m_timing;
    Lobby &m_lobby;
    Statistics &m_statistics;
    Tournament &m_tournament;
    QList<GameRoom *> m_rooms;
    GameRoom *m_gathering = nullptr;
};
