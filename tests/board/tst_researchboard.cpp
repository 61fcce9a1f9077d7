// The research board on the real main window: its controls where the layout puts them, picking a
// topic with the right mouse button, and the requests of the pop-up and of the Game menu as the
// scripted server receives them.
#include "board/BorderBox.h"
#include "board/Connector.h"
#include "board/TopicTile.h"
#include "support/PostedMarker.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Each test function builds its own ClientFixture, so the picked topic, the open pop-up and the
// socket start afresh for every data row and the tests can run in any order.
class tst_ResearchBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutOfTheTree();
    void everyTopicHasItsOwnPicture();
    void rightReleaseThenResearchThis_data();
    void rightReleaseThenResearchThis();
    void informationCarriesTheBranchOnly();
    void otherButtonsDoNothing_data();
    void otherButtonsDoNothing();
    void nothingSentUnlessTheSocketIsConnected();
    void enterGame();
    void autoJoin_data();
    void autoJoin();
};

namespace {

// Indexed by row - 1, in the order Military, Industry, Population, Defense; the titles table in
// layoutOfTheTree() keeps the same order and shares the index.
const QColor RowColour[4] = {QColor(0, 255, 0), QColor(255, 0, 0), QColor(0, 255, 255), QColor(0, 0, 255)};

QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Shows the window, so that mouse events and the pop-up behave as on screen.
bool show(ClientFixture &f)
{
    // False means the window was not exposed within the timeout; callers wrap the call in QVERIFY,
    // so that mouse events are not sent to a window that is not on screen.
    f.window.show();
    return QTest::qWaitForWindowExposed(&f.window);
}

} // namespace

void tst_ResearchBoard::layoutOfTheTree()
{
    ClientFixture f;
    // Columns lie 104 pixels apart and rows 72. A 57x41 tile sits 8 pixels inside its 73x57 box on
    // all sides. The circle ends lie on the edges of the 57x57 square at (496, 152): top, left,
    // left, and bottom at y = 152 + 57 - 1 = 208.
    static constexpr int tileLeft[4] = {72, 176, 280, 384};
    static constexpr int boxLeft[4] = {64, 168, 272, 376};
    static constexpr int rowTop[4] = {40, 112, 184, 256};
    static const QPoint circleEnd[4] = {{512, 152}, {496, 168}, {496, 192}, {512, 208}};

    for (int row = 1; row <= 4; ++row) {
        const int middle = rowTop[row - 1] + 32;
        for (int k = 1; k <= 4; ++k) {
            QWidget *tile = f.tile(row, k);
            BorderBox *box = f.box(row, k);
            Connector *line = f.line(row, k);
            // Checked before the pointers are used below; a failure names the row through its tile
            // name.
            QVERIFY2(tile && box && line, ClientFixture::Rows[row - 1].tile);
            QCOMPARE(tile->geometry(), QRect(tileLeft[k - 1], rowTop[row - 1] + 8, 57, 41));
            QCOMPARE(box->geometry(), QRect(boxLeft[k - 1], rowTop[row - 1], 73, 57));
            QCOMPARE(box->colour(), RowColour[row - 1]);
            QCOMPARE(line->colour(), RowColour[row - 1]);
            QCOMPARE(box->borderWidth(), 1);
            QCOMPARE(line->borderWidth(), 1);
            // Connectors 1 to 3 run level from the last pixel column of one box to the left edge
            // of the next: in row 1, connector 1 goes from (64 + 72, 72) = (136, 72) to (168, 72).
            // Connector 4 starts at 376 + 72 = 448 and slants to the circle.
            const QLine expected = k < 4 ? QLine(boxLeft[k - 1] + 72, middle, boxLeft[k], middle)
                                         : QLine(QPoint(448, middle), circleEnd[row - 1]);
            QCOMPARE(line->segment(), expected);
            // The widget covers its whole segment, even drawn at the widest border.
            QVERIFY(line->geometry().contains(expected.p1()) && line->geometry().contains(expected.p2()));
            // Two pixels on every side must remain around the segment, as a wider border would
            // otherwise be clipped by the widget. In rows 3 and 4 the last connector runs upwards
            // (216 to 192, 288 to 208), which gives a rectangle of negative height, hence
            // normalized().
            QVERIFY(line->geometry().adjusted(2, 2, -2, -2).contains(QRect(expected.p1(), expected.p2()).normalized()));
        }
    }

    auto *circle = f.control<BorderBox>(QStringLiteral("Shape1"));
    auto *gold = f.control<TopicTile>(QStringLiteral("GoldKnow"));
    QVERIFY(circle && gold);
    QCOMPARE(circle->geometry(), QRect(496, 152, 57, 57));
    QCOMPARE(circle->shape(), BorderBox::Shape::Circle);
    QCOMPARE(circle->colour(), QColor(255, 255, 0));
    // The picture shares the top left corner of the circle and is two pixels less high.
    QCOMPARE(gold->geometry(), QRect(496, 152, 57, 55));

    for (int i = 0; i < 4; ++i) {
        // The index is appended to the name, so the headings are Label10 to Label13. They stand at
        // x = 80, 184, 288 and 392, 8 pixels right of the left edge of the tiles below them.
        QLabel *heading = f.label(QStringLiteral("Label1") + QString::number(i));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("Level ") + QString::number(i + 1));
        QCOMPARE(heading->pos(), QPoint(80 + 104 * i, 16));
        QCOMPARE(textColour(heading), QColor(Qt::white));
        QCOMPARE(heading->font().family(), QStringLiteral("Comic Sans MS"));
    }
    // Each title stands 24 pixels below the top of its row, for example 40 + 24 = 64 for Military.
    const struct { const char *name; const char *text; QPoint pos; } titles[4] = {
        {"Label2", "Military", {16, 64}}, {"Label3", "Industry", {16, 136}},
        {"Label4", "Population", {8, 208}}, {"Label5", "Defense", {16, 280}},
    };
    for (int r = 0; r < 4; ++r) {
        QLabel *title = f.label(QLatin1String(titles[r].name));
        QVERIFY(title);
        QCOMPARE(title->text(), QLatin1String(titles[r].text));
        QCOMPARE(title->pos(), titles[r].pos);
        QCOMPARE(textColour(title), RowColour[r]);
        QCOMPARE(title->font().family(), QStringLiteral("Comic Sans MS"));
        // The title fits beside its row.
        QVERIFY(title->geometry().right() < 64);
        // The widget's width alone proves little, since a label cuts off text that is too long;
        // the text itself is measured in the label's own font.
        QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= title->width(), titles[r].name);
    }
}

