// Speed of the aqueous Pitzer models through the whole-system evaluation:
// the Na-Ca-Cl phase of model 14 at an unchanged temperature (the Pitzer
// sums, the water properties and the E-theta terms of every call) and at a
// new temperature every call, and the pressure-dependent phase of model 22
// (its parameters evaluated at every call).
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

/// Loads FILE (under tests/datafile/data) with its one phase active; the number of species.
int load_system(const std::string& file) {
    kv::command_state().SCREEN_OUTPUT_ON = kv::KV_FALSE;
    kv::set_formula_parser(kv::split_formula);
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/datafile/data/" + file);
    std::stringstream text;
    text << in.rdbuf();
    kv::unit_feed_input(UNIT, text.str());
    kv::datafile_state().DATAFILE_UNIT = UNIT;
    kv::SGMC10();
    kv::unit_feed_end(UNIT);
    const kv::SYSTEM_DEFINITION& sd = kv::system_definition();
    kv::ACTIVE_SYSTEM& as = kv::active_system();
    as.PHASE_SPECIES_COUNT(1) = sd.PHASE_SPECIES_COUNT(1);
    as.PHASE_MODEL_NUMBER(1) = sd.PHASE_MODEL_NUMBER(1);
    as.PHASE_MODEL_ORDINAL(1) = sd.PHASE_MODEL_ORDINAL(1);
    as.PHASE_DATA_FORMAT_TYPE(1) = sd.PHASE_DATA_FORMAT_TYPE(1);
    as.PHASE_IN_PLAY(1) = 1;
    as.NUMBER_OF_PHASES = 1;
    return sd.NUMBER_OF_SPECIES;
}

void evaluate(benchmark::State& state, const std::string& file, std::vector<double> amount, double p,
              bool new_temperature) {
    const int n = load_system(file);
    if (kv::command_state().ERROR_CODE != 0 || n != static_cast<int>(amount.size())) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    std::vector<double> x(amount.size()), xlog(amount.size()), mu(amount.size()), mu0(amount.size()),
        co(amount.size());
    double sum = 0.0;
    for (double a : amount) sum += a;
    for (std::size_t i = 0; i < amount.size(); ++i) {
        x[i] = amount[i] / sum;
        xlog[i] = std::log(x[i]);
    }
    kv::calculation_conditions().CALC_PRESSURE = p;
    double t = 320.0;
    kv::SET_TEMPERATURE(t);
    for (auto _ : state) {
        if (new_temperature) kv::SET_TEMPERATURE(t += 1e-3);
        double g = 0.0;
        kv::GFECL(0, n, {amount.data(), n}, {x.data(), n}, {xlog.data(), n}, g, {mu.data(), n}, {mu0.data(), n},
                  {co.data(), n});
        benchmark::DoNotOptimize(g);
    }
}

void pitzer_same_temperature(benchmark::State& state) {
    evaluate(state, "pitzer_aqueous.mpi", {55.5, 0.3, 0.5, 0.1}, 101325.0, false);
}
void pitzer_new_temperature(benchmark::State& state) {
    evaluate(state, "pitzer_aqueous.mpi", {55.5, 0.3, 0.5, 0.1}, 101325.0, true);
}
void pressure_pitzer(benchmark::State& state) {
    evaluate(state, "pressure_pitzer.mpi", {10.0, 0.4, 0.6}, 5e7, false);
}
BENCHMARK(pitzer_same_temperature);
BENCHMARK(pitzer_new_temperature);
BENCHMARK(pressure_pitzer);

}  // namespace

BENCHMARK_MAIN();
