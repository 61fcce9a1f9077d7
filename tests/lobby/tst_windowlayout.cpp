// The main window's size and place: the lobby's controls as the client area grows and shrinks
// (the board never moves, the design size gives the design layout back), the lowest size with its
// three chat lines, where a window opens among the screens (WindowFit), the "Window" section of
// the settings, and Help > About Brisklore. What needs a window manager is in tst_window_xcb.
#include "lobby/AboutBox.h"
#include "lobby/ChatPane.h"
#include "lobby/LobbyLayout.h"
#include "lobby/OnlineList.h"
#include "lobby/WindowFit.h"
#include "login/SettingsStore.h"
#include "login/WindowSettings.h"
#include "support/ClientFixture.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include "BuildConfig.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rects = QMap<QString, QRect>;

// The controls that LobbyLayout moves or stretches with the client area. The expected rectangles
// below use the same four names, since two Rects maps are equal only when both their keys and
// their values agree.
const QStringList LobbyControls{u"rbMessages"_s, u"lstOnline"_s, u"cboSend"_s, u"btnSend"_s};
// A sample of board controls. Their places are recorded at the design size and compared again
// after each resize, so no coordinates for them are written down here.
const QStringList BoardControls{u"Label6"_s, u"TickTime"_s, u"Research"_s, u"Military1"_s, u"Pop3"_s, u"Defense4"_s,
                                u"MilitaryBord1"_s, u"DLine4"_s};

// Places for a client area of 602 x 530, measured from the surface's top left corner. The right
// column ends at 456 + 137 = 504 + 89 = 593 and the button at 496 + 25 = 521, which leaves a
// margin of 9 at the right and at the bottom.
const Rects DesignLayout{{u"rbMessages"_s, QRect(8, 336, 441, 153)},
                         {u"lstOnline"_s, QRect(456, 336, 137, 150)},
                         {u"cboSend"_s, QRect(8, 496, 489, 23)},
                         {u"btnSend"_s, QRect(504, 496, 89, 25)}};

// The widget that fills the client area below the menu bar. Sizes and places are taken from it,
// not from the window, whose height includes the menu bar.
QWidget *surfaceOf(const QWidget &window)
{
    return window.findChild<QWidget *>(u"surface"_s);
}

// Gives the rectangle of each named control in surface coordinates, however deeply the control is
// nested. A name that isn't found gets a null QRect, so it shows up as a failed comparison or as
// an invalid place instead of a crash.
Rects placesOf(const QWidget &window, const QStringList &names)
{
    Rects places;
    const QWidget *surface = surfaceOf(window);
    for (const QString &name : names) {
        const QWidget *control = window.findChild<QWidget *>(name);
        places.insert(name, control ? QRect(control->mapTo(surface, QPoint(0, 0)), control->size()) : QRect());
    }
    return places;
}

// Removes the whole stored settings tree, at the key the client's own store reports. QVERIFY
// returns from this helper only, but a failure inside init() makes Qt Test skip the test function
// that would follow.
void clearSettings()
{
    QVERIFY(StoredSettings(SettingsStore().applicationKey()).remove());
}

} // namespace

// Each test builds its own ClientFixture and shares nothing with the others but the stored
// settings, which init() empties. Within a test that storage outlives a fixture, and the tests of
// the "Window" section rely on it to hand values from one window or store to the next.
class tst_WindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so a place saved when one
    // row's window closes can't decide where the next one opens.
    void init() { clearSettings(); }
    void layoutFollowsTheSize_data();
    void layoutFollowsTheSize();
    void lowestSizeShowsThreeChatLines();
    void fitOnScreens_data();
    void fitOnScreens();
    void windowSectionIsWrittenAtExit();
    void windowNeverShownKeepsTheSavedPlace();
    void unreadablePlaceOpensAsAFirstRun_data();
    void unreadablePlaceOpensAsAFirstRun();
    void aboutBox();
};

