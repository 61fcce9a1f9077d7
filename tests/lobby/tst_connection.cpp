// The life of the connection through the real main window and a scripted server on loopback:
// log-in, what the window shows in each state, the time-out, the server's close, "Disconnect"
// and a second log-in.

#include "lobby/ChatPane.h"
#include "lobby/OnlineList.h"
#include "session/Connection.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar F = u'\x01';
constexpr QChar R = u'\x02';

// Whether every character of line n is black.
bool lineIsBlack(const ChatPane *pane, int n)
{
    const QTextBlock block = pane->document()->findBlockByNumber(n);
    if (!block.isValid() || block.text().isEmpty())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().foreground().color() != QColor(Qt::black))
            return false;
    }
    return true;
}

} // namespace

class ConnectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void logInAndOut();
    void timeOutOnTheEighthTick();
    void timeOutWithTheRunningTimer();
    void serverClosesBeforeTheLoginReply();
    void newAttemptClosesThePendingConnection();
    void lobbyMessagesReachTheWindow();
    void messagesCutByTheTransport();
    void dataThatComesWithTheCloseIsHandledFirst();
    void onlineListEndsWithTheSession_data();
    void onlineListEndsWithTheSession();

private:
    // Checks one row of the states table: caption ending, File menu item, Connected, time-out timer.
    void expectState(const QString &captionEnd, const QString &menuItem, bool connected, bool timerOn);
    // The log-in's last steps for the name, with a password of its own.
    void startAs(const QString &name);

    std::unique_ptr<ClientFixture> m_f;
    QAction *m_disCon = nullptr;
};

void ConnectionTest::init()
{
    m_f = std::make_unique<ClientFixture>();
    QVERIFY(m_f->loaded);
    m_f->window.show();
    m_disCon = m_f->action(u"mnuDisCon"_s);
    QVERIFY(m_disCon);
}

void ConnectionTest::cleanup()
{
    m_f.reset();
}

void ConnectionTest::expectState(const QString &captionEnd, const QString &menuItem, bool connected, bool timerOn)
{
    QCOMPARE(m_f->window.windowTitle(), u"Brisklore - v1.6"_s + captionEnd);
    QCOMPARE(m_disCon->text(), menuItem);
    QCOMPARE(m_f->session.Connected, connected);
    QCOMPARE(m_f->connection().tmrConnect()->isActive(), timerOn);
}

void ConnectionTest::startAs(const QString &name)
{
    m_f->start(name, u"pw-" + name);
}

void ConnectionTest::logInAndOut()
{
    ScriptedServer &server = m_f->server;
    expectState(u" - Disconnected"_s, u"Connect"_s, false, false);

    // Connecting.
    startAs(u"ann"_s);
    QCOMPARE(m_f->chatLines(), QStringList{u"Connecting as ann..."_s});
    QVERIFY(lineIsBlack(m_f->chatPane(), 0));
    QCOMPARE(m_f->connection().tmrConnect()->interval(), 1000);
    if (!m_f->connection().socketConnected())
        expectState(u" - Disconnected"_s, u"Connect"_s, false, true);

    // TCP connected, log-in pending: the client has sent "[con]"; the time-out runs on until
    // the reply.
    QVERIFY(server.waitForTag(u"[con]"_s));
    QCOMPARE(server.received().size(), 1);
    QCOMPARE(server.received().at(0).fields(), (QStringList{u"1.6"_s, u"ann"_s, u"pw-ann"_s}));
    expectState(u" - Connected"_s, u"Connect"_s, false, true);
    QCOMPARE(int(m_f->connection().connectTicks()), 0);
    QVERIFY(m_f->connection().socketConnected());
    QVERIFY(!m_f->connection().loggedIn());

    // Logged in by the server's reply, with the server's spelling of the name.
    server.sendMessage(u"[con]"_s, u"Ann"_s + F + u"95"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->session.Connected; }));
    expectState(u" - Connected"_s, u"Disconnect"_s, true, false);
    QCOMPARE(m_f->session.UserName, u"Ann"_s);
    QCOMPARE(int(m_f->session.UserLevel), 95);
    QCOMPARE(m_f->chatLines(), (QStringList{u"Connecting as ann..."_s, u"Connected as Ann"_s}));
    QVERIFY(lineIsBlack(m_f->chatPane(), 1));

    // Leaving: "Disconnect" sends "[dis]" and changes nothing else.
    m_disCon->trigger();
    QVERIFY(server.waitForMessages(2));
    QCOMPARE(server.received().at(1).tag, u"[dis]"_s);
    QCOMPARE(server.received().at(1).payload, QString());
    expectState(u" - Connected"_s, u"Disconnect"_s, true, false);
    QVERIFY(m_f->connection().socketConnected());
    QCOMPARE(m_f->chatLines().size(), 2);
    QVERIFY(m_f->connection().tmrDisconnect()->isActive());

    // The server closes: disconnected, and the client has nothing left to close.
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return !m_f->session.Connected; }));
    expectState(u" - Disconnected"_s, u"Connect"_s, false, false);
    QVERIFY(!m_f->connection().tmrDisconnect()->isActive());
    QCOMPARE(m_f->chatLines(), (QStringList{u"Connecting as ann..."_s, u"Connected as Ann"_s, u"Disconnected"_s}));
    QVERIFY(lineIsBlack(m_f->chatPane(), 2));
    // The name and level stay until the next log-in writes them.
    QCOMPARE(m_f->session.UserName, u"Ann"_s);
    QCOMPARE(int(m_f->session.UserLevel), 95);

    // "Connect" while disconnected sends nothing.
    m_disCon->trigger();
    QCOMPARE(server.received().size(), 2);

    // A second log-in, without restarting, with another name.
    server.clearReceived();
    startAs(u"bob"_s);
    QCOMPARE(m_f->chatLines().last(), u"Connecting as bob..."_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    QCOMPARE(server.received().at(0).fields(), (QStringList{u"1.6"_s, u"bob"_s, u"pw-bob"_s}));
    QCOMPARE(int(m_f->session.UserLevel), 95); // the previous level until the reply
    server.sendMessage(u"[con]"_s, u"Bob"_s + F + u"3"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->session.Connected; }));
    expectState(u" - Connected"_s, u"Disconnect"_s, true, false);
    QCOMPARE(m_f->chatLines().last(), u"Connected as Bob"_s);
    QCOMPARE(int(m_f->session.UserLevel), 3);
}

