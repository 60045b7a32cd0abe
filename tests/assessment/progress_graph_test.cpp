// The progress graph of an optimisation run and its parameter table, drawn
// on the recorder and into the metafile: the scale of the first point, the
// consecutive points, the start of the logarithmic scale, the range of the
// parameter changes, the end states and the rows of the table.
#include "assessment/assessment_graphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assessment/assessment_state.h"
#include "frame/number_text.h"
#include "modules/calculation/modify_command.h"
#include "modules/calculation/module_state.h"
#include "plot/plot_test_support.h"

namespace kv {
namespace {

class ProgressGraph : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        progress_graph_state() = PROGRESS_GRAPH{};
        assessment_state() = ASSESSMENT_STATE{};
        modified_parameters() = MODIFIED_PARAMETERS{};
        module_state() = MODULE_STATE{};
        module_state().MAX_ITERATIONS = 100;
        module_state().OPTIMISATION_METHOD = 1;
        experiment_store().SUM_OF_SQUARES = 0.0;
        experiment_store().SUM_OF_WEIGHTS = 0.0;
    }
    void TearDown() override {
        modified_parameters() = MODIFIED_PARAMETERS{};
        module_state() = MODULE_STATE{};
        PlotTest::TearDown();
    }

    /// Tags 1..N of the parameters 1..N, all optimised.
    static void optimised_tags(int n) {
        MODIFIED_PARAMETERS& m = modified_parameters();
        m.COMMITTED = n;
        for (int j = 1; j <= n; ++j) {
            MODIFIED_PARAMETER& s = m.SLOT(static_cast<std::size_t>(j));
            s.PARAMETER = j;
            s.LINK = 0;
            s.KIND = 3;
            s.OFFSET = 0.0;
        }
    }

    static void point(int i, int m, double f, std::vector<double> x = {0.0}) {
        KV_ASSGPH(i, static_cast<int>(x.size()), m, f, x.data());
    }

