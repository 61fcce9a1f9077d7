/*
 * Turns the command line into a ServerOptions value, or into a text that says why not. One table
 * of options feeds the parser, the help and the bounds of the number options, so a new option
 * starts there and is then read in parse(). parse() answers help and version first, then checks
 * the values one after another and stops at the first error. It works on a result of its own, so
 * the caller's options change only with Outcome::Run; otherwise the text holds the error, the help
 * or the version.
 */
#include "devserver/ServerOptions.h"

#include "devserver/DevServer.h"
#include "devserver/ServerText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>


using namespace Qt::Literals::StringLiterals;

namespace {

// A whole number option of the table within its bounds; false with a reason when it is not one.
bool readNumber(const QCommandLineParser &parser, const QString &name, int &value, QString &error)
{
    // An option not given leaves the value as it was, which is how the caller's default survives.
    if (!parser.isSet(name))
        return true;
    const ServerOptions::Option &option = ServerOptions::option(name);
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    // toInt() also clears ok for text such as "12x" and for numbers too large for an int.
    if (!ok || v < option.minimum || v > option.maximum) {
        error = u"--%1 needs a whole number from %2 to %3, not \"%4\"."_s.arg(
            name, QString::number(option.minimum), QString::number(option.maximum), parser.value(name));
        return false;
    }
    value = v;
    return true;
}

// The game's length, announced in "[tim]", must be a time the client's clock can hold.
bool fitsTheClock(const GameTiming &timing, QString &error)
{
    // Widened before multiplying, because the largest values allowed, 1000000 ticks of 3600000 ms,
    // overflow an int. A started second counts as a whole one: 3 ticks of 500 ms give (1500 + 999)
    // / 1000 = 2 seconds.
    const qint64 seconds = (qint64(timing.gameTicks) * timing.tickMs + 999) / 1000;
    if (seconds <= ServerOptions::LongestGameSeconds)
        return true;
    error = u"--game-ticks %1 of --tick-ms %2 make a game of %3 seconds; the game clock holds at most %4 seconds."_s.arg(
        QString::number(timing.gameTicks), QString::number(timing.tickMs), QString::number(seconds),
        QString::number(ServerOptions::LongestGameSeconds));
    return false;
}

// A whole number option: its text, then its range and default, then what a value means.
ServerOptions::Option number(const QString &name, const QString &valueName, const QString &text, int minimum,
                             int maximum, int defaultValue, const QString &note = {})
{
    // The full stop is added here, after the note if there is one, so text and note come without
    // it.
    return {{name},
            valueName,
            u"%1 (%2 to %3, default %4)%5."_s.arg(text, QString::number(minimum), QString::number(maximum),
                                                  QString::number(defaultValue),
                                                  note.isEmpty() ? QString() : u"; "_s + note),
            minimum,
            maximum};
}

QList<ServerOptions::Option> makeTable()
{
    // The defaults shown in the help come from a default-constructed object, the same starting
    // point that parse() uses.
    const ServerOptions defaults;
    const GameTiming &timing = defaults.timing;
    // The long name comes last in each list of names, because option() looks at that one. The
    // bounds matter only for the options made by number(), which readNumber() checks.
    return {
        {{u"h"_s, u"help"_s}, {}, u"Prints the options and the limits, and exits."_s},
        {{u"v"_s, u"version"_s}, {}, u"Prints the version and exits."_s},
        {{u"listen"_s},
         u"address"_s,
         u"IP address to listen on; 0.0.0.0 or :: for every interface (default %1)."_s.arg(defaults.address.toString())},
        number(u"port"_s, u"port"_s, u"TCP port to listen on"_s, 0, 65535, defaults.port, u"0 picks a free one"_s),
        {{u"admin"_s},
         u"name"_s,
         u"Makes the player <name> (any letter case) an administrator, level %1; repeatable."_s.arg(DevServer::AdminLevel)},
        {{u"news"_s},
         u"file"_s,
         u"Sends the text of <file> (UTF-8, at most %1 KiB) as the news instead of the built-in one."_s.arg(
             ServerOptions::NewsLimit / 1024)},
        number(u"tick-ms"_s, u"ms"_s, u"Development: milliseconds per game tick"_s, 1, 3600000, timing.tickMs),
        number(u"start-delay-ms"_s, u"ms"_s, u"Development: milliseconds from the first join to a game's start"_s, 0,
               3600000, timing.startDelayMs),
        number(u"start-players"_s, u"n"_s,
               u"Development: a game starts as soon as <n> players have joined, before its delay is up"_s, 0, 1000,
               timing.startPlayers, u"0 leaves it to the delay"_s),
        number(u"game-ticks"_s, u"ticks"_s, u"Development: ticks until a game's clock runs out"_s, 1, 1000000,
               timing.gameTicks,
               u"--game-ticks times --tick-ms is at most %1 seconds, the longest the game clock shows"_s.arg(
                   ServerOptions::LongestGameSeconds)),
    };
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(ServerOptions::description());
    // An empty value name makes the option a plain switch; with one, the parser expects a value
    // after it.
    for (const ServerOptions::Option &option : ServerOptions::options())
        parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
}

bool readNews(const QString &path, QString &news, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"Cannot read the news file %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    // Turns away a large file before anything is read. The size alone is not enough: a pipe, for
    // example, can report 0.
    if (file.size() > ServerOptions::NewsLimit) {
        error = u"The news file %1 is larger than %2 bytes."_s.arg(path, QString::number(ServerOptions::NewsLimit));
        return false;
    }
    // One byte more than allowed tells a file of exactly the limit, which is accepted, from a
    // longer one.
    const QByteArray bytes = file.read(ServerOptions::NewsLimit + 1);
    if (bytes.size() > ServerOptions::NewsLimit) {
        error = u"The news file %1 is larger than %2 bytes."_s.arg(path, QString::number(ServerOptions::NewsLimit));
        return false;
    }
    // Bytes that are not valid UTF-8 become replacement characters here and do not fail the start.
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

QString ServerOptions::description()
{
    return u"Brisklore development server: a local game server to run the client against for development and "
           "demonstrations. It is not the production game server; everything it knows lasts until it stops."_s;
}

const QList<ServerOptions::Option> &ServerOptions::options()
{
    // Built on first use and kept until the program ends, so the references that option() returns
    // stay valid.
    static const QList<Option> table = makeTable();
    return table;
}

// The name must be the long name of an option in the table, "help" and not "h". Any other name
// reaches Q_UNREACHABLE(), which is undefined behaviour and not an error to catch.
const ServerOptions::Option &ServerOptions::option(QStringView name)
{
    for (const Option &option : options()) {
        if (option.names.last() == name)
            return option;
    }
    Q_UNREACHABLE();
}

QString ServerOptions::helpText()
{
    QCommandLineParser parser;
    addOptions(parser);
    // The limits as "what: limit", wrapped at the width of the parser's own lines.
    constexpr qsizetype Width = 79;
    QString text = parser.helpText() + u"\nLimits:\n"_s;
    for (const Limit &limit : limits()) {
        QString line = u"  "_s + limit.what + u':';
        for (const QString &word : limit.limit.split(u' ')) {
            // The 1 is the space before the word: a line of 70 characters still takes a word of 8,
            // making 79, while one of 9 starts a new line, indented by five spaces.
            if (line.size() + 1 + word.size() > Width) {
                text += line + u'\n';
                line = u"     "_s;
            } else {
                line += u' ';
            }
            line += word;
        }
        text += line + u'\n';
    }
    return text;
}

ServerOptions::Outcome ServerOptions::parse(const QStringList &arguments, ServerOptions &options, QString &text)
{
    QCommandLineParser parser;
    addOptions(parser);

    // parse() reports back, where process() would print the message and end the program itself.
    if (!parser.parse(arguments)) {
        text = parser.errorText();
        return Outcome::Error;
    }
    // Asked before the values are checked, so --help still works next to a bad --port value. An
    // unknown option has already failed above.
    if (parser.isSet(u"help"_s)) {
        text = helpText();
        return Outcome::Help;
    }
    if (parser.isSet(u"version"_s)) {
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
    // An int, as readNumber() needs; its range of 0 to 65535 makes the later cast to quint16
    // lossless.
    int port = DefaultPort;
    if (!readNumber(parser, u"port"_s, port, text) || !readNumber(parser, u"tick-ms"_s, result.timing.tickMs, text)
        || !readNumber(parser, u"start-delay-ms"_s, result.timing.startDelayMs, text)
        || !readNumber(parser, u"start-players"_s, result.timing.startPlayers, text)
        || !readNumber(parser, u"game-ticks"_s, result.timing.gameTicks, text))
        return Outcome::Error;
    // Needs both numbers read first, since each can be within its own range while their product is
    // too long.
    if (!fitsTheClock(result.timing, text))
        return Outcome::Error;
    result.port = quint16(port);
    for (const QString &name : parser.values(u"admin"_s)) {
        if (name.trimmed().isEmpty()) {
            text = u"--admin needs a player name."_s;
            return Outcome::Error;
        }
        // Lower case makes the option independent of letter case: "ADMIN1" and "admin1" are stored
        // alike.
        result.admins << name.trimmed().toLower();
    }
    if (parser.isSet(u"news"_s) && !readNews(parser.value(u"news"_s), result.news, text))
        return Outcome::Error;

    options = result;
    return Outcome::Run;
}