// Extra width goes to the chat pane and the send box and moves the online list and the button to
// the right. Extra height goes to the chat pane and the online list and moves the bottom row down.
void tst_WindowLayout::layoutFollowsTheSize_data()
{
    // The client area asked for, and the layout it gets.
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<Rects>("layout");

    QTest::newRow("design size") << QSize(602, 530) << QSize(602, 530) << DesignLayout;
    // 900 - 602 = 298 more in width: the chat pane grows to 441 + 298 = 739 and the send box to
    // 489 + 298 = 787, while the online list moves to 456 + 298 = 754.
    QTest::newRow("wider") << QSize(900, 530) << QSize(900, 530)
                           << Rects{{u"rbMessages"_s, QRect(8, 336, 739, 153)},
                                    {u"lstOnline"_s, QRect(754, 336, 137, 150)},
                                    {u"cboSend"_s, QRect(8, 496, 787, 23)},
                                    {u"btnSend"_s, QRect(802, 496, 89, 25)}};
    // 760 - 530 = 230 more in height: the chat pane grows to 153 + 230 = 383, the online list to
    // 150 + 230 = 380, and the bottom row moves to 496 + 230 = 726.
    QTest::newRow("higher") << QSize(602, 760) << QSize(602, 760)
                            << Rects{{u"rbMessages"_s, QRect(8, 336, 441, 383)},
                                     {u"lstOnline"_s, QRect(456, 336, 137, 380)},
                                     {u"cboSend"_s, QRect(8, 726, 489, 23)},
                                     {u"btnSend"_s, QRect(504, 726, 89, 25)}};
    QTest::newRow("1000 x 780") << QSize(1000, 780) << QSize(1000, 780)
                                << Rects{{u"rbMessages"_s, QRect(8, 336, 839, 403)},
                                         {u"lstOnline"_s, QRect(854, 336, 137, 400)},
                                         {u"cboSend"_s, QRect(8, 746, 887, 23)},
                                         {u"btnSend"_s, QRect(902, 746, 89, 25)}};
    // The same rule with a negative difference: 500 - 530 = -30 takes 30 from the chat pane and
    // the list and lifts the bottom row to 466.
    QTest::newRow("lower") << QSize(602, 500) << QSize(602, 500)
                           << Rects{{u"rbMessages"_s, QRect(8, 336, 441, 123)},
                                    {u"lstOnline"_s, QRect(456, 336, 137, 120)},
                                    {u"cboSend"_s, QRect(8, 466, 489, 23)},
                                    {u"btnSend"_s, QRect(504, 466, 89, 25)}};
    // Narrower and lower than the lowest: the lowest, at the design width (checked below).
    QTest::newRow("too small") << QSize(300, 200) << QSize() << Rects();
}

void tst_WindowLayout::layoutFollowsTheSize()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, area);
    QFETCH(Rects, layout);

    ClientFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QWidget *surface = surfaceOf(f.window);
    QCOMPARE(surface->size(), LobbyLayout::DesignSize);
    QCOMPARE(placesOf(f.window, LobbyControls), DesignLayout);
    // Taken before the first resize, as the reference for "the board never moves". The validity
    // check comes first, because a missing control would give a null rectangle both times and
    // compare as equal.
    const Rects board = placesOf(f.window, BoardControls);
    for (const QRect &place : board)
        QVERIFY(place.isValid());

    const int menu = f.window.menuBar()->height();
    // The window's size includes the menu bar, so its height is added to get the client area asked
    // for.
    f.window.resize(asked + QSize(0, menu));
    // Only the "too small" row has an empty QSize here. Its result depends on the height of three
    // chat lines in the font in use, so it is worked out now and can't stand in the table.
    if (area.isEmpty()) {
        // As low as a chat pane of three lines lets it be, never narrower than the board.
        const int chat = f.window.chatMinimumHeight();
        // Everything the chat pane loses against its 153 is taken from the total height as well.
        // With a chat minimum of 63, for example, the loss is 90: the area is 602 x 440, the list
        // is 60 high and the bottom row lies at 406.
        area = QSize(602, 530 - (153 - chat));
        layout = Rects{{u"rbMessages"_s, QRect(8, 336, 441, chat)},
                       {u"lstOnline"_s, QRect(456, 336, 137, 150 - (153 - chat))},
                       {u"cboSend"_s, QRect(8, 496 - (153 - chat), 489, 23)},
                       {u"btnSend"_s, QRect(504, 496 - (153 - chat), 89, 25)}};
        QCOMPARE(f.window.minimumSize(), area + QSize(0, menu));
    }
    // The window system may apply a resize later, so the size is polled. The places are compared
    // only once the surface has its new size.
    QTRY_COMPARE(surface->size(), area);
    QCOMPARE(placesOf(f.window, LobbyControls), layout);
    QCOMPARE(placesOf(f.window, BoardControls), board);
    // The whole client area is black where no control stands, the new part too.
    const QImage picture = surface->grab().toImage();
    // The grabbed picture is in device pixels while the layout is in logical ones. At a ratio of 2
    // and a width of 602, the first point is (1198, 300).
    const qreal ratio = picture.devicePixelRatio();
    // One point lies 3 from the right edge at the height of the board, the other 3 from the bottom
    // edge, inside the margin of 9 below the button. Both move outwards with the area, so they
    // test the part gained by growing.
    QCOMPARE(picture.pixelColor(qRound((area.width() - 3) * ratio), qRound(150 * ratio)), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(qRound(300 * ratio), qRound((area.height() - 3) * ratio)), QColor(Qt::black));

    // Back at the design size, the layout is the designed one.
    f.window.resize(LobbyLayout::DesignSize + QSize(0, menu));
    // Going back checks that the layout is worked out from the size alone and that no rounding or
    // leftover from the earlier resize stays behind.
    QTRY_COMPARE(surface->size(), LobbyLayout::DesignSize);
    QCOMPARE(placesOf(f.window, LobbyControls), DesignLayout);
    QCOMPARE(placesOf(f.window, BoardControls), board);
}

