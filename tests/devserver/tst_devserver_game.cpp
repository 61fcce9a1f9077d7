// Games on the development server: joining, the clock, research granted and refused, attacks,
// a win and its statistics, a clock that runs out, and the tournament around a game.

#include "TestClient.h"

#include "session/Protocol.h"
#include "session/Tags.h"
#include "session/Wire.h"
#include "support/TestMain.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a payload of two numbers with one field separator between them and none after, so 3 and 1
// give "3", the separator, "1". The tests compare it with whole board-change payloads, where the
// first number is the branch and the second the level it now stands at.
QString pair(int a, int b)
{
    return QString::number(a) + QChar(Wire::FieldSeparator) + QString::number(b);
}

QString sep()
{
    return QString(QChar(Wire::FieldSeparator));
}

// Position of the first message with the tag (and payload, when given), or -1.
qsizetype indexOf(const QList<ServerMessage> &messages, QStringView tag, const QString &payload = {})
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        // The default payload is a null QString, which switches the payload test off. An empty
        // string that is not null would still be compared, and so would match only messages
        // without a payload.
        if (messages[i].tag == tag && (payload.isNull() || messages[i].payload == payload))
            return i;
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a test from the slot of the same name ending
// in "_data", once per row. There is no common init() because the tests need different timings and
// administrators, so each one calls start() itself before it makes any player.
class tst_DevServerGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void gameStartsWithClockAndPoints();
    void joiningAgain();
    void refusedResearch_data();
    void refusedResearch();
    void researchOutsideAGame();
    void grantedResearch();
    void attackLowersHighestBranch();
    void attackBlockedByDefense();
    void refusedAttacks_data();
    void refusedAttacks();
    void winningGame();
    void clockRunsOut();
    void playerLeavingMidGame();
    void loggingInAgainMidGameRestoresTheBoard();
    void tournament();

private:
    bool start(const GameTiming &timing, const QStringList &admins = {});
    std::unique_ptr<TestClient> player(const QString &name);
    // Joins every client and waits until each has seen its game start.
    bool joinAndStart(const QList<TestClient *> &clients);

    // Null until a test calls start(), and null again after cleanup().
    std::unique_ptr<DevServer> m_server;
};

// Runs after each test function and after each data row, also when a failed check has returned
// early, so no game, account or tournament carries over into the next one. The clients are locals
// of the test and are already gone by then.
void tst_DevServerGame::cleanup()
{
    m_server.reset();
}

// Options other than the timing and the administrators keep their defaults. False means that no
// server could listen, and player() must not be called then because it reads the port through
// m_server.
bool tst_DevServerGame::start(const GameTiming &timing, const QStringList &admins)
{
    ServerOptions options;
    options.timing = timing;
    options.admins = admins;
    m_server = startServer(options);
    return m_server != nullptr;
}

// Each name logs in with the same password, so a second call with a name already in use is the
// same player connecting again, which the test of logging in mid-game relies on. A failed log-in
// gives null instead of failing the test, so callers check the pointer before they use it.
std::unique_ptr<TestClient> tst_DevServerGame::player(const QString &name)
{
    auto client = std::make_unique<TestClient>(m_server->port());
    if (!client->logIn(name, u"secret1"_s))
        return nullptr;
    return client;
}

bool tst_DevServerGame::joinAndStart(const QList<TestClient *> &clients)
{
    // All requests go out before any wait. With two players needed, waiting for the first client's
    // clock inside this loop would time out, since the second would not have joined yet. The list
    // must therefore hold as many clients as the timing asks for.
    for (TestClient *c : clients)
        c->send(Tag::Jon);
    for (TestClient *c : clients) {
        // This takes the clock message out of the client's record but leaves the rest of the
        // start, such as the clearing of the board and the start sound. Tests that count or look
        // for those later depend on it.
        if (!c->waitForTag(Tag::Tim))
            return false;
    }
    return true;
}

