// The development server's command line, its award and colour figures, and the worker that
// derives password keys.

#include "devserver/KeyWorker.h"
#include "devserver/ServerOptions.h"
#include "devserver/Statistics.h"
#include "session/Connection.h"
#include "support/TestMain.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// The parsing tests hand ServerOptions::parse() a program name and arguments directly, so no
// server process is started. The worker tests hold their jobs on a semaphore, which lets them look
// at the queue while work is under way.
class tst_DevServerUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseOptions_data();
    void parseOptions();
    void timeToLogIn();
    void rejectedOptions_data();
    void rejectedOptions();
    void newsFromFile();
    void awardCodes_data();
    void awardCodes();
    void keyWorkerRunsOffTheEventLoop();
    void keyWorkerServesSourcesInTurn();
    void keyWorkerAdmitsAndCancels();
};

// Each row spells out the whole result, not just what its arguments change, so an option that
// disturbs another one's default is noticed.
void tst_DevServerUnits::parseOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("admins");
    QTest::addColumn<int>("tickMs");
    QTest::addColumn<int>("startDelayMs");
    QTest::addColumn<int>("startPlayers");
    QTest::addColumn<int>("gameTicks");

    QTest::newRow("defaults") << QStringList{} << u"127.0.0.1"_s << 7678 << QStringList{} << 1000 << 5000 << 0 << 300;
    QTest::newRow("listen and port") << QStringList{u"--listen"_s, u"0.0.0.0"_s, u"--port"_s, u"9000"_s}
                                     << u"0.0.0.0"_s << 9000 << QStringList{} << 1000 << 5000 << 0 << 300;
    QTest::newRow("ipv6 and free port") << QStringList{u"--listen=::1"_s, u"--port=0"_s} << u"::1"_s << 0
                                        << QStringList{} << 1000 << 5000 << 0 << 300;
    // A repeated --admin adds a name instead of replacing the one before, and the order given is
    // kept.
    QTest::newRow("two admins, lower-cased")
        << QStringList{u"--admin"_s, u"Boss"_s, u"--admin"_s, u"Chief"_s} << u"127.0.0.1"_s << 7678
        << QStringList{u"boss"_s, u"chief"_s} << 1000 << 5000 << 0 << 300;
    // A start delay of 0 is accepted, unlike a tick length of 0, which rejectedOptions() expects
    // to fail.
    QTest::newRow("development timings")
        << QStringList{u"--tick-ms"_s, u"5"_s, u"--start-delay-ms"_s, u"0"_s, u"--start-players"_s, u"2"_s,
                       u"--game-ticks"_s, u"20"_s}
        << u"127.0.0.1"_s << 7678 << QStringList{} << 5 << 0 << 2 << 20;
    // The limit is on the length of the game in seconds, ticks times tick length: 32767 ticks of
    // 1000 ms are 32767 seconds, the last value accepted. One tick more is among the rejected
    // rows.
    QTest::newRow("the longest game the clock shows")
        << QStringList{u"--game-ticks"_s, u"32767"_s} << u"127.0.0.1"_s << 7678 << QStringList{} << 1000 << 5000 << 0
        << 32767;
    // 9 ticks of 3600000 ms are 32400 seconds, still under 32767, so a very long tick is fine as
    // long as the product fits.
    QTest::newRow("long ticks, few of them")
        << QStringList{u"--tick-ms"_s, u"3600000"_s, u"--game-ticks"_s, u"9"_s} << u"127.0.0.1"_s << 7678
        << QStringList{} << 3600000 << 5000 << 0 << 9;
}

void tst_DevServerUnits::parseOptions()
{
    QFETCH(QStringList, arguments);
    ServerOptions options;
    QString text;
    QCOMPARE(ServerOptions::parse(QStringList{u"brisklore-devserver"_s} + arguments, options, text),
             ServerOptions::Outcome::Run);
    QFETCH(QString, address);
    QCOMPARE(options.address, QHostAddress(address));
    // QTEST needs the very type of the column, hence the int; the address above is compared by
    // hand because its column holds text.
    QTEST(int(options.port), "port");
    QTEST(options.admins, "admins");
    QTEST(options.timing.tickMs, "tickMs");
    QTEST(options.timing.startDelayMs, "startDelayMs");
    QTEST(options.timing.startPlayers, "startPlayers");
    QTEST(options.timing.gameTicks, "gameTicks");
    // None of the rows gives --news, so each must end up with the built-in text.
    QCOMPARE(options.news, ServerOptions::builtInNews());
}

