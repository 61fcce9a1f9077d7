// Desktop notifications against a scripted freedesktop notification service on a session bus of
// the test's own (dbus-run-session with tests/xcb/session-bus.conf, nothing on it but this
// program), on the xcb platform: a tell for the player, a line naming the player and the start of
// a game while another window is active make one, under the program's name and icon, with the texts cut to 200
// characters; nothing comes while the window is active or with Options > Notifications
// unchecked; a click on it brings the window forward, a click faked by another program on the bus
// does not; without a service nothing fails.
#include "lobby/Notifier.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;

struct Shown
{
    QString appName;
    uint replacesId;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout;
};

} // namespace

// The desktop's notification service as freedesktop.org's Desktop Notifications document
// describes it, on a connection of its own: it records every notification and clicks one when
// told.
class ScriptedNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit ScriptedNotifications(const QStringList &capabilities)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"scripted-notifications"_s))
        , m_capabilities(capabilities)
    {
    }
    ~ScriptedNotifications() override
    {
        m_bus.unregisterObject(Path);
        m_bus.unregisterService(Service);
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    bool start()
    {
        return m_bus.isConnected() && m_bus.registerObject(Path, this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(Service);
    }
    void stop() { m_bus.unregisterService(Service); }

    QList<Shown> shown;

    // The player clicks the notification (or one of its buttons).
    void click(uint id, const QString &action = u"default"_s)
    {
        QDBusMessage signal = QDBusMessage::createSignal(Path, Service, u"ActionInvoked"_s);
        signal << id << action;
        m_bus.send(signal);
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        shown.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return replacesId ? replacesId : ++m_lastId;
    }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = u"Brisklore tests"_s;
        version = u"1"_s;
        specVersion = u"1.2"_s;
        return u"scripted-notifications"_s;
    }

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    uint m_lastId = 0;
};

class tst_NotificationsXcb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void shownOnlyWhileAway_data();
    void shownOnlyWhileAway();
    void textsAreCut_data();
    void textsAreCut();
    void cutKeepsCharactersWhole();
    void clickBringsTheWindowForward();
    void floodMakesFewNotifications();
    void withoutAServiceNothingFails();

    // Every ActionInvoked on the bus, from anyone.
    void heardActionInvoked(uint, const QString &) { ++m_heard; }

private:
    static bool makeActive(QWidget *window);
    // The client logged in, with another window of the program active.
    bool away(ClientFixture &f, QWidget &elsewhere);

    int m_heard = 0;
};

void tst_NotificationsXcb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus of the test's own");
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
    QGuiApplication::setDesktopFileName(u"example.brisklore.brisklore"_s);
}