// Seventeen different pictures, each mostly in the colour of its row.
void tst_ResearchBoard::everyTopicHasItsOwnPicture()
{
    ClientFixture f;
    QList<QImage> pictures;
    QList<QWidget *> tiles;
    for (int row = 1; row <= 4; ++row) {
        for (int k = 1; k <= 4; ++k)
            tiles << f.tile(row, k);
    }
    // Added last, after the sixteen tiles of the rows.
    tiles << f.control<QWidget>(QStringLiteral("GoldKnow"));
    for (QWidget *tile : tiles) {
        QVERIFY(tile);
        // grab() renders the widget into a pixmap, so the window need not be shown for this test.
        const QImage image = tile->grab().toImage();
        // Drawn, not empty: a good share of the picture is lit.
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Blue needs a test of its own because qGray() weights it least: pure blue gives
                // 255 * 5 / 32 = 39, below 60, so a Defense picture in plain blue would count as
                // dark. Pure red gives 87 and passes by its grey value.
                if (qGray(image.pixel(x, y)) > 60 || qBlue(image.pixel(x, y)) > 120)
                    ++lit;
            }
        }
        QVERIFY2(lit > image.width() * image.height() / 10, qPrintable(tile->objectName()));
        // Compared with the pictures before it, so each pair is looked at once. The picture is
        // appended after this loop, which keeps it from being compared with itself and keeps
        // pictures and tiles on the same index for the message.
        for (qsizetype i = 0; i < pictures.size(); ++i)
            QVERIFY2(pictures.at(i) != image, qPrintable(tile->objectName() + u" looks like " + tiles.at(i)->objectName()));
        pictures << image;
    }
}

