/*
 * Keeps a map from lower-case names to the connections online and passes messages to one of them
 * or to everyone. enter, takeOver and leave change the map and then ask for a new online list;
 * requests that come close together share one timer, which ends in sendOnlineList. Typed lines go
 * through command to a handler, and a player's own text reaches others only after mayChat agrees.
 * Alliance proposals wait in a second map until the partner proposes back. The sessions are plain
 * pointers that are not owned here, so leave has to be called before a session that is online goes
 * away.
 */
#include "devserver/Lobby.h"

#include "devserver/ClientSession.h"
#include "devserver/ServerText.h"
#include "devserver/Statistics.h"
#include "session/Protocol.h"
#include "session/Rules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every access to m_online and m_proposals goes through this form, so "ABC" and "abc" are the same
// player.
QString key(QStringView name)
{
    return name.toString().toLower();
}

// Splits a command line at its first blank: the command word and the rest, trimmed.
std::pair<QStringView, QStringView> splitWord(QStringView line)
{
    // "t abc hello there" splits into "t" and "abc hello there"; a line without a blank has an
    // empty rest. Both parts are views into the line, which must outlive them.
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return {line, {}};
    return {line.first(blank), line.sliced(blank + 1).trimmed()};
}

} // namespace

Lobby::Lobby(Statistics &statistics) : m_statistics(statistics)
{
    // Single shot, because each list is asked for by a change; with no changes nothing is sent.
    m_listTimer.setSingleShot(true);
    m_listTimer.setTimerType(Qt::PreciseTimer);
    m_listTimer.callOnTimeout([this] { sendOnlineList(); });
}

ClientSession *Lobby::session(QStringView name) const
{
    const auto it = m_online.find(key(name.trimmed()));
    return it == m_online.end() ? nullptr : it->second;
}

QList<ClientSession *> Lobby::sessions() const
{
    QList<ClientSession *> result;
    for (const auto &[name, session] : m_online)
        result << session;
    return result;
}

void Lobby::enter(ClientSession *session)
{
    m_online[key(session->name())] = session;
    // The newcomer is left out of the notice but is already in the map, so the list that follows
    // reaches it too.
    broadcast(Protocol::LoginNotice{session->name() + u" has logged in."_s}.build(), session);
    onlineListChanged();
}

void Lobby::takeOver(ClientSession *newer)
{
    // Replacing the pointer is what makes a later leave() of the older connection return false
    // without a notice.
    m_online[key(newer->name())] = newer;
    onlineListChanged();
}

bool Lobby::leave(ClientSession *session)
{
    if (!session->isLoggedIn())
        return false;
    const auto it = m_online.find(key(session->name()));
    // The name alone is not enough: after a takeover it belongs to the newer connection, which
    // must stay online.
    if (it == m_online.end() || it->second != session)
        return false;
    // Erased before the broadcast, so that nothing more is sent to the connection that has ended.
    m_online.erase(it);
    broadcast(Protocol::LoginNotice{session->name() + u" has logged out."_s}.build());
    onlineListChanged();
    return true;
}

void Lobby::sendTo(QStringView name, const QByteArray &message) const
{
    if (ClientSession *s = session(name))
        s->send(message);
}

void Lobby::lineTo(QStringView name, ChatLineKind kind, const QString &text) const
{
    if (ClientSession *s = session(name))
        s->sendLine(kind, text);
}

void Lobby::broadcast(const QByteArray &message, const ClientSession *except) const
{
    for (const auto &[name, session] : m_online) {
        if (session != except)
            session->sendChatter(message);
    }
}

void Lobby::announce(const QString &text) const
{
    broadcast(ServerText::line(ChatLineKind::Announcement, text));
}

void Lobby::onlineListChanged()
{
    if (m_listTimer.isActive())
        return; // the list that goes out then has this change too
    // Before the first list the full interval counts as passed, which gives a delay of 0. If the
    // last list went out 200 ms ago, the timer waits the other 300 ms.
    const qint64 since = m_lastList.isValid() ? m_lastList.elapsed() : qint64(OnlineListIntervalMs);
    // At once (from the event loop, so that the changes of this turn go together) when the last
    // list is old enough; otherwise when it will be.
    m_listTimer.start(int(std::max<qint64>(0, OnlineListIntervalMs - since)));
}

void Lobby::sendOnlineList()
{
    if (m_lastList.isValid() && m_lastList.elapsed() < OnlineListIntervalMs) {
        // A timer may fire a little early; the interval holds all the same.
        m_listTimer.start(int(OnlineListIntervalMs - m_lastList.elapsed()));
        return;
    }
    // The interval is measured from here, so the next list is due 500 ms after this one at the
    // earliest.
    m_lastList.start();
    broadcast(onlineList());
}

void Lobby::sendOnlineListTo(ClientSession *session) const
{
    session->sendChatter(onlineList());
}

QByteArray Lobby::onlineList() const
{
    Protocol::OnlineList list;
    for (const auto &[name, session] : m_online) {
        const PlayerRecord *record = m_statistics.find(session->name());
        // A player without a record is listed with the colour of score 0.
        const qint64 score = record ? record->score() : 0;
        // The first value is the row number, counted from 0 in the order of the map.
        list.players.append({
            list.players.size(),
            session->name(),
            Rules::nameColourCodeOfScore(score),
            QString::number(session->level()),
            Rules::isAdministrator(session->level()),
        });
    }
    return list.build();
}

