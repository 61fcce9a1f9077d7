// The development server's command line and its award and colour figures.

#include "devserver/ServerOptions.h"
#include "devserver/Statistics.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

class tst_DevServerUnits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseOptions_data();
    void parseOptions();
    void rejectedOptions_data();
    void rejectedOptions();
    void newsFromFile();
    void awardCodes_data();
    void awardCodes();
};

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
    QTest::newRow("two admins, lower-cased")
        << QStringList{u"--admin"_s, u"Boss"_s, u"--admin"_s, u"Chief"_s} << u"127.0.0.1"_s << 7678
        << QStringList{u"boss"_s, u"chief"_s} << 1000 << 5000 << 0 << 300;
    QTest::newRow("development timings")
        << QStringList{u"--tick-ms"_s, u"5"_s, u"--start-delay-ms"_s, u"0"_s, u"--start-players"_s, u"2"_s,
                       u"--game-ticks"_s, u"20"_s}
        << u"127.0.0.1"_s << 7678 << QStringList{} << 5 << 0 << 2 << 20;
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
    QTEST(int(options.port), "port");
    QTEST(options.admins, "admins");
    QTEST(options.timing.tickMs, "tickMs");
    QTEST(options.timing.startDelayMs, "startDelayMs");
    QTEST(options.timing.startPlayers, "startPlayers");
    QTEST(options.timing.gameTicks, "gameTicks");
    QCOMPARE(options.news, ServerOptions::builtInNews());
}

void tst_DevServerUnits::rejectedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("port too large") << QStringList{u"--port"_s, u"70000"_s} << u"--port"_s;
    QTest::newRow("port not a number") << QStringList{u"--port"_s, u"http"_s} << u"--port"_s;
    QTest::newRow("host name instead of address") << QStringList{u"--listen"_s, u"localhost"_s} << u"--listen"_s;
    QTest::newRow("tick of zero") << QStringList{u"--tick-ms"_s, u"0"_s} << u"--tick-ms"_s;
    QTest::newRow("negative start delay") << QStringList{u"--start-delay-ms=-1"_s} << u"--start-delay-ms"_s;
    QTest::newRow("start players not a number") << QStringList{u"--start-players"_s, u"two"_s} << u"--start-players"_s;
    QTest::newRow("empty admin") << QStringList{u"--admin"_s, u" "_s} << u"--admin"_s;
    QTest::newRow("missing news file") << QStringList{u"--news"_s, u"/nonexistent/news.txt"_s} << u"news file"_s;
    QTest::newRow("unknown option") << QStringList{u"--fast"_s} << u"fast"_s;
    QTest::newRow("stray argument") << QStringList{u"7678"_s} << u"7678"_s;
}

void tst_DevServerUnits::rejectedOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    ServerOptions options;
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
    QCOMPARE(options.news, u"Café opens\nSecond line !"_s);

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(ServerOptions::NewsLimit + 1, 'n'));
    file.close();
    QCOMPARE(ServerOptions::parse({u"brisklore-devserver"_s, u"--news"_s, path}, options, text),
             ServerOptions::Outcome::Error);
    QVERIFY2(text.contains(u"larger"_s), qPrintable(text));
}

void tst_DevServerUnits::awardCodes_data()
{
    QTest::addColumn<qint64>("research");
    QTest::addColumn<qint64>("wins");
    QTest::addColumn<qint64>("destroyed");
    QTest::addColumn<qint64>("blocks");
    QTest::addColumn<QList<int>>("codes");


    QTest::newRow("nothing yet") << 0ll << 0ll << 0ll << 0ll << QList<int>{24};
    QTest::newRow("just short of orange") << 999ll << 0ll << 0ll << 0ll << QList<int>{24};
    QTest::newRow("orange") << 1000ll << 0ll << 0ll << 0ll << QList<int>{21};
    QTest::newRow("red, not orange as well") << 15230ll << 0ll << 0ll << 0ll << QList<int>{6};
    QTest::newRow("light blue") << 25000ll << 0ll << 0ll << 0ll << QList<int>{22};
    QTest::newRow("gold") << 1000000ll << 0ll << 0ll << 0ll << QList<int>{1};
    QTest::newRow("one win scores orange") << 0ll << 1ll << 0ll << 0ll << QList<int>{21, 11};
    QTest::newRow("ten wins") << 0ll << 10ll << 0ll << 0ll << QList<int>{6, 10};
    QTest::newRow("wreckage") << 0ll << 0ll << 50ll << 0ll << QList<int>{16};
    QTest::newRow("barrier") << 0ll << 0ll << 0ll << 25ll << QList<int>{20};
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
    QTEST(Statistics::awardCodes(record), "codes");
}

BRISKLORE_TEST_MAIN(tst_DevServerUnits)
#include "tst_devserver_units.moc"