void tst_DevServerGame::gameStartsWithClockAndPoints()
{
    GameTiming timing = fastGames(2);
    timing.gameTicks = 6000; // 30 seconds of 5 ms ticks
    QVERIFY(start(timing));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    annie->send(Tag::Jon);
    // The wait also fixes the order of the two joins: Annie is known to be in before Bobby asks,
    // so Bobby is the one who completes the game and is told that it starts now.
    QVERIFY(annie->waitForLine(u"pln"_s, u"You are in the next game; it starts in "_s));
    bobby->send(Tag::Jon);
    QVERIFY(annie->waitForLine(u"pln"_s, u"Bobby joins the next game."_s));
    QVERIFY(bobby->waitForLine(u"pln"_s, u"You are in the next game; it starts now."_s));

    for (TestClient *c : {annie.get(), bobby.get()}) {
        // The clock is the game's length in seconds.
        const auto clock = c->waitForTag(Tag::Tim);
        QVERIFY(clock);
        QCOMPARE(clock->payload, u"30"_s);
        // The clear and the start sound have not been waited for, so they are still in the record.
        // Waiting for points first makes sure the start has arrived before the record is searched.
        QVERIFY(c->waitForPoints(5));
        const QList<ServerMessage> &got = c->received();
        const qsizetype clear = indexOf(got, Tag::Clr);
        const qsizetype sound = indexOf(got, Tag::Sou, u"1"_s);
        // A missing message has position -1, so this check must come first. Once it holds, a sound
        // position greater than the clear's also proves that the sound was found.
        QVERIFY(clear >= 0);
        QVERIFY(sound > clear); // the board is cleared, then the start sound
    }
    QVERIFY(annie->waitForLine(u"ann"_s, u"The game begins: Annie, Bobby."_s));

    // The next game gathers anew.
    auto carla = player(u"Carla"_s);
    QVERIFY(carla);
    carla->send(Tag::Jon);
    QVERIFY(carla->waitForLine(u"pln"_s, u"You are in the next game; it starts in "_s));
    carla->settle(50);
    // Carla is alone in the new game, which needs two players, so a clock here would mean that she
    // was put into the running game or that hers started too early.
    QVERIFY(carla->receivedWithTag(Tag::Tim).isEmpty());
}

void tst_DevServerGame::joiningAgain()
{
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    annie->send(Tag::Jon);
    annie->send(Tag::Jon);
    QVERIFY(annie->waitForLine(u"blk"_s, u"already waiting"_s));
    bobby->send(Tag::Jon);
    QVERIFY(annie->waitForTag(Tag::Tim));

    // The client's "Auto Ready" asks again after the board is cleared at the start: no answer,
    // and the game goes on.
    annie->clear();
    // The record was emptied just before, so a refusal or a second clock found below can only come
    // from this request. The refusal of the earlier double join was already taken out by its own
    // wait.
    annie->send(Tag::Jon);
    QVERIFY(annie->waitForPoints(20));
    for (const ServerMessage &m : annie->received())
        QVERIFY2(!m.isLine(u"blk") && m.tag != Tag::Tim, qPrintable(m.tag + m.payload));
}

void tst_DevServerGame::refusedResearch_data()
{
    QTest::addColumn<int>("branch");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("reason");

    // Each row names one rule and the exact text of its refusal. The first two rows have no points
    // either, yet expect the reason about missing research, so that rule has to be checked before
    // the cost.
    QTest::newRow("level 2 before level 1") << 1 << 2 << u"Research Military level 1 first."_s;
    QTest::newRow("golden knowledge first") << 5 << 5 << u"Golden Knowledge needs 2 branches at level 4."_s;
    QTest::newRow("no points yet") << 2 << 1 << u"Industry level 1 costs 10 research points; you have 0."_s;
    QTest::newRow("branch 6") << 6 << 1 << u"There is no such research topic."_s;
    QTest::newRow("level 5 of a branch") << 3 << 5 << u"There is no such research topic."_s;
    QTest::newRow("golden knowledge at level 4") << 5 << 4 << u"There is no such research topic."_s;
    QTest::newRow("level 0") << 4 << 0 << u"There is no such research topic."_s;
}

