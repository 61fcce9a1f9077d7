// Reconnecting, through the real main window and connection against the scripted server: a
// logged-in session that the server closes or resets is logged in again with the same name and
// password after waits of 2, 4, 8, 16, 32 and then 60 seconds; the player's Disconnect, a "blk"
// line just before the close, a refused attempt and the option unchecked end it, and so do File >
// Disconnect, Exit and a new log-in while it runs.

#include "login/SettingsStore.h"
#include "session/Connection.h"
#include "session/ReconnectTimer.h"
#include "session/Wire.h"
#include "support/StoredSettings.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Lost = u"Disconnected"_s;

QString waiting(int seconds)
{
    return u"Reconnecting in %1 seconds..."_s.arg(seconds);
}

QString reply(const QString &name)
{
    return name + QChar(Wire::FieldSeparator) + u"1"_s;
}

// The server's side of the connection goes at once, with a reset instead of a close: the
// client's next read fails.
void resetClient(ScriptedServer &server)
{
    QTcpSocket *socket = server.client();
    const linger now{1, 0};
#ifdef Q_OS_WIN
    const SOCKET handle = SOCKET(socket->socketDescriptor());
#else
    const int handle = int(socket->socketDescriptor());
#endif
    ::setsockopt(handle, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&now), sizeof now);
    socket->abort();
}

// Delivers the end of a wait as its timer would.
void endWait(Connection &connection)
{
    QTimer *wait = connection.tmrReconnect();
    wait->stop();
    QMetaObject::invokeMethod(wait, "timeout", Qt::DirectConnection);
}

} // namespace

class ReconnectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsFollowTheirSequence();
    void lostSessionIsLoggedInAgain_data();
    void lostSessionIsLoggedInAgain();
    void sessionIsNotLoggedInAgain_data();
    void sessionIsNotLoggedInAgain();
    void refusedAttemptEndsTheReconnecting_data();
    void refusedAttemptEndsTheReconnecting();
    void oldNoticeIsNoReason_data();
    void oldNoticeIsNoReason();
    void playerStopsTheReconnecting_data();
    void playerStopsTheReconnecting();
};

// The real lengths of the waits, through attempts that the time-out ends: the test delivers the
// ends of the waits and the ticks itself.
void ReconnectTest::waitsFollowTheirSequence()
{
    ClientFixture client;
    QVERIFY(client.logIn(u"Ann"_s, 1));
    QTimer *wait = client.connection().tmrReconnect();
    QTimer *timeout = client.connection().tmrConnect();
    QVERIFY(wait->isSingleShot());
    QVERIFY(!wait->isActive());
    QVERIFY(!client.connection().reconnecting());

    client.server.closeClient();
    QTRY_VERIFY(client.chatLines().contains(Lost));
    client.aimAt(ClientFixture::refusedPort()); // the server is gone
    QStringList lines{u"Connecting as Ann..."_s, u"Connected as Ann"_s, Lost};
    for (const int seconds : {2, 4, 8, 16, 32, 60, 60, 60}) {
        lines << waiting(seconds);
        QCOMPARE(client.chatLines(), lines);
        QVERIFY(wait->isActive());
        QCOMPARE(wait->interval(), seconds * 1000);
        QVERIFY(!timeout->isActive());
        QVERIFY(client.connection().reconnecting());
        QCOMPARE(client.menuCaption(), u"Disconnect"_s);
        QVERIFY(!client.captionSaysConnected());

        endWait(client.connection());
        lines << u"Connecting as Ann..."_s;
        QCOMPARE(client.chatLines(), lines);
        QVERIFY(timeout->isActive());
        timeout->stop();
        QVERIFY(!wait->isActive());
        QCOMPARE(client.menuCaption(), u"Disconnect"_s);
        for (int tick = 0; tick < 8; ++tick)
            client.tick();
        lines << u"No connection can be made"_s << Lost;
    }
    lines << waiting(60);
    QCOMPARE(client.chatLines(), lines);
    QCOMPARE(ReconnectTimer::waitSeconds(1'000'000), 60);
}

