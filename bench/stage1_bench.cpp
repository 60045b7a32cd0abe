// Speed of one stage-1 minimisation on the Pb-Sn assessment (liquid, fcc,
// bct; 500 K, x(Sn) = 0.3: liquid + fcc), from the problem as prepared to
// the potentials, through the stage-1 driver. The counter "allocations"
// reports the heap allocations made inside the runs (none are expected).
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "database/text_parser.h"
#include "datafile/datafile_state.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"

namespace {

std::atomic<long> g_allocations{0};

bool load_system() {
    return kv::bench::load_fixture("minimiser/data/pbsn.mpi");
}

// The active system as the problem preparation leaves it: three phases of
// two species, two component rows, the start point spread evenly.
void prepare() {
    const kv::SYSTEM_DEFINITION& sd = kv::system_definition();
    kv::ACTIVE_SYSTEM& as = kv::active_system();
    int s = 0;
    for (int k = 1; k <= 3; ++k) {
        as.PHASE_SPECIES_COUNT(k) = 2;
        as.PHASE_ACT_TO_INIT(k) = k;
        as.PHASE_MODEL_NUMBER(k) = sd.PHASE_MODEL_NUMBER(k);
        as.PHASE_MODEL_ORDINAL(k) = sd.PHASE_MODEL_ORDINAL(k);
        as.PHASE_DATA_FORMAT_TYPE(k) = sd.PHASE_DATA_FORMAT_TYPE(k);
        as.PHASE_TYPE_CODE(k) = 3;
        as.PHASE_IN_PLAY(k) = 1;
        as.PHASE_CLASS(k) = 1;
        for (int q = 1; q <= 2; ++q) {
            ++s;
            as.SPECIES_IN_PLAY(s) = 1;
            as.SPECIES_STAGE_STATUS(s) = 1;
            as.STOICHIOMETRY(s, 1) = q == 1 ? 1.0 : 0.0;
            as.STOICHIOMETRY(s, 2) = q == 2 ? 1.0 : 0.0;
            as.SPECIES_AMOUNT(s) = q == 1 ? 0.7 / 3.0 : 0.1;
        }
    }
    as.NUMBER_OF_PHASES = 3;
    as.NUMBER_OF_SPECIES = 6;
    as.NUMBER_OF_COMPONENTS = as.NUMBER_OF_ROWS = 2;
    as.ROW_TYPE(1) = as.ROW_TYPE(2) = 1;
    as.ROW_AMOUNT(1) = 0.7;
    as.ROW_AMOUNT(2) = 0.3;
    kv::stage1_data().ISTAGE = 1;
}

void stage1(benchmark::State& state) {
    if (!load_system()) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    kv::SET_TEMPERATURE(500.0);
    kv::calculation_conditions().CALC_PRESSURE = 1e5;
    kv::shared_units().RESULTS_UNIT = 99;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        kv::model_state().TEMP_LAST = -1000.0;
        state.ResumeTiming();
        const long before = g_allocations.load();
        kv::run_stage1_part();
        allocations += g_allocations.load() - before;
        if (kv::calculation_conditions().S1STATUS != 0) {
            state.SkipWithError("stage 1 failed");
            return;
        }
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(stage1)->Unit(benchmark::kMicrosecond);

}  // namespace

// The counting allocator: new and delete over malloc and free (the compiler
// cannot see that they pair, hence the local silence).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

BENCHMARK_MAIN();
