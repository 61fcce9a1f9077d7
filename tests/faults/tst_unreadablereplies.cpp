// Server replies whose fields cannot be read, through the real connection and main window: each
// one changes nothing on screen or in the session, and the message after it is handled. Among
// them the numbers that overflow a double and the branch codes that have no row on the board.
// A log-in reply whose level is no number ends the attempt instead.

#include "board/GameClock.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class UnreadableReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void logInReplyWithAnUnreadableLevel_data();
    void logInReplyWithAnUnreadableLevel();
    void gameRepliesThatCannotBeRead_data();
    void gameRepliesThatCannotBeRead();

private:
    std::unique_ptr<ClientFixture> m_client;
};

void UnreadableReplies::init()
{
    m_client = std::make_unique<ClientFixture>();
    m_client->start(u"Ann"_s);
    QVERIFY(m_client->server.waitForTag(u"[con]"_s));
}

void UnreadableReplies::cleanup()
{
    m_client.reset();
}

void UnreadableReplies::logInReplyWithAnUnreadableLevel_data()
{
    QTest::addColumn<QString>("payload");
    QTest::newRow("a word") << u"Server|high"_s;
    QTest::newRow("beyond 16 bits") << u"Server|40000"_s;
    QTest::newRow("overflowing a double") << u"Server|1e999"_s;
    QTest::newRow("infinite") << u"Server|inf"_s;
    QTest::newRow("no level") << u"Server"_s;
}

// Nothing of such a reply is taken: the name stays the one typed at the log-in and no
// "Connected as" line is written. The attempt ends at once, and says why.
void UnreadableReplies::logInReplyWithAnUnreadableLevel()
{
    QFETCH(QString, payload);
    m_client->server.sendMessage(u"[con]"_s, ClientFixture::wire(payload));
    QTRY_VERIFY(m_client->chatLines().contains(u"Disconnected"_s));
    QCOMPARE(m_client->session.UserName, u"Ann"_s);
    QVERIFY(!m_client->session.Connected);
    QCOMPARE(m_client->menuCaption(), u"Connect"_s);
    QCOMPARE(m_client->chatLines(), (QStringList{u"Connecting as Ann..."_s, u"The server's log-in reply could not be read"_s,
                                                 u"Disconnected"_s}));
}

void UnreadableReplies::gameRepliesThatCannotBeRead_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("payload");
    QTest::newRow("clock overflowing a double") << u"[tim]"_s << u"1e999"_s;
    QTest::newRow("clock infinite") << u"[end]"_s << u"inf"_s;
    QTest::newRow("clock beyond 16 bits") << u"[tim]"_s << u"40000"_s;
    QTest::newRow("attack with a branch overflowing") << u"[att]"_s << u"1e999|1"_s;
    QTest::newRow("research with a level overflowing") << u"[upg]"_s << u"1|1e999"_s;
    QTest::newRow("research without a level") << u"[upg]"_s << u"1"_s;
    QTest::newRow("points overflowing") << u"[poi]"_s << u"1e999"_s;
    QTest::newRow("points not a number") << u"[poi]"_s << u"-nan"_s;
    // Codes without a row on the board light nothing and leave the rows as they are.
    QTest::newRow("Golden Knowledge's code 5") << u"[upg]"_s << u"5|5"_s;
    QTest::newRow("branch 0 at level 4") << u"[att]"_s << u"0|4"_s;
    QTest::newRow("a negative branch") << u"[upg]"_s << u"-1|3"_s;
    QTest::newRow("branch 6, unlighting") << u"[att]"_s << u"6|0"_s;
}

void UnreadableReplies::gameRepliesThatCannotBeRead()
{
    QFETCH(QString, tag);
    QFETCH(QString, payload);

    QVERIFY(m_client->deliver(u"[con]"_s, u"Ann|1"_s));
    QVERIFY(m_client->deliver(u"[upg]"_s, u"1|2"_s));
    QVERIFY(m_client->deliver(u"[upg]"_s, u"4|1"_s));
    // The clock runs, but never ticks during the test.
    QTimer *clock = m_client->tickTimer();
    QVERIFY(clock);
    clock->setInterval(24 * 3600 * 1000);
    QVERIFY(m_client->deliver(u"[tim]"_s, u"90"_s));
    QVERIFY(m_client->deliver(u"[poi]"_s, u"50"_s));
    QLabel *research = m_client->label(u"Research"_s);
    QVERIFY(clock->isActive());
    const QStringList before{u"##../#..."_s, u"..../...."_s, u"..../...."_s, u"#.../...."_s};
    QCOMPARE(m_client->boardState(), before);

    QVERIFY(m_client->deliver(tag, payload));
    QCOMPARE(m_client->boardState(), before);
    QCOMPARE(m_client->gameClock()->tickSeconds(), qint16(90));
    QVERIFY(clock->isActive());
    QCOMPARE(research->text(), u"Research Points: 50"_s);
}

BRISKLORE_TEST_MAIN(UnreadableReplies)
#include "tst_unreadablereplies.moc"
