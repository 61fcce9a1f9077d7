// The command line: what is accepted and what is refused, the texts of --help and --version as
// the program prints them (without a display: nothing of the desktop is started for them), the
// exit codes, and --server, which aims every connection attempt of the run at its host.
#include "app/ClientProgram.h"
#include "app/CommandLine.h"
#include "lobby/frmMain.h"
#include "session/Connection.h"
#include "support/ScriptedServer.h"
#include "support/TestMain.h"

#include "BuildConfig.h"

#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using CommandLine::Action;

QString program()
{
    // The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
    return QStringLiteral(BRISKLORE_PROGRAM_DIR) + u"/Brisklore"_s;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each _data slot by name with the test that it
// feeds, so both must be renamed together. The parse and help tests call the functions directly,
// programAnswers starts the real executable, and the last test runs the client inside this process
// against a scripted server.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void helpListsEveryOption();
    void programAnswers_data();
    void programAnswers();
    void serverOptionAimsEveryAttempt();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("message"); // a part of the refusal's message

    // Puts the program's name in front, as parse() expects a whole argument list. A row that
    // leaves out server or message expects it to be empty.
    const auto row = [](const char *name, QStringList arguments, Action action, const QString &server = {},
                        const QString &message = {}) {
        arguments.prepend(u"Brisklore"_s);
        QTest::newRow(name) << arguments << action << server << message;
    };
    row("nothing", {}, Action::Run);
    row("--help", {u"--help"_s}, Action::Help);
    row("-h", {u"-h"_s}, Action::Help);
    row("--version", {u"--version"_s}, Action::Version);
    row("-v", {u"-v"_s}, Action::Version);
    // Help wins even when it is given second, so the order on the line does not decide.
    row("help before version", {u"--version"_s, u"--help"_s}, Action::Help);
    row("--server name", {u"--server"_s, u"dev.lan"_s}, Action::Run, u"dev.lan"_s);
    // The host comes back in lower case.
    row("--server=name", {u"--server=Dev.Example.ORG"_s}, Action::Run, u"dev.example.org"_s);
    row("--server IPv4", {u"--server"_s, u"192.168.1.20"_s}, Action::Run, u"192.168.1.20"_s);
    // Colons alone are no reason to refuse: this one is an address, while "dev.lan:7000" below is
    // a host with a port.
    row("--server IPv6", {u"--server"_s, u"fe80::1"_s}, Action::Run, u"fe80::1"_s);
    // The brackets are accepted but not kept in the result.
    row("--server [IPv6]", {u"--server"_s, u"[::1]"_s}, Action::Run, u"::1"_s);
    // A name with other letters is returned in its ASCII form, the one used for DNS lookups.
    row("--server international name", {u"--server"_s, u"bücher.example"_s}, Action::Run, u"xn--bcher-kva.example"_s);
    // A session manager adds this option and its id when it restarts a program, so neither may be
    // refused; the id is not taken as a stray argument.
    row("-session from a session manager", {u"-session"_s, u"10d2a3b4c5_1"_s}, Action::Run);
    row("unknown option", {u"--bogus"_s}, Action::Refuse, {}, u"Unknown option 'bogus'."_s);
    row("unknown short option", {u"-x"_s}, Action::Refuse, {}, u"Unknown option 'x'."_s);
    // A mistake anywhere on the line outweighs a valid request for help.
    row("unknown option beside --help", {u"--help"_s, u"--bogus"_s}, Action::Refuse, {}, u"Unknown option 'bogus'."_s);
    row("an argument", {u"dev.lan"_s}, Action::Refuse, {}, u"Unexpected argument 'dev.lan'."_s);
    row("--server without its host", {u"--server"_s}, Action::Refuse, {}, u"Missing value after '--server'."_s);
    // An empty value after "=" gets another message than a value that is absent altogether.
    row("--server with an empty host", {u"--server="_s}, Action::Refuse, {}, u"--server needs a host name or an IP address."_s);
    row("--server with a port", {u"--server"_s, u"dev.lan:7000"_s}, Action::Refuse, {}, u"the port is always 7678"_s);
    row("--server with a space", {u"--server"_s, u"dev lan"_s}, Action::Refuse, {}, u"'dev lan' is not a host name or an IP address."_s);
    row("--server with a path", {u"--server"_s, u"dev.lan/x"_s}, Action::Refuse, {}, u"is not a host name"_s);
    // A repeated option is refused instead of letting the first or the last host win.
    row("--server twice", {u"--server"_s, u"a.lan"_s, u"--server"_s, u"b.lan"_s}, Action::Refuse, {}, u"more than once"_s);
    row("--version with a value", {u"--version=2"_s}, Action::Refuse, {}, u"Unexpected value after '--version'."_s);
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, server);
    QFETCH(QString, message);

    const CommandLine::Outcome outcome = CommandLine::parse(arguments);
    QCOMPARE(outcome.action, action);
    // Compared in every row, so a refusal must also leave the server empty, even when a host was
    // given.
    QCOMPARE(outcome.server, server);
    // An accepted line must carry no message at all; for a refusal it is enough that the message
    // contains the row's fragment.
    if (message.isEmpty())
        QVERIFY(outcome.message.isEmpty());
    else
        QVERIFY2(outcome.message.contains(message), qPrintable(outcome.message));
}

