#pragma once

#include "session/OnlineListReader.h"

#include <QByteArrayView>
#include <QStringView>

#include <functional>
#include <string_view>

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

    // One whole message as it came off the wire, without its terminator.
    void receive(QByteArrayView message);
    // One whole message, decoded, without its terminator. The handlers that read bytes get the
    // bytes it was decoded from.
    void dispatch(QStringView message);

    // Called when a log-in reply cannot be read; the connection decides what that ends.
    void setUnreadableLoginReplyHandler(std::function<void()> handler) { m_unreadableLoginReply = std::move(handler); }

private:
    // A tag's handler reads the decoded payload or, for the messages that are most of the traffic
    // or may be too long to decode whole, the payload's bytes: it decodes what it reads (a chat
    // message only its line, an online list only the records that changed).
    using Handler = void (Dispatcher::*)(QStringView payload);
    using BytesHandler = void (Dispatcher::*)(QByteArrayView payload);
    struct Route
    {
        QStringView tag;
        Handler handler = nullptr;
        BytesHandler bytesHandler = nullptr;
    };
    static const Route Routes[];
    // The route of a tag, or nothing.
    static const Route *routeOf(std::u16string_view tag);

    void onLogin(QStringView payload);             // [con]
    void onLoginNotice(QByteArrayView payload);    // [log]
    void onCaption(QStringView payload);           // [cap]
    void onClock(QStringView payload);             // [tim], [end]
    void onSound(QStringView payload);             // [sou]
    void onStatistics(QStringView payload);        // [bre]
    void onBranchLevel(QStringView payload);       // [upg], [att]
    void onClear(QStringView payload);             // [clr], [clt]
    void onPoints(QStringView payload);            // [poi]
    void onChatMessage(QByteArrayView payload);    // [msg]
    void onNews(QStringView payload);              // [nws]
    void onOnlineList(QByteArrayView payload);     // [onl]
    void onTournamentInfo(QStringView payload);    // [tif]
    void onTournamentTeams(QStringView payload);   // [ttm]
    void onTeamNames(QStringView payload);         // [tdd]

    Session &m_session;
    ClientView &m_view;
    OnlineListReader m_online; // each list read against the one shown before it
    std::function<void()> m_unreadableLoginReply;
};
