// The Gibbs-energy curves of a binary system: the curve store of Pb-Sn
// against the Gibbs energies of pbsn.loa written out by hand, the tables
// against the store and the identities G = x1 mu1 + x2 mu2, GE = x1 GE1 +
// x2 GE2, the compound and the ideal solution of the A-B system, the
// composition ranges of the models on hand-made phases, the grid, the
// common tangents of a teaching run against a tangent solved by hand, and
// the refusals and failures with the classes they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/model_data.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/binary/gibbs_energy_curves.h"
#include "plot/device_state.h"
#include "plot/gibbs_curve_store.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/phase_function_plot.h"

namespace kv::test::binary {
namespace {

constexpr double UNDEFINED = UNDEFINED_MARK;

/// G and the chemical potentials (J/mol) of one mole of PHASE at x(Sn) = X, by hand.
struct Potentials {
    double g, mu1, mu2;
};
Potentials by_hand(const PbSnPhase& phase, double x, double t) {
    const Molar m = molar(phase, x, t);
    return {m.g, m.g - x * m.dg, m.g + (1.0 - x) * m.dg};
}

/// Where the default grid's point I (1..101) is calculated in a phase of limits 0 and 1.
double default_point(int i) { return std::clamp((i - 1) / 100.0, 1e-5, 0.99999); }

/// The numbers of a table row.
std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

/// The rows under the first line at or after FROM that begins with HEADING, up to the next empty line.
std::vector<std::string> rows_under(const std::vector<std::string>& lines, const std::string& heading,
                                    std::size_t& from) {
    while (from < lines.size() && lines[from].rfind(heading, 0) != 0) ++from;
    std::vector<std::string> rows;
    for (++from; from < lines.size() && !lines[from].empty(); ++from) rows.push_back(lines[from]);
    return rows;
}

/// The three tables of one solution phase in the listing.
struct PhaseTables {
    std::vector<std::string> energies, entropies, excesses;
};
const std::string ENERGY_HEADING = " X(2)        G         G(1)       G(2)        H         H(1)       H(2)";
const std::string ENTROPY_HEADING = " X(2)       S         S(1)      S(2)     A(1)      A(2)    GAMMA(1)  GAMMA(2)";
const std::string EXCESS_HEADING = " X(2)        GE       GE(1)      GE(2)        SE        SE(1)      SE(2)";
/// The tables of PHASE, which follow the tables of the phases before it.
PhaseTables tables_of(const std::vector<std::string>& lines, const std::string& phase, std::size_t& from) {
    while (from < lines.size() && lines[from] != " " + phase) ++from;
    PhaseTables t;
    if (from == lines.size()) return t;
    EXPECT_EQ(lines[from + 1], ENERGY_HEADING);
    t.energies = rows_under(lines, ENERGY_HEADING, from);
    t.entropies = rows_under(lines, ENTROPY_HEADING, from);
    t.excesses = rows_under(lines, EXCESS_HEADING, from);
    return t;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class GibbsCurves : public BinaryTest {
protected:
    void SetUp() override {
        BinaryTest::SetUp();
        reset_gibbs_curve_store();
        option_switches().TEACHING_ON = KV_FALSE;
    }
    void TearDown() override {
        option_switches().TEACHING_ON = KV_FALSE;
        reset_gibbs_curve_store();
        BinaryTest::TearDown();
    }
    /// Runs NEWGPL at print level LEVEL: the lines of the results file; the
    /// screen lines in screen_.
    std::vector<std::string> run(int level = -2) {
        calculation_conditions().PRINT_LEVEL = level;
        capture_listing();
        unit_capture_begin(SCREEN);
        NEWGPL();
        screen_ = lines_of(unit_capture_end(SCREEN));
        return listing_lines();
    }
    /// A range of the amount (MASS: the mass) of COMPONENT from START to END by STEP.
    static void set_range(int component, double start, double end, double step, bool mass = false) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_POINT_COUNT = 1;
        c.RANGE_VARIABLE = mass ? 1 : 0;
        c.STEP_TARGET_1 = -component;
        c.RANGE_START = start;
        c.RANGE_END = end;
        c.RANGE_TOLERANCE = step;
    }
    std::vector<std::string> screen_;
};

const GIBBS_CURVE_STORE& store() { return gibbs_curve_store(); }

// ---------------------------------------------------------------- Pb-Sn

TEST_F(GibbsCurves, EveryPhaseOfPbSnFollowsItsGibbsEnergyWrittenByHand) {
    load_pbsn(500.0, 0.3);
    run();
    const GIBBS_CURVE_STORE& s = store();
    EXPECT_EQ(s.TEMPERATURE, 500.0);
    EXPECT_EQ(s.SYSTEM_NAME, "Pb-Sn");
    EXPECT_EQ(s.COMPONENT_NAME(2), "Sn");
    EXPECT_EQ(s.RANGE_SWITCH, 0);
    EXPECT_EQ(s.LISTING_SWITCH, 1);
    EXPECT_EQ(s.GRID_POINTS, 101);
    EXPECT_EQ(s.STOICHIOMETRIC_COUNT, 0);
    ASSERT_EQ(s.SOLUTION_COUNT, 3);
    const std::pair<const char*, const PbSnPhase*> phases[] = {
        {"LIQUID", &LIQUID_PHASE}, {"BCT_A5", &BCT_PHASE}, {"FCC_A1", &FCC_PHASE}};
    for (std::size_t k = 1; k <= 3; ++k) {
        const auto& [name, phase] = phases[k - 1];
        SCOPED_TRACE(name);
        EXPECT_EQ(curve_phase_name(s.SOLUTION_PHASE(k)), name);
        EXPECT_EQ(s.SOLUTION_LOW(k), 0.0);
        EXPECT_EQ(s.SOLUTION_HIGH(k), 1.0);
        for (std::size_t j = 1; j <= 101; ++j) {
            const double x = default_point(static_cast<int>(j));
            for (const double t : {500.0, 501.0}) {
                const GIBBS_CURVE_STORE::CurveTables& v = t == 500.0 ? s.AT_T : s.AT_T_PLUS_1;
                const Potentials hand = by_hand(*phase, x, t);
                EXPECT_NEAR(v.G(k, j), hand.g, 1e-3) << x << " " << t;
                EXPECT_NEAR(v.MU1(k, j), hand.mu1, 2e-3) << x << " " << t;
                EXPECT_NEAR(v.MU2(k, j), hand.mu2, 2e-3) << x << " " << t;
                EXPECT_NEAR(v.A1(k, j), std::exp(hand.mu1 / (R * t)), 1e-9 * std::exp(hand.mu1 / (R * t)));
                EXPECT_NEAR(v.A2(k, j), std::exp(hand.mu2 / (R * t)), 1e-9 * std::exp(hand.mu2 / (R * t)));
                // G = x(1) mu(1) + x(2) mu(2) at every point.
                EXPECT_NEAR(v.G(k, j), (1.0 - x) * v.MU1(k, j) + x * v.MU2(k, j), 1e-6 * std::abs(v.G(k, j)));
            }
        }
        // The potentials are the slope of the stored curve: mu(2) - mu(1)
        // against the five-point difference of G over the grid.
        const auto g = [&](std::size_t j) { return s.AT_T.G(k, j); };
        for (std::size_t j = 21; j <= 81; ++j)
            EXPECT_NEAR(s.AT_T.MU2(k, j) - s.AT_T.MU1(k, j),
                        (g(j - 2) - 8 * g(j - 1) + 8 * g(j + 1) - g(j + 2)) / (12 * 0.01), 0.05)
                << j;
    }
    // LIQUID at x(Sn) = 0.5: G, the potentials, S and H by the 1 K difference, the activities.
    EXPECT_NEAR(s.AT_T.G(1, 51), -31550.99, 0.05);
    EXPECT_NEAR(s.AT_T.MU1(1, 51), -34493.47, 0.05);
    EXPECT_NEAR(s.AT_T.MU2(1, 51), -28608.51, 0.05);
    const double entropy = -(s.AT_T_PLUS_1.G(1, 51) - s.AT_T.G(1, 51));
    EXPECT_NEAR(entropy, 88.831, 5e-4);
    EXPECT_NEAR(s.AT_T.G(1, 51) + 500.0 * entropy, 12864.45, 0.05);
    EXPECT_NEAR(s.AT_T.A1(1, 51), 2.4922e-4, 1e-8);
    EXPECT_NEAR(s.AT_T.A2(1, 51), 1.02651e-3, 1e-8);
    // One phase at a time, each at T and T + 1 over the grid; no scan.
    EXPECT_EQ(calls.size(), 3u * 2u * 101u);
    for (const Call& c : calls) EXPECT_EQ(std::count(c.phase_classes.begin(), c.phase_classes.end(), 1), 1);
}

TEST_F(GibbsCurves, ThePlottedFunctionsOfTheLiquidAt700KAgainstItsRedlichKisterTerms) {
    // Both components referred to the pure liquid: the curves of the liquid
    // are its mixing functions, whose values at x(Sn) = 0.5 follow from
    // L0 = 5125 + 1.46424 T and L1 = 293.82 J/mol alone.
    load_pbsn(700.0, 0.3);
    const int liquid = phase_named("LIQUID");
    system_definition().REFERENCE_CODE(1) = system_definition().REFERENCE_CODE(2) = liquid;
    run();
    ASSERT_EQ(curve_phase_name(store().SOLUTION_PHASE(1)), "LIQUID");
    EXPECT_EQ(store().NO_CURVES, 0);
    EXPECT_EQ(store().REFERENCE_CODE(1), liquid);
    EXPECT_EQ(store().REFERENCE_NAME(2), "LIQUID");
    const DEVICE_STATE kept = device_state();
    device_state().SCREEN_DEVICE = device_state().HARDCOPY_DEVICE = -1;
    struct Case {
        std::int32_t quantity, entity, containing;
        double expected, tolerance;
    };
    const Case cases[] = {
        {1, 3, 0, 1537.49, 0.01},    // excess G: 0.25 (5125 + 1.46424 x 700)
        {2, 0, 0, 1281.25, 0.01},    // H: 0.25 x 5125
        {13, 0, 0, -0.36606, 1e-4},  // excess S: -0.25 x 1.46424
        {3, 2, 0, 0.643006, 1e-6},   // a(Sn)
        {4, 1, 0, 1.318886, 1e-6},   // gamma(Pb)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + "/" + std::to_string(c.entity));
        graph_request().FIELDS(REQ_QUANTITY) = c.quantity;
        graph_request().FIELDS(REQ_ENTITY) = c.entity;
        graph_request().FIELDS(REQ_CONTAINING) = c.containing;
        FCALC();
        EXPECT_NEAR(phase_function_plot().VALUE(1, 51), c.expected, c.tolerance);
    }
    device_state() = kept;
    graph_request() = GRAPH_REQUEST{};
}

TEST_F(GibbsCurves, TheTablesListTheFunctionsOfEveryPointInPhaseOrder) {
    load_pbsn(500.0, 0.3);
    const std::vector<std::string> lines = run();
    const GIBBS_CURVE_STORE& s = store();
    const auto heading = std::find(lines.begin(), lines.end(), "THERMODYNAMIC FUNCTIONS FOR SOLUTION PHASES");
    ASSERT_NE(heading, lines.end());
    // The state listing comes first, with the temperature of the run.
    const std::vector<std::string> state(lines.begin(), heading);
    EXPECT_TRUE(contains(state, " SYSTEM ELEMENTS : PbSn"));
    EXPECT_TRUE(contains(state, " TEMPERATURE       :   500.0000"));
    EXPECT_FALSE(contains(lines, "STOICHIOMETRIC"));
    std::size_t from = static_cast<std::size_t>(heading - lines.begin());
    const double t = 500.0, rt = R * t;
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::string name = curve_phase_name(s.SOLUTION_PHASE(k)).trimmed_str();
        SCOPED_TRACE(name);
        const PhaseTables tables = tables_of(lines, name, from);
        ASSERT_EQ(tables.energies.size(), 101u);
        ASSERT_EQ(tables.entropies.size(), 101u);
        ASSERT_EQ(tables.excesses.size(), 101u);
        EXPECT_EQ(tables.energies.front().substr(0, 6), " 0.000");
        EXPECT_EQ(tables.energies.back().substr(0, 6), " 1.000");
        for (std::size_t j = 1; j <= 101; ++j) {
            const double x = default_point(static_cast<int>(j)), x1 = 1.0 - x;
            const std::vector<double> e = numbers(tables.energies[j - 1]), en = numbers(tables.entropies[j - 1]),
                                      ex = numbers(tables.excesses[j - 1]);
            ASSERT_EQ(e.size(), 7u);
            ASSERT_EQ(en.size(), 8u);
            ASSERT_EQ(ex.size(), 7u);
            const double g = s.AT_T.G(k, j), entropy = -(s.AT_T_PLUS_1.G(k, j) - g);
            EXPECT_NEAR(e[1], g, 0.05);
            EXPECT_NEAR(e[2], s.AT_T.MU1(k, j), 0.05);
            EXPECT_NEAR(e[4], g + t * entropy, 0.05);
            EXPECT_NEAR(en[1], entropy, 5e-4);
            EXPECT_NEAR(en[2], -(s.AT_T_PLUS_1.MU1(k, j) - s.AT_T.MU1(k, j)), 5e-4);
            EXPECT_NEAR(en[4], s.AT_T.A1(k, j), 5e-5);
            // GE = G less the ideal mixing, GE = x1 GE1 + x2 GE2, SE alike.
            EXPECT_NEAR(ex[1], g - rt * (x1 * std::log(x1) + x * std::log(x)), 0.05);
            EXPECT_NEAR(ex[1], x1 * ex[2] + x * ex[3], 0.1);
            EXPECT_NEAR(ex[4], x1 * ex[5] + x * ex[6], 1e-3);
            // GAMMA(1) = exp(GE1 / RT).
            if (ex[2] / rt < 2.0) { EXPECT_NEAR(en[6], std::exp(ex[2] / rt), 1e-4); }
        }
    }
    std::size_t at = 0;
    const PhaseTables liquid = tables_of(lines, "LIQUID", at);
    ASSERT_EQ(liquid.energies.size(), 101u);
    EXPECT_EQ(liquid.energies[50].substr(0, 39), " 0.500   -31551.0   -34493.5   -28608.5");
    EXPECT_EQ(numbers(liquid.entropies[50])[1], 88.831);
    // GE of the liquid at 0.5: half of each unary plus L0 / 4.
    EXPECT_EQ(numbers(liquid.excesses[50])[1], -28669.4);
    // The screen shows the same tables.
    const auto on_screen = std::find(screen_.begin(), screen_.end(), "THERMODYNAMIC FUNCTIONS FOR SOLUTION PHASES");
    ASSERT_NE(on_screen, screen_.end());
    EXPECT_EQ(std::vector<std::string>(on_screen, screen_.end()), std::vector<std::string>(heading, lines.end()));
}

TEST_F(GibbsCurves, OnlyTheTableLevelsListTheTables) {
    for (const int level : {-2, 8, 18, 28, -3, -1, 0, 9}) {
        SCOPED_TRACE(level);
        load_ab(800.0, 0.5);
        const std::vector<std::string> lines = run(level);
        const bool tables = level == -2 || level % 10 == 8;
        EXPECT_EQ(store().LISTING_SWITCH, tables ? 1 : 0);
        EXPECT_EQ(contains(lines, "THERMODYNAMIC FUNCTIONS"), tables);
        EXPECT_TRUE(contains(lines, " SYSTEM ELEMENTS : "));
    }
}

// ---------------------------------------------------------------- A-B

TEST_F(GibbsCurves, TheCompoundSitsAtItsCompositionAndTheIdealSolutionSpansTheBinary) {
    load_ab(800.0, 0.5);
    const std::vector<std::string> lines = run();
    const GIBBS_CURVE_STORE& s = store();
    ASSERT_EQ(s.STOICHIOMETRIC_COUNT, 1);
    EXPECT_EQ(curve_phase_name(s.STOICHIOMETRIC_PHASE(1)), "AB");
    EXPECT_EQ(s.STOICHIOMETRIC_X1(1), 0.5);
    EXPECT_EQ(s.STOICHIOMETRIC_X2(1), 0.5);
    // One mole of atoms is half a mole of AB.
    EXPECT_NEAR(s.STOICHIOMETRIC_G(1), g_ab(800.0) / 2, 1e-6);
    EXPECT_NEAR(s.STOICHIOMETRIC_G_PLUS_1(1), g_ab(801.0) / 2, 1e-6);
    EXPECT_NEAR(s.STOICHIOMETRIC_G(1), -6610.54, 0.005);
    ASSERT_EQ(s.SOLUTION_COUNT, 1);
    EXPECT_EQ(curve_phase_name(s.SOLUTION_PHASE(1)), "IDEAL");
    EXPECT_EQ(s.SOLUTION_LOW(1), 0.0);
    EXPECT_EQ(s.SOLUTION_HIGH(1), 1.0);
    for (std::size_t j = 1; j <= 101; ++j) {
        const double x = default_point(static_cast<int>(j));
        EXPECT_NEAR(s.AT_T.G(1, j), R * 800.0 * (x * std::log(x) + (1 - x) * std::log(1 - x)), 1e-6) << x;
        EXPECT_NEAR(s.AT_T.MU2(1, j), R * 800.0 * std::log(x), 1e-6) << x;
        EXPECT_NEAR(s.AT_T.A1(1, j), 1.0 - x, 1e-9) << x;
    }
    const auto heading = std::find(lines.begin(), lines.end(), "THERMODYNAMIC FUNCTIONS FOR STOICHIOMETRIC PHASES");
    ASSERT_NE(heading, lines.end());
    const std::vector<std::string> table(heading, std::min(heading + 7, lines.end()));
    EXPECT_EQ(table, (std::vector<std::string>{"THERMODYNAMIC FUNCTIONS FOR STOICHIOMETRIC PHASES", "", "",
                                               "     G              H               S", " AB",
                                               "    -6610.5        -10000.0        -4.237", ""}));
}

// ---------------------------------------------------------------- composition ranges

/// A phase made by hand as the only phase of a two-component system:
/// its model and variant code, its species (coefficients in components 1
/// and 2; a class 0 species is absent) and its model block.
struct HandPhase {
    const char* what;
    int model, variant;
    std::vector<std::array<double, 2>> species;
    std::vector<int> absent;  // species numbers
    std::vector<std::int32_t> integers;
    std::vector<double> reals;
    bool allowed;
    double low_x1, high_x1;
};

template <class Space>
void write_block(Space& space, const HandPhase& p) {
    for (std::size_t i = 0; i < p.integers.size(); ++i) space.I1(i + 1) = p.integers[i];
    for (std::size_t i = 0; i < p.reals.size(); ++i) space.R1(i + 1) = p.reals[i];
    space.L1(1, 1) = static_cast<std::int32_t>(p.integers.size());
    space.L1(3, 1) = static_cast<std::int32_t>(p.reals.size());
}

void install(const HandPhase& p) {
    reset_system_definition();
    reset_model_data_store();
    SYSTEM_DEFINITION& sd = system_definition();
    sd.NUMBER_OF_COMPONENTS = sd.NUMBER_OF_COLUMNS = 2;
    sd.NUMBER_OF_PHASES = 1;
    sd.NUMBER_OF_SPECIES = static_cast<int>(p.species.size());
    sd.PHASE_MODEL_NUMBER(1) = p.model;
    sd.PHASE_MODEL_ORDINAL(1) = 1;
    sd.PHASE_DATA_FORMAT_TYPE(1) = p.variant;
    sd.PHASE_SPECIES_COUNT(1) = sd.NUMBER_OF_SPECIES;
    sd.PHASE_FIRST_SPECIES(1) = 1;
    sd.PHASE_CLASS(1) = 1;
    for (std::size_t s = 1; s <= p.species.size(); ++s) {
        sd.STOICHIOMETRY(s, 1) = p.species[s - 1][0];
        sd.STOICHIOMETRY(s, 2) = p.species[s - 1][1];
        sd.SPECIES_CLASS(s) = std::count(p.absent.begin(), p.absent.end(), static_cast<int>(s)) ? 0 : 1;
    }
    MODEL_DATA_STORE& m = model_data_store();
    switch (p.model) {
        case 2: write_block(m.MODEL02, p); break;
        case 5: write_block(m.MODEL05, p); break;
        case 11: write_block(m.MODEL11, p); break;
        case 12: write_block(m.MODEL12, p); break;
        case 14: write_block(m.MODEL14, p); break;
        case 16: write_block(m.MODEL16, p); break;
        case 19: write_block(m.MODEL19, p); break;
        case 22: write_block(m.MODEL22, p); break;
        default: break;
    }
}

TEST_F(GibbsCurves, EachModelAllowsTheCompositionsOfItsRule) {
    // Components Ca and O. Species: Ca (1, 0), O (0, 1), CaO (1, 1), CaO2
    // (1, 2), CaO3 (1, 3), O2 (0, 2), Va (0, 0).
    const std::array<double, 2> Ca{1, 0}, O{0, 1}, CaO2{1, 2}, CaO3{1, 3}, O2{0, 2}, Va{0, 0};
    const HandPhase cases[] = {
        // Species x(1): 1, 0.5, 1/4; the absent O (0) and Va (no composition) do not count.
        {"model 4", 4, 1, {Ca, {1, 1}, O, CaO3, Va}, {3}, {}, {}, true, 0.25, 1.0},
        {"model 20", 20, 1, {CaO2, CaO3}, {}, {}, {}, true, 0.25, 1.0 / 3.0},
        // Ca+2, O-2 and the neutral CaO2: 1/3 and the pair (2 x 1) / (2 + 2).
        {"gas, variant 5, charged", 2, 5, {Ca, O, CaO2}, {}, {2}, {2, -2, 0}, true, 1.0 / 3.0, 0.5},
        {"gas, variant 5, no charges", 2, 5, {Ca, O, CaO2}, {}, {0}, {0, 0, 0}, true, 0.0, 1.0},
        {"gas, variant 4", 2, 4, {Ca, O}, {}, {0}, {0, 0}, false, 0, 0},
        {"model 14, variant 6", 14, 6, {Ca, O, CaO2}, {}, {1}, {2, -2, 0}, true, 1.0 / 3.0, 0.5},
        {"model 14, variant 16", 14, 16, {Ca, O, CaO2}, {}, {1}, {2, -2, 0}, true, 1.0 / 3.0, 0.5},
        {"model 14, variant 5", 14, 5, {Ca, O, CaO2}, {}, {1}, {2, -2, 0}, false, 0, 0},
        {"model 19, the cation absent", 19, 0, {Ca, O, CaO2}, {1}, {1}, {2, -2, 0}, true, 1.0 / 3.0, 1.0 / 3.0},
        {"model 22, no charges", 22, 0, {Ca, O, CaO2}, {}, {0}, {}, true, 0.0, 1.0},
        // (Ca, O)1 (Ca, O)3 with O absent on the first: CaCa3 1, CaO3 1/4.
        {"model 5, variant 5", 5, 5, {Ca, O, Ca, O}, {2}, {2, 2, 2, 0}, {1, 3}, true, 0.25, 1.0},
        {"model 5, variant 4", 5, 4, {Ca, O, Ca, O}, {}, {2, 2, 2, 0}, {1, 3}, false, 0, 0},
        // (Ca+2, Va)2 (O-2, Va, O2)1: Ca2O +2/3 at 2/3, Ca2Va +2 at 1,
        // Ca2O2 +1 at 1/2, VaO -2 at 0, VaO2 neutral at 0; each positive
        // with VaO: 1/2, 1/2, 1/3.
        {"model 16, charged", 16, 0, {Ca, Va, O, Va, O2}, {}, {2, 2, 3, 1}, {2, 1, 2, 0, -2, 0, 0}, true, 0.0, 0.5},
        // (Ca+2)(O-2, Va): CaO at 1/2, Ca alone at 1.
        {"model 12", 12, 0, {Ca, O}, {}, {2, 1, 2, 0}, {2, 2}, true, 0.5, 1.0},
        // (Ca+2)(O-2, O2-): CaO at 1/2, Ca(O2)2 at 1/5.
        {"model 11", 11, 0, {Ca, O, O2}, {}, {2, 1, 2, 0}, {2, 2, 1}, true, 0.2, 0.5},
        {"model 11, the peroxide absent", 11, 0, {Ca, O, O2}, {3}, {2, 1, 2, 0}, {2, 2, 1}, true, 0.5, 0.5},
        {"model 9", 9, 0, {Ca, O}, {}, {}, {}, false, 0, 0},
        {"model 13", 13, 0, {Ca, O}, {}, {}, {}, false, 0, 0},
        {"model 1", 1, 0, {CaO2}, {}, {}, {}, false, 0, 0},
    };
    for (const HandPhase& c : cases) {
        SCOPED_TRACE(c.what);
        install(c);
        double low = -7.0, high = -7.0;
        ASSERT_EQ(phase_composition_range(1, low, high), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(low, -7.0);
            continue;
        }
        EXPECT_NEAR(low, c.low_x1, 1e-12);
        EXPECT_NEAR(high, c.high_x1, 1e-12);
    }
    // A rule that finds no composition leaves m = 1 and M = 0.
    install({"all absent", 4, 1, {Ca, O}, {1, 2}, {}, {}, true, 0, 0});
    double low = 0.0, high = 0.0;
    EXPECT_TRUE(phase_composition_range(1, low, high));
    EXPECT_EQ(low, 1.0);
    EXPECT_EQ(high, 0.0);
}

TEST_F(GibbsCurves, APhaseOfOneCompositionIsStoichiometricAndAModelWithoutARuleHasNoCurve) {
    load_pbsn(500.0, 0.3);
    SYSTEM_DEFINITION& sd = system_definition();
    // The liquid without Sn holds x(1) = 1 only; FCC_A1 taken for a model-5
    // phase of variant 4, which has no rule.
    const int liquid = phase_named("LIQUID"), fcc = phase_named("FCC_A1");
    const int sn = sd.PHASE_FIRST_SPECIES(static_cast<std::size_t>(liquid)) + 1;
    ASSERT_EQ(sd.STOICHIOMETRY(static_cast<std::size_t>(sn), 2), 1.0);
    sd.SPECIES_CLASS(static_cast<std::size_t>(sn)) = 0;
    sd.PHASE_MODEL_NUMBER(static_cast<std::size_t>(fcc)) = 5;
    sd.PHASE_DATA_FORMAT_TYPE(static_cast<std::size_t>(fcc)) = 4;
    const std::vector<std::string> lines = run();
    const GIBBS_CURVE_STORE& s = store();
    ASSERT_EQ(s.STOICHIOMETRIC_COUNT, 1);
    EXPECT_EQ(s.STOICHIOMETRIC_PHASE(1), liquid);
    EXPECT_EQ(s.STOICHIOMETRIC_X1(1), 1.0);
    EXPECT_EQ(s.STOICHIOMETRIC_X2(1), 0.0);
    EXPECT_NEAR(s.STOICHIOMETRIC_G(1), pbsn::gpbliq(500.0), 1e-3);
    EXPECT_NEAR(s.STOICHIOMETRIC_G_PLUS_1(1), pbsn::gpbliq(501.0), 1e-3);
    ASSERT_EQ(s.SOLUTION_COUNT, 1);
    EXPECT_EQ(curve_phase_name(s.SOLUTION_PHASE(1)), "BCT_A5");
    const std::string text = " Phase model not yet allowed for, model number =";
    const auto message =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    ASSERT_NE(message, lines.end());
    EXPECT_EQ(numbers(message->substr(message->find(text) + text.size())), std::vector<double>{5});
    EXPECT_EQ(sd.SPECIES_CLASS(static_cast<std::size_t>(sn)), 0);
}

// ---------------------------------------------------------------- the grid

TEST_F(GibbsCurves, TheGridOfTheCompositionRange) {
    struct Case {
        const char* what;
        int count, variable, target;
        double start, end, step;
        bool user;
        int points;
        double first, second_last, last, kept_start, kept_end;
    };
    const Case cases[] = {
        {"no range", 0, 0, -2, 0.2, 0.6, 0.1, false, 101, 0.0, 0.99, 1.0, 0.2, 0.6},
        // (0.6 - 0.2) / 0.1 comes out just below 4: one more point, repeating 0.6.
        {"0.2 to 0.6", 1, 0, -2, 0.2, 0.6, 0.1, true, 6, 0.2, 0.6, 0.6, 0.2, 0.6},
        {"0.1 to 0.5", 1, 0, -2, 0.1, 0.5, 0.1, true, 5, 0.1, 0.4, 0.5, 0.1, 0.5},
        {"0.2 to 0.65", 1, 0, -2, 0.2, 0.65, 0.1, true, 6, 0.2, 0.6, 0.65, 0.2, 0.65},
        {"component 1", 1, 0, -1, 0.2, 0.6, 0.1, true, 6, 0.4, 0.8, 0.8, 0.2, 0.6},
        {"given high to low", 1, 0, -2, 0.5, 0.1, 0.1, true, 5, 0.1, 0.4, 0.5, 0.1, 0.5},
        {"beyond 0 and 1", 1, 0, -2, -0.5, 1.5, 0.5, true, 3, 0.0, 0.5, 1.0, 0.0, 1.0},
        {"a setting stepped", 1, 5, -2, 0.2, 0.6, 0.1, false, 101, 0.0, 0.99, 1.0, 0.2, 0.6},
        {"a species stepped", 1, 0, 3, 0.2, 0.6, 0.1, false, 101, 0.0, 0.99, 1.0, 0.2, 0.6},
        {"no step", 1, 0, -2, 0.2, 0.6, 0.0, false, 101, 0.0, 0.99, 1.0, 0.2, 0.6},
    };
    load_ab(800.0, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_range(std::abs(c.target), c.start, c.end, c.step);
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        cc.RANGE_POINT_COUNT = c.count;
        cc.RANGE_VARIABLE = c.variable;
        cc.STEP_TARGET_1 = c.target;
        const CompositionGrid g = composition_grid();
        EXPECT_EQ(g.user_range, c.user);
        EXPECT_EQ(g.points, c.points);
        EXPECT_NEAR(g.point(1), c.first, 1e-12);
        EXPECT_NEAR(g.point(g.points - 1), c.second_last, 1e-12);
        EXPECT_EQ(g.point(g.points), c.last);
        EXPECT_EQ(cc.RANGE_START, c.kept_start);
        EXPECT_EQ(cc.RANGE_END, c.kept_end);
    }
    // More than 200 points: the first 200, with one warning.
    set_range(2, 0.0, 1.0, 0.001);
    const CompositionGrid g = composition_grid();
    EXPECT_EQ(g.points, 200);
    EXPECT_NEAR(g.point(200), 0.199, 1e-12);
    EXPECT_EQ(TEST_ERROR(0), KV_FALSE);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), -CURVE_STORE_FULL_WARNING);
}

