// The development server's log-in rules and lobby: notices, the online list, chat command lines,
// statistics, news and alliances, over real TCP.

#include "TestClient.h"

#include "session/Protocol.h"
#include "session/Tags.h"
#include "session/Wire.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The records of an "[onl]" message, each cut into its four fields.
QList<QStringList> onlineRecords(const ServerMessage &message)
{
    // QString::split() keeps empty fields, so a field's position in a record holds even when one
    // before it is empty.
    QList<QStringList> records;
    for (const QString &record : message.records())
        records << record.split(QChar(Wire::FieldSeparator));
    return records;
}

// The names keep the order of the message, so a comparison with a QStringList checks the sorting
// of the list as well as who is in it.
QStringList onlineNames(const ServerMessage &message)
{
    QStringList names;
    // value(0) yields an empty string for a record without fields, where operator[] would assert.
    for (const QStringList &record : onlineRecords(message))
        names << record.value(0);
    return names;
}

} // namespace

// Each test talks to its own server through real clients: it sends a request and waits for the
// message that answers it. To show that something was not sent, a test first waits for a later
// message, such as a chat line, and only then looks through what has arrived; a check made sooner
// could pass merely because the unwanted message was still on its way.
class tst_DevServerLobby : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstLogInSetsPassword();
    void wrongPasswordIsRefused();
    void refusedLogIns_data();
    void refusedLogIns();
    void secondLogInClosesOlderConnection();
    void administratorLevel();
    void onlineListFollowsEveryChange();
    void burstOfLogInsSendsFewLists();
    void chatReachesEveryone();
    void tellReachesBothEnds();
    void commandReplies_data();
    void commandReplies();
    void announcement();
    void statisticsReply();
    void news();
    void alliance();

private:
    // Needs m_server, so it can be called only after init(). All names share the default password,
    // which lets a test log in a second time under the same name without spelling it out.
    std::unique_ptr<TestClient> player(const QString &name, const QString &password = u"secret1"_s);

    std::unique_ptr<DevServer> m_server;
};

// Qt Test runs this before each test function and each data row, and skips the test if a check
// here fails, so the tests use m_server without looking. They also count on a new server: a name's
// first log-in sets its password, and statisticsReply() expects Bobby to be the second player.
void tst_DevServerLobby::init()
{
    ServerOptions options;
    // Written in lower case on purpose: the tests log in as "Boss" and still expect an
    // administrator, so the match must ignore letter case.
    options.admins = {u"boss"_s};
    options.news = u"First line\nSecond line"_s;
    options.timing = frozenGames();
    m_server = startServer(options);
    QVERIFY(m_server);
}

// The clients are locals of the test functions, so they are already gone when the server is
// destroyed here.
void tst_DevServerLobby::cleanup()
{
    m_server.reset();
}

std::unique_ptr<TestClient> tst_DevServerLobby::player(const QString &name, const QString &password)
{
    // QVERIFY cannot be used here, since on failure it returns without a value. A failed log-in
    // gives null instead, and callers have to check the pointer before they use it.
    auto client = std::make_unique<TestClient>(m_server->port());
    if (!client->logIn(name, password))
        return nullptr;
    return client;
}

void tst_DevServerLobby::firstLogInSetsPassword()
{
    TestClient first(m_server->port());
    QVERIFY(first.open());
    // The request is sent by hand, not through player(), because the test wants to look at the
    // "[con]" reply itself: the name as the server spells it, and the level.
    first.sendRaw(Protocol::LoginRequest{u"1.6"_s, u"Annie"_s, u"pass1"_s}.build());
    const auto reply = first.waitForTag(Tag::Con);
    QVERIFY(reply);
    QCOMPARE(reply->fields(), (QStringList{u"Annie"_s, u"1"_s}));
    // Annie has to be gone before the second log-in; otherwise that one would take over a live
    // connection, which secondLogInClosesOlderConnection() covers.
    first.send(Tag::Dis);
    QVERIFY(first.waitForDisconnect());

    // The same password later, in another letter case of the name: the first spelling comes back.
    TestClient again(m_server->port());
    QVERIFY(again.open());
    again.sendRaw(Protocol::LoginRequest{u"1.6"_s, u"ANNIE"_s, u"pass1"_s}.build());
    const auto second = again.waitForTag(Tag::Con);
    QVERIFY(second);
    QCOMPARE(second->fields(), (QStringList{u"Annie"_s, u"1"_s}));
}

