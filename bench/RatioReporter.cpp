#include "RatioReporter.h"

#include <cstdio>

namespace {

// GetAdjustedRealTime gives the time per iteration in the run's own unit, so 250 from a run
// registered in microseconds becomes 250 * 1e-6 = 0.00025 s.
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

// Looks up without inserting, as the run is const. A counter the run lacks reads as 0, so dividing
// by it gives infinity or NaN.
double counter(const benchmark::BenchmarkReporter::Run &run, const char *name)
{
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : double(it->second.value);
}

// For figures where lower is better; hitting the target exactly still counts as met. Both
// arguments must share a unit. A NaN ratio compares false and so reads as MISSED.
const char *verdict(double ratio, double target)
{
    return ratio <= target ? "met" : "MISSED";
}

} // namespace

// The library calls this for one batch of runs after another, so results gather in m_runs across
// calls. The base class still prints its usual table.
void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // A run stopped by SkipWithError has no usable time; leaving it out makes printSummary
        // treat that benchmark as not run.
        if (run.error_occurred)
            continue;
        const std::string name = run.run_name.function_name;
        // The median of several repetitions, else the single run.
        if (run.run_type == Run::RT_Aggregate) {
            // Mean, standard deviation and other aggregates are dropped. The median overwrites
            // whatever single run was stored: repetitions of 10, 14 and 11 ms end as 11.
            if (run.aggregate_name == "median")
                m_runs[name] = run;
        } else if (!m_runs.count(name) || m_runs[name].run_type != Run::RT_Aggregate) {
            // A later repetition replaces an earlier one, but never a stored median, whatever
            // order they are reported in.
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

    // Inbound: the client against the memchr split (the physical limit) and against the split that
    // decodes each message with Qt's decoder, both for reference; its budget is a share of the
    // end-to-end time per line (below).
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
        std::printf("inbound %8d messages: client %8.1f MB/s, %7.1f ns/message; memchr %9.1f MB/s; ratio %.1f",
                    count, bytes / tc / 1e6, tc / count * 1e9, bytes / tb / 1e6, tc / tb);
        if (const Run *decode = find("inbound/baseline_decode/" + std::to_string(count))) {
            const double td = secondsPerIteration(*decode);
            std::printf("; split+decode %7.1f MB/s, %6.1f ns/message, ratio to it %.2f", bytes / td / 1e6, td / count * 1e9, tc / td);
        }
        std::printf("\n");
        if (const Run *fresh = find("inbound/new_client/" + std::to_string(count))) {
            const double tn = secondsPerIteration(*fresh);
            std::printf("inbound %8d messages on a new connection (reader, dispatcher, view and the first full online list "
                        "included; no target): %7.1f ns/message, %.1f times memchr\n",
                        count, tn / count * 1e9, tn / tb);
        }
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

    // The inbound path's budget: at most 5% of the end-to-end time per line, so that the screen,
    // not the reading, is what a flood costs.
    if (const Run *e2e = find("e2e/client"); e2e && largest) {
        const double perMessage = secondsPerIteration(*largest) / counter(*largest, "messages");
        const double perLine = secondsPerIteration(*e2e) / counter(*e2e, "lines");
        std::printf("inbound %.0f ns/message (%.0f messages) against the end-to-end %.0f ns/line: %.1f%% (target <= 5%%: %s)\n",
                    perMessage * 1e9, counter(*largest, "messages"), perLine * 1e9, 100 * perMessage / perLine,
                    verdict(perMessage / perLine, 0.05));
    }

    // The language filter on the stream's chat lines, against the word-by-word search of the same lines.
    for (const char *set : {"clean", "mixed", "long_clean", "long_mixed"}) {
        const Run *client = find(std::string("filter/client/") + set);
        const Run *base = find(std::string("filter/baseline/") + set);
        if (!client || !base)
            continue;
        const double lines = counter(*client, "lines");
        const double tc = secondsPerIteration(*client);
        const double tb = secondsPerIteration(*base);
        std::printf("language filter, %s lines (%.0f, %.1f characters each): client %.1f ns/line, word by word %.1f ns/line; ratio %.3f\n",
                    set, lines, counter(*client, "chars_per_line"), tc / lines * 1e9, tb / lines * 1e9, tc / tb);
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
        for (const auto &[name, label] : {std::pair{"flag15M_digits_ms", "chat message whose flag is 15 MB of digits"},
                                          std::pair{"online15M_empty_ms", "online list of 15 million empty records"}}) {
            const double ms = counter(*client, name);
            if (ms < 0)
                std::printf("end to end one %s: not handled within 60 s (target <= 100 ms: MISSED)\n", label);
            else
                std::printf("end to end one %s handled: %.1f ms (target <= 100 ms: %s)\n", label, ms, verdict(ms, 100));
        }
    }
    // The big messages inside this process, the whole path after the socket, with its parts.
    for (const auto &[name, label] : {std::pair{"blanks", "16 MB chat line with blanks"},
                                      std::pair{"solid", "16 MB chat line without blanks"},
                                      std::pair{"log", "16 MB login notice without blanks"},
                                      std::pair{"flag_digits", "chat message whose flag is 15 MB of digits"},
                                      std::pair{"online_empty", "online list of 15 million empty records"}}) {
        if (const Run *run = find(std::string("longline/client/") + name)) {
            std::printf("in this process, one %s, whole path after the socket: %.1f ms (framing %.1f ms, code page and dispatch %.1f ms)\n",
                        label, secondsPerIteration(*run) * 1e3, counter(*run, "framing_ms"), counter(*run, "dispatch_ms"));
        }
    }
    if (const Run *client = find("e2e/client"), *past = find("e2e/client_past_limit"); client && past) {
        const double rate = counter(*client, "lines_per_s");
        const double pastRate = counter(*past, "lines_per_s");
        std::printf("end to end past the chat pane's limit (%.0f lines, the oldest removed in blocks): %.0f lines/s against %.0f "
                    "for 1,000,000 lines; ratio %.2f (target >= 0.95: %s); resident memory after %.1f MiB against %.1f MiB; "
                    "longest key round trip %.1f ms (target <= 100 ms: %s)\n",
                    secondsPerIteration(*past) * pastRate, pastRate, rate, pastRate / rate, pastRate / rate >= 0.95 ? "met" : "MISSED",
                    counter(*past, "rss_after_MiB"), counter(*client, "rss_after_MiB"), counter(*past, "longest_key_ms"),
                    verdict(counter(*past, "longest_key_ms"), 100));
    }
    // Online list: cost per player at each size, and how flat it stays.
    {
        const int sizes[] = {100, 1'000, 10'000, 50'000};
        double perPlayer[4] = {};
        for (int s = 0; s < 4; ++s) {
            const Run *client = find("online/client/" + std::to_string(sizes[s]));
            const Run *base = find("online/baseline/" + std::to_string(sizes[s]));
            if (!client || !base)
                continue;
            perPlayer[s] = secondsPerIteration(*client) / sizes[s];
            const double bare = secondsPerIteration(*base) / sizes[s];
            std::printf("online list %6d players: client %7.3f us/player, bare %7.3f us/player; ratio %.2f\n", sizes[s],
                        perPlayer[s] * 1e6, bare * 1e6, perPlayer[s] / bare);
        }
        for (const int from : {0, 1}) {
            if (perPlayer[from] > 0 && perPlayer[3] > 0) {
                const double flat = perPlayer[3] / perPlayer[from];
                std::printf("online list cost per player, 50,000 over %d players: %.2fx (target <= 1.5x: %s)\n", sizes[from],
                            flat, verdict(flat, 1.5));
            }
        }
    }
    // Side windows: the award list, the news line, and the worst single field of each window.
    {
        const Run *c2 = find("side/stats/client/2000");
        const Run *c10 = find("side/stats/client/10000");
        for (const int awards : {2'000, 10'000}) {
            const Run *client = find("side/stats/client/" + std::to_string(awards));
            const Run *base = find("side/stats/baseline/" + std::to_string(awards));
            if (!client || !base)
                continue;
            const double tc = secondsPerIteration(*client);
            const double tb = secondsPerIteration(*base);
            std::printf("statistics reply %6d awards: client %.1f ms, bare %.1f ms; ratio %.2f (target <= 1.5: %s)\n", awards,
                        tc * 1e3, tb * 1e3, tc / tb, verdict(tc / tb, 1.5));
        }
        if (c2 && c10) {
            const double growth = (secondsPerIteration(*c10) / 10'000) / (secondsPerIteration(*c2) / 2'000);
            std::printf("statistics reply cost per award, 10,000 over 2,000: %.2fx (target <= 1.5x: %s)\n", growth,
                        verdict(growth, 1.5));
        }
        for (const char *kind : {"teams", "team_names"}) {
            const Run *small = find(std::string("side/") + kind + "/client/2000");
            const Run *large = find(std::string("side/") + kind + "/client/10000");
            if (!small || !large)
                continue;
            const double growth = (secondsPerIteration(*large) / 10'000) / (secondsPerIteration(*small) / 2'000);
            std::printf("tournament %-10s 2,000 rows %.1f ms, 10,000 rows %.1f ms; cost per row 10,000 over 2,000: %.2fx (target <= 1.5x: %s)\n",
                        kind, secondsPerIteration(*small) * 1e3, secondsPerIteration(*large) * 1e3, growth,
                        verdict(growth, 1.5));
        }
        if (const Run *client = find("side/news/client"), *base = find("side/news/baseline"); client && base) {
            const double tc = secondsPerIteration(*client);
            const double tb = secondsPerIteration(*base);
            std::printf("news of one 15 MB line: client %.1f ms (target <= 50 ms: %s), bare box given the cut text %.1f ms; ratio %.2f\n",
                        tc * 1e3, verdict(tc, 0.05), tb * 1e3, tc / tb);
        }
        if (const Run *hidden = find("side/news/client_hidden")) {
            const double t = secondsPerIteration(*hidden);
            std::printf("news of one 15 MB line, window hidden: client %.1f ms (target <= 50 ms: %s)\n", t * 1e3,
                        verdict(t, 0.05));
        }
        for (const char *field : {"stats_name", "stats_figure", "tournament_info", "team_row", "team_name", "player_name",
                                  "player_level"}) {
            if (const Run *run = find(std::string("side/field/") + field)) {
                const double t = secondsPerIteration(*run);
                std::printf("one 16 MB field, %-15s %7.1f ms (target <= 50 ms: %s)\n", field, t * 1e3, verdict(t, 0.05));
            }
        }
    }
    if (const Run *client = find("startup/client"), *base = find("startup/baseline"); client && base) {
        // Each repetition's figure is the median of its starts; the summary takes the median of those.
        const double tc = secondsPerIteration(*client);
        const double tb = secondsPerIteration(*base);
        std::printf("start-up to the first window mapped (Xvfb): client %.1f ms, minimal QMainWindow %.1f ms; ratio %.2f "
                    "(target <= 1.5x: %s)\n",
                    tc * 1e3, tb * 1e3, tc / tb, verdict(tc / tb, 1.5));
        if (const Run *other = find("startup/other")) {
            const double to = secondsPerIteration(*other);
            std::printf("start-up of the other build (BRISKLORE_STARTUP_OTHER): %.1f ms; ratio %.2f to the minimal QMainWindow\n",
                        to * 1e3, to / tb);
        }
    }
}
