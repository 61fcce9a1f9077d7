// The server's limits as --help and the manual page list them, read from the constants that the
// parts of the server enforce, so that the list cannot drift from what the server does.

#include "devserver/ClientSession.h"
#include "devserver/DevServer.h"
#include "devserver/Lobby.h"
#include "devserver/LogInQueue.h"
#include "devserver/ServerOptions.h"
#include "devserver/Tournament.h"
#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives text, so that several numbers can go into a single arg() call, which fills its markers in
// one pass.
QString n(qint64 value)
{
    return QString::number(value);
}

// Whole mebibytes are shown as MiB, anything else as KiB with the remainder dropped: 1048576 gives
// "1 MiB", 1572864 gives "1536 KiB" and 65536 gives "64 KiB".
QString kibibytes(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return n(bytes / (1024 * 1024)) + u" MiB"_s;
    return n(bytes / 1024) + u" KiB"_s;
}

// Whole seconds, the rest dropped: the 2000 ms of ShutdownGraceMs give "2 seconds".
QString seconds(qint64 ms)
{
    return n(ms / 1000) + u" seconds"_s;
}

} // namespace

// helpText() prints each entry as "what: limit" and wraps the limit at its spaces, so the texts
// need no line breaks or closing colon of their own.
QList<ServerOptions::Limit> ServerOptions::limits()
{
    using C = ClientSession;
    // The casts to qint64 cut a rate to its whole part. The failed log-in rate is below one a
    // second and would show as 0, so its inverse is shown instead: 1 / (1.0 / 6) rounds to 6,
    // which reads "10, then 1 every 6 seconds". The online lists turn an interval into a rate:
    // 1000 / 500 gives 2 a second.
    return {
        {u"user name"_s, u"%1 to %2 letters and digits"_s.arg(n(Rules::MinimumNameLength), n(Rules::MaximumNameLength))},
        {u"password"_s, u"%1 or more letters and digits"_s.arg(n(Rules::MinimumNameLength))},
        {u"chat, tell and announcement text"_s, u"%1 characters"_s.arg(n(Rules::ChatLineLength))},
        {u"one message from a client"_s, kibibytes(C::InputLimit)},
        {u"messages from one connection"_s,
         u"%1 at once, then %2 a second; %3 ignored in a row end it"_s.arg(
             n(qint64(C::BurstMessages)), n(qint64(C::MessagesPerSecond)), n(C::IgnoredBeforeDrop))},
        {u"chat lines from one player"_s,
         u"%1 at once, then %2 a second"_s.arg(n(qint64(C::BurstChatLines)), n(qint64(C::ChatLinesPerSecond)))},
        {u"log-ins per connection"_s, u"1"_s},
        {u"failed log-ins per client address"_s,
         u"%1, then 1 every %2 seconds"_s.arg(n(qint64(LogInQueue::FailureBurst)),
                                              n(qRound64(1 / LogInQueue::FailuresPerSecond)))},
        {u"time to log in"_s, seconds(C::LogInTimeoutMs) + u" from the connection"_s},
        {u"unsent bytes before others' chatter is left out"_s, kibibytes(C::ChatterLimit)},
        {u"unsent bytes before the client is disconnected"_s, kibibytes(C::OutputLimit)},
        {u"online lists"_s, u"at most %1 a second"_s.arg(n(1000 / Lobby::OnlineListIntervalMs))},
        {u"closing a connection"_s, u"at most "_s + seconds(C::LingerMs)},
        {u"closing every connection at shutdown"_s, u"at most "_s + seconds(DevServer::ShutdownGraceMs)},
        {u"game length (--game-ticks times --tick-ms)"_s, n(LongestGameSeconds) + u" seconds"_s},
        {u"news file (--news)"_s, kibibytes(NewsLimit)},
        {u"tournament entry fee"_s, u"0 to %1"_s.arg(n(Tournament::MaxFee))},
        {u"tournament teams"_s, u"%1 to %2"_s.arg(n(Tournament::MinTeams), n(Tournament::MaxTeams))},
        {u"players a team"_s, u"%1 to %2"_s.arg(n(Tournament::MinPlayersPerTeam), n(Tournament::MaxPlayersPerTeam))},
        {u"team name"_s, u"1 to %1 characters, no control characters"_s.arg(n(Tournament::TeamNameLength))},
        {u"connections waiting to be accepted"_s, n(DevServer::ListenBacklog)},
    };
}
