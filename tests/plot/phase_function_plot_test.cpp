// The phase-function plots of the Gibbs-energy curves on a curve store
// filled by hand: the Pb-Sn liquid at 700 K relative to the pure liquids,
// from the Redlich-Kister terms of the example database (L0 = 5125 +
// 1.46424 T, L1 = 293.82 J/mol). The functions against their closed forms,
// the choice of the function, the axis and the key, the limits and the
// refusals.
#include "plot/phase_function_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "interface/conditions.h"
#include "plot/gibbs_curve_store.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/plot_test_support.h"

namespace kv {
namespace {

using test::MetafileRecord;
using Lines = std::vector<std::string>;

constexpr double R = GAS_CONSTANT_VALUE;
constexpr double T = 700.0;
constexpr double L0_A = 5125.0, L0_B = 1.46424, L1 = 293.82;
/// The liquid's molar masses (kg/mol): Pb and Sn.
constexpr float M_PB = 0.2072f, M_SN = 0.11871f;

/// The liquid at x(Sn) = X and T relative to the pure liquids: G of one
/// mole, the chemical potentials and the activities.
struct Liquid {
    double g, mu1, mu2;
};
Liquid liquid(double x, double t) {
    const double x1 = 1.0 - x, l0 = L0_A + L0_B * t;
    const double ge = x * x1 * (l0 + L1 * (x1 - x));
    const double dge = (1.0 - 2.0 * x) * (l0 + L1 * (x1 - x)) - 2.0 * L1 * x * x1;
    const double ideal1 = R * t * std::log(x1), ideal2 = R * t * std::log(x);
    return {R * t * (x * std::log(x) + x1 * std::log(x1)) + ge, ideal1 + ge - x * dge, ideal2 + ge + x1 * dge};
}

class PhaseFunctionPlot : public test::PlotTest {
protected:
    GIBBS_CURVE_STORE& s = gibbs_curve_store();
    PHASE_FUNCTION_PLOT& p = phase_function_plot();

    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        reset_gibbs_curve_store();
        p = PHASE_FUNCTION_PLOT{};
        graph_request() = GRAPH_REQUEST{};
        option_switches().TEACHING_ON = KV_FALSE;
        reset_calculation_conditions();
        SET_PRESSURE(1.0e5);
        fill_store();
    }
    void TearDown() override {
        reset_gibbs_curve_store();
        option_switches().TEACHING_ON = KV_FALSE;
        reset_calculation_conditions();
        PlotTest::TearDown();
    }
    /// The liquid at every point of the default grid.
    void fill_store() {
        reset_gibbs_curve_store();
        s.TEMPERATURE = T;
        s.COMPONENT_NAME(1) = "Pb";
        s.COMPONENT_NAME(2) = "Sn";
        s.SYSTEM_NAME = "Pb-Sn";
        s.MOLAR_MASS_1 = M_PB;
        s.MOLAR_MASS_2 = M_SN;
        s.NO_CURVES = 0;
        set_curve_phase_name(1, "LIQUID");
        s.SOLUTION_COUNT = 1;
        s.SOLUTION_PHASE(1) = 1;
        s.SOLUTION_LOW(1) = 0.0;
        s.SOLUTION_HIGH(1) = 1.0;
        // Every point of the 101 of the default grid, where the curve
        // calculation places it (0 and 1 at 1e-5 and 0.99999).
        for (int j = 1; j <= s.GRID_POINTS; ++j) {
            double at = 0.0;
            ASSERT_TRUE(curve_point(false, s.grid_point(j), 0.0, 1.0, at));
            store(s.AT_T, j, liquid(at, T), T);
            store(s.AT_T_PLUS_1, j, liquid(at, T + 1.0), T + 1.0);
        }
    }
    static void store(GIBBS_CURVE_STORE::CurveTables& tables, int point, const Liquid& l, double t) {
        const std::size_t j = static_cast<std::size_t>(point);
        tables.G(1, j) = l.g;
        tables.MU1(1, j) = l.mu1;
        tables.MU2(1, j) = l.mu2;
        tables.A1(1, j) = std::exp(l.mu1 / (R * t));
        tables.A2(1, j) = std::exp(l.mu2 / (R * t));
    }
    static void choose(std::int32_t quantity, std::int32_t entity, std::int32_t containing = 0) {
        graph_request().FIELDS(REQ_QUANTITY) = quantity;
        graph_request().FIELDS(REQ_ENTITY) = entity;
        graph_request().FIELDS(REQ_CONTAINING) = containing;
    }
    /// FCALC into a metafile; its lines.
    Lines plot() {
        start_metafile();
        FCALC();
        return metafile_lines();
    }
    /// The value of the liquid at grid point J.
    double value(int j) const { return p.VALUE(1, static_cast<std::size_t>(j)); }
    static std::string record_text(const Lines& lines, std::string_view keyword) {
        const std::vector<MetafileRecord> r = test::metafile_records(lines, keyword);
        return r.empty() ? std::string() : r.front().text;
    }
    static std::vector<std::string> labels(const Lines& lines) {
        std::vector<std::string> t;
        for (const MetafileRecord& r : test::metafile_records(lines, "LABEL")) t.push_back(r.text);
        return t;
    }
    static bool has_label(const Lines& lines, const std::string& text) {
        const std::vector<std::string> t = labels(lines);
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    /// The pen moves and lines of the curves: the records after the axis box up to the key's plot space.
    static std::vector<MetafileRecord> curve_points(const Lines& lines) {
        std::vector<MetafileRecord> points;
        bool inside = false;
        for (const MetafileRecord& r : test::metafile_records(lines)) {
            if (r.keyword == "AXIS") inside = true;
            else if (inside && r.keyword == "PSPACE") break;
            else if (inside && (r.keyword == "POSITN" || r.keyword == "JOIN")) points.push_back(r);
        }
        return points;
    }
    static std::size_t pages() { return plot_recorder_events(PlotEvent::Kind::PAGE_END).size(); }
};

TEST_F(PhaseFunctionPlot, TheFunctionsOfTheLiquidAtHalfAgainstTheirClosedForms) {
    // x = 0.5 is grid point 51. L1 drops out of G and H there, and the partial
    // excess energies are 0.25 (L0 -+ L1).
    const double l0 = L0_A + L0_B * T;
    struct Case {
        std::int32_t quantity, entity, containing;
        double expected, tolerance;
        const char* title;
    };
    const Case cases[] = {
        {1, 3, 0, 1537.49, 0.005, "Excess Gibbs energy / J mol|5-1|6"},
        {1, 3, 0, 0.25 * l0, 1e-8, "Excess Gibbs energy / J mol|5-1|6"},
        {2, 0, 0, 1281.25, 1e-6, "Enthalpy / J mol|5-1|6"},
        {13, 0, 0, -0.36606, 1e-8, "Excess Entropy / J mol|5-1|6 K|5-1|6"},
        {3, 2, 0, 0.643006, 1e-6, "Activity of Sn"},
        {3, 2, 0, 0.5 * std::exp(0.25 * (l0 - L1) / (R * T)), 1e-12, "Activity of Sn"},
        {4, 1, 0, 1.318886, 1e-6, "Activity coefficient of Pb"},
        {1, 1, 0, R * T * std::log(0.5) + 0.25 * (l0 + L1), 1e-8, "Partial Gibbs energy of Pb / J mol|5-1|6"},
        {5, 2, 0, 0.25 * (l0 - L1), 1e-8, "Partial Excess Gibbs energy of Sn / J mol|5-1|6"},
        {13, 0, 1, -0.25 * L0_B, 1e-8, "Partial Excess Entropy of Pb / J mol|5-1|6 K|5-1|6"},
        // H = G - T dG/dT: the mixing of the ideal solution has no enthalpy.
        {2, 2, 0, 0.25 * (L0_A - L1), 1e-6, "Partial Enthalpy of Sn / J mol|5-1|6"},
        {9, 0, 0, -R * std::log(0.5) - 0.25 * L0_B, 1e-8, "Entropy / J mol|5-1|6 K|5-1|6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        choose(c.quantity, c.entity, c.containing);
        const Lines lines = plot();
        EXPECT_NEAR(value(51), c.expected, c.tolerance);
        EXPECT_EQ(record_text(lines, "YANNOT"), c.title);
        EXPECT_EQ(graph_request().FIELDS(REQ_CONTAINING), 0);
    }
    EXPECT_EQ(pages(), std::size(cases));
}

TEST_F(PhaseFunctionPlot, TheChoiceOfTheFunctionKeepsWhatARowDoesNotName) {
    struct Step {
        std::int32_t quantity, entity, containing;
        std::int32_t form, kind;
    };
    const Step steps[] = {
        {0, 0, 0, 0, 0},  {1, 3, 0, 0, 1},  {2, 3, 0, 1, 1},   // entity 3 is no enthalpy: the kind stays
        {9, 2, 0, 2, 3},  {13, 0, 2, 2, 7}, {13, 0, 5, 2, 7},  // containing 5 keeps the kind
        {5, 1, 0, 0, 6},  {3, 0, 0, 0, 6},  {3, 2, 0, 0, 5},   {4, 1, 0, 0, 8},
        {7, 2, 0, 0, 8},  // a code of no row keeps both
        {2, 1, 0, 1, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.quantity) + "/" + std::to_string(step.entity));
        choose(step.quantity, step.entity, step.containing);
        FDEF();
        EXPECT_EQ(p.FORM, step.form);
        EXPECT_EQ(p.KIND, step.kind);
        if (step.quantity == 13) EXPECT_EQ(graph_request().FIELDS(REQ_CONTAINING), 0);
        else EXPECT_EQ(graph_request().FIELDS(REQ_CONTAINING), step.containing);
    }
}

TEST_F(PhaseFunctionPlot, ActivitiesAndActivityCoefficients) {
    // The stored a(Pb) with the floor 1e-5, and its title.
    s.AT_T.A1(1, 3) = 1e-7;
    choose(3, 1);
    Lines lines = plot();
    EXPECT_EQ(record_text(lines, "YANNOT"), "Activity of Pb");
    EXPECT_EQ(value(3), 1e-5);
    EXPECT_EQ(value(40), s.AT_T.A1(1, 40));
    // gamma(Pb) > 1 over the whole liquid (a positive deviation): no gap.
    choose(4, 1);
    plot();
    for (int j = 1; j <= 101; ++j) EXPECT_GT(value(j), 1.0) << j;
    // exp(v / RT) from v / RT = 690.7755 on is no value: a gap in the curve.
    const double x = s.grid_point(30), rt = R * T;
    s.AT_T.MU1(1, 30) = rt * std::log(1.0 - x) + 690.7755 * rt;
    s.AT_T.MU1(1, 31) = rt * std::log(1.0 - s.grid_point(31)) + 690.0 * rt;
    lines = plot();
    EXPECT_EQ(value(30), UNDEFINED_MARK);
    EXPECT_NEAR(std::log(value(31)), 690.0, 1e-9);
    EXPECT_GT(value(29), 1.0);
    // The gap lifts the pen once; the value of 1e299 is drawn but does not
    // enter the range.
    const std::vector<MetafileRecord> points = curve_points(lines);
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [](const MetafileRecord& r) { return r.keyword == "POSITN"; }),
              2);
    EXPECT_LT(p.GREATEST, 3.0);
}

