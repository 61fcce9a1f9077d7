// The research board without a mouse: Tab reaches the tree, the arrow keys move between the
// topics, Menu, Shift+F10 and Enter open the research pop-up at the topic with the same items and
// requests as the right button, and the focus shows as a mark of its own.
#include "board/BorderBox.h"
#include "board/TopicTile.h"
#include "support/PostedMarker.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives the real client window with synthetic key and mouse events and checks what can be seen
// from outside: the object name of the focused widget, the picked topic as "row/level", the
// pop-up's visibility and the messages that reach the scripted server. Each test builds its own
// ClientFixture, so no state passes from one test to the next. The order within a test matters:
// the window must be active before focus is read, and the tests that compare messages connect the
// socket before the pop-up opens. Movement tests feed key names through a helper that follows the
// focus from tile to tile.
class tst_BoardKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two names must change together.
    void arrowKeysMoveBetweenTopics_data();
    void arrowKeysMoveBetweenTopics();
    void tabEntersTheTreeWhereItWasLeft();
    void mouseLeavesTheFocusWhereItIs();
    void keysOpenTheResearchPopup_data();
    void keysOpenTheResearchPopup();
    void otherKeysOpenNothing_data();
    void otherKeysOpenNothing();
    void informationFromTheKeyboard();
    void focusMarkIsNotTheLitBorder();
};

namespace {

// QApplication::focusWidget() is null while no window of the program is active, so every test
// waits here before it reads or moves the focus. False means the window did not become active in
// time.
bool showActive(ClientFixture &f)
{
    f.window.show();
    f.window.activateWindow();
    return QTest::qWaitForWindowActive(&f.window);
}

QMenu *popMenu(ClientFixture &f)
{
    return f.control<QMenu>(u"mPopMenu"_s);
}

TopicTile *tile(ClientFixture &f, const QString &name)
{
    return f.control<TopicTile>(name);
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

// Keys as written in the data rows: arrow names and Home/End, separated by blanks.
void press(QWidget *&focus, const QString &keys)
{
    // A name that is not in this table yields key 0, not an error, so a new key name in a data row
    // needs an entry here too.
    static const QHash<QString, Qt::Key> names = {
        {u"Left"_s, Qt::Key_Left}, {u"Right"_s, Qt::Key_Right}, {u"Up"_s, Qt::Key_Up},
        {u"Down"_s, Qt::Key_Down}, {u"Home"_s, Qt::Key_Home}, {u"End"_s, Qt::Key_End},
    };
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        QTest::keyClick(focus, names.value(key));
        // An arrow key may hand the focus to another tile, and the next key has to go there. As
        // the pointer is passed by reference, the caller also ends up with the tile reached last.
        focus = QApplication::focusWidget();
    }
}

} // namespace

void tst_BoardKeyboard::arrowKeysMoveBetweenTopics_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("end");
    QTest::newRow("along a row") << u"Military1"_s << u"Right Right"_s << u"Military3"_s;
    QTest::newRow("down a column") << u"Military2"_s << u"Down Down Down"_s << u"Defense2"_s;
    QTest::newRow("up a column") << u"Defense4"_s << u"Up"_s << u"Pop4"_s;
    // The three edge rows expect the focus to stay put: no wrapping to the other end of the row or
    // column.
    QTest::newRow("left edge stays") << u"Industry1"_s << u"Left"_s << u"Industry1"_s;
    QTest::newRow("top edge stays") << u"Military3"_s << u"Up"_s << u"Military3"_s;
    QTest::newRow("bottom edge stays") << u"Defense1"_s << u"Down"_s << u"Defense1"_s;
    QTest::newRow("level 4 to Golden Knowledge") << u"Pop4"_s << u"Right"_s << u"GoldKnow"_s;
    // Defense3 goes right to Defense4, right again to GoldKnow, and left back to Defense4: the
    // single tile beside all four rows has to remember the row it was entered from.
    QTest::newRow("Golden Knowledge back to its row") << u"Defense3"_s << u"Right Right Left"_s << u"Defense4"_s;
    QTest::newRow("Golden Knowledge keeps up and down") << u"Military4"_s << u"Right Up Down Right"_s << u"GoldKnow"_s;
    QTest::newRow("Home and End") << u"Industry3"_s << u"Home"_s << u"Industry1"_s;
    QTest::newRow("End") << u"Pop2"_s << u"End"_s << u"Pop4"_s;
    // Home uses the remembered row as well: Industry4, GoldKnow, then Industry1.
    QTest::newRow("Home from Golden Knowledge") << u"Industry4"_s << u"Right Home"_s << u"Industry1"_s;
}

