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

    // Inbound: the client against the memchr split (the physical limit: the client must take at
    // most ten times its time) and against the split that decodes each message with Qt's decoder.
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
        std::printf("inbound %8d messages: client %8.1f MB/s, %7.1f ns/message; memchr %9.1f MB/s; ratio %.1f (target <= 10: %s)",
                    count, bytes / tc / 1e6, tc / count * 1e9, bytes / tb / 1e6, tc / tb, verdict(tc / tb, 10.0));
        if (const Run *decode = find("inbound/baseline_decode/" + std::to_string(count))) {
            const double td = secondsPerIteration(*decode);
            std::printf("; split+decode %7.1f MB/s, %6.1f ns/message, ratio to it %.2f", bytes / td / 1e6, td / count * 1e9, tc / td);
        }
        std::printf("\n");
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
        std::printf("chat pane 100,000 lines in batches of %.0f (one read budget): client %.0f ms, batched bare %.0f ms; ratio %.2f (target <= 1.3: %s)\n",
                    counter(*client, "batch_lines"), secondsPerIteration(*client) * 1e3, secondsPerIteration(*base) * 1e3,
                    ratio, verdict(ratio, 1.3));
        auto growth = [](const Run &run) { return counter(run, "last10k_ms") / counter(run, "first10k_ms"); };
        std::printf("chat pane last 10,000 lines over first 10,000: client %.2fx (target <= 1.5x: %s), bare %.2fx\n",
                    growth(*client), verdict(growth(*client), 1.5), growth(*base));
    }
    if (const Run *client = find("chat_memory/client"), *base = find("chat_memory/baseline"); client && base) {
        const double growth = counter(*client, "rss_growth_MiB") / counter(*base, "rss_growth_MiB");
        std::printf("chat pane memory growth during the run: client %.1f MiB, bare %.1f MiB; ratio %.2f (target <= 1.2: %s)\n",
                    counter(*client, "rss_growth_MiB"), counter(*base, "rss_growth_MiB"), growth, verdict(growth, 1.2));
        std::printf("chat pane resident memory after the run: client %.1f MiB, bare %.1f MiB\n",
                    counter(*client, "rss_after_MiB"), counter(*base, "rss_after_MiB"));
    }
    if (const Run *client = find("e2e/client")) {
        const double rate = counter(*client, "lines_per_s");
        std::printf("end to end, 1,000,000 chat lines into the release program: %.0f lines/s (target >= 80,000: %s)\n", rate,
                    rate >= 80'000 ? "met" : "MISSED");
        if (const Run *base = find("e2e/baseline")) {
            const double ratio = secondsPerIteration(*client) / secondsPerIteration(*base);
            std::printf("end to end against the batched bare pane in a process of its own: client %.2f s, bare %.2f s (%.0f lines/s); ratio %.2f (target <= 1.2: %s)\n",
                        secondsPerIteration(*client), secondsPerIteration(*base), counter(*base, "lines_per_s"), ratio,
                        verdict(ratio, 1.2));
            const double memory = counter(*client, "bytes_per_line") / counter(*base, "bytes_per_line");
            std::printf("end to end resident memory per line: client %.0f bytes (%.1f to %.1f MiB), bare %.0f bytes; ratio %.2f (target <= 1.2: %s)\n",
                        counter(*client, "bytes_per_line"), counter(*client, "rss_before_MiB"), counter(*client, "rss_after_MiB"),
                        counter(*base, "bytes_per_line"), memory, verdict(memory, 1.2));
        }
        const double stall = counter(*client, "longest_key_ms");
        std::printf("end to end longest round trip of a typed key during the flood: %.1f ms (median %.1f, p99 %.1f, idle %.1f; %.0f keys; target <= 100 ms: %s)\n",
                    stall, counter(*client, "median_key_ms"), counter(*client, "p99_key_ms"), counter(*client, "idle_key_ms"),
                    counter(*client, "keys"), verdict(stall, 100));
        for (const auto &[name, label] : {std::pair{"line16M_blanks_ms", "chat line with blanks"},
                                          std::pair{"line16M_solid_ms", "chat line without blanks"},
                                          std::pair{"line16M_log_ms", "login notice without blanks"}}) {
            const double ms = counter(*client, name);
            if (ms < 0)
                std::printf("end to end one 16 MB %s: not shown within 60 s (target <= 100 ms: MISSED)\n", label);
            else
                std::printf("end to end one 16 MB %s shown (cut): %.1f ms (target <= 100 ms: %s)\n", label, ms, verdict(ms, 100));
        }
    }
    if (const Run *client = find("online/client"), *base = find("online/baseline"); client && base) {
        const double ratio = secondsPerIteration(*client) / secondsPerIteration(*base);
        std::printf("online list 20 x 5,000 players: client %.0f ms, bare %.0f ms; ratio %.2f (target <= 1.5: %s)\n",
                    secondsPerIteration(*client) * 1e3, secondsPerIteration(*base) * 1e3, ratio, verdict(ratio, 1.5));
    }
    if (const Run *client = find("startup/client"), *base = find("startup/baseline"); client && base) {
        const double ratio = counter(*client, "median_ms") / counter(*base, "median_ms");
        std::printf("start-up (median of each repetition's starts): client %.1f ms, bare %.1f ms; ratio %.2f (target <= 1.5: %s)\n",
                    counter(*client, "median_ms"), counter(*base, "median_ms"), ratio, verdict(ratio, 1.5));
    }
}