void ConnectionTest::timeOutOnTheEighthTick()
{
    // The ticks are delivered by hand, so the timer's own interval never fires during the test.
    QTimer *timer = m_f->connection().tmrConnect();
    m_f->aimAt(ClientFixture::refusedPort());
    startAs(u"ann"_s);
    timer->setInterval(24 * 3600 * 1000);
    timer->start();
    // Let the refusal arrive: it says nothing.
    QVERIFY(QTest::qWaitFor([&] { return m_f->connection().wsClient()->state() == QAbstractSocket::UnconnectedState; }));
    QCOMPARE(m_f->chatLines(), QStringList{u"Connecting as ann..."_s});

    for (int i = 1; i <= 7; ++i) {
        m_f->tick();
        QCOMPARE(int(m_f->connection().connectTicks()), i);
        QCOMPARE(m_f->chatLines().size(), 1);
        expectState(u" - Disconnected"_s, u"Connect"_s, false, true);
    }
    m_f->tick();
    QCOMPARE(int(m_f->connection().connectTicks()), 0);
    expectState(u" - Disconnected"_s, u"Connect"_s, false, false);
    QCOMPARE(m_f->chatLines(),
             (QStringList{u"Connecting as ann..."_s, u"No connection can be made"_s, u"Disconnected"_s}));
    QVERIFY(lineIsBlack(m_f->chatPane(), 1));
    QVERIFY(lineIsBlack(m_f->chatPane(), 2));
    QCOMPARE(m_f->connection().wsClient()->state(), QAbstractSocket::UnconnectedState);
}

void ConnectionTest::timeOutWithTheRunningTimer()
{
    m_f->aimAt(ClientFixture::refusedPort());
    startAs(u"ann"_s);
    QTimer *timer = m_f->connection().tmrConnect();
    QVERIFY(timer->isActive());
    timer->setInterval(5);
    QVERIFY(QTest::qWaitFor([&] { return !timer->isActive(); }));
    QCOMPARE(m_f->chatLines(),
             (QStringList{u"Connecting as ann..."_s, u"No connection can be made"_s, u"Disconnected"_s}));
    expectState(u" - Disconnected"_s, u"Connect"_s, false, false);

    // Nothing more follows: the attempt is over.
    QVERIFY(!timer->isActive());
    QCOMPARE(m_f->chatLinesBeforeMarker().size(), 3);
}

void ConnectionTest::serverClosesBeforeTheLoginReply()
{
    ScriptedServer &server = m_f->server;
    startAs(u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    expectState(u" - Connected"_s, u"Connect"_s, false, true);

    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return m_f->chatLines().size() == 2; }));
    QCOMPARE(m_f->chatLines(), (QStringList{u"Connecting as ann..."_s, u"Disconnected"_s}));
    expectState(u" - Disconnected"_s, u"Connect"_s, false, false);
}

