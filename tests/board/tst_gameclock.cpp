// The game clock on the real main window, driven by its own TickTimer. The tests shorten the
// timer's interval so that a minute of game time passes quickly; the label logic is untouched.
#include "board/GameClock.h"
#include "support/PostedMarker.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <functional>

class tst_GameClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsStopped();
    void countdown_data();
    void countdown();
    void restartWhileRunning();
    void resetFreezesTheLabel();
};

using LabelsAtTicks = QMap<int, QString>; // tick number -> label text after it

namespace {

// What one tick left behind.
struct Tick
{
    QString label;
    qint16 seconds;
    bool running;
};

// Records every tick of the clock; the callback may act on the clock between two ticks.
class TickRecorder
{
public:
    explicit TickRecorder(ClientFixture &f, std::function<void(int)> afterTick = {})
        : m_f(f), m_afterTick(std::move(afterTick))
    {
        QTimer *timer = f.tickTimer();
        timer->setInterval(1);
        // Connected after the clock's own handler, so each record sees the tick's result.
        QObject::connect(timer, &QTimer::timeout, &m_context, [this] {
            ticks.append({m_f.label(QStringLiteral("TickTime"))->text(), m_f.gameClock()->tickSeconds(),
                          m_f.tickTimer()->isActive()});
            if (m_afterTick)
                m_afterTick(int(ticks.size()));
        });
    }

    bool waitForTicks(qsizetype count)
    {
        return QTest::qWaitFor([&] { return ticks.size() >= count || !m_f.tickTimer()->isActive(); }) && ticks.size() >= count;
    }

    QList<Tick> ticks;

private:
    ClientFixture &m_f;
    std::function<void(int)> m_afterTick;
    QObject m_context;
};

} // namespace

void tst_GameClock::startsStopped()
{
    ClientFixture f;
    QTimer *timer = f.tickTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isActive());
    QCOMPARE(f.label(QStringLiteral("TickTime"))->text(), QStringLiteral("Tick Time - 0:00"));

    // Starting sets the count and the timer; the label waits for the first tick.
    f.window.StartGameClock(90);
    QVERIFY(timer->isActive());
    QCOMPARE(f.gameClock()->tickSeconds(), qint16(90));
    QCOMPARE(f.label(QStringLiteral("TickTime"))->text(), QStringLiteral("Tick Time - 0:00"));
}

void tst_GameClock::countdown_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("ticks");           // how many ticks to watch
    QTest::addColumn<LabelsAtTicks>("labels");
    QTest::addColumn<int>("stopsAt");         // the tick that stops the timer, 0 if none seen

    QTest::newRow("90 seconds")
        << 90 << 91
        << LabelsAtTicks{{1, QStringLiteral("1:29")}, {30, QStringLiteral("1:00")}, {89, QStringLiteral("0:01")},
                              {90, QStringLiteral("0:00")}, {91, QStringLiteral("0:00")}}
        << 91;
    QTest::newRow("0 seconds") << 0 << 1 << LabelsAtTicks{{1, QStringLiteral("0:00")}} << 1;
    QTest::newRow("negative") << -5 << 1 << LabelsAtTicks{{1, QStringLiteral("0:00")}} << 1;
    QTest::newRow("lowest 16-bit value") << -32768 << 1 << LabelsAtTicks{{1, QStringLiteral("0:00")}} << 1;
    QTest::newRow("1 second") << 1 << 2 << LabelsAtTicks{{1, QStringLiteral("0:00")}, {2, QStringLiteral("0:00")}} << 2;
    QTest::newRow("600 seconds") << 600 << 2 << LabelsAtTicks{{1, QStringLiteral("9:59")}, {2, QStringLiteral("9:58")}} << 0;
    QTest::newRow("3601 seconds") << 3601 << 2 << LabelsAtTicks{{1, QStringLiteral("60:00")}, {2, QStringLiteral("59:59")}} << 0;
    QTest::newRow("highest 16-bit value") << 32767 << 1 << LabelsAtTicks{{1, QStringLiteral("546:06")}} << 0;
    QTest::newRow("ten seconds passing a minute boundary")
        << 70 << 11 << LabelsAtTicks{{9, QStringLiteral("1:01")}, {10, QStringLiteral("1:00")}, {11, QStringLiteral("0:59")}} << 0;
}