void tst_WindowLayout::lowestSizeShowsThreeChatLines()
{
    ClientFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.resize(f.window.minimumSize());
    ChatPane *chat = f.chatPane();
    QTRY_COMPARE(chat->height(), f.window.chatMinimumHeight());
    for (int i = 1; i <= 6; ++i)
        chat->AddChatLine(u"Ann: line %1 with gjpqy"_s.arg(i), ChatLineKind::Chat);
    chat->verticalScrollBar()->setValue(0);
    // Takes a line number from 1 and finds the text block, counted from 0. QRect::bottom() is the
    // last row inside the rectangle: in a viewport 60 high, a line with bottom 59 is whole and one
    // with bottom 60 is cut.
    const auto lineBottom = [chat](int line) {
        return chat->cursorRect(QTextCursor(chat->document()->findBlockByNumber(line - 1))).bottom();
    };
    // Three whole lines, and not a whole fourth: the pane is no higher than it must be.
    QVERIFY2(lineBottom(3) < chat->viewport()->height(), qPrintable(u"%1 of %2"_s.arg(lineBottom(3)).arg(chat->viewport()->height())));
    QVERIFY2(lineBottom(4) >= chat->viewport()->height(), qPrintable(u"%1 of %2"_s.arg(lineBottom(4)).arg(chat->viewport()->height())));
    // The rest of the lobby below the chat pane stays whole.
    const QWidget *surface = surfaceOf(f.window);
    // bottom() is the button's last row, hence the extra 1. At the design size this is 530 - 520 -
    // 1 = 9, and the margin must be the same at the lowest size.
    QCOMPARE(surface->height() - f.sendButton()->geometry().bottom() - 1, 9);
    QVERIFY(f.onlineList()->height() > 0);
}

