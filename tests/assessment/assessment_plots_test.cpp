// The assessment plots of hand-made experiments, read back from the
// metafile: label prefixes and groups, the calculated lines of the data
// plot, the error plot's range and title, the residual plot's abscissa, the
// correlation plot's symbols, hidden points and what is put back.
#include "assessment/assessment_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/undefined.h"
#include "modules/calculation/assessment_reports.h"
#include "modules/calculation/modify_command.h"
#include "modules/calculation/module_state.h"
#include "plot/axis_logo.h"
#include "plot/plot_test_support.h"
#include "plot/plot_text.h"

namespace kv {
namespace {

struct Experiment {
    std::string label;
    double x, c, e, u;
    std::string abscissa = "T/K";
};

class AssessmentPlots : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        module_state() = MODULE_STATE{};
        modified_parameters() = MODIFIED_PARAMETERS{};
        assessment_plot_settings() = ASSESSMENT_PLOT_SETTINGS{};
    }
    void TearDown() override {
        experiment_store().COUNT = 0;
        module_state() = MODULE_STATE{};
        assessment_plot_settings() = ASSESSMENT_PLOT_SETTINGS{};
        PlotTest::TearDown();
    }

    /// The experiments, all chosen for the plot.
    static void experiments(const std::vector<Experiment>& list) {
        EXPERIMENT_STORE& s = experiment_store();
        s.COUNT = static_cast<int>(list.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::size_t i = k + 1;
            s.LABEL(i) = list[k].label;
            s.ABSCISSA_LABEL(i) = list[k].abscissa;
            s.ABSCISSA(i) = list[k].x;
            s.CALCULATED(i) = list[k].c;
            s.EXPERIMENTAL(i) = list[k].e;
            s.UNCERTAINTY(i) = list[k].u;
            assessment_plot_settings().SELECTED(i) = 1;
        }
    }

    /// The metafile of plot KIND.
    std::vector<std::string> plot(int kind) {
        start_metafile();
        KV_ASSREG(kind);
        return metafile_lines();
    }

    static std::string text_of(const std::vector<std::string>& lines, std::string_view keyword) {
        const auto r = test::metafile_records(lines, keyword);
        return r.empty() ? std::string("(none)") : r.front().text;
    }
    static double value_of(const std::vector<std::string>& lines, std::string_view keyword) {
        const auto r = test::metafile_records(lines, keyword);
        return r.empty() || r.front().values.empty() ? -999.0 : r.front().values.front();
    }
    /// The LABEL records of TEXT.
    static std::vector<test::MetafileRecord> labels(const std::vector<std::string>& lines, const std::string& text) {
        std::vector<test::MetafileRecord> found;
        for (test::MetafileRecord& r : test::metafile_records(lines, "LABEL"))
            if (r.text == text) found.push_back(r);
        return found;
    }
};

// Cp-A:1, Cp-B:1, Cp-A:2: the prefix is cut at "-", the suffixes are the
// rest and give three groups; the calculated values of series key 1 are one
// line, that of key 2 a line of its own (a single point: a move).
TEST_F(AssessmentPlots, PrefixGroupsAndTheCalculatedLinesOfTheDataPlot) {
    experiments({{"Cp-A:1", 1.0, 10.0, 12.0, 1.0}, {"Cp-B:1", 2.0, 20.0, 18.0, 1.0}, {"Cp-A:2", 3.0, 30.0, 33.0, 1.0}});
    const std::vector<std::string> lines = plot(DATA_PLOT);
    EXPECT_EQ(text_of(lines, "YANNOT"), "Cp");
    EXPECT_EQ(text_of(lines, "XANNOT"), "T/K");
    const char* suffix[] = {"A:1", "B:1", "A:2"};
    const char* symbol[] = {"|2B|1", "|2A|1", "|2C|1"};
    const double e[] = {12.0, 18.0, 33.0};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(labels(lines, suffix[g]).size(), 1u) << suffix[g];
        // The legend's symbol and the point's symbol at (x, E).
        const auto marks = labels(lines, symbol[g]);
        ASSERT_EQ(marks.size(), 2u) << symbol[g];
        EXPECT_NEAR(marks[1].values[0], g + 1.0, 1e-6);
        EXPECT_NEAR(marks[1].values[1], e[g], 1e-6);
    }
    const auto records = test::metafile_records(lines);
    std::size_t k = 0;
    for (; k + 2 < records.size(); ++k)
        if (records[k].keyword == "POSITN" && records[k].values == std::vector<double>{3.0, 30.0}) break;
    ASSERT_LT(k + 2, records.size());
    EXPECT_EQ(records[k + 1].keyword, "POSITN");
    EXPECT_EQ(records[k + 1].values, (std::vector<double>{1.0, 10.0}));
    EXPECT_EQ(records[k + 2].keyword, "JOIN");
    EXPECT_EQ(records[k + 2].values, (std::vector<double>{2.0, 20.0}));
    EXPECT_EQ(text_of(lines, "TITLE").rfind("Data Plot: UNKNOWN ", 0), 0u);
}