TEST_F(PhaseFunctionPlot, TheCurveRunsOverTheDefaultGridOrTheMassFractions) {
    choose(1, 0);
    std::vector<MetafileRecord> points = curve_points(plot());
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.front().keyword, "POSITN");
    EXPECT_EQ(points.front().values[0], 0.0);
    EXPECT_EQ(points.back().values[0], 1.0);
    EXPECT_NEAR(points[50].values[1], static_cast<float>(liquid(0.5, T).g), 0.01);

    // Mass fractions: x plotted as 1 / (1 + (1/x - 1) M1/M2).
    graph_request().FIELDS(REQ_ABSCISSA_SCALE) = 1;
    const Lines lines = plot();
    EXPECT_TRUE(record_text(lines, "XANNOT").starts_with("w|7")) << record_text(lines, "XANNOT");
    points = curve_points(lines);
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.front().values[0], 0.0);
    for (int j = 2; j <= 101; ++j) {
        const double x = s.grid_point(j), w = x * M_SN / (x * M_SN + (1.0 - x) * M_PB);
        EXPECT_NEAR(points[static_cast<std::size_t>(j - 1)].values[0], w, 1e-6) << j;
    }
    EXPECT_NEAR(points[50].values[0], 0.11871 / (0.11871 + 0.2072), 1e-6);
}