void tst_ResearchBoard::rightReleaseThenResearchThis_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("request");
    // The selection reads branch/level, and the request carries the same two numbers, each
    // followed by a bar. Golden Knowledge stands outside the four rows and has branch 5 and level
    // 5.
    QTest::newRow("Industry level 3") << QStringLiteral("Industry3") << QStringLiteral("2/3") << QStringLiteral("[upg]2|3|");
    QTest::newRow("Golden Knowledge") << QStringLiteral("GoldKnow") << QStringLiteral("5/5") << QStringLiteral("[upg]5|5|");
    QTest::newRow("Military level 1") << QStringLiteral("Military1") << QStringLiteral("1/1") << QStringLiteral("[upg]1|1|");
    QTest::newRow("Population level 2") << QStringLiteral("Pop2") << QStringLiteral("3/2") << QStringLiteral("[upg]3|2|");
    QTest::newRow("Defense level 4") << QStringLiteral("Defense4") << QStringLiteral("4/4") << QStringLiteral("[upg]4|4|");
}

void tst_ResearchBoard::rightReleaseThenResearchThis()
{
    QFETCH(QString, tile);
    QFETCH(QString, selected);
    QFETCH(QString, request);

    ClientFixture f;
    QVERIFY(show(f));
    // Needed before the action is triggered, since requests made without a connection are dropped.
    QVERIFY(f.connectSocket());
    QWidget *target = f.control<QWidget>(tile);
    QVERIFY(target);

    // Away from the tile's corner, so that a menu opened at the corner instead of at the mouse
    // would fail the position check.
    const QPoint at(20, 15);
    QTest::mouseClick(target, Qt::RightButton, {}, at);
    QCOMPARE(f.selectedTopic(), selected);
    QTRY_VERIFY(f.menu(u"mPopMenu"_s)->isVisible());
    // Opened at the mouse.
    QCOMPARE(f.menu(u"mPopMenu"_s)->pos(), target->mapToGlobal(at));
    // The action is triggered directly and not through the menu, so the selection has to outlive
    // the closing of the pop-up.
    f.menu(u"mPopMenu"_s)->hide();

    f.action(u"mResearch"_s)->trigger();
    QCOMPARE(f.sentLines(), QStringList{request});
}

void tst_ResearchBoard::informationCarriesTheBranchOnly()
{
    ClientFixture f;
    QVERIFY(show(f));
    QVERIFY(f.connectSocket());

    // The second pick before choosing an item is the one that counts.
    QTest::mouseClick(f.control<QWidget>(QStringLiteral("Military1")), Qt::RightButton, {}, QPoint(5, 5));
    // Closed so that the wait after the second pick cannot be met by the menu of the first.
    f.menu(u"mPopMenu"_s)->hide();
    QTest::mouseClick(f.control<QWidget>(QStringLiteral("Defense2")), Qt::RightButton, {}, QPoint(5, 5));
    QTRY_VERIFY(f.menu(u"mPopMenu"_s)->isVisible());
    f.menu(u"mPopMenu"_s)->hide();
    QCOMPARE(f.selectedTopic(), QStringLiteral("4/2"));

    f.action(u"mnuInfo"_s)->trigger();
    // The level of the selection 4/2 is left out. Reading the sent lines also uses them up: the
    // next comparison in this test expects the later requests without this one.
    QCOMPARE(f.sentLines(), QStringList{QStringLiteral("[inf]4")});

    QTest::mouseClick(f.control<QWidget>(QStringLiteral("GoldKnow")), Qt::RightButton, {}, QPoint(5, 5));
    f.menu(u"mPopMenu"_s)->hide();
    f.action(u"mnuInfo"_s)->trigger();
    f.action(u"mResearch"_s)->trigger();
    QCOMPARE(f.sentLines(), (QStringList{QStringLiteral("[inf]5"), QStringLiteral("[upg]5|5|")}));
}

void tst_ResearchBoard::otherButtonsDoNothing_data()
{
    // Held as int and cast back to Qt::MouseButton where the event is made.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("pressOnly");
    QTest::newRow("left release") << int(Qt::LeftButton) << false;
    QTest::newRow("middle release") << int(Qt::MiddleButton) << false;
    QTest::newRow("right press without release") << int(Qt::RightButton) << true;
}