void ConnectionTest::newAttemptClosesThePendingConnection()
{
    ScriptedServer &server = m_f->server;
    startAs(u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    QPointer<QTcpSocket> first = server.client();

    // The server never answers; the user logs in again.
    startAs(u"ann"_s);
    QVERIFY(QTest::qWaitFor([&] { return server.client() != first && server.received().size() == 2; }));
    QVERIFY(QTest::qWaitFor([&] { return first.isNull() || first->state() == QAbstractSocket::UnconnectedState; }));
    // Closing the old connection is the client's own doing: no "Disconnected" line.
    QCOMPARE(m_f->chatLines(), (QStringList{u"Connecting as ann..."_s, u"Connecting as ann..."_s}));
    expectState(u" - Connected"_s, u"Connect"_s, false, true);

    server.sendMessage(u"[con]"_s, u"Ann"_s + F + u"1"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->session.Connected; }));
    QCOMPARE(m_f->chatLines().last(), u"Connected as Ann"_s);
    expectState(u" - Connected"_s, u"Disconnect"_s, true, false);
}

void ConnectionTest::lobbyMessagesReachTheWindow()
{
    ScriptedServer &server = m_f->server;
    startAs(u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Ann"_s + F + u"1"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->session.Connected; }));

    auto *filter = m_f->window.findChild<QAction *>(u"mnuFilter"_s);
    auto *logins = m_f->window.findChild<QAction *>(u"mnuLogins"_s);
    QVERIFY(filter->isChecked());

    // Chat lines are masked while "Language Filter" is checked, login notices only while
    // "Ignore Logins" is not.
    server.sendMessage(u"[msg]"_s, u"cht"_s + F + u"Bob: damn it"_s + F + u"False"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->chatLines().size() == 3; }));
    QCOMPARE(m_f->chatLines().last(), u"Bob: **** it"_s);

    filter->setChecked(false);
    logins->setChecked(true);
    server.sendMessage(u"[log]"_s, u"Cy has logged in."_s);
    server.sendMessage(u"[msg]"_s, u"tel"_s + F + u"Bob: hell yes"_s + F + u"1"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->chatLines().size() == 4; }));
    QCOMPARE(m_f->chatLines().last(), u"Bob: hell yes"_s);

    logins->setChecked(false);
    server.sendMessage(u"[log]"_s, u"Dee has logged in."_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->chatLines().size() == 5; }));
    QCOMPARE(m_f->chatLines().last(), u"Dee has logged in."_s);
    QVERIFY(lineIsBlack(m_f->chatPane(), 4));

    // The online list, replaced as a whole: coloured names, the mark in bold, keyed by index.
    server.sendMessage(u"[onl]"_s, u"Zed"_s + F + u"2"_s + F + u"1"_s + F + u"0"_s);
    server.sendMessage(u"[onl]"_s, u"Ann"_s + F + u"1"_s + F + u"95"_s + F + u"1"_s + R + R + u"Bob"_s + F + u"word"_s
                                       + F + u"7"_s + F + u"0"_s);
    auto *list = m_f->window.findChild<QTreeWidget *>(u"lstOnline"_s);
    QVERIFY(list);
    QVERIFY(QTest::qWaitFor([&] { return list->topLevelItemCount() == 2 && list->topLevelItem(0)->text(0) == u"Ann"_s; }));
    QCOMPARE(list->headerItem()->text(0), u"Name"_s);
    QCOMPARE(list->headerItem()->text(1), u"Level"_s);
    const QTreeWidgetItem *ann = list->topLevelItem(0);
    const QTreeWidgetItem *bob = list->topLevelItem(1);
    QCOMPARE(ann->data(0, OnlineList::KeyRole).toString(), u"O0"_s);
    QCOMPARE(ann->text(1), u"95"_s);
    QCOMPARE(ann->foreground(0).color(), QColor(192, 192, 0));
    QVERIFY(ann->font(0).bold());
    QCOMPARE(bob->data(0, OnlineList::KeyRole).toString(), u"O2"_s);
    QCOMPARE(bob->text(0), u"Bob"_s);
    QCOMPARE(bob->text(1), u"7"_s);
    QCOMPARE(bob->foreground(0).color(), QColor(Qt::black));
    QVERIFY(!bob->font(0).bold());

    server.sendMessage(u"[onl]"_s, QString());
    QVERIFY(QTest::qWaitFor([&] { return list->topLevelItemCount() == 0; }));
}