TEST_F(PhaseFunctionPlot, TheAutomaticOrdinate) {
    s.SOLUTION_COUNT = 0;
    struct Case {
        double least, greatest, low, high, tick;
    };
    const Case cases[] = {
        // d = 916.67: p = 100, D/p = 9.17, the tick 1000.
        {-5200.0, 300.0, -6000.0, 1000.0, 1000.0},
        // All alike: widened by 1 first, d = 1/3, the tick 0.5.
        {500.0, 500.0, 499.0, 501.0, 0.5},
        // d = 0.118: scaled by 10 to 1.18, the tick 0.1.
        {0.12, 0.83, 0.1, 0.9, 0.1},
    };
    for (const Case& c : cases) {
        p.LEAST = c.least;
        p.GREATEST = c.greatest;
        BBPLOT(KV_TRUE, "", 0);
        EXPECT_NEAR(p.Y_LOW, c.low, 1e-9);
        EXPECT_NEAR(p.Y_HIGH, c.high, 1e-9);
        EXPECT_NEAR(p.TICK, c.tick, 1e-12);
    }
    // Given limits stay, and so does the tick.
    p.Y_LOW = -10.0;
    p.Y_HIGH = 10.0;
    BBPLOT(KV_FALSE, "", 0);
    EXPECT_EQ(p.Y_LOW, -10.0);
    EXPECT_EQ(p.TICK, 0.1);
    EXPECT_EQ(pages(), 4u);
}

