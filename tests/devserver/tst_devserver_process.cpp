// The brisklore-devserver program itself: its command line, the line it prints when it listens,
// and a clean end when asked (QProcess::terminate(): SIGTERM, or WM_CLOSE on Windows; SIGINT, Ctrl+C).

#include "TestClient.h"

#include "session/Tags.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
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

// A plain blocking TCP socket of the system's own API (Winsock on Windows), which tells how a
// stream ended: Qt's socket hides a reset behind the data it read before.
class RawSocket
{
public:
#ifdef Q_OS_WIN
    using Handle = SOCKET;
    static constexpr Handle None = INVALID_SOCKET;
    static constexpr int NoSignal = 0;
#else
    using Handle = int;
    static constexpr Handle None = -1;
    static constexpr int NoSignal = MSG_NOSIGNAL;
#endif

    RawSocket()
    {
#ifdef Q_OS_WIN
        WSADATA data;
        m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
        m_handle = ::socket(AF_INET, SOCK_STREAM, 0);
    }
    ~RawSocket()
    {
        if (m_handle != None) {
#ifdef Q_OS_WIN
            ::closesocket(m_handle);
#else
            ::close(m_handle);
#endif
        }
#ifdef Q_OS_WIN
        if (m_started)
            WSACleanup();
#endif
    }
    RawSocket(const RawSocket &) = delete;
    RawSocket &operator=(const RawSocket &) = delete;

    bool connectTo(quint16 port, int timeoutSeconds)
    {
        if (m_handle == None)
            return false;
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_handle, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0)
            return false;
#ifdef Q_OS_WIN
        const DWORD timeout = DWORD(timeoutSeconds) * 1000;
#else
        const timeval timeout{timeoutSeconds, 0};
#endif
        const auto *option = reinterpret_cast<const char *>(&timeout);
        ::setsockopt(m_handle, SOL_SOCKET, SO_RCVTIMEO, option, sizeof timeout);
        ::setsockopt(m_handle, SOL_SOCKET, SO_SNDTIMEO, option, sizeof timeout);
        return true;
    }
    // Bytes sent, or -1.
    qint64 send(const char *data, qint64 size)
    {
        return ::send(m_handle, data, int(qMin<qint64>(size, 1 << 30)), NoSignal);
    }
    // Bytes read; 0 at the end of the stream, -1 on an error (lastError() tells which).
    qint64 receive(char *buffer, int size) { return ::recv(m_handle, buffer, size, 0); }
    static QString lastError()
    {
#ifdef Q_OS_WIN
        return u"Winsock error %1"_s.arg(WSAGetLastError());
#else
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    }

private:
    Handle m_handle = None;
#ifdef Q_OS_WIN
    bool m_started = false;
#endif
};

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
    // How the server is asked to end: a signal number, or 0 for QProcess::terminate(), which
    // sends SIGTERM on POSIX systems and on Windows posts WM_CLOSE to the program's main thread.
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("QProcess::terminate()") << 0;
#ifdef Q_OS_UNIX
    QTest::newRow("SIGINT, as Ctrl+C sends") << int(SIGINT);
#endif
}

void tst_DevServerProcess::servesAndEndsCleanly()
{
    QFETCH(int, signalNumber);
    QProcess process;
    const quint16 port = startListening(process, {u"--admin"_s, u"Boss"_s});
    QVERIFY(port != 0);

    TestClient boss(port);
    QVERIFY(boss.logIn(u"Boss"_s, u"secret1"_s));
    boss.send(Tag::Bre, u"Boss"_s);
    QVERIFY(boss.waitForTag(Tag::Bre));

    if (signalNumber == 0) {
        process.terminate();
    } else {
#ifdef Q_OS_UNIX
        QVERIFY(::kill(pid_t(process.processId()), signalNumber) == 0);
#endif
    }
    QVERIFY(boss.waitForLine(u"blk"_s, u"The server is shutting down."_s));
    QVERIFY(boss.waitForDisconnect());
    // The event loop of the waits above may already have seen the end of the process.
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("brisklore-devserver stopped"));
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("Boss logged in"), log.constData());
    QVERIFY2(!log.contains("secret1"), "a password reached the log");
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
    // The client is still sending when the server gives up on it. Closing then would reset the
    // connection, and a reset may destroy the line that says why before the client reads it (so
    // it does on Windows): the server must end its side of the stream instead.
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reason);
    QProcess process;
    const quint16 port = startListening(process);
    QVERIFY(port != 0);

    RawSocket socket;
    QVERIFY(socket.connectTo(port, 10));
    const QByteArray logIn("[con]1.6\x01Sender\x01secret1");
    QCOMPARE(socket.send(logIn.constData(), logIn.size() + 1), logIn.size() + 1);
    QByteArray received;
    while (!received.contains("[con]")) {
        char buffer[4096];
        const qint64 n = socket.receive(buffer, sizeof buffer);
        QVERIFY2(n > 0, qPrintable(RawSocket::lastError()));
        received.append(buffer, n);
    }
    // All of it, as one write: the server stops reading long before the end.
    for (qsizetype sent = 0; sent < bytes.size();) {
        const qint64 n = socket.send(bytes.constData() + sent, bytes.size() - sent);
        if (n <= 0)
            break; // the server may have ended its side already
        sent += n;
    }

    QString error;
    for (;;) {
        char buffer[4096];
        const qint64 n = socket.receive(buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            continue;
        }
        if (n < 0)
            error = RawSocket::lastError();
        break;
    }
    QVERIFY2(received.contains(reason), received.right(200).constData());
    QVERIFY2(error.isEmpty(), qPrintable(u"the stream ended with "_s + error));
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
}

BRISKLORE_TEST_MAIN(tst_DevServerProcess)
#include "tst_devserver_process.moc"
