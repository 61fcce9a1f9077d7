#include "devserver/ServerOptions.h"

#include "devserver/ServerText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A whole number option within bounds; false with a reason when it is not one.
bool readNumber(const QCommandLineParser &parser, const QString &name, int minimum, int maximum, int &value,
                QString &error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok || v < minimum || v > maximum) {
        error = u"--%1 needs a whole number from %2 to %3, not \"%4\"."_s.arg(
            name, QString::number(minimum), QString::number(maximum), parser.value(name));
        return false;
    }
    value = v;
    return true;
}

// The game's length, announced in "[tim]", must be a time the client's clock can hold.
bool fitsTheClock(const GameTiming &timing, QString &error)
{
    const qint64 seconds = (qint64(timing.gameTicks) * timing.tickMs + 999) / 1000;
    if (seconds <= ServerOptions::LongestGameSeconds)
        return true;
    error = u"--game-ticks %1 of --tick-ms %2 make a game of %3 seconds; the game clock holds at most %4 seconds."_s.arg(
        QString::number(timing.gameTicks), QString::number(timing.tickMs), QString::number(seconds),
        QString::number(ServerOptions::LongestGameSeconds));
    return false;
}

bool readNews(const QString &path, QString &news, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"Cannot read the news file %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    if (file.size() > ServerOptions::NewsLimit) {
        error = u"The news file %1 is larger than %2 bytes."_s.arg(path, QString::number(ServerOptions::NewsLimit));
        return false;
    }
    const QByteArray bytes = file.read(ServerOptions::NewsLimit + 1);
    if (bytes.size() > ServerOptions::NewsLimit) {
        error = u"The news file %1 is larger than %2 bytes."_s.arg(path, QString::number(ServerOptions::NewsLimit));
        return false;
    }
    news = ServerText::clean(QString::fromUtf8(bytes));
    return true;
}

} // namespace

QString ServerOptions::builtInNews()
{
    return u"Welcome to the Brisklore development server.\n\n"
           "This server runs on your own machine for development and demonstrations; "
           "accounts, statistics and tournaments last only until it stops.\n\n"
           "Choose Enter Game to play: research any 2 branches to level 4, then Golden Knowledge, to win."_s;
}

ServerOptions::Outcome ServerOptions::parse(const QStringList &arguments, ServerOptions &options, QString &text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Brisklore development server: a local game server to run the client against for development and "
        "demonstrations. It is not the production game server; everything it knows lasts until it stops."_s);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({
        {u"listen"_s, u"Address to listen on (default 127.0.0.1)."_s, u"address"_s},
        {u"port"_s, u"TCP port to listen on (default %1; 0 picks a free one)."_s.arg(DefaultPort), u"port"_s},
        {u"admin"_s, u"Makes the player <name> an administrator, level 95 (repeatable)."_s, u"name"_s},
        {u"news"_s, u"Sends the text of <file> (UTF-8) as the news instead of the built-in one."_s, u"file"_s},
        {u"tick-ms"_s, u"Development: milliseconds per game tick (default 1000)."_s, u"ms"_s},
        {u"start-delay-ms"_s, u"Development: milliseconds from the first join to a game's start (default 5000)."_s,
         u"ms"_s},
        {u"start-players"_s,
         u"Development: a game starts as soon as <n> players have joined, before its delay is up (default 0: "
         "only the delay starts it)."_s,
         u"n"_s},
        {u"game-ticks"_s, u"Development: ticks until a game's clock runs out (default 300)."_s, u"ticks"_s},
    });

    if (!parser.parse(arguments)) {
        text = parser.errorText();
        return Outcome::Error;
    }
    if (parser.isSet(help)) {
        text = parser.helpText();
        return Outcome::Help;
    }
    if (parser.isSet(version)) {
        text = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
        return Outcome::Version;
    }
    if (!parser.positionalArguments().isEmpty()) {
        text = u"Unexpected argument: "_s + parser.positionalArguments().first();
        return Outcome::Error;
    }

    ServerOptions result;
    if (parser.isSet(u"listen"_s)) {
        const QString value = parser.value(u"listen"_s);
        if (!result.address.setAddress(value)) {
            text = u"--listen needs an IP address, not \"%1\"."_s.arg(value);
            return Outcome::Error;
        }
    }
    int port = DefaultPort;
    if (!readNumber(parser, u"port"_s, 0, 65535, port, text)
        || !readNumber(parser, u"tick-ms"_s, 1, 3600000, result.timing.tickMs, text)
        || !readNumber(parser, u"start-delay-ms"_s, 0, 3600000, result.timing.startDelayMs, text)
        || !readNumber(parser, u"start-players"_s, 0, 1000, result.timing.startPlayers, text)
        || !readNumber(parser, u"game-ticks"_s, 1, 1000000, result.timing.gameTicks, text))
        return Outcome::Error;
    if (!fitsTheClock(result.timing, text))
        return Outcome::Error;
    result.port = quint16(port);
    for (const QString &name : parser.values(u"admin"_s)) {
        if (name.trimmed().isEmpty()) {
            text = u"--admin needs a player name."_s;
            return Outcome::Error;
        }
        result.admins << name.trimmed().toLower();
    }
    if (parser.isSet(u"news"_s) && !readNews(parser.value(u"news"_s), result.news, text))
        return Outcome::Error;

    options = result;
    return Outcome::Run;
}
