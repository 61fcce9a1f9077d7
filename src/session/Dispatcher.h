#pragma once

#include "session/OnlineListReader.h"
#include "session/Protocol.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class ClientView;
class Session;

// Handles every message from the server. Each message goes to exactly one handler, chosen by its
// first five characters; its payload is data and is never matched against a tag again. The
// handler parses the payload into its typed value (session/Protocol.h) and hands that to the
// view; a message that cannot be read changes nothing, and the next message is handled normally.
class Dispatcher
{
public:
    Dispatcher(Session &session, ClientView &view);

    // One whole message, decoded, without its terminator.
    void dispatch(QStringView message);
    // One whole message as it came off the wire, without its terminator: decoded into storage
    // the dispatcher keeps for the next message, then dispatched, unless its handler reads bytes.
    void receive(QByteArrayView message);

    // Called when a log-in reply cannot be read; the connection decides what that ends.
    void setUnreadableLoginReplyHandler(std::function<void()> handler) { m_unreadableLoginReply = std::move(handler); }

private:
    using Handler = void (Dispatcher::*)(QStringView payload);
    using BytesHandler = void (Dispatcher::*)(QByteArrayView payload);
    // A tag's handler reads the decoded payload or, for the messages that are most of the
    // traffic, the payload's bytes as they came (only what they show is decoded).
    struct Route
    {
        QStringView tag;
        Handler handler = nullptr;
        BytesHandler bytesHandler = nullptr;
    };
    static const Route Routes[];
    // The route of the tag at the start of a message of at least Wire::TagLength characters (or
    // bytes: a tag is ASCII), or nothing.
    template <typename Char>
    static const Route *routeOf(const Char *tag);
    // A chat line or login notice longer than the view takes, shortened on the wire's bytes before
    // it is decoded (see ClientView::LongTextKept); nothing when the message is not one of those.
    static QByteArray shortened(QByteArrayView message);

    void onLogin(QStringView payload);        // [con]
    void onLoginNotice(QStringView payload);  // [log]
    void onCaption(QStringView payload);      // [cap]
    void onClock(QStringView payload);        // [tim], [end]
    void onSound(QStringView payload);        // [sou]
    void onStatistics(QStringView payload);   // [bre]
    void onBranchLevel(QStringView payload);  // [upg], [att]
    void onClear(QStringView payload);        // [clr], [clt]
    void onPoints(QStringView payload);       // [poi]
    void onChatMessage(QByteArrayView payload);  // [msg]
    void onNews(QStringView payload);         // [nws]
    void onOnlineList(QByteArrayView payload);   // [onl]
    void onTournamentInfo(QStringView payload);  // [tif]
    void onTournamentTeams(QStringView payload); // [ttm]
    void onTeamNames(QStringView payload);       // [tdd]

    Session &m_session;
    ClientView &m_view;
    // The message being handled, decoded (a chat message: its line); its storage is used again.
    std::vector<char16_t> m_text;
    // A handler reads m_text; one that runs the event loop may see the next message meanwhile.
    bool m_textInUse = false;
    OnlineListReader m_online; // each list read against the one shown before it
    std::function<void()> m_unreadableLoginReply;
};
