/*
 * Runs one game, which goes from Waiting to Running to Over and never back. Players are kept by
 * name and addressed through the lobby, so a game does not depend on which connection a player
 * uses. The start timer or a full room calls start(); from then on tick() pays income and counts
 * down, while research() and attack() spend the points. A win, the end of the time and the leaving
 * of the last player all come together in finish(), which stops the timers and emits finished().
 */
#include "devserver/GameRoom.h"

#include "devserver/GameRules.h"
#include "devserver/Lobby.h"
#include "devserver/ServerText.h"
#include "devserver/Statistics.h"
#include "session/Protocol.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rules::GameSound;

QByteArray sound(GameSound sound)
{
    return Protocol::Sound{sound}.build();
}

// Points are counted as whole numbers but sent as a double, which holds them exactly up to 2^53.
QByteArray points(qint64 points)
{
    return Protocol::ResearchPoints{double(points)}.build();
}

QByteArray researched(int branch, int level)
{
    return Protocol::BranchLevel{qint16(branch), qint16(level)}.buildResearched();
}

// The clock counts 16-bit seconds; a longer game shows the longest time it can hold.
QByteArray clock(int seconds)
{
    // Without the limit 40000 seconds would become 40000 - 65536 = -25536 in the cast; with it the
    // clock shows 32767.
    return Protocol::ClockTime{qint16(std::clamp(seconds, 0, int(std::numeric_limits<qint16>::max())))}.build();
}

} // namespace

GameRoom::GameRoom(const GameTiming &timing, Lobby &lobby, Statistics &statistics, bool tournamentGame,
                   QObject *parent)
    : QObject(parent), m_timing(timing), m_lobby(lobby), m_statistics(statistics),
      m_tournamentGame(tournamentGame)
{
    // The start timer fires once, while the tick timer repeats until finish() stops it. Neither
    // runs yet: the first player added starts one, start() the other.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(m_timing.startDelayMs);
    connect(&m_startTimer, &QTimer::timeout, this, &GameRoom::start);
    m_tickTimer.setInterval(m_timing.tickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &GameRoom::tick);
}