void tst_DevServerGame::refusedResearch()
{
    QFETCH(int, branch);
    QFETCH(int, level);
    QFETCH(QString, reason);
    QVERIFY(start(frozenGames(1))); // no tick during the test: the points stay 0
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    QVERIFY(joinAndStart({annie.get()}));

    annie->sendRaw(Protocol::ResearchRequest{qint16(branch), qint16(level)}.build());
    const auto refusal = annie->waitFor([](const ServerMessage &m) { return m.isLine(u"blk"); });
    QVERIFY(refusal);
    // The whole field list is compared, so a refusal must consist of the kind, the reason and
    // "False" and nothing more.
    QCOMPARE(refusal->fields(), (QStringList{u"blk"_s, reason, u"False"_s}));
    annie->settle(50);
    QVERIFY(annie->receivedWithTag(Tag::Upg).isEmpty());
    // joinAndStart() leaves the start sound in the record, hence one and not zero. A second sound
    // would mean that the refused request was answered as if it had been granted.
    QCOMPARE(annie->receivedWithTag(Tag::Sou).size(), 1); // the start sound alone
}

void tst_DevServerGame::researchOutsideAGame()
{
    QVERIFY(start(frozenGames(2))); // one player alone never starts the game
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    // The same request is sent twice to tell two states apart: before joining, the player is in no
    // game, and after joining, the player is in one that is still waiting for a second player.
    annie->sendRaw(Protocol::ResearchRequest{1, 1}.build());
    QVERIFY(annie->waitForLine(u"blk"_s, u"You are not in a game"_s));
    annie->send(Tag::Jon);
    annie->sendRaw(Protocol::ResearchRequest{1, 1}.build());
    QVERIFY(annie->waitForLine(u"blk"_s, u"The game has not started yet."_s));
}

void tst_DevServerGame::grantedResearch()
{
    QVERIFY(start(fastGames(1)));
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    QVERIFY(joinAndStart({annie.get()}));

    QVERIFY(annie->waitForPoints(10));
    // Without this, the start sound would be the first one found below, and its payload is "1",
    // not the "5" expected for granted research.
    annie->clear();
    QVERIFY(annie->research(2, 1));
    const auto points = annie->waitForTag(Tag::Poi);
    QVERIFY(points);
    const auto sound = annie->waitForTag(Tag::Sou);
    QVERIFY(sound);
    QCOMPARE(sound->payload, u"5"_s);

    // The same topic again is refused; the next level of the branch is granted.
    annie->sendRaw(Protocol::ResearchRequest{2, 1}.build());
    QVERIFY(annie->waitForLine(u"blk"_s, u"You have already researched Industry level 1."_s));
    QVERIFY(annie->research(2, 2));

    annie->send(Tag::Bre, u"Annie"_s);
    const auto stats = annie->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QCOMPARE(stats->fields().value(5), u"30"_s); // "Total Research": 10 + 20 points
}

void tst_DevServerGame::attackLowersHighestBranch()
{
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    QVERIFY(joinAndStart({annie.get(), bobby.get()}));

    // Leaves Bobby with Population at 2 and Military at 1, so there is one clear highest branch.
    // With two branches level at the top, the test could not say which one the attack should hit.
    QVERIFY(bobby->research(3, 1));
    QVERIFY(bobby->research(3, 2));
    QVERIFY(bobby->research(1, 1));
    QVERIFY(annie->waitForPoints(25));
    bobby->clear();
    annie->clear();
    // The name is sent in small letters on purpose: the server has to find the player whatever the
    // case, and its lines still show the name as "Bobby".
    annie->send(Tag::Att, u"bobby"_s);

    // Population, at level 2, was Bobby's highest branch.
    const auto hit = bobby->waitForTag(Tag::Att);
    QVERIFY(hit);
    // The payload carries the level that is left, not the one destroyed: Population falls from 2
    // to 1.
    QCOMPARE(hit->payload, pair(3, 1));
    QVERIFY(bobby->waitFor([](const ServerMessage &m) { return m.tag == Tag::Sou && m.payload == u"4"_s; }));
    QVERIFY(bobby->waitForLine(u"pln"_s, u"Annie destroyed your Population level 2."_s));
    QVERIFY(annie->waitFor([](const ServerMessage &m) { return m.tag == Tag::Sou && m.payload == u"3"_s; }));
    QVERIFY(annie->waitForLine(u"pln"_s, u"You destroyed Bobby's Population level 2."_s));
    QVERIFY(annie->receivedWithTag(Tag::Att).isEmpty());

    // The lost level can be researched again.
    QVERIFY(bobby->research(3, 2));

    annie->send(Tag::Bre, u"Annie"_s);
    auto stats = annie->waitForTag(Tag::Bre);
    QVERIFY(stats);
    // Level 2 of a branch costs 20 points, and that cost is what counts as destroyed for Annie and
    // as lost for Bobby. Level 1, worth 10, stays and is not counted.
    QCOMPARE(stats->fields().value(7), u"20"_s); // "Enemy Research Destroyed"
    annie->send(Tag::Bre, u"Bobby"_s);
    stats = annie->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QCOMPARE(stats->fields().value(6), u"20"_s); // "Research Lost"
}