void tst_CommandLine::helpListsEveryOption()
{
    const QString help = CommandLine::helpText();
    QVERIFY(help.startsWith(u"Usage: Brisklore [options]\n"_s));
    for (const CommandLine::OptionText &option : CommandLine::Options) {
        QString head = u"--"_s + QString::fromUtf16(option.longName);
        // An empty value name marks an option without a value, whose head is the long name alone.
        if (*option.valueName)
            head += u' ' + QString::fromUtf16(option.valueName);
        QVERIFY2(help.contains(head), qPrintable(head));
        if (*option.shortName)
            QVERIFY(help.contains(u"-"_s + QString::fromUtf16(option.shortName) + u", --"_s));
        // Every word of the description, wrapped or not.
        const QString flat = help.simplified();
        // Fills the built-in host into the description before comparing. simplified() turns line
        // breaks and indentation into single spaces on both sides, so where the help wraps its
        // lines does not matter.
        const QString description = QString::fromUtf16(option.description).arg(QString::fromLatin1(BuildConfig::GameServerHost));
        QVERIFY2(flat.contains(description.simplified()), qPrintable(description));
    }
    // The built-in address that --server replaces is named.
    QVERIFY(help.contains(QString::fromLatin1(BuildConfig::GameServerHost)));
    // Lines of 79 characters at most fit a terminal of 80 columns without wrapping.
    for (const QString &line : help.split(u'\n'))
        QVERIFY2(line.size() <= 79, qPrintable(line));
}

void tst_CommandLine::programAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    // Answers go to standard output with code 0, refusals to standard error with code 2, and the
    // other stream must stay empty. This row takes its text from helpText(), so it checks the
    // printing and not the wording.
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << CommandLine::helpText() << QString();
    // Written out as a literal, so a new version number has to be entered here as well.
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << u"Brisklore 1.6\n"_s << QString();
    QTest::newRow("unknown option") << QStringList{u"--fullscreen"_s} << 2 << QString()
                                    << u"Brisklore: Unknown option 'fullscreen'.\nTry 'Brisklore --help' for the options.\n"_s;
    QTest::newRow("an argument") << QStringList{u"server.lan"_s} << 2 << QString()
                                 << u"Brisklore: Unexpected argument 'server.lan'.\nTry 'Brisklore --help' for the options.\n"_s;
    QTest::newRow("--server with a port") << QStringList{u"--server"_s, u"server.lan:7678"_s} << 2 << QString()
                                          << u"Brisklore: 'server.lan:7678' is not a host name or an IP address; the port is "
                                             u"always 7678, give the host alone.\nTry 'Brisklore --help' for the options.\n"_s;
}

void tst_CommandLine::programAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // No display at all, and a platform that needs one: the answers come before any window.
    QProcess process;
    // Starts from the full environment and changes only the display settings, so that the program
    // still finds its libraries.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    // This platform plugin cannot start without a display, so a program that created its GUI
    // application first would abort instead of answering.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    process.setProcessEnvironment(environment);
    process.start(program(), arguments);
    // False when the program could not be started as well as when it is still running after 30
    // seconds.
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // (Lines end in "\r\n" on Windows, as its console programs end them.)
    const auto text = [](const QByteArray &bytes) {
        return QString::fromLocal8Bit(bytes).replace(u"\r\n"_s, u"\n"_s);
    };
    // The error text is compared before the exit code, so an unexpected refusal is reported with
    // the program's own words.
    QCOMPARE(text(process.readAllStandardError()), errors);
    QCOMPARE(text(process.readAllStandardOutput()), output);
    QCOMPARE(process.exitCode(), exitCode);
}

void tst_CommandLine::serverOptionAimsEveryAttempt()
{
    // A game server on the fixed port, on a loopback address of its own so that nothing else on
    // the machine is in the way.
    std::unique_ptr<ScriptedServer> server;
    QString host;
    // The body runs at least once, so server is not null after the loop, even when all ten tries
    // failed to listen.
    for (int attempt = 0; attempt < 10 && !(server && server->isListening()); ++attempt) {
        host = u"127.0.%1.%2"_s.arg(QRandomGenerator::global()->bounded(1, 255)).arg(QRandomGenerator::global()->bounded(2, 255));
        server = std::make_unique<ScriptedServer>(QHostAddress(host), quint16(7678));
    }
    if (!server->isListening())
        QSKIP("no loopback address with port 7678 free");

    const CommandLine::Outcome command = CommandLine::parse({u"Brisklore"_s, u"--server"_s, host});
    QCOMPARE(command.action, Action::Run);
    // From here on this object hides the function program() above.
    ClientProgram program;
    // Set once for both attempts; the loop does not name the host again, so the second attempt
    // shows that the choice lasts.
    program.setServer(command.server);
    QVERIFY(program.start());
    frmMain *main = program.mainWindow();
    QVERIFY(main);

    // Two attempts of the run, one after the other: both reach the server named.
    for (const QString &name : {u"Ann"_s, u"Boris"_s}) {
        // Without this the first message received would still be Ann's when Boris connects.
        server->clearReceived();
        program.session().UserName = name;
        program.session().UserPassword = u"secret1"_s;
        main->connection().Start();
        QVERIFY(server->waitForTag(u"[con]"_s));
        // Field 1 of the log-in message holds the user name, which proves that this message
        // belongs to the current attempt.
        QCOMPARE(server->received().constFirst().fields().value(1), name);
        server->closeClient();
        // The client notices the closing only in its event loop; the next Start() must not find
        // the old socket still connected.
        QTRY_VERIFY(!main->connection().socketConnected());
    }
}

BRISKLORE_TEST_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