    /// The texts of the LABEL records of the metafile.
    std::vector<std::string> labels() {
        std::vector<std::string> texts;
        for (const test::MetafileRecord& r : test::metafile_records(metafile_lines(), "LABEL")) texts.push_back(r.text);
        return texts;
    }

    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

// The scale exponent steps by 3 while the value lies outside 0.001..1000,
// at most 10 times: 2e-5 * 1000 = 0.02; 5 stays; 0 is taken as 1e-36 and
// ends after ten steps at 1e-36 * 1e30 = 1e-6.
TEST_F(ProgressGraph, TheFirstPointFixesTheScaleAndTheTitle) {
    struct Case { double f; int s; const char* title; double y; };
    const Case cases[] = {{2e-5, 3, "MEAN SQUARE OF ERROR x10|53|6", 0.02},
                          {5.0, 0, "MEAN SQUARE OF ERROR ", 5.0},
                          {0.0, 30, "MEAN SQUARE OF ERROR x10|530|6", 1e-6},
                          {2.5e7, -6, "MEAN SQUARE OF ERROR x10|5-6|6", 25.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        start_metafile();
        point(1, 0, c.f);
        const PROGRESS_GRAPH& g = progress_graph_state();
        EXPECT_EQ(g.EXPONENT, c.s);
        EXPECT_FLOAT_EQ(g.SCALE, static_cast<float>(std::pow(10.0, c.s)));
        EXPECT_NEAR(g.Y(1), c.y, 1e-6 * c.y);
        EXPECT_EQ(g.Y_TITLE.view().substr(0, std::string(c.title).size()), c.title);
        const auto titles = test::metafile_records(metafile_lines(), "YANNOT");
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[0].text, std::string(trim_right(c.title)));
        EXPECT_EQ(titles[1].text, "CHANGES IN PARAMETERS (SCALED)");
    }
}

// Only the next point is drawn: 4 after 2 changes nothing, 3 goes on. The
// segment of point 3 is the upper panel's mapping of (10, 0.5) to (20, 0.4):
// x = 0.2 + 0.8 m/100, y = 0.531 + 0.4 (v + 0.01)/1.02 for ymin -0.01, ymax 1.01.
TEST_F(ProgressGraph, OnlyConsecutivePointsAreDrawnInTheUpperPanelsMapping) {
    optimised_tags(1);
    module_state().SECOND_WHOLE_NUMBER = 1000;  // no redraw
    point(1, 0, 1.0);
    point(2, 10, 0.5);
    point(4, 30, 0.3);
    EXPECT_EQ(progress_graph_state().COUNT, 2);
    plot_recorder_attach();
    point(3, 20, 0.4);
    EXPECT_EQ(progress_graph_state().COUNT, 3);
    EXPECT_FLOAT_EQ(progress_graph_state().X(3), 20.0f);
    auto x = [](double m) { return 0.2 + 0.8 * m / 100.0; };
    auto y = [](double v) { return 0.531 + 0.4 * (v + 0.01) / 1.02; };
    const auto lines = plot_recorder_events(PlotEvent::Kind::LINE);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NEAR(lines[0].points[0].x, x(10), 1e-4);
    EXPECT_NEAR(lines[0].points[0].y, y(0.5), 1e-4);
    EXPECT_NEAR(lines[0].points[1].x, x(20), 1e-4);
    EXPECT_NEAR(lines[0].points[1].y, y(0.4), 1e-4);
}

// A drop below a tenth of the upper range (1.01) counts only between 15 %
// and 85 % of the evaluations (100): at 10 no logarithmic scale, at 20 it
// starts; the redraw then takes top = log10 0.05 and bottom = top - 2.2,
// widened by 5 %, and draws the logarithmic axis.
TEST_F(ProgressGraph, TheLogarithmicScaleStartsOnlyAfterFifteenPercentOfTheEvaluations) {
    optimised_tags(1);
    struct Case { int m; int start; };
    for (const Case c : {Case{10, 0}, Case{20, 2}}) {
        SCOPED_TRACE(c.m);
        start_metafile();
        point(1, 0, 1.0, {0.0});
        point(2, c.m, 0.05, {0.5});
        const PROGRESS_GRAPH& g = progress_graph_state();
        EXPECT_EQ(g.LOG_START, c.start);
        const std::vector<std::string> texts = labels();
        EXPECT_EQ(has(texts, "log|710|8 E"), c.start > 0);
        if (c.start == 0) continue;
        const double top = std::log10(0.05);
        EXPECT_NEAR(g.LOGMAX, top + 0.11, 1e-5);
        EXPECT_NEAR(g.LOGMIN, top - 2.2 - 0.11, 1e-5);
        // The decades -3 and -2 lie inside -3.61..-1.19 and away from its ends.
        EXPECT_TRUE(has(texts, "-3"));
        EXPECT_TRUE(has(texts, "-2"));
    }
}

// All changes 0 at the first range check: the range collapses to 0 and
// is drawn as -0.001 to 0.001.
TEST_F(ProgressGraph, ChangesThatAreAllZeroGiveTheLowerPanelAThousandthEachWay) {
    optimised_tags(2);
    point(1, 0, 1.0, {0.0, 0.0});
    point(2, 5, 0.9, {0.0, 0.0});
    EXPECT_FLOAT_EQ(progress_graph_state().PMIN, -0.001f);
    EXPECT_FLOAT_EQ(progress_graph_state().PMAX, 0.001f);
}

// The final call: the method name and the end state by the result code,
// the terminal device and the no-wait switch given back, the table drawn,
// the plot settings as before.
TEST_F(ProgressGraph, TheFinalCallShowsTheEndStateAndGivesTheSettingsBack) {
    optimised_tags(1);
    module_state().OPTIMISATION_METHOD = 2;
    struct Case { int inform; const char* title; };
    const Case cases[] = {{0, "UPOLYT - COMPLETED"},
                          {2, "UPOLYT - MAXIMUM FUNCTIONS REACHED"},
                          {-2, "UPOLYT - ABORTED BY USER"},
                          {5, "UPOLYT - FAILED TO CONVERGE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inform);
        start_metafile();
        device_state().TRIANGULAR_COORDINATES = KV_TRUE;
        device_state().NO_WAIT = KV_FALSE;
        CTRSIZ(1.3f);
        CTRORI(45.0f);
        assessment_state().INFORM = c.inform;
        assessment_state().SAVED_DEVICE = -1;
        point(0, 0, 3.0);  // the polytope numbers from 0
        point(1, 4, 2.0);
        point(-1, 0, 2.0);
        EXPECT_EQ(progress_graph_state().COUNT, 2);
        EXPECT_EQ(progress_graph_state().TITLE.trimmed_str(), c.title);
        const std::vector<std::string> lines = metafile_lines();
        const auto titles = test::metafile_records(lines, "TITLE");
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles[titles.size() - 2].text, c.title);
        bool table = false;
        for (const test::MetafileRecord& r : test::metafile_records(lines, "LABEL"))
            table = table || r.text == "|IPARAMETER VALUES";
        EXPECT_TRUE(table);
        EXPECT_EQ(device_state().SCREEN_DEVICE, -1);
        EXPECT_EQ(device_state().NO_WAIT, KV_FALSE);
        EXPECT_EQ(device_state().TRIANGULAR_COORDINATES, KV_TRUE);
        EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 1.3f);
        EXPECT_FLOAT_EQ(mod_graphics().TEXT_ANGLE, 45.0f);
    }
}

// Rows start at 95.4 - 1.6 below the header and stop below y = 8: rows
// 93.8 - 1.6 k for k = 0..53 fit, the 55th would stand at 7.4.
TEST_F(ProgressGraph, SixtyTagsGetFiftyFourRowsAndTheNoRoomNotice) {
    optimised_tags(60);
    start_metafile();
    KV_ASSTRC(1);
    int rows = 0;
    bool notice = false;
    for (const test::MetafileRecord& r : test::metafile_records(metafile_lines(), "LABEL")) {
        if (r.values.empty() || std::fabs(r.values[0] - 0.02) > 1e-6) continue;
        if (r.text == "* NO ROOM FOR OTHER PARAMETERS *") notice = true;
        else if (r.text != "Index") ++rows;
    }
    EXPECT_EQ(rows, 54);
    EXPECT_TRUE(notice);
}

// Mode 2: the current values and the mean square of the last evaluation,
// the sum of squares 6 over the sum of weights 3.
TEST_F(ProgressGraph, TheCurrentTableShowsTheMeanSquareOfTheLastEvaluation) {
    optimised_tags(1);
    experiment_store().SUM_OF_SQUARES = 6.0;
    experiment_store().SUM_OF_WEIGHTS = 3.0;
    start_metafile();
    KV_ASSTRC(2);
    const std::vector<std::string> texts = labels();
    EXPECT_TRUE(has(texts, "Current value"));
    EXPECT_FALSE(has(texts, "Start of run"));
    EXPECT_TRUE(has(texts, "|IMean squ error = " + SGURTC(2.0f).trimmed_str()));
    EXPECT_TRUE(has(texts, "|IExperiment: None"));
}

}  // namespace
}  // namespace kv
