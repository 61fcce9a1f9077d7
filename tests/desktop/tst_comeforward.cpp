// A second start of the program, the real one, against a running client: it says that a version
// is already running, in front of the running one's windows, and once the player has answered
// (Enter, typed on the desktop's keyboard) it ends and the running client's window comes forward
// and is active: out of the task bar when it was minimised, in front of another program's
// window, the login window when that is open. On Windows the request hands the second start's
// right to the foreground to the running one. Read from the window system itself (the window
// manager's active window on X11, the foreground window on Windows).
#include "Keyboard.h"

#include "lobby/ComeForward.h"
#include "lobby/SingleInstance.h"
#include "login/frmLogin.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include "XcbWindowManager.h"
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Settle = 20000; // ms: a program's start and the window system's answer, on a loaded machine

// What the window system says about its windows, in its own window ids.
class Desktop
{
public:
    bool isOpen()
    {
#ifdef Q_OS_WIN
        return true;
#else
        return m_wm.isOpen() && QTest::qWaitFor([this] { return m_wm.managed(); }, Settle) && m_wm.waitUntilFraming(Settle);
#endif
    }

    quint64 active()
    {
#ifdef Q_OS_WIN
        return quint64(quintptr(GetForegroundWindow()));
#else
        return m_wm.activeWindow();
#endif
    }

    QList<quint64> windowsOf(qint64 pid)
    {
        QList<quint64> found;
#ifdef Q_OS_WIN
        struct Search
        {
            DWORD pid;
            QList<quint64> *found;
        } search{DWORD(pid), &found};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->pid && IsWindowVisible(window))
                    s->found->append(quint64(quintptr(window)));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
#else
        for (quint32 window : m_wm.windowsOf(pid))
            found.append(window);
#endif
        return found;
    }

    // Another window in front, active: on X11 another program's; on Windows one of the test's
    // own, a window without an owner as another program's is (Windows leaves a window that is
    // minimised in the foreground when no other takes it).
    bool otherWindowInFront()
    {
#ifdef Q_OS_WIN
        if (!m_other) {
            m_other = std::make_unique<QWidget>();
            m_other->setWindowTitle(u"Another window"_s);
            m_other->setGeometry(0, 0, 900, 700);
        }
        m_other->show();
        m_other->raise();
        m_other->activateWindow();
        const auto id = quint64(m_other->winId());
        return QTest::qWaitFor([this, id] { return active() == id; }, Settle);
#else
        if (!m_other)
            m_other = m_wm.showWindowOfItsOwn(QRect(0, 0, 1200, 900), Settle);
        else
            m_wm.activate(m_other);
        return m_other && QTest::qWaitFor([this] { return active() == m_other; }, Settle);
#endif
    }

    // Makes one of the test's windows active, as a player's click does. Which window the desktop
    // activates when another one closes is its own choice (openbox takes the last one it
    // activated, which may be another program's), so a test that closes a window says which
    // one it wants active next.
    void activate(QWidget *window)
    {
#ifdef Q_OS_WIN
        window->raise();
        window->activateWindow();
#else
        m_wm.activate(quint32(window->winId()));
#endif
    }

    // Whether minimising a window gives the foreground to the window before it.
    static constexpr bool MinimisingHandsOn =
#ifdef Q_OS_WIN
        false;
#else
        true;
#endif

private:
#ifdef Q_OS_WIN
    std::unique_ptr<QWidget> m_other;
#else
    XcbWindowManager m_wm;
    quint32 m_other = 0;
#endif
};

quint64 idOf(QWidget *window)
{
    return quint64(window->winId());
}

} // namespace

class tst_ComeForward : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void secondStartBringsTheRunningOneForward_data();
    void secondStartBringsTheRunningOneForward();
    void onlyTheRequestIsHeard_data();
    void onlyTheRequestIsHeard();

private:
    Desktop m_desktop;
    std::unique_ptr<Keyboard> m_keyboard;
    std::unique_ptr<ClientFixture> m_client;

    bool listening();
};

void tst_ComeForward::initTestCase()
{
    QVERIFY2(m_desktop.isOpen(), "no window manager frames windows (BRISKLORE_XVFB_WM)");
    m_keyboard = Keyboard::open();
    QVERIFY(m_keyboard->isOpen());
    m_client = std::make_unique<ClientFixture>();
    QVERIFY(m_client->loaded);
    m_client->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_client->window, Settle));
    QTRY_VERIFY_WITH_TIMEOUT(listening(), Settle);
}

bool tst_ComeForward::listening()
{
    QLocalSocket probe;
    probe.connectToServer(ComeForward::serverName(*SingleInstance::lockFile()));
    const bool connected = probe.waitForConnected(200);
    probe.abort();
    return connected;
}