void ConnectionTest::messagesCutByTheTransport()
{
    ScriptedServer &server = m_f->server;
    startAs(u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));

    // The log-in reply and a chat line, three bytes per write.
    QByteArray stream = Wire::buildMessage(u"[con]", u"Ann\x01" "5");
    stream += Wire::buildMessage(u"[msg]", u"cht\x01" "Bob: caf\u00E9 \u20AC1\x01" "False");
    server.sendRaw(stream, 3);
    QVERIFY(QTest::qWaitFor([&] { return m_f->chatLines().size() == 3; }));
    QCOMPARE(m_f->chatLines(), (QStringList{u"Connecting as ann..."_s, u"Connected as Ann"_s, u"Bob: caf\u00E9 \u20AC1"_s}));
    QVERIFY(m_f->session.Connected);

    // What the server sends just before it closes is still shown, before "Disconnected"; so is
    // its last message, which the close ends in place of a terminator.
    server.sendRaw(Wire::buildMessage(u"[log]", u"last words") + QByteArray("[log]cut off"));
    server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return !m_f->session.Connected; }));
    QCOMPARE(m_f->chatLines().mid(3), (QStringList{u"last words"_s, u"cut off"_s, u"Disconnected"_s, u"Reconnecting in 2 seconds..."_s}));
}

void ConnectionTest::dataThatComesWithTheCloseIsHandledFirst()
{
    ScriptedServer &server = m_f->server;
    startAs(u"ann"_s);
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Ann\x01" "5"_s);
    QVERIFY(QTest::qWaitFor([&] { return m_f->session.Connected; }));

    // The last messages and the close arrive while the client is still inside the handling of an
    // earlier arrival (anything that runs the event loop from there, as a modal box does). The
    // socket then announces no new data, only its close: the close itself must take what came
    // with it, before "Disconnected".
    QTcpSocket *socket = m_f->connection().wsClient();
    bool held = false;
    bool closedWhileHeld = false;
    QObject context;
    connect(socket, &QTcpSocket::readyRead, &context, [&] {
        if (std::exchange(held, true))
            return;
        server.sendRaw(Wire::buildMessage(u"[log]", u"last words") + Wire::buildMessage(u"[log]", u"really")
                       + QByteArray("[log]cut off"));
        server.closeClient();
        closedWhileHeld = QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::UnconnectedState; });
    });
    server.sendMessage(u"[log]"_s, u"first"_s);
    QVERIFY(QTest::qWaitFor([&] { return !m_f->session.Connected; }));
    QVERIFY(closedWhileHeld);
    QCOMPARE(m_f->chatLinesBeforeMarker().mid(2),
             (QStringList{u"first"_s, u"last words"_s, u"really"_s, u"cut off"_s, u"Disconnected"_s,
                          u"Reconnecting in 2 seconds..."_s}));
}

void ConnectionTest::onlineListEndsWithTheSession_data()
{
    QTest::addColumn<int>("end");
    QTest::newRow("the server closes") << 0;
    QTest::newRow("the server ignores the player's disconnect") << 1;
    QTest::newRow("a new log-in") << 2;
}

// Once the session has ended nobody is shown as online; the next session's list fills it again.
void ConnectionTest::onlineListEndsWithTheSession()
{
    QFETCH(int, end);
    ScriptedServer &server = m_f->server;
    QVERIFY(m_f->logIn(u"Ann"_s, 1));
    auto *list = m_f->window.findChild<QTreeWidget *>(u"lstOnline"_s);
    const QString players = u"Ann"_s + F + u"1"_s + F + u"1"_s + F + u"0"_s + R + u"Bob"_s + F + u"2"_s + F + u"7"_s + F + u"0"_s;
    server.sendMessage(u"[onl]"_s, players);
    QTRY_COMPARE(list->topLevelItemCount(), 2);

    if (end == 0) {
        server.closeClient();
    } else if (end == 1) {
        m_disCon->trigger();
        QVERIFY(server.waitForTag(u"[dis]"_s));
        QCOMPARE(list->topLevelItemCount(), 2); // nothing changes before the session ends
        QVERIFY(QMetaObject::invokeMethod(m_f->connection().tmrDisconnect(), "timeout", Qt::DirectConnection));
    } else {
        startAs(u"Ann"_s);
    }
    QTRY_VERIFY(!m_f->session.Connected);
    QCOMPARE(list->topLevelItemCount(), 0);

    if (end != 2) {
        server.clearReceived();
        startAs(u"Ann"_s);
    }
    QVERIFY(server.waitForTag(u"[con]"_s));
    server.sendMessage(u"[con]"_s, u"Ann"_s + F + u"1"_s);
    // The same players as before the end are shown again.
    server.sendMessage(u"[onl]"_s, players);
    QTRY_COMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(0), u"Bob"_s);
}

BRISKLORE_TEST_MAIN(ConnectionTest)
#include "tst_connection.moc"