bool GameRoom::contains(QStringView name) const
{
    return std::any_of(m_players.begin(), m_players.end(),
                       [&](const Player &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList GameRoom::players() const
{
    QStringList names;
    for (const Player &p : m_players)
        names << p.name;
    return names;
}

// Trims the name, which contains() and remove() do not, because a target comes as the client typed
// it. The pointer leads into m_players and is good only until a player is added or removed.
GameRoom::Player *GameRoom::find(QStringView name)
{
    const QStringView wanted = name.trimmed();
    for (Player &p : m_players) {
        if (p.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void GameRoom::add(const QString &name)
{
    if (m_phase != Phase::Waiting || contains(name))
        return;
    // Done before the newcomer is in the list, so only the others read this line.
    for (const Player &p : m_players)
        m_lobby.lineTo(p.name, ChatLineKind::Pln, name + u" joins the next game."_s);
    m_players.push_back(Player{name, {}, 0});
    // A startPlayers of 0 turns this off and leaves the start to the timer. With 4, the fourth
    // player starts the game without waiting for the rest of the delay.
    if (m_timing.startPlayers > 0 && qsizetype(m_players.size()) >= m_timing.startPlayers) {
        m_lobby.lineTo(name, ChatLineKind::Pln, u"You are in the next game; it starts now."_s);
        start();
        return;
    }
    // Only the first player sets the timer going; later ones do not prolong the wait.
    if (!m_startTimer.isActive())
        m_startTimer.start();
    // Rounds up, so 4200 ms are shown as (4200 + 999) / 1000 = 5 seconds and the last moment as 1,
    // not 0.
    const int seconds = (m_startTimer.remainingTime() + 999) / 1000;
    m_lobby.lineTo(name, ChatLineKind::Pln,
                   u"You are in the next game; it starts in %1 second(s)."_s.arg(std::max(seconds, 0)));
}

void GameRoom::remove(QStringView name)
{
    const auto it = std::find_if(m_players.begin(), m_players.end(),
                                 [&](const Player &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == m_players.end())
        return;
    // The name is copied because erasing the player ends the iterator, and the line to the others
    // still needs it.
    const QString left = it->name;
    m_players.erase(it);
    if (m_phase == Phase::Over)
        return;
    // A game without players ends at once, in either phase. As nobody is left in the list, no
    // statistics are counted for it.
    if (m_players.empty()) {
        finish();
        return;
    }
    lineToPlayers(ChatLineKind::Pln, left + u" has left the game."_s);
}

void GameRoom::start()
{
    if (m_phase != Phase::Waiting)
        return;
    m_phase = Phase::Running;
    m_startTimer.stop();
    // Must be set before secondsLeft() is asked, which works out the clock from it.
    m_ticksLeft = m_timing.gameTicks;
    const QByteArray time = clock(secondsLeft());
    for (const Player &p : m_players) {
        m_lobby.sendTo(p.name, Protocol::ClearBoard().build());
        m_lobby.sendTo(p.name, sound(GameSound::GameStart));
        m_lobby.sendTo(p.name, time);
        m_lobby.sendTo(p.name, points(0));
    }
    lineToPlayers(ChatLineKind::Announcement, u"The game begins: "_s + players().join(u", "_s)
                              + u". Research any 2 branches to level 4, then Golden Knowledge, to win."_s);
    m_tickTimer.start();
    // Emitted when the phase and the timer are already set: the hall then stops using this room
    // for joins.
    Q_EMIT started(this);
}

void GameRoom::tick()
{
    if (m_phase != Phase::Running)
        return;
    for (Player &p : m_players) {
        p.points += GameRules::income(p.levels[GameRules::Industry]);
        m_lobby.sendTo(p.name, points(p.points));
    }
    // Income is paid before the count goes down, so the last tick pays too: with 3 game ticks
    // players are paid three times, and the third payment is followed by the end.
    if (--m_ticksLeft <= 0)
        timeUp();
}

// Every refusal comes before the first change, so a refused request costs nothing. A player who is
// not in the room, or a game that is over, gets no answer.
void GameRoom::research(const QString &name, int branch, int level)
{
    Player *p = find(name);
    if (!p || m_phase == Phase::Over)
        return;
    const auto refuse = [&](const QString &why) { m_lobby.lineTo(name, ChatLineKind::Black, why); };
    // Has to come before levels[branch] is read, since branch comes from the client and is used as
    // an index.
    if (!GameRules::isTopic(branch, level)) {
        refuse(u"There is no such research topic."_s);
        return;
    }
    if (m_phase == Phase::Waiting) {
        refuse(u"The game has not started yet."_s);
        return;
    }
    const QString topic = GameRules::topicName(branch, level);
    if (branch == GameRules::Golden) {
        // Counts the branches at the top level, leaving out the entries before FirstBranch.
        const auto topBranches = std::count(p->levels.begin() + GameRules::FirstBranch, p->levels.end(),
                                            GameRules::TopLevel);
        if (topBranches < GameRules::LevelsToWin) {
            refuse(u"Golden Knowledge needs 2 branches at level 4."_s);
            return;
        }
    } else {
        // Levels are bought one at a time: at level 2 only level 3 can be had, a request for 2 is
        // already researched, and one for 4 is told to research 3 first.
        const int current = p->levels[branch];
        if (level <= current) {
            refuse(u"You have already researched "_s + topic + u'.');
            return;
        }
        if (level > current + 1) {
            refuse(u"Research "_s + GameRules::topicName(branch, current + 1) + u" first."_s);
            return;
        }
    }
    // The price depends on the player's own Population level as well as on the level wanted.
    const int cost = GameRules::researchCost(level, p->levels[GameRules::Population]);
    if (p->points < cost) {
        refuse(topic + u" costs %1 research points; you have %2."_s.arg(cost).arg(p->points));
        return;
    }
    p->points -= cost;
    // The statistics add up points spent on research, not the number of topics.
    m_statistics.record(name).research += cost;
    // The client's board has rows for branches 1 to 4 only, so Golden Knowledge is answered by the
    // win itself.
    if (branch != GameRules::Golden)
        m_lobby.sendTo(name, researched(branch, level));
    m_lobby.sendTo(name, points(p->points));
    if (branch == GameRules::Golden) {
        // The win ends the game, so nothing may follow it here. The level of the Golden branch is
        // left as it was.
        win(p->name);
        return;
    }
    p->levels[branch] = level;
    m_lobby.sendTo(name, sound(GameSound::Research));
}

// Everything that can refuse an attack is tested before the price is taken. After that the attack
// counts even if the defense blocks it.
void GameRoom::attack(const QString &attacker, QStringView target)
{
    Player *from = find(attacker);
    if (!from || m_phase == Phase::Over)
        return;
    const auto refuse = [&](const QString &why) { m_lobby.lineTo(attacker, ChatLineKind::Black, why); };
    if (m_phase == Phase::Waiting) {
        refuse(u"The game has not started yet."_s);
        return;
    }
    Player *to = find(target);
    if (!to) {
        refuse(ServerText::excerpt(target.trimmed()) + u" is not in your game."_s);
        return;
    }
    // Both pointers lead into the same list, so equal pointers mean the same player however the
    // name was written.
    if (to == from) {
        refuse(u"You cannot attack yourself."_s);
        return;
    }
    const int military = from->levels[GameRules::Military];
    const int cost = GameRules::attackCost(military);
    if (from->points < cost) {
        refuse(u"An attack costs %1 research points; you have %2."_s.arg(cost).arg(from->points));
        return;
    }
    // The highest branch, the first of equals.
    int branch = GameRules::FirstBranch;
    // Only a higher level replaces the choice: with levels 2, 3, 3 and 1 the second branch is hit,
    // not the third.
    for (int b = GameRules::FirstBranch + 1; b <= GameRules::LastBranch; ++b) {
        if (to->levels[b] > to->levels[branch])
            branch = b;
    }
    // The highest level being 0 means that the target has nothing in any branch, and the attacker
    // keeps the points.
    if (to->levels[branch] == 0) {
        refuse(to->name + u" has no research to destroy."_s);
        return;
    }

    from->points -= cost;
    m_lobby.sendTo(from->name, points(from->points));
    m_lobby.sendTo(from->name, sound(GameSound::Attack));

    PlayerRecord &attackerRecord = m_statistics.record(from->name);
    // The alliance breaks before the defense is looked at, so even a blocked attack on an ally
    // ends it.
    if (attackerRecord.ally.compare(to->name, Qt::CaseInsensitive) == 0) {
        ++attackerRecord.screwOvers;
        m_statistics.breakAlliance(from->name);
        const QString text = from->name + u" attacked an ally: the alliance of "_s + from->name + u" and "_s
            + to->name + u" is over."_s;
        m_lobby.lineTo(from->name, ChatLineKind::Pln, text);
        m_lobby.lineTo(to->name, ChatLineKind::Pln, text);
    }

    if (GameRules::blocks(to->levels[GameRules::Defense], military)) {
        ++m_statistics.record(to->name).blocks;
        m_lobby.lineTo(from->name, ChatLineKind::Pln, to->name + u"'s defense blocked your attack."_s);
        m_lobby.lineTo(to->name, ChatLineKind::Pln, u"Your defense blocked an attack by "_s + from->name + u'.');
        return;
    }
    // The old level is kept because it is what gets destroyed: going from 3 to 2, the value and
    // the topic name are those of level 3, while the target's client is told the new level 2.
    const int oldLevel = to->levels[branch];
    const int value = GameRules::researchValue(oldLevel);
    to->levels[branch] = oldLevel - 1;
    attackerRecord.destroyed += value;
    m_statistics.record(to->name).lost += value;
    m_lobby.sendTo(to->name, Protocol::BranchLevel{qint16(branch), qint16(to->levels[branch])}.buildAttacked());
    m_lobby.sendTo(to->name, sound(GameSound::Attacked));
    const QString topic = GameRules::topicName(branch, oldLevel);
    m_lobby.lineTo(from->name, ChatLineKind::Pln, u"You destroyed "_s + to->name + u"'s "_s + topic + u'.');
    m_lobby.lineTo(to->name, ChatLineKind::Pln, from->name + u" destroyed your "_s + topic + u'.');
}

// Rebuilds the board for a player who came back on another connection. The board is cleared first
// and then gets only the levels above 0. A waiting game has no board to send yet.
void GameRoom::resend(const QString &name)
{
    Player *p = find(name);
    if (!p || m_phase != Phase::Running)
        return;
    m_lobby.sendTo(name, Protocol::ClearBoard().build());
    m_lobby.sendTo(name, clock(secondsLeft()));
    for (int b = GameRules::FirstBranch; b <= GameRules::LastBranch; ++b) {
        if (p->levels[b] > 0)
            m_lobby.sendTo(name, researched(b, p->levels[b]));
    }
    m_lobby.sendTo(name, points(p->points));
}

void GameRoom::win(const QString &winner)
{
    m_lobby.sendTo(winner, sound(GameSound::WinGame));
    m_lobby.announce(winner + u" has won the game!"_s);
    PlayerRecord &record = m_statistics.record(winner);
    ++record.wins;
    // Counts only players still in the list, so whoever left earlier has no game added. The
    // winner's ally gets an alliance win only when playing in this same game.
    for (const Player &p : m_players) {
        ++m_statistics.record(p.name).played;
        if (p.name.compare(record.ally, Qt::CaseInsensitive) == 0)
            ++m_statistics.record(p.name).allianceWins;
    }
    toPlayers(Protocol::ClearBoard().build());
    // Must come before finish(), so that the tournament hears of the winner before the hall takes
    // the room off its list.
    Q_EMIT won(this, winner);
    finish();
}

// Counts a game played for each remaining player but no win, and won() is not emitted, so the
// tournament gets no winner from it.
void GameRoom::timeUp()
{
    lineToPlayers(ChatLineKind::Announcement, u"Time is up: the game is over without a winner."_s);
    for (const Player &p : m_players)
        ++m_statistics.record(p.name).played;
    toPlayers(Protocol::ClearBoard().build());
    finish();
}

void GameRoom::finish()
{
    if (m_phase == Phase::Over)
        return;
    // Remembered before the phase is overwritten: a game that ended while waiting changed no
    // scores, and the online list need not be sent again.
    const bool played = m_phase == Phase::Running;
    m_phase = Phase::Over;
    m_startTimer.stop();
    m_tickTimer.stop();
    if (played)
        m_lobby.onlineListChanged(); // scores changed, and with them the colours of the list
    // Comes last, when the phase is Over and the timers stand still, because the hall answers it
    // by letting go of the room.
    Q_EMIT finished(this);
}

int GameRoom::secondsLeft() const
{
    // Multiplied in 64 bits, as ticks times milliseconds could exceed an int. The division rounds
    // up: 3 ticks of 1500 ms are 4500 ms, shown as 5 seconds.
    const qint64 ms = qint64(m_ticksLeft) * m_timing.tickMs;
    return int((ms + 999) / 1000);
}

void GameRoom::toPlayers(const QByteArray &message) const
{
    for (const Player &p : m_players)
        m_lobby.sendTo(p.name, message);
}

void GameRoom::lineToPlayers(ChatLineKind kind, const QString &text) const
{
    for (const Player &p : m_players)
        m_lobby.lineTo(p.name, kind, text);
}