bool tst_NotificationsXcb::makeActive(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool tst_NotificationsXcb::away(ClientFixture &f, QWidget &elsewhere)
{
    elsewhere.setWindowTitle(u"Another program"_s);
    elsewhere.resize(200, 100);
    if (!f.logIn() || !makeActive(&f.window) || !makeActive(&elsewhere))
        return false;
    return QTest::qWaitFor([&] { return !f.window.isActiveWindow(); });
}

void tst_NotificationsXcb::shownOnlyWhileAway_data()
{
    // Steps: "away" activates another window, "back" the main window again, "off" and "on"
    // uncheck and check Options > Notifications; the others are messages from the server.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("shown"); // "summary|body"
    const QString tell = u"Bob|Bob tells you: come and play"_s;
    const QString game = u"A game has started.|"_s;
    QTest::newRow("a tell while away") << u"away tel"_s << QStringList{tell};
    QTest::newRow("a tell while active") << u"back tel"_s << QStringList{};
    QTest::newRow("the player's own tell while away") << u"away own"_s << QStringList{};
    QTest::newRow("other lines while away") << u"away cht blk ann"_s << QStringList{};
    // A line that names the player: its sender and the line.
    QTest::newRow("a chat line naming the player while away") << u"away nam"_s << QStringList{u"Bob|Bob: hello Ann"_s};
    QTest::newRow("an announcement naming the player while away") << u"away anm"_s
                                                                    << QStringList{u"Server|Server: ANN wins the cup"_s};
    QTest::newRow("a line naming the player while active") << u"back nam"_s << QStringList{};
    QTest::newRow("the player's own line naming themself") << u"away self"_s << QStringList{};
    QTest::newRow("a game start while away") << u"away clr tim"_s << QStringList{game};
    QTest::newRow("a game start while active") << u"back clr tim"_s << QStringList{};
    QTest::newRow("a new count for the running clock") << u"back tim away tim"_s << QStringList{};
    QTest::newRow("Notifications unchecked") << u"off away tel tim"_s << QStringList{};
    QTest::newRow("checked again") << u"off away tel on tel"_s << QStringList{tell};
}

void tst_NotificationsXcb::shownOnlyWhileAway()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, shown);

    ScriptedNotifications service({u"actions"_s, u"body"_s});
    QVERIFY(service.start());
    ClientFixture f;
    QVERIFY(f.logIn());
    QWidget elsewhere;
    elsewhere.setWindowTitle(u"Another program"_s);
    elsewhere.resize(200, 100);
    QVERIFY(makeActive(&f.window));
    QAction *option = f.action(u"mnuNotifications"_s);
    QVERIFY(option->isChecked()); // on unless the settings say otherwise
    // A first notification while away, so that each of the steps' would be sent at once, and
    // seen by the service even when a newer one took its place.
    QVERIFY(makeActive(&elsewhere));
    QTRY_VERIFY(!f.window.isActiveWindow());
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Al tells you: first|False"_s));
    QTRY_COMPARE(service.shown.size(), 1);
    service.shown.clear();
    QVERIFY(makeActive(&f.window));

    const QHash<QString, std::pair<QString, QString>> messages = {
        {u"tel"_s, {u"[msg]"_s, u"tel|Bob tells you: come and play|False"_s}},
        {u"own"_s, {u"[msg]"_s, u"tel|You tell Bob: come and play|False"_s}},
        {u"cht"_s, {u"[msg]"_s, u"cht|Bob: hello Annie|False"_s}},
        {u"nam"_s, {u"[msg]"_s, u"cht|Bob: hello Ann|False"_s}},
        {u"anm"_s, {u"[msg]"_s, u"ann|Server: ANN wins the cup|False"_s}},
        {u"self"_s, {u"[msg]"_s, u"cht|Ann: I am Ann|False"_s}},
        {u"blk"_s, {u"[msg]"_s, u"blk|Bob has logged in.|False"_s}},
        {u"ann"_s, {u"[msg]"_s, u"ann|Server: news|False"_s}},
        {u"clr"_s, {u"[clr]"_s, QString()}},
        {u"tim"_s, {u"[tim]"_s, u"300"_s}},
    };
    for (const QString &step : steps.split(u' ')) {
        if (step == u"away"_s) {
            QVERIFY(makeActive(&elsewhere));
            QTRY_VERIFY(!f.window.isActiveWindow());
        } else if (step == u"back"_s) {
            QVERIFY(makeActive(&f.window));
        } else if (step == u"off"_s || step == u"on"_s) {
            option->trigger();
            QCOMPARE(option->isChecked(), step == u"on"_s);
        } else {
            QVERIFY2(messages.contains(step), qPrintable(step));
            QVERIFY(f.deliver(messages.value(step).first, messages.value(step).second));
        }
    }
    // What comes is there once the next one is: a tell while away, the notification that closes
    // every row.
    if (f.window.isActiveWindow()) {
        QVERIFY(makeActive(&elsewhere));
        QTRY_VERIFY(!f.window.isActiveWindow());
    }
    if (!option->isChecked())
        option->trigger();
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Cy tells you: last|False"_s));
    QTRY_VERIFY(!service.shown.isEmpty() && service.shown.constLast().summary == u"Cy"_s);

    QStringList seen;
    for (const Shown &n : std::as_const(service.shown)) {
        seen << n.summary + u'|' + n.body;
        QCOMPARE(n.appName, u"Brisklore"_s);
        QCOMPARE(n.appIcon, u"brisklore"_s);
        QCOMPARE(n.hints.value(u"desktop-entry"_s).toString(), u"example.brisklore.brisklore"_s);
        QVERIFY(n.actions.contains(u"default"_s));
        QCOMPARE(n.expireTimeout, -1);
    }
    QCOMPARE(seen, shown + QStringList{u"Cy|Cy tells you: last"_s});
}

void tst_NotificationsXcb::textsAreCut_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");

    const QStringList plain{u"body"_s};
    const QString prefix = u"Bob tells you: "_s;
    const QString fits = QString(Notifier::MaxLength - prefix.size(), u'x');
    QTest::newRow("a line of 200 characters") << plain << u"Bob"_s << fits << u"Bob"_s << prefix + fits;
    QTest::newRow("a line of 201 characters") << plain << u"Bob"_s << fits + u'y' << u"Bob"_s
                                              << prefix + fits.chopped(1) + u'\u2026';
    QTest::newRow("a long line") << plain << u"Bob"_s << QString(50'000, u'z') << u"Bob"_s
                                 << prefix + QString(Notifier::MaxLength - 1 - prefix.size(), u'z') + u'\u2026';
    const QString name(300, u'N');
    QTest::newRow("a long name") << plain << name << u"hi"_s << QString(Notifier::MaxLength - 1, u'N') + u'\u2026'
                                 << QString(Notifier::MaxLength - 1, u'N') + u'\u2026';
    // The server's text is never markup: a service that reads markup gets it escaped.
    const QString tags = u"<b>bold</b> & <a href=\"x\">link</a>"_s;
    QTest::newRow("markup, plain service") << plain << u"Bob"_s << tags << u"Bob"_s << prefix + tags;
    QTest::newRow("markup, service reads markup")
        << QStringList{u"body"_s, u"body-markup"_s} << u"Bob"_s << tags << u"Bob"_s
        << prefix + u"&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;"_s;
}

