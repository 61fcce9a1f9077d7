// The main window under a real window manager (openbox), on a screen of the size and at the
// scale factor that CTest gives each run: it opens inside the work area with its title bar on
// the screen, at its design size where that fits and lower (down to a chat pane of three lines)
// where it does not; it grows and comes back to its design layout as the window manager resizes
// and maximises it; and it opens where, and as large, as it was left, maximised or not. What the
// window manager does is read from the X server itself, in its own pixels.
#include "XcbWindowManager.h"

#include "lobby/ChatPane.h"
#include "lobby/LobbyLayout.h"
#include "login/SettingsStore.h"
#include "login/WindowSettings.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Settle = 10000; // ms: the window manager's answer, under a loaded machine too

// The controls that never move, by name, and the lobby's four.
const QStringList BoardControls{u"Label6"_s, u"TickTime"_s, u"Research"_s, u"Military1"_s, u"Industry4"_s, u"Defense2"_s};

} // namespace

class tst_WindowXcb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensInsideTheWorkArea_data();
    void opensInsideTheWorkArea();
    void growsWithTheWindowAndComesBack();
    void remembersItsPlace();
    void remembersThatItWasMaximized();

private:
    qreal m_ratio = 1;
    XcbWindowManager m_wm;

    // Device pixels of the X server for the toolkit's device-independent ones.
    QRect device(const QRect &rect) const
    {
        return QRect(qRound(rect.x() * m_ratio), qRound(rect.y() * m_ratio), qRound(rect.width() * m_ratio),
                     qRound(rect.height() * m_ratio));
    }
    // What the rounding between the two lets differ, in device pixels.
    int slack() const { return m_ratio == std::floor(m_ratio) ? 0 : 1; }
    bool near(const QRect &a, const QRect &b) const
    {
        const int s = slack();
        return std::abs(a.x() - b.x()) <= s && std::abs(a.y() - b.y()) <= s && std::abs(a.width() - b.width()) <= s
            && std::abs(a.height() - b.height()) <= s;
    }
    QString describe(const QRect &r) const { return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

    // Shown, framed by the window manager and settled inside the work area.
    bool showFramed(frmMain &window);
    QRect frameOf(frmMain &window) { return m_wm.frameRect(quint32(window.winId())); }
    QRect clientOf(frmMain &window) { return m_wm.clientRect(quint32(window.winId())); }
    // The frame's margins around the client, in device pixels.
    QMargins frameMargins(frmMain &window)
    {
        const QRect frame = frameOf(window);
        const QRect client = clientOf(window);
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    }
    static QWidget *surface(frmMain &window) { return window.findChild<QWidget *>(u"surface"_s); }
    static QMap<QString, QRect> placesOf(frmMain &window, const QStringList &names);
    static void writePlacement(const WindowSettings::Placement &placement);
    static std::optional<WindowSettings::Placement> savedPlacement();
};

void tst_WindowXcb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(m_wm.isOpen(), "no X server");
    QTRY_VERIFY2_WITH_TIMEOUT(m_wm.managed(), "no window manager runs (BRISKLORE_XVFB_WM)", Settle);
    // It has announced itself; it is ready once it frames a window.
    QVERIFY2(m_wm.waitUntilFraming(Settle), "the window manager frames no window");
    m_ratio = qApp->devicePixelRatio();
    qInfo("screen %dx%d, work area %s, scale factor %g", m_wm.screenSize().width(), m_wm.screenSize().height(),
          qPrintable(describe(m_wm.workArea())), m_ratio);
}

void tst_WindowXcb::init()
{
    // Every case starts as a first run: no saved place.
    SettingsStore store;
    QFile::remove(store.location());
}

void tst_WindowXcb::writePlacement(const WindowSettings::Placement &placement)
{
    SettingsStore store;
    WindowSettings::save(store, placement);
    QVERIFY(store.flush());
}

std::optional<WindowSettings::Placement> tst_WindowXcb::savedPlacement()
{
    SettingsStore store;
    return WindowSettings::read(store);
}

bool tst_WindowXcb::showFramed(frmMain &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, Settle)) {
        qWarning("not exposed: frame %s, client %s, work area %s", qPrintable(describe(frameOf(window))),
                 qPrintable(describe(clientOf(window))), qPrintable(describe(m_wm.workArea())));
        return false;
    }
    // Framed (the frame is larger than the client) and inside the work area.
    const bool framed = QTest::qWaitFor([&] {
        const QRect frame = frameOf(window);
        return frame != clientOf(window) && m_wm.workArea().contains(frame);
    }, Settle);
    if (!framed)
        qWarning("frame %s, client %s, work area %s", qPrintable(describe(frameOf(window))),
                 qPrintable(describe(clientOf(window))), qPrintable(describe(m_wm.workArea())));
    return framed;
}