void Lobby::command(ClientSession *from, QStringView line)
{
    // Trimmed first, so that a leading blank does not give an empty command word.
    const auto [word, rest] = splitWord(line.trimmed());
    if (word.isEmpty())
        return;
    if (word.compare(u"c", Qt::CaseInsensitive) == 0)
        chat(from, rest);
    else if (word.compare(u"t", Qt::CaseInsensitive) == 0)
        tell(from, rest);
    else if (word.compare(u"a", Qt::CaseInsensitive) == 0)
        announceFrom(from, rest);
    else if (word.compare(u"h", Qt::CaseInsensitive) == 0)
        help(from);
    else
        from->sendLine(ChatLineKind::Black, u"Unknown command: "_s + ServerText::excerpt(word) + u" (type h for help)"_s);
}

bool Lobby::mayChat(ClientSession *from, QStringView text) const
{
    // The length is checked before takeChatLine(), so a line refused for its length does not use
    // up the sender's budget. A line of exactly ChatLineLength characters passes.
    if (text.size() > Rules::ChatLineLength) {
        from->sendLine(ChatLineKind::Black,
                       u"Your line is longer than %1 characters; it was not sent."_s.arg(Rules::ChatLineLength));
        return false;
    }
    if (!from->takeChatLine()) {
        from->sendLine(ChatLineKind::Black, u"You are chatting too fast; that line was not sent."_s);
        return false;
    }
    return true;
}

void Lobby::chat(ClientSession *from, QStringView text) const
{
    if (text.isEmpty() || !mayChat(from, text))
        return;
    // Nobody is excepted: the sender sees the line come back like everyone else.
    broadcast(ServerText::line(ChatLineKind::Chat, QString(from->name() + u": "_s + text)));
}

void Lobby::tell(ClientSession *from, QStringView rest) const
{
    const auto [name, text] = splitWord(rest);
    if (name.isEmpty() || text.isEmpty()) {
        from->sendLine(ChatLineKind::Black, u"To tell a player something, type: t NAME TEXT"_s);
        return;
    }
    // The target is looked up before mayChat, so a mistyped name costs nothing of the chat budget.
    ClientSession *target = session(name);
    if (!target) {
        from->sendLine(ChatLineKind::Black, ServerText::excerpt(name) + u" is not online."_s);
        return;
    }
    if (!mayChat(from, text))
        return;
    target->sendChatter(ServerText::line(ChatLineKind::Tell, QString(from->name() + u" tells you: "_s + text)));
    // Someone who tells themselves something gets the first line alone, without this echo.
    if (target != from)
        from->sendLine(ChatLineKind::Tell, u"You tell "_s + target->name() + u": "_s + text);
}

void Lobby::announceFrom(ClientSession *from, QStringView text) const
{
    if (!Rules::isAdministrator(from->level())) {
        from->sendLine(ChatLineKind::Black, u"Only administrators can make announcements."_s);
        return;
    }
    // Administrators keep to the same length and budget as in chat.
    if (!text.isEmpty() && mayChat(from, text))
        announce(from->name() + u": "_s + text);
}

void Lobby::help(ClientSession *from) const
{
    from->sendLine(ChatLineKind::Pln, u"Commands: c TEXT to chat with everyone, t NAME TEXT to tell one player, h for this help."_s);
    if (Rules::isAdministrator(from->level()))
        from->sendLine(ChatLineKind::Pln, u"As an administrator: a TEXT makes an announcement."_s);
}

void Lobby::proposeAlliance(ClientSession *from, QStringView target)
{
    ClientSession *partner = session(target);
    if (!partner) {
        // session() trims the name for its search, so the answer shows it trimmed as well.
        from->sendLine(ChatLineKind::Black, ServerText::excerpt(target.trimmed()) + u" is not online."_s);
        return;
    }
    if (partner == from) {
        from->sendLine(ChatLineKind::Black, u"You cannot ally with yourself."_s);
        return;
    }
    const PlayerRecord &own = m_statistics.record(from->name());
    // Checked before the proposals, so asking an existing ally again leaves no proposal behind.
    if (own.ally.compare(partner->name(), Qt::CaseInsensitive) == 0) {
        from->sendLine(ChatLineKind::Pln, u"You are already allied with "_s + partner->name() + u'.');
        return;
    }
    const QString self = key(from->name());
    const QString other = key(partner->name());
    // If abc proposes to xyz, the map holds abc -> xyz. When xyz then proposes to abc, the entry
    // of abc names xyz, and the alliance is formed.
    if (m_proposals.value(other) == self) {
        m_proposals.remove(other);
        // The accepting player's own open proposal goes too, even one made to somebody else, so it
        // cannot be accepted later.
        m_proposals.remove(self);
        m_statistics.ally(from->name(), partner->name());
        const QString text = from->name() + u" and "_s + partner->name() + u" are now allies."_s;
        from->sendLine(ChatLineKind::Pln, text);
        partner->sendLine(ChatLineKind::Pln, text);
        return;
    }
    // A player has one open proposal at a time: a new one replaces the one before it.
    m_proposals.insert(self, other);
    from->sendLine(ChatLineKind::Pln, u"You have proposed an alliance to "_s + partner->name() + u'.');
    partner->sendLine(ChatLineKind::Pln, from->name() + u" proposes an alliance; choose Form Alliance on "_s
                                  + from->name() + u" to accept."_s);
}