void tst_DevServerLobby::wrongPasswordIsRefused()
{
    auto annie = player(u"Annie"_s, u"pass1"_s);
    QVERIFY(annie);

    TestClient intruder(m_server->port());
    QVERIFY(intruder.open());
    // The lower-case name must lead to the account of Annie. Were it taken for a new name, this
    // log-in would set a password of its own and succeed.
    intruder.sendRaw(Protocol::LoginRequest{u"1.6"_s, u"annie"_s, u"pass2"_s}.build());
    QVERIFY(intruder.waitForLine(u"blk"_s, u"Wrong password"_s));
    QVERIFY(intruder.waitForDisconnect());
    // Checked after the disconnect, when nothing more can arrive on this connection.
    QVERIFY(intruder.receivedWithTag(Tag::Con).isEmpty());

    // The player who is online is not disturbed.
    QVERIFY(annie->isConnected());
    annie->send(Tag::Ctc, u"c still here"_s);
    QVERIFY(annie->waitForLine(u"cht"_s, u"Annie: still here"_s));
}

// Each row pairs a raw log-in payload with a part of the expected refusal. The payloads are joined
// by hand so that rows can also leave fields out.
void tst_DevServerLobby::refusedLogIns_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("reason");

    const QString sep{QChar(Wire::FieldSeparator)};
    // The two ends of the length rule: 3 letters fall just below the minimum of 4 and get "4 or
    // more", while 21 in the next row lie just above the maximum of 20 and get "4 to 20".
    QTest::newRow("name of three letters") << QStringList{u"1.6"_s, u"Ann"_s, u"pass1"_s}.join(sep) << u"4 or more"_s;
    QTest::newRow("name of 21 letters") << QStringList{u"1.6"_s, u"Abcdefghijklmnopqrstu"_s, u"pass1"_s}.join(sep) << u"4 to 20"_s;
    QTest::newRow("name of 60,000 letters") << QStringList{u"1.6"_s, QString(60000, u'a'), u"pass1"_s}.join(sep) << u"4 to 20"_s;
    QTest::newRow("password of three letters") << QStringList{u"1.6"_s, u"Annie"_s, u"abc"_s}.join(sep) << u"4 or more"_s;
    QTest::newRow("blank in the name") << QStringList{u"1.6"_s, u"Ann Lee"_s, u"pass1"_s}.join(sep) << u"letters and digits"_s;
    // The letter ä counts as a letter in Unicode, yet this row expects a refusal; a check built on
    // QChar::isLetterOrNumber() alone would let it through.
    QTest::newRow("accented password") << QStringList{u"1.6"_s, u"Annie"_s, u"pässword"_s}.join(sep) << u"letters and digits"_s;
    QTest::newRow("no password field") << (u"1.6"_s + sep + u"Annie"_s) << u"needs a version, a user name and a password"_s;
    QTest::newRow("empty payload") << QString() << u"needs a version"_s;
}

void tst_DevServerLobby::refusedLogIns()
{
    QFETCH(QString, payload);
    QFETCH(QString, reason);
    TestClient client(m_server->port());
    QVERIFY(client.open());
    client.send(Tag::Con, payload);
    QVERIFY(client.waitForLine(u"blk"_s, reason));
    QVERIFY(client.waitForDisconnect());
    QVERIFY(client.receivedWithTag(Tag::Con).isEmpty());
}

// A log-in with the right password for a name already online replaces the older connection. To the
// other players this must not look like a log-out and a log-in.
void tst_DevServerLobby::secondLogInClosesOlderConnection()
{
    auto older = player(u"Annie"_s);
    auto watcher = player(u"Watcher"_s);
    QVERIFY(older && watcher);
    QVERIFY(watcher->waitForTag(Tag::Onl));
    // Drops what came from the log-ins so far, so that the checks below see only what the takeover
    // causes.
    watcher->clear();

    auto newer = player(u"annie"_s);
    QVERIFY(newer);
    QVERIFY(older->waitForLine(u"blk"_s, u"another connection"_s));
    QVERIFY(older->waitForDisconnect());

    // The newer connection carries on as Annie; the others see no one leave or arrive.
    newer->clear();
    newer->send(Tag::Ctc, u"c it is me"_s);
    QVERIFY(watcher->waitForLine(u"cht"_s, u"Annie: it is me"_s));
    QVERIFY(newer->waitForLine(u"cht"_s, u"Annie: it is me"_s));
    // The chat line just received was sent after the takeover, so notices caused by it would have
    // arrived by now.
    QVERIFY(watcher->receivedWithTag(Tag::Log).isEmpty());
    const auto list = watcher->waitForTag(Tag::Onl);
    QVERIFY(list);
    // Annie is listed once, and in her first spelling, though the newer connection logged in as
    // "annie".
    QCOMPARE(onlineNames(*list), (QStringList{u"Annie"_s, u"Watcher"_s}));
}