// Errors 1 and 2 (all positive): the range 0..2 widened by 5 % of its
// width, 0.1, each way; a width of 0.004 (0.0044 with the margins) takes
// two decades, the numbers shown x100; errors all 0 give -1 to 1.
TEST_F(AssessmentPlots, TheErrorPlotsRangeAndTitle) {
    struct Case { double c1, c2, xmin, xmax; const char* title; };
    const Case cases[] = {{1.0, 2.0, -0.1, 2.1, "Error = (Calc.-Exp.)/Unc."},
                          {0.001, 0.004, -0.02, 0.42, "Error = (Calc.-Exp.)/Unc. x10|52|6"},
                          {0.0, 0.0, -1.0, 1.0, "Error = (Calc.-Exp.)/Unc."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c2);
        experiments({{"a", 1.0, c.c1, 0.0, 1.0}, {"b", 2.0, c.c2, 0.0, 1.0}});
        const std::vector<std::string> lines = plot(ERROR_PLOT);
        EXPECT_EQ(text_of(lines, "XANNOT"), c.title);
        EXPECT_NEAR(value_of(lines, "XMIN"), c.xmin, 1e-6);
        EXPECT_NEAR(value_of(lines, "XMAX"), c.xmax, 1e-6);
        EXPECT_EQ(text_of(lines, "YANNOT"), "Experiment Number");
    }
}

// Labels in the error plot only up to 100 chosen points.
TEST_F(AssessmentPlots, TheErrorPlotLabelsAtMostAHundredPoints) {
    for (const int n : {3, 101}) {
        SCOPED_TRACE(n);
        std::vector<Experiment> list;
        for (int k = 0; k < n; ++k) list.push_back({"P", k + 1.0, 5.0, 0.0, 1.0});
        experiments(list);
        EXPECT_EQ(labels(plot(ERROR_PLOT), "P").size(), n <= 100 ? static_cast<std::size_t>(n) : 0u);
    }
}

// A hidden point ("*" label) is not drawn in the data plot and keeps its "*".
TEST_F(AssessmentPlots, AHiddenPointKeepsItsStar) {
    experiments({{"*Cp-A:1", 1.0, 10.0, 11.0, 1.0}, {"Cp-B:1", 2.0, 20.0, 19.0, 1.0}});
    const std::vector<std::string> lines = plot(DATA_PLOT);
    EXPECT_EQ(experiment_store().LABEL(1).trimmed_str(), "*Cp-A:1");
    EXPECT_TRUE(labels(lines, "A:1").empty());
    EXPECT_EQ(labels(lines, "B:1").size(), 1u);
}

// One abscissa label for every point: against the abscissa; two labels:
// against the position, 1 to 3.
TEST_F(AssessmentPlots, TheResidualPlotRunsAgainstThePositionWhenTheAbscissaeDiffer) {
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same);
        experiments({{"x", 500.0, 1.0, 0.0, 1.0}, {"y", 600.0, 2.0, 0.0, 1.0},
                     {"z", 700.0, -1.0, 0.0, 1.0, same ? "T/K" : "x(Sn)"}});
        const std::vector<std::string> lines = plot(RESIDUAL_PLOT);
        EXPECT_EQ(text_of(lines, "XANNOT"), same ? "T/K" : "Experiment Number");
        const double lo = same ? 500.0 : 1.0, hi = same ? 700.0 : 3.0;
        EXPECT_NEAR(value_of(lines, "XMIN"), lo - (hi - lo) / 25.0, 1e-4);
        EXPECT_EQ(text_of(lines, "YANNOT"), "Error = (Calc.-Exp.)/Unc.");
    }
}