void tst_DevServerGame::attackBlockedByDefense()
{
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    QVERIFY(joinAndStart({annie.get(), bobby.get()}));

    // Annie researches nothing in this test, so her Military stays at 0 and one level of Defense
    // is enough to stop her.
    QVERIFY(bobby->research(4, 1)); // Defense 1 beats Military 0
    QVERIFY(annie->waitForPoints(25));
    bobby->clear();
    annie->send(Tag::Att, u"Bobby"_s);
    QVERIFY(bobby->waitForLine(u"pln"_s, u"Your defense blocked an attack by Annie."_s));
    QVERIFY(annie->waitForLine(u"pln"_s, u"Bobby's defense blocked your attack."_s));
    QVERIFY(bobby->receivedWithTag(Tag::Att).isEmpty());

    bobby->send(Tag::Bre, u"Bobby"_s);
    const auto stats = bobby->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QCOMPARE(stats->fields().value(10), u"1"_s); // "Total Blocks"
    // A blocked attack takes nothing, so the research lost stays 0 while the block is counted.
    QCOMPARE(stats->fields().value(6), u"0"_s);
}

void tst_DevServerGame::refusedAttacks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    QTest::newRow("oneself") << u"Annie"_s << u"You cannot attack yourself."_s;
    QTest::newRow("player in the lobby") << u"Carla"_s << u"Carla is not in your game."_s;
    QTest::newRow("nothing to destroy") << u"Bobby"_s << u"Bobby has no research to destroy."_s;
    // An empty name is looked up like any other and simply not found, so the reason starts with
    // the blank that would follow the name.
    QTest::newRow("empty name") << QString() << u" is not in your game."_s;
}

void tst_DevServerGame::refusedAttacks()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    // Carla logs in but is left out of joinAndStart(), which makes her the player in the lobby
    // that one of the rows attacks.
    auto carla = player(u"Carla"_s);
    QVERIFY(annie && bobby && carla);
    QVERIFY(joinAndStart({annie.get(), bobby.get()}));
    QVERIFY(annie->waitForPoints(25));

    annie->clear();
    annie->send(Tag::Att, target);
    QVERIFY(annie->waitForLine(u"blk"_s, reason));
    // The clear() before the attack removed the start sound, so the record has to be empty here,
    // unlike in refusedResearch(), where one sound remains.
    QVERIFY(annie->receivedWithTag(Tag::Sou).isEmpty()); // no attack sound: nothing was spent
    QVERIFY(bobby->receivedWithTag(Tag::Att).isEmpty());
}

