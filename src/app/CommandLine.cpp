/*
 * Turns the raw program arguments into an Outcome and, for help, version or a refusal, into
 * printed text and an exit code. arguments() collects the strings, parse() checks them against the
 * Options table, and main() starts the client only on Action::Run; otherwise answer() picks the
 * text and write() delivers it. No state is kept between calls: findings travel in the Outcome.
 * The table feeds both the parser and the help text, so a new option appears in both, but parse()
 * must still act on it.
 */
#include "app/CommandLine.h"

#include "session/Rules.h"

#include "BuildConfig.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace CommandLine {
namespace {

QString text(const char16_t *utf16)
{
    return QString::fromUtf16(utf16);
}

QString builtInHost()
{
    return QString::fromLatin1(BuildConfig::GameServerHost);
}

QString description(const OptionText &option)
{
    QString result = text(option.description);
    // arg() warns when the text has no place marker, so only a description holding "%1" goes
    // through it.
    if (result.contains(u"%1"))
        result = result.arg(builtInHost());
    return result;
}

QStringList names(const OptionText &option)
{
    QStringList result;
    // QCommandLineOption rejects empty names, so an option without a short form passes its long
    // name alone.
    if (*option.shortName)
        result << text(option.shortName);
    result << text(option.longName);
    return result;
}

QString programName()
{
    return QStringLiteral("Brisklore");
}

// The host as the connection takes it, or an empty text with why in reason.
QString checkedHost(const QString &value, QString *reason)
{
    QString host = value.trimmed();
    if (host.isEmpty()) {
        *reason = QStringLiteral("--server needs a host name or an IP address.");
        return {};
    }
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2); // an IPv6 address as URLs write it
    // Names (international ones too), IPv4 and IPv6 addresses, as a web address takes them.
    QUrl url;
    // Strict mode refuses a malformed host instead of repairing it. The URL's own form of the host
    // is returned, for an IPv6 address without brackets.
    url.setHost(host, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    // A colon here suggests "host:port", since a valid IPv6 address has already returned above;
    // that message therefore explains that the port is fixed.
    if (host.contains(u':')) {
        *reason = QStringLiteral("'%1' is not a host name or an IP address; the port is always %2, give the host alone.")
                      .arg(value)
                      .arg(Rules::GameServerPort);
    } else {
        *reason = QStringLiteral("'%1' is not a host name or an IP address.").arg(value);
    }
    return {};
}

void write(const QString &message, bool error)
{
#ifdef Q_OS_WIN
    // A windowed program started from Explorer or a shortcut has no console: the text is shown
    // in a message box, unless the output goes to a file or a pipe.
    const HANDLE output = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || GetFileType(output) == FILE_TYPE_UNKNOWN) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(message.utf16()),
                    reinterpret_cast<const wchar_t *>(programName().utf16()),
                    MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
#endif
    std::FILE *stream = error ? stderr : stdout;
    // fputs adds no line end, so the texts passed in bring their own.
    std::fputs(message.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

QStringList arguments(int argc, char **argv)
{
    QStringList result;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            result << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i)
        result << QString::fromLocal8Bit(argv[i]);
#endif
    // QCommandLineParser takes the first entry for the program and expects a list that isn't
    // empty.
    if (result.isEmpty())
        result << programName();
    return result;
}

Outcome parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-session" as the session manager writes it; "-h", "-v" and "--server" as usual.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionText &option : Options)
        parser.addOption(QCommandLineOption(names(option), description(option), text(option.valueName)));

    // parse() reports errors back, where process() would end the program itself and need an
    // application object. An unknown option is refused even beside --help, while "--help extra"
    // still gives the help because positional arguments are checked later.
    if (!parser.parse(arguments))
        return {Action::Refuse, {}, parser.errorText()};
    if (parser.isSet(QStringLiteral("help")))
        return {Action::Help, {}, {}};
    if (parser.isSet(QStringLiteral("version")))
        return {Action::Version, {}, {}};
    if (!parser.positionalArguments().isEmpty())
        return {Action::Refuse, {}, QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst())};

    Outcome outcome;
    const QStringList servers = parser.values(QStringLiteral("server"));
    if (servers.size() > 1)
        return {Action::Refuse, {}, QStringLiteral("--server is given more than once.")};
    if (!servers.isEmpty()) {
        QString reason;
        outcome.server = checkedHost(servers.constFirst(), &reason);
        // An empty server in a Run outcome means the built-in address, so "--server=" has to be
        // refused here or it would silently connect there.
        if (outcome.server.isEmpty())
            return {Action::Refuse, {}, reason};
    }
    return outcome;
}

QString helpText()
{
    QString help = u"Usage: " + programName() + u" [options]\n" + text(Summary) + u"\n\nOptions:\n";
    QStringList heads;
    qsizetype width = 0;
    for (const OptionText &option : Options) {
        // Six spaces match the width of "  -h, ", which lines up the long names.
        QString head = *option.shortName ? u"  -" + text(option.shortName) + u", " : QStringLiteral("      ");
        head += u"--" + text(option.longName);
        if (*option.valueName)
            head += u' ' + text(option.valueName);
        width = std::max(width, head.size());
        heads << head;
    }
    // Descriptions in a column of their own, wrapped at 79 characters.
    const qsizetype column = width + 2;
    // With "      --server HOST" as the longest head, width is 19, column 21 and room 58. The
    // floor of 30 keeps descriptions readable if a head grows very long, at the price of lines
    // beyond 79.
    const qsizetype room = std::max<qsizetype>(30, 79 - column);
    for (qsizetype i = 0; i < heads.size(); ++i) {
        QString line = heads.at(i).leftJustified(column);
        qsizetype used = 0;
        for (const QString &word : description(Options[i]).split(u' ')) {
            // used counts description characters only, not the column. The test for used > 0 lets
            // a word longer than room stand on its own line without an empty one before it.
            if (used > 0 && used + 1 + word.size() > room) {
                help += line + u'\n';
                line = QString(column, u' ');
                used = 0;
            }
            if (used > 0) {
                line += u' ';
                ++used;
            }
            line += word;
            used += word.size();
        }
        help += line + u'\n';
    }
    return help;
}

QString versionText()
{
    return programName() + u' ' + QString::number(BuildConfig::VersionMajor) + u'.' + QString::number(BuildConfig::VersionMinor)
        + u'\n';
}

QString refusalText(const Outcome &outcome)
{
    return programName() + u": " + outcome.message + u"\nTry '" + programName() + u" --help' for the options.\n";
}

int answer(const Outcome &outcome)
{
    switch (outcome.action) {
    case Action::Help:
        write(helpText(), false);
        return 0;
    case Action::Version:
        write(versionText(), false);
        return 0;
    case Action::Refuse:
        write(refusalText(outcome), true);
        return RefusedExitCode;
    case Action::Run:
        break;
    }
    return 0;
}

} // namespace CommandLine