void tst_BoardKeyboard::arrowKeysMoveBetweenTopics()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, end);

    ClientFixture f;
    QVERIFY(showActive(f));
    QWidget *focus = tile(f, start);
    QVERIFY(focus);
    focus->setFocus();
    // Checked before any key, so that a tile that cannot take the focus fails here and not as a
    // wrong move.
    QCOMPARE(focusName(), start);
    press(focus, keys);
    QCOMPARE(focusName(), end);
    // Moving picks nothing.
    QCOMPARE(f.selectedTopic(), u"0/0"_s);
    QVERIFY(!popMenu(f)->isVisible());
}

// The Tab chain follows the window from top to bottom: the tree (one stop, at the topic visited
// last), the chat pane, the online list, the send box, "Transmit". The send box has the focus
// when the window opens.
void tst_BoardKeyboard::tabEntersTheTreeWhereItWasLeft()
{
    ClientFixture f;
    QVERIFY(showActive(f));
    QCOMPARE(focusName(), u"cboSend"_s);

    // One full round from the send box and back to "Transmit". Military1 is followed directly by
    // the chat pane, which shows that the other topics are no Tab stops.
    const QStringList chain = {u"btnSend"_s, u"Military1"_s, u"rbMessages"_s, u"lstOnline"_s, u"cboSend"_s, u"btnSend"_s};
    for (const QString &next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    // Military1 down to Industry1, then right twice to Industry3. Leaving from the middle of the
    // row and coming back with Backtab must find Industry3 again, not Military1.
    press(focus, u"Down Right Right"_s);
    QCOMPARE(focusName(), u"Industry3"_s);
    QTest::keyClick(focus, Qt::Key_Tab);
    QCOMPARE(focusName(), u"rbMessages"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focusName(), u"Industry3"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focusName(), u"btnSend"_s);
}

// Picking a topic with the mouse does not take the focus from the send box.
void tst_BoardKeyboard::mouseLeavesTheFocusWhereItIs()
{
    ClientFixture f;
    QVERIFY(showActive(f));
    QCOMPARE(focusName(), u"cboSend"_s);
    QTest::mouseClick(tile(f, u"Pop2"_s), Qt::RightButton, {}, QPoint(5, 5));
    QTRY_VERIFY(popMenu(f)->isVisible());
    popMenu(f)->hide();
    QTest::mouseClick(tile(f, u"Pop3"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(focusName(), u"cboSend"_s);
    // Still row 3, level 2 from the right click on Pop2. Had the left click on Pop3 picked a
    // topic, this would read 3/3.
    QCOMPARE(f.selectedTopic(), u"3/2"_s);
}

void tst_BoardKeyboard::keysOpenTheResearchPopup_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("request");
    QTest::newRow("Menu on Industry level 3") << u"Industry3"_s << int(Qt::Key_Menu) << int(Qt::NoModifier)
                                              << u"2/3"_s << u"[upg]2|3|"_s;
    QTest::newRow("Shift+F10 on Defense level 1") << u"Defense1"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier)
                                                  << u"4/1"_s << u"[upg]4|1|"_s;
    QTest::newRow("Enter on Golden Knowledge") << u"GoldKnow"_s << int(Qt::Key_Return) << int(Qt::NoModifier)
                                               << u"5/5"_s << u"[upg]5|5|"_s;
    // Qt reports the keypad's Enter as Key_Enter with KeypadModifier, unlike the main Key_Return,
    // so that modifier must not count as a reason to ignore the key.
    QTest::newRow("keypad Enter on Population level 4") << u"Pop4"_s << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                        << u"3/4"_s << u"[upg]3|4|"_s;
}

void tst_BoardKeyboard::keysOpenTheResearchPopup()
{
    QFETCH(QString, tile);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, selected);
    QFETCH(QString, request);

    ClientFixture f;
    QVERIFY(showActive(f));
    QVERIFY(f.connectSocket());
    // The fetched variable hides the helper of the same name, hence the leading colons.
    TopicTile *target = ::tile(f, tile);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Compared without waiting: the pick has to be made while the key event is handled, whereas
    // the menu may appear later.
    QCOMPARE(f.selectedTopic(), selected);
    QMenu *menu = popMenu(f);
    QTRY_VERIFY(menu->isVisible());
    // The same pop-up as the right button's, with its two items, opened at the topic, "Research
    // This" ready for Enter.
    QCOMPARE(menu->actions(), (QList<QAction *>{f.control<QAction>(u"mResearch"_s), f.control<QAction>(u"mnuInfo"_s)}));
    // The extra pixel allows a menu placed right under the tile. A tile 40 pixels high at y 100
    // covers 100 to 139, and a menu at 140 still counts.
    QVERIFY(QRect(target->mapToGlobal(QPoint(0, 0)), target->size()).adjusted(0, 0, 0, 1).contains(menu->pos()));
    QCOMPARE(menu->activeAction(), f.control<QAction>(u"mResearch"_s));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(f.sentLines(), QStringList{request});
}

