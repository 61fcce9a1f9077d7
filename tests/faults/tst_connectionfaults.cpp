// Connection faults against the scripted server, through the real main window and connection: a
// refused port, a server that never answers the log-in, answers it late or unreadably, ignores
// "[dis]", closes before and after the log-in reply, in the middle of a message and before its
// last terminator, and a new attempt that fails while the player was logged in.

#include "login/frmLogin.h"
#include "session/Connection.h"
#include "support/ClientFixture.h"
#include "session/Wire.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray message(const QString &tag, const QString &payload)
{
    return Wire::buildMessage(tag, payload);
}

} // namespace

class ConnectionFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedPortTimesOutOnTheEighthTick();
    void silentServerIsGivenUpThirtyTicksAfterTheConnection();
    void slowLoginReplyIsWaitedFor();
    void unreadableLoginReplyEndsTheAttempt();
    void lastMessageBeforeTheCloseIsHandled_data();
    void lastMessageBeforeTheCloseIsHandled();
    void serverIgnoringDisconnectIsClosedByTheClient();
    void disconnectAnsweredInTimeEndsOnce();
    void failedAttemptWhileLoggedInLogsOut_data();
    void failedAttemptWhileLoggedInLogsOut();
    void serverCloses_data();
    void serverCloses();
    void closeInsideAMessageLeavesNothingBehind();
};

void ConnectionFaults::refusedPortTimesOutOnTheEighthTick()
{
    ClientFixture client;
    QVERIFY(client.loaded);
    QTimer *timer = client.connection().tmrConnect();
    QCOMPARE(timer->interval(), 1000);

    client.aimAt(ClientFixture::refusedPort());
    client.start();
    QVERIFY(timer->isActive());
    timer->stop(); // the test delivers the ticks itself
    QTcpSocket *socket = client.connection().wsClient();
    QVERIFY(QTest::qWaitFor([socket] { return socket->state() == QAbstractSocket::UnconnectedState; }, 5000));

    // The refusal itself says nothing; seven ticks only count.
    for (int i = 0; i < 7; ++i)
        client.tick();
    QCOMPARE(client.chatLines(), QStringList{u"Connecting as Ann..."_s});
    QCOMPARE(client.connection().connectTicks(), qint16(7));

    client.tick();
    QCOMPARE(client.chatLines(),
             (QStringList{u"Connecting as Ann..."_s, u"No connection can be made"_s, u"Disconnected"_s}));
    QCOMPARE(client.connection().connectTicks(), qint16(0));
    QVERIFY(!timer->isActive());
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.captionSaysConnected());

    // The next attempt, to a server that listens, works without a restart.
    client.aimAt(client.server.port());
    client.start();
    QVERIFY(client.server.waitForTag(u"[con]"_s));
    QCOMPARE(client.server.received().last().fields(), (QStringList{u"1.6"_s, u"Ann"_s, u"secret1"_s}));
}

void ConnectionFaults::silentServerIsGivenUpThirtyTicksAfterTheConnection()
{
    ScriptedServer server;
    ClientFixture client(&server);
    QTimer *timer = client.connection().tmrConnect();
    // The test delivers the ticks itself; the timer runs, but never ticks on its own.
    timer->setInterval(24 * 3600 * 1000);
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    QPointer<QTcpSocket> hanging = server.client();

    // Connected at TCP level, not logged in, and the wait for the reply counting afresh.
    QVERIFY(client.captionSaysConnected());
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.session.Connected);
    QVERIFY(timer->isActive());
    QCOMPARE(client.connection().connectTicks(), qint16(0));
    // The eighth tick, which gives up an attempt that has no connection, passes; so do the
    // ticks up to the thirtieth.
    for (int i = 1; i < 30; ++i) {
        client.tick();
        QCOMPARE(client.connection().connectTicks(), qint16(i));
    }
    QCOMPARE(client.chatLines(), QStringList{u"Connecting as Ann..."_s});
    QVERIFY(client.captionSaysConnected());
    QVERIFY(client.connection().socketConnected());

    // The thirtieth gives up as for a server that cannot be reached, and closes the socket.
    client.tick();
    QCOMPARE(client.chatLines(),
             (QStringList{u"Connecting as Ann..."_s, u"No connection can be made"_s, u"Disconnected"_s}));
    QVERIFY(!timer->isActive());
    QVERIFY(!client.captionSaysConnected());
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.connection().wsClient()->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(QTest::qWaitFor([&hanging] { return hanging.isNull() || hanging->state() == QAbstractSocket::UnconnectedState; }, 5000));

    // A reply that comes too late reaches nobody; the next attempt starts afresh.
    server.clearReceived();
    client.start(u"Bert"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Bert\x01" "3"_s);
    QVERIFY(QTest::qWaitFor([&] { return client.session.Connected; }, 5000));
    QVERIFY(!timer->isActive());
    QCOMPARE(client.chatLines().mid(3), (QStringList{u"Connecting as Bert..."_s, u"Connected as Bert"_s}));
}