void tst_DevServerGame::winningGame()
{
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    auto watcher = player(u"Watcher"_s);
    QVERIFY(annie && bobby && watcher);
    QVERIFY(joinAndStart({annie.get(), bobby.get()}));

    // A level is refused until the one below it is researched, so the loops climb from 1 to 4. Two
    // branches at level 4 are what the last topic, 5 at level 5, requires.
    for (int level = 1; level <= 4; ++level)
        QVERIFY(annie->research(2, level));
    for (int level = 1; level <= 4; ++level)
        QVERIFY(annie->research(1, level));
    // Removes the clearing of the board sent at the start, so that the one awaited from Bobby
    // further down can only be the one at the end of the game.
    bobby->clear();
    watcher->clear();
    QVERIFY(annie->research(5, 5)); // answered by the win sound, with no board update
    // Annie's record has not been cleared since the start, so this also relies on research()
    // taking the board updates of the eight earlier levels out of it.
    QVERIFY(annie->receivedWithTag(Tag::Upg).isEmpty());
    for (TestClient *c : {annie.get(), bobby.get(), watcher.get()})
        QVERIFY2(c->waitForLine(u"ann"_s, u"Annie has won the game!"_s), qPrintable(c->name()));
    QVERIFY(annie->waitForTag(Tag::Clr));
    QVERIFY(bobby->waitForTag(Tag::Clr));
    watcher->settle(50);
    QVERIFY(watcher->receivedWithTag(Tag::Clr).isEmpty()); // not in the game

    // The winner's name turns orange in the online list: 1,000 for the win plus 300 of research.
    // (A list from before the win may still be on its way: lists go out at most twice a second.)
    const QString orange = u"Annie"_s + sep() + u"8"_s + sep() + u"1"_s + sep() + u"0"_s;
    QVERIFY2(watcher->waitFor([&](const ServerMessage &m) { return m.tag == Tag::Onl && m.records().contains(orange); }),
             qPrintable(watcher->receivedWithTag(Tag::Onl).value(0).payload));

    // The watcher asks, not the winner: statistics can be requested for another player, and from
    // outside the game.
    watcher->send(Tag::Bre, u"Annie"_s);
    auto stats = watcher->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QStringList f = stats->fields();
    // Checked before the fields are read by index, since reading past the end of the list would
    // stop the whole test program instead of failing this test.
    QCOMPARE(f.size(), 13);
    QCOMPARE(f[3], u"1"_s);    // wins
    QCOMPARE(f[4], u"1"_s);    // played
    QCOMPARE(f[5], u"300"_s);  // research: 100 per branch, 100 for Golden Knowledge
    QCOMPARE(f[9], u"1300"_s); // score
    QCOMPARE(f[12].split(QChar(Wire::RecordSeparator)), (QStringList{u"21"_s, u"11"_s}));

    watcher->send(Tag::Bre, u"Bobby"_s);
    stats = watcher->waitForTag(Tag::Bre);
    QVERIFY(stats);
    f = stats->fields();
    QCOMPARE(f[3], u"0"_s);
    QCOMPARE(f[4], u"1"_s);
    QCOMPARE(f[12], u"24"_s);

    // The game is over: research is refused until the next one.
    annie->sendRaw(Protocol::ResearchRequest{3, 1}.build());
    QVERIFY(annie->waitForLine(u"blk"_s, u"You are not in a game"_s));
}

void tst_DevServerGame::clockRunsOut()
{
    GameTiming timing = fastGames(1);
    // Twenty ticks of 5 ms let the game run out after about a tenth of a second.
    timing.gameTicks = 20;
    QVERIFY(start(timing));
    auto annie = player(u"Annie"_s);
    QVERIFY(annie);
    QVERIFY(joinAndStart({annie.get()}));
    QVERIFY(annie->waitForLine(u"ann"_s, u"Time is up"_s));
    QVERIFY(annie->waitForTag(Tag::Clr));
    annie->settle(50);
    // The count needs an untouched record: joinAndStart() removes only the clock, and nothing here
    // clears the record or waits for points. The pause before it gives a late tick time to show up
    // as a 22nd message.
    QCOMPARE(annie->receivedWithTag(Tag::Poi).size(), 21); // 0 at the start, then one a tick, then none

    annie->send(Tag::Bre, u"Annie"_s);
    const auto stats = annie->waitForTag(Tag::Bre);
    QVERIFY(stats);
    QCOMPARE(stats->fields().value(3), u"0"_s);
    // A game that ends without a winner still counts as played.
    QCOMPARE(stats->fields().value(4), u"1"_s);
}

void tst_DevServerGame::playerLeavingMidGame()
{
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    QVERIFY(joinAndStart({annie.get(), bobby.get()}));
    QVERIFY(bobby->research(1, 1));

    annie.reset(); // the connection drops without "[dis]"
    QVERIFY(bobby->waitForLine(u"pln"_s, u"Annie has left the game."_s));
    QVERIFY(bobby->research(1, 2)); // the game goes on
    // A player who has left is refused as a target in the same words as one who never joined.
    bobby->send(Tag::Att, u"Annie"_s);
    QVERIFY(bobby->waitForLine(u"blk"_s, u"Annie is not in your game."_s));
}