void tst_WindowLayout::fitOnScreens_data()
{
    QTest::addColumn<QList<QRect>>("areas");
    // The data must be streamed with exactly the column's type, so the rows write qsizetype(0) and
    // not a plain 0, which is an int.
    QTest::addColumn<qsizetype>("preferred");
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<bool>("hasPosition");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("placed");

    // A laptop's screen with a task bar of 40 at the bottom, and a larger screen to its right;
    // frames of 1, 20, 1, 5 (left, top, right, bottom) around the client.
    const QList<QRect> two{QRect(0, 0, 1366, 728), QRect(1366, 0, 1920, 1080)};
    const QSize lowest(602, 470);
    // The frame around 602 x 549 is 604 x 574. Centred in 1366 x 728 it starts at (381, 77), and
    // the client lies 1 further right and 20 further down, at (382, 97).
    QTest::newRow("no place: centred at the size wanted") << two << qsizetype(0) << QRect(0, 0, 602, 549) << false << lowest
                                                           << QRect(382, 97, 602, 549);
    QTest::newRow("no place: centred on the window's own screen") << two << qsizetype(1) << QRect(0, 0, 602, 549) << false
                                                                   << lowest << QRect(2025, 273, 602, 549);
    QTest::newRow("a place inside a screen is kept") << two << qsizetype(0) << QRect(100, 80, 1000, 600) << true << lowest
                                                      << QRect(100, 80, 1000, 600);
    QTest::newRow("on the second screen, kept there") << two << qsizetype(0) << QRect(2000, 100, 800, 600) << true << lowest
                                                       << QRect(2000, 100, 800, 600);
    // The frame of 802 x 625 leaves 103 in height. Half of that is rounded down to 51, and the
    // title bar's 20 makes 71.
    QTest::newRow("on a screen that has gone: centred") << two << qsizetype(0) << QRect(4000, 100, 800, 600) << true << lowest
                                                         << QRect(283, 71, 800, 600);
    // The frame covers x from 1299 to 2101, of which only 67 are on the first screen. It moves to
    // the second one, where the client can start no further left than 1366 + 1.
    QTest::newRow("across two screens: onto the one it covers most") << two << qsizetype(0) << QRect(1300, 100, 800, 600) << true
                                                                      << lowest << QRect(1367, 100, 800, 600);
    QTest::newRow("title bar above the screen: moved down") << two << qsizetype(0) << QRect(100, -50, 640, 560) << true << lowest
                                                             << QRect(100, 20, 640, 560);
    // The frame's lower edge would be at 300 + 560 + 5 = 865, but the area ends at 728, so the
    // client's top goes to 728 - 565 = 163.
    QTest::newRow("over the task bar: moved up") << two << qsizetype(0) << QRect(100, 300, 640, 560) << true << lowest
                                                  << QRect(100, 163, 640, 560);
    // The client gets the area less the frame: 1366 - 2 = 1364 by 728 - 25 = 703.
    QTest::newRow("larger than the screen: as large as its area") << two << qsizetype(0) << QRect(-100, -100, 1400, 900) << true
                                                                   << lowest << QRect(1, 20, 1364, 703);
    QTest::newRow("smaller than the contents: grown") << two << qsizetype(0) << QRect(100, 100, 300, 200) << true << lowest
                                                       << QRect(100, 100, 602, 470);
    // 1366 x 768 at a scale factor of 2: the contents' smallest size is higher than the area.
    QTest::newRow("contents higher than the area: the area") << QList<QRect>{QRect(0, 0, 683, 384)} << qsizetype(0)
                                                             << QRect(0, 0, 602, 549) << false << QSize(618, 462)
                                                             << QRect(32, 20, 618, 359);
    // Without a screen there is nothing to fit into, and the preferred index points at no entry.
    QTest::newRow("no screen at all: as wanted") << QList<QRect>{} << qsizetype(0) << QRect(10, 10, 602, 549) << true << lowest
                                                  << QRect(10, 10, 602, 549);
}

void tst_WindowLayout::fitOnScreens()
{
    QFETCH(QList<QRect>, areas);
    QFETCH(qsizetype, preferred);
    QFETCH(QRect, wanted);
    QFETCH(bool, hasPosition);
    QFETCH(QSize, minimum);
    QFETCH(QRect, placed);

    WindowFit::Request request;
    request.wanted = wanted;
    request.hasPosition = hasPosition;
    request.minimum = minimum;
    request.frame = QMargins(1, 20, 1, 5);
    request.areas = areas;
    request.preferred = preferred;
    const QRect result = WindowFit::place(request);
    QCOMPARE(result, placed);
    // Wherever there is a screen, the frame lies inside one screen's area.
    if (!areas.isEmpty()) {
        // The result is the client's rectangle, so the frame is put around it before the check.
        // One area alone must hold it; lying across two adjoining screens is not enough. In the
        // scaled row the height is the tightest: 20 + 359 + 5 = 384, the whole area.
        const QRect frame = result.marginsAdded(request.frame);
        QVERIFY(std::any_of(areas.begin(), areas.end(), [&](const QRect &area) { return area.contains(frame); }));
    }
}

