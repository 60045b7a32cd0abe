// The function plots of the tables module, drawn from data sets made by
// hand and read back from the plot metafile and the recorder: the
// temperatures of the curve, its values, the y range, the order of the
// records of one diagram, the diagrams per output and the end of a diagram.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/tables/function_plot.h"
#include "modules/tables/table_commands.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"
#include "plot/plot_test_support.h"
#include "tables_test_support.h"

using namespace kv;

namespace {

using Records = std::vector<test::MetafileRecord>;

const test::Range CP40{40.0f, 0.0f, 0.0f, 0.0f, 2000.0f, 0.0f};

class FunctionPlot : public test::PlotTest {
protected:
    void SetUp() override {
        test::set_up_tables_by_hand();
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        TABLES_MODULE& t = tables_module();
        t.EQUATION_USABLE = 1;
        t.PLOT_TITLE = "X";
        t.TEMPERATURE_UNIT_NAME = "K";
        t.ENERGY_UNIT_NAME = "J";
        fresh_metafile();
    }
    /// A new, empty metafile.
    void fresh_metafile() {
        std::filesystem::remove(dir / "metafile.txt");
        start_metafile();
    }
    void TearDown() override {
        test::tear_down_tables_by_hand();
        PlotTest::TearDown();
    }
    /// Runs the plots on UNITS; the records of the metafile.
    Records plot(std::vector<std::int32_t> units = {SCREEN}) {
        PLTOUT(units.data(), static_cast<int>(units.size()));
        Records records;
        for (const std::string& l : metafile_lines()) records.push_back(test::parse_metafile_record(l));
        return records;
    }
    /// The points of the curves: each POSITN and JOIN after an axis box's MAP up to the logo.
    static std::vector<std::pair<double, double>> curve(const Records& records) {
        std::vector<std::pair<double, double>> points;
        for (const test::MetafileRecord& r : test::curve_records(records)) points.emplace_back(r.values[0], r.values[1]);
        return points;
    }
    static std::vector<double> xs(const Records& records) {
        std::vector<double> x;
        for (const auto& p : curve(records)) x.push_back(p.first);
        return x;
    }
    static const test::MetafileRecord* find(const Records& records, const std::string& keyword, int nth = 1) {
        for (const test::MetafileRecord& r : records)
            if (r.keyword == keyword && --nth == 0) return &r;
        return nullptr;
    }
    static int count(const Records& records, const std::string& keyword) {
        int n = 0;
        for (const test::MetafileRecord& r : records) n += r.keyword == keyword;
        return n;
    }
    TABLES_MODULE& t = tables_module();
};

TEST_F(FunctionPlot, OneDiagramInTheOrderOfItsRecords) {
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});
    const std::vector<std::string> lines = [&] {
        PLTOUT(std::vector<std::int32_t>{SCREEN}.data(), 1);
        return metafile_lines();
    }();
    std::vector<std::string> keywords;
    bool new_diagram = false;
    Records records;
    for (const std::string& l : lines) {
        if (l.find("NEW DIAGRAM STARTS") != std::string::npos) new_diagram = true;
        records.push_back(test::parse_metafile_record(l));
        if (!records.back().keyword.empty()) keywords.push_back(records.back().keyword);
    }
    EXPECT_TRUE(new_diagram);
    std::vector<std::string> want = {"PSPACE", "TITLE", "XANNOT", "YANNOT", "XMIN",  "XMAX",   "YMIN",
                                     "YMAX",   "NXTIC", "XTIC",   "NYTIC",  "YTIC",  "AXIS",   "MAP",
                                     "CLIPON", "POSITN"};
    want.insert(want.end(), 8, "JOIN");  // 298.15 K and 300 to 1000 K
    for (const char* k : {"LOGO", "PSPACE", "MAP", "CLIPON", "POSITN", "JOIN", "JOIN", "JOIN", "JOIN", "LABEL",
                          "LABEL", "LABEL"})
        want.push_back(k);
    EXPECT_EQ(keywords, want);
    EXPECT_EQ(find(records, "PSPACE")->values, (std::vector<double>{0.35, 1.15, 0.15, 0.9}));
    EXPECT_EQ(find(records, "PSPACE", 2)->values, (std::vector<double>{0.05, 0.25, 0.02, 0.06}));
    EXPECT_EQ(find(records, "MAP", 2)->values, (std::vector<double>{1.2, 1.3, 0.955, 0.995}));
    EXPECT_EQ(find(records, "POSITN", 2)->values, (std::vector<double>{1.2, 0.955}));
    EXPECT_EQ(find(records, "LOGO")->values, (std::vector<double>{0.15, 0.1, 0.054}));
    EXPECT_EQ(find(records, "LABEL")->text, "Pressure / Pa = 1.01325E5");
    EXPECT_EQ(find(records, "LABEL", 2)->text.substr(0, 5), "Log  ");
    EXPECT_EQ(find(records, "LABEL", 3)->text.substr(0, 9), "Plotted  ");
    EXPECT_EQ(find(records, "TITLE")->text, "X");
}

