// Speed of the whole-system evaluation over phases of models 6 to 12 at an
// unchanged temperature (composition terms only) and at a new temperature
// every call: the slag cell model, the size-weighted solutions, the
// variable-site models of both layouts, and the sulphide liquids with their
// inner solve (request 1: with the chemical potentials).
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

// The fixture text is fed to this unit and DATAFILE_UNIT points the loader at it, so the feed, the
// read and the end of the feed must all use the same number.
constexpr int UNIT = 42;

struct Case {
    const char* file;
    // One amount per species in the system's own numbering, the species of a left-out phase
    // included; evaluate refuses the case when the count differs.
    std::vector<double> amounts;
    int iopt;
    /// A phase left out (taking no part), 0 none.
    int left_out;
};

/// Loads the fixture and makes every phase active; the number of active species.
int load_system(const Case& c) {
    kv::command_state().SCREEN_OUTPUT_ON = kv::KV_FALSE;
    kv::set_formula_parser(kv::split_formula);
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/datafile/data/" + c.file);
    std::stringstream text;
    text << in.rdbuf();
    kv::unit_feed_input(UNIT, text.str());
    kv::datafile_state().DATAFILE_UNIT = UNIT;
    kv::SGMC10();
    kv::unit_feed_end(UNIT);
    const kv::SYSTEM_DEFINITION& sd = kv::system_definition();
    kv::ACTIVE_SYSTEM& as = kv::active_system();
    // Active phase k is made initial phase k, so the amounts of a case can be written in the order
    // of the loaded system.
    for (int k = 1; k <= sd.NUMBER_OF_PHASES; ++k) {
        as.PHASE_SPECIES_COUNT(k) = sd.PHASE_SPECIES_COUNT(k);
        as.PHASE_ACT_TO_INIT(k) = k;
        as.PHASE_MODEL_NUMBER(k) = sd.PHASE_MODEL_NUMBER(k);
        as.PHASE_MODEL_ORDINAL(k) = sd.PHASE_MODEL_ORDINAL(k);
        as.PHASE_DATA_FORMAT_TYPE(k) = sd.PHASE_DATA_FORMAT_TYPE(k);
        // A left-out phase keeps its number and its species and is only marked out of play. Phases
        // count from 1, so left_out 0 matches none.
        as.PHASE_IN_PLAY(k) = k == c.left_out ? 0 : 1;
    }
    as.NUMBER_OF_PHASES = sd.NUMBER_OF_PHASES;
    as.NUMBER_OF_SPECIES = sd.NUMBER_OF_SPECIES;
    return sd.NUMBER_OF_SPECIES;
}

void evaluate(benchmark::State& state, const Case& c, bool new_temperature) {
    const int n = load_system(c);
    // n is the length of every view handed to GFECL, so the vectors must hold exactly n values;
    // SLAG, for example, needs a system of 7 species.
    if (kv::command_state().ERROR_CODE != 0 || n != static_cast<int>(c.amounts.size())) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    std::vector<double> amount = c.amounts, x(amount.size()), xlog(amount.size()), mu(amount.size()),
                        mu0(amount.size()), co(amount.size());
    for (std::size_t i = 0; i < amount.size(); ++i) {
        // Fractions and their logarithms start as a matching pair, 0.5 and about -0.693.
        x[i] = 0.5;
        xlog[i] = std::log(0.5);
    }
    double t = 1000.0;
    kv::SET_TEMPERATURE(t);
    for (auto _ : state) {
        // The step comes before the evaluation, so the first pass runs at 1000.001 K and the
        // 1000th at about 1001 K; no temperature repeats the one before. Setting it is part of the
        // measured time.
        if (new_temperature) kv::SET_TEMPERATURE(t += 1e-3);
        double g = 0.0;
        kv::GFECL(c.iopt, n, {amount.data(), n}, {x.data(), n}, {xlog.data(), n}, g, {mu.data(), n}, {mu0.data(), n},
                  {co.data(), n});
        // A failed evaluation ends the run, so its time is not reported as a valid speed.
        if (kv::datafile_state().GFAIL != 0) {
            state.SkipWithError("the evaluation failed");
            return;
        }
        benchmark::DoNotOptimize(g);
    }
}

const Case SLAG{"slag_cells.mpi", {0.4, 0.3, 0.2, 0.05, 0.03, 0.02, 2.0}, 0, 0};
const Case SIZES{"size_weighted.mpi", {0.3, 0.5, 0.2, 0.8, 1.2}, 0, 0};
// Eighteen amounts; phase 2 takes no part, yet its species still have their entries here.
const Case VARIABLE_SITE{"variable_site.mpi", {0.3, 0.2, 0.4, 0.3, 0.2, 0.2, 0.1, 0.3, 0.2, 0.3, 0.2, 0.3, 0.2, 0.2,
                                               0.1, 0.3, 0.2, 0.35},
                         0, 2};
const Case SULPHIDE{"sulphide_liquid.mpi", {0.8, 0.7, 0.5, 0.6, 0.4}, 1, 0};

void slag_same_temperature(benchmark::State& s) { evaluate(s, SLAG, false); }
void slag_new_temperature(benchmark::State& s) { evaluate(s, SLAG, true); }
void size_weighted_same_temperature(benchmark::State& s) { evaluate(s, SIZES, false); }
void variable_site_same_temperature(benchmark::State& s) { evaluate(s, VARIABLE_SITE, false); }
void variable_site_new_temperature(benchmark::State& s) { evaluate(s, VARIABLE_SITE, true); }
void sulphide_same_temperature(benchmark::State& s) { evaluate(s, SULPHIDE, false); }
BENCHMARK(slag_same_temperature);
BENCHMARK(slag_new_temperature);
BENCHMARK(size_weighted_same_temperature);
BENCHMARK(variable_site_same_temperature);
BENCHMARK(variable_site_new_temperature);
BENCHMARK(sulphide_same_temperature);

}  // namespace

BENCHMARK_MAIN();