void tst_DevServerGame::loggingInAgainMidGameRestoresTheBoard()
{
    QVERIFY(start(fastGames(2)));
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    QVERIFY(annie && bobby);
    QVERIFY(joinAndStart({annie.get(), bobby.get()}));
    QVERIFY(annie->research(2, 1));
    QVERIFY(annie->research(2, 2));
    QVERIFY(annie->research(4, 1));

    auto again = player(u"Annie"_s);
    QVERIFY(again);
    // One name has one connection: the new log-in takes over and the server closes the old one.
    QVERIFY(annie->waitForDisconnect());
    QVERIFY(again->waitForTag(Tag::Clr));
    const auto clock = again->waitForTag(Tag::Tim);
    QVERIFY(clock);
    // Only the sign is checked, because the new connection gets the time still left, which depends
    // on how long the steps before it took.
    QVERIFY(clock->payload.toInt() > 0);
    QVERIFY(again->waitFor([](const ServerMessage &m) { return m.tag == Tag::Upg && m.payload == pair(2, 2); }));
    QVERIFY(again->waitFor([](const ServerMessage &m) { return m.tag == Tag::Upg && m.payload == pair(4, 1); }));
    QVERIFY(again->waitForTag(Tag::Poi));

    // Still in the game, with the research made before.
    QVERIFY(again->research(2, 3));
    QVERIFY(bobby->waitForPoints(25));
    bobby->send(Tag::Att, u"Annie"_s);
    QVERIFY(bobby->waitForLine(u"pln"_s, u"Annie's defense blocked your attack."_s));
}