TEST_F(PhaseFunctionPlot, PageAxisAndKeyOfBothLayouts) {
    choose(1, 0);
    Lines lines = plot();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), " PSPACE 0.2 0.98211 0.1459 0.93342") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), " PSPACE 1.05 1.299 0.1459 0.93342") != lines.end());
    EXPECT_EQ(record_text(lines, "XANNOT"), "x|7Sn|8");
    EXPECT_EQ(record_text(lines, "TITLE"), "Pb-Sn    700.00 K  ref: Pb default, Sn default");
    for (const char* text : {"|IPressure 1E5 / Pa", "|IKEY", "LIQUID", "|IPb", "|ISn"})
        EXPECT_TRUE(has_label(lines, text)) << text;
    const std::vector<MetafileRecord> logo = test::metafile_records(lines, "LOGO");
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(logo[0].values, (std::vector<double>{0.045, 0.1, 0.054}));

    // Layout 1 (REQ_LAYOUT 2): the smaller diagram and the key at 0.88 to 1.05.
    graph_request().FIELDS(REQ_LAYOUT) = 2;
    lines = plot();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), " PSPACE 0.2 0.862186 0.1459 0.812667") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), " PSPACE 0.88 1.05 0.1459 0.812667") != lines.end());

    // A component kind names its component's reference only; a phase or an
    // equilibrium reference by its name.
    s.REFERENCE_CODE(1) = 3;
    s.REFERENCE_NAME(1) = "LIQUID";
    s.REFERENCE_CODE(2) = -1;
    choose(3, 1);
    EXPECT_EQ(record_text(plot(), "TITLE"), "Pb-Sn    700.00 K  ref: Pb LIQUID");
    choose(1, 0);
    EXPECT_EQ(record_text(plot(), "TITLE"), "Pb-Sn    700.00 K  ref: Pb LIQUID, Sn Equilib");
    // Without a pressure the key gives the volume.
    SET_VOLUME_OF_GAS(0.5);
    EXPECT_TRUE(has_label(plot(), "|IVolume 0.5 / m|53|6"));
}

TEST_F(PhaseFunctionPlot, PointPhasesAndCommonTangents) {
    s.STOICHIOMETRIC_COUNT = 1;
    s.STOICHIOMETRIC_PHASE(1) = 2;
    s.STOICHIOMETRIC_X2(1) = 0.5;
    s.STOICHIOMETRIC_G(1) = -1000.0;
    s.STOICHIOMETRIC_G_PLUS_1(1) = -1001.0;
    s.TANGENT_COUNT = 1;
    s.TANGENT_X_LOW(1) = 0.2;
    s.TANGENT_X_HIGH(1) = 0.6;
    s.TANGENT_G_LOW(1) = -500.0;
    s.TANGENT_G_HIGH(1) = -300.0;
    // G, S = -(G' - G) = 1, H = G + T S = -300.
    const std::pair<std::int32_t, double> forms[] = {{1, -1000.0}, {9, 1.0}, {2, -300.0}};
    for (const auto& [quantity, expected] : forms) {
        choose(quantity, 0);
        const Lines lines = plot();
        EXPECT_EQ(p.POINT_VALUE(1), expected);
        const std::vector<MetafileRecord> symbols = test::metafile_records(lines, "LABEL");
        const auto marker = std::find_if(symbols.begin(), symbols.end(),
                                         [](const MetafileRecord& r) { return r.text == "|2E|1"; });
        ASSERT_NE(marker, symbols.end());
        EXPECT_EQ(marker->values[0], 0.5);
        EXPECT_EQ(marker->values[1], expected);
    }
    // A partial function has no point phases.
    choose(1, 1);
    EXPECT_FALSE(has_label(plot(), "|2E|1"));
    EXPECT_EQ(p.POINT_VALUE(1), UNDEFINED_MARK);

    // The tangents only with TEACHING=YES and for the Gibbs energy: style 4
    // from the lower limit up to each end and across.
    choose(1, 0);
    const auto tangent_lines = [&](const Lines& lines) {
        std::vector<MetafileRecord> after;
        bool inside = false;
        for (const MetafileRecord& r : test::metafile_records(lines)) {
            if (r.keyword == "HRDLIN" && !r.values.empty() && r.values[0] == 4.0) inside = true;
            else if (inside && r.keyword == "HRDLIN") break;
            else if (inside) after.push_back(r);
        }
        return after;
    };
    EXPECT_TRUE(tangent_lines(plot()).empty());
    option_switches().TEACHING_ON = KV_TRUE;
    const Lines lines = plot();
    const std::vector<MetafileRecord> t = tangent_lines(lines);
    ASSERT_EQ(t.size(), 4u);
    const double low = p.Y_LOW;
    const std::vector<std::vector<double>> expected = {{0.2, low}, {0.2, -500.0}, {0.6, -300.0}, {0.6, low}};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(t[k].values, expected[k]) << k;
    choose(9, 0);
    EXPECT_TRUE(tangent_lines(plot()).empty());
}

