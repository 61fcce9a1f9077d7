// The Windows program itself, Brisklore.exe, played as a player plays it: started against the
// development server (run as a child process on the address the program is built for), its
// windows found on the desktop and typed into with the keyboard as Windows delivers it. A log-in,
// a chat line and a game joined, seen by a second player on the server; the settings the exit
// writes, in the registry, found by the next start; a run killed while it holds its lock, after
// which the next start is not blocked (Wine hands the dead run's process id to the next program,
// which is then the very process that checks the lock).
//
// The same test runs an installed program (the installer's or the zip's, see
// scripts/test-windows-packages): BRISKLORE_PROGRAM_FILE names it and BRISKLORE_DEVSERVER_FILE the
// development server installed with it. They run with Windows' own PATH, as from the Start menu,
// so that a DLL missing from the program's folder is not found in the build's; the DLLs and
// plugins the program has loaded by the time the game begins are listed in the file named by
// BRISKLORE_LOADED_MODULES (for the build's program too, to compare).

#include "DevServerProcess.h"
#include "TestClient.h"

#include "support/StoredSettings.h"
#include "support/TestMain.h"

#include "BuildConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <qt_windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint16 GameServerPort = 7678;

bool installedProgram()
{
    return !qEnvironmentVariableIsEmpty("BRISKLORE_PROGRAM_FILE");
}

QString programFile()
{
    return installedProgram() ? qEnvironmentVariable("BRISKLORE_PROGRAM_FILE") : QStringLiteral(PROGRAM_FILE);
}

// The environment the programs start with: this test's own, or for an installed program the same
// with the PATH a player has (the Windows folders), without the folders of the build's DLLs.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (installedProgram()) {
        const QString windows = qEnvironmentVariable("SystemRoot", u"C:\\windows"_s);
        environment.insert(u"PATH"_s, windows + u"\\system32;"_s + windows);
    }
    return environment;
}

// The files of the DLLs a process has loaded, and its program file.
QStringList modulesOf(qint64 pid)
{
    QStringList files;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, DWORD(pid));
    if (snapshot == INVALID_HANDLE_VALUE)
        return files;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
        files << QString::fromWCharArray(module.szExePath);
    CloseHandle(snapshot);
    return files;
}

QString titleOf(HWND window)
{
    wchar_t title[256] = {};
    const int length = GetWindowTextW(window, title, 256);
    return QString::fromWCharArray(title, length);
}

