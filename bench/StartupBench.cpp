// Start-up as the player sees it: from just before the process is started to its first window
// mapped on the X server, for the release client (`Brisklore`) and for a minimal program that
// shows an empty QMainWindow (`brisklore_minimal_window`), both separate processes on one Xvfb
// that the benchmark starts. The benchmark is an X client of that server itself: it listens to the
// root window's substructure and takes the time of the first MapNotify of a window of the started
// process. Nothing in the client is hooked; the child is killed once its window is mapped.

#include "Benchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if BRISKLORE_BENCH_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

// Starts timed in each repetition, after one start that warms the file cache.
constexpr int Starts = 9;
// Longest wait for a window before a start counts as failed.
constexpr int MapTimeoutMs = 20'000;

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

#if BRISKLORE_BENCH_XCB

// One Xvfb for the whole run of the benchmark program, the throwaway folders the children use,
// and the benchmark's own connection to the server.
class Display
{
public:
    static Display *instance(std::string &error)
    {
        static std::unique_ptr<Display> display;
        static std::string startError;
        static bool tried = false;
        if (!tried) {
            tried = true;
            display.reset(new Display);
            startError = display->start();
            if (!startError.empty())
                display.reset();
        }
        error = startError;
        return display.get();
    }

    ~Display()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    // Starts program and returns the seconds from just before its start to the first mapping of
    // one of its windows; the program is killed after.
    std::optional<double> timeToFirstMap(const QString &program, std::string &error)
    {
        drainEvents();
        QProcess child;
        child.setProcessEnvironment(m_environment);
        child.setProgram(program);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        const qint64 startedNs = steadyNowNs();
        child.start();
        if (!child.waitForStarted(MapTimeoutMs)) {
            error = "could not start " + program.toStdString() + ": " + child.errorString().toStdString();
            return std::nullopt;
        }
        const auto pid = uint32_t(child.processId());
        std::optional<double> result;
        QElapsedTimer waited;
        waited.start();
        while (!result) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                if (xcb_connection_has_error(m_connection)) {
                    error = "lost the connection to Xvfb";
                    break;
                }
                const qint64 left = MapTimeoutMs - waited.elapsed();
                if (left <= 0 || child.state() == QProcess::NotRunning) {
                    error = program.toStdString() + (left <= 0 ? " mapped no window in time" : " ended before it mapped a window");
                    break;
                }
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                ::poll(&fd, 1, int(std::min<qint64>(left, 100)));
                continue;
            }
            const qint64 eventNs = steadyNowNs();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
                if (map->event == m_root && belongsTo(map->window, pid))
                    result = double(eventNs - startedNs) / 1e9;
            }
            std::free(event);
        }
        child.kill();
        child.waitForFinished(5000);
        // A killed client leaves its single-instance lock behind; the next start is a clean one.
        QFile::remove(m_runtime.path() + QStringLiteral("/Brisklore.lock"));
        return result;
    }

private:
    Display() = default;

    std::string start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return "Xvfb is not installed (Debian package xvfb): start-up not measured";
        if (!m_config.isValid() || !m_runtime.isValid() || !m_home.isValid())
            return "no temporary folder";
        // The server chooses a free display itself and writes its number to standard output.
        m_server.setProgram(xvfb);
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.contains('\n') && waited.elapsed() < 10'000 && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return "Xvfb did not start";
        const QString display = u':' + QString::fromLatin1(number.trimmed());

        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return "could not connect to Xvfb";
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char pidName[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(pidName)), pidName), nullptr);
        m_pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);

        // The children: this server, throwaway folders and no session bus, so that neither ever
        // reaches the user's own settings, keyring or desktop.
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "QT_QPA_PLATFORMTHEME"})
            m_environment.remove(QString::fromLatin1(name));
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/brisklore-bench"));
        return {};
    }

    // Whether window is one of the process's. Qt names its process on every window; one that
    // names none is taken as the started program's (nothing else runs on this server).
    bool belongsTo(xcb_window_t window, uint32_t pid)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        bool mine = true;
        if (reply && xcb_get_property_value_length(reply) == 4)
            mine = *static_cast<const uint32_t *>(xcb_get_property_value(reply)) == pid;
        std::free(reply);
        return mine;
    }

    // Forgets what the last child's windows did: a round trip makes sure every event is in.
    void drainEvents()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    QProcess m_server;
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

void startup(benchmark::State &state, const QString &program)
{
    std::string error;
    Display *display = Display::instance(error);
    if (!display) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One start to warm the file cache, then the timed starts.
    if (!display->timeToFirstMap(program, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < Starts; ++i) {
            const std::optional<double> seconds = display->timeToFirstMap(program, error);
            if (!seconds) {
                state.SkipWithError(error.c_str());
                return;
            }
            times.push_back(*seconds);
        }
        state.SetIterationTime(median(times));
    }
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end()) * 1e3;
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
}

#else

void startup(benchmark::State &state, const QString &)
{
    state.SkipWithError("built without libxcb (Debian package libxcb1-dev): start-up not measured");
}

#endif

} // namespace

namespace Benchmarks {

void registerStartup()
{
    const QString client = QStringLiteral(BRISKLORE_CLIENT_EXECUTABLE);
    const QString minimal = QStringLiteral(BRISKLORE_MINIMAL_WINDOW_EXECUTABLE);
    withBest(benchmark::RegisterBenchmark("startup/client", [client](benchmark::State &state) { startup(state, client); }))
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    withBest(benchmark::RegisterBenchmark("startup/baseline", [minimal](benchmark::State &state) { startup(state, minimal); }))
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    // Another build of the client, started in the same run for a comparison side by side.
    const QString other = qEnvironmentVariable("BRISKLORE_STARTUP_OTHER");
    if (!other.isEmpty()) {
        withBest(benchmark::RegisterBenchmark("startup/other", [other](benchmark::State &state) { startup(state, other); }))
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    }
}

} // namespace Benchmarks
