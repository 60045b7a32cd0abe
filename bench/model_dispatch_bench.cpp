// Speed of the whole-system evaluation, the objective of every minimiser
// step: GFECL over a loaded system of two Redlich-Kister phases (a binary
// liquid, a four-species magnetic and pressure-dependent solution) at an
// unchanged temperature (composition terms only) and at a new temperature
// every call (the unary and interaction data evaluated as well).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "datafile/datafile_state.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "models/model_dispatch.h"

namespace {

constexpr int UNIT = 42;

/// Loads the fixture and makes every phase active; the number of active species.
int load_system() {
    kv::command_state().SCREEN_OUTPUT_ON = kv::KV_FALSE;
    kv::set_formula_parser(kv::split_formula);
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/datafile/data/redlich_kister.mpi");
    std::stringstream text;
    text << in.rdbuf();
    kv::unit_feed_input(UNIT, text.str());
    kv::datafile_state().DATAFILE_UNIT = UNIT;
    kv::SGMC10();
    kv::unit_feed_end(UNIT);
    const kv::SYSTEM_DEFINITION& sd = kv::system_definition();
    kv::ACTIVE_SYSTEM& as = kv::active_system();
    for (int k = 1; k <= sd.NUMBER_OF_PHASES; ++k) {
        as.PHASE_SPECIES_COUNT(k) = sd.PHASE_SPECIES_COUNT(k);
        as.PHASE_MODEL_NUMBER(k) = sd.PHASE_MODEL_NUMBER(k);
        as.PHASE_MODEL_ORDINAL(k) = sd.PHASE_MODEL_ORDINAL(k);
        as.PHASE_DATA_FORMAT_TYPE(k) = sd.PHASE_DATA_FORMAT_TYPE(k);
        as.PHASE_IN_PLAY(k) = 1;
    }
    as.NUMBER_OF_PHASES = sd.NUMBER_OF_PHASES;
    return sd.NUMBER_OF_SPECIES;
}

void evaluate(benchmark::State& state, bool new_temperature) {
    const int n = load_system();
    if (kv::command_state().ERROR_CODE != 0 || n != 6) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    std::vector<double> amount{0.3, 0.7, 0.1, 0.2, 0.3, 0.4}, x{0.3, 0.7, 0.1, 0.2, 0.3, 0.4}, xlog(6), mu(6),
        mu0(6), co(6);
    for (std::size_t i = 0; i < 6; ++i) xlog[i] = std::log(x[i]);
    kv::calculation_conditions().CALC_PRESSURE = 1e8;
    double t = 1000.0;
    kv::SET_TEMPERATURE(t);
    for (auto _ : state) {
        if (new_temperature) kv::SET_TEMPERATURE(t += 1e-3);
        double g = 0.0;
        kv::GFECL(0, n, {amount.data(), n}, {x.data(), n}, {xlog.data(), n}, g, {mu.data(), n}, {mu0.data(), n},
                  {co.data(), n});
        benchmark::DoNotOptimize(g);
    }
}

void gfecl_same_temperature(benchmark::State& state) { evaluate(state, false); }
void gfecl_new_temperature(benchmark::State& state) { evaluate(state, true); }
BENCHMARK(gfecl_same_temperature);
BENCHMARK(gfecl_new_temperature);

}  // namespace

BENCHMARK_MAIN();
