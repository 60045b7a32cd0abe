// Shared set-up of the binary calculation tests: the Pb-Sn system as the
// bundled macro pbsn.mac saves it (def.mpi, run once by the console
// program), the hand-made A-B system with the compound AB, the calculation
// entry that records every call and either computes or hands back a
// scripted result list, and values worked out by hand: the Pb-Sn Gibbs
// energies of the assessment with their common tangents, the melting points
// of Pb and Sn, and the liquidus of the A-B system.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/pbsn_functions.h"
#include "frame/constants.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_run.h"
#include "mapping/binary/mapping_point.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage2.h"
#include "programs/program_runner.h"

namespace kv::test::binary {

constexpr double R = GAS_CONSTANT_VALUE;

// ---------------------------------------------------------------- Pb-Sn by hand

/// A phase of the assessment: its unaries and Redlich-Kister terms (J/mol).
struct PbSnPhase {
    double (*g_pb)(double t);
    double (*g_sn)(double t);
    double l0_a, l0_b, l1;  // L0 = l0_a + l0_b T, L1 constant
};
inline double gpbfcc(double t) { return pbsn::ghserpb(t); }
inline double gsnbct(double t) { return pbsn::ghsersn(t); }
const PbSnPhase LIQUID_PHASE{pbsn::gpbliq, pbsn::gsnliq, 5125.0, 1.46424, 293.82};
const PbSnPhase FCC_PHASE{gpbfcc, pbsn::gsnfcc, 5132.41, 1.56312, 0.0};
const PbSnPhase BCT_PHASE{pbsn::gpbbct, gsnbct, 17117.78, -11.8066, 0.0};

/// G (J/mol), dG/dx and d2G/dx2 of one mole of PHASE at x(Sn) = X.
struct Molar {
    double g, dg, d2g;
};
inline Molar molar(const PbSnPhase& p, double x, double t) {
    const double l0 = p.l0_a + p.l0_b * t, l1 = p.l1;
    const double ga = p.g_pb(t), gb = p.g_sn(t);
    // Excess x(1-x)(L0 + L1 (1 - 2x)) written as a cubic in x.
    const double e = x * (1 - x) * (l0 + l1 * (1 - 2 * x));
    const double de = (1 - 2 * x) * (l0 + l1 * (1 - 2 * x)) - 2 * l1 * x * (1 - x);
    const double d2e = -2 * (l0 + l1 * (1 - 2 * x)) - 4 * l1 * (1 - 2 * x);
    return {(1 - x) * ga + x * gb + R * t * (x * std::log(x) + (1 - x) * std::log(1 - x)) + e,
            gb - ga + R * t * std::log(x / (1 - x)) + de, R * t / (x * (1 - x)) + d2e};
}

/// The common tangent of phases A and B at T: x(Sn) in each, by Newton's
/// method on mu(Sn) - mu(Pb) and mu(Pb) being equal in both, from XA, XB.
/// A step that would leave (0, 1) is halved until it stays inside (near a
/// pure end the full step overshoots: at 300 K from 0.05 and 0.99 it gave
/// the logarithm of a negative fraction).
inline std::pair<double, double> common_tangent(const PbSnPhase& a, const PbSnPhase& b, double t, double xa,
                                                double xb) {
    for (int it = 0; it < 100; ++it) {
        const Molar ma = molar(a, xa, t), mb = molar(b, xb, t);
        // f1 = G'a - G'b, f2 = (Ga - xa G'a) - (Gb - xb G'b).
        const double f1 = ma.dg - mb.dg, f2 = (ma.g - xa * ma.dg) - (mb.g - xb * mb.dg);
        const double j11 = ma.d2g, j12 = -mb.d2g, j21 = -xa * ma.d2g, j22 = xb * mb.d2g;
        const double det = j11 * j22 - j12 * j21;
        double da = -(j22 * f1 - j12 * f2) / det, db = -(-j21 * f1 + j11 * f2) / det;
        const auto inside = [](double x) { return x > 0.0 && x < 1.0; };
        for (int halving = 0; halving < 60 && !(inside(xa + da) && inside(xb + db)); ++halving) {
            da *= 0.5;
            db *= 0.5;
        }
        xa += da;
        xb += db;
        if (std::abs(da) + std::abs(db) < 1e-15) break;
    }
    return {xa, xb};
}

/// The three-phase equilibrium LIQUID + FCC_A1 + BCT_A5: where the fcc end
/// of the liquid + fcc tangent meets that of the fcc + bct tangent. T (K)
/// and x(Sn) of liquid, fcc, bct.
struct Eutectic {
    double t, liquid, fcc, bct;
};
inline Eutectic pbsn_eutectic() {
    const auto gap = [](double t) {
        return common_tangent(FCC_PHASE, LIQUID_PHASE, t, 0.26, 0.73).first -
               common_tangent(FCC_PHASE, BCT_PHASE, t, 0.26, 0.97).first;
    };
    double lo = 445.0, hi = 465.0;
    for (int it = 0; it < 60; ++it) {
        const double mid = 0.5 * (lo + hi);
        ((gap(mid) > 0) == (gap(lo) > 0) ? lo : hi) = mid;
    }
    const double t = 0.5 * (lo + hi);
    return {t, common_tangent(FCC_PHASE, LIQUID_PHASE, t, 0.26, 0.73).second,
            common_tangent(FCC_PHASE, LIQUID_PHASE, t, 0.26, 0.73).first,
            common_tangent(FCC_PHASE, BCT_PHASE, t, 0.26, 0.97).second};
}

/// The zero of F between LO and HI (a change of sign there), by bisection.
template <class F>
double zero_between(F f, double lo, double hi) {
    for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi);
        ((f(mid) > 0) == (f(lo) > 0) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}
/// Melting points (K): liquid and solid of the pure component alike in G.
inline double pb_melting() {
    return zero_between([](double t) { return pbsn::gpbliq(t) - pbsn::ghserpb(t); }, 590.0, 610.0);
}
inline double sn_melting() {
    return zero_between([](double t) { return pbsn::gsnliq(t) - pbsn::ghsersn(t); }, 495.0, 515.0);
}

// ---------------------------------------------------------------- A-B by hand

/// G of the compound AB (J per mole of formula).
inline double g_ab(double t) { return -20000.0 + 8.473641671525058 * t; }
/// The liquid (ideal solution) in equilibrium with AB on the A side:
/// mu(A) + mu(B) = G(AB) gives x(1 - x) = exp(G(AB) / (R T)).
inline double ab_liquidus(double t) {
    const double p = std::exp(g_ab(t) / (R * t));
    return 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * p));
}

