// The cost of log-ins on the development server: passwords are checked off the event loop, a
// connection gets one log-in, failed log-ins are budgeted per source address, and a connection
// that does not log in in time is closed.

#include "TestClient.h"

#include "devserver/LogInQueue.h"
#include "session/Protocol.h"
#include "session/Tags.h"
#include "session/Wire.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

class tst_DevServerLogIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void passwordsAreCheckedOffTheEventLoop_data();
    void passwordsAreCheckedOffTheEventLoop();
    void oneLogInPerConnection();
    void failedLogInsAreBudgetedPerAddress();
    void connectionWithoutLogInIsClosed();

private:
    bool start(const ServerOptions &options = {});
    std::unique_ptr<TestClient> player(const QString &name, const QString &password = u"secret1"_s);

    std::unique_ptr<DevServer> m_server;
};

void tst_DevServerLogIn::cleanup()
{
    m_server.reset();
}

bool tst_DevServerLogIn::start(const ServerOptions &options)
{
    m_server = startServer(options);
    return m_server != nullptr;
}

std::unique_ptr<TestClient> tst_DevServerLogIn::player(const QString &name, const QString &password)
{
    auto client = std::make_unique<TestClient>(m_server->port());
    if (!client->logIn(name, password))
        return nullptr;
    return client;
}

void tst_DevServerLogIn::passwordsAreCheckedOffTheEventLoop_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("first log-in of a name") << u"create"_s;
    QTest::newRow("log-in to an account") << u"verify"_s;
    QTest::newRow("team password") << u"team"_s;
}

void tst_DevServerLogIn::passwordsAreCheckedOffTheEventLoop()
{
    QFETCH(QString, what);
    ServerOptions options;
    options.admins = {u"boss"_s};
    options.passwordIterations = 100000; // a check that takes a while
    QVERIFY(start(options));
    auto boss = player(u"Boss"_s);
    QVERIFY(boss);
    if (what == u"verify") {
        auto first = player(u"Annie"_s);
        QVERIFY(first);
    }
    boss->sendRaw(Protocol::TournamentCreateRequest{u"10"_s, u"4"_s, u"4"_s}.build());
    QVERIFY(boss->waitForLine(u"ann"_s, u"A tournament is open"_s));
    boss->clear();

    TestClient annie(m_server->port());
    QVERIFY(annie.open());
    if (what == u"team") {
        QVERIFY(annie.logIn(u"Annie"_s, u"secret1"_s));
        annie.sendRaw(Protocol::TeamJoinRequest{u"Red"_s, u"pw"_s}.build());
    } else {
        annie.sendRaw(logInRequest(u"Annie"_s, u"secret1"_s));
    }
    // The check is under way while the server goes on: were it done where the request is read,
    // the answer would be there before anything else could be seen.
    QVERIFY(QTest::qWaitFor([&] { return m_server->keyDerivationsPending() > 0; }, 5000));
    if (what != u"team")
        QCOMPARE(m_server->logInsPending(), 1);
    boss->send(Tag::Ctc, u"c meanwhile"_s);
    QVERIFY(boss->waitForLine(u"cht"_s, u"Boss: meanwhile"_s));

    if (what == u"team")
        QVERIFY(annie.waitForLine(u"pln"_s, u"You have created team Red"_s));
    else
        QVERIFY(annie.waitForTag(Tag::Con));
    QCOMPARE(m_server->keyDerivationsPending(), 0);
    QCOMPARE(m_server->logInsPending(), 0);
}

void tst_DevServerLogIn::oneLogInPerConnection()
{
    QVERIFY(start());
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);

    // A wrong password and the right one, in one write: the first is answered, and the
    // connection ends with it.
    TestClient guesser(m_server->port());
    QVERIFY(guesser.open());
    guesser.sendRaw(logInRequest(u"Annie"_s, u"wrong1"_s) + logInRequest(u"Annie"_s, u"secret1"_s)
                    + Wire::buildMessage(Tag::Ctc, u"c got in"_s));
    QVERIFY(guesser.waitForLine(u"blk"_s, u"Wrong password for Annie."_s));
    QVERIFY(guesser.waitForDisconnect());
    QVERIFY(guesser.receivedWithTag(Tag::Con).isEmpty());

    // What follows an accepted log-in in the same write is handled after it, in order.
    TestClient bobby(m_server->port());
    QVERIFY(bobby.open());
    bobby.sendRaw(logInRequest(u"Bobby"_s, u"secret1"_s) + Wire::buildMessage(Tag::Ctc, u"c first words"_s));
    QVERIFY(bobby.waitForTag(Tag::Con));
    QVERIFY(annie->waitForLine(u"cht"_s, u"Bobby: first words"_s));
    QVERIFY(m_server->playersOnline() == (QStringList{u"Annie"_s, u"Bobby"_s}));
    for (const ServerMessage &m : annie->received())
        QVERIFY2(!m.lineText().contains(u"got in"_s), qPrintable(m.lineText()));
}