void ReconnectTest::lostSessionIsLoggedInAgain_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("the server closes") << false;
    QTest::newRow("the connection is reset") << true;
}

void ReconnectTest::lostSessionIsLoggedInAgain()
{
    QFETCH(bool, reset);
    ScriptedServer server;
    ClientFixture client(&server);
    // Seconds of 10 ms: a session stands for a minute after 600 ms.
    constexpr int SecondMs = 10;
    client.connection().reconnectTimer().setMillisecondsPerSecond(SecondMs);
    // The name as typed; the server's spelling is the one used from its reply on.
    QVERIFY(client.logIn(u"ann"_s, 1));
    server.sendMessage(u"[con]"_s, reply(u"Ann"_s));
    QTRY_COMPARE(client.session.UserName, u"Ann"_s);
    server.clearReceived();

    const auto loseAndWin = [&](int wait) {
        const QStringList before = client.chatLines();
        if (reset)
            resetClient(server);
        else
            server.closeClient();
        // The same name and password, and the version, as the first log-in sent.
        QVERIFY(server.waitForTag(u"[con]"_s));
        QCOMPARE(server.received().constLast().fields(), (QStringList{u"1.6"_s, u"Ann"_s, ClientFixture::Password}));
        QVERIFY(!client.session.Connected);
        QCOMPARE(client.menuCaption(), u"Disconnect"_s);
        server.sendMessage(u"[con]"_s, reply(u"Ann"_s));
        QTRY_VERIFY(client.session.Connected);
        QCOMPARE(client.chatLines().mid(before.size()),
                 (QStringList{Lost, waiting(wait), u"Connecting as Ann..."_s, u"Connected as Ann"_s}));
        QVERIFY(!client.connection().reconnecting());
        QVERIFY(!client.connection().tmrReconnect()->isActive());
        QVERIFY(!client.connection().tmrConnect()->isActive());
        QCOMPARE(client.menuCaption(), u"Disconnect"_s);
        server.clearReceived();
    };
    // A session that stood for a minute starts from the first wait again when it is lost.
    for (int round = 0; round < 2; ++round) {
        QTest::qWait((Connection::SteadySessionSeconds + 10) * SecondMs); // the session stands
        loseAndWin(2);
        if (QTest::currentTestFailed())
            return;
    }
    // One lost right after its log-in goes on with the next wait.
    loseAndWin(4);

    // The password was only in memory: neither the pane nor the settings hold it.
    for (const QString &line : client.chatLines())
        QVERIFY2(!line.contains(ClientFixture::Password), qPrintable(line));
    client.window.close();
    // Read past the store, from the file or the registry itself.
    const StoredSettings stored(SettingsStore().applicationKey());
    QVERIFY(stored.exists());
    QVERIFY(!stored.text().contains(ClientFixture::Password));
}

void ReconnectTest::sessionIsNotLoggedInAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("lines");
    const QString kicked = u"You have logged in from another connection; this one is closed."_s;
    QTest::newRow("the player's Disconnect") << u"disconnect"_s << QStringList{Lost};
    QTest::newRow("the player's Disconnect, ignored") << u"disconnect ignored"_s << QStringList{Lost};
    QTest::newRow("a blk line just before the close") << u"blk"_s << QStringList{kicked, Lost};
    QTest::newRow("a blk line cut by the close") << u"blk cut"_s << QStringList{kicked, Lost};
    QTest::newRow("Reconnect Automatically unchecked") << u"unchecked"_s << QStringList{Lost};
}