// ---------------------------------------------------------------- fixture

inline PhasePair phase_pair(int a, int b) {
    PhasePair p;
    p(1) = a;
    p(2) = b;
    return p;
}
inline CompositionPair compositions(float a, float b) {
    CompositionPair x;
    x(1) = a;
    x(2) = b;
    return x;
}

/// One phase of a scripted result: its name, whether it is present, and the
/// amounts of its two species (component 1 alone, component 2 alone).
struct ScriptedPhase {
    std::string name;
    double amount_1 = 0.0, amount_2 = 0.0;
    bool present = true;
};
/// A scripted result: the result phase list, the codes and G of the system.
struct ScriptedResult {
    std::vector<ScriptedPhase> phases;
    int status = 0;
    int inform = 0;
    double gibbs = 0.0;
};

/// What a calculation was asked for.
struct Call {
    double temperature = 0.0;
    double amount_1 = 0.0, amount_2 = 0.0;
    std::vector<int> phase_classes;
    std::vector<int> component_classes;
    bool full_result_start = false, previous_result_start = false;
    int stages = 0;      // the stage code the call ran with
    double gibbs = 0.0;  // G of the system after a real calculation
};

/// Every call of the calculation entry; the script (none: the real entry).
inline std::vector<Call> calls;
inline std::function<ScriptedResult(const Call&)> script;

