#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// The benchmarks; each registers its client run and its baseline under
// "<benchmark>/client..." and "<benchmark>/baseline...".
namespace Benchmarks {

// Every benchmark also reports the best of its repetitions beside the median that the summary
// uses: on a shared machine the gap between them shows how much the neighbours took.
inline benchmark::internal::Benchmark *withBest(benchmark::internal::Benchmark *b)
{
    return b->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

void registerInbound();
void registerFilter();
void registerChatPane();
void registerOnlineList();
void registerStartup();
void registerEndToEnd();
void registerSideWindows();
void registerFind();

// Work done in a process of its own (see ChildProcess); returns the exit code.
int chatMemoryChild(bool client, int &argc, char **argv);
int endToEndBaselineChild(bool marked, int &argc, char **argv);

} // namespace Benchmarks