void tst_GameClock::countdown()
{
    QFETCH(int, start);
    QFETCH(int, ticks);
    QFETCH(LabelsAtTicks, labels);
    QFETCH(int, stopsAt);

    ClientFixture f;
    TickRecorder recorder(f);
    f.window.StartGameClock(qint16(start));
    QVERIFY2(recorder.waitForTicks(ticks), qPrintable(QString::number(recorder.ticks.size()) + u" ticks seen"));

    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        QCOMPARE(recorder.ticks.at(it.key() - 1).label, QStringLiteral("Tick Time - ") + it.value());
    for (int i = 0; i < ticks; ++i) {
        const bool shouldRun = stopsAt == 0 || i + 1 < stopsAt;
        QVERIFY2(recorder.ticks.at(i).running == shouldRun, qPrintable(u"tick " + QString::number(i + 1)));
        // TickSeconds counts down to 0 and stays there; a negative start is left as it is.
        const int seconds = start > 0 ? qMax(start - (i + 1), 0) : start;
        QCOMPARE(recorder.ticks.at(i).seconds, qint16(seconds));
    }
    if (stopsAt) {
        // A stopped clock ticks no more.
        QVERIFY(!f.tickTimer()->isActive());
        QVERIFY(PostedMarker::handled());
        QCOMPARE(recorder.ticks.size(), qsizetype(stopsAt));
        QCOMPARE(f.label(QStringLiteral("TickTime"))->text(), QStringLiteral("Tick Time - 0:00"));
    }
}

// A new start while the clock runs replaces the count and keeps the clock running in its rhythm:
// the next tick comes when it was due, not a whole interval after the new start.
void tst_GameClock::restartWhileRunning()
{
    ClientFixture f;
    TickRecorder recorder(f);
    QTimer *timer = f.tickTimer();
    timer->setInterval(400);
    f.window.StartGameClock(90);
    QVERIFY(recorder.waitForTicks(2));
    QCOMPARE(recorder.ticks.at(1).label, QStringLiteral("Tick Time - 1:28"));

    // Half-way to the next tick.
    QTRY_VERIFY(timer->remainingTime() <= 200);
    const int dueIn = timer->remainingTime();
    f.window.StartGameClock(10);
    QVERIFY(timer->isActive());
    QCOMPARE(f.gameClock()->tickSeconds(), qint16(10));
    QVERIFY2(timer->remainingTime() <= dueIn,
             qPrintable(QStringLiteral("next tick in %1 ms, was due in %2 ms").arg(timer->remainingTime()).arg(dueIn)));
    QVERIFY(recorder.waitForTicks(3));
    QCOMPARE(recorder.ticks.at(2).label, QStringLiteral("Tick Time - 0:09"));
}

// Clearing the board during a running clock stops it; the label keeps the time it showed.
void tst_GameClock::resetFreezesTheLabel()
{
    ClientFixture f;
    TickRecorder recorder(f, [&](int tick) {
        if (tick == 5)
            f.window.ResetLights();
    });
    f.window.StartGameClock(90);
    QVERIFY(recorder.waitForTicks(5));
    QVERIFY(!f.tickTimer()->isActive());
    QVERIFY(PostedMarker::handled());
    QCOMPARE(recorder.ticks.size(), qsizetype(5));
    QCOMPARE(f.label(QStringLiteral("TickTime"))->text(), QStringLiteral("Tick Time - 1:25"));
    QCOMPARE(f.gameClock()->tickSeconds(), qint16(85));

    // The next start runs on from the new count.
    f.window.StartGameClock(30);
    QVERIFY(recorder.waitForTicks(6));
    QCOMPARE(recorder.ticks.at(5).label, QStringLiteral("Tick Time - 0:29"));
}

BRISKLORE_TEST_MAIN(tst_GameClock)
#include "tst_gameclock.moc"
