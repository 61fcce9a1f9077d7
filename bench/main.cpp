// The benchmark program. Without arguments it runs every benchmark with its baseline and prints
// the ratios; Google Benchmark's own flags (--benchmark_filter=...) select and repeat runs.
// "--child=<mode>" is how the program runs itself for the figures that need a fresh process.

#include "Benchmarks.h"
#include "RatioReporter.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) != 0)
            continue;
        const QString mode = QString::fromLatin1(argv[i] + 8);
        if (mode == QStringLiteral("chat-memory-client") || mode == QStringLiteral("chat-memory-baseline"))
            return Benchmarks::chatMemoryChild(mode.endsWith(QStringLiteral("client")), argc, argv);
        if (mode == QStringLiteral("e2e-baseline") || mode == QStringLiteral("e2e-baseline-marked"))
            return Benchmarks::endToEndBaselineChild(mode.endsWith(QStringLiteral("marked")), argc, argv);
        return 2;
    }

    // Throwaway folders and no session bus: nothing here touches the user's own settings or keyring.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brisklore-bench");
    QApplication app(argc, argv);
    Fonts::installSubstitutes();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Benchmarks::registerInbound();
    Benchmarks::registerFilter();
    Benchmarks::registerChatPane();
    Benchmarks::registerOnlineList();
    Benchmarks::registerStartup();
    Benchmarks::registerEndToEnd();
    Benchmarks::registerSideWindows();
    Benchmarks::registerFind();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