void tst_DevServerLobby::administratorLevel()
{
    auto boss = std::make_unique<TestClient>(m_server->port());
    QVERIFY(boss->open());
    boss->sendRaw(Protocol::LoginRequest{u"1.6"_s, u"Boss"_s, u"pass1"_s}.build());
    const auto reply = boss->waitForTag(Tag::Con);
    QVERIFY(reply);
    QCOMPARE(reply->fields(), (QStringList{u"Boss"_s, u"95"_s}));

    // Annie joins after Boss but is expected first in the list, which shows that the order comes
    // from the names and not from the time of log-in.
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    const auto list = annie->waitForTag(Tag::Onl);
    QVERIFY(list);
    // Name, colour code, level, administrator mark; in name order.
    QCOMPARE(onlineRecords(*list), (QList<QStringList>{{u"Annie"_s, u"0"_s, u"1"_s, u"0"_s},
                                                        {u"Boss"_s, u"0"_s, u"95"_s, u"1"_s}}));
}

// The server limits how often it sends the list, so changes made close together can end up in one.
// The test therefore waits for each list before it causes the next change; without that, Annie's
// first list might already hold Bobby.
void tst_DevServerLobby::onlineListFollowsEveryChange()
{
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    auto own = annie->waitForTag(Tag::Onl);
    QVERIFY(own);
    QCOMPARE(onlineNames(*own), QStringList{u"Annie"_s});

    auto bobby = player(u"Bobby"_s);
    QVERIFY(bobby);
    const auto notice = annie->waitForTag(Tag::Log);
    QVERIFY(notice);
    QCOMPARE(notice->payload, u"Bobby has logged in."_s);
    const auto both = annie->waitForTag(Tag::Onl);
    QVERIFY(both);
    QCOMPARE(onlineNames(*both), (QStringList{u"Annie"_s, u"Bobby"_s}));
    const auto bobbysList = bobby->waitForTag(Tag::Onl);
    QVERIFY(bobbysList);
    QCOMPARE(onlineNames(*bobbysList), (QStringList{u"Annie"_s, u"Bobby"_s}));
    QVERIFY(bobby->receivedWithTag(Tag::Log).isEmpty()); // no notice about oneself

    bobby->send(Tag::Dis);
    QVERIFY(bobby->waitForDisconnect());
    const auto gone = annie->waitForTag(Tag::Log);
    QVERIFY(gone);
    QCOMPARE(gone->payload, u"Bobby has logged out."_s);
    const auto alone = annie->waitForTag(Tag::Onl);
    QVERIFY(alone);
    QCOMPARE(onlineNames(*alone), QStringList{u"Annie"_s});
}

void tst_DevServerLobby::burstOfLogInsSendsFewLists()
{
    auto watcher = player(u"Watcher"_s);
    QVERIFY(watcher);
    QVERIFY(watcher->waitForTag(Tag::Onl));
    // Started only once the watcher has its first list, so the time measured covers just the burst
    // and the limit below is not loosened by the set-up.
    QElapsedTimer clock;
    clock.start();

    // Twenty log in at once, then the first ten leave.
    std::vector<std::unique_ptr<TestClient>> crowd;
    // The requests go out without waiting for replies, so that the log-ins overlap. The names run
    // from Crowd00 to Crowd19.
    for (int i = 0; i < 20; ++i) {
        crowd.push_back(std::make_unique<TestClient>(m_server->port()));
        QVERIFY(crowd.back()->open());
        crowd.back()->sendRaw(Protocol::LoginRequest{u"1.6"_s, u"Crowd%1"_s.arg(i, 2, 10, QChar(u'0')), u"secret1"_s}.build());
    }
    // All twenty must be logged in before anyone leaves, or the count of notices at the end would
    // not be certain.
    for (auto &client : crowd)
        QVERIFY(client->waitForTag(Tag::Con));
    for (int i = 0; i < 10; ++i)
        crowd[i]->send(Tag::Dis);
    for (int i = 0; i < 10; ++i)
        QVERIFY(crowd[i]->waitForDisconnect());

    // Eleven names remain: Crowd10 to Crowd19 and Watcher. The lists are compared with ==, so they
    // must be sorted as the server sorts them, without regard to letter case.
    QStringList expected{u"Watcher"_s};
    for (int i = 10; i < 20; ++i)
        expected << u"Crowd%1"_s.arg(i, 2, 10, QChar(u'0'));
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Everyone online ends with the list as it is now...
    QVERIFY(watcher->waitFor([&](const ServerMessage &m) { return m.tag == Tag::Onl && onlineNames(m) == expected; }));
    for (int i = 10; i < 20; ++i)
        QVERIFY(crowd[i]->waitFor([&](const ServerMessage &m) { return m.tag == Tag::Onl && onlineNames(m) == expected; }));
    // Read once the final list has come to everyone who stayed, so it spans the lists that are
    // counted next.
    const qint64 elapsed = clock.elapsed();
    // ... after few lists: at most one per interval, not one per log-in and log-out.
    const qsizetype lists = watcher->receivedWithTag(Tag::Onl).size() + 1;
    // The division rounds down, and the + 1 allows for a list sent right at the start. With an
    // interval of 100 ms, for example, 250 ms would permit 2 + 1 = 3 lists.
    QVERIFY2(lists <= elapsed / Lobby::OnlineListIntervalMs + 1,
             qPrintable(u"%1 lists in %2 ms"_s.arg(lists).arg(elapsed)));
    // Twenty log-ins and ten log-outs make 30; the watcher gets no notice about itself.
    QCOMPARE(watcher->receivedWithTag(Tag::Log).size(), 30); // the notices are not put together
}