void tst_ResearchBoard::otherButtonsDoNothing()
{
    QFETCH(int, button);
    QFETCH(bool, pressOnly);

    ClientFixture f;
    QVERIFY(show(f));
    QVERIFY(f.connectSocket());
    // Picks 3/1 first, so that a wrong pick of Industry4 would show up as 2/4 in the selection and
    // in the request.
    QTest::mouseClick(f.control<QWidget>(QStringLiteral("Pop1")), Qt::RightButton, {}, QPoint(5, 5));
    f.menu(u"mPopMenu"_s)->hide();

    QWidget *other = f.control<QWidget>(QStringLiteral("Industry4"));
    if (pressOnly)
        QTest::mousePress(other, Qt::MouseButton(button), {}, QPoint(5, 5));
    else
        QTest::mouseClick(other, Qt::MouseButton(button), {}, QPoint(5, 5));
    QVERIFY(PostedMarker::handled());
    // A menu that must stay closed gives nothing to wait for, so this check comes after the marker
    // instead of polling.
    QVERIFY(!f.menu(u"mPopMenu"_s)->isVisible());
    QCOMPARE(f.selectedTopic(), QStringLiteral("3/1"));
    // Ends the press with the left button, because a right release is what picks a topic: it would
    // turn the request below into [upg]2|4|.
    if (pressOnly)
        QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(5, 5));

    f.action(u"mResearch"_s)->trigger();
    QCOMPARE(f.sentLines(), QStringList{QStringLiteral("[upg]3|1|")});
}

// Requests while the socket is down, or still connecting, are dropped: a socket that is
// connecting would otherwise send them as soon as it stands.
void tst_ResearchBoard::nothingSentUnlessTheSocketIsConnected()
{
    ClientFixture f;
    QVERIFY(show(f));
    QTest::mouseClick(f.control<QWidget>(QStringLiteral("Industry3")), Qt::RightButton, {}, QPoint(5, 5));
    // The pick works offline too.
    QCOMPARE(f.selectedTopic(), QStringLiteral("2/3"));
    QTRY_VERIFY(f.menu(u"mPopMenu"_s)->isVisible());
    f.menu(u"mPopMenu"_s)->hide();

    f.action(u"mResearch"_s)->trigger();
    f.action(u"mnuInfo"_s)->trigger();
    f.action(u"mnuCity"_s)->trigger();

    f.window.connection().Start();
    // Start() returns before the connection stands; this confirms that the three triggers below
    // really fall into the connecting phase.
    QVERIFY(!f.window.connection().socketConnected());
    f.action(u"mResearch"_s)->trigger();
    f.action(u"mnuInfo"_s)->trigger();
    f.action(u"mnuCity"_s)->trigger();

    QVERIFY(f.server.waitForTag(QStringLiteral("[con]")));
    QTRY_VERIFY(f.window.connection().socketConnected());
    // A request kept back while connecting would reach the server along with the greeting and make
    // the list longer than one.
    const QStringList sent = f.sentLines();
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.first().startsWith(QStringLiteral("[con]")), qPrintable(sent.first()));
    QCOMPARE(f.selectedTopic(), QStringLiteral("2/3"));
}

void tst_ResearchBoard::enterGame()
{
    ClientFixture f;
    f.action(u"mnuCity"_s)->trigger(); // not connected: nothing
    QVERIFY(f.connectSocket());
    f.action(u"mnuCity"_s)->trigger();
    // A single [jon] although the action was triggered twice: the one from before the connection
    // was not saved up.
    QCOMPARE(f.sentLines(), QStringList{QStringLiteral("[jon]")});
}

void tst_ResearchBoard::autoJoin_data()
{
    QTest::addColumn<bool>("autoReady");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("Auto Ready, connected") << true << true << QStringList{QStringLiteral("[jon]")};
    QTest::newRow("Auto Ready off, connected") << false << true << QStringList{};
    // The join must also not be made up for later, which is why the test connects after the call
    // in this case.
    QTest::newRow("Auto Ready, not connected") << true << false << QStringList{};
}

void tst_ResearchBoard::autoJoin()
{
    QFETCH(bool, autoReady);
    QFETCH(bool, connected);
    QFETCH(QStringList, sent);

    ClientFixture f;
    f.action(u"mAuto"_s)->setChecked(autoReady);
    if (connected)
        QVERIFY(f.connectSocket());
    f.window.AutoJoin();
    // Connects afterwards, so that a join held back by AutoJoin() could reach the server and be
    // noticed; without a connection the empty list would prove nothing.
    if (!connected)
        QVERIFY(f.connectSocket());
    QCOMPARE(f.sentLines(), sent);
}

// The moc output is included after this because the class with Q_OBJECT is defined in a source
// file and not in a header.
BRISKLORE_TEST_MAIN(tst_ResearchBoard)
#include "tst_researchboard.moc"