/// Writes R into the result phase list and the codes as a calculation does.
inline void write_result(const ScriptedResult& r) {
    ACTIVE_SYSTEM& as = active_system();
    as.NUMBER_OF_PHASES = static_cast<int>(r.phases.size());
    as.NUMBER_OF_SPECIES = 2 * as.NUMBER_OF_PHASES;
    for (std::size_t k = 1; k <= r.phases.size(); ++k) {
        const ScriptedPhase& p = r.phases[k - 1];
        as.PHASE_NAME(k) = p.name;
        as.PHASE_PRESENT(k) = p.present ? 1 : 0;
        as.PHASE_SPECIES_COUNT(k) = 2;
        for (std::size_t s : {2 * k - 1, 2 * k}) {
            const bool first = s == 2 * k - 1;
            as.STOICHIOMETRY(s, 1) = first ? 1.0 : 0.0;
            as.STOICHIOMETRY(s, 2) = first ? 0.0 : 1.0;
            as.SPECIES_AMOUNT(s) = p.present ? (first ? p.amount_1 : p.amount_2) : 0.0;
        }
    }
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.S1STATUS = r.status;
    cc.IERR = r.inform;
    CALCULATION_STATE& st = calculation_state();
    st.LAST_STAGE = 2;
    stage2_data().GSYS = r.gibbs;
    const bool ok = r.status == 0 || r.status == 6;
    st.PREVIOUS_SOLUTION_START = KV_FALSE;
    st.PRVSOL = ok ? KV_TRUE : KV_FALSE;
}

inline void recording_entry() {
    const SYSTEM_DEFINITION& sd = system_definition();
    Call c;
    c.temperature = calculation_conditions().TEMPERATURE_LIST(1);
    c.amount_1 = sd.COMPONENT_AMOUNT[1];
    c.amount_2 = sd.COMPONENT_AMOUNT[2];
    for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p) c.phase_classes.push_back(sd.PHASE_CLASS(static_cast<std::size_t>(p)));
    for (int k = 1; k <= sd.NUMBER_OF_COMPONENTS; ++k)
        c.component_classes.push_back(sd.COMPONENT_CLASS(static_cast<std::size_t>(k)));
    c.full_result_start = is_true(calculation_state().PREVIOUS_SOLUTION_START);
    c.previous_result_start = is_true(calculation_state().PRVSOL);
    c.stages = STAGES_REQUIRED();
    calls.push_back(c);
    if (script) {
        write_result(script(calls.back()));
    } else {
        run_calculation_entry();
        calls.back().gibbs = system_gibbs_energy();
    }
}

/// The texts of the files OUTPUTS that the macro MACRO (the bundled one of
/// that name, or the text MACRO_TEXT) leaves when it runs on the example
/// database EXAMPLE (data/examples/EXAMPLE.loa, its title TITLE) loaded by
/// kv_load_database, the programs run in a folder of their own.
inline std::vector<std::string> example_outputs(const std::string& example, const std::string& title,
                                                const std::string& macro, const std::string& macro_text,
                                                const std::vector<std::string>& outputs) {
    namespace fs = std::filesystem;
    const std::string bin = KV_BIN_DIR;
    const fs::path examples = fs::path(KV_TEST_DATA) / "../../../data/examples";
    kvtest::TempFolder cwd;
    const kvtest::RunResult loaded = kvtest::run_program(
        bin + "/kv_load_database", {(examples / (example + ".loa")).string(), example, title}, cwd.path(), {}, "");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    kvtest::write_file(cwd.path() / "kvconfig.txt", example + "\n");
    if (macro_text.empty()) fs::copy_file(examples / macro, cwd.path() / macro);
    else kvtest::write_file(cwd.path() / macro, macro_text);
    const kvtest::RunResult run =
        kvtest::run_program(bin + "/kalvor_cmd", {macro}, cwd.path(), {{"KALVOR_PREFIX", bin + "/"}}, "");
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<std::string> texts;
    for (const std::string& output : outputs) texts.push_back(kvtest::read_file(cwd.path() / output));
    return texts;
}

/// The text of the file OUTPUT left by that run.
inline std::string example_datafile(const std::string& example, const std::string& title, const std::string& macro,
                                    const std::string& macro_text, const std::string& output) {
    return example_outputs(example, title, macro, macro_text, {output})[0];
}

/// The text of the system data file that pbsn.mac saves.
inline const std::string& pbsn_datafile() {
    static const std::string text = example_datafile("pbsn", "Pb-Sn example", "pbsn.mac", "", "def.mpi");
    return text;
}