void tst_DevServerLobby::chatReachesEveryone()
{
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    auto carla = player(u"Carla"_s);
    QVERIFY(annie && bobby && carla);

    annie->send(Tag::Ctc, u"c hello everyone"_s);
    // The sender is in the loop too: Annie sees her own line only as the server sends it back,
    // with her name in front.
    for (TestClient *client : {annie.get(), bobby.get(), carla.get()}) {
        const auto line = client->waitForLine(u"cht"_s, u"hello"_s);
        QVERIFY2(line, qPrintable(client->name()));
        QCOMPARE(line->fields(), (QStringList{u"cht"_s, u"Annie: hello everyone"_s, u"False"_s}));
    }

    // Separator bytes typed into a chat line cannot cut the line's fields at the receivers.
    annie->send(Tag::Ctc, u"c one\x01True\x02two"_s);
    const auto line = bobby->waitForLine(u"cht"_s, u"one"_s);
    QVERIFY(line);
    QCOMPARE(line->fields(), (QStringList{u"cht"_s, u"Annie: one True two"_s, u"False"_s}));
}

void tst_DevServerLobby::tellReachesBothEnds()
{
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    auto carla = player(u"Carla"_s);
    QVERIFY(annie && bobby && carla);

    // The name is typed in lower case, but both ends are expected to see the spelling Bobby logged
    // in with.
    annie->send(Tag::Ctc, u"t bobby meet me later"_s);
    const auto heard = bobby->waitForLine(u"tel"_s, u"meet me later"_s);
    QVERIFY(heard);
    QCOMPARE(heard->lineText(), u"Annie tells you: meet me later"_s);
    const auto said = annie->waitForLine(u"tel"_s, u"meet me later"_s);
    QVERIFY(said);
    QCOMPARE(said->lineText(), u"You tell Bobby: meet me later"_s);

    // A chat line afterwards proves everything before it has arrived: Carla heard nothing.
    annie->send(Tag::Ctc, u"c done"_s);
    QVERIFY(carla->waitForLine(u"cht"_s, u"done"_s));
    for (const ServerMessage &m : carla->received())
        QVERIFY2(!m.isLine(u"tel"), qPrintable(m.payload));
}

// Each row holds the line typed, the kind of the answer and a part of its text. Annie, who sends
// them, is an ordinary player, which is why the announcement is refused.
void tst_DevServerLobby::commandReplies_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reply");

    QTest::newRow("unknown command") << u"zap Bobby"_s << u"blk"_s << u"Unknown command: zap"_s;
    QTest::newRow("command word alone") << u"whois"_s << u"blk"_s << u"Unknown command: whois"_s;
    QTest::newRow("tell to someone offline") << u"t Nobody hi"_s << u"blk"_s << u"Nobody is not online."_s;
    QTest::newRow("tell without text") << u"t Bobby"_s << u"blk"_s << u"t NAME TEXT"_s;
    QTest::newRow("announcement by a player") << u"a free points"_s << u"blk"_s
                                              << u"Only administrators can make announcements."_s;
    QTest::newRow("help") << u"h"_s << u"pln"_s << u"c TEXT"_s;
}