// A server that has taken the connection and answers the log-in twenty seconds later, as one
// under load may, logs the player in.
void ConnectionFaults::slowLoginReplyIsWaitedFor()
{
    ScriptedServer server;
    ClientFixture client(&server);
    QTimer *timer = client.connection().tmrConnect();
    timer->setInterval(24 * 3600 * 1000);
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    for (int i = 0; i < 20; ++i)
        client.tick();
    QCOMPARE(client.chatLines(), QStringList{u"Connecting as Ann..."_s});

    server.sendMessage(u"[con]"_s, u"Ann\x01" "4"_s);
    QVERIFY(QTest::qWaitFor([&] { return client.session.Connected; }, 5000));
    QVERIFY(!timer->isActive());
    QCOMPARE(client.chatLines(), (QStringList{u"Connecting as Ann..."_s, u"Connected as Ann"_s}));
    QCOMPARE(client.menuCaption(), u"Disconnect"_s);
}

// A log-in reply that cannot be read ends the attempt at once and says so; waiting would change
// nothing. What the server sent after it in the same read is not handled. (The replies that
// cannot be read are in tst_unreadablereplies.)
void ConnectionFaults::unreadableLoginReplyEndsTheAttempt()
{
    const QString payload = u"Ann\x01high"_s;
    ScriptedServer server;
    ClientFixture client(&server);
    QTimer *timer = client.connection().tmrConnect();
    timer->setInterval(24 * 3600 * 1000);
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    client.tick();

    server.sendRaw(message(u"[con]"_s, payload) + message(u"[log]"_s, u"Bob has logged in."_s));
    QVERIFY(QTest::qWaitFor([&] { return !timer->isActive(); }, 5000));
    QCOMPARE(client.chatLines(), (QStringList{u"Connecting as Ann..."_s, u"The server's log-in reply could not be read"_s,
                                              u"Disconnected"_s}));
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.captionSaysConnected());
    QCOMPARE(client.connection().wsClient()->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(server.waitForDisconnect());

    // Nothing more is reported; the next attempt starts afresh and logs in.
    client.tick();
    server.clearReceived();
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Ann\x01" "3"_s);
    QVERIFY(QTest::qWaitFor([&] { return client.session.Connected; }, 5000));
    QCOMPARE(client.chatLines().mid(3), (QStringList{u"Connecting as Ann..."_s, u"Connected as Ann"_s}));

    // Once logged in, such a message changes nothing.
    server.sendRaw(message(u"[con]"_s, payload) + message(u"[log]"_s, u"Cy has logged in."_s));
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Cy has logged in."_s); }, 5000));
    QVERIFY(client.session.Connected);
    QVERIFY(client.connection().socketConnected());
}

// The server's last message, sent without its terminator just before it closes, is handled
// like any other, before "Disconnected".
void ConnectionFaults::lastMessageBeforeTheCloseIsHandled_data()
{
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QStringList>("lines");
    const QByteArray before = message(u"[log]"_s, u"Bob has logged in."_s);
    const QStringList start{u"Connecting as Ann..."_s, u"Connected as Ann"_s, u"Bob has logged in."_s};
    // The session was lost: the wait for the next log-in follows.
    const QString again = u"Reconnecting in 2 seconds..."_s;
    QTest::newRow("a chat line") << before + "[msg]cht\x01" "Bob: bye all\x01" "False"
                                 << start + QStringList{u"Bob: bye all"_s, u"Disconnected"_s, again};
    QTest::newRow("a login notice") << before + "[log]The server goes down."
                                    << start + QStringList{u"The server goes down."_s, u"Disconnected"_s, again};
    QTest::newRow("half a chat message shows nothing") << before + "[msg]cht\x01" "Bob: cut"
                                                       << start + QStringList{u"Disconnected"_s, again};
    QTest::newRow("nothing after the last terminator") << before << start + QStringList{u"Disconnected"_s, again};
}

void ConnectionFaults::lastMessageBeforeTheCloseIsHandled()
{
    QFETCH(QByteArray, last);
    QFETCH(QStringList, lines);
    ScriptedServer server;
    ClientFixture client(&server);
    QVERIFY(client.logIn(u"Ann"_s, 1));
    server.sendRaw(last);
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Disconnected"_s); }, 5000));
    QCOMPARE(client.chatLines(), lines);
    QCOMPARE(client.connection().frameReader().pendingSize(), 0);
    QVERIFY(!client.session.Connected);
}

