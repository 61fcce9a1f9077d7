// Connection faults against the scripted server, through the real main window and connection: a
// refused port, a server that never answers, closes before and after the log-in reply and in the
// middle of a message.

#include "ClientUnderTest.h"

#include "session/Wire.h"
#include "support/TestMain.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A loopback port on which nothing listens: taken from the system, then given back.
quint16 refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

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
    void silentServerLeavesLoginPending();
    void serverCloses_data();
    void serverCloses();
    void closeInsideAMessageLeavesNothingBehind();
};

void ConnectionFaults::refusedPortTimesOutOnTheEighthTick()
{
    ClientUnderTest client;
    QVERIFY(client.loaded);
    QTimer *timer = client.connection().tmrConnect();
    QCOMPARE(timer->interval(), 1000);

    client.logIn(refusedPort());
    QVERIFY(timer->isActive());
    timer->stop(); // the test delivers the ticks itself
    QTcpSocket *socket = client.connection().wsClient();
    QVERIFY(QTest::qWaitFor([socket] { return socket->state() == QAbstractSocket::UnconnectedState; }, 5000));

    // The refusal itself says nothing; seven ticks only count.
    for (int i = 0; i < 7; ++i)
        client.tick();
    QCOMPARE(client.chatLines(), QStringList{u"Connecting as Ann..."_s});
    QCOMPARE(client.session.ConnectTicks, qint16(7));

    client.tick();
    QCOMPARE(client.chatLines(),
             (QStringList{u"Connecting as Ann..."_s, u"No connection can be made"_s, u"Disconnected"_s}));
    QCOMPARE(client.session.ConnectTicks, qint16(0));
    QVERIFY(!timer->isActive());
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.captionSaysConnected());

    // The next attempt, to a server that listens, works without a restart.
    ScriptedServer server;
    client.logIn(server.port());
    QVERIFY(server.waitForTag(u"[con]"_s));
    QCOMPARE(server.received().last().fields(), (QStringList{u"1.6"_s, u"Ann"_s, u"secret1"_s}));
}

void ConnectionFaults::silentServerLeavesLoginPending()
{
    ScriptedServer server;
    ClientUnderTest client;
    client.logIn(server.port());
    QVERIFY(server.waitForTag(u"[con]"_s));
    QPointer<QTcpSocket> first = server.client();

    // Connected at TCP level, not logged in, and no time-out pending.
    QVERIFY(client.captionSaysConnected());
    QCOMPARE(client.menuCaption(), u"Connect"_s);
    QVERIFY(!client.session.Connected);
    QVERIFY(!client.connection().tmrConnect()->isActive());
    QVERIFY(client.connection().socketConnected());
    QCOMPARE(client.chatLines(), QStringList{u"Connecting as Ann..."_s});

    // A new attempt closes the hanging connection before it connects anew.
    server.clearReceived();
    client.logIn(server.port(), u"Bert"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    QCOMPARE(server.received().last().fields().value(1), u"Bert"_s);
    QVERIFY(QTest::qWaitFor([&first] { return first.isNull() || first->state() == QAbstractSocket::UnconnectedState; }, 5000));
    // The old connection's end is not reported as the server's close.
    QCOMPARE(client.chatLines(), (QStringList{u"Connecting as Ann..."_s, u"Connecting as Bert..."_s}));
}

void ConnectionFaults::serverCloses_data()
{
    QTest::addColumn<bool>("replyFirst");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("before the log-in reply") << false
        << QStringList{u"Connecting as ann..."_s, u"Disconnected"_s};
    QTest::newRow("after the log-in reply") << true
        << QStringList{u"Connecting as ann..."_s, u"Connected as Ann"_s, u"Disconnected"_s};
}

void ConnectionFaults::serverCloses()
{
    QFETCH(bool, replyFirst);
    QFETCH(QStringList, lines);
    ScriptedServer server;
    ClientUnderTest client;
    client.logIn(server.port(), u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    if (replyFirst) {
        server.sendMessage(u"[con]"_s, u"Ann\x01" "95"_s);
        QVERIFY(QTest::qWaitFor([&] { return client.session.Connected; }, 5000));
        QCOMPARE(client.menuCaption(), u"Disconnect"_s);
    }
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Disconnected"_s); }, 5000));

    QCOMPARE(client.chatLines(), lines);
    QVERIFY(!client.session.Connected);
    QCOMPARE(client.menuCaption(), u"Connect"_s);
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
    ClientUnderTest client;
    client.logIn(server.port());
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Ann\x01" "1"_s);
    // A whole login notice, then a line cut off before its end.
    const QByteArray cut = message(u"[msg]"_s, u"cht\x01" "Bob: cut off\x01" "False"_s);
    server.sendRaw(message(u"[log]"_s, u"Bob has logged in."_s) + cut.left(cut.size() / 2));
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Bob has logged in."_s); }, 5000));
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().contains(u"Disconnected"_s); }, 5000));
    QCOMPARE(client.chatLines(),
             (QStringList{u"Connecting as Ann..."_s, u"Connected as Ann"_s, u"Bob has logged in."_s, u"Disconnected"_s}));

    // The half message does not stick to the first message of the next connection.
    server.clearReceived();
    client.logIn(server.port());
    QVERIFY(server.waitForTag(u"[con]"_s));
    QVERIFY(QTest::qWaitFor([&] { return server.hasClient() && server.client()->state() == QAbstractSocket::ConnectedState; }, 5000));
    server.sendMessage(u"[log]"_s, u"Cy has logged in."_s);
    QVERIFY(QTest::qWaitFor([&] { return client.chatLines().size() == 6; }, 5000));
    QCOMPARE(client.chatLines().mid(4), (QStringList{u"Connecting as Ann..."_s, u"Cy has logged in."_s}));
    QCOMPARE(client.connection().frameReader().pendingSize(), 0);
}

BRISKLORE_TEST_MAIN(ConnectionFaults)
#include "tst_connectionfaults.moc"
