// The system users bring: Cr-Fe-Nb (tests/minimiser/data/crfenb.mpi: liquid,
// magnetic bcc and fcc, Laves C14 and C15, sigma and mu on two to four
// sublattices) at x(Cr) = 0.1, x(Nb) = 0.02 and 1e5 Pa, each point a complete
// equilibrium (stages 1 and 2 asked).
//
//   WarmStepPoint   the next point of the step 800 to 1800 K by 1 K: with the
//                   warm step (the default), stage 2 alone from the last
//                   point's result when no absent phase lies below its plane;
//                   the jump from 1800 back to 800 K is one point in 1001
//   ColdPoint       a point with no previous point (the last result is
//                   forgotten first): stages 1 and 2 from the program's start,
//                   over the same temperatures
//
// Each reports the share of the points whose warm trial was kept
// (KeptTrials) and the points that failed (BadPoints); the times follow
// the results, shown and not judged (scripts/bench.sh judges the console
// program's step on its instruction count).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "bench_targets.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/undefined.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/warm_step.h"

namespace {

constexpr double T_FIRST = 800.0, T_LAST = 1800.0;
const std::vector<double> AMOUNTS{0.1, 0.88, 0.02};  // Cr, Fe, Nb (mol)

/// The calculation as the shell sets it up, on the loaded fixture.
bool set_up() {
    kv::reset_stage1_state();
    kv::reset_stage2_state();
    kv::reset_calculation_state();
    kv::reset_boundary_finder_state();
    kv::INITIALISE_BOUNDARY_SET();
    kv::set_problem_preparation(kv::prepare_problem);
    kv::set_calculation_entry(kv::run_calculation_entry);
    kv::set_boundary_finder(kv::TRANSN);
    kv::command_state().INITIALISED_FLAG = kv::KV_TRUE;
    kv::shared_units().RESULTS_UNIT = 99;
    if (!kv::bench::load_fixture("minimiser/data/crfenb.mpi")) return false;
    kv::CALCULATION_CONDITIONS& c = kv::calculation_conditions();
    c.PRESSURE_LIST(1) = 1e5;
    c.NUMBER_OF_PRESSURES = 1;
    kv::SET_TO_UNDEFINED(c.GAS_VOLUME_LIST(1));
    c.PRINT_LEVEL = -2;
    for (std::size_t i = 0; i < AMOUNTS.size(); ++i) kv::SET_COMPONENT_AMOUNT(static_cast<int>(i) + 1, AMOUNTS[i]);
    kv::SET_STAGES_REQUIRED(0);
    kv::reset_warm_step();
    return true;
}

int bad_points = 0;

void compute_at(double t) {
    kv::SET_TEMPERATURE(t);
    kv::INIT_ERROR();
    kv::SGMCC0();
    // Status 6 holds at less than the usual accuracy; any other is a failure.
    const int status = kv::calculation_conditions().S1STATUS;
    if (kv::NUMBER_OF_ERRORS() != 0 || (status != 0 && status != 6)) ++bad_points;
}

void run(benchmark::State& state, bool cold) {
    bad_points = 0;
    if (!set_up()) return state.SkipWithError("the Cr-Fe-Nb fixture did not load");
    compute_at(T_LAST);
    double t = T_FIRST;
    long kept = 0;
    for (auto _ : state) {
        if (cold) kv::reset_warm_step();  // forgets the last result and its counts
        const long before = kv::warm_step_state().KEPT_TRIALS;
        compute_at(t);
        kept += kv::warm_step_state().KEPT_TRIALS - before;
        t = t >= T_LAST ? T_FIRST : t + 1.0;
    }
    state.counters["KeptTrials"] = benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
    state.counters["BadPoints"] = benchmark::Counter(bad_points, benchmark::Counter::kAvgIterations);
}
void WarmStepPoint(benchmark::State& state) { run(state, false); }
void ColdPoint(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(WarmStepPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColdPoint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kv::bench::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    kv::bench::report_times(reporter, "Times of the Cr-Fe-Nb step",
                            {{"WarmStepPoint", "a warm Cr-Fe-Nb step point"}, {"ColdPoint", "a cold Cr-Fe-Nb point"}});
    return 0;
}
