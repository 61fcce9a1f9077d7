#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// The console report, plus a summary that sets each client run beside its baseline and prints
// the ratios and the targets they are held to.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Plain tables: the output is meant to be kept in files and notes.
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override;
    void printSummary() const;

private:
    // By registered name; the median of the repetitions where there are several.
    std::map<std::string, Run> m_runs;
};