TEST_F(PhaseFunctionPlot, TheDataFileOfTheTitleIsDrawnOverTheCurves) {
    // Its points in the curves' coordinates; a data file that is missing is
    // not made.
    test::write_file(dir / "lq.exp", "0.5 1000 B\nXXXX\n");
    choose(1, 3);
    graph_module_state().GRAPH_TITLE = "lq.exp";
    const std::vector<MetafileRecord> symbols = test::metafile_records(plot(), "SYMBOL");
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].text, "B");
    EXPECT_EQ(symbols[0].values[0], 0.5);
    EXPECT_EQ(symbols[0].values[1], 1000.0);
    graph_module_state().GRAPH_TITLE = "none.exp";
    plot();
    EXPECT_FALSE(std::filesystem::exists(dir / "none.exp"));
    EXPECT_EQ(pages(), 2u);
}

TEST_F(PhaseFunctionPlot, WhatIsRefused) {
    load_menu_file(1 + 3 * (12 - 1), std::string(KV_BIN_DIR) + "/");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    struct Case {
        const char* what;
        void (*change)(GIBBS_CURVE_STORE&, PHASE_FUNCTION_PLOT&);
        std::string screen;
    };
    const Case cases[] = {
        {"no curves", [](GIBBS_CURVE_STORE& st, PHASE_FUNCTION_PLOT&) { st.NO_CURVES = 1; }, ""},
        {"31 curves", [](GIBBS_CURVE_STORE& st, PHASE_FUNCTION_PLOT&) { st.SOLUTION_COUNT = 31; },
         "\n TOO MANY CURVES OR POINTS TO PLOT: AT MOST 30 CURVES OF 201 POINTS\n"},
        {"no value", [](GIBBS_CURVE_STORE& st, PHASE_FUNCTION_PLOT&) { st.AT_T.G.fill(UNDEFINED_MARK); },
         "\n VALUES UNDEFINED\n"},
        {"no temperature", [](GIBBS_CURVE_STORE& st, PHASE_FUNCTION_PLOT&) { st.TEMPERATURE = UNDEFINED_MARK; },
         " THE TEMPERATURE IS UNDEFINED OR BELOW 1 K - NO GIBBS-ENERGY CURVES\n"},
        {"0.5 K", [](GIBBS_CURVE_STORE& st, PHASE_FUNCTION_PLOT&) { st.TEMPERATURE = 0.5; },
         " THE TEMPERATURE IS UNDEFINED OR BELOW 1 K - NO GIBBS-ENERGY CURVES\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_store();
        choose(1, 0);
        c.change(s, p);
        screen_output();
        FCALC();
        EXPECT_EQ(screen_output(), c.screen);
        EXPECT_TRUE(plot_recorder_events(PlotEvent::Kind::LINE).empty());
        EXPECT_EQ(pages(), 0u);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
    }
    // Limits that cannot be drawn: each its line, and no page.
    fill_store();
    graph_request().FIELDS(REQ_RANGE_MODE) = 3;
    graph_module_state().AXIS_LIMITS(1) = 2e6;
    graph_module_state().AXIS_LIMITS(2) = 0.0;
    graph_module_state().AXIS_LIMITS(3) = 1.0;
    graph_module_state().AXIS_LIMITS(4) = -0.5;
    screen_output();
    FCALC();
    EXPECT_EQ(screen_output(), "\n UPPER ENERGY LIMIT UNDEFINED\n\n LOWER COMPOSITION LIMIT UNDEFINED\n");
    EXPECT_EQ(pages(), 0u);
    // Limits given in either order are put in order, the larger first.
    EXPECT_EQ(graph_module_state().AXIS_LIMITS(1), 2e6);
    EXPECT_EQ(graph_module_state().AXIS_LIMITS(4), -0.5);
}

}  // namespace
}  // namespace kv
