// Start-up: from process start to the end of InitClient, against a bare QApplication that shows
// an empty QMainWindow with the same menus. Each start is a process of its own.

#include "Benchmarks.h"
#include "ChildProcess.h"

#include "lobby/frmMain.h"
#include "login/LoginResources.h"
#include "login/frmSplash.h"
#include "session/Session.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int Starts = 15;

// The client's menu tree, captions and shortcuts, on a bare window.
void addMenus(QMainWindow &window)
{
    auto item = [](QMenu *menu, const char *text, const QKeySequence &key = {}, bool checkable = false) {
        QAction *action = menu->addAction(QString::fromLatin1(text));
        action->setShortcut(key);
        action->setCheckable(checkable);
    };
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    item(file, "Connect", Qt::Key_F1);
    file->addSeparator();
    item(file, "Exit", Qt::Key_F12);
    QMenu *game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    item(game, "Enter Game", QKeySequence(Qt::CTRL | Qt::Key_E));
    item(game, "Auto Ready", QKeySequence(Qt::CTRL | Qt::Key_M), true);
    QMenu *global = window.menuBar()->addMenu(QStringLiteral("G&lobal"));
    item(global, "Statistics Lookup", QKeySequence(Qt::CTRL | Qt::Key_L));
    QMenu *options = window.menuBar()->addMenu(QStringLiteral("&Options"));
    item(options, "Auto Chat", {}, true);
    item(options, "Sounds", {}, true);
    options->addSeparator();
    item(options, "Scroll Lock", QKeySequence(Qt::CTRL | Qt::Key_K), true);
    item(options, "Language Filter", QKeySequence(Qt::CTRL | Qt::Key_F), true);
    item(options, "Clear Window", Qt::Key_F6);
    options->addSeparator();
    item(options, "Ignore Logins", {}, true);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    item(help, "Brisklore Help", Qt::Key_F2);
    item(help, "News", Qt::Key_F3);
    help->addSeparator();
    item(help, "Homepage", Qt::Key_F8);
    auto *pop = new QMenu(QStringLiteral("PopMenu"), &window);
    item(pop, "Research This");
    item(pop, "Information");
    auto *war = new QMenu(QStringLiteral("WarMenu"), &window);
    item(war, "Attack Player");
    item(war, "Statistics");
    item(war, "Form Alliance");
}

void startup(benchmark::State &state, bool client)
{
    const QString mode = client ? QStringLiteral("startup-client") : QStringLiteral("startup-baseline");
    ChildProcess::run(mode); // one start to warm the file cache
    std::vector<double> times;
    std::vector<double> appTimes;
    for (auto _ : state) {
        const ChildProcess::Result result = ChildProcess::run(mode);
        if (!result.ok) {
            state.SkipWithError(result.error.toLocal8Bit().constData());
            return;
        }
        const double total = double(result.values.value(QStringLiteral("end_ns")).toLongLong() - result.startedNs) / 1e9;
        const double app = double(result.values.value(QStringLiteral("app_ns")).toLongLong() - result.startedNs) / 1e9;
        times.push_back(total);
        appTimes.push_back(app);
        state.SetIterationTime(total);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end()) * 1e3;
    state.counters["to_app_ms"] = median(appTimes) * 1e3;
}

} // namespace

namespace Benchmarks {

void registerStartup()
{
    for (const bool client : {true, false}) {
        withBest(benchmark::RegisterBenchmark(client ? "startup/client" : "startup/baseline",
                                     [client](benchmark::State &state) { startup(state, client); })
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Starts));
    }
}

int startupChild(bool client, int &argc, char **argv)
{
    // What main() does up to the end of InitClient, or the bare window.
    QApplication app(argc, argv);
    ChildProcess::report("app_ns", ChildProcess::steadyNowNs());
    if (client) {
        QApplication::setApplicationName(QStringLiteral("Brisklore"));
        QApplication::setWindowIcon(LoginResources::windowIcon());
        Fonts::installSubstitutes();
        Session session;
        std::unique_ptr<frmMain> main;
        // The splash's load loads the main window, whose load ends with InitClient.
        frmSplash splash([&] {
            main = std::make_unique<frmMain>(session);
            const bool loaded = main->Form_Load();
            ChildProcess::report("end_ns", ChildProcess::steadyNowNs());
            return loaded;
        });
        return splash.Form_Load() ? 0 : 1;
    }
    QMainWindow window;
    addMenus(window);
    window.show();
    ChildProcess::report("end_ns", ChildProcess::steadyNowNs());
    return 0;
}

} // namespace Benchmarks
