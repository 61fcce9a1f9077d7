// End to end: the release program Brisklore, started as a process of its own and logged in to a
// flooding server in this process, shows 1,000,000 chat lines of about 78 bytes; then three lines
// of 16 MB each (with blanks, without blanks, and a login notice). Measured from outside:
//  - the flood's time, from its first byte written to the arrival of the request that the
//    client sends for the "[clr]" written after the last line (with "Auto Ready" checked, every
//    "[clr]" makes the client send "[jon]": it is handled after every line before it was shown);
//  - the client's resident memory (VmRSS of /proc/<pid>/status) after the log-in and after the
//    flood;
//  - the longest stall of its event loop: a key typed into the send box every 100 ms (XTest, by
//    xdotool) goes out as a chat request; the longest time from typing to its arrival here.
// Typing needs a display, so the client runs on the xcb platform of an Xvfb of its own (offscreen
// takes no input from outside); its settings, runtime folder and home are throwaway folders and it
// has no session bus. The log-in is the user's: the settings file holds the last user and a saved
// password, and Return is pressed in the login window.
// The baseline is the bare batched QPlainTextEdit of the chat-pane benchmark, fed the same lines in
// batches of one read budget, in a process of its own on the same display.
// "e2e/client_marked" is the same flood with Options > Timestamps checked and every tenth line
// naming the player (marked in the pane), beside "e2e/baseline_marked", the bare pane given the
// same lines.

#include "Benchmarks.h"
#include "BenchData.h"
#include "ChildProcess.h"
#include "ProcessMemory.h"

#include "lobby/ChatPane.h"
#include "lobby/frmMain.h"
#include "login/SettingsStore.h"
#include "login/modFiles.h"
#include "session/Connection.h"
#include "session/Dispatcher.h"
#include "session/FrameReader.h"
#include "session/Session.h"
#include "session/Wire.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <thread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

namespace {

constexpr int FloodLines = 1'000'000;
constexpr int PastLimitLines = ChatPane::MaxLines + 20 * ChatPane::RemovedLines;
// The single messages that take the most work each, after the flood: a chat line of 16 MB with
// blanks, one without, a login notice without; a chat message whose flag is 15 MB of digits; an
// online list of 15 million empty records.
constexpr int BigMessages = 5;
constexpr quint16 Port = 7678;
const QString UserName = QStringLiteral("Bench");
const QString Password = QStringLiteral("Bench42pw");

// The text of the i-th line of the flood; in the marked runs every tenth names the player.
QString floodLine(int i, bool marked)
{
    const QString text = BenchData::chatLine(i) + QStringLiteral(" today");
    return marked && i % 10 == 0 ? text + u' ' + UserName : text;
}

QByteArray floodMessage(int i, bool marked = false)
{
    // About 78 bytes with its tag, fields and terminator.
    return Wire::buildMessage(QStringLiteral("[msg]"),
                              QString(QStringLiteral("cht\x01") + floodLine(i, marked) + QStringLiteral("\x01" "False")));
}

int floodBatch()
{
    static const int size = [] {
        qsizetype bytes = 0;
        for (int i = 0; i < 1000; ++i)
            bytes += floodMessage(i).size();
        return int(Connection::ReadBudgetBytes * 1000 / bytes);
    }();
    return size;
}

// The big messages of the end-to-end run and of "longline/client": 0 a chat line of 16 MB with
// blanks, 1 one without blanks, 2 a login notice without blanks, 3 a chat message whose flag
// (its third field, read as a Boolean) is 15 MB of digits, 4 an online list of 15 million empty
// records.
QByteArray bigMessage(int which)
{
    if (which == 0)
        return Wire::buildMessage(QStringLiteral("[msg]"),
                                  QString(QStringLiteral("cht\x01" "Bob: ") + QStringLiteral("word ").repeated(16 * 1024 * 1024 / 5 - 4) + QStringLiteral("\x01" "False")));
    if (which == 3) {
        QByteArray digits(15 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < digits.size(); ++i)
            digits[i] = char('0' + (i + 1) % 10);
        return "[msg]cht\x01" "Bob: look at my flag\x01" + digits + '\0';
    }
    if (which == 4)
        return "[onl]" + QByteArray(15'000'000, '\x02') + '\0';
    const QString solid(16 * 1024 * 1024 - 64, u'x');
    if (which == 1)
        return Wire::buildMessage(QStringLiteral("[msg]"), QString(QStringLiteral("cht\x01" "Bob:") + solid + QStringLiteral("\x01" "False")));
    return Wire::buildMessage(QStringLiteral("[log]"), solid);
}

qint64 residentOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// An Xvfb of its own on a free display number.
class Display
{
public:
    bool start()
    {
        for (int n = 140; n < 180; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_name = QStringLiteral(":%1").arg(n);
            m_process.setProgram(QStringLiteral("Xvfb"));
            m_process.setArguments({m_name, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                    QStringLiteral("0"), QStringLiteral("1280x1024x24")});
            m_process.start();
            if (!m_process.waitForStarted(5000))
                return false;
            for (int i = 0; i < 100; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    return true;
                QThread::msleep(50);
            }
            m_process.kill();
            m_process.waitForFinished();
        }
        return false;
    }
    ~Display()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(3000);
        }
    }
    QString name() const { return m_name; }

