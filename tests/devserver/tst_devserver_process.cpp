// The brisklore-devserver program itself: its command line, the line it prints when it listens,
// and a clean end on SIGTERM and SIGINT (Ctrl+C).

#include "TestClient.h"

#include "session/Tags.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the built server as a child process and judges it from outside, by its exit code, its two
// output streams and what a client reads from its socket. Tests of a failing or informational
// command line wait for the program to end on its own. The others go through startListening(),
// which hands back the port to connect to, and then end the server themselves. Each test owns its
// QProcess, so no server state passes from one test to the next.
const QString Program = QStringLiteral(DEVSERVER_EXECUTABLE);

// Starts the program on a free port and returns the port it reports, 0 on failure.
quint16 startListening(QProcess &process, const QStringList &extra = {})
{
    // Port 0 lets the system choose a free port, so runs side by side do not collide; the real
    // number is known only from the output.
    process.start(Program, QStringList{u"--port"_s, u"0"_s} + extra);
    if (!process.waitForStarted(5000))
        return 0;
    static const QRegularExpression listening(u"listening on 127\\.0\\.0\\.1:(\\d+)"_s);
    QByteArray out;
    // The output is collected across reads because the line may arrive in pieces. A process that
    // has ended also stops the wait, so a failed start does not cost the full ten seconds.
    const bool found = QTest::qWaitFor([&] {
        out += process.readAllStandardOutput();
        return listening.match(QString::fromUtf8(out)).hasMatch() || process.state() == QProcess::NotRunning;
    }, 10000);
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(out));
    return found && match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

} // namespace

class tst_DevServerProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpListsTheOptions();
    void badCommandLineFails_data();
    void badCommandLineFails();
    void busyPortFails();
    void servesAndEndsCleanly_data();
    void servesAndEndsCleanly();
    void droppedClientReadsWhyBeforeTheEnd_data();
    void droppedClientReadsWhyBeforeTheEnd();
};

void tst_DevServerProcess::helpListsTheOptions()
{
    QProcess process;
    process.start(Program, {u"--help"_s});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &option : {u"--listen"_s, u"--port"_s, u"--admin"_s, u"--news"_s, u"--tick-ms"_s,
                                  u"--start-delay-ms"_s, u"--game-ticks"_s, u"7678"_s, u"development"_s})
        QVERIFY2(help.contains(option), qPrintable(option));
}

void tst_DevServerProcess::badCommandLineFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 70000 is above 65535, the highest port number.
    QTest::newRow("bad port") << QStringList{u"--port"_s, u"70000"_s};
    QTest::newRow("missing news file") << QStringList{u"--news"_s, u"/nonexistent/news.txt"_s};
    QTest::newRow("unknown option") << QStringList{u"--turbo"_s};
}

void tst_DevServerProcess::badCommandLineFails()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(Program, arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // A rejected command line ends with 2 and a busy port with 1, so a caller can tell them apart.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(!process.readAllStandardError().isEmpty());
    QVERIFY(!process.readAllStandardOutput().contains("listening"));
}

void tst_DevServerProcess::busyPortFails()
{
    // Holds the port until the function returns, so the child finds it taken for its whole run.
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
    QProcess process;
    process.start(Program, {u"--port"_s, QString::number(occupant.serverPort())});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("Cannot listen"));
}

void tst_DevServerProcess::servesAndEndsCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
#ifdef Q_OS_UNIX
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT, as Ctrl+C sends") << int(SIGINT);
#endif
}

void tst_DevServerProcess::servesAndEndsCleanly()
{
#ifndef Q_OS_UNIX
    QSKIP("Console control events cannot be sent to a child process from this test");
#else
    QFETCH(int, signalNumber);
    QProcess process;
    const quint16 port = startListening(process, {u"--admin"_s, u"Boss"_s});
    QVERIFY(port != 0);

    TestClient boss(port);
    QVERIFY(boss.logIn(u"Boss"_s, u"secret1"_s));
    // A request and its answer after the log-in show that the server is serving when the signal
    // comes.
    boss.send(Tag::Bre, u"Boss"_s);
    QVERIFY(boss.waitForTag(Tag::Bre));

    // Sent with kill() because QProcess::terminate() could only deliver SIGTERM.
    QVERIFY(::kill(pid_t(process.processId()), signalNumber) == 0);
    QVERIFY(boss.waitForLine(u"blk"_s, u"The server is shutting down."_s));
    QVERIFY(boss.waitForDisconnect());
    // The event loop of the waits above may already have seen the end of the process.
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
    // A process that dies of the signal itself is reported as CrashExit, so NormalExit shows that
    // the signal was handled.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("brisklore-devserver stopped"));
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("Boss logged in"), log.constData());
    QVERIFY2(!log.contains("secret1"), "a password reached the log");
#endif
}

void tst_DevServerProcess::droppedClientReadsWhyBeforeTheEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("reason");

    // One message of 7 + 614400 bytes with no terminating NUL, so its end never arrives.
    QTest::newRow("message too long") << ("[ctc]c " + QByteArray(600 * 1024, 'x')) << QByteArray("too long");
    QByteArray flood;
    // The length 12 takes in the literal's NUL after its 11 characters, which ends each message:
    // 5000 complete messages, 60000 bytes.
    for (int i = 0; i < 5000; ++i)
        flood += QByteArray("[bre]Nobody", 12);
    QTest::newRow("flood") << flood << QByteArray("too fast");
}

void tst_DevServerProcess::droppedClientReadsWhyBeforeTheEnd()
{
#ifndef Q_OS_UNIX
    QSKIP("Reads the end of the connection through the POSIX socket calls");
#else
    // The client is still sending when the server gives up on it. Closing then would reset the
    // connection, and a reset may destroy the line that says why before the client reads it (so
    // it does on Windows): the server must end its side of the stream instead.
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reason);
    QProcess process;
    const quint16 port = startListening(process);
    QVERIFY(port != 0);

    // A plain socket, because recv() tells an orderly end (0) from a reset (-1 and errno).
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&server), sizeof server), 0);
    // Limits each blocking call to ten seconds, so a silent server fails the test instead of
    // hanging it.
    const timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const QByteArray logIn("[con]1.6\x01Sender\x01secret1");
    // The extra byte is the NUL that QByteArray keeps behind its data; it ends the message.
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would kill the test.
    QCOMPARE(::send(fd, logIn.constData(), size_t(logIn.size()) + 1, MSG_NOSIGNAL), ssize_t(logIn.size()) + 1);
    QByteArray received;
    // The log-in must be answered first, so that the bytes sent next are what gets the client
    // dropped.
    while (!received.contains("[con]")) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        QVERIFY(n > 0);
        received.append(buffer, n);
    }
    // All of it, as one write: the server stops reading long before the end.
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may have ended its side already
        // send() may accept only part of the data, so the next call continues behind it.
        sent += n;
    }

    int error = 0;
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, n);
            continue;
        }
        // Copied before close(), which may overwrite errno. A receive timeout also lands here as a
        // non-zero error.
        error = n == 0 ? 0 : errno;
        break;
    }
    ::close(fd);
    QVERIFY2(received.contains(reason), received.right(200).constData());
    QVERIFY2(error == 0, qPrintable(u"the stream ended with "_s + QString::fromLocal8Bit(strerror(error))));
    // Dropping a client does not end the server, so the test stops it before the QProcess is
    // destroyed.
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
#endif
}

BRISKLORE_TEST_MAIN(tst_DevServerProcess)
#include "tst_devserver_process.moc"