TEST_F(FunctionPlot, TheTemperaturesOfTheCurve) {
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});
    // 300 to 1000 K by 100: 298.15 K added before 300 K.
    EXPECT_EQ(xs(plot()), (std::vector<double>{298.15, 300, 400, 500, 600, 700, 800, 900, 1000}));
    // 200 to 1000 K: the rows below 298.149 K are left out and 298.15 K is not added.
    fresh_metafile();
    t.TEMPERATURE_MIN = 200.0f;
    EXPECT_EQ(xs(plot()), (std::vector<double>{300, 400, 500, 600, 700, 800, 900, 1000}));
    // Listed temperatures never get 298.15 K.
    fresh_metafile();
    t.TEMPERATURE_STEP = 0.0f;
    t.TEMPERATURE_COUNT = 2;
    t.TEMPERATURE_LIST(1) = 300.0f;
    t.TEMPERATURE_LIST(2) = 500.0f;
    EXPECT_EQ(xs(plot()), (std::vector<double>{300, 500}));
}

TEST_F(FunctionPlot, TheValuesOfAReactionAndTheYRange) {
    // X<G> = X at 10 atm: Delta G = -T R ln 10 (same data for both).
    test::add_substance(-1.0, 2, 0.0f, -100000.0f, 40.0f, {CP40});
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});
    equation_state().EQUALS_POSITION = 5;
    t.PRESSURE_LIST(1) = 1013250.0f;
    t.PLOT_Y_QUANTITY = QUANTITY_G;
    Records records = plot();
    const auto points = curve(records);
    ASSERT_EQ(points.size(), 9u);
    const double r_ln10 = 8.31451 * std::log(10.0);
    for (const auto& [x, y] : points) EXPECT_NEAR(y, -x * r_ln10, 1e-5 * x * r_ln10) << x;
    EXPECT_EQ(find(records, "YANNOT")->text, "Delta G / J/mol");
    EXPECT_EQ(find(records, "XANNOT")->text, "T / K");
    // The automatic range is that of the values, widened by 1 % each way.
    const double lo = points.back().second, hi = points.front().second, d = (hi - lo) * 0.01;
    EXPECT_NEAR(find(records, "YMIN")->values[0], lo - d, 1e-3);
    EXPECT_NEAR(find(records, "YMAX")->values[0], hi + d, 1e-3);
    // A fixed range as given; neither range chosen: the values' range again.
    fresh_metafile();
    t.PLOT_FIXED_Y = KV_TRUE;
    t.PLOT_AUTO_Y = KV_FALSE;
    t.PLOT_Y_MIN = -30000.0f;
    t.PLOT_Y_MAX = 0.0f;
    records = plot();
    EXPECT_NEAR(find(records, "YMIN")->values[0], -30300.0, 1e-3);
    EXPECT_NEAR(find(records, "YMAX")->values[0], 300.0, 1e-3);
    fresh_metafile();
    t.PLOT_FIXED_Y = KV_FALSE;
    records = plot();
    EXPECT_NEAR(find(records, "YMIN")->values[0], lo - d, 1e-3);
}