private:
    QProcess m_process;
    QString m_name;
};

QProcessEnvironment throwawayEnvironment(const QString &display, const QTemporaryDir &home)
{
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/brisklore-bench"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

// The settings a returning user has: the last user with a saved password (no keyring reachable,
// so it stays in the file), "Auto Ready" checked, the other options at their defaults. Written by
// the program's own store into this process's throwaway configuration folder, which the client
// is given as its own.
bool writeSettings(bool marked)
{
    SettingsStore store(QStringLiteral("Brisklore"));
    store.save(QStringLiteral("Menu"), QStringLiteral("Auto Ready"), QStringLiteral("True"));
    store.save(QStringLiteral("Menu"), QStringLiteral("Timestamps"), marked ? QStringLiteral("True") : QStringLiteral("False"));
    // For a look at what the language filter costs; the figures are taken with the default (on).
    store.save(QStringLiteral("Menu"), QStringLiteral("LanguageFilter"),
               qEnvironmentVariable("BRISKLORE_E2E_FILTER") == QStringLiteral("off") ? QStringLiteral("False") : QStringLiteral("True"));
    store.save(QStringLiteral("Logins"), QStringLiteral("Last User"), UserName);
    store.save(QStringLiteral("Logins"), QStringLiteral("User/Password"),
               modFiles::ScrambleText(UserName, true) + u',' + modFiles::ScrambleText(Password, true) + u';');
    return store.flush();
}

// The client and the baseline run on a core of their own, away from the flooding server, so that
// the two compare like for like: core 2 by default, BRISKLORE_E2E_CPU to choose another; "none",
// or a machine without that core, runs them on the cores the benchmark itself may use.
void startPinned(QProcess &process, const QString &program, const QStringList &arguments = {})
{
    QString cpu = qEnvironmentVariable("BRISKLORE_E2E_CPU", QStringLiteral("2"));
    bool isNumber = false;
    const int core = cpu.toInt(&isNumber);
    if (!isNumber || core < 0 || core >= int(std::thread::hardware_concurrency())) {
        process.start(program, arguments);
        return;
    }
    process.start(QStringLiteral("taskset"), QStringList{QStringLiteral("-c"), cpu, program} + arguments);
}

int xdotool(const QString &display, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(5000))
        return -1;
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitCode();
}

// What one run of the client gave.
struct ClientRun
{
    QString error;
    double floodSeconds = 0;
    qint64 rssBefore = 0;
    qint64 rssAfter = 0;
    double idleRoundTripMs = 0;
    double longestRoundTripMs = 0;
    double p99RoundTripMs = 0;
    double medianRoundTripMs = 0;
    int probes = 0;
    double bigLineMs[BigMessages] = {};
};

// The flooding server and the typing, around one client process.
class FloodServer : public QObject
{
public:
    explicit FloodServer(const QString &display) : m_display(display) {}