QMap<QString, QRect> tst_WindowXcb::placesOf(frmMain &window, const QStringList &names)
{
    QMap<QString, QRect> places;
    QWidget *area = surface(window);
    for (const QString &name : names) {
        const QWidget *control = window.findChild<QWidget *>(name);
        places.insert(name, control ? QRect(control->mapTo(area, QPoint(0, 0)), control->size()) : QRect());
    }
    return places;
}

void tst_WindowXcb::opensInsideTheWorkArea_data()
{
    // Saved places in device-independent pixels; each is read as a last run left it.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("panel");     // the height of a task bar along the bottom, in device pixels
    QTest::addColumn<bool>("centred");  // opens centred in the work area
    QTest::addColumn<bool>("designSize"); // at its design size wherever that fits

    QTest::newRow("first run") << false << QRect() << 0 << true << true;
    QTest::newRow("first run, with a task bar") << false << QRect() << 48 << true << true;
    QTest::newRow("saved on a screen that has gone") << true << QRect(5000, 4000, 602, 549) << 0 << true << true;
    QTest::newRow("saved larger than the screen") << true << QRect(0, 0, 5000, 4000) << 0 << false << false;
    QTest::newRow("saved with the title bar above the screen") << true << QRect(100, -300, 640, 560) << 0 << false << false;
    QTest::newRow("saved across the bottom right corner") << true << QRect(900, 500, 700, 600) << 0 << false << false;
}

void tst_WindowXcb::opensInsideTheWorkArea()
{
    QFETCH(bool, saved);
    QFETCH(QRect, place);
    QFETCH(int, panel);
    QFETCH(bool, centred);
    QFETCH(bool, designSize);

    if (saved)
        writePlacement({place, false});
    if (panel > 0) {
        m_wm.addBottomPanel(panel);
        QTRY_VERIFY_WITH_TIMEOUT(m_wm.workArea().height() == m_wm.screenSize().height() - panel, Settle);
        // The toolkit hears of it too.
        QTRY_VERIFY_WITH_TIMEOUT(near(device(QGuiApplication::primaryScreen()->availableGeometry()), m_wm.workArea()), Settle);
    }
    const auto panelGoes = qScopeGuard([&] {
        if (panel > 0)
            m_wm.removePanel();
    });

    ClientFixture f;
    QVERIFY(showFramed(f.window));
    const QRect area = m_wm.workArea();
    const QMargins margins = frameMargins(f.window);
    const QSize room = area.size().shrunkBy(margins);
    const QSize design = device(QRect(QPoint(), LobbyLayout::DesignSize + QSize(0, f.window.menuBar()->height()))).size();
    const bool designFits = design.width() <= room.width() && design.height() <= room.height();
    auto *scroller = f.window.findChild<QScrollArea *>(u"surfaceScroller"_s);
    QVERIFY(scroller);

    // The frame settles inside the work area: centred, or as near to the saved place as it goes.
    QVERIFY(QTest::qWaitFor([&] {
        const QRect frame = frameOf(f.window);
        if (!area.contains(frame))
            return false;
        if (centred)
            return std::abs(frame.center().x() - area.center().x()) <= 1 + slack()
                && std::abs(frame.center().y() - area.center().y()) <= 1 + slack();
        return true;
    }, Settle));
    const QRect frame = frameOf(f.window);
    QVERIFY2(area.contains(frame), qPrintable(describe(frame) + u" outside "_s + describe(area)));
    // The title bar is on the screen because the whole frame is.
    QVERIFY(margins.top() > 0);

    const QSize smallest = device(QRect(QPoint(), LobbyLayout::minimumSize(f.window.chatMinimumHeight())
                                                      + QSize(0, f.window.menuBar()->height()))).size();
    const QSize shown = surface(f.window)->size();
    QScrollBar *scrollBar = scroller->verticalScrollBar();
    if (designSize && designFits) {
        QCOMPARE(shown, LobbyLayout::DesignSize);
        QTRY_VERIFY(!scrollBar->isVisible());
    } else if (smallest.height() < room.height() - 2 * qCeil(m_ratio)) {
        // As large as the work area lets it be, and no larger than it was.
        QTRY_VERIFY(!scrollBar->isVisible());
        if (!saved || place.height() > room.height() / m_ratio)
            QVERIFY2(frame.height() >= area.height() - 2 * qCeil(m_ratio), qPrintable(describe(frame)));
    } else {
        // The smallest size is too high for this work area, or as high as it, give or take the
        // rounding of a fractional scale factor: the whole height of the work area, and the
        // client area scrolls wherever it is smaller than that size. The board's width shows
        // whole.
        QVERIFY2(frame.height() >= area.height() - 2 * qCeil(m_ratio), qPrintable(describe(frame)));
        if (smallest.height() > room.height())
            QTRY_VERIFY(scrollBar->isVisible());
        if (scrollBar->isVisible()) {
            QVERIFY(!scroller->horizontalScrollBar()->isVisible());
            QVERIFY(scroller->viewport()->width() >= LobbyLayout::DesignSize.width());
            // "Transmit" can be scrolled to and then shows whole.
            scroller->ensureWidgetVisible(f.sendButton(), 0, 0);
            const QRect button(f.sendButton()->mapTo(scroller->viewport(), QPoint(0, 0)), f.sendButton()->size());
            QVERIFY(scroller->viewport()->rect().contains(button));
            return;
        }
    }

    // The chat pane shows at least three whole lines.
    ChatPane *chat = f.chatPane();
    for (int i = 1; i <= 5; ++i)
        chat->AddChatLine(u"line %1"_s.arg(i), ChatLineKind::Black);
    chat->verticalScrollBar()->setValue(0);
    QTextCursor third(chat->document()->findBlockByNumber(2));
    QVERIFY2(chat->cursorRect(third).bottom() < chat->viewport()->height(),
             qPrintable(u"third line ends at %1 of %2"_s.arg(chat->cursorRect(third).bottom()).arg(chat->viewport()->height())));
}