TEST_F(FunctionPlot, AConstantQuantityGetsItsValuePlusAndMinusOne) {
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});  // Cp 40 at every temperature
    const Records records = plot();
    EXPECT_NEAR(find(records, "YMIN")->values[0], 39.0 - 0.02, 1e-5);
    EXPECT_NEAR(find(records, "YMAX")->values[0], 41.0 + 0.02, 1e-5);
}

TEST_F(FunctionPlot, DiagramsPerOutputAndWhenNothingIsDrawn) {
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});
    t.PRESSURE_COUNT = 2;
    t.PRESSURE_LIST(2) = 202650.0f;
    // Two outputs and two pressures: four diagrams; an output of unit 0 draws nothing.
    EXPECT_EQ(count(plot({SCREEN, 0, 7}), "AXIS"), 4);
    // Without a new diagram the curve is drawn where the plot stands: no axis box.
    fresh_metafile();
    t.PRESSURE_COUNT = 1;
    t.PLOT_NEW_DIAGRAM = KV_FALSE;
    Records records = plot();
    EXPECT_EQ(count(records, "AXIS"), 0);
    EXPECT_EQ(count(records, "POSITN"), 2);
    // Every temperature above the data: a line and nothing drawn.
    fresh_metafile();
    t.PLOT_NEW_DIAGRAM = KV_TRUE;
    t.TEMPERATURE_MIN = 3000.0f;
    t.TEMPERATURE_MAX = 4000.0f;
    screen_output();
    records = plot();
    EXPECT_EQ(screen_output(), " ALL TEMPERATURES OUTSIDE RANGE\n");
    EXPECT_EQ(count(records, "PSPACE"), 0);
    // No usable equation: nothing drawn either.
    fresh_metafile();
    t.EQUATION_USABLE = 0;
    records = plot();
    EXPECT_EQ(screen_output(), " INDEPENDANT VARIABLE NOT SET\n");
    EXPECT_EQ(count(records, "PSPACE"), 0);
}

TEST_F(FunctionPlot, ADiagramEndsOnlyWhenTheCommandLineIsUsedUp) {
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});
    COMMAND_STATE& cs = command_state();
    auto page_ends = [] {
        const std::vector<std::string> lines = plot_recorder_lines();
        return std::count(lines.begin(), lines.end(), "PAGE_END");
    };
    cs.READ_POSITION = 3;
    cs.LINE_END = 10;  // words still wait
    plot();
    EXPECT_EQ(page_ends(), 0);
    fresh_metafile();
    cs.READ_POSITION = 11;
    plot();
    EXPECT_EQ(page_ends(), 1);
}

// "go" draws the plot only from data sets that give properties: a Gibbs-energy
// data set (G-HSER) would be read as zeros and drawn as a flat line at 0, so
// the plot is left out after the table's refusal, which names the data.
TEST_F(FunctionPlot, GoDrawsNoPlotFromAGibbsEnergyDataSet) {
    test::add_substance(1.0, 1, 0.0f, -100000.0f, 40.0f, {CP40});
    t.TABLE_COLUMN_COUNT = 0;  // no table asked: only the plot
    t.PLOT_TO_SCREEN = KV_TRUE;
    screen_output();
    make_tables();
    Records records;
    for (const std::string& l : metafile_lines()) records.push_back(test::parse_metafile_record(l));
    EXPECT_EQ(count(records, "AXIS"), 1);  // the H,S,Cp data set is plotted
    ASSERT_EQ(curve(records).size(), 9u);
    EXPECT_NEAR(curve(records).back().second, 40.0, 1e-4);

    fresh_metafile();
    t.DATA.FORMAT(1) = 1;
    screen_output();
    make_tables();
    records.clear();
    for (const std::string& l : metafile_lines()) records.push_back(test::parse_metafile_record(l));
    EXPECT_EQ(count(records, "PSPACE"), 0);
    EXPECT_TRUE(curve(records).empty());
    const std::string shown = screen_output();
    show_message(COLUMNS_DO_NOT_FIT);
    EXPECT_EQ(shown, screen_output());  // the table's refusal alone
}

}  // namespace
