#pragma once

#include "devserver/GameTiming.h"
#include "session/ChatLineKind.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimer>

#include <array>
#include <vector>

class Lobby;
class Statistics;

// One game: the players who joined it, their research and points, and its clock. It starts a
// while after its first player joined and ends with a win or when the clock runs out; the rules
// are those of GameRules.
class GameRoom : public QObject
{
    Q_OBJECT

public:
    enum class Phase { Waiting, Running, Over };

    GameRoom(const GameTiming &timing, Lobby &lobby, Statistics &statistics, bool tournamentGame,
             QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    bool isTournamentGame() const { return m_tournamentGame; }
    void setTournamentGame(bool on) { m_tournamentGame = on; }
    bool contains(QStringView name) const;
    QStringList players() const;

    void add(const QString &name);
    void remove(QStringView name);
    void research(const QString &name, int branch, int level);
    void attack(const QString &attacker, QStringView target);
    // A player who logged in again from another connection gets the board back.
    void resend(const QString &name);

Q_SIGNALS:
    void started(GameRoom *room);
    void won(GameRoom *room, const QString &winner);
    // The game is over or was left by everyone; the room can be deleted.
    void finished(GameRoom *room);

private:
    struct Player
    {
        QString name;
        std::array<int, 5> levels{}; // index 1..4: the branches' levels
        qint64 points = 0;
    };

    Player *find(QStringView name);
    void start();
    void tick();
    void win(const QString &winner);
    void timeUp();
    void finish();
    int secondsLeft() const;
    void toPlayers(const QByteArray &message) const;
    void lineToPlayers(ChatLineKind kind, const QString &text) const;

    GameTiming m_timing;
    Lobby &m_lobby;
    Statistics &m_statistics;
    bool m_tournamentGame;
    Phase m_phase = Phase::Waiting;
    std::vector<Player> m_players;
    QTimer m_startTimer;
    QTimer m_tickTimer;
    int m_ticksLeft = 0;
};
