// The whole program as a player uses it, against the development server run as a child process:
// the real start-up from the splash, a log-in typed into the login window, chat, the online list,
// a second player, a game with research, a statistics lookup and the exit. Everything is read
// back through the real widgets. The steps build on each other and run in order.

#include "DevServerProcess.h"

#include "app/ClientProgram.h"
#include "board/GameSounds.h"
#include "lobby/ChatPane.h"
#include "lobby/OnlineList.h"
#include "lobby/frmMain.h"
#include "login/LoginRecords.h"
#include "login/SettingsStore.h"
#include "login/frmLogin.h"
#include "login/frmSplash.h"
#include "login/modFiles.h"
#include "session/Connection.h"
#include "session/Protocol.h"
#include "windows/frmStats.h"

#include "support/Controls.h"
#include "support/MainWindowProbe.h"
#include "support/MessageBoxAnswerer.h"
#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString AnnaPassword = u"Sesame42"_s;
const QString BorisPassword = u"Open4Boris"_s;

QStringList chatLines(const frmMain &window)
{
    return MainWindowProbe(window).chatLines();
}

QStringList onlineEntries(const frmMain &window)
{
    return MainWindowProbe(window).onlineEntries();
}

// The number shown by the "Research Points: N" label.
int researchPoints(const frmMain &window)
{
    static const QRegularExpression shown(u"^Research Points: (\\d+)$"_s);
    const QRegularExpressionMatch match = shown.match(MainWindowProbe(window).label(u"Research"_s)->text());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The login window the main window has open; one that is closing does not count.
frmLogin *loginWindowOf(const frmMain &window)
{
    for (frmLogin *login : window.findChildren<frmLogin *>()) {
        if (!login->isHidden())
            return login;
    }
    return nullptr;
}

// Types a name and a password into the open login window and presses "Login". Returns what
// went wrong, empty when the attempt has started; a message box the login window shows instead
// is answered and reported.
QString typeLogIn(frmMain &window, const QString &name, const QString &password)
{
    frmLogin *login = nullptr;
    if (!QTest::qWaitFor([&] { return (login = loginWindowOf(window)) && login->isVisible(); }))
        return u"no login window"_s;
    auto *users = login->findChild<QComboBox *>(u"cboUsernames"_s);
    auto *passwordBox = login->findChild<QLineEdit *>(u"txtPassword"_s);
    auto *button = login->findChild<QPushButton *>(u"btnLogin"_s);
    if (!users || !passwordBox || !button)
        return u"a control of the login window is missing"_s;
    QTest::keyClicks(users->lineEdit(), name);
    QTest::keyClicks(passwordBox, password);
    if (users->currentText() != name || passwordBox->text() != password)
        return u"typed \"%1\" and a password of %2 characters"_s.arg(users->currentText()).arg(passwordBox->text().size());
    MessageBoxAnswerer refusal;
    refusal.arm(QMessageBox::Ok);
    QTest::mouseClick(button, Qt::LeftButton);
    if (refusal.answered())
        return u"the login window said: "_s + refusal.text();
    return {};
}

// Types a line into the send box and presses Enter.
void typeChat(frmMain &window, const QString &text)
{
    QLineEdit *line = MainWindowProbe(window).sendBox()->lineEdit();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// Releases the right button over a research tile and chooses "Research This" in the pop-up.
bool researchTopic(frmMain &window, const QString &tileName)
{
    const MainWindowProbe ui(window);
    auto *tile = ui.control(tileName);
    QMenu *popup = ui.menu(u"mPopMenu"_s);
    if (!tile || !popup)
        return false;
    QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(10, 10));
    if (!QTest::qWaitFor([&] { return popup->isVisible(); }))
        return false;
    const QRect item = popup->actionGeometry(ui.action(u"mResearch"_s));
    if (item.isEmpty())
        return false;
    QTest::mouseClick(popup, Qt::LeftButton, {}, item.center());
    return QTest::qWaitFor([&] { return !popup->isVisible(); });
}

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void startUpFromTheSplash();
    void logInThroughTheLoginWindow();
    void chatLineComesBack();
    void twoPlayersSeeEachOther();
    void enterGameAndResearch();
    void statisticsLookup();
    void serverKilledAndStartedAgain();
    void loggedInElsewhereIsNotLoggedInAgain();
    void exitSendsDisconnectAndSavesTheUser();

private:
    frmMain *anna() const { return m_program ? m_program->mainWindow() : nullptr; }

    DevServerProcess m_server;
    QStringList m_serverOptions;
    std::unique_ptr<ClientProgram> m_program;
};

