#include "RatioReporter.h"

#include <cstdio>

namespace {

double secondsPerIteration(const benchmark::BenchmarkReporter::Run &run)
{
    double scale = 1.0;
    switch (run.time_unit) {
    case benchmark::kNanosecond: scale = 1e-9; break;
    case benchmark::kMicrosecond: scale = 1e-6; break;
    case benchmark::kMillisecond: scale = 1e-3; break;
    case benchmark::kSecond: scale = 1.0; break;
    }
    return run.GetAdjustedRealTime() * scale;
}

double counter(const benchmark::BenchmarkReporter::Run &run, const char *name)
{
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : double(it->second.value);
}

const char *verdict(double ratio, double target)
{
    return ratio <= target ? "met" : "MISSED";
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        const std::string name = run.run_name.function_name;
        // The median of several repetitions, else the single run.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                m_runs[name] = run;
        } else if (!m_runs.count(name) || m_runs[name].run_type != Run::RT_Aggregate) {
            m_runs[name] = run;
        }
    }
}

void RatioReporter::printSummary() const
{
    auto find = [this](const std::string &name) -> const Run * {
        const auto it = m_runs.find(name);
        return it == m_runs.end() ? nullptr : &it->second;
    };
    std::printf("\n== Client against baseline (median of the repetitions; ratio = client time / baseline time) ==\n");

    const Run *smallest = nullptr;
    const Run *largest = nullptr;
    for (const int count : {1'000, 10'000, 100'000, 1'000'000}) {
        const Run *client = find("inbound/client/" + std::to_string(count));
        const Run *base = find("inbound/baseline/" + std::to_string(count));
        if (!client || !base)
            continue;
        const double bytes = counter(*client, "bytes");
        const double tc = secondsPerIteration(*client);
        const double tb = secondsPerIteration(*base);
        std::printf("inbound %8d messages: client %8.1f MB/s, %7.1f ns/message; memchr %9.1f MB/s; ratio %.1f\n",
                    count, bytes / tc / 1e6, tc / count * 1e9, bytes / tb / 1e6, tc / tb);
        if (!smallest)
            smallest = client;
        largest = client;
    }
    if (smallest && largest && smallest != largest) {
        const double perSmall = secondsPerIteration(*smallest) / counter(*smallest, "messages");
        const double perLarge = secondsPerIteration(*largest) / counter(*largest, "messages");
        const double flat = perLarge / perSmall;
        std::printf("inbound cost per message, largest over smallest run: %.2fx (target <= 1.2x: %s)\n", flat,
                    verdict(flat, 1.2));
    }

    if (const Run *client = find("chat/client"), *base = find("chat/baseline"); client && base) {
        const double ratio = secondsPerIteration(*client) / secondsPerIteration(*base);
        std::printf("chat pane 100,000 lines: client %.0f ms, bare %.0f ms; ratio %.2f (target <= 1.3: %s)\n",
                    secondsPerIteration(*client) * 1e3, secondsPerIteration(*base) * 1e3, ratio, verdict(ratio, 1.3));
        auto growth = [](const Run &run) { return counter(run, "last10k_ms") / counter(run, "first10k_ms"); };
        std::printf("chat pane last 10,000 lines over first 10,000: client %.2fx (target <= 1.5x: %s), bare %.2fx\n",
                    growth(*client), verdict(growth(*client), 1.5), growth(*base));
    }
    if (const Run *client = find("chat_memory/client"), *base = find("chat_memory/baseline"); client && base) {
        const double after = counter(*client, "rss_after_MiB") / counter(*base, "rss_after_MiB");
        std::printf("chat pane resident memory after the run: client %.1f MiB, bare %.1f MiB; ratio %.2f (target <= 1.3: %s)\n",
                    counter(*client, "rss_after_MiB"), counter(*base, "rss_after_MiB"), after, verdict(after, 1.3));
        std::printf("chat pane memory growth during the run: client %.1f MiB, bare %.1f MiB; ratio %.2f\n",
                    counter(*client, "rss_growth_MiB"), counter(*base, "rss_growth_MiB"),
                    counter(*client, "rss_growth_MiB") / counter(*base, "rss_growth_MiB"));
    }
    if (const Run *client = find("online/client"), *base = find("online/baseline"); client && base) {
        const double ratio = secondsPerIteration(*client) / secondsPerIteration(*base);
        std::printf("online list 20 x 5,000 players: client %.0f ms, bare %.0f ms; ratio %.2f (target <= 1.5: %s)\n",
                    secondsPerIteration(*client) * 1e3, secondsPerIteration(*base) * 1e3, ratio, verdict(ratio, 1.5));
    }
    if (const Run *client = find("startup/client"), *base = find("startup/baseline"); client && base) {
        // Each repetition's figure is the median of its starts; the summary takes the median of those.
        const double tc = secondsPerIteration(*client);
        const double tb = secondsPerIteration(*base);
        std::printf("start-up to the first window mapped (Xvfb): client %.1f ms, minimal QMainWindow %.1f ms; ratio %.2f "
                    "(target <= 1.5x: %s)\n",
                    tc * 1e3, tb * 1e3, tc / tb, verdict(tc / tb, 1.5));
    }
}