void tst_WindowXcb::growsWithTheWindowAndComesBack()
{
    ClientFixture f;
    QVERIFY(showFramed(f.window));
    const QRect area = m_wm.workArea();
    const QSize room = area.size().shrunkBy(frameMargins(f.window));
    const int menu = f.window.menuBar()->height();
    if (surface(f.window)->size() != LobbyLayout::DesignSize)
        QSKIP("the design size does not fit this screen at this scale factor");
    const QStringList lobby{u"rbMessages"_s, u"lstOnline"_s, u"cboSend"_s, u"btnSend"_s};
    const QMap<QString, QRect> board = placesOf(f.window, BoardControls);
    const QMap<QString, QRect> design{{u"rbMessages"_s, LobbyLayout::DesignChat}, {u"lstOnline"_s, LobbyLayout::DesignOnline},
                                      {u"cboSend"_s, LobbyLayout::DesignSend}, {u"btnSend"_s, LobbyLayout::DesignTransmit}};
    QCOMPARE(placesOf(f.window, lobby), design);

    // Where the lobby's controls belong in a client area of the given size.
    const auto expected = [](const QSize &size) {
        const int wider = size.width() - 602;
        const int taller = size.height() - 530;
        return QMap<QString, QRect>{{u"rbMessages"_s, QRect(8, 336, 441 + wider, 153 + taller)},
                                    {u"lstOnline"_s, QRect(456 + wider, 336, 137, 150 + taller)},
                                    {u"cboSend"_s, QRect(8, 496 + taller, 489 + wider, 23)},
                                    {u"btnSend"_s, QRect(504 + wider, 496 + taller, 89, 25)}};
    };

    // The player drags the window larger: 1000 x 800, or what the work area holds.
    const quint32 id = quint32(f.window.winId());
    const QSize larger = QSize(1000, 800).boundedTo(QSize(int(room.width() / m_ratio), int(room.height() / m_ratio)));
    QRect target = clientOf(f.window);
    target.setSize(device(QRect(QPoint(), larger)).size());
    target.moveTopLeft(area.topLeft() + QPoint(frameMargins(f.window).left(), frameMargins(f.window).top()));
    m_wm.moveResize(id, target);
    QTRY_VERIFY_WITH_TIMEOUT(near(clientOf(f.window), target), Settle);
    QTRY_VERIFY(near(device(f.window.geometry()), target));
    const QSize grown = surface(f.window)->size();
    QCOMPARE(grown, f.window.size() - QSize(0, menu));
    QCOMPARE(placesOf(f.window, lobby), expected(grown));
    QCOMPARE(placesOf(f.window, BoardControls), board);
    // What is new of the client area is black like the rest.
    const QImage picture = surface(f.window)->grab().toImage();
    QCOMPARE(picture.pixelColor(qRound((grown.width() - 4) * m_ratio), qRound(100 * m_ratio)), QColor(Qt::black));

    // Maximised by the window manager: the whole work area.
    m_wm.setMaximized(id, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_wm.maximized(id) && f.window.isMaximized() && frameOf(f.window) == area, Settle);
    QTRY_VERIFY(surface(f.window)->size() != grown);
    const QSize maximized = surface(f.window)->size();
    QCOMPARE(placesOf(f.window, lobby), expected(maximized));
    QCOMPARE(placesOf(f.window, BoardControls), board);
    // "Transmit" keeps its distance from the bottom right corner.
    const QRect transmit = placesOf(f.window, {u"btnSend"_s}).value(u"btnSend"_s);
    QCOMPARE(maximized.width() - transmit.right() - 1, 9);
    QCOMPARE(maximized.height() - transmit.bottom() - 1, 9);

    // Restored, then dragged back to the design size: the layout as designed, to the pixel.
    m_wm.setMaximized(id, false);
    QTRY_VERIFY_WITH_TIMEOUT(!m_wm.maximized(id) && !f.window.isMaximized() && near(clientOf(f.window), target), Settle);
    target.setSize(device(QRect(QPoint(), LobbyLayout::DesignSize + QSize(0, menu))).size());
    m_wm.moveResize(id, target);
    QTRY_COMPARE_WITH_TIMEOUT(surface(f.window)->size(), LobbyLayout::DesignSize, Settle);
    QCOMPARE(placesOf(f.window, lobby), design);
    QCOMPARE(placesOf(f.window, BoardControls), board);
}