void tst_EndToEnd::initTestCase()
{
    ClientProgram::setUpApplication();
    // Games start a moment after the first join and tick ten times a second; they last long
    // enough never to end during the test.
    m_serverOptions = {u"--tick-ms"_s, u"100"_s, u"--start-delay-ms"_s, u"200"_s, u"--game-ticks"_s, u"3000"_s};
    QVERIFY2(m_server.start(m_serverOptions), m_server.log().constData());
}

void tst_EndToEnd::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    qInfo().noquote() << "development server log:\n" << QString::fromUtf8(m_server.log());
    if (anna())
        qInfo().noquote() << "chat pane:\n" << chatLines(*anna()).join(u'\n');
}

void tst_EndToEnd::cleanupTestCase()
{
    if (m_program)
        m_program->finish();
    m_program.reset();
    QVERIFY(m_server.stop());
}

void tst_EndToEnd::startUpFromTheSplash()
{
    m_program = std::make_unique<ClientProgram>();
    QVERIFY(m_program->start());
    QVERIFY(anna());
    // The main window is loaded, hidden, while the splash shows.
    QPointer<frmSplash> splash = m_program->splash();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->Label3->text(), u"Version: 1.6"_s);
    QVERIFY(!anna()->isVisible());
    QCOMPARE(anna()->windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
    // The only test-only step: the connection goes to the development server's free port.
    anna()->connection().setServer(u"127.0.0.1"_s, m_server.port());

    QTRY_VERIFY_WITH_TIMEOUT(anna()->isVisible(), 10000);
    QTRY_VERIFY(splash.isNull());
    frmLogin *login = loginWindowOf(*anna());
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QCOMPARE(login->parentWidget(), anna());
    QCOMPARE(login->windowTitle(), u"Connection Screen"_s);
}

void tst_EndToEnd::logInThroughTheLoginWindow()
{
    QVERIFY(anna());
    QPointer<QWidget> login = loginWindowOf(*anna());
    QCOMPARE(typeLogIn(*anna(), u"Anna"_s, AnnaPassword), QString());
    QTRY_VERIFY(login.isNull()); // the login window unloads
    QTRY_COMPARE(anna()->windowTitle(), u"Brisklore - v1.6 - Connected"_s);
    QTRY_COMPARE(MainWindowProbe(*anna()).menuCaption(), u"Disconnect"_s);
    QTRY_VERIFY(chatLines(*anna()).size() >= 3);
    const QStringList lines = chatLines(*anna());
    QCOMPARE(lines.mid(0, 2), (QStringList{u"Connecting as Anna..."_s, u"Connected as Anna"_s}));
    QVERIFY2(lines.at(2).startsWith(u"Welcome to the Brisklore development server, Anna."_s), qPrintable(lines.at(2)));
    QTRY_COMPARE(onlineEntries(*anna()), QStringList{u"Anna/1"_s});
}

void tst_EndToEnd::chatLineComesBack()
{
    QVERIFY(anna());
    typeChat(*anna(), u"Good morning, who wants a game?"_s);
    QTRY_VERIFY(chatLines(*anna()).contains(u"Anna: Good morning, who wants a game?"_s));
    const QComboBox *sendBox = MainWindowProbe(*anna()).sendBox();
    QCOMPARE(sendBox->currentText(), QString());
    // The line sent stays in the send box's drop-down, as it was typed.
    QCOMPARE(sendBox->itemText(sendBox->count() - 1), u"Good morning, who wants a game?"_s);
}