void tst_DevServerGame::tournament()
{
    // The administrator is listed as "boss" and logs in as "Boss", so the match must not depend on
    // case.
    QVERIFY(start(fastGames(2), {u"boss"_s}));
    auto boss = player(u"Boss"_s);
    auto annie = player(u"Annie"_s);
    auto bobby = player(u"Bobby"_s);
    auto carla = player(u"Carla"_s);
    auto dora = player(u"Doraa"_s);
    QVERIFY(boss && annie && bobby && carla && dora);

    annie->send(Tag::Tif);
    auto info = annie->waitForTag(Tag::Tif);
    QVERIFY(info);
    // The four fields are the entry fee, or "No tournament" in its place, then the purse, the
    // teams and the players.
    QCOMPARE(info->fields(), (QStringList{u"No tournament"_s, u"0"_s, u"0"_s, u"0"_s}));
    annie->sendRaw(Protocol::TeamJoinRequest{u"Red"_s, u"pw"_s}.build());
    QVERIFY(annie->waitForLine(u"blk"_s, u"There is no tournament open to join."_s));
    annie->sendRaw(Protocol::TournamentCreateRequest{u"100"_s, u"4"_s, u"2"_s}.build());
    QVERIFY(annie->waitForLine(u"blk"_s, u"Only administrators can run tournaments."_s));
    boss->sendRaw(Protocol::TournamentCreateRequest{u"100"_s, u"one"_s, u"2"_s}.build());
    QVERIFY(boss->waitForLine(u"blk"_s, u"max teams 2 to"_s));

    boss->sendRaw(Protocol::TournamentCreateRequest{u"100"_s, u"4"_s, u"2"_s}.build());
    QVERIFY(annie->waitForLine(u"ann"_s, u"A tournament is open: entry fee 100, up to 4 teams of 2 players."_s));
    info = boss->waitForTag(Tag::Tif);
    QVERIFY(info);
    // The player limit is worked out from the request: 4 teams of 2 make 8.
    QCOMPARE(info->fields(), (QStringList{u"100"_s, u"0"_s, u"0 of 4"_s, u"0 of 8"_s}));

    // The blanks around the password are part of it. Bobby's attempt without them is refused,
    // while the team name is found in any case, as his second attempt with "red" shows.
    annie->sendRaw(Protocol::TeamJoinRequest{u"Red"_s, u" secret "_s}.build());
    QVERIFY(annie->waitForLine(u"pln"_s, u"You have created team Red"_s));
    bobby->sendRaw(Protocol::TeamJoinRequest{u"Red"_s, u"secret"_s}.build());
    QVERIFY(bobby->waitForLine(u"blk"_s, u"Wrong password for team Red."_s));
    bobby->sendRaw(Protocol::TeamJoinRequest{u"red"_s, u" secret "_s}.build());
    QVERIFY(bobby->waitForLine(u"pln"_s, u"You have joined team Red."_s));
    QVERIFY(annie->waitForLine(u"pln"_s, u"Bobby has joined team Red."_s));
    carla->sendRaw(Protocol::TeamJoinRequest{u"Red"_s, u" secret "_s}.build());
    QVERIFY(carla->waitForLine(u"blk"_s, u"Team Red is full."_s));
    carla->sendRaw(Protocol::TeamJoinRequest{u"Blue"_s, u"pw"_s}.build());
    QVERIFY(carla->waitForLine(u"pln"_s, u"You have created team Blue"_s));
    info = carla->waitForTag(Tag::Tif);
    QVERIFY(info);
    // Three players have paid 100 each, Annie and Bobby for Red and Carla for Blue, hence a purse
    // of 300. The wait takes the oldest such message in Carla's record, so it relies on none
    // having reached her before she joined.
    QCOMPARE(info->fields(), (QStringList{u"100"_s, u"300"_s, u"2 of 4"_s, u"3 of 8"_s}));
    const auto names = carla->waitForTag(Tag::Tdd);
    QVERIFY(names);
    QCOMPARE(names->fields(), (QStringList{u"Red"_s, u"Blue"_s}));

    dora->sendRaw(Protocol::TeamJoinRequest{u"Green"_s, u"pw"_s}.build());
    QVERIFY(dora->waitForLine(u"pln"_s, u"You have created team Green"_s));
    dora->send(Tag::Tdb);
    QVERIFY(dora->waitForLine(u"pln"_s, u"Team Green has been disbanded."_s));

    bobby->send(Tag::Tkp, u"Annie"_s);
    QVERIFY(bobby->waitForLine(u"blk"_s, u"Only a team's captain can kick its players."_s));
    bobby->send(Tag::Tdb);
    QVERIFY(bobby->waitForLine(u"blk"_s, u"Only the captain of team Red can disband it."_s));
    // Earlier team lists leave the record, so the one checked below is from after the kick. It
    // must show neither Bobby nor the disbanded team Green.
    annie->clear();
    annie->send(Tag::Tkp, u"Bobby"_s); // the row's text, trimmed by the client
    QVERIFY(bobby->waitForLine(u"pln"_s, u"You have been removed from team Red."_s));
    const auto teams = annie->waitForTag(Tag::Ttm);
    QVERIFY(teams);
    QCOMPARE(teams->records(), (QStringList{u"Team Red (1 of 2 players)"_s, u"    Annie"_s,
                                            u"Team Blue (1 of 2 players)"_s, u"    Carla"_s}));

    // The tournament game: only team players may join it, and its winner's team takes the purse.
    boss->send(Tag::Tst);
    QVERIFY(dora->waitForLine(u"ann"_s, u"The next game is the tournament game"_s));
    dora->send(Tag::Jon);
    QVERIFY(dora->waitForLine(u"blk"_s, u"only players of a tournament team"_s));
    // Annie and Carla are the only team players left, and two are enough to start the game. Bobby
    // lost his place with the kick and could not join this one.
    QVERIFY(joinAndStart({annie.get(), carla.get()}));
    dora->send(Tag::Jon); // the next game after the tournament game is open to everyone
    QVERIFY(dora->waitForLine(u"pln"_s, u"You are in the next game"_s));

    for (int level = 1; level <= 4; ++level)
        QVERIFY(annie->research(2, level));
    for (int level = 1; level <= 4; ++level)
        QVERIFY(annie->research(3, level));
    QVERIFY(annie->research(5, 5));
    // The purse follows the teams as they stand: Bobby's removal brings it from 300 down to 200,
    // the fees of Annie and Carla. Bobby is in neither the game nor a team, so hearing the line
    // shows that it goes beyond the players.
    QVERIFY(bobby->waitForLine(u"ann"_s, u"Team Red wins the tournament and its purse of 200!"_s));
    boss->send(Tag::Tif);
    // Matched by content and not just by tag, because the boss's record may still hold tournament
    // messages from before the end.
    info = boss->waitFor([](const ServerMessage &m) { return m.tag == Tag::Tif && m.fields().value(0) == u"No tournament"_s; });
    QVERIFY(info);
}

BRISKLORE_TEST_MAIN(tst_DevServerGame)
#include "tst_devserver_game.moc"