void tst_WindowXcb::remembersItsPlace()
{
    QRect target;
    {
        ClientFixture f;
        QVERIFY(showFramed(f.window));
        // Away from the centre, a little larger than the smallest size; chosen in the toolkit's
        // pixels, so that the rectangle is one the toolkit can tell exactly.
        const QRect area = f.window.screen()->availableGeometry();
        const QMargins margins = frameMargins(f.window);
        const QPoint inside(qCeil(margins.left() / m_ratio) + 17, qCeil(margins.top() / m_ratio) + 11);
        const QSize room = area.size() - QSize(inside.x() + qCeil(margins.right() / m_ratio) + 2,
                                               inside.y() + qCeil(margins.bottom() / m_ratio) + 2);
        const QSize size = f.window.minimumSize() + QSize(40, 10);
        if (size.width() > room.width() || size.height() > room.height())
            QSKIP("no room to move the window on this screen at this scale factor");
        target = device(QRect(area.topLeft() + inside, size));
        m_wm.moveResize(quint32(f.window.winId()), target);
        QTRY_VERIFY2_WITH_TIMEOUT(near(clientOf(f.window), target), qPrintable(describe(clientOf(f.window))), Settle);
        QTRY_VERIFY(near(device(f.window.geometry()), target));
        f.window.close();
    }
    // Saved in the "Window" section in device-independent pixels.
    const std::optional<WindowSettings::Placement> saved = savedPlacement();
    QVERIFY(saved);
    QVERIFY(!saved->maximized);
    QVERIFY2(near(device(saved->geometry), target), qPrintable(describe(saved->geometry)));

    // The next run opens there.
    ClientFixture next;
    QVERIFY(showFramed(next.window));
    QTRY_VERIFY2_WITH_TIMEOUT(near(clientOf(next.window), target), qPrintable(describe(clientOf(next.window))), Settle);
}

void tst_WindowXcb::remembersThatItWasMaximized()
{
    QRect normal;
    {
        ClientFixture f;
        QVERIFY(showFramed(f.window));
        normal = clientOf(f.window);
        const quint32 id = quint32(f.window.winId());
        m_wm.setMaximized(id, true);
        QTRY_VERIFY_WITH_TIMEOUT(m_wm.maximized(id) && f.window.isMaximized() && frameOf(f.window) == m_wm.workArea(), Settle);
        f.window.close();
    }
    // Maximised, with the place it returns to.
    const std::optional<WindowSettings::Placement> saved = savedPlacement();
    QVERIFY(saved);
    QVERIFY(saved->maximized);
    QVERIFY2(near(device(saved->geometry), normal), qPrintable(describe(saved->geometry) + u" for "_s + describe(normal)));

    ClientFixture next;
    next.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next.window, Settle));
    const quint32 id = quint32(next.window.winId());
    QTRY_VERIFY_WITH_TIMEOUT(m_wm.maximized(id) && next.window.isMaximized() && frameOf(next.window) == m_wm.workArea(), Settle);
    // Restored by the player: back where it was before it was maximised.
    m_wm.setMaximized(id, false);
    QTRY_VERIFY2_WITH_TIMEOUT(!m_wm.maximized(id) && near(clientOf(next.window), normal),
                              qPrintable(describe(clientOf(next.window)) + u" for "_s + describe(normal)), Settle);
}

BRISKLORE_TEST_MAIN(tst_WindowXcb)
#include "tst_window_xcb.moc"