void tst_EndToEnd::twoPlayersSeeEachOther()
{
    QVERIFY(anna());
    // A second client in this process: its own session and main window, started the way the
    // main window starts; its single-instance lock lives in a runtime folder of its own, as a
    // second user's would.
    QTemporaryDir borisRuntime;
    QVERIFY(borisRuntime.isValid());
    Session borisSession;
    frmMain boris(borisSession);
    bool loaded = false;
    {
        const RuntimeFolderScope runtime(borisRuntime.path());
        loaded = boris.Form_Load();
    }
    QVERIFY(loaded);
    boris.connection().setServer(u"127.0.0.1"_s, m_server.port());
    boris.show();
    boris.ShowLoginWindow();
    QCOMPARE(typeLogIn(boris, u"Boris"_s, BorisPassword), QString());
    QTRY_COMPARE(boris.windowTitle(), u"Brisklore - v1.6 - Connected"_s);

    // Each sees both, in name order, and the other's arrival.
    QTRY_COMPARE(onlineEntries(*anna()), (QStringList{u"Anna/1"_s, u"Boris/1"_s}));
    QTRY_COMPARE(onlineEntries(boris), (QStringList{u"Anna/1"_s, u"Boris/1"_s}));
    QTRY_VERIFY(chatLines(*anna()).contains(u"Boris has logged in."_s));

    // Each sees the other's chat.
    typeChat(boris, u"Hi Anna, Boris here."_s);
    QTRY_VERIFY(chatLines(*anna()).contains(u"Boris: Hi Anna, Boris here."_s));
    QTRY_VERIFY(chatLines(boris).contains(u"Boris: Hi Anna, Boris here."_s));
    typeChat(*anna(), u"Welcome, Boris!"_s);
    QTRY_VERIFY(chatLines(boris).contains(u"Anna: Welcome, Boris!"_s));

    // Boris leaves through File > Exit; Anna sees him go.
    MainWindowProbe(boris).action(u"mnuExit"_s)->trigger();
    QTRY_VERIFY(chatLines(*anna()).contains(u"Boris has logged out."_s));
    QTRY_COMPARE(onlineEntries(*anna()), QStringList{u"Anna/1"_s});
    QTRY_COMPARE(boris.windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
}

void tst_EndToEnd::enterGameAndResearch()
{
    QVERIFY(anna());
    frmMain &window = *anna();
    const MainWindowProbe ui(window);
    auto *sounds = ui.control<GameSounds>(u"GameSounds"_s);
    QVERIFY(sounds);
    QSignalSpy soundsRequested(sounds, &GameSounds::soundRequested);
    QTimer *tickTimer = ui.tickTimer();
    QLabel *tickTime = ui.label(u"TickTime"_s);
    QVERIFY(tickTimer && tickTime);
    QVERIFY(!tickTimer->isActive());
    QCOMPARE(tickTime->text(), u"Tick Time - 0:00"_s);

    ui.action(u"mnuCity"_s)->trigger();
    // The game starts: the clock runs and counts down from the game's length.
    QTRY_VERIFY(tickTimer->isActive());
    QTRY_VERIFY(tickTime->text() != u"Tick Time - 0:00"_s);
    static const QRegularExpression clock(u"^Tick Time - (\\d+):(\\d\\d)$"_s);
    const QRegularExpressionMatch shown = clock.match(tickTime->text());
    QVERIFY2(shown.hasMatch(), qPrintable(tickTime->text()));
    const int secondsShown = shown.captured(1).toInt() * 60 + shown.captured(2).toInt();
    QVERIFY2(secondsShown > 200 && secondsShown < 300, qPrintable(tickTime->text()));
    QCOMPARE(ui.boardState(), QStringList(4, u"..../...."_s));

    // A topic whose level before is missing is refused, and the server says why.
    QVERIFY(researchTopic(window, u"Military3"_s));
    QTRY_VERIFY(chatLines(window).contains(u"Research Military level 1 first."_s));
    QCOMPARE(ui.rowState(1), u"..../...."_s);

    // With the points for it, Military level 1 is granted: its box lights, with the sound.
    QTRY_VERIFY(researchPoints(window) >= 10);
    QVERIFY(researchTopic(window, u"Military1"_s));
    QTRY_COMPARE(ui.rowState(1), u"#.../...."_s);
    QTRY_VERIFY(std::any_of(soundsRequested.cbegin(), soundsRequested.cend(), [](const QList<QVariant> &args) {
        return args.at(0).toString().endsWith(u"/sounds/research.wav"_s);
    }));
    // Then Military level 2, which joins the first two boxes.
    QTRY_VERIFY(researchPoints(window) >= 20);
    QVERIFY(researchTopic(window, u"Military2"_s));
    QTRY_COMPARE(ui.rowState(1), u"##../#..."_s);
    QCOMPARE(ui.rowState(2), u"..../...."_s);
    QVERIFY(tickTimer->isActive());
}

void tst_EndToEnd::statisticsLookup()
{
    QVERIFY(anna());
    // Global > Statistics Lookup opens the window, whose load asks for the player's own figures.
    MainWindowProbe(*anna()).action(u"mnuLookup"_s)->trigger();
    auto *stats = anna()->findChild<frmStats *>();
    QVERIFY(stats);
    QVERIFY(stats->isVisible());
    QTRY_COMPARE(control<QGroupBox>(stats, u"frmUserData"_s)->title(), u"Statistics for 'Anna'"_s);
    QCOMPARE(control<QGroupBox>(stats, u"frmAward"_s)->title(), u"Awards for 'Anna'"_s);
    QCOMPARE(control<QLineEdit>(stats, u"txtID"_s)->text(), u"1"_s);
    // The research granted in the game: 10 and 20 points.
    QCOMPARE(control<QLineEdit>(stats, u"txtResearch"_s)->text(), u"30"_s);
    QCOMPARE(control<QLineEdit>(stats, u"rbScore"_s)->text(), u"30"_s);
    QCOMPARE(control<QLineEdit>(stats, u"txtAlliance"_s)->text(), u"None"_s);
    QCOMPARE(control<QTreeWidget>(stats, u"lstAwards"_s)->topLevelItemCount(), 1);
    QCOMPARE(control<QTreeWidget>(stats, u"lstAwards"_s)->topLevelItem(0)->text(0), u"No awards for this user!"_s);

    // "Search User" for the other player, who has left by now.
    QTest::keyClicks(control<QLineEdit>(stats, u"UserInput"_s), u"Boris"_s);
    QTest::mouseClick(control<QPushButton>(stats, u"btnLoad"_s), Qt::LeftButton);
    QTRY_COMPARE(control<QGroupBox>(stats, u"frmUserData"_s)->title(), u"Statistics for 'Boris'"_s);
    QCOMPARE(control<QLineEdit>(stats, u"txtID"_s)->text(), u"2"_s);
    QCOMPARE(control<QLineEdit>(stats, u"txtResearch"_s)->text(), u"0"_s);
    QCOMPARE(control<QLineEdit>(stats, u"txtPlayed"_s)->text(), u"0"_s);
}

// The server is killed, as in a crash, and started again on its port: the client logs in again by
// itself, with the name and password typed at the first log-in, after the waits it announces.
void tst_EndToEnd::serverKilledAndStartedAgain()
{
    QVERIFY(anna());
    frmMain &window = *anna();
    const MainWindowProbe ui(window);
    const quint16 port = m_server.port();
    const qsizetype before = chatLines(window).size();
    QVERIFY(m_server.kill());
    QTRY_VERIFY_WITH_TIMEOUT(chatLines(window).mid(before).contains(u"Reconnecting in 2 seconds..."_s), 10000);
    QCOMPARE(chatLines(window).mid(before), (QStringList{u"Disconnected"_s, u"Reconnecting in 2 seconds..."_s}));
    QCOMPARE(window.windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
    QCOMPARE(ui.menuCaption(), u"Disconnect"_s); // it stops the reconnecting
    QCOMPARE(onlineEntries(window), QStringList{});

    QVERIFY2(m_server.start(m_serverOptions, port), m_server.log().constData());
    QTRY_VERIFY_WITH_TIMEOUT(chatLines(window).mid(before).contains(u"Connected as Anna"_s), 60000);
    QTRY_COMPARE(onlineEntries(window), QStringList{u"Anna/1"_s});
    QCOMPARE(window.windowTitle(), u"Brisklore - v1.6 - Connected"_s);
    QCOMPARE(ui.menuCaption(), u"Disconnect"_s);
    // Each attempt after its wait, with the usual lines: the ones before the server was back
    // ended with the time-out.
    const QStringList lines = chatLines(window).mid(before);
    qsizetype at = 0;
    QCOMPARE(lines.value(at++), u"Disconnected"_s);
    for (const int seconds : {2, 4, 8}) {
        QCOMPARE(lines.value(at++), u"Reconnecting in %1 seconds..."_s.arg(seconds));
        QCOMPARE(lines.value(at++), u"Connecting as Anna..."_s);
        if (lines.value(at) == u"Connected as Anna"_s)
            break;
        QCOMPARE(lines.value(at++), u"No connection can be made"_s);
        QCOMPARE(lines.value(at++), u"Disconnected"_s);
    }
    QCOMPARE(lines.value(at), u"Connected as Anna"_s);

    // The lobby works again.
    typeChat(window, u"Back again."_s);
    QTRY_VERIFY(chatLines(window).contains(u"Anna: Back again."_s));
}

// A log-in of the same name from elsewhere closes this session with a "blk" line saying why:
// it is not logged in again, or the two would take turns for ever.
void tst_EndToEnd::loggedInElsewhereIsNotLoggedInAgain()
{
    QVERIFY(anna());
    frmMain &window = *anna();
    const MainWindowProbe ui(window);
    // The other log-in gets in with Anna's password: the one the client logged in again with.
    QTcpSocket elsewhere;
    elsewhere.connectToHost(u"127.0.0.1"_s, m_server.port());
    QVERIFY(elsewhere.waitForConnected(5000));
    elsewhere.write(Protocol::LoginRequest{u"1.6"_s, u"anna"_s, AnnaPassword}.build());
    QByteArray answer;
    QTRY_VERIFY((answer += elsewhere.readAll()).startsWith("[con]Anna\x01"));

    const QString kicked = u"You have logged in from another connection; this one is closed."_s;
    QTRY_VERIFY(chatLines(window).contains(kicked));
    QTRY_COMPARE(chatLines(window).constLast(), u"Disconnected"_s);
    QCOMPARE(chatLines(window).mid(chatLines(window).lastIndexOf(kicked)), (QStringList{kicked, u"Disconnected"_s}));
    QVERIFY(!window.connection().reconnecting());
    QVERIFY(!window.connection().tmrReconnect()->isActive());
    QCOMPARE(ui.menuCaption(), u"Connect"_s);

    // File > Connect and a log-in through the login window bring her back.
    ui.action(u"mnuDisCon"_s)->trigger();
    frmLogin *login = nullptr;
    QTRY_VERIFY((login = loginWindowOf(window)) && login->isVisible());
    login->findChild<QComboBox *>(u"cboUsernames"_s)->lineEdit()->clear();
    login->findChild<QLineEdit *>(u"txtPassword"_s)->clear();
    const qsizetype before = chatLines(window).size();
    QCOMPARE(typeLogIn(window, u"Anna"_s, AnnaPassword), QString());
    QTRY_COMPARE(window.windowTitle(), u"Brisklore - v1.6 - Connected"_s);
    QTRY_COMPARE(chatLines(window).mid(before, 2), (QStringList{u"Connecting as Anna..."_s, u"Connected as Anna"_s}));
    QTRY_COMPARE(onlineEntries(window), QStringList{u"Anna/1"_s});
}

void tst_EndToEnd::exitSendsDisconnectAndSavesTheUser()
{
    QVERIFY(anna());
    frmMain &window = *anna();
    QPointer<QWidget> stats = window.findChild<frmStats *>();
    QVERIFY(stats);
    QSignalSpy closedByServer(window.connection().wsClient(), &QTcpSocket::disconnected);

    // Closing the main window is the end of the program.
    window.close();
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(stats.isNull()); // the side windows unload with it
    // No window is left open, so the program's event loop ends.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    for (const QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    // The client leaves its socket open and sends "[dis]"; the server then closes the connection.
    QTRY_COMPARE(closedByServer.size(), 1);
    QCOMPARE(chatLines(window).constLast(), u"Disconnected"_s);
    QCOMPARE(window.windowTitle(), u"Brisklore - v1.6 - Disconnected"_s);
    QTRY_VERIFY(m_server.log().contains("Anna logged out"));

    // The settings: Anna is the last user and the only one saved by this window; no password of
    // either player is anywhere in the file, neither as typed nor in the encoding of saved names.
    const SettingsStore store;
    QCOMPARE(store.read(u"Logins"_s, u"Last User"_s, QString()), u"Anna"_s);
    LoginRecords saved;
    modFiles::DecodeLoginList(store.read(u"Logins"_s, u"User/Password"_s, QString()), saved);
    QStringList users;
    for (const SavedLogin &login : saved.SavedLogins) {
        if (login.User.isEmpty())
            continue;
        users << login.User;
        QCOMPARE(login.Password, QString());
    }
    QVERIFY2(users.contains(u"Anna"_s), qPrintable(users.join(u',')));

    // Read past the store, from the file or the registry itself.
    const StoredSettings stored(store.applicationKey());
    QVERIFY2(stored.exists(), qPrintable(stored.location()));
    QVERIFY(stored.keys(u"Logins"_s).contains(u"Last User"_s));
    const QString text = stored.text();
    for (const QString &password : {AnnaPassword, BorisPassword}) {
        QVERIFY2(!text.contains(password), "password in the settings");
        QVERIFY2(!text.contains(modFiles::ScrambleText(password, true)), "encoded password in the settings");
    }
}

BRISKLORE_TEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
