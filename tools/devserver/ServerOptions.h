#pragma once

#include "devserver/ClientSession.h"
#include "devserver/GameTiming.h"
#include "devserver/PasswordHash.h"
#include "session/Protocol.h"
#include "session/Rules.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <limits>

// What the server is started with: where it listens, who its administrators are, its news and
// the pace of its games.
struct ServerOptions
{
    static constexpr quint16 DefaultPort = Rules::GameServerPort;
    static constexpr qint64 NewsLimit = 64 * 1024;

    enum class Outcome { Run, Help, Version, Error };

    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = DefaultPort;      // 0 picks a free port
    QStringList admins;              // lower case
    QString news = builtInNews();
    GameTiming timing;
    // Rounds of the password keys' derivation; not on the command line (tests lower it).
    int passwordIterations = PasswordHash::DefaultIterations;
    // How long a connection may take to log in; not on the command line (tests shorten it).
    int logInTimeoutMs = ClientSession::LogInTimeoutMs;
    // The longest game the client's clock shows: its seconds are a 16-bit number.
    static constexpr qint64 LongestGameSeconds = std::numeric_limits<decltype(Protocol::ClockTime::seconds)>::max();

    // Reads the command line (arguments[0] is the program). On Help and Version, text receives
    // what to print; on Error, the reason.
    static Outcome parse(const QStringList &arguments, ServerOptions &options, QString &text);
    static QString builtInNews();
};