void tst_DevServerLobby::commandReplies()
{
    QFETCH(QString, line);
    QFETCH(QString, kind);
    QFETCH(QString, reply);
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    annie->send(Tag::Ctc, line);
    const auto answer = annie->waitForLine(kind, reply);
    QVERIFY(answer);

    // Only the sender is answered.
    annie->send(Tag::Ctc, u"c marker"_s);
    QVERIFY(bobby->waitForLine(u"cht"_s, u"marker"_s));
    // Compares the text and not the kind, so a reply that leaked to Bobby would be caught whatever
    // kind of line carried it.
    for (const ServerMessage &m : bobby->received())
        QVERIFY2(!m.lineText().contains(reply), qPrintable(m.payload));
}

void tst_DevServerLobby::announcement()
{
    auto boss = player(u"Boss"_s);
    auto annie = player(u"Annie"_s);
    QVERIFY(boss && annie);
    boss->send(Tag::Ctc, u"a The server restarts at noon"_s);
    // The administrator who makes the announcement receives it like everyone else, with the same
    // wording.
    for (TestClient *client : {boss.get(), annie.get()}) {
        const auto line = client->waitForLine(u"ann"_s, u"restarts"_s);
        QVERIFY(line);
        QCOMPARE(line->lineText(), u"Boss: The server restarts at noon"_s);
    }
}

void tst_DevServerLobby::statisticsReply()
{
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);

    // The blanks around the name and the capitals must not matter; the reply gives the name as
    // Bobby spelled it.
    annie->send(Tag::Bre, u"  BOBBY "_s); // as typed into the lookup box
    const auto reply = annie->waitForTag(Tag::Bre);
    QVERIFY(reply);
    const QStringList fields = reply->fields();
    // The size is checked first because a failed QCOMPARE leaves the test, which keeps the
    // indexing below within the list. The 13 fields are the first three, nine zeros at 3 to 11,
    // and the last at 12.
    QCOMPARE(fields.size(), 13);
    QCOMPARE(fields[0], u"Bobby"_s);
    QCOMPARE(fields[1], u"None"_s);
    QCOMPARE(fields[2], u"2"_s); // the second player to log in
    for (int i = 3; i <= 11; ++i)
        QCOMPARE(fields[i], u"0"_s);
    QCOMPARE(fields[12], u"24"_s);

    annie->send(Tag::Bre, u"Nobody"_s);
    QVERIFY(annie->waitForLine(u"blk"_s, u"There is no player named Nobody."_s));
}

void tst_DevServerLobby::news()
{
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    annie->send(Tag::Nws);
    const auto reply = annie->waitForTag(Tag::Nws);
    QVERIFY(reply);
    // The whole payload is compared, so the line break set in init() has to survive the trip.
    QCOMPARE(reply->payload, u"First line\nSecond line"_s);
}

// An alliance takes two requests, one from each side. The second field of the statistics reply
// shows the state: "None" until both have asked, then the name of the ally.
void tst_DevServerLobby::alliance()
{
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);

    annie->send(Tag::Aly, u"Annie"_s);
    QVERIFY(annie->waitForLine(u"blk"_s, u"yourself"_s));
    annie->send(Tag::Aly, u"Bobby"_s);
    // Waiting for Bobby's notice makes sure that the proposal has been handled before the
    // statistics are asked for; "None" would prove nothing otherwise.
    QVERIFY(bobby->waitForLine(u"pln"_s, u"Annie proposes an alliance"_s));
    annie->send(Tag::Bre, u"Annie"_s);
    auto stats = annie->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QCOMPARE(stats->fields().value(1), u"None"_s); // a proposal is no alliance yet

    // There is no separate message for accepting: Bobby sends the same request with Annie's name,
    // again in another letter case, and both are told.
    bobby->send(Tag::Aly, u"annie"_s);
    QVERIFY(annie->waitForLine(u"pln"_s, u"Bobby and Annie are now allies."_s));
    QVERIFY(bobby->waitForLine(u"pln"_s, u"Bobby and Annie are now allies."_s));
    annie->send(Tag::Bre, u"Annie"_s);
    stats = annie->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QCOMPARE(stats->fields().value(1), u"Bobby"_s);
}

// The class uses Q_OBJECT in a .cpp file, so the code moc generates for it has to be included
// here, after the class definition.
BRISKLORE_TEST_MAIN(tst_DevServerLobby)
#include "tst_devserver_lobby.moc"