void ConnectionFaults::serverIgnoringDisconnectIsClosedByTheClient()
{
    ScriptedServer server;
    ClientFixture client(&server);
    QVERIFY(client.logIn(u"Ann"_s, 1));
    QTimer *wait = client.connection().tmrDisconnect();
    QCOMPARE(wait->interval(), 3000);
    QVERIFY(wait->isSingleShot());
    QVERIFY(!wait->isActive());

    // "Disconnect" sends "[dis]" and changes nothing on screen while the server may still close.
    client.action(u"mnuDisCon"_s)->trigger();
    QVERIFY(server.waitForTag(u"[dis]"_s));
    QVERIFY(wait->isActive());
    QVERIFY(client.captionSaysConnected());
    QCOMPARE(client.menuCaption(), u"Disconnect"_s);
    // Asking again sends "[dis]" again and keeps the first deadline.
    QTRY_VERIFY(wait->remainingTime() < 2750);
    client.action(u"mnuDisCon"_s)->trigger();
    QVERIFY(server.waitForMessages(2));
    QCOMPARE(server.receivedTags(), (QStringList{u"[dis]"_s, u"[dis]"_s}));
    QVERIFY(wait->isActive());
    QVERIFY2(wait->remainingTime() < 2750, qPrintable(QString::number(wait->remainingTime())));
    wait->setInterval(24 * 3600 * 1000); // from here the test delivers the deadline itself

    // What the server sends meanwhile is still shown; at the deadline the client closes.
    server.sendMessage(u"[log]"_s, u"Bob has logged in."_s);
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Bob has logged in."_s); }, 5000));
    QVERIFY(QMetaObject::invokeMethod(wait, "timeout", Qt::DirectConnection));
    QCOMPARE(client.chatLines(), (QStringList{u"Connecting as Ann..."_s, u"Connected as Ann"_s, u"Bob has logged in."_s,
                                              u"Disconnected"_s}));
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.captionSaysConnected());
    QCOMPARE(client.connection().wsClient()->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(server.waitForDisconnect());

    // Once: nothing more is reported, and "Connect" opens the login window.
    QCOMPARE(client.chatLinesBeforeMarker().size(), 4);
    client.action(u"mnuDisCon"_s)->trigger();
    QVERIFY(client.window.findChild<frmLogin *>());
    QCOMPARE(server.receivedTags().size(), 2);
}

void ConnectionFaults::disconnectAnsweredInTimeEndsOnce()
{
    ScriptedServer server;
    ClientFixture client(&server);
    QVERIFY(client.logIn(u"Ann"_s, 1));
    QTimer *wait = client.connection().tmrDisconnect();

    client.action(u"mnuDisCon"_s)->trigger();
    QVERIFY(server.waitForTag(u"[dis]"_s));
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return !client.session.Connected; }, 5000));
    QVERIFY(!wait->isActive());
    // A deadline that would still come finds nothing to close.
    QVERIFY(QMetaObject::invokeMethod(wait, "timeout", Qt::DirectConnection));
    QCOMPARE(client.chatLines(), (QStringList{u"Connecting as Ann..."_s, u"Connected as Ann"_s, u"Disconnected"_s}));
}

void ConnectionFaults::failedAttemptWhileLoggedInLogsOut_data()
{
    QTest::addColumn<bool>("refused"); // else the server accepts and never answers
    QTest::addColumn<bool>("unfinished"); // the old session holds half a message at the attempt
    QTest::newRow("refused") << true << false;
    QTest::newRow("never answered") << false << false;
    QTest::newRow("never answered, half a message left") << false << true;
}