void ReconnectTest::sessionIsNotLoggedInAgain()
{
    QFETCH(QString, how);
    QFETCH(QStringList, lines);
    ScriptedServer server;
    ClientFixture client(&server);
    QAction *option = client.action(u"mnuReconnect"_s);
    QVERIFY(option->isChecked()); // on unless the settings say otherwise
    QVERIFY(client.logIn(u"Ann"_s, 1));
    const qsizetype shown = client.chatLines().size();

    const QByteArray kicked = Wire::buildMessage(u"[msg]", u"blk\x01You have logged in from another connection; this one is closed.\x01" "False");
    if (how.startsWith(u"disconnect"_s)) {
        client.action(u"mnuDisCon"_s)->trigger();
        QVERIFY(server.waitForTag(u"[dis]"_s));
        if (how == u"disconnect ignored"_s)
            QMetaObject::invokeMethod(client.connection().tmrDisconnect(), "timeout", Qt::DirectConnection);
        else
            server.closeClient();
    } else if (how == u"blk"_s) {
        server.sendRaw(kicked);
        server.closeClient();
    } else if (how == u"blk cut"_s) {
        server.sendRaw(kicked.chopped(1));
        server.closeClient();
    } else {
        option->trigger();
        QVERIFY(!option->isChecked());
        server.closeClient();
    }
    QTRY_VERIFY(!client.session.Connected);
    QTRY_VERIFY(client.chatLines().contains(Lost));
    QCOMPARE(client.chatLines().mid(shown), lines);
    QVERIFY(!client.connection().reconnecting());
    QVERIFY(!client.connection().tmrReconnect()->isActive());
    QCOMPARE(client.menuCaption(), u"Connect"_s);
}

void ReconnectTest::refusedAttemptEndsTheReconnecting_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a wrong password") << u"blk|Wrong password for Ann.|False"_s
                                      << QStringList{u"Wrong password for Ann."_s, Lost};
    QTest::newRow("closed without a word") << QString() << QStringList{Lost};
    QTest::newRow("an unreadable reply") << u"[con]Ann|high"_s
                                         << QStringList{QString::fromUtf16(Connection::UnreadableLoginReply), Lost};
}

void ReconnectTest::refusedAttemptEndsTheReconnecting()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, lines);
    ScriptedServer server;
    ClientFixture client(&server);
    client.connection().reconnectTimer().setMillisecondsPerSecond(1);
    QVERIFY(client.logIn(u"Ann"_s, 1));
    server.closeClient();
    QVERIFY(server.waitForTag(u"[con]"_s));
    QTRY_VERIFY(server.hasClient() && server.client()->state() == QAbstractSocket::ConnectedState);
    const qsizetype shown = client.chatLines().size();
    QCOMPARE(client.chatLines().constLast(), u"Connecting as Ann..."_s);

    if (answer.startsWith(u"[con]"_s)) {
        server.sendMessage(u"[con]"_s, ClientFixture::wire(answer.mid(5)));
    } else {
        if (!answer.isEmpty())
            server.sendMessage(u"[msg]"_s, ClientFixture::wire(answer));
        server.closeClient();
    }
    QTRY_VERIFY(client.chatLines().contains(Lost) && client.chatLines().size() >= shown + lines.size());
    QCOMPARE(client.chatLines().mid(shown), lines);
    QVERIFY(!client.connection().reconnecting());
    QVERIFY(!client.connection().tmrReconnect()->isActive());
    QVERIFY(!client.connection().tmrConnect()->isActive());
    QCOMPARE(client.menuCaption(), u"Connect"_s);
}

void ReconnectTest::oldNoticeIsNoReason_data()
{
    QTest::addColumn<bool>("lineAfter");
    QTest::newRow("a chat line after the blk line") << true;
    QTest::newRow("a blk line long before the close") << false;
}

void ReconnectTest::oldNoticeIsNoReason()
{
    QFETCH(bool, lineAfter);
    ScriptedServer server;
    ClientFixture client(&server);
    // Seconds of a tenth of the real length: the notice is old after half a real second.
    client.connection().reconnectTimer().setMillisecondsPerSecond(100);
    QVERIFY(client.logIn(u"Ann"_s, 1));
    server.sendMessage(u"[msg]"_s, ClientFixture::wire(u"blk|Unknown command: x (type h for help)|False"_s));
    QTRY_VERIFY(client.chatLines().contains(u"Unknown command: x (type h for help)"_s));
    if (lineAfter) {
        server.sendMessage(u"[msg]"_s, ClientFixture::wire(u"cht|Bob: hello|False"_s));
        QTRY_VERIFY(client.chatLines().contains(u"Bob: hello"_s));
    } else {
        QTest::qWait(Connection::NoticeBeforeCloseSeconds * 100 + 100); // the notice grows old
    }
    server.closeClient();
    QTRY_VERIFY(client.chatLines().contains(Lost));
    QCOMPARE(client.chatLines().constLast(), waiting(2));
    QVERIFY(client.connection().reconnecting());
}

