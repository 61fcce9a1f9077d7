#pragma once

#include "session/ChatLineKind.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimer>

#include <map>

class ClientSession;
class Statistics;

// The players online and what passes between them outside a game: the log-in notices, the
// online list, the chat command lines of "[ctc]" and alliance proposals. Everything that goes to
// the whole room is chatter for its receivers (ClientSession::sendChatter). The online list is
// sent at most once per OnlineListIntervalMs: a burst of log-ins and log-outs makes one list.
class Lobby
{
public:
    static constexpr int OnlineListIntervalMs = 500;

    explicit Lobby(Statistics &statistics);

    ClientSession *session(QStringView name) const;
    QList<ClientSession *> sessions() const;

    // A player has logged in: notice to the others, the new online list to everyone soon.
    void enter(ClientSession *session);
    // The same name logged in again: the newer connection takes the older one's place silently.
    void takeOver(ClientSession *newer);
    // A connection has ended. True when it was the one online for its name (then the others get
    // a notice and the online list); false for a connection that was replaced or never logged in.
    bool leave(ClientSession *session);

    // Messages built by session/Protocol.h.
    void sendTo(QStringView name, const QByteArray &message) const;
    void lineTo(QStringView name, ChatLineKind kind, const QString &text) const;
    void broadcast(const QByteArray &message, const ClientSession *except = nullptr) const;
    void announce(const QString &text) const;
    // The online list has changed (or the colours in it): everyone gets it soon.
    void onlineListChanged();
    // The current list to one player.
    void sendOnlineListTo(ClientSession *session) const;

    // "[ctc]": c TEXT (chat), t NAME TEXT (tell), a TEXT (announcement), h (help).
    void command(ClientSession *from, QStringView line);
    // "[aly]": an alliance is formed when both players have proposed it to each other.
    void proposeAlliance(ClientSession *from, QStringView target);

private:
    QByteArray onlineList() const;
    void sendOnlineList();
    // A line of a player's own to others: within the length of the chat box and the sender's budget.
    bool mayChat(ClientSession *from, QStringView text) const;
    void chat(ClientSession *from, QStringView text) const;
    void tell(ClientSession *from, QStringView rest) const;
    void announceFrom(ClientSession *from, QStringView text) const;
    void help(ClientSession *from) const;

    Statistics &m_statistics;
    std::map<QString, ClientSession *> m_online; // by lower-case name, so the list is in name order
    QHash<QString, QString> m_proposals;         // proposer -> proposed partner, lower case
    QTimer m_listTimer;
    QElapsedTimer m_lastList;                    // since the last list went out
};
