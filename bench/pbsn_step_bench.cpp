// The main job through the shared library: Pb-Sn at x(Sn) = 0.2 and 1e5 Pa,
// stepped in temperature from 300 to 700 K, and one equilibrium from a fresh
// start-up. Run by scripts/bench.sh, which loads the bundled example database
// and names it with --database=BASE_PATH (the path without extension).
//
//   StepEquilibrium     one equilibrium of the step (the next temperature,
//                       starting from the previous point's state)
//   WholeStep/N         the step 300 to 700 K in N points (401 = 1 K steps);
//                       the fitted complexity shows whether the cost is linear
//   FreshStartUp        start-up, open the system data file, compute, shut down
//
// Each benchmark reports the process's peak resident memory (PeakRSS_MiB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kalvor_vireon.h"

namespace {

std::string database_path;  // the Pb-Sn database, base path
const char* const DATA_FILE = "bench_pbsn.mpi";
const char* const RESULTS_FILE = "bench_pbsn.mpr";
constexpr double X_SN = 0.2, PRESSURE = 1.0e5, T_FIRST = 300.0, T_LAST = 700.0;

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool no_errors(const char* where) {
    if (number_of_errors() == 0) return true;
    char text[161];
    int32_t code = 0, count = 0;
    const int32_t first = 1;
    get_error(text, 160, &first, &code, &count);
    text[160] = '\0';
    std::fprintf(stderr, "%s: error %d: %s\n", where, static_cast<int>(code), text);
    return false;
}

bool start_up() {
    const int32_t caller = 2;  // a library caller in batch mode
    return initialise_kalvor_dll(&caller, " ", 1, " ", 1, " ", 1) == 0;
}

/// Opens the data file and sets the step's conditions: 0.8 mol Pb, 0.2 mol Sn, 1e5 Pa.
bool open_system() {
    int32_t status = -1;
    open_mpi_file(DATA_FILE, static_cast<int32_t>(std::strlen(DATA_FILE)), RESULTS_FILE,
                  static_cast<int32_t>(std::strlen(RESULTS_FILE)), &status);
    if (status != 0) return false;
    const int32_t pb = 1, sn = 2;
    const double n_pb = 1.0 - X_SN, n_sn = X_SN, p = PRESSURE;
    set_init_component_amount(&pb, &n_pb);
    set_init_component_amount(&sn, &n_sn);
    set_pressure(&p);
    return no_errors("open_system");
}

/// Searches the database for Pb-Sn and writes the system data file once.
bool write_system() {
    if (!start_up()) return false;
    int32_t status = -1;
    const int32_t no_unit = 0, first = 1, append = 0;
    kv_add_available_dbase(database_path.c_str(), static_cast<int32_t>(database_path.size()), &no_unit, &status);
    if (status != 0) return false;
    kv_add_chosen_dbase_num(&first, &append, &status);
    if (status != 0) return false;
    int32_t position = 0;
    kv_search_for_system("Pb,Sn", 5, &position, &status);
    if (status != 0) return false;
    kv_save_mpi_file(DATA_FILE, static_cast<int32_t>(std::strlen(DATA_FILE)), &status);
    deinitialise_kalvor();
    return status == 0;
}

/// One point of the step; the sum of the phase amounts checks the result.
double compute_at(double t) {
    set_temperature(&t);
    compute_equilibrium();
    const int32_t whole = 0, active = 2;
    double total = 0.0;
    for (int32_t k = 1, n = equil_no_of_phases(); k <= n; ++k) {
        const int32_t p = phase_present_at_equilibrium(&k);
        total += phase_amount(&p, &whole, &active);
    }
    return total;
}

/// Points whose phase amounts do not add up to the system's 1 mol: reported
/// beside the times (the tests check the numbers; the benchmark only counts).
int bad_points = 0;
void check(double total) {
    if (!(std::fabs(total - 1.0) < 1e-6)) ++bad_points;
}

void StepEquilibrium(benchmark::State& state) {
    bad_points = 0;
    if (!start_up() || !open_system()) return state.SkipWithError("the system did not open");
    double t = T_FIRST;
    for (auto _ : state) {
        check(compute_at(t));
        t = t >= T_LAST ? T_FIRST : t + 1.0;
    }
    state.counters["PeakRSS_MiB"] = peak_rss_mib();
    state.counters["BadPoints"] = benchmark::Counter(bad_points, benchmark::Counter::kAvgIterations);
    deinitialise_kalvor();
}

void WholeStep(benchmark::State& state) {
    bad_points = 0;
    const int points = static_cast<int>(state.range(0));
    const double step = (T_LAST - T_FIRST) / (points - 1);
    if (!start_up() || !open_system()) return state.SkipWithError("the system did not open");
    for (auto _ : state) {
        for (int i = 0; i < points; ++i) check(compute_at(T_FIRST + i * step));
    }
    state.SetComplexityN(points);
    state.counters["PerStep"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    state.counters["PeakRSS_MiB"] = peak_rss_mib();
    state.counters["BadPoints"] = benchmark::Counter(bad_points, benchmark::Counter::kAvgIterations);
    deinitialise_kalvor();
}

void FreshStartUp(benchmark::State& state) {
    bad_points = 0;
    for (auto _ : state) {
        if (!start_up() || !open_system()) return state.SkipWithError("the system did not open");
        check(compute_at(500.0));
        deinitialise_kalvor();
    }
    state.counters["PeakRSS_MiB"] = peak_rss_mib();
    state.counters["BadPoints"] = benchmark::Counter(bad_points, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(StepEquilibrium)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeStep)->Arg(51)->Arg(101)->Arg(201)->Arg(401)->Arg(801)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(FreshStartUp)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--database=", 11) == 0) database_path = argv[i] + 11;
        else args.push_back(argv[i]);
    }
    if (database_path.empty()) {
        std::fprintf(stderr, "usage: pbsn_step_bench --database=BASE_PATH [benchmark options]\n");
        return 2;
    }
    if (!write_system()) {
        std::fprintf(stderr, "pbsn_step_bench: the Pb-Sn system data file could not be written\n");
        return 1;
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
