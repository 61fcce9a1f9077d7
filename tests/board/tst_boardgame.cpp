// One game end to end: the scripted server logs the client in and sends the game's messages;
// the real main window's board, clock, points label and sounds follow them, and with "Auto Ready"
// checked the cleared board asks for the next game.
#include "board/GameClock.h"
#include "board/GameSounds.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class tst_BoardGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWholeGame();
};

namespace {
QString fields(std::initializer_list<QString> values)
{
    QString payload;
    for (const QString &v : values)
        payload += v + QChar(Wire::FieldSeparator);
    return payload;
}
} // namespace

void tst_BoardGame::aWholeGame()
{
    ClientFixture f;
    QVERIFY(f.logIn());
    f.server.clearReceived();

    auto *sounds = f.control<GameSounds>(QStringLiteral("GameSounds"));
    QVERIFY(sounds);
    // The test program has no sounds folder beside it: point at the shipped files.
    sounds->setSoundsFolder(QStringLiteral(BRISKLORE_SOUNDS_SOURCE_DIR));
    QSignalSpy played(sounds, &GameSounds::soundRequested);
    f.action(u"mSounds"_s)->setChecked(true);
    f.action(u"mAuto"_s)->setChecked(false);
    QTimer *timer = f.tickTimer();
    QLabel *research = f.label(QStringLiteral("Research"));
    QLabel *tickTime = f.label(QStringLiteral("TickTime"));

    // A clear before the game: nothing to join without "Auto Ready".
    f.server.sendMessage(QStringLiteral("[clr]"));
    f.server.sendMessage(QStringLiteral("[tim]"), QStringLiteral("90"));
    QTRY_VERIFY(timer->isActive());
    QCOMPARE(f.gameClock()->tickSeconds(), qint16(90));
    QCOMPARE(timer->interval(), 1000);
    // One real second later.
    QTRY_COMPARE(tickTime->text(), QStringLiteral("Tick Time - 1:29"));

    f.server.sendMessage(QStringLiteral("[poi]"), QStringLiteral("250"));
    QTRY_COMPARE(research->text(), QStringLiteral("Research Points: 250"));

    // Research reported, one message split across reads, then an attack that takes a branch back.
    f.server.sendMessage(QStringLiteral("[upg]"), fields({QStringLiteral("2"), QStringLiteral("3")}), 3);
    QTRY_COMPARE(f.rowState(2), QStringLiteral("###./##.."));
    f.server.sendMessage(QStringLiteral("[upg]"), fields({QStringLiteral("1"), QStringLiteral("4")}));
    QTRY_COMPARE(f.rowState(1), QStringLiteral("####/####"));
    f.server.sendMessage(QStringLiteral("[att]"), fields({QStringLiteral("1"), QStringLiteral("0")}));
    QTRY_COMPARE(f.rowState(1), QStringLiteral("..../...."));
    QCOMPARE(f.rowState(2), QStringLiteral("###./##.."));

    // A sound that is no number is dropped on its own; the next one plays.
    f.server.sendMessage(QStringLiteral("[sou]"), QStringLiteral("loud"));
    f.server.sendMessage(QStringLiteral("[sou]"), QStringLiteral("5"));
    QTRY_COMPARE(played.size(), 1);
    QCOMPARE(played.at(0).at(0).toString(), QStringLiteral(BRISKLORE_SOUNDS_SOURCE_DIR "/research.wav"));

    // The game ends: the board clears, the clock stops, and "Auto Ready" asks for the next game.
    f.action(u"mAuto"_s)->setChecked(true);
    f.server.sendMessage(QStringLiteral("[clr]"));
    QTRY_VERIFY(f.server.receivedTags().contains(QStringLiteral("[jon]")));
    QVERIFY(!timer->isActive());
    QCOMPARE(research->text(), QStringLiteral("Research Points: 0"));
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(f.rowState(row), QStringLiteral("..../...."));
    const QString frozen = tickTime->text();
    QVERIFY(frozen != QStringLiteral("Tick Time - 0:00"));
    QCOMPARE(f.sentLines(), QStringList{QStringLiteral("[jon]")});
    QCOMPARE(tickTime->text(), frozen);
}

BRISKLORE_TEST_MAIN(tst_BoardGame)
#include "tst_boardgame.moc"
