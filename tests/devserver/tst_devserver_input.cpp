// Bad input to the development server: malformed messages are ignored, a message split by TCP
// still counts, chat lines are held to the chat box's length and to a budget per sender, and a
// client whose input cannot be read, or that floods, is told why and dropped without disturbing
// anyone else.

#include "TestClient.h"

#include "devserver/ClientSession.h"
#include "session/Protocol.h"
#include "session/Rules.h"
#include "session/Tags.h"
#include "session/Wire.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

class tst_DevServerInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void malformedMessagesAreIgnored_data();
    void malformedMessagesAreIgnored();
    void requestsBeforeLogInAreIgnored();
    void splitMessageIsReassembled();
    void hugeUnterminatedMessageDropsOnlyThatClient_data();
    void hugeUnterminatedMessageDropsOnlyThatClient();
    void floodIsThrottledThenDropped();
    void chatLinesAreHeldToTheChatBoxLength_data();
    void chatLinesAreHeldToTheChatBoxLength();
    void chatBurstReachesOthersOnlyWithinItsBudget();

private:
    std::unique_ptr<TestClient> player(const QString &name);

    std::unique_ptr<DevServer> m_server;
};

void tst_DevServerInput::init()
{
    ServerOptions options;
    options.timing = frozenGames();
    options.admins = {u"boss"_s};
    m_server = startServer(options);
    QVERIFY(m_server);
}

void tst_DevServerInput::cleanup()
{
    m_server.reset();
}

std::unique_ptr<TestClient> tst_DevServerInput::player(const QString &name)
{
    auto client = std::make_unique<TestClient>(m_server->port());
    if (!client->logIn(name, u"secret1"_s))
        return nullptr;
    return client;
}

void tst_DevServerInput::malformedMessagesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("unknown tag") << QByteArray("[xyz]hello", 10);
    QTest::newRow("tag in capitals") << QByteArray("[CTC]c hi", 9);
    QTest::newRow("shorter than a tag") << QByteArray("[ct", 3);
    QTest::newRow("empty message") << QByteArray();
    QTest::newRow("research without fields") << QByteArray("[upg]");
    QTest::newRow("research with one field") << QByteArray("[upg]1");
    QTest::newRow("research with words") << QByteArray("[upg]one\x01two\x01");
    QTest::newRow("research out of 16-bit range") << QByteArray("[upg]99999\x01" "1\x01");
    QTest::newRow("information with a word") << QByteArray("[inf]Military");
    QTest::newRow("team join without password") << QByteArray("[tjo]Red");
    QTest::newRow("tournament with two fields") << QByteArray("[tcr]100\x01" "4");
    QTest::newRow("second log-in") << QByteArray("[con]1.6\x01Other\x01secret1");
    QTest::newRow("binary junk") << QByteArray("\xff\xfe\x01\x02\x03\x04\x05\x06", 8);
}

void tst_DevServerInput::malformedMessagesAreIgnored()
{
    QFETCH(QByteArray, bytes);
    auto annie = player(u"Annie"_s);
    auto boss = player(u"Boss"_s);
    QVERIFY(annie && boss);
    annie->settle(20);
    annie->clear();
    boss->clear();

    annie->sendRaw(bytes + '\0');
    boss->sendRaw(bytes + '\0'); // administrator requests are ignored just the same
    annie->send(Tag::Ctc, u"c after"_s);

    // Nothing answers the bad message; the next request is served as usual, for both clients.
    const auto line = annie->waitForLine(u"cht"_s, u"Annie: after"_s);
    QVERIFY(line);
    QVERIFY(boss->waitForLine(u"cht"_s, u"Annie: after"_s));
    QVERIFY2(annie->received().isEmpty(), qPrintable(annie->received().value(0).tag + annie->received().value(0).payload));
    QVERIFY(boss->received().isEmpty());
    QVERIFY(annie->isConnected() && boss->isConnected());
}

void tst_DevServerInput::requestsBeforeLogInAreIgnored()
{
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    TestClient stranger(m_server->port());
    QVERIFY(stranger.open());
    stranger.send(Tag::Ctc, u"c let me in"_s);
    stranger.send(Tag::Bre, u"Annie"_s);
    stranger.send(Tag::Jon);
    stranger.settle(100);
    QVERIFY(stranger.received().isEmpty());

    // The connection still works for a log-in.
    QVERIFY(stranger.logIn(u"Stranger"_s, u"secret1"_s));
    for (const ServerMessage &m : annie->received())
        QVERIFY2(!m.isLine(u"cht"), qPrintable(m.payload));
}

void tst_DevServerInput::splitMessageIsReassembled()
{
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    const QByteArray message = Wire::buildMessage(Tag::Ctc, u"c sent in pieces"_s);
    for (qsizetype at = 0; at < message.size(); at += 3) {
        annie->sendRaw(message.mid(at, 3));
        annie->settle(2);
    }
    QVERIFY(annie->waitForLine(u"cht"_s, u"Annie: sent in pieces"_s));
}

void tst_DevServerInput::hugeUnterminatedMessageDropsOnlyThatClient_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("logged in") << true;
    QTest::newRow("before log-in") << false;
}