TEST_F(GibbsCurves, APointAtALimitIsCalculatedJustInsideIt) {
    struct Case {
        double x, low, high;
        bool inside;
        double at;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0, true, 1e-5},      {1.0, 0.0, 1.0, true, 0.99999},   {0.3, 0.3, 0.8, true, 0.30001},
        {0.299995, 0.3, 0.8, true, 0.30001}, {0.8, 0.3, 0.8, true, 0.79999}, {0.5, 0.3, 0.8, true, 0.5},
        {0.29, 0.3, 0.8, false, 0.0},     {0.81, 0.3, 0.8, false, 0.0},
        // No composition: limits 1 to 0.
        {0.0, 1.0, 0.0, false, 0.0},      {0.5, 1.0, 0.0, false, 0.0},       {1.0, 1.0, 0.0, false, 0.0},
    };
    for (const bool user : {false, true}) {
        CompositionGrid grid;
        grid.user_range = user;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + " in " + std::to_string(c.low) + ".." + std::to_string(c.high));
            double at = -1.0;
            ASSERT_EQ(curve_point(grid.user_range, c.x, c.low, c.high, at), c.inside);
            if (c.inside) { EXPECT_NEAR(at, c.at, 1e-15); }
        }
    }
}

TEST_F(GibbsCurves, ARangeIsCalculatedAtItsPointsAndAMassRangeStaysAsTyped) {
    load_ab(800.0, 0.5);
    const double rt = R * 800.0;
    const auto ideal = [&](double x) { return rt * (x * std::log(x) + (1 - x) * std::log(1 - x)); };
    // x(B) from 0.2 to 0.6 by 0.1: six points, the last two at 0.6.
    set_range(2, 0.2, 0.6, 0.1);
    std::vector<std::string> lines = run();
    const GIBBS_CURVE_STORE& s = store();
    EXPECT_EQ(s.RANGE_SWITCH, 1);
    EXPECT_EQ(s.MASS_SWITCH, 0);
    EXPECT_EQ(s.AXIS_START, 0.2);
    EXPECT_EQ(s.AXIS_END, 0.6);
    EXPECT_EQ(s.GRID_POINTS, 6);
    const double points[] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.6};
    for (std::size_t j = 1; j <= 6; ++j) EXPECT_NEAR(s.AT_T.G(1, j), ideal(points[j - 1]), 1e-6) << j;
    EXPECT_EQ(s.AT_T.G(1, 7), 0.0);
    std::size_t from = 0;
    const PhaseTables tables = tables_of(lines, "IDEAL", from);
    ASSERT_EQ(tables.energies.size(), 6u);
    EXPECT_EQ(tables.energies[4].substr(0, 6), " 0.600");
    EXPECT_EQ(tables.energies[5].substr(0, 39), tables.energies[4].substr(0, 39));

    // w(B) from 0.2 to 0.6 by 0.1 with M(A) 0.01 and M(B) 0.02 kg/mol: the
    // ends at x = 1 / (1 + 2 (1 / w - 1)), 1/9 and 3/7, the six points
    // evenly between; the settings read as typed after two runs.
    set_range(2, 0.2, 0.6, 0.1, true);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        run();
        const CALCULATION_CONDITIONS& c = calculation_conditions();
        EXPECT_EQ(c.RANGE_START, 0.2);
        EXPECT_EQ(c.RANGE_END, 0.6);
        EXPECT_EQ(c.RANGE_TOLERANCE, 0.1);
        EXPECT_EQ(s.MASS_SWITCH, 1);
        EXPECT_EQ(s.MOLAR_MASS_2, 0.02f);
        EXPECT_NEAR(s.GRID_START, 1.0 / 9.0, 1e-9);
        EXPECT_NEAR(s.GRID_END, 3.0 / 7.0, 1e-9);
        ASSERT_EQ(s.GRID_POINTS, 6);
        for (std::size_t j = 1; j <= 6; ++j) {
            const double x = 1.0 / 9.0 + (j - 1) * (3.0 / 7.0 - 1.0 / 9.0) / 5.0;
            EXPECT_NEAR(s.AT_T.G(1, j), ideal(x), 1e-5) << j;
        }
    }
}