void tst_WindowLayout::windowSectionIsWrittenAtExit()
{
    QRect geometry;
    {
        ClientFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.window.setGeometry(QRect(f.window.screen()->availableGeometry().topLeft() + QPoint(37, 41), QSize(700, 600)));
        QTRY_COMPARE(f.window.size(), QSize(700, 600));
        // Read back from the window, because the window system may not put it exactly where it was
        // asked to. What is stored must match where the window really was.
        geometry = f.window.geometry();
        // Closing the window, followed by the end of this scope, completes the save before the
        // settings are read.
        f.window.close();
    }
    // Read past the store, from the file or the registry itself.
    const StoredSettings stored(SettingsStore().applicationKey());
    QStringList keys = stored.keys(u"Window"_s);
    // Sorted because the order in which the storage lists its keys doesn't matter here. The
    // comparison also fails on an extra key, not just on a missing one.
    keys.sort();
    QCOMPARE(keys, (QStringList{u"Height"_s, u"Left"_s, u"Maximized"_s, u"Top"_s, u"Width"_s}));
    QCOMPARE(stored.value(u"Window"_s, u"Left"_s), QString::number(geometry.x()));
    QCOMPARE(stored.value(u"Window"_s, u"Top"_s), QString::number(geometry.y()));
    QCOMPARE(stored.value(u"Window"_s, u"Width"_s), u"700"_s);
    QCOMPARE(stored.value(u"Window"_s, u"Height"_s), u"600"_s);
    QCOMPARE(stored.value(u"Window"_s, u"Maximized"_s), u"False"_s);
    // The other settings are all there beside it.
    QStringList sections = stored.sections();
    sections.sort();
    QCOMPARE(sections, (QStringList{u"Client Data"_s, u"Logins"_s, u"Menu"_s, u"Settings"_s, u"Window"_s}));

    // The next window opens there.
    ClientFixture next;
    next.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next.window));
    QTRY_COMPARE(next.window.geometry(), geometry);
}

void tst_WindowLayout::windowNeverShownKeepsTheSavedPlace()
{
    const WindowSettings::Placement saved{QRect(50, 60, 640, 560), true};
    {
        SettingsStore store;
        WindowSettings::save(store, saved);
        // Written out before the fixture is built, so that the client loads this place from the
        // storage.
        QVERIFY(store.flush());
    }
    {
        ClientFixture f; // loaded, never shown (closed while the splash still shows)
        f.window.close();
    }
    SettingsStore store;
    QCOMPARE(WindowSettings::read(store), std::optional(saved));
    // The rest was saved as usual.
    QCOMPARE(store.read(u"Menu"_s, u"Sounds"_s, {}), u"True"_s);
}

void tst_WindowLayout::unreadablePlaceOpensAsAFirstRun_data()
{
    QTest::addColumn<QStringList>("values"); // Left, Top, Width, Height, Maximized; empty: none written

    QTest::newRow("not a number") << QStringList{u"abc"_s, u"10"_s, u"700"_s, u"600"_s, u"False"_s};
    QTest::newRow("no width") << QStringList{u"10"_s, u"10"_s, u""_s, u"600"_s, u"False"_s};
    QTest::newRow("zero width") << QStringList{u"10"_s, u"10"_s, u"0"_s, u"600"_s, u"False"_s};
    QTest::newRow("negative height") << QStringList{u"10"_s, u"10"_s, u"700"_s, u"-5"_s, u"True"_s};
    QTest::newRow("a fraction") << QStringList{u"10.5"_s, u"10"_s, u"700"_s, u"600"_s, u"False"_s};
}