void tst_BoardKeyboard::otherKeysOpenNothing_data()
{
    // Each row is a near miss of a key that works, with Shift missing or a modifier too many, or a
    // key with no role here.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Menu") << int(Qt::Key_Menu) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("a letter") << int(Qt::Key_R) << int(Qt::NoModifier);
}

void tst_BoardKeyboard::otherKeysOpenNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    ClientFixture f;
    QVERIFY(showActive(f));
    TopicTile *target = tile(f, u"Military2"_s);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The menu may open after the key event returns, so checking straight after the key could pass
    // too early.
    QVERIFY(PostedMarker::handled());
    QVERIFY(!popMenu(f)->isVisible());
    QCOMPARE(f.selectedTopic(), u"0/0"_s);
}

void tst_BoardKeyboard::informationFromTheKeyboard()
{
    ClientFixture f;
    QVERIFY(showActive(f));
    QVERIFY(f.connectSocket());
    QWidget *focus = tile(f, u"Military1"_s);
    focus->setFocus();
    // Military1, Industry1, Pop1, Defense1, then Defense2; the helper leaves the pointer on that
    // last tile for the Menu key.
    press(focus, u"Down Down Down Right"_s);
    QCOMPARE(focusName(), u"Defense2"_s);
    QTest::keyClick(focus, Qt::Key_Menu);
    QTRY_VERIFY(popMenu(f)->isVisible());
    // "Research This" is active when the menu opens, so one Down reaches the information item.
    QTest::keyClick(popMenu(f), Qt::Key_Down);
    QTest::keyClick(popMenu(f), Qt::Key_Return);
    // The information request carries the row alone: 4 for Defense, without the level 2.
    QCOMPARE(f.sentLines(), QStringList{u"[inf]4"_s});

    // Escape closes the pop-up and sends nothing; the pick stays.
    QTest::keyClick(tile(f, u"Defense1"_s), Qt::Key_Menu);
    QTRY_VERIFY(popMenu(f)->isVisible());
    QTest::keyClick(popMenu(f), Qt::Key_Escape);
    QTRY_VERIFY(!popMenu(f)->isVisible());
    QCOMPARE(f.sentLines(), QStringList{});
    QCOMPARE(f.selectedTopic(), u"4/1"_s);
}

// The focused tile carries a white frame of its own; the border box, whose width marks
// research, is left as it is, and a lit topic shows both.
void tst_BoardKeyboard::focusMarkIsNotTheLitBorder()
{
    ClientFixture f;
    QVERIFY(showActive(f));
    TopicTile *target = tile(f, u"Industry2"_s);
    const QImage plain = target->grab().toImage();
    // Counts white pixels in the second line from the top and the second from the bottom, where
    // the focus frame is expected.
    auto whiteAtEdge = [](const QImage &image) {
        int white = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y : {1, image.height() - 2}) {
                if (image.pixelColor(x, y) == QColor(Qt::white))
                    ++white;
            }
        }
        return white;
    };
    // The tile's own picture has no white there, so any white found later comes from the frame.
    QCOMPARE(whiteAtEdge(plain), 0);

    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    const QImage focused = target->grab().toImage();
    // Two full lines would give nearly twice the width; half the width is enough to tell a frame
    // from stray pixels.
    QVERIFY2(whiteAtEdge(focused) > target->width() / 2, "no focus frame");
    QCOMPARE(f.box(2, 2)->borderWidth(), 1);

    f.window.LightBranch(2, 2);
    QCOMPARE(f.box(2, 2)->borderWidth(), 4);
    // Lighting the branch widens the separate border box from 1 to 4 and must not change a pixel
    // of the focused tile.
    QCOMPARE(target->grab().toImage(), focused);

    f.control<QWidget>(u"rbMessages"_s)->setFocus();
    QTRY_VERIFY(!target->hasFocus());
    // The topic is still lit here, so an exact match with the first picture shows that the frame
    // went with the focus and left nothing behind.
    QCOMPARE(target->grab().toImage(), plain);
}

BRISKLORE_TEST_MAIN(tst_BoardKeyboard)
#include "tst_boardkeyboard.moc"