void tst_DevServerLogIn::failedLogInsAreBudgetedPerAddress()
{
    const QHostAddress elsewhere = otherLoopbackAddress();
    if (elsewhere.isNull())
        QSKIP("No second loopback address to fail log-ins from");
    ServerOptions options;
    options.passwordIterations = 64;
    QVERIFY(start(options));
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);

    // Wrong passwords from one address, one connection after the other, until it is refused
    // without a check.
    QElapsedTimer clock;
    clock.start();
    int wrong = 0;
    bool blocked = false;
    while (!blocked && wrong < 40) {
        TestClient guesser(m_server->port());
        guesser.setSourceAddress(elsewhere);
        QVERIFY(guesser.open());
        guesser.sendRaw(logInRequest(u"Annie"_s, u"guess%1"_s.arg(wrong)));
        const auto reply = guesser.waitForLine(u"blk"_s, {});
        QVERIFY(reply);
        QVERIFY(guesser.waitForDisconnect());
        if (reply->lineText().startsWith(u"Wrong password"_s))
            ++wrong;
        else if (reply->lineText().startsWith(u"Too many failed log-ins"_s))
            blocked = true;
        else
            QFAIL(qPrintable(reply->lineText()));
    }
    QVERIFY(blocked);
    // The budget in a row, and what came back while the attempts were made.
    const int refilled = int(double(clock.elapsed()) / 1000.0 * LogInQueue::FailuresPerSecond) + 1;
    QVERIFY2(wrong >= int(LogInQueue::FailureBurst) && wrong <= int(LogInQueue::FailureBurst) + refilled,
             qPrintable(QString::number(wrong)));

    // The right password from that address is refused as well, for now; from another address
    // it is taken, and the player online has noticed nothing.
    TestClient same(m_server->port());
    same.setSourceAddress(elsewhere);
    QVERIFY(same.open());
    same.sendRaw(logInRequest(u"Annie"_s, u"secret1"_s));
    QVERIFY(same.waitForLine(u"blk"_s, u"Too many failed log-ins"_s));
    QVERIFY(same.waitForDisconnect());
    QVERIFY(same.receivedWithTag(Tag::Con).isEmpty());

    auto bobby = player(u"Bobby"_s);
    QVERIFY(bobby);
    QVERIFY(annie->isConnected());
    annie->send(Tag::Ctc, u"c still here"_s);
    QVERIFY(bobby->waitForLine(u"cht"_s, u"Annie: still here"_s));
}

void tst_DevServerLogIn::connectionWithoutLogInIsClosed()
{
    ServerOptions options;
    options.logInTimeoutMs = 300;
    QVERIFY(start(options));
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);

    TestClient idle(m_server->port());
    QVERIFY(idle.open());
    TestClient halfway(m_server->port());
    QVERIFY(halfway.open());
    halfway.sendRaw(logInRequest(u"Bobby"_s, u"secret1"_s).chopped(1)); // never finished

    for (TestClient *client : {&idle, &halfway}) {
        QVERIFY(client->waitForLine(u"blk"_s, u"You have not logged in in time"_s));
        QVERIFY(client->waitForDisconnect());
    }
    QTRY_COMPARE(m_server->connectionCount(), 1);
    // Annie connected before both, so her time was up too: a player is never timed out.
    QVERIFY(annie->isConnected());
    annie->send(Tag::Ctc, u"c still here"_s);
    QVERIFY(annie->waitForLine(u"cht"_s, u"Annie: still here"_s));
}

BRISKLORE_TEST_MAIN(tst_DevServerLogIn)
#include "tst_devserver_login.moc"
