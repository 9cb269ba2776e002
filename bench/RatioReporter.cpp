/*
 * Keeps each run's items_per_second as the console reporter prints it, then at the end prints
 * every measured run's rate over its floor's rate.
 */
#include "RatioReporter.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run> &runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        const auto it = run.counters.find("items_per_second");
        if (it != run.counters.end()) {
            // A later run of the same function overwrites the rate, so a floor with several
            // arguments counts by its last run.
            m_rates[run.run_name.function_name] = it->second.value;
            m_runs.push_back({run.run_name.function_name, run.run_name.str(), it->second.value});
        }
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    // Every run of a measured benchmark (each of its arguments) against its floor's.
    for (const auto &[measured, floor] : m_pairs) {
        const auto f = m_rates.find(floor);
        // A floor with no rate, or a zero rate, is skipped rather than divided by.
        if (f == m_rates.end() || f->second <= 0) {
            continue;
        }
        for (const MeasuredRun &run : m_runs) {
            if (run.function == measured) {
                // A measured 500 rows/s against a floor of 1000 prints 0.500.
                std::printf("ratio %s / %s = %.3f (%.0f vs %.0f rows/s)\n", run.name.c_str(), floor.c_str(),
                            run.rate / f->second, run.rate, f->second);
            }
        }
    }
}