void tst_ComeForward::secondStartBringsTheRunningOneForward_data()
{
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("otherWindow");
    QTest::addColumn<bool>("login");
    QTest::newRow("minimised") << true << false << false;
    QTest::newRow("behind another window") << false << true << false;
    QTest::newRow("login window open, minimised") << true << false << true;
    QTest::newRow("login window open, behind another window") << false << true << true;
}

void tst_ComeForward::secondStartBringsTheRunningOneForward()
{
    QFETCH(bool, minimized);
    QFETCH(bool, otherWindow);
    QFETCH(bool, login);
    frmMain &main = m_client->window;
    if (main.isMinimized())
        main.showNormal();
    QWidget *target = &main;
    if (login) {
        main.ShowLoginWindow();
        target = main.findChild<frmLogin *>(u"frmLogin"_s);
        QVERIFY(target);
        QVERIFY(QTest::qWaitForWindowExposed(target, Settle));
    } else if (auto *open = main.findChild<frmLogin *>(u"frmLogin"_s); open && open->isVisible()) {
        open->close();
    }
    m_desktop.activate(target);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() == idOf(target), Settle);
    if (otherWindow)
        QVERIFY(m_desktop.otherWindowInFront());
    if (minimized) {
        main.showMinimized();
        if (!Desktop::MinimisingHandsOn)
            QVERIFY(m_desktop.otherWindowInFront());
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() != idOf(target) && m_desktop.active() != idOf(&main), Settle);
    }
    QVERIFY(m_desktop.active() != idOf(target));
    QTRY_VERIFY_WITH_TIMEOUT(!target->isActiveWindow(), Settle);

    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(PROGRAM_FILE), QStringList());
    QVERIFY2(second.waitForStarted(Settle), qPrintable(second.errorString()));
    // Its message, in front.
    QList<quint64> message;
    QTRY_VERIFY_WITH_TIMEOUT((message = m_desktop.windowsOf(second.processId())).size() == 1 && message.contains(m_desktop.active()),
                             Settle);
    // Nothing has come forward yet.
    QVERIFY(!target->isActiveWindow());
    QVERIFY(main.isMinimized() == minimized);
    QVERIFY(m_keyboard->tap(Key::Return));
    // Waited for with the event loop running, as the running client's runs: a pipe on Windows
    // takes the request only as fast as its reader reads.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, Settle);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() == idOf(target), Settle);
    QTRY_VERIFY_WITH_TIMEOUT(target->isActiveWindow(), Settle);
    QVERIFY(!main.isMinimized());
    QVERIFY(main.isVisible());
}

void tst_ComeForward::onlyTheRequestIsHeard_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("heard");
    const QByteArray request(ComeForward::Request);
    QTest::newRow("the request") << request << true;
    // What follows a whole request is never read.
    QTest::newRow("the request and more") << request + QByteArray(1 << 20, 'x') << true;
    QTest::newRow("the start of it") << request.left(5) << false;
    QTest::newRow("something else") << QByteArray("raise\n") << false;
    QTest::newRow("a flood") << QByteArray(1 << 20, 'x') << false;
}

void tst_ComeForward::onlyTheRequestIsHeard()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, heard);
    // The window minimised: a request that is heard brings it back.
    frmMain &main = m_client->window;
    if (auto *open = main.findChild<frmLogin *>(u"frmLogin"_s); open && open->isVisible())
        open->close();
    main.showNormal();
    m_desktop.activate(&main);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() == idOf(&main), Settle);
    main.showMinimized();
    if (!Desktop::MinimisingHandsOn)
        QVERIFY(m_desktop.otherWindowInFront());
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() != idOf(&main), Settle);

    QLocalSocket caller;
    caller.connectToServer(ComeForward::serverName(*SingleInstance::lockFile()));
    QVERIFY(caller.waitForConnected(Settle));
    caller.write(bytes);
    // The listener hangs up once it has what it wants, the whole request or anything else, and
    // has then answered it: the window is back before the caller sees the end.
    QTRY_VERIFY_WITH_TIMEOUT(caller.state() == QLocalSocket::UnconnectedState, Settle);
    QCOMPARE(main.isMinimized(), !heard);
    if (heard) {
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() == idOf(&main), Settle);
    } else {
        // It still hears the next caller.
        QLocalSocket next;
        next.connectToServer(ComeForward::serverName(*SingleInstance::lockFile()));
        QVERIFY(next.waitForConnected(Settle));
        next.write(ComeForward::Request);
        QTRY_VERIFY_WITH_TIMEOUT(next.state() == QLocalSocket::UnconnectedState, Settle);
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop.active() == idOf(&main), Settle);
    }
}

BRISKLORE_TEST_MAIN(tst_ComeForward)

#include "tst_comeforward.moc"
