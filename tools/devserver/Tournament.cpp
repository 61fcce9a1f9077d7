/*
 * Runs one tournament at a time, from an administrator's opening it to its end by command or by a
 * win. Players join or create password-protected teams in two steps: join() makes the quick checks
 * and gives the password work to the KeyWorker, then joinChecked() or createChecked() finishes.
 * Teams, sessions and the tournament itself may change between the steps, so the second looks
 * everything up again. Each team's first player is its captain, a rule that creating, kicking and
 * disbanding rely on.
 */
#include "devserver/Tournament.h"

#include "devserver/ClientSession.h"
#include "devserver/KeyWorker.h"
#include "devserver/Lobby.h"
#include "devserver/ServerText.h"
#include "session/Protocol.h"
#include "session/Rules.h"

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isTeamName(QStringView name)
{
    // Refusing everything below 0x20 also keeps the protocol's delimiters 0 to 2 out of team
    // names.
    if (name.isEmpty() || name.size() > Tournament::TeamNameLength)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// A whole number typed into the administrator's boxes, within bounds; -1 when it is not one.
int boundedNumber(QStringView text, int minimum, int maximum)
{
    // toInt() clears ok for text that is no number and for one too large for an int. The minimum
    // must be 0 or more, or -1 could be a valid answer.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= minimum && value <= maximum ? value : -1;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Tournament::Tournament(Lobby &lobby, KeyWorker &keys, int passwordIterations)
    : m_lobby(lobby), m_keys(keys), m_passwordIterations(passwordIterations)
{
}

bool Tournament::isTeamPlayer(QStringView name) const
{
    return std::any_of(m_teams.begin(), m_teams.end(), [&](const Team &t) {
        return std::any_of(t.players.begin(), t.players.end(), [&](const QString &p) { return sameName(p, name); });
    });
}

// The pointer leads into m_teams, so it holds only until a team is added or removed.
Tournament::Team *Tournament::teamOf(QStringView player)
{
    for (Team &t : m_teams) {
        for (const QString &p : t.players) {
            if (sameName(p, player))
                return &t;
        }
    }
    return nullptr;
}

// Ids tell a team from a later one of the same name; the counter is not set back when a tournament
// closes.
Tournament::Team *Tournament::teamWithId(quint64 id)
{
    for (Team &t : m_teams) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

Tournament::Team *Tournament::team(QStringView name)
{
    for (Team &t : m_teams) {
        if (sameName(t.name, name))
            return &t;
    }
    return nullptr;
}

qsizetype Tournament::playerCount() const
{
    qsizetype count = 0;
    for (const Team &t : m_teams)
        count += t.players.size();
    return count;
}

qint64 Tournament::purse() const
{
    // The purse follows the current membership: with a fee of 500, 12 players make 6,000, and a
    // kick lowers it to 5,500. The fee is widened first so that the product is computed in 64
    // bits.
    return qint64(m_fee) * playerCount();
}

void Tournament::sendInfo(ClientSession *to) const
{
    Protocol::TeamNames names;
    if (!m_open) {
        to->send(Protocol::TournamentInfo{{u"No tournament"_s, u"0"_s, u"0"_s, u"0"_s}}.build());
    } else {
        // With 3 of 8 teams, 4 players allowed in each and 7 joined, the last two fields read "3
        // of 8" and "7 of 32".
        to->send(Protocol::TournamentInfo{{
            QString::number(m_fee),
            QString::number(purse()),
            u"%1 of %2"_s.arg(m_teams.size()).arg(m_maxTeams),
            u"%1 of %2"_s.arg(playerCount()).arg(qint64(m_maxTeams) * m_maxPlayers),
        }}.build());
        for (const Team &t : m_teams)
            names.names << t.name;
    }
    // The list of names goes out in both cases, empty when no tournament is open.
    to->send(names.build());
}

void Tournament::sendTeams(ClientSession *to) const
{
    QStringList rows;
    for (const Team &t : m_teams) {
        rows << u"Team %1 (%2 of %3 players)"_s.arg(t.name, QString::number(t.players.size()),
                                                    QString::number(m_maxPlayers));
        for (const QString &p : t.players)
            rows << u"    "_s + p;
    }
    to->send(Protocol::TournamentTeams::fromTexts(rows).build());
}

void Tournament::join(ClientSession *from, QStringView teamName, QStringView password)
{
    if (!m_open) {
        from->sendLine(ChatLineKind::Black, u"There is no tournament open to join."_s);
        return;
    }
    const QStringView name = teamName.trimmed();
    if (!isTeamName(name)) {
        from->sendLine(ChatLineKind::Black, u"A team name has 1 to 20 characters."_s);
        return;
    }
    // Trimming serves this test only: the password is used as typed, outer blanks included.
    if (password.trimmed().isEmpty()) {
        from->sendLine(ChatLineKind::Black, u"A team needs a password."_s);
        return;
    }
    if (const Team *own = teamOf(from->name())) {
        from->sendLine(ChatLineKind::Black, u"You are already in team "_s + own->name + u'.');
        return;
    }
    const QString player = from->name();
    // One request per player at a time. Two running together could both pass the team check above
    // and put the player in two teams.
    if (m_checking.contains(player.toLower())) {
        from->sendLine(ChatLineKind::Black, u"Your last team request is still being checked."_s);
        return;
    }
    m_checking.insert(player.toLower());
    // The views belong to the caller, while the work submitted below runs on its own copies.
    const QString typed = password.toString();
    if (const Team *t = team(name)) {
        // The hash is copied because the team may be gone by the time the work runs. The shared
        // flag carries the result from the first function to the second, and the id finds the team
        // again.
        const PasswordHash key = t->password;
        auto matches = std::make_shared<bool>(false);
        m_keys.submit({from->address(), {}, [key, typed, matches] { *matches = key.matches(typed); },
                       [this, player, id = t->id, matches](bool) { joinChecked(player, id, *matches); }});
    } else {
        // No team has this name yet, so the typed password becomes that of a new team.
        auto key = std::make_shared<PasswordHash>();
        m_keys.submit({from->address(), {},
                       [key, typed, iterations = m_passwordIterations] { *key = PasswordHash::make(typed, iterations); },
                       [this, player, teamName = name.toString(), key](bool) { createChecked(player, teamName, *key); }});
    }
}

void Tournament::joinChecked(const QString &player, quint64 teamId, bool matches)
{
    // Comes before every return; a name left in the set would have all its later requests refused.
    m_checking.remove(player.toLower());
    ClientSession *from = m_lobby.session(player);
    if (!from)
        return; // gone meanwhile
    // Looked up by id, so a password checked against one team cannot open another that has since
    // taken its name.
    Team *t = m_open ? teamWithId(teamId) : nullptr;
    if (!t) {
        from->sendLine(ChatLineKind::Black, u"That team no longer exists."_s);
        return;
    }
    if (!matches) {
        from->sendLine(ChatLineKind::Black, u"Wrong password for team "_s + t->name + u'.');
        return;
    }
    // Checked here and not in join(), since others may have taken the last place during the
    // password check.
    if (t->players.size() >= m_maxPlayers) {
        from->sendLine(ChatLineKind::Black, u"Team "_s + t->name + u" is full."_s);
        return;
    }
    // The others are told before the newcomer is added, who therefore gets only the line of their
    // own.
    for (const QString &p : t->players)
        m_lobby.lineTo(p, ChatLineKind::Pln, from->name() + u" has joined team "_s + t->name + u'.');
    t->players << from->name();
    from->sendLine(ChatLineKind::Pln, u"You have joined team "_s + t->name + u'.');
    joined(from);
}

void Tournament::createChecked(const QString &player, const QString &teamName, const PasswordHash &password)
{
    // As in joinChecked(), the name is released first, whatever follows.
    m_checking.remove(player.toLower());
    ClientSession *from = m_lobby.session(player);
    if (!from)
        return;
    if (!m_open) {
        from->sendLine(ChatLineKind::Black, u"There is no tournament open to join."_s);
        return;
    }
    // Two players may ask for the same new name at once. The first to finish creates the team; the
    // second's password was never compared with that team's, so it does not let them in.
    if (team(teamName)) {
        from->sendLine(ChatLineKind::Black, u"Team "_s + teamName + u" was created meanwhile; join it with its password."_s);
        return;
    }
    if (qsizetype(m_teams.size()) >= m_maxTeams) {
        from->sendLine(ChatLineKind::Black, u"The tournament already has %1 teams."_s.arg(m_maxTeams));
        return;
    }
    // The creator goes in first and so becomes the captain.
    m_teams.push_back(Team{m_nextTeamId++, teamName, password, {from->name()}});
    from->sendLine(ChatLineKind::Pln, u"You have created team "_s + teamName
                               + u"; other players join it with its name and password."_s);
    joined(from);
}

void Tournament::joined(ClientSession *from)
{
    sendInfo(from);
    sendTeams(from);
}

void Tournament::disband(ClientSession *from)
{
    Team *t = teamOf(from->name());
    if (!t) {
        from->sendLine(ChatLineKind::Black, u"You are not in a team."_s);
        return;
    }
    // first() needs a player to be there: a team starts with its captain, and kick() does not
    // remove that one.
    if (!sameName(t->players.first(), from->name())) {
        from->sendLine(ChatLineKind::Black, u"Only the captain of team "_s + t->name + u" can disband it."_s);
        return;
    }
    // Copied because erasing the team destroys its name and list, and t no longer points to it.
    const QString name = t->name;
    const QStringList players = t->players;
    // The pointer's distance from the start is the index: 2 for the third team.
    m_teams.erase(m_teams.begin() + (t - m_teams.data()));
    for (const QString &p : players)
        m_lobby.lineTo(p, ChatLineKind::Pln, u"Team "_s + name + u" has been disbanded."_s);
    sendTeams(from);
}

void Tournament::kick(ClientSession *from, QStringView player)
{
    Team *t = teamOf(from->name());
    if (!t || !sameName(t->players.first(), from->name())) {
        from->sendLine(ChatLineKind::Black, u"Only a team's captain can kick its players."_s);
        return;
    }
    const QStringView name = player.trimmed();
    const auto it = std::find_if(t->players.begin(), t->players.end(),
                                 [&](const QString &p) { return sameName(p, name); });
    if (it == t->players.end()) {
        // The name is whatever the captain typed, so only an excerpt is sent back.
        from->sendLine(ChatLineKind::Black, ServerText::excerpt(name) + u" is not in your team."_s);
        return;
    }
    // Removing the first player would pass the captaincy to the next one, or leave a team without
    // players.
    if (it == t->players.begin()) {
        from->sendLine(ChatLineKind::Black, u"You cannot kick yourself; disband the team instead."_s);
        return;
    }
    // Copied first, since erasing invalidates the iterator and both messages need the name.
    const QString kicked = *it;
    t->players.erase(it);
    m_lobby.lineTo(kicked, ChatLineKind::Pln, u"You have been removed from team "_s + t->name + u'.');
    from->sendLine(ChatLineKind::Pln, kicked + u" has been removed from team "_s + t->name + u'.');
    sendTeams(from);
}

// Sends the refusal itself, so callers just return when it is false.
bool Tournament::requireAdmin(ClientSession *from) const
{
    if (Rules::isAdministrator(from->level()))
        return true;
    from->sendLine(ChatLineKind::Black, u"Only administrators can run tournaments."_s);
    return false;
}

void Tournament::open(ClientSession *from, QStringView fee, QStringView maxTeams, QStringView maxPlayers)
{
    if (!requireAdmin(from))
        return;
    if (m_open) {
        from->sendLine(ChatLineKind::Black, u"A tournament is already open; end it first."_s);
        return;
    }
    const int f = boundedNumber(fee, 0, MaxFee);
    const int teams = boundedNumber(maxTeams, MinTeams, MaxTeams);
    const int players = boundedNumber(maxPlayers, MinPlayersPerTeam, MaxPlayersPerTeam);
    // All three numbers are checked before anything changes, so a bad one leaves the state as it
    // was.
    if (f < 0 || teams < 0 || players < 0) {
        from->sendLine(ChatLineKind::Black, u"Entry fee 0 to %1, max teams 2 to %2, max players 1 to %3, as whole numbers."_s
                                   .arg(MaxFee).arg(MaxTeams).arg(MaxPlayersPerTeam));
        return;
    }
    m_open = true;
    m_gamePending = false;
    m_fee = f;
    m_maxTeams = teams;
    m_maxPlayers = players;
    m_teams.clear();
    m_lobby.announce(u"A tournament is open: entry fee %1, up to %2 teams of %3 players. Join a team in the tournament window."_s
                         .arg(f).arg(teams).arg(players));
    sendInfo(from);
}

// True only when this call marks the next game; a repeated request gets false, though the mark
// stays.
bool Tournament::setGame(ClientSession *from)
{
    if (!requireAdmin(from))
        return false;
    if (!m_open) {
        from->sendLine(ChatLineKind::Black, u"There is no tournament open."_s);
        return false;
    }
    if (m_teams.size() < 2) {
        from->sendLine(ChatLineKind::Black, u"A tournament game needs at least 2 teams."_s);
        return false;
    }
    if (m_gamePending) {
        from->sendLine(ChatLineKind::Pln, u"The next game is already the tournament game."_s);
        return false;
    }
    m_gamePending = true;
    m_lobby.announce(u"The next game is the tournament game: players of the tournament teams, choose Enter Game!"_s);
    return true;
}

void Tournament::end(ClientSession *from)
{
    if (!requireAdmin(from))
        return;
    if (!m_open) {
        from->sendLine(ChatLineKind::Black, u"There is no tournament open."_s);
        return;
    }
    close();
    m_lobby.announce(u"The tournament has ended."_s);
}

// A winner who is in no team leaves the tournament open. m_gamePending is not looked at, so a call
// for another game would end the tournament too.
void Tournament::gameWon(const QString &winner)
{
    if (!m_open)
        return;
    const Team *t = teamOf(winner);
    if (!t)
        return;
    // Announced before close(), which removes the teams that t points into and purse() counts.
    m_lobby.announce(u"Team %1 wins the tournament and its purse of %2!"_s.arg(t->name, QString::number(purse())));
    close();
}

// m_checking is left alone: password checks still running release their names when they finish,
// and then find the tournament closed or their team gone.
void Tournament::close()
{
    m_open = false;
    m_gamePending = false;
    m_teams.clear();
}