void ConnectionFaults::failedAttemptWhileLoggedInLogsOut()
{
    QFETCH(bool, refused);
    QFETCH(bool, unfinished);
    ScriptedServer server;
    ClientFixture client(&server);
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    // The login window was opened before the reply came; the player logs in again from it.
    client.window.ShowLoginWindow();
    server.sendMessage(u"[con]"_s, u"Ann\x01" "1"_s);
    QVERIFY(QTest::qWaitFor([&] { return client.session.Connected; }, 5000));
    QCOMPARE(client.menuCaption(), u"Disconnect"_s);
    if (unfinished) {
        const QByteArray half("[msg]cht\x01" "Bob: half a li");
        server.sendRaw(half);
        QTRY_COMPARE(client.connection().frameReader().pendingSize(), half.size());
    }

    ScriptedServer silent;
    client.aimAt(refused ? ClientFixture::refusedPort() : silent.port());
    QPointer<frmLogin> login = client.window.findChild<frmLogin *>();
    QVERIFY(login);
    login->findChild<QComboBox *>(u"cboUsernames"_s)->setEditText(u"Ann2"_s);
    login->findChild<QLineEdit *>(u"txtPassword"_s)->setText(u"secret2"_s);
    login->findChild<QPushButton *>(u"btnLogin"_s)->click();
    QTRY_VERIFY(login.isNull());
    // The new attempt's time-out runs, whatever the old session still had to handle.
    QVERIFY(client.connection().tmrConnect()->isActive());

    // The old session ended with its socket: not logged in any more.
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(server.waitForDisconnect());
    if (refused) {
        QVERIFY(!client.captionSaysConnected());
    } else {
        QVERIFY(silent.waitForTag(u"[con]"_s));
        QVERIFY(client.captionSaysConnected()); // the new connection stands, its log-in pending
    }

    QTimer *timer = client.connection().tmrConnect();
    timer->setInterval(24 * 3600 * 1000);
    const int ticks = (refused ? Connection::TimeoutTick : Connection::LoginReplyTimeoutTick) + 1;
    for (int i = 1; i < ticks; ++i)
        client.tick();
    QCOMPARE(client.chatLines().mid(2), QStringList{u"Connecting as Ann2..."_s});
    client.tick();
    QCOMPARE(client.chatLines().mid(2),
             (QStringList{u"Connecting as Ann2..."_s, u"No connection can be made"_s, u"Disconnected"_s}));
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.captionSaysConnected());

    // The File menu opens the login window again; nothing goes to a server.
    client.action(u"mnuDisCon"_s)->trigger();
    login = client.window.findChild<frmLogin *>();
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QCOMPARE(server.receivedTags(), QStringList{u"[con]"_s});
}

void ConnectionFaults::serverCloses_data()
{
    QTest::addColumn<bool>("replyFirst");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("menu");
    // A log-in refused is not tried again; a session lost is, once its wait is over.
    QTest::newRow("before the log-in reply") << false
        << QStringList{u"Connecting as ann..."_s, u"Disconnected"_s} << u"Connect"_s;
    QTest::newRow("after the log-in reply") << true
        << QStringList{u"Connecting as ann..."_s, u"Connected as Ann"_s, u"Disconnected"_s, u"Reconnecting in 2 seconds..."_s}
        << u"Disconnect"_s;
}

void ConnectionFaults::serverCloses()
{
    QFETCH(bool, replyFirst);
    QFETCH(QStringList, lines);
    QFETCH(QString, menu);
    ScriptedServer server;
    ClientFixture client(&server);
    client.start(u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    if (replyFirst) {
        server.sendMessage(u"[con]"_s, u"Ann\x01" "95"_s);
        QVERIFY(QTest::qWaitFor([&] { return client.session.Connected; }, 5000));
        QCOMPARE(client.menuCaption(), u"Disconnect"_s);
    }
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Disconnected"_s); }, 5000));

    QCOMPARE(client.chatLines(), lines);
    // No time-out is left to report the attempt a second time.
    QVERIFY(!client.connection().tmrConnect()->isActive());
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), menu);
    QVERIFY(!client.captionSaysConnected());
    if (replyFirst) {
        QCOMPARE(client.session.UserName, u"Ann"_s);
        QCOMPARE(client.session.UserLevel, qint16(95));
    }
    // A close while logged out sends nothing further.
    QCOMPARE(server.receivedTags(), QStringList{u"[con]"_s});
}

void ConnectionFaults::closeInsideAMessageLeavesNothingBehind()
{
    ScriptedServer server;
    ClientFixture client(&server);
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Ann\x01" "1"_s);
    // A whole login notice, then a line cut off before its end.
    const QByteArray cut = message(u"[msg]"_s, u"cht\x01" "Bob: cut off\x01" "False"_s);
    server.sendRaw(message(u"[log]"_s, u"Bob has logged in."_s) + cut.left(cut.size() / 2));
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Bob has logged in."_s); }, 5000));
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Disconnected"_s); }, 5000));
    QCOMPARE(client.chatLines(), (QStringList{u"Connecting as Ann..."_s, u"Connected as Ann"_s, u"Bob has logged in."_s,
                                              u"Disconnected"_s, u"Reconnecting in 2 seconds..."_s}));

    // The half message does not stick to the first message of the next connection.
    server.clearReceived();
    client.start();
    QVERIFY(server.waitForTag(u"[con]"_s));
    QVERIFY(QTest::qWaitFor([&] { return server.hasClient() && server.client()->state() == QAbstractSocket::ConnectedState; }, 5000));
    server.sendMessage(u"[log]"_s, u"Cy has logged in."_s);
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().size() == 7; }, 5000));
    QCOMPARE(client.chatLines().mid(5), (QStringList{u"Connecting as Ann..."_s, u"Cy has logged in."_s}));
    QCOMPARE(client.connection().frameReader().pendingSize(), 0);
}

BRISKLORE_TEST_MAIN(ConnectionFaults)
#include "tst_connectionfaults.moc"
