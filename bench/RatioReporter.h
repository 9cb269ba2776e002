#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints the usual table, then each measured benchmark's rate as a share of its floor's rate,
// both from the same run. Pairs are given as {measured, floor} benchmark names.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_None), m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    struct MeasuredRun {
        std::string function;
        std::string name; // with its arguments
        double rate;
    };
    std::map<std::string, double> m_rates; // by benchmark name: its last run
    std::vector<MeasuredRun> m_runs;
};