// ---------------------------------------------------------------- teaching

/// Where the scan's steps of 0.001 from the grid point FROM (STEP -0.001
/// down, 0.001 up, at most 10) end a two-phase field of the tangent's
/// compositions XA..XB at 500 K: a point stays in the field while it lies
/// between them, or while the single phase OUTSIDE has potentials within
/// 1 J of the tangent's there.
double field_end(const PbSnPhase& outside, const Potentials& tangent, double xa, double xb, double from, double step) {
    double end = from;
    for (int k = 1; k <= 10; ++k) {
        const double x = from + k * step;
        const Potentials p = by_hand(outside, x, 500.0);
        const bool near = std::abs(p.mu1 - tangent.mu1) < 1.0 && std::abs(p.mu2 - tangent.mu2) < 1.0;
        if (!(x >= xa && x <= xb) && !near) break;
        end = x;
    }
    return end;
}

TEST_F(GibbsCurves, ATeachingRunRecordsTheTwoPhaseFieldsWithTheirTangents) {
    option_switches().TEACHING_ON = KV_TRUE;
    load_pbsn(500.0, 0.3);
    run();
    const GIBBS_CURVE_STORE& s = store();
    ASSERT_EQ(s.TANGENT_COUNT, 2);
    struct Field {
        const PbSnPhase *low_phase, *high_phase;
        double low_guess, high_guess;
        bool ends_at_last_point;
    };
    // FCC_A1 + LIQUID, then LIQUID + BCT_A5 near pure Sn, whose high end is
    // the grid point before the scan's last, where no steps are made.
    const Field fields[] = {{&FCC_PHASE, &LIQUID_PHASE, 0.2, 0.55, false},
                            {&LIQUID_PHASE, &BCT_PHASE, 0.98, 0.995, true}};
    for (std::size_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const Field& f = fields[k - 1];
        const auto [xa, xb] = common_tangent(*f.low_phase, *f.high_phase, 500.0, f.low_guess, f.high_guess);
        const Potentials tangent = by_hand(*f.low_phase, xa, 500.0);
        const double first = std::ceil(xa * 100.0) / 100.0, last = std::floor(xb * 100.0) / 100.0;
        const double low = field_end(*f.low_phase, tangent, xa, xb, first, -0.001);
        const double high = f.ends_at_last_point ? last : field_end(*f.high_phase, tangent, xa, xb, last, 0.001);
        EXPECT_NEAR(s.TANGENT_X_LOW(k), low, 1e-9);
        EXPECT_NEAR(s.TANGENT_X_HIGH(k), high, 1e-9);
        EXPECT_NEAR(s.TANGENT_MU1(k), tangent.mu1, 1.0);
        EXPECT_NEAR(s.TANGENT_MU2(k), tangent.mu2, 1.0);
        // G at either end lies on the tangent.
        for (const auto& [x, g] : {std::pair{s.TANGENT_X_LOW(k), s.TANGENT_G_LOW(k)},
                                   std::pair{s.TANGENT_X_HIGH(k), s.TANGENT_G_HIGH(k)}})
            EXPECT_NEAR(g, (1 - x) * tangent.mu1 + x * tangent.mu2, 1.0) << x;
    }
    // The tangents lie at 0.206977 and 0.558951; at 0.559 the liquid's
    // potentials are within 0.15 J of the tangent's, so the field reaches it.
    EXPECT_NEAR(s.TANGENT_X_LOW(1), 0.207, 1e-9);
    EXPECT_NEAR(s.TANGENT_X_HIGH(1), 0.559, 1e-9);
    EXPECT_NEAR(s.TANGENT_X_LOW(2), 0.98, 1e-9);
    EXPECT_NEAR(s.TANGENT_X_HIGH(2), 0.99, 1e-9);
    EXPECT_NEAR(s.TANGENT_MU1(1), -34652.67, 1.0);
    EXPECT_NEAR(s.TANGENT_MU2(1), -28467.27, 1.0);
    // The scan calculates the whole system as the user classified it.
    ASSERT_GT(calls.size(), 3u * 2u * 101u + 101u);
    EXPECT_EQ(calls.front().phase_classes, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(calls.front().amount_2, 0.0);
}

// ---------------------------------------------------------------- refusals and failures

TEST_F(GibbsCurves, AnUndefinedTemperatureIsRecordedAndLeavesTheCurvesAsTheyWere) {
    for (const bool teaching : {false, true}) {
        for (const double t : {UNDEFINED, 0.5}) {
            SCOPED_TRACE(std::to_string(teaching) + " " + std::to_string(t));
            load_pbsn(500.0, 0.3);
            run();
            const double g = store().AT_T.G(2, 40);
            const int tangents = store().TANGENT_COUNT;
            // A phase with a classified gap and an absent species.
            SET_INIT_PHASE_CLASS(2, -1);
            SET_INIT_SPECIES_CLASS(5, 0);
            CALCULATION_CONDITIONS& c = calculation_conditions();
            c.TEMPERATURE_LIST(1) = c.CALC_TEMPERATURE = t;
            const Settings before = settings();
            const std::vector<int> species{INIT_SPECIES_CLASS(4), INIT_SPECIES_CLASS(5)};
            option_switches().TEACHING_ON = to_logical(teaching);
            calls.clear();
            INIT_ERROR();
            run();
            EXPECT_EQ(TEST_ERROR(CURVES_TEMPERATURE_UNDEFINED), KV_TRUE);
            EXPECT_EQ(command_state().ERROR_CODE, 0);
            EXPECT_EQ(screen_.size(), 1u);
            EXPECT_EQ(settings(), before);
            EXPECT_EQ(INIT_PHASE_MISC(2), 1);
            EXPECT_EQ((std::vector<int>{INIT_SPECIES_CLASS(4), INIT_SPECIES_CLASS(5)}), species);
            EXPECT_EQ(store().TEMPERATURE, 500.0);
            EXPECT_EQ(store().AT_T.G(2, 40), g);
            // Only the scan of a teaching run calculates, before the test.
            if (teaching) {
                EXPECT_GE(calls.size(), 101u);
            } else {
                EXPECT_TRUE(calls.empty());
                EXPECT_EQ(store().TANGENT_COUNT, tangents);
            }
            option_switches().TEACHING_ON = KV_FALSE;
        }
    }
}

TEST_F(GibbsCurves, AFailedPointIsUndefinedInTheStoreAndBlankInTheTables) {
    load_pbsn(500.0, 0.3);
    // The liquid alone fails at x = 0.5 and 500 K, and at x = 0.3 and 501 K.
    static const auto failing = [] {
        recording_entry();
        const SYSTEM_DEFINITION& sd = system_definition();
        const double x = sd.COMPONENT_AMOUNT[2], t = calculation_conditions().TEMPERATURE_LIST(1);
        const bool liquid = sd.PHASE_CLASS(1) == 1 && sd.PHASE_CLASS(2) == 0 && sd.PHASE_CLASS(3) == 0;
        if (liquid && ((x == 0.5 && t == 500.0) || (std::abs(x - 0.3) < 1e-12 && t == 501.0)))
            calculation_conditions().S1STATUS = 3;
    };
    set_calculation_entry([] { failing(); });
    // BCT_A5 with a classified gap is calculated as one copy; an absent
    // species (Sn of FCC_A1) stays absent.
    SET_INIT_PHASE_CLASS(2, -1);
    SET_INIT_SPECIES_CLASS(6, 0);
    const Settings before = settings();
    const std::vector<std::string> lines = run();
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(INIT_PHASE_MISC(2), 1);
    EXPECT_EQ(INIT_SPECIES_CLASS(6), 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const Call& c) { return c.phase_classes == std::vector<int>{0, 1, 0}; }),
              2 * 101);
    const GIBBS_CURVE_STORE& s = store();
    for (const double v : {s.AT_T.G(1, 51), s.AT_T.A1(1, 51), s.AT_T.A2(1, 51), s.AT_T.MU1(1, 51), s.AT_T.MU2(1, 51),
                           s.AT_T_PLUS_1.G(1, 31), s.AT_T_PLUS_1.MU2(1, 31)})
        EXPECT_EQ(v, UNDEFINED);
    EXPECT_NEAR(s.AT_T_PLUS_1.G(1, 51), by_hand(LIQUID_PHASE, 0.5, 501.0).g, 1e-3);
    EXPECT_NEAR(s.AT_T.G(1, 31), by_hand(LIQUID_PHASE, 0.3, 500.0).g, 1e-3);
    std::size_t from = 0;
    const PhaseTables t = tables_of(lines, "LIQUID", from);
    ASSERT_EQ(t.energies.size(), 101u);
    EXPECT_EQ(t.energies[50], " 0.500");
    EXPECT_EQ(t.entropies[50], " 0.500");
    EXPECT_EQ(t.excesses[50], " 0.500");
    // At T + 1 alone: S, H and SE from it are the undefined value, in the
    // fields of 7 characters asterisks.
    const Potentials hand = by_hand(LIQUID_PHASE, 0.3, 500.0);
    const std::vector<double> e = numbers(t.energies[30]);
    ASSERT_EQ(e.size(), 7u);
    EXPECT_NEAR(e[1], hand.g, 0.05);
    EXPECT_NEAR(e[2], hand.mu1, 0.05);
    EXPECT_EQ((std::vector<double>(e.begin() + 4, e.end())), (std::vector<double>{UNDEFINED, UNDEFINED, UNDEFINED}));
    EXPECT_EQ(t.entropies[30].substr(0, 36), " 0.300   *******   *******   *******");
    EXPECT_EQ(numbers(t.entropies[30].substr(36)).size(), 4u);
    EXPECT_EQ(t.excesses[30].substr(39), "    *******    *******    *******");
}

TEST_F(GibbsCurves, WithoutTheStartUpEveryCalculationRecordsError9000) {
    load_ab(800.0, 0.5);
    command_state().INITIALISED_FLAG = KV_FALSE;
    run();
    command_state().INITIALISED_FLAG = KV_TRUE;
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 9000);
    // The compound at T and T + 1, the solution at 101 points at each.
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 2 + 2 * 101);
    const GIBBS_CURVE_STORE& s = store();
    EXPECT_EQ(s.STOICHIOMETRIC_G(1), UNDEFINED);
    EXPECT_EQ(s.AT_T.G(1, 1), UNDEFINED);
    EXPECT_EQ(s.AT_T_PLUS_1.MU2(1, 101), UNDEFINED);
}

}  // namespace
}  // namespace kv::test::binary