void tst_DevServerUnits::timeToLogIn()
{
    // A connection has 30 seconds to log in (tools/devserver/README.md), as long as the client
    // waits for the reply to its log-in once connected (one tick a second up to the last): a
    // client that gave up leaves no connection behind for longer.
    ServerOptions options;
    QString text;
    QCOMPARE(ServerOptions::parse({u"brisklore-devserver"_s}, options, text), ServerOptions::Outcome::Run);
    QCOMPARE(options.logInTimeoutMs, 30'000);
    // Ties the server's limit to the client's constant: with 30'000 the last tick has to be 29, as
    // (29 + 1) * 1000. Changing one side alone fails here.
    QCOMPARE(options.logInTimeoutMs, (Connection::LoginReplyTimeoutTick + 1) * 1000);
}

// The reason is a piece of the message expected, so a row cannot pass by being refused for some
// other cause.
void tst_DevServerUnits::rejectedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("port too large") << QStringList{u"--port"_s, u"70000"_s} << u"--port"_s;
    QTest::newRow("port not a number") << QStringList{u"--port"_s, u"http"_s} << u"--port"_s;
    QTest::newRow("host name instead of address") << QStringList{u"--listen"_s, u"localhost"_s} << u"--listen"_s;
    QTest::newRow("tick of zero") << QStringList{u"--tick-ms"_s, u"0"_s} << u"--tick-ms"_s;
    QTest::newRow("game longer than the clock") << QStringList{u"--game-ticks"_s, u"32768"_s} << u"game clock"_s;
    // 10 ticks of an hour make 36000 seconds, over the 32767 allowed, though each number is
    // accepted in other company.
    QTest::newRow("ticks too long for their number")
        << QStringList{u"--tick-ms"_s, u"3600000"_s, u"--game-ticks"_s, u"10"_s} << u"36000 seconds"_s;
    // Here the ticks are short but many: 33 ms times 1000000 is 33000 seconds, again just too
    // long.
    QTest::newRow("the most ticks, fast") << QStringList{u"--tick-ms"_s, u"33"_s, u"--game-ticks"_s, u"1000000"_s}
                                          << u"33000 seconds"_s;
    QTest::newRow("negative start delay") << QStringList{u"--start-delay-ms=-1"_s} << u"--start-delay-ms"_s;
    QTest::newRow("start players not a number") << QStringList{u"--start-players"_s, u"two"_s} << u"--start-players"_s;
    // The name is a single blank, which counts as no name.
    QTest::newRow("empty admin") << QStringList{u"--admin"_s, u" "_s} << u"--admin"_s;
    QTest::newRow("missing news file") << QStringList{u"--news"_s, u"/nonexistent/news.txt"_s} << u"news file"_s;
    QTest::newRow("unknown option") << QStringList{u"--fast"_s} << u"fast"_s;
    // Even the default port number is refused when no option introduces it.
    QTest::newRow("stray argument") << QStringList{u"7678"_s} << u"7678"_s;
}

void tst_DevServerUnits::rejectedOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    ServerOptions options;
    // A value that is neither the default nor in any row, so that options reset to their defaults
    // would show as well as options half filled in.
    options.port = 1234;
    QString text;
    QCOMPARE(ServerOptions::parse(QStringList{u"brisklore-devserver"_s} + arguments, options, text),
             ServerOptions::Outcome::Error);
    QVERIFY2(text.contains(reason), qPrintable(text));
    QCOMPARE(options.port, quint16(1234)); // a failed parse leaves the options alone
}