class BinaryTest : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        reset_binary_run();
        calls.clear();
        script = nullptr;
        set_calculation_entry(recording_entry);
    }
    void TearDown() override {
        script = nullptr;
        unit_test_hooks_clear();
        reset_binary_run();
        CalculationTest::TearDown();
    }

    /// The run state of a mole-fraction diagram of the loaded system.
    static void mole_fraction_run() {
        BINARY_RUN& run = binary_run();
        run.COMPOSITION_UNIT = MOLE_FRACTION_UNIT;
        run.MOLAR_MASS_1 = COMPONENT_MOLAR_MASS(1);
        run.MOLAR_MASS_2 = COMPONENT_MOLAR_MASS(2);
    }
    /// Pb-Sn as pbsn.mac saves it, 1 mol at x(Sn) = X and T, both stages.
    void load_pbsn(double t, double x) {
        load_system_text(pbsn_datafile(), t, {1.0 - x, x});
        mole_fraction_run();
    }
    /// The A-B system with the compound AB (its entry in the compound list).
    void load_ab(double t, double x) {
        load_system("mapping/data/ab_compound.mpi", t, {1.0 - x, x});
        mole_fraction_run();
        BINARY_RUN& run = binary_run();
        run.COMPOUND_COUNT = 1;
        run.COMPOUND_PHASE(1) = phase_named("AB");
        run.COMPOUND_COMPOSITION(1) = 0.5;
    }
    /// What BMCALC gives at T and the overall composition X (set as the
    /// temperature and the amounts of 1 mol): the number of phases, the first
    /// two with their compositions.
    struct Point {
        std::int32_t count = 0;
        PhasePair phases;
        CompositionPair x;
        float t = 0.0f;
    };
    static Point point_at(float t, double x) {
        SET_TEMPERATURE(t);
        SET_COMPONENT_AMOUNT(1, 1.0 - x);
        SET_COMPONENT_AMOUNT(2, x);
        Point p;
        PointPhases list;
        PointCompositions c;
        BMCALC(p.count, list, c);
        p.phases = phase_pair(list(1), list(2));
        p.x = compositions(c(1), c(2));
        p.t = t;
        return p;
    }
    /// Position of the phase NAME in the result phase list; 0 when none.
    static int result_position(const std::string& name) {
        const ACTIVE_SYSTEM& as = active_system();
        for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k)
            if (as.PHASE_NAME(static_cast<std::size_t>(k)) == name) return k;
        return 0;
    }
    /// The phase classes and gap counts, component classes, result list
    /// names and count, and the calculation temperature: what the searches
    /// must leave alone.
    struct Settings {
        std::vector<int> phases, misc, components;
        std::vector<std::string> names;
        double temperature = 0.0;  // both copies, when they agree
        int temperatures = 0;
        bool operator==(const Settings&) const = default;
    };
    static Settings settings() {
        const SYSTEM_DEFINITION& sd = system_definition();
        const ACTIVE_SYSTEM& as = active_system();
        Settings s;
        for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p) {
            s.phases.push_back(sd.PHASE_CLASS(static_cast<std::size_t>(p)));
            s.misc.push_back(sd.PHASE_MISC(static_cast<std::size_t>(p)));
        }
        for (int k = 1; k <= sd.NUMBER_OF_COMPONENTS; ++k)
            s.components.push_back(sd.COMPONENT_CLASS(static_cast<std::size_t>(k)));
        for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k) s.names.push_back(as.PHASE_NAME(static_cast<std::size_t>(k)).trimmed_str());
        const CALCULATION_CONDITIONS& cc = calculation_conditions();
        s.temperature = cc.CALC_TEMPERATURE == cc.TEMPERATURE_LIST(1) ? cc.CALC_TEMPERATURE : -1.0;
        s.temperatures = cc.NUMBER_OF_TEMPERATURES;
        return s;
    }
    static bool switches_clear() {
        return !is_true(calculation_state().PREVIOUS_SOLUTION_START) && !is_true(calculation_state().PRVSOL);
    }

    /// The lines written to the results listing from here to listing_lines().
    static void capture_listing() { unit_capture_begin(CALCULATION_RESULTS_UNIT); }
    static std::vector<std::string> listing_lines() { return lines_of(unit_capture_end(CALCULATION_RESULTS_UNIT)); }
};

}  // namespace kv::test::binary