void tst_WindowLayout::unreadablePlaceOpensAsAFirstRun()
{
    QFETCH(QStringList, values);
    {
        SettingsStore store;
        const QStringList keys{u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s, u"Maximized"_s};
        // The values follow the order of the key list. An empty one leaves its key out altogether,
        // which is how the "no width" row gets a section with a missing entry.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (!values.at(i).isEmpty())
                store.save(u"Window"_s, keys.at(i), values.at(i));
        }
        QVERIFY(store.flush());
        // One bad entry makes the whole place unreadable; the good ones beside it are not used on
        // their own.
        QVERIFY(!WindowSettings::read(store));
    }
    ClientFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Matters most for the "negative height" row, which stores Maximized as True: that flag must
    // fall together with the bad height.
    QVERIFY(!f.window.isMaximized());
    QCOMPARE(surfaceOf(f.window)->size(), LobbyLayout::DesignSize);
    const QRect screen = f.window.screen()->availableGeometry();
    // The whole frame is centred, not the client area. Halving an odd remainder can put the centre
    // one pixel off, which the tolerance allows.
    QVERIFY(qAbs(f.window.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(f.window.frameGeometry().center().y() - screen.center().y()) <= 1);
}

void tst_WindowLayout::aboutBox()
{
    ClientFixture f;
    QStringList opened;
    // Records the address in place of opening it, so the test starts no browser and can compare
    // what the client asked for.
    f.window.webLinks().setOpener([&opened](const QString &address) {
        opened << address;
        return WebLinks::Outcome(WebLinks::OpenResult::Opened);
    });
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    // The last item of the Help menu.
    QMenu *help = f.menu(u"mnuHelp"_s);
    QAction *about = f.action(u"mnuAbout"_s);
    QVERIFY(help && about);
    QCOMPARE(help->actions().constLast(), about);
    QCOMPARE(about->text(), u"About Brisklore"_s);

    about->trigger();
    QWidget *box = nullptr;
    // The box is looked up again on each try until it exists and is visible. The assignment stands
    // first, so isVisible() is called only on a box that was found.
    QTRY_VERIFY((box = f.window.findChild<QWidget *>(u"frmAbout"_s)) && box->isVisible());
    QCOMPARE(box->windowTitle(), u"About Brisklore"_s);
    // A missing label gives an empty text, so the comparison fails with a message instead of the
    // test crashing.
    const auto text = [box](const QString &name) {
        const QLabel *label = box->findChild<QLabel *>(name);
        return label ? label->text() : QString();
    };
    QCOMPARE(text(u"lblAboutVersion"_s), u"Brisklore 1.6"_s);
    // qVersion() is the version of the Qt library loaded at run time, which may differ from the
    // one the client was built with.
    QCOMPARE(text(u"lblAboutQt"_s), u"Running on Qt %1."_s.arg(QString::fromLatin1(qVersion())));
    QCOMPARE(text(u"lblAboutLicence"_s), u"Licence: MIT License."_s);
    const QString homepage = QString::fromUtf8(BuildConfig::HomepageAddress);
    QVERIFY(text(u"lblAboutHomepage"_s).contains(homepage));
    // Every text whole: the box is as large as its texts.
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        // Only plain text can be measured this way. In a rich text label, text() includes the
        // markup, which would count towards the width.
        if (label->textFormat() == Qt::PlainText)
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->objectName()));
    }

    // The link opens the home page through the client's web links, as the Help items do.
    auto *link = box->findChild<QLabel *>(u"lblAboutHomepage"_s);
    Q_EMIT link->linkActivated(homepage);
    // Comparing the whole list also checks that the link opened one page and not several.
    QTRY_COMPARE(opened, QStringList{homepage});

    // One box at a time; Close closes it.
    about->trigger();
    // The second trigger comes while the first box is still open and must not create another.
    QCOMPARE(f.window.findChildren<AboutBox *>().size(), 1);
    box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
    // Waits until the box is gone from the window's children, not merely hidden, which may take a
    // turn of the event loop.
    QTRY_VERIFY(f.window.findChildren<AboutBox *>().isEmpty());

    // An open box goes with the main window.
    about->trigger();
    QTRY_VERIFY(!f.window.findChildren<AboutBox *>().isEmpty());
    f.window.close();
    // The fixture and its window object still exist here, so it is the closing that removes the
    // box, not the destruction of its parent.
    QTRY_VERIFY(f.window.findChildren<AboutBox *>().isEmpty());
}

BRISKLORE_TEST_MAIN(tst_WindowLayout)
#include "tst_windowlayout.moc"
