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

    // One option of the command line. The parser, --help and the manual page all read this one
    // table, so what they show is what the parser accepts.
    struct Option
    {
        QStringList names;       // "port"; a one-letter name first ("h", "help")
        QString valueName;       // empty for a switch
        QString description;     // the whole text shown, range and default included
        int minimum = 0;         // a whole number from minimum to maximum; none when maximum < minimum
        int maximum = -1;
        bool isNumber() const { return maximum >= minimum; }
    };
    // The server's limits, as --help and the manual page list them: what is limited, and to what.
    struct Limit
    {
        QString what;
        QString limit;
    };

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

    // What the server is, in a sentence or two.
    static QString description();
    static const QList<Option> &options();
    // The option of that long name; the table must hold it.
    static const Option &option(QStringView name);
    // Defined in ServerLimits.cpp, beside the parts whose constants it reads.
    static QList<Limit> limits();
    // --help: the options, then the limits.
    static QString helpText();
};