void tst_NotificationsXcb::textsAreCut()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, summary);
    QFETCH(QString, body);

    ScriptedNotifications service(capabilities);
    QVERIFY(service.start());
    ClientFixture f;
    QWidget elsewhere;
    QVERIFY(away(f, elsewhere));
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|"_s + name + u" tells you: "_s + text + u"|False"_s));
    QTRY_COMPARE(service.shown.size(), 1);
    QCOMPARE(service.shown.constFirst().summary, summary);
    QCOMPARE(service.shown.constFirst().body, body);
}

// The wire's code page has no character of two code units, but a caller may hand one on.
void tst_NotificationsXcb::cutKeepsCharactersWhole()
{
    const QString clef = u"\U0001D11E"_s;
    const QString before(Notifier::MaxLength - 2, u'a');
    QCOMPARE(Notifier::cut(QString(before + clef + u"tail"_s)), before + u'\u2026');
    QCOMPARE(Notifier::cut(QString(before + u'b' + clef)), before + u'b' + u'\u2026');
    QCOMPARE(Notifier::cut(QString(before + clef)), before + clef);
}

void tst_NotificationsXcb::clickBringsTheWindowForward()
{
    ScriptedNotifications service({u"actions"_s, u"body"_s});
    QVERIFY(service.start());
    ClientFixture f;
    QWidget elsewhere;
    QVERIFY(away(f, elsewhere));
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: come and play|False"_s));
    QTRY_COMPARE(service.shown.size(), 1);
    const uint id = 1;

    // What is not a click on this notification by the service changes nothing: another action,
    // another notification, and a click that another program on the bus sends in its name.
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), Path, Service, u"ActionInvoked"_s, this,
                                                  SLOT(heardActionInvoked(uint,QString))));
    m_heard = 0;
    service.click(id, u"other"_s);
    service.click(id + 1);
    QDBusConnection forger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"forger"_s);
    QDBusMessage forged = QDBusMessage::createSignal(Path, Service, u"ActionInvoked"_s);
    forged << id << u"default"_s;
    QVERIFY(forger.send(forged));
    // Heard here, each has reached the client's connection too, and its handling was queued with
    // this one's.
    QTRY_COMPARE(m_heard, 3);
    QCoreApplication::processEvents();
    QVERIFY(!f.window.isActiveWindow());
    QVERIFY(elsewhere.isActiveWindow());

    service.click(id);
    QTRY_VERIFY(f.window.isActiveWindow());
    QDBusConnection::disconnectFromBus(forger.name());
    QDBusConnection::sessionBus().disconnect(QString(), Path, Service, u"ActionInvoked"_s, this,
                                             SLOT(heardActionInvoked(uint,QString)));
}

void tst_NotificationsXcb::floodMakesFewNotifications()
{
    ScriptedNotifications service({u"body"_s});
    QVERIFY(service.start());
    ClientFixture f;
    QWidget elsewhere;
    QVERIFY(away(f, elsewhere));
    constexpr int Count = 5000;
    QByteArray flood;
    for (int i = 0; i < Count; ++i)
        flood += Wire::buildMessage(u"[msg]", u"tel\x01" "Bob tells you: %1\x01" "False"_s.arg(i));
    f.server.sendRaw(flood);
    const QString last = u"Bob tells you: %1"_s.arg(Count - 1);
    QTRY_VERIFY(!service.shown.isEmpty() && service.shown.constLast().body == last);
    // One at a time, the newest of what came meanwhile, each in place of the one before.
    QVERIFY2(service.shown.size() < Count / 50, qPrintable(QString::number(service.shown.size())));
    for (qsizetype i = 1; i < service.shown.size(); ++i)
        QCOMPARE(service.shown.at(i).replacesId, 1u);
}

void tst_NotificationsXcb::withoutAServiceNothingFails()
{
    ClientFixture f;
    QWidget elsewhere;
    QVERIFY(away(f, elsewhere));
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: anyone there?|False"_s));
    QVERIFY(f.deliver(u"[tim]"_s, u"300"_s));
    QVERIFY(f.chatLines().contains(u"Bob tells you: anyone there?"_s));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(elsewhere.isActiveWindow());

    // A service that starts later is used from the next notification on; the ones before it are
    // gone, not kept for it.
    ScriptedNotifications service({u"body"_s});
    QVERIFY(service.start());
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: there you are|False"_s));
    QTRY_COMPARE(service.shown.size(), 1);
    QCOMPARE(service.shown.constFirst().body, u"Bob tells you: there you are"_s);
    // And one that goes away again is not missed either.
    service.stop();
    QVERIFY(f.deliver(u"[msg]"_s, u"tel|Bob tells you: bye|False"_s));
    QVERIFY(!QApplication::activeModalWidget());
}

BRISKLORE_TEST_MAIN(tst_NotificationsXcb)
#include "tst_notifications_xcb.moc"
