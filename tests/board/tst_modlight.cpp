// Lighting of the research tree on the real main window: LightBranch and ResetLights as the
// dispatcher calls them, read back from the border widths of the boxes and connectors.
#include "board/BorderBox.h"
#include "board/Connector.h"
#include "board/GameClock.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

class tst_modLight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelsOfEveryRow_data();
    void levelsOfEveryRow();
    void sequences_data();
    void sequences();
    void resetLightsOnAPartlyLitBoard();
};

namespace {

const char *const RowNames[4] = {"Military", "Industry", "Population", "Defense"};

// The expected look of a row at level 0..4: boxes, then connectors 1..4.
const char *const LevelLook[5] = {
    "..../....",
    "#.../....",
    "##../#...",
    "###./##..",
    "####/####",
};

struct Call
{
    qint16 branch;
    qint16 level;
};

} // namespace

Q_DECLARE_METATYPE(Call)

void tst_modLight::levelsOfEveryRow_data()
{
    QTest::addColumn<int>("branch");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("look");
    for (int branch = 1; branch <= 4; ++branch) {
        for (int level = 0; level <= 4; ++level) {
            QTest::addRow("%s level %d", RowNames[branch - 1], level)
                << branch << level << QString::fromLatin1(LevelLook[level]);
        }
    }
}

// Every row at every level, lit from a fully lit and from an unlit row, so that each element is
// seen both switched on and switched off.
void tst_modLight::levelsOfEveryRow()
{
    QFETCH(int, branch);
    QFETCH(int, level);
    QFETCH(QString, look);

    ClientFixture f;
    f.window.LightBranch(qint16(branch), qint16(level));
    QCOMPARE(f.rowState(branch), look);

    f.window.LightBranch(qint16(branch), 4);
    f.window.LightBranch(qint16(branch), qint16(level));
    QCOMPARE(f.rowState(branch), look);
}

void tst_modLight::sequences_data()
{
    QTest::addColumn<QList<Call>>("calls");
    QTest::addColumn<QStringList>("rows"); // Military, Industry, Population, Defense afterwards

    const QString none = QStringLiteral("..../....");
    const QString full = QStringLiteral("####/####");

    QTest::newRow("lowering a level unlights what lies above")
        << QList<Call>{{3, 4}, {3, 2}} << QStringList{none, none, QStringLiteral("##../#..."), none};
    QTest::newRow("lighting one branch leaves the others")
        << QList<Call>{{1, 4}, {2, 1}, {3, 3}, {4, 3}}
        << QStringList{full, QStringLiteral("#.../...."), QStringLiteral("###./##.."), QStringLiteral("###./##..")};
    QTest::newRow("unlighting one branch leaves the others")
        << QList<Call>{{1, 4}, {2, 4}, {3, 4}, {4, 4}, {2, 0}} << QStringList{full, none, full, full};
    // Only the codes 1 to 4 have a row; any other code lights nothing and unlights nothing.
    QTest::newRow("branch 0 lights nothing")
        << QList<Call>{{1, 1}, {0, 3}} << QStringList{QStringLiteral("#.../...."), none, none, none};
    QTest::newRow("Golden Knowledge's code 5 lights nothing")
        << QList<Call>{{5, 5}} << QStringList{none, none, none, none};
    QTest::newRow("code 5 leaves a lit Defense row as it is")
        << QList<Call>{{4, 2}, {5, 0}, {5, 4}} << QStringList{none, none, none, QStringLiteral("##../#...")};
    QTest::newRow("a negative code lights nothing")
        << QList<Call>{{2, 2}, {-1, 2}} << QStringList{none, QStringLiteral("##../#..."), none, none};
    QTest::newRow("the largest code lights nothing")
        << QList<Call>{{4, 4}, {32767, 1}} << QStringList{none, none, none, full};
    // Levels beyond the tree: above 4 every row is fully lit, below 0 fully unlit.
    QTest::newRow("level above 4 lights every row fully")
        << QList<Call>{{1, 5}, {2, 9}, {3, 5}, {4, 32767}} << QStringList{full, full, full, full};
    QTest::newRow("negative level unlights the row")
        << QList<Call>{{3, 4}, {3, -2}, {1, 3}} << QStringList{QStringLiteral("###./##.."), none, none, none};
}

void tst_modLight::sequences()
{
    QFETCH(QList<Call>, calls);
    QFETCH(QStringList, rows);

    ClientFixture f;
    for (const Call &call : calls)
        f.window.LightBranch(call.branch, call.level);
    QStringList actual;
    for (int row = 1; row <= 4; ++row)
        actual << f.rowState(row);
    QCOMPARE(actual, rows);
}

// Everything goes back to thin, the clock stops with its label frozen, the points read 0.
void tst_modLight::resetLightsOnAPartlyLitBoard()
{
    ClientFixture f;
    QTimer *timer = f.tickTimer();
    QVERIFY(timer);
    QLabel *tickTime = f.label(QStringLiteral("TickTime"));
    QLabel *research = f.label(QStringLiteral("Research"));
    QVERIFY(tickTime && research);

    f.window.LightBranch(1, 4);
    f.window.LightBranch(2, 2);
    f.window.LightBranch(4, 3);
    f.window.ShowResearchPoints(250);
    tickTime->setText(QStringLiteral("Tick Time - 1:05"));
    f.window.StartGameClock(65);
    QVERIFY(timer->isActive());

    f.window.ResetLights();

    for (int row = 1; row <= 4; ++row)
        QCOMPARE(f.rowState(row), QStringLiteral("..../...."));
    QVERIFY(!timer->isActive());
    QCOMPARE(research->text(), QStringLiteral("Research Points: 0"));
    QCOMPARE(tickTime->text(), QStringLiteral("Tick Time - 1:05"));
    QCOMPARE(f.gameClock()->tickSeconds(), qint16(65));

    // The circle and the pictures are not part of the lighting.
    auto *circle = f.control<BorderBox>(QStringLiteral("Shape1"));
    QVERIFY(circle);
    QCOMPARE(circle->borderWidth(), 1);
}

BRISKLORE_TEST_MAIN(tst_modLight)
#include "tst_modlight.moc"