// The visible top-level windows of a process, with their titles.
QList<std::pair<HWND, QString>> windowsOf(qint64 pid)
{
    struct Search
    {
        DWORD pid;
        QList<std::pair<HWND, QString>> found;
    } search{DWORD(pid), {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid && IsWindowVisible(window))
                s->found.append({window, titleOf(window)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The process's visible window whose title starts so, once there is one.
HWND waitForWindow(const QProcess &process, const QString &titleStart, int timeoutMs = 30000)
{
    HWND found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (const auto &[window, title] : windowsOf(process.processId())) {
                if (title.startsWith(titleStart))
                    found = window;
            }
            return found != nullptr || process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

QString describeWindows(const QProcess &process)
{
    QStringList titles;
    for (const auto &window : windowsOf(process.processId()))
        titles << u'"' + window.second + u'"';
    return titles.isEmpty() ? u"no window"_s : titles.join(u", "_s);
}

// Makes the window the one the keyboard goes to.
bool bringForward(HWND window)
{
    SetForegroundWindow(window);
    return QTest::qWaitFor([window] { return GetForegroundWindow() == window; }, 10000);
}

// The keys go into the desktop's one input queue, in order, to the window in front.
void send(std::vector<INPUT> inputs)
{
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT key(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Types text as the characters a keyboard layout would deliver.
void type(const QString &text)
{
    for (const QChar c : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = c.unicode();
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        send({down, up});
    }
}

void press(WORD virtualKey, WORD held = 0)
{
    std::vector<INPUT> inputs;
    if (held)
        inputs.push_back(key(held, false));
    inputs.push_back(key(virtualKey, false));
    inputs.push_back(key(virtualKey, true));
    if (held)
        inputs.push_back(key(held, true));
    send(inputs);
}

} // namespace

class tst_Program : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void logInChatAndJoinAGame();
    void killedRunDoesNotBlockTheNextStart();

private:
    // Starts the program; its lock lives in this test's temporary folder.
    void startProgram(QProcess &program);

    DevServerProcess m_server;
    std::unique_ptr<TestClient> m_watcher;
};

void tst_Program::initTestCase()
{
    // The program always connects to the address it is built for, on the game's port.
    const QString host = QString::fromLatin1(BuildConfig::GameServerHost);
    const QHostAddress address(host);
    QVERIFY2(!address.isNull() && address.isLoopback(),
             qPrintable(u"the program is built for the server "_s + host + u", not an address on this machine"_s));
    {
        QTcpServer probe;
        QVERIFY2(probe.listen(address, GameServerPort),
                 qPrintable(u"port %1 on %2 is taken by another program; the program always connects there"_s
                                .arg(GameServerPort)
                                .arg(host)));
    }
    if (installedProgram()) {
        const QString server = qEnvironmentVariable("BRISKLORE_DEVSERVER_FILE");
        QVERIFY2(QFile::exists(server), qPrintable(u"no development server "_s + server));
        m_server.setProgram(server, programEnvironment());
    }
    QVERIFY2(m_server.start({u"--listen"_s, host, u"--tick-ms"_s, u"100"_s, u"--start-delay-ms"_s, u"60000"_s,
                             u"--start-players"_s, u"2"_s, u"--game-ticks"_s, u"3000"_s},
                            GameServerPort),
             m_server.log().constData());
    QCOMPARE(m_server.port(), GameServerPort);
    // A second player, who sees what the program's player does.
    m_watcher = std::make_unique<TestClient>(GameServerPort);
    m_watcher->setServerAddress(address);
    QVERIFY(m_watcher->logIn(u"Watcher"_s, u"watch1234"_s));
    QVERIFY(StoredSettings(u"Brisklore"_s).remove());
}

void tst_Program::cleanupTestCase()
{
    if (!m_watcher)
        return; // it never started
    m_watcher.reset();
    QVERIFY(m_server.stop());
}

void tst_Program::startProgram(QProcess &program)
{
    program.setProgram(programFile());
    program.setProcessEnvironment(programEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    QVERIFY(program.waitForStarted(20000));
}

void tst_Program::logInChatAndJoinAGame()
{
    QProcess program;
    startProgram(program);

    // The splash, then the main window with the login window on top of it.
    HWND login = waitForWindow(program, u"Connection Screen"_s);
    QVERIFY2(login, qPrintable(describeWindows(program)));
    QVERIFY(waitForWindow(program, u"Brisklore - v1.6 - Disconnected"_s));
    QVERIFY(bringForward(login));
    // The focus starts in the server box: Tab to the user name, Tab to the password, Enter.
    press(VK_TAB);
    type(u"Anna"_s);
    press(VK_TAB);
    type(u"Sesame42"_s);
    press(VK_RETURN);

    QVERIFY(m_watcher->waitFor(
        [](const ServerMessage &m) { return m.tag == u"[log]"_s && m.payload.contains(u"Anna has logged in."_s); }, 30000));
    HWND main = waitForWindow(program, u"Brisklore - v1.6 - Connected"_s);
    QVERIFY2(main, qPrintable(describeWindows(program)));

    // The focus is in the send box: a chat line, then Game > Enter Game by its shortcut.
    QVERIFY(bringForward(main));
    type(u"Hello from Windows"_s);
    press(VK_RETURN);
    QVERIFY(m_watcher->waitFor(
        [](const ServerMessage &m) { return m.tag == u"[msg]"_s && m.lineText().contains(u"Hello from Windows"_s); },
        30000));
    // The second player waits in the next game; the program's player joining starts it.
    m_watcher->send(u"[jon]"_s);
    QVERIFY(m_watcher->waitForLine(u"pln"_s, u"You are in the next game"_s, 30000));
    press('E', VK_CONTROL);
    QVERIFY(m_watcher->waitForLine(u"pln"_s, u"Anna joins the next game."_s, 30000));
    QVERIFY(m_watcher->waitForLine(u"ann"_s, u"The game begins: Watcher, Anna"_s, 30000));
    if (const QString list = qEnvironmentVariable("BRISKLORE_LOADED_MODULES"); !list.isEmpty()) {
        // The modules and plugins load as they are first needed (the sound player with the first
        // sound): for an installed program the list is written once each DLL of its folder is
        // loaded, or after half a minute with what is loaded by then.
        QStringList shipped;
        if (installedProgram()) {
            QDirIterator found(QFileInfo(programFile()).absolutePath(), {u"*.dll"_s}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (found.hasNext())
                shipped << QDir::toNativeSeparators(found.next()).toLower();
        }
        QStringList modules;
        (void)QTest::qWaitFor(
            [&] {
                modules = modulesOf(program.processId());
                const QString loaded = modules.join(u'\n').toLower() + u'\n';
                return std::all_of(shipped.cbegin(), shipped.cend(),
                                   [&](const QString &dll) { return loaded.contains(dll + u'\n'); });
            },
            30000);
        QVERIFY2(modules.size() > 1, "the program's loaded DLLs cannot be listed");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(modules.join(u'\n').toUtf8() + '\n');
    }

    // File > Exit, as the window's close button does: the player leaves, the settings are written.
    PostMessageW(main, WM_CLOSE, 0, 0);
    QVERIFY(m_watcher->waitFor(
        [](const ServerMessage &m) { return m.tag == u"[log]"_s && m.payload.contains(u"Anna has logged out."_s); }, 30000));
    // The program may have ended while the watcher waited, and then waitForFinished() says false.
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 30000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const StoredSettings stored(u"Brisklore"_s);
    QVERIFY2(stored.text().contains(u"Logins/Last User=Anna\n"_s), qPrintable(stored.text()));
    QVERIFY(!stored.text().contains(u"Sesame42"_s));
}

void tst_Program::killedRunDoesNotBlockTheNextStart()
{
    const QString lock = QDir::tempPath() + u"/Brisklore.lock"_s;
    qint64 killedId = 0;
    {
        QProcess program;
        startProgram(program);
        QVERIFY2(waitForWindow(program, u"Connection Screen"_s), qPrintable(describeWindows(program)));
        QVERIFY(QFile::exists(lock));
        killedId = program.processId();
        program.kill(); // TerminateProcess: nothing of the program runs to release the lock
        QVERIFY(program.waitForFinished(20000));
    }
    QVERIFY2(QFile::exists(lock), "the killed run left no lock behind");

    QProcess program;
    startProgram(program);
    qInfo() << "the killed run had process id" << killedId << "- the next has" << program.processId();
    // Not "A version of Brisklore is already running.": the splash, then the login window, with
    // the user the last clean exit saved.
    HWND login = waitForWindow(program, u"Connection Screen"_s);
    QVERIFY2(login, qPrintable(u"the next start shows "_s + describeWindows(program)));
    HWND main = waitForWindow(program, u"Brisklore - v1.6 - Disconnected"_s);
    QVERIFY(main);
    PostMessageW(main, WM_CLOSE, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 30000);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(!QFile::exists(lock), "a clean exit leaves its lock behind");
}

BRISKLORE_TEST_MAIN(tst_Program)
#include "tst_program.moc"