    ClientRun run(const QString &program, int floodLines, bool marked)
    {
        ClientRun result;
        // A shorter flood for a quick look (profiling); the figures are taken with the whole one.
        const int lines = qEnvironmentVariableIntValue("BRISKLORE_E2E_LINES") > 0 ? qEnvironmentVariableIntValue("BRISKLORE_E2E_LINES") : floodLines;
        m_flood.clear();
        m_flood.reserve(qsizetype(lines) * 80);
        for (int i = 0; i < lines; ++i)
            m_flood += floodMessage(i, marked);
        m_flood += Wire::buildMessage(QStringLiteral("[clr]"), QString());
        QTemporaryDir home;
        if (!writeSettings(marked))
            return fail(result, QStringLiteral("settings not written"));
        // The port may be another run's for a while (the machine is shared): wait for it.
        QElapsedTimer waitedForPort;
        waitedForPort.start();
        while (!m_server.listen(QHostAddress::LocalHost, Port) && waitedForPort.elapsed() < 600'000)
            QThread::msleep(500);
        if (!m_server.isListening())
            return fail(result, QStringLiteral("port 7678 is taken: ") + m_server.errorString());

        QProcess client;
        client.setProcessEnvironment(throwawayEnvironment(m_display, home));
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startPinned(client, program);
        if (!client.waitForStarted(5000))
            return fail(result, QStringLiteral("the client did not start"));
        const qint64 pid = client.processId();

        // The splash goes after 4 s; then the login window has the saved user and password.
        QElapsedTimer waited;
        waited.start();
        while (!m_socket && waited.elapsed() < 30'000) {
            QByteArray ids;
            if (xdotool(m_display, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Connection Screen$")}, &ids) == 0) {
                const QByteArray id = ids.split('\n').value(0).trimmed();
                xdotool(m_display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(id)});
                // Later tries send the key to the window itself, wherever the focus went.
                if (waited.elapsed() < 12'000)
                    xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Return")});
                else
                    xdotool(m_display, {QStringLiteral("key"), QStringLiteral("--window"), QString::fromLatin1(id), QStringLiteral("Return")});
            }
            wait(300, [this] { return m_socket != nullptr; });
            if (m_server.hasPendingConnections())
                m_socket = m_server.nextPendingConnection();
        }
        if (!m_socket)
            return fail(result, QStringLiteral("the client never connected"), &client);
        connect(m_socket, &QTcpSocket::readyRead, this, &FloodServer::onReadyRead);
        onReadyRead();
        if (!wait(10'000, [this] { return m_loginSeen; }))
            return fail(result, QStringLiteral("no log-in request"), &client);
        m_socket->write(Wire::buildMessage(QStringLiteral("[con]"), QString(UserName + QStringLiteral("\x01") + QStringLiteral("10"))));
        m_socket->write(Wire::buildMessage(QStringLiteral("[clr]"), QString()));
        if (!wait(10'000, [this] { return m_joins == 1; }))
            return fail(result, QStringLiteral("no reply to the first [clr]"), &client);

        // Keys go to the main window's send box.
        QByteArray ids;
        xdotool(m_display, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Brisklore - v")}, &ids);
        xdotool(m_display, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(ids.split('\n').value(0).trimmed())});
        wait(500, [] { return false; });
        // The round trip of a typed key while nothing else happens: what the tool itself costs.
        QList<double> idle;
        for (int i = 0; i < 5; ++i) {
            probe();
            if (!wait(5000, [this] { return m_pendingProbes.empty(); }))
                return fail(result, QStringLiteral("typed lines do not reach the server"), &client);
            idle << m_lastRoundTripMs;
        }
        std::sort(idle.begin(), idle.end());
        result.idleRoundTripMs = idle.at(idle.size() / 2);
        m_longestRoundTripMs = 0;
        m_probes = 0;
        m_roundTrips.clear();
        result.rssBefore = residentOf(pid);

        // The flood, written as fast as the client takes it; a key is typed every 100 ms.
        QElapsedTimer flood;
        flood.start();
        m_sent = 0;
        connect(m_socket, &QIODevice::bytesWritten, this, &FloodServer::feed);
        feed();
        QTimer typing;
        typing.setInterval(100);
        connect(&typing, &QTimer::timeout, this, &FloodServer::probe);
        typing.start();
        const bool done = wait(600'000, [this] { return m_joins == 2; });
        result.floodSeconds = flood.nsecsElapsed() / 1e9;
        typing.stop();
        wait(5000, [this] { return m_pendingProbes.empty(); });
        if (!done)
            return fail(result, QStringLiteral("the flood was not shown within 600 s"), &client);
        result.rssAfter = residentOf(pid);
        result.longestRoundTripMs = m_longestRoundTripMs;
        std::sort(m_roundTrips.begin(), m_roundTrips.end());
        if (!m_roundTrips.isEmpty()) {
            result.medianRoundTripMs = m_roundTrips.at(m_roundTrips.size() / 2);
            result.p99RoundTripMs = m_roundTrips.at(std::min<qsizetype>(m_roundTrips.size() - 1, m_roundTrips.size() * 99 / 100));
        }
        result.probes = m_probes;

        // One big message at a time (bigMessage()), each followed by a "[clr]".
        for (int k = 0; k < BigMessages; ++k) {
            const QByteArray big = bigMessage(k);
            const int joins = m_joins;
            QElapsedTimer shown;
            shown.start();
            m_socket->write(big);
            m_socket->write(Wire::buildMessage(QStringLiteral("[clr]"), QString()));
            // A client that has not shown it within 60 s is taken as frozen by it (-1).
            if (!wait(60'000, [&] { return m_joins == joins + 1; })) {
                for (int j = k; j < BigMessages; ++j)
                    result.bigLineMs[j] = -1;
                break;
            }
            result.bigLineMs[k] = shown.nsecsElapsed() / 1e6;
        }

        client.kill();
        client.waitForFinished(5000);
        m_server.close();
        return result;
    }

private:
    ClientRun fail(ClientRun &result, const QString &error, QProcess *client = nullptr)
    {
        result.error = error;
        if (client) {
            client->kill();
            client->waitForFinished(5000);
        }
        m_server.close();
        return result;
    }

    template <class Done>
    static bool wait(int ms, Done done)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() >= ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return true;
    }

    // Writes the flood, made beforehand, while the socket holds less than 1 MiB not yet sent: the
    // server's own work during the flood is a copy, so it takes little from the display's core.
    void feed()
    {
        while (m_sent < m_flood.size() && m_socket->bytesToWrite() < 1024 * 1024) {
            const qsizetype size = std::min<qsizetype>(64 * 1024, m_flood.size() - m_sent);
            m_socket->write(m_flood.constData() + m_sent, size);
            m_sent += size;
        }
    }

    void probe()
    {
        QElapsedTimer typed;
        typed.start();
        m_pendingProbes.push_back(typed);
        // Detached: the tool's own run does not hold this loop.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        QProcess tool;
        tool.setProgram(QStringLiteral("xdotool"));
        tool.setArguments({QStringLiteral("key"), QStringLiteral("p"), QStringLiteral("Return")});
        tool.setProcessEnvironment(env);
        tool.startDetached();
    }

    void onReadyRead()
    {
        m_buffer += m_socket->readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf('\0')) >= 0) {
            const QByteArray message = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (message.startsWith("[con]"))
                m_loginSeen = true;
            else if (message.startsWith("[jon]"))
                ++m_joins;
            else if (message.startsWith("[ctc]") && !m_pendingProbes.empty()) {
                m_lastRoundTripMs = m_pendingProbes.front().nsecsElapsed() / 1e6;
                m_pendingProbes.pop_front();
                m_longestRoundTripMs = std::max(m_longestRoundTripMs, m_lastRoundTripMs);
                m_roundTrips << m_lastRoundTripMs;
                ++m_probes;
            }
        }
    }

    QString m_display;
    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer;
    bool m_loginSeen = false;
    int m_joins = 0;
    QByteArray m_flood;
    qsizetype m_sent = 0;
    std::deque<QElapsedTimer> m_pendingProbes;
    double m_lastRoundTripMs = 0;
    double m_longestRoundTripMs = 0;
    QList<double> m_roundTrips;
    int m_probes = 0;
};

QString clientProgram()
{
    // BRISKLORE_E2E_CLIENT names another build of the program, e.g. an older one for comparison.
    const QString other = qEnvironmentVariable("BRISKLORE_E2E_CLIENT");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Brisklore") : other;
}

void e2eClient(benchmark::State &state, int lines, bool marked)
{
    ClientRun run;
    for (auto _ : state) {
        Display display;
        if (!display.start()) {
            state.SkipWithError("Xvfb could not be started");
            return;
        }
        FloodServer server(display.name());
        run = server.run(clientProgram(), lines, marked);
        if (!run.error.isEmpty()) {
            state.SkipWithError(run.error.toLocal8Bit().constData());
            return;
        }
        state.SetIterationTime(run.floodSeconds);
    }
    state.counters["lines"] = lines;
    state.counters["lines_per_s"] = lines / run.floodSeconds;
    state.counters["rss_before_MiB"] = run.rssBefore / 1048576.0;
    state.counters["rss_after_MiB"] = run.rssAfter / 1048576.0;
    state.counters["bytes_per_line"] = double(run.rssAfter - run.rssBefore) / lines;
    state.counters["idle_key_ms"] = run.idleRoundTripMs;
    state.counters["longest_key_ms"] = run.longestRoundTripMs;
    state.counters["median_key_ms"] = run.medianRoundTripMs;
    state.counters["p99_key_ms"] = run.p99RoundTripMs;
    state.counters["keys"] = run.probes;
    state.counters["line16M_blanks_ms"] = run.bigLineMs[0];
    state.counters["line16M_solid_ms"] = run.bigLineMs[1];
    state.counters["line16M_log_ms"] = run.bigLineMs[2];
    state.counters["flag15M_digits_ms"] = run.bigLineMs[3];
    state.counters["online15M_empty_ms"] = run.bigLineMs[4];
}

void e2eBaseline(benchmark::State &state, bool marked)
{
    ChildProcess::Result result;
    for (auto _ : state) {
        Display display;
        if (!display.start()) {
            state.SkipWithError("Xvfb could not be started");
            return;
        }
        QTemporaryDir home;
        QProcess child;
        child.setProcessEnvironment(throwawayEnvironment(display.name(), home));
        startPinned(child, QCoreApplication::applicationFilePath(),
                    {marked ? QStringLiteral("--child=e2e-baseline-marked") : QStringLiteral("--child=e2e-baseline")});
        if (!child.waitForFinished(600'000) || child.exitCode() != 0) {
            state.SkipWithError("the baseline process failed");
            return;
        }
        result.values.clear();
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                result.values.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)));
        }
        state.SetIterationTime(result.values.value(QStringLiteral("fill_ns")).toDouble() / 1e9);
    }
    const double before = result.values.value(QStringLiteral("rss_before")).toDouble();
    const double after = result.values.value(QStringLiteral("rss_after")).toDouble();
    state.counters["lines_per_s"] = FloodLines / (result.values.value(QStringLiteral("fill_ns")).toDouble() / 1e9);
    state.counters["rss_before_MiB"] = before / 1048576.0;
    state.counters["rss_after_MiB"] = after / 1048576.0;
    state.counters["bytes_per_line"] = (after - before) / FloodLines;
    state.counters["batch_lines"] = floodBatch();
}

// One big message inside this process, to tell the pane's share of the end-to-end figure from
// the rest: "longline/pane" is AddChatLine of a 16 MB line into the shown pane (one batch, then
// the event loop's turn); "longline/client" is the whole path after the socket for each big
// message: the bytes through the frame reader in the connection's slices, the code page, the
// dispatcher with the language filter on, into the shown main window.
void longLinePane(benchmark::State &state, int which)
{
    const QByteArray bytes = bigMessage(which);
    const QString message = Wire::decode(QByteArrayView(bytes).chopped(1));
    // The line as the dispatcher hands it on.
    QString text = message.mid(5);
    ChatLineKind kind = ChatLineKind::Black;
    if (which < 2) {
        text = text.section(QChar(1), 1, 1);
        kind = ChatLineKind::Chat;
    }
    for (auto _ : state) {
        QMainWindow window;
        auto *pane = new ChatPane(&window);
        window.setCentralWidget(pane);
        window.resize(602, 530);
        window.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        pane->beginBatch();
        pane->AddChatLine(text, kind);
        pane->endBatch();
        QApplication::processEvents();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void longLineClient(benchmark::State &state, int which)
{
    const QByteArray bytes = bigMessage(which) + Wire::buildMessage(QStringLiteral("[msg]"), QString(QStringLiteral("blk\x01" "after\x01" "False")));
    for (auto _ : state) {
        Session session;
        frmMain window(session);
        window.InitClient();
        window.show();
        QApplication::processEvents();
        Dispatcher dispatcher(session, window);
        FrameReader reader;
        QElapsedTimer t;
        t.start();
        // The parts, for the report: framing; code page, dispatch and pane (as the connection
        // hands each message to the dispatcher).
        qint64 framing = 0;
        qint64 dispatching = 0;
        {
            ClientView::Batch batch(window);
            for (qsizetype at = 0; at < bytes.size(); at += Connection::ReadBudgetBytes) {
                qint64 mark = t.nsecsElapsed();
                reader.append(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(Connection::ReadBudgetBytes, bytes.size() - at)));
                while (const auto message = reader.next()) {
                    framing += t.nsecsElapsed() - mark;
                    mark = t.nsecsElapsed();
                    dispatcher.receive(*message);
                    dispatching += t.nsecsElapsed() - mark;
                    mark = t.nsecsElapsed();
                }
                framing += t.nsecsElapsed() - mark;
            }
        }
        QApplication::processEvents();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        state.counters["framing_ms"] = framing / 1e6;
        state.counters["dispatch_ms"] = dispatching / 1e6;
        if (!window.findChild<ChatPane *>()->toPlainText().endsWith(QStringLiteral("after\n"))) {
            state.SkipWithError("the line after the long one is missing");
            return;
        }
    }
}

} // namespace

namespace Benchmarks {

void registerEndToEnd()
{
    withBest(benchmark::RegisterBenchmark("e2e/client", [](benchmark::State &state) { e2eClient(state, FloodLines, false); })
                 ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    withBest(benchmark::RegisterBenchmark("e2e/client_marked", [](benchmark::State &state) { e2eClient(state, FloodLines, true); })
                 ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    // The same flood carried on past the chat pane's limit: the oldest lines are removed twenty
    // times over while the flood goes on.
    withBest(benchmark::RegisterBenchmark("e2e/client_past_limit", [](benchmark::State &state) { e2eClient(state, PastLimitLines, false); })
                 ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    withBest(benchmark::RegisterBenchmark("e2e/baseline", [](benchmark::State &state) { e2eBaseline(state, false); })
                 ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    withBest(benchmark::RegisterBenchmark("e2e/baseline_marked", [](benchmark::State &state) { e2eBaseline(state, true); })
                 ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    const char *names[BigMessages] = {"blanks", "solid", "log", "flag_digits", "online_empty"};
    for (int which = 0; which < BigMessages; ++which) {
        if (which < 3)
            withBest(benchmark::RegisterBenchmark((std::string("longline/pane/") + names[which]).c_str(),
                                                  [which](benchmark::State &state) { longLinePane(state, which); })
                         ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
        withBest(benchmark::RegisterBenchmark((std::string("longline/client/") + names[which]).c_str(),
                                              [which](benchmark::State &state) { longLineClient(state, which); })
                     ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1));
    }
}

int endToEndBaselineChild(bool marked, int &argc, char **argv)
{
    QApplication app(argc, argv);
    Fonts::installSubstitutes();
    // The pane where the main window has it, in a shown window of the program's size.
    QMainWindow window;
    auto *surface = new QWidget(&window);
    surface->setFixedSize(602, 530);
    window.setCentralWidget(surface);
    auto *edit = new QPlainTextEdit(surface);
    edit->setUndoRedoEnabled(false);
    edit->setReadOnly(true);
    edit->setGeometry(8, 336, 441, 153);
    edit->setFont(Fonts::font(QStringLiteral("Times New Roman"), 12));
    window.show();
    QApplication::processEvents();
    QTextCharFormat name[7];
    QTextCharFormat rest[7];
    for (const int kind : {0, 1, 2, 4, 5, 6}) {
        name[kind].setForeground(BenchData::chatNameColour(ChatLineKind(kind)));
        rest[kind].setForeground(BenchData::chatRestColour(ChatLineKind(kind)));
    }
    QApplication::processEvents();
    const qint64 before = ProcessMemory::residentBytes();
    const qint64 start = ChildProcess::steadyNowNs();
    const int batch = floodBatch();
    QTextCursor cursor(edit->document());
    for (int at = 0; at < FloodLines; at += batch) {
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        for (int i = at; i < std::min(at + batch, FloodLines); ++i) {
            // The line as it arrives, split at its first ":".
            const QString text = floodLine(i, marked);
            const qsizetype colon = text.indexOf(u':');
            cursor.insertText(text.left(colon + 1), name[0]);
            cursor.insertText(text.mid(colon + 1), rest[0]);
            cursor.insertBlock();
        }
        cursor.endEditBlock();
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        QApplication::processEvents();
    }
    ChildProcess::report("fill_ns", ChildProcess::steadyNowNs() - start);
    ChildProcess::report("rss_before", before);
    ChildProcess::report("rss_after", ProcessMemory::residentBytes());
    return edit->document()->blockCount() == FloodLines + 1 ? 0 : 1;
}

} // namespace Benchmarks
