// The main window asks the desktop for attention when a tell for the player, a line naming the
// player or the start of a game arrives while another window is active, and never while it is active itself; seen as the
// window manager sees it, in the client messages to the root window, on the xcb platform.
#include "XcbDesktop.h"

#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class tst_AttentionXcb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void askedForOnlyWhileAway_data();
    void askedForOnlyWhileAway();
    void requestStandsUntilTheWindowIsActivated();

private:
    bool makeActive(QWidget *window);
    // The requests for attention that come within the time given.
    QList<quint32> requestsWithin(int ms, qsizetype expected);

    XcbDesktop m_desktop;
};

void tst_AttentionXcb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(m_desktop.isOpen(), "no X server with the XTest extension");
}

bool tst_AttentionXcb::makeActive(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QList<quint32> tst_AttentionXcb::requestsWithin(int ms, qsizetype expected)
{
    QList<quint32> requests;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && (expected == 0 || requests.size() < expected)) {
        QTest::qWait(20);
        requests += m_desktop.attentionRequests();
    }
    // A little longer, so that one too many would be seen as well.
    QTest::qWait(150);
    return requests + m_desktop.attentionRequests();
}

void tst_AttentionXcb::askedForOnlyWhileAway_data()
{
    // Steps: "away" activates another window, "back" the main window again; the others are
    // messages from the server.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("requests");
    QTest::newRow("tell while away") << u"away tel"_s << 1;
    QTest::newRow("tell while active") << u"back tel"_s << 0;
    QTest::newRow("other lines while away") << u"away cht ann adm blk tem pln"_s << 0;
    QTest::newRow("game start while away") << u"away clr sou tim"_s << 1;
    QTest::newRow("game start while active") << u"back clr sou tim"_s << 0;
    QTest::newRow("a new count for the running clock while away") << u"back tim away tim"_s << 0;
    QTest::newRow("the next game after a cleared board while away") << u"back tim away clr tim"_s << 1;
    QTest::newRow("after a return to the window, the next tell asks again") << u"away tel back away tel"_s << 2;
    // Lines that name the player (Ann) as a whole word, from someone else.
    QTest::newRow("chat naming the player while away") << u"away nam"_s << 1;
    QTest::newRow("team line naming the player while away") << u"away tnm"_s << 1;
    QTest::newRow("chat naming the player while active") << u"back nam"_s << 0;
    QTest::newRow("the player's own line, the name inside a word, a notice naming the player")
        << u"away self word bnm"_s << 0;
}

void tst_AttentionXcb::askedForOnlyWhileAway()
{
    QFETCH(QString, steps);
    QFETCH(int, requests);

    ClientFixture f;
    QVERIFY(f.logIn());
    QWidget elsewhere;
    elsewhere.setWindowTitle(u"Another program"_s);
    elsewhere.resize(200, 100);
    QVERIFY(makeActive(&f.window));
    m_desktop.attentionRequests();

    const QHash<QString, std::pair<QString, QString>> messages = {
        {u"tel"_s, {u"[msg]"_s, u"tel|Bob tells you: come and play|False"_s}},
        {u"cht"_s, {u"[msg]"_s, u"cht|Bob: hello|False"_s}},
        {u"ann"_s, {u"[msg]"_s, u"ann|Server: news|False"_s}},
        {u"adm"_s, {u"[msg]"_s, u"adm|Admin: hush|False"_s}},
        {u"blk"_s, {u"[msg]"_s, u"blk|Ann has logged in.|False"_s}},
        {u"tem"_s, {u"[msg]"_s, u"tem|Red: go|False"_s}},
        {u"pln"_s, {u"[msg]"_s, u"pln|Bob attacked you.|False"_s}},
        {u"nam"_s, {u"[msg]"_s, u"cht|Bob: ann, are you there?|False"_s}},
        {u"tnm"_s, {u"[msg]"_s, u"tem|Red: cover Ann!|False"_s}},
        {u"self"_s, {u"[msg]"_s, u"cht|Ann: Ann is back|False"_s}},
        {u"word"_s, {u"[msg]"_s, u"cht|Bob: Annie and Hannah|False"_s}},
        {u"bnm"_s, {u"[msg]"_s, u"blk|Ann has logged in.|False"_s}},
        {u"clr"_s, {u"[clr]"_s, QString()}},
        {u"sou"_s, {u"[sou]"_s, u"1"_s}},
        {u"tim"_s, {u"[tim]"_s, u"300"_s}},
    };
    for (const QString &step : steps.split(u' ')) {
        if (step == u"away"_s) {
            QVERIFY(makeActive(&elsewhere));
            QTRY_VERIFY(!f.window.isActiveWindow());
        } else if (step == u"back"_s) {
            QVERIFY(makeActive(&f.window));
        } else {
            QVERIFY2(messages.contains(step), qPrintable(step));
            QVERIFY(f.deliver(messages.value(step).first, messages.value(step).second));
        }
    }
    const QList<quint32> seen = requestsWithin(requests ? 5000 : 400, requests);
    QCOMPARE(seen, QList<quint32>(requests, quint32(f.window.winId())));

    // Nothing seen is only worth something when a request would have been seen.
    if (requests == 0) {
        if (f.window.isActiveWindow()) {
            QVERIFY(makeActive(&elsewhere));
            QTRY_VERIFY(!f.window.isActiveWindow());
        }
        QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: now?|False"_s));
        QCOMPARE(requestsWithin(5000, 1), QList<quint32>{quint32(f.window.winId())});
    }
}

void tst_AttentionXcb::requestStandsUntilTheWindowIsActivated()
{
    // A request that ended by itself after a while (an alert with a time) would leave a player
    // who looks later with nothing to see: it stands until the window is active. A standing
    // request is not made again by a later tell; one that ended is, and a window manager would
    // have been told that it ended.
    ClientFixture f;
    QVERIFY(f.logIn());
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    QVERIFY(makeActive(&f.window));
    QVERIFY(makeActive(&elsewhere));
    QTRY_VERIFY(!f.window.isActiveWindow());
    m_desktop.attentionRequests();
    m_desktop.attentionEnds();
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: come and play|False"_s));
    QCOMPARE(requestsWithin(5000, 1), QList<quint32>{quint32(f.window.winId())});

    QList<quint32> ended;
    const bool endedWhileAway = QTest::qWaitFor([&] {
        ended += m_desktop.attentionEnds();
        return !ended.isEmpty();
    }, 3000);
    QVERIFY2(!endedWhileAway, "the request for attention ended while the window was still away");
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: still there?|False"_s));
    QCOMPARE(requestsWithin(400, 0), QList<quint32>{});
    QVERIFY(!f.window.isActiveWindow());
}

BRISKLORE_TEST_MAIN(tst_AttentionXcb)
#include "tst_attention_xcb.moc"