void ReconnectTest::playerStopsTheReconnecting_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("duringAttempt");
    QTest::addColumn<QStringList>("lines");
    const QStringList stopped{u"Reconnecting stopped."_s};
    QTest::newRow("Disconnect while waiting") << u"disconnect"_s << false << stopped;
    QTest::newRow("Disconnect during an attempt") << u"disconnect"_s << true << stopped;
    QTest::newRow("Reconnect Automatically unchecked while waiting") << u"unchecked"_s << false << stopped;
    QTest::newRow("a new log-in while waiting") << u"log-in"_s << false << QStringList{u"Connecting as Bob..."_s};
    QTest::newRow("a new log-in during an attempt") << u"log-in"_s << true << QStringList{u"Connecting as Bob..."_s};
    QTest::newRow("Exit while waiting") << u"exit"_s << false << QStringList{};
    QTest::newRow("Exit during an attempt") << u"exit"_s << true << QStringList{};
}

void ReconnectTest::playerStopsTheReconnecting()
{
    QFETCH(QString, stop);
    QFETCH(bool, duringAttempt);
    QFETCH(QStringList, lines);
    ScriptedServer server;
    ClientFixture client(&server);
    QVERIFY(client.logIn(u"Ann"_s, 1));
    server.closeClient();
    QTRY_VERIFY(client.connection().reconnecting());
    if (duringAttempt) {
        endWait(client.connection());
        QVERIFY(server.waitForTag(u"[con]"_s));
        QTRY_VERIFY(server.hasClient() && server.client()->state() == QAbstractSocket::ConnectedState);
    }
    server.clearReceived();
    const qsizetype shown = client.chatLines().size();
    QCOMPARE(client.menuCaption(), u"Disconnect"_s);

    if (stop == u"disconnect"_s)
        client.action(u"mnuDisCon"_s)->trigger();
    else if (stop == u"unchecked"_s)
        client.action(u"mnuReconnect"_s)->trigger();
    else if (stop == u"log-in"_s)
        client.start(u"Bob"_s);
    else
        client.window.close();

    QCOMPARE(client.chatLines().mid(shown), lines);
    QVERIFY(!client.connection().reconnecting());
    QVERIFY(!client.connection().tmrReconnect()->isActive());
    QVERIFY(!client.session.Connected);
    if (stop == u"log-in"_s) {
        // The new log-in is the player's own: refused, it is not tried again.
        QVERIFY(server.waitForTag(u"[con]"_s));
        QCOMPARE(server.received().constLast().fields().value(1), u"Bob"_s);
        QTRY_VERIFY(server.hasClient() && server.client()->state() == QAbstractSocket::ConnectedState);
        server.closeClient();
        QTRY_VERIFY(client.chatLines().constLast() == Lost);
        QVERIFY(!client.connection().reconnecting());
        QCOMPARE(client.menuCaption(), u"Connect"_s);
        return;
    }
    // Nothing is left running: the attempt's connection is closed and nothing more is sent.
    QVERIFY(!client.connection().tmrConnect()->isActive());
    QVERIFY(!client.connection().socketConnected());
    if (duringAttempt)
        QVERIFY(server.waitForDisconnect());
    QCOMPARE(client.sentLines(), QStringList{});
    QVERIFY(!client.captionSaysConnected());
    QCOMPARE(client.menuCaption(), u"Connect"_s);
}

BRISKLORE_TEST_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