void tst_DevServerUnits::newsFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"news.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // UTF-8 text with line breaks, and separator bytes that must not reach the wire as such.
    file.write("Caf\xc3\xa9 opens\nSecond\x01line\x02!");
    file.close();

    ServerOptions options;
    QString text;
    QCOMPARE(ServerOptions::parse({u"brisklore-devserver"_s, u"--news"_s, path}, options, text),
             ServerOptions::Outcome::Run);
    // The line break and the é survive, while the bytes 1 and 2 each turn into a space, which
    // leaves one before the exclamation mark.
    QCOMPARE(options.news, u"Café opens\nSecond line !"_s);

    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte over the limit. Opening for writing has emptied the file, so nothing of the first
    // text counts towards the size.
    file.write(QByteArray(ServerOptions::NewsLimit + 1, 'n'));
    file.close();
    QCOMPARE(ServerOptions::parse({u"brisklore-devserver"_s, u"--news"_s, path}, options, text),
             ServerOptions::Outcome::Error);
    QVERIFY2(text.contains(u"larger"_s), qPrintable(text));
}

// Research and wins feed one score, which gives a colour code; wins, destroyed and blocks each
// have codes of their own. Of each kind only the highest tier reached is listed.
void tst_DevServerUnits::awardCodes_data()
{
    QTest::addColumn<qint64>("research");
    QTest::addColumn<qint64>("wins");
    QTest::addColumn<qint64>("destroyed");
    QTest::addColumn<qint64>("blocks");
    QTest::addColumn<QList<int>>("codes");


    // 24 appears only when there is nothing else to list: the rows for destroyed and blocks have
    // no colour code, yet no 24 either.
    QTest::newRow("nothing yet") << 0ll << 0ll << 0ll << 0ll << QList<int>{24};
    QTest::newRow("just short of orange") << 999ll << 0ll << 0ll << 0ll << QList<int>{24};
    QTest::newRow("orange") << 1000ll << 0ll << 0ll << 0ll << QList<int>{21};
    QTest::newRow("red, not orange as well") << 15230ll << 0ll << 0ll << 0ll << QList<int>{6};
    QTest::newRow("light blue") << 25000ll << 0ll << 0ll << 0ll << QList<int>{22};
    QTest::newRow("gold") << 1000000ll << 0ll << 0ll << 0ll << QList<int>{1};
    // With no research at all, one win lifts the score to the tier that 1000 research points
    // reach, and adds its own code 11. The colour comes first although 21 is the larger number.
    QTest::newRow("one win scores orange") << 0ll << 1ll << 0ll << 0ll << QList<int>{21, 11};
    QTest::newRow("ten wins") << 0ll << 10ll << 0ll << 0ll << QList<int>{6, 10};
    QTest::newRow("wreckage") << 0ll << 0ll << 50ll << 0ll << QList<int>{16};
    QTest::newRow("barrier") << 0ll << 0ll << 0ll << 25ll << QList<int>{20};
    // Codes do not rise or fall with the tier: 25 blocks give 20, 50 give 23 and 100 give 19.
    QTest::newRow("obstacle, numbered after the others") << 0ll << 0ll << 0ll << 50ll << QList<int>{23};
    QTest::newRow("one of every tier, in tier order")
        << 48000ll << 3ll << 120ll << 100ll << QList<int>{5, 11, 15, 19};
}

void tst_DevServerUnits::awardCodes()
{
    PlayerRecord record;
    QFETCH(qint64, research);
    QFETCH(qint64, wins);
    QFETCH(qint64, destroyed);
    QFETCH(qint64, blocks);
    record.research = research;
    record.wins = wins;
    record.destroyed = destroyed;
    record.blocks = blocks;
    // The lists are compared element by element, so the order of the codes matters too.
    QTEST(Statistics::awardCodes(record), "codes");
}

