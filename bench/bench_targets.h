// What the benchmark programs share to check their targets: a console
// reporter that keeps each run's time per iteration (ms), peak memory and
// page faults by name, and the report of the time targets.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv::bench {

/// With --benchmark_repetitions the median of the repetitions (the machine
/// is shared, single runs are noisy), else the run. The time of a run that
/// sets its own (the CPU time of a child process) is its real time. FAULTS
/// keeps the page faults of the runs whose name begins FAULTS_OF.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    explicit TargetReporter(std::string faults_of = {}) : faults_of_(std::move(faults_of)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const std::string name = r.run_name.str();
            if (!median && (r.run_type != Run::RT_Iteration || medians.count(name) != 0)) continue;
            if (median) medians.insert(name);
            const bool manual = name.size() >= 11 && name.compare(name.size() - 11, 11, "manual_time") == 0;
            const double time = manual ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            times[name] = time * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                          benchmark::GetTimeUnitMultiplier(r.time_unit);
            const auto m = r.counters.find("PeakRSS_MiB");
            if (m != r.counters.end()) peak = std::max(peak, static_cast<double>(m->second.value));
            const auto f = r.counters.find("PageFaults");
            if (f != r.counters.end() && !faults_of_.empty() && name.rfind(faults_of_, 0) == 0)
                faults = static_cast<double>(f->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
    double peak = 0.0, faults = -1.0;

private:
    std::string faults_of_;
};

/// A time target: the run NAME within LIMIT_MS, shown as WHAT.
struct TimeTarget {
    const char* name;
    double limit_ms;
    const char* what;
};

/// One line of the targets' report; false when missed.
inline bool report_line(const char* what, double figure, const char* unit, bool met) {
    std::printf("  %-52s %10.4f %-4s %s\n", what, figure, unit, met ? "met" : "MISSED");
    return met;
}

/// The heading TITLE and a line for each target that ran; false when one is missed.
inline bool report_times(const TargetReporter& r, const char* title, const std::vector<TimeTarget>& targets) {
    bool met = true;
    std::printf("\n%s%s\n", title, r.medians.empty() ? "" : " (medians of the repetitions)");
    for (const TimeTarget& t : targets) {
        const auto at = r.times.find(t.name);
        if (at == r.times.end()) continue;
        met = report_line(t.what, at->second, "ms", at->second <= t.limit_ms) && met;
    }
    return met;
}

}  // namespace kv::bench
