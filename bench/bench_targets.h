// What the benchmark programs share to report their figures: a console
// reporter that keeps each run's time per iteration (ms), peak memory and
// page faults by name, the report of the times (shown, not judged: a busy
// machine moves them while the code stands still), and the counts of
// callgrind that the targets are judged on.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv::bench {

/// With --benchmark_repetitions the median of the repetitions (the machine
/// is shared, single runs are noisy), else the run. The time of a run that
/// sets its own (the CPU time of a child process) is its real time.
/// FAULTS_BY_RUN keeps each run's page faults, FAULTS those of the run
/// FAULTS_OF.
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
            if (f != r.counters.end()) faults_by_run[name] = static_cast<double>(f->second.value);
            if (f != r.counters.end() && !faults_of_.empty() && name.rfind(faults_of_ + "/", 0) == 0)
                faults = static_cast<double>(f->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times, faults_by_run;
    std::set<std::string> medians;
    double peak = 0.0, faults = -1.0;

private:
    std::string faults_of_;
};

/// A time shown beside the figures: the run NAME, as WHAT.
struct TimeTarget {
    const char* name;
    const char* what;
};

/// One line of the targets' report; false when missed.
inline bool report_line(const char* what, double figure, const char* unit, bool met) {
    std::printf("  %-52s %10.4f %-4s %s\n", what, figure, unit, met ? "met" : "MISSED");
    return met;
}

/// The heading TITLE and a line for each time that ran. Times are not
/// judged: a loaded machine moves them while the code is unchanged.
inline void report_times(const TargetReporter& r, const char* title, const std::vector<TimeTarget>& targets) {
    std::printf("\n%s%s (CPU or real time as measured; not judged)\n", title,
                r.medians.empty() ? "" : ", medians of the repetitions");
    for (const TimeTarget& t : targets) {
        const auto at = r.times.find(t.name);
        if (at == r.times.end()) continue;
        std::printf("  %-52s %10.4f ms\n", t.what, at->second);
    }
}

/// The instructions a callgrind output file FILE counted (its "totals:" or
/// "summary:" line, the first event being instructions); -1 when it holds
/// neither.
inline double callgrind_instructions(const std::string& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            return std::stod(line.substr(line.find(':') + 1));
    return -1.0;
}

}  // namespace kv::bench