void tst_DevServerInput::hugeUnterminatedMessageDropsOnlyThatClient()
{
    QFETCH(bool, loggedIn);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(bobby);
    TestClient annie(m_server->port());
    if (loggedIn)
        QVERIFY(annie.logIn(u"Annie"_s, u"secret1"_s));
    else
        QVERIFY(annie.open());

    // A message that never ends, sent in pieces as a stream would arrive.
    QByteArray chunk(16 * 1024, 'x');
    annie.sendRaw("[ctc]c ");
    for (int i = 0; i < 6 && annie.isConnected(); ++i) {
        annie.sendRaw(chunk);
        annie.settle(5);
    }
    // The reason comes first, whole, although the client is still sending.
    QVERIFY(annie.waitForLine(u"blk"_s, u"Your message is too long; the connection is closed."_s));
    QVERIFY(annie.waitForDisconnect());
    if (loggedIn)
        QVERIFY(bobby->waitFor([](const ServerMessage &m) {
            return m.tag == Tag::Log && m.payload == u"Annie has logged out."_s;
        }));

    bobby->send(Tag::Ctc, u"c still fine"_s);
    QVERIFY(bobby->waitForLine(u"cht"_s, u"Bobby: still fine"_s));
    for (const ServerMessage &m : bobby->received())
        QVERIFY2(!m.payload.contains(u"xxxx"_s), "the cut-off message reached another player");
    auto carla = player(u"Carla"_s);
    QVERIFY(carla); // the server still takes new players
}

void tst_DevServerInput::floodIsThrottledThenDropped()
{
    auto flooder = player(u"Flooder"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(flooder && bobby);
    bobby->settle(20);
    bobby->clear();

    QByteArray flood;
    for (int i = 0; i < 1000; ++i)
        flood += Wire::buildMessage(Tag::Ctc, u"c flood %1"_s.arg(i));
    flooder->sendRaw(flood);

    QVERIFY(flooder->waitForLine(u"blk"_s, u"too fast"_s));
    QVERIFY(flooder->waitForDisconnect());
    bobby->send(Tag::Ctc, u"c still fine"_s);
    QVERIFY(bobby->waitForLine(u"cht"_s, u"Bobby: still fine"_s));
    qsizetype floodLines = 0;
    for (const ServerMessage &m : bobby->received())
        floodLines += m.isLine(u"cht") && m.lineText().startsWith(u"Flooder: flood"_s);
    // Only the first burst got through, not the thousand.
    QVERIFY2(floodLines >= 1 && floodLines <= qsizetype(ClientSession::BurstMessages) + 10,
             qPrintable(QString::number(floodLines)));
}

void tst_DevServerInput::chatLinesAreHeldToTheChatBoxLength_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("heard");

    QTest::newRow("chat") << u"c "_s << u"cht"_s << u"Boss: "_s;
    QTest::newRow("tell") << u"t Bobby "_s << u"tel"_s << u"Boss tells you: "_s;
    QTest::newRow("announcement") << u"a "_s << u"ann"_s << u"Boss: "_s;
}

void tst_DevServerInput::chatLinesAreHeldToTheChatBoxLength()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, heard);
    auto boss = player(u"Boss"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(boss && bobby);

    // As long as the chat box lets a line be: it goes out whole.
    const QString longest(Rules::ChatLineLength, u'x');
    boss->send(Tag::Ctc, command + longest);
    const auto line = bobby->waitForLine(kind, longest);
    QVERIFY(line);
    QCOMPARE(line->lineText(), heard + longest);

    // One character more: the sender is told, and nobody else hears anything.
    boss->send(Tag::Ctc, command + longest + u'y');
    QVERIFY(boss->waitForLine(u"blk"_s, u"longer than 250 characters"_s));
    boss->send(Tag::Ctc, u"c marker"_s);
    QVERIFY(bobby->waitForLine(u"cht"_s, u"Boss: marker"_s));
    for (const ServerMessage &m : bobby->received())
        QVERIFY2(!m.lineText().contains(u"xy"_s), qPrintable(m.lineText().left(40)));
}

void tst_DevServerInput::chatBurstReachesOthersOnlyWithinItsBudget()
{
    // The longest name and the longest lines, all in one write: the sender's excess is dropped,
    // not the players who would have received it.
    const QString name = u"Abcdefghij0123456789"_s;
    auto sender = player(name);
    auto bobby = player(u"Bobby"_s);
    auto carla = player(u"Carla"_s);
    QVERIFY(sender && bobby && carla);
    QElapsedTimer clock;
    clock.start();

    QByteArray burst;
    for (int i = 0; i < 30; ++i)
        burst += Wire::buildMessage(Tag::Ctc, QString(u"c line %1 "_s.arg(i, 2, 10, QChar(u'0')) + QString(Rules::ChatLineLength - 10, u'z')));
    sender->sendRaw(burst);
    const qsizetype budget = qsizetype(ClientSession::BurstChatLines);
    // Refused from the first line over the budget on, after the lines within it went out.
    QVERIFY(sender->waitForLine(u"blk"_s, u"chatting too fast"_s));

    bobby->send(Tag::Ctc, u"c marker"_s);
    for (TestClient *client : {bobby.get(), carla.get()}) {
        QVERIFY(client->waitForLine(u"cht"_s, u"Bobby: marker"_s));
        QVERIFY(client->isConnected());
        qsizetype lines = 0;
        for (const ServerMessage &m : client->received())
            lines += m.isLine(u"cht") && m.lineText().startsWith(name + u": line"_s);
        // The burst, and what the budget gave back while it was read (one line a second).
        const qsizetype refilled = qsizetype(clock.elapsed() / 1000 * ClientSession::ChatLinesPerSecond) + 1;
        QVERIFY2(lines >= budget && lines <= budget + refilled, qPrintable(QString::number(lines)));
    }
    QVERIFY(sender->isConnected()); // over its chat budget, but not flooding
}

BRISKLORE_TEST_MAIN(tst_DevServerInput)
#include "tst_devserver_input.moc"
