// The graph assembly on hand-built graph data (the Gibbs energy of the
// system, one curve per phase): failed points, the abscissa checks, the
// automatic shifts and their titles, the settings list's basis and units,
// the linear reference, the table name, and the heat-capacity check that
// reading a temperature-stepped file makes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/units_dates.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/hand_graph_file.h"
#include "plot/plot_test_support.h"
#include "plot/result_graph.h"

using namespace kv;
using kv::test::read_file;
using kv::test::write_file;

namespace {

constexpr double MK = -1234567.0;
constexpr double MOLAR_MASS_FE = 0.055845;

class Assembly : public kv::test::PlotTest {
protected:
    GRAPH_DATA& d = graph_data();
    GRAPH_SERIES& Y = graph_series();
    GRAPH_MODULE_STATE& gm = graph_module_state();
    void SetUp() override {
        PlotTest::SetUp();
        d = *std::make_unique<GRAPH_DATA>();
        result_graph() = *std::make_unique<RESULT_GRAPH>();
        unit_settings().TEMPERATURE_UNIT = 1;
        unit_settings().PRESSURE_UNIT = 3;
        d.GD_MARKER = static_cast<float>(MK);
        d.GD_TINY = 1e-7f;
        d.GD_HEAD = "run1  12:00:00 01-JAN-2024 !FILE ROOT = run";
        d.GD_NCOMP = 1;
        d.GD_COMP_NAME(1) = "Fe";
        d.GD_COMP_CLASS(1) = 1;
        d.GD_MOLAR_MASS(1) = MOLAR_MASS_FE;
        // LIQUID and FCC_A1, one species of Fe each; FCC_A1 is never present.
        const char* phases[] = {"LIQUID", "FCC_A1"};
        for (int ph = 1; ph <= 2; ++ph) {
            d.GD_PHASE_NAME(ph) = phases[ph - 1];
            d.GD_PHASE_FLAG(ph) = 1;
            d.GD_PHASE_FIRST(ph) = ph;
            d.GD_PHASE_NSPECIES(ph) = 1;
            d.GD_SPECIES_NAME(ph) = std::string("Fe<") + phases[ph - 1] + ">";
            d.GD_SPECIES_FLAG(ph) = 1;
            d.GD_SPECIES_PHASE(ph) = ph;
            d.GD_STOICH(1, ph) = 1.0f;
            d.GD_T_LOW(ph) = 200.0f;
            d.GD_T_HIGH(ph) = 3000.0f;
        }
        d.GD_NPHASE = 2;
        d.GD_PHASE_FIRST(3) = 3;
        d.GD_NSPECIES = 2;
        d.GD_ABSCISSA_TITLE = "T/K";
        d.GD_NSETTING = 1;
        d.GD_SETTING_TITLE(1) = "n(Fe)/mol";
        d.GD_SETTING_VALUE(1) = 2.0f;
        points({300, 400, 500, 600}, {-1000, -2000, -3000, -4000});
        // The first graph of a run starts from the default request.
        reset_graph_quantities();
        run();
        request(15);
        screen_output();
        plot_recorder_attach();
    }
    void points(const std::vector<double>& t, const std::vector<double>& g) {
        d.GD_NPOINT = static_cast<int>(t.size());
        for (int p = 1; p <= d.GD_NPOINT; ++p) {
            d.GD_ABSCISSA(p) = d.GD_POINT_T(p) = t[p - 1];
            d.GD_SYS_VALUE(p, 1) = g[p - 1];
            d.GD_SPECIES_VALUE(1, p, 1) = 1.0f;
            d.GD_ABS_ERROR(p) = static_cast<float>(MK);
            d.GD_POINT_STATUS[static_cast<std::size_t>(p)] = 0;
        }
    }
    void request(int q, int form = 0) {
        GRAPH_REQUEST& r = graph_request();
        r.FIELDS.fill(0);
        r.FIELDS(REQ_QUANTITY) = q;
        r.FIELDS(REQ_FORM) = form;
        r.FIELDS(REQ_ABSCISSA_CODE) = 12;
        r.FIELDS(REQ_LABEL_MODE) = r.FIELDS(REQ_DEVICE_CHOICE) = r.FIELDS(REQ_LAYOUT) = 1;
    }
    void run(std::int32_t table = 0) { KVGPH2("run1.gph", nullptr, table, 0); }
    std::vector<double> curve(int c) const {
        std::vector<double> v;
        for (int p = 1; p <= d.GD_NPOINT; ++p) v.push_back(Y(c, p));
        return v;
    }
    std::size_t pages() const { return plot_recorder_events(PlotEvent::Kind::PAGE_END).size(); }
    bool drawn(const std::string& text) const {
        for (const PlotEvent& e : plot_recorder_events(PlotEvent::Kind::TEXT))
            if (e.text == text) return true;
        return false;
    }
    std::string title() const { return gm.ORDINATE_TITLE.trimmed_str(); }
};

TEST_F(Assembly, FailedPointsAndCurvesWithoutAnyValue) {
    d.GD_POINT_STATUS[2] = 6;  // a warning keeps its values
    d.GD_POINT_STATUS[3] = 2;  // a failure has none
    run();
    EXPECT_EQ(curve(1), (std::vector<double>{-1000, -2000, MK, -4000}));
    // FCC_A1 is never present, its curve has no value: the graph is still drawn.
    EXPECT_EQ(curve(2), (std::vector<double>{MK, MK, MK, MK}));
    EXPECT_EQ(pages(), 1u);
    for (int p = 1; p <= 4; ++p) d.GD_POINT_STATUS[static_cast<std::size_t>(p)] = 2;
    run();
    EXPECT_EQ(screen_output(), "\n VALUES UNDEFINED\n");
    EXPECT_EQ(pages(), 1u);
}

TEST_F(Assembly, TheAbscissaNeedsTwoSuccessiveDistinctValues) {
    points({300}, {-1000});
    run();
    EXPECT_EQ(screen_output(), "\n TOO MANY ABSCISSA VALUES ARE UNDEFINED\n");
    points({MK, 300, MK, 400}, {-1, -2, -3, -4});
    run();
    EXPECT_EQ(screen_output(), "\n TOO MANY ABSCISSA VALUES ARE UNDEFINED\n");
    points({500, 500, 500}, {-1, -2, -3});
    run();
    EXPECT_EQ(screen_output(), " ABSCISSA VALUES ARE NOT DISTINCT\n");
    EXPECT_EQ(pages(), 0u);
    // Calculated at 298.15 K throughout: the range is widened and the graph drawn.
    points({298.15, 298.15, 298.15}, {-1, -2, -3});
    run();
    EXPECT_EQ(pages(), 1u);
    EXPECT_EQ(result_graph().ABSCISSA_RANGE, (std::array<double, 2>{298.1499, 298.1501}));
}

TEST_F(Assembly, ShiftsOfNumbersThatDifferLittleAndTheirTitles) {
    const struct {
        std::vector<double> g;
        double given;
        double shift;
        const char* suffix;
    } cases[] = {
        {{1000.00001, 1000.00002, 1000.00003}, 0.0, -1000.00002, " -1.00000002x10|53|6"},
        {{1000.00001, 1000.00002, 1000.00003}, 1500.0, 1500.0, " + 1.5x10|53|6"},
        {{1.0e7, 1.0e7 + 25, 1.0e7 + 50}, 0.0, -10000030.0, " -1.000003x10|57|6"},
        {{-1000000.0005, -1000000.0, -999999.9995}, 0.0, 1000000.0, " + 1.x10|56|6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        points({300, 400, 500}, c.g);
        gm.ORDINATE_SHIFT = c.given;
        run();
        EXPECT_EQ(title(), "(Gibbs energy of system /J)" + std::string(c.suffix));
        for (int p = 1; p <= 3; ++p) EXPECT_NEAR(Y(1, p), c.g[p - 1] + c.shift, 1e-9 * std::fabs(c.g[p - 1]));
        EXPECT_NEAR(result_graph().ORDINATE_RANGE[0], c.g[0] + c.shift, 1e-9 * std::fabs(c.g[0]));
        // A chosen shift serves this graph only; a given one stays.
        EXPECT_EQ(gm.ORDINATE_SHIFT, c.given);
    }
    // 1e7 to 1e7 + 50: the values run from -30 to 20.
    points({300, 400, 500}, {1.0e7, 1.0e7 + 25, 1.0e7 + 50});
    run();
    EXPECT_DOUBLE_EQ(Y(1, 1), -30.0);
    EXPECT_DOUBLE_EQ(Y(1, 3), 20.0);
}

TEST_F(Assembly, TheSettingsListOnTheMassBasisAndBack) {
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 2;
    run();
    EXPECT_EQ(d.GD_SETTING_TITLE(1).trimmed_str(), "mass(Fe)/kg");
    EXPECT_FLOAT_EQ(d.GD_SETTING_VALUE(1), static_cast<float>(2.0 * MOLAR_MASS_FE));
    EXPECT_EQ(d.GD_MASS_DOMINANT, KV_TRUE);
    EXPECT_TRUE(drawn("mass(Fe)/kg=0.11169"));
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 1;
    run();
    EXPECT_EQ(d.GD_SETTING_TITLE(1).trimmed_str(), "n(Fe)/mol");
    EXPECT_FLOAT_EQ(d.GD_SETTING_VALUE(1), 2.0f);
    EXPECT_EQ(d.GD_NSETTING, 1);
    // With a balance component the list keeps its basis and the 8018 line is shown.
    load_menu_file(7, std::string(KV_BIN_DIR) + "/");
    command_state().ERROR_CODE = 8018;
    SGUEMS();
    const std::string line = " " + command_state().MESSAGE_LINE.trimmed_str() + "\n";
    command_state().ERROR_CODE = 0;
    d.GD_BALANCE_USED = 1;
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 2;
    screen_output();
    run();
    EXPECT_EQ(screen_output(), line);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(d.GD_SETTING_TITLE(1).trimmed_str(), "n(Fe)/mol");
}

TEST_F(Assembly, CelsiusWhileDrawingKelvinAfterwards) {
    d.GD_NSETTING = 1;
    d.GD_SETTING_TITLE(1) = "T/K";
    d.GD_SETTING_VALUE(1) = 1000.0f;
    unit_settings().TEMPERATURE_UNIT = 2;
    run();
    EXPECT_TRUE(drawn("T/C=726.85"));
    EXPECT_TRUE(drawn("|IT/C"));
    EXPECT_FALSE(drawn("|IT/K"));
    EXPECT_EQ(d.GD_SETTING_TITLE(1).trimmed_str(), "T/K");
    EXPECT_EQ(d.GD_SETTING_VALUE(1), 1000.0f);
    EXPECT_FLOAT_EQ(result_graph().XMIN, 300.0f - 273.15f);
}

TEST_F(Assembly, TheContainingFilterAndThePressureUnitWord) {
    // Fe<FCC_A1> becomes a species of Cr: only its curve contains Cr.
    d.GD_NCOMP = 2;
    d.GD_COMP_NAME(2) = "Cr";
    d.GD_COMP_CLASS(2) = 1;
    d.GD_STOICH(1, 2) = 0.0f;
    d.GD_STOICH(2, 2) = 1.0f;
    request(1);
    graph_request().FIELDS(REQ_SCOPE) = 2;
    graph_request().FIELDS(REQ_CONTAINING) = 2;
    // A stepped pressure shown in bar.
    d.GD_ABSCISSA_TITLE = "P/Pa";
    unit_settings().PRESSURE_UNIT = 2;
    run();
    EXPECT_EQ(title(), "n(species containing Cr)/mol");
    ASSERT_EQ(graph_curves().COUNT, 1);
    EXPECT_EQ(graph_curves().ENTITY(1), 2);
    EXPECT_TRUE(drawn("|I10|53|6x P/bar"));
    EXPECT_FLOAT_EQ(result_graph().XMAX, 6.0f);  // 600 Pa is 0.006 bar
}

TEST_F(Assembly, GibbsEnergyAgainstTheLinearReference) {
    // G = a + b T: the line through the first and last point is G itself.
    points({300, 400, 500, 600}, {-5000 - 20.0 * 300, -5000 - 20.0 * 400, -5000 - 20.0 * 500, -5000 - 20.0 * 600});
    request(15, 1);
    run();
    EXPECT_EQ(title(), "Gibbs energy (linear reference) /J");
    for (int p = 1; p <= 4; ++p) EXPECT_NEAR(Y(1, p), 0.0, 1e-9) << p;
    // Any other quantity clears the form.
    request(1, 1);
    run();
    EXPECT_EQ(graph_request().FIELDS(REQ_FORM), 0);
}

TEST_F(Assembly, TheTableTakesTheWholeFileRootOfTheHead) {
    const std::string root = (dir / std::string(90, 'f')).string() + "/run";
    std::filesystem::create_directories(std::string(root, 0, root.size() - 4));
    d.GD_HEAD = "run1  12:00:00 01-JAN-2024 !FILE ROOT = " + root;
    write_file("count.lis", " 1\n 0\n");
    std::int32_t table = 2;
    KVGPH2("run1.gph", nullptr, table, 0);
    EXPECT_TRUE(std::filesystem::exists(root + "1.gtb"));
    EXPECT_EQ(pages(), 0u);
    // Without a root in the head: the graph file's name.
    d.GD_HEAD = "run1  12:00:00 01-JAN-2024";
    KVGPH2("run1.gph", nullptr, table, 0);
    EXPECT_TRUE(std::filesystem::exists("run1.gtb"));
}

TEST_F(Assembly, ReadingATemperatureStepChecksItsHeatCapacity) {
    // G = -T^2 / 100 (Cp = T / 50 > 0) at 300 to 400 K; raising G at one
    // point by 50 J makes the numerical heat capacity negative next to it.
    std::vector<double> g;
    for (int i = 1; i <= 11; ++i) g.push_back(-std::pow(290.0 + 10 * i, 2) / 100.0);
    write_file("good.gph", kv::test::hand_graph_file(11, {true, g}));
    g[5] += 50.0;
    write_file("bad.gph", kv::test::hand_graph_file(11, {true, g}));
    // The files are the first read of a run: the check keeps its own request.
    reset_graph_quantities();
    const GRAPH_REQUEST before = graph_request();
    const std::string warning = "WARNING: NEGATIVE Cp VALUES FOUND (UNCLASSIFIED MISCIBILITY GAPS?)";
    KVGPH1("bad.gph");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(d.GD_ABSCISSA_TITLE.trimmed_str(), "T/K");
    const std::string shown = screen_output();
    const std::size_t at = shown.find(warning);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(shown.find(warning, at + 1), std::string::npos);  // once
    EXPECT_NE(shown.find("*****"), std::string::npos);           // in a box
    KVGPH1("good.gph");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(screen_output().find("NEGATIVE Cp"), std::string::npos);
    EXPECT_EQ(pages(), 0u);
    for (int f = 1; f <= 20; ++f) EXPECT_EQ(graph_request().FIELDS(f), before.FIELDS(f)) << f;
}

}  // namespace