// The work must run on another thread and its report must come back on the thread of the test,
// whose event loop stays free meanwhile.
void tst_DevServerUnits::keyWorkerRunsOffTheEventLoop()
{
    KeyWorker worker(1);
    QSemaphore release;
    QThread *workThread = nullptr;
    QThread *doneThread = nullptr;
    bool ran = false;
    worker.submit({u"a"_s, {},
                   [&] {
                       workThread = QThread::currentThread();
                       // The time limit keeps the work from blocking for ever when a check fails
                       // before release() is reached.
                       release.tryAcquire(1, 10000); // until the test has seen the event loop turn
                   },
                   [&](bool r) {
                       ran = r;
                       doneThread = QThread::currentThread();
                   }});
    // While the work waits, timers still fire and nothing is reported.
    int fired = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&fired] { ++fired; });
    turns.start(1);
    QTRY_VERIFY(fired >= 5);
    QVERIFY(!doneThread);
    QCOMPARE(worker.running(), 1);
    release.release();
    QTRY_VERIFY(doneThread);
    QVERIFY(ran);
    // workThread is set on the other thread, so it is read only after the report has arrived.
    QVERIFY(workThread && workThread != QThread::currentThread());
    QCOMPARE(doneThread, QThread::currentThread());
    QCOMPARE(worker.running(), 0);
}

void tst_DevServerUnits::keyWorkerServesSourcesInTurn()
{
    KeyWorker worker(1);
    QSemaphore release;
    QStringList order;
    const auto job = [&](const QString &source, const QString &name) {
        // Each job uses up one permit of the semaphore and notes its name when it is reported.
        return KeyWorker::Job{source, {}, [&release] { release.tryAcquire(1, 10000); }, [&order, name](bool) { order << name; }};
    };
    // One address sends many, another one: the second waits for one job of the first, not all.
    for (const QString &name : {u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s})
        worker.submit(job(u"10.0.0.1"_s, name));
    worker.submit(job(u"10.0.0.2"_s, u"B1"_s));
    // Submitting only queues: even the first job still counts as waiting here.
    QCOMPARE(worker.waiting(), 5);
    release.release(5);
    QTRY_COMPARE(order.size(), 5);
    // The turn passes from address to address, so B1, sent last, goes second; A2 to A4 follow once
    // the other address has nothing left.
    QCOMPARE(order, (QStringList{u"A1"_s, u"B1"_s, u"A2"_s, u"A3"_s, u"A4"_s}));
}

void tst_DevServerUnits::keyWorkerAdmitsAndCancels()
{
    KeyWorker worker(1);
    QSemaphore release;
    QStringList done;
    // Atomic because the jobs count on the worker's thread while the test reads it on its own.
    QAtomicInt worked = 0;
    // Without an admit function a job runs unasked. One that returns false skips the work, but
    // done is still called, with false.
    const auto job = [&](const QString &name, std::function<bool()> admit = {}) {
        return KeyWorker::Job{u"a"_s, std::move(admit),
                              [&] {
                                  worked.fetchAndAddRelaxed(1);
                                  release.tryAcquire(1, 10000);
                              },
                              [&done, name](bool ran) { done << name + (ran ? u" ran"_s : u" refused"_s); }};
    };
    const KeyWorker::JobId running = worker.submit(job(u"running"_s));
    const KeyWorker::JobId waiting = worker.submit(job(u"waiting"_s));
    worker.submit(job(u"refused"_s, [] { return false; }));
    worker.submit(job(u"admitted"_s, [] { return true; }));
    // Only once the first job is under way do the two cancels below meet different cases, one job
    // running and one still queued.
    QTRY_COMPARE(worker.running(), 1);
    worker.cancel(running); // its work goes on, unheard
    worker.cancel(waiting); // never starts
    // Two permits are enough, for "running" and "admitted": the other two never get as far as the
    // semaphore.
    release.release(2);
    QTRY_COMPARE(done.size(), 2);
    // Neither cancelled job is reported, not even the one whose work was finished.
    QCOMPARE(done, (QStringList{u"refused refused"_s, u"admitted ran"_s}));
    QCOMPARE(worked.loadRelaxed(), 2); // "running" and "admitted"
    // Cancelled and refused jobs must not stay in the counts.
    QCOMPARE(worker.waiting() + worker.running(), 0);
}

BRISKLORE_TEST_MAIN(tst_DevServerUnits)
#include "tst_devserver_units.moc"