// Errors of order 1e-6 (a fit to exact data): the ordinate is numbered in
// the power of ten that brings its range to 0.1 .. 10, as the error plot's
// abscissa is, so that its ticks read apart; errors of order 1 keep theirs.
TEST_F(AssessmentPlots, TheResidualPlotNumbersSmallErrorsInAPowerOfTen) {
    struct Case { double scale; int exponent; };
    for (const Case c : {Case{1.0e-6, 5}, Case{1.0e-3, 2}, Case{1.0, 0}}) {
        SCOPED_TRACE(c.exponent);
        experiments({{"x", 500.0, -2.3 * c.scale, 0.0, 1.0}, {"y", 600.0, 1.8 * c.scale, 0.0, 1.0},
                     {"z", 700.0, 6.0 * c.scale, 0.0, 1.0}});
        const std::vector<std::string> lines = plot(RESIDUAL_PLOT);
        const std::string title = "Error = (Calc.-Exp.)/Unc.";
        EXPECT_EQ(text_of(lines, "YANNOT"),
                  c.exponent == 0 ? title : title + " x10|5" + std::to_string(c.exponent) + "|6");
        // The axis from y1 - dy/25 to y2 + 1.5 dy/20 (one row of legend), in the units shown.
        const double f = c.scale * std::pow(10.0, c.exponent);
        const double y1 = -2.3 * f, y2 = 6.0 * f, dy = y2 - y1;
        const double ymin = value_of(lines, "YMIN"), ymax = value_of(lines, "YMAX");
        EXPECT_NEAR(ymin, y1 - dy / 25.0, 1e-5);
        EXPECT_NEAR(ymax, y2 + 1.5 * dy / 20.0, 1e-5);
        // Its numbers, as the axis writes them, all differ.
        const AxisScale a = axis_scale(ymin, ymax, -6, 0.0);
        std::vector<std::string> ticks;
        for (double v = a.first_tick; v <= a.high + 1e-9; v += a.step) ticks.push_back(fixed_number_text(v, a.decimals));
        ASSERT_GE(ticks.size(), 4u);
        for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_NE(ticks[i], ticks[i - 1]) << ticks[i];
        // The symbols stand at the errors themselves (the user coordinates are not scaled).
        const auto z = labels(lines, "|2B|1");
        ASSERT_FALSE(z.empty());
        EXPECT_NEAR(z.back().values[1], 6.0 * c.scale, 1e-6 * c.scale);
    }
}

// The correlation plot: each symbol at (E, C), the axes from lo - d/25 with
// lo the least of C and E - U, the titles with the prefix.
TEST_F(AssessmentPlots, TheCorrelationPlotPutsASymbolAtEachPair) {
    experiments({{"Cp-a", 1.0, 0.30, 0.25, 0.01}, {"Cp-b", 2.0, 0.62, 0.64, 0.01}});
    const std::vector<std::string> lines = plot(CORRELATION_PLOT);
    EXPECT_EQ(text_of(lines, "XANNOT"), "Experimental (Cp)");
    EXPECT_EQ(text_of(lines, "YANNOT"), "Calculated (Cp)");
    const double lo = 0.24, hi = 0.65;
    EXPECT_NEAR(value_of(lines, "XMIN"), lo - (hi - lo) / 25.0, 1e-6);
    const auto a = labels(lines, "|2B|1"), b = labels(lines, "|2A|1");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(a[1].values[0], 0.25, 1e-6);
    EXPECT_NEAR(a[1].values[1], 0.30, 1e-6);
    EXPECT_NEAR(b[1].values[0], 0.64, 1e-6);
    EXPECT_NEAR(b[1].values[1], 0.62, 1e-6);
}

TEST_F(AssessmentPlots, NothingChosenAndUnknownKindsDrawNothing) {
    experiments({{"a", 1.0, 1.0, 0.0, 1.0}});
    device_state().TRIANGULAR_COORDINATES = KV_TRUE;
    CTRSIZ(1.3f);
    EXPECT_TRUE(test::metafile_records(plot(5)).empty());
    assessment_plot_settings().SELECTED(1) = 0;
    screen_output();
    EXPECT_TRUE(test::metafile_records(plot(ERROR_PLOT)).empty());
    EXPECT_EQ(screen_output(), " NO EXPERIMENTS DEFINED\n");
    assessment_plot_settings().SELECTED(1) = 1;
    EXPECT_FALSE(test::metafile_records(plot(ERROR_PLOT)).empty());
    EXPECT_EQ(device_state().TRIANGULAR_COORDINATES, KV_TRUE);
    EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 1.3f);
}

}  // namespace
}  // namespace kv
