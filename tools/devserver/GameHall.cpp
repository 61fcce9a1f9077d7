/*
 * Keeps the rooms of the server and passes a player's requests to the room that holds the player's
 * name. One room at most gathers players, and m_gathering points to it; the first join without one
 * creates it. When it starts it stays in m_rooms but is no longer the gathering one, so the next
 * join opens another. Rooms report their start, win and end by signals, which update these two
 * members and the tournament.
 */
#include "devserver/GameHall.h"

#include "devserver/ClientSession.h"
#include "devserver/GameRoom.h"
#include "devserver/Lobby.h"
#include "devserver/Tournament.h"

using namespace Qt::Literals::StringLiterals;

GameHall::GameHall(const GameTiming &timing, Lobby &lobby, Statistics &statistics, Tournament &tournament,
                   QObject *parent)
    : QObject(parent), m_timing(timing), m_lobby(lobby), m_statistics(statistics), m_tournament(tournament)
{
}

// A room that is over may still be in the list while it reports its end; skipping it keeps
// requests from reaching a finished game.
GameRoom *GameHall::roomOf(QStringView name) const
{
    for (GameRoom *room : m_rooms) {
        if (room->phase() != GameRoom::Phase::Over && room->contains(name))
            return room;
    }
    return nullptr;
}

void GameHall::join(ClientSession *from)
{
    const QString name = from->name();
    if (GameRoom *room = roomOf(name)) {
        // The client's "Auto Ready" asks again after every cleared board, the start of its own
        // game included; only a repeated request while waiting gets an answer.
        if (room->phase() == GameRoom::Phase::Waiting)
            from->sendLine(ChatLineKind::Black, u"You are already waiting for the next game."_s);
        return;
    }
    if (m_tournament.gamePending() && !m_tournament.isTeamPlayer(name)) {
        from->sendLine(ChatLineKind::Black, u"The next game is the tournament game: only players of a tournament team can join it."_s);
        return;
    }
    if (!m_gathering) {
        // The tournament flag is taken at creation; a room that already gathers gets it later
        // through prepareTournamentGame().
        m_gathering = new GameRoom(m_timing, m_lobby, m_statistics, m_tournament.gamePending(), this);
        connect(m_gathering, &GameRoom::started, this, &GameHall::room_Started);
        connect(m_gathering, &GameRoom::won, this, &GameHall::room_Won);
        connect(m_gathering, &GameRoom::finished, this, &GameHall::room_Finished);
        m_rooms << m_gathering;
    }
    // This must stay last: add() can start the game at once, and room_Started() then sets
    // m_gathering to null before the call returns.
    m_gathering->add(name);
}

void GameHall::leave(const QString &name)
{
    if (GameRoom *room = roomOf(name))
        room->remove(name);
}

void GameHall::research(ClientSession *from, int branch, int level)
{
    if (GameRoom *room = roomOf(from->name()))
        room->research(from->name(), branch, level);
    else
        from->sendLine(ChatLineKind::Black, u"You are not in a game; choose Enter Game to join the next one."_s);
}

void GameHall::attack(ClientSession *from, QStringView target)
{
    if (GameRoom *room = roomOf(from->name()))
        room->attack(from->name(), target);
    else
        from->sendLine(ChatLineKind::Black, u"You can only attack a player in your own game."_s);
}

void GameHall::resend(const QString &name)
{
    if (GameRoom *room = roomOf(name))
        room->resend(name);
}

void GameHall::prepareTournamentGame()
{
    GameRoom *room = m_gathering; // still valid when the last player's leaving ends it
    if (!room)
        return;
    room->setTournamentGame(true);
    // players() returns a list of its own, so remove() can erase from the room while the loop goes
    // on. Removing the last player ends the room, but it is deleted only later from the event
    // loop.
    for (const QString &name : room->players()) {
        if (!m_tournament.isTeamPlayer(name)) {
            room->remove(name);
            m_lobby.lineTo(name, ChatLineKind::Pln, u"The next game is the tournament game; you have left it, as you are in no team."_s);
        }
    }
}

void GameHall::room_Started(GameRoom *room)
{
    if (room == m_gathering)
        m_gathering = nullptr;
    if (room->isTournamentGame())
        m_tournament.gameStarted();
}

void GameHall::room_Won(GameRoom *room, const QString &winner)
{
    if (room->isTournamentGame())
        m_tournament.gameWon(winner);
}

// A room that empties before its start ends while still gathering, so m_gathering must be cleared
// or the next join would go into a finished room.
void GameHall::room_Finished(GameRoom *room)
{
    if (room == m_gathering)
        m_gathering = nullptr;
    m_rooms.removeOne(room);
    // The signal comes from inside the room's own methods, which still have to return, so the room
    // cannot be deleted on the spot.
    room->deleteLater();
}
