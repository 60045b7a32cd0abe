// The property plot of the pure-substance module, drawn from entries made
// by hand and read back from the plot metafile and the recorder: points,
// texts, the automatic y range, line styles and key, ranges and gaps, the
// experimental points, the information box and the run log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "frame/run_log.h"
#include "modules/pure_substance/property_plot.h"
#include "modules/pure_substance_test_support.h"
#include "platform/clock.h"
#include "plot/plot_test_support.h"

using namespace kv;

namespace {

using Records = std::vector<test::MetafileRecord>;

const LocalDateTime FIXED_TIME{2026, 3, 7, 14, 5, 9};

class PropertyPlot : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        pure_substance_data() = PURE_SUBSTANCE_DATA{};
        pure_substance_settings() = PURE_SUBSTANCE_SETTINGS{};
        message_table() = MESSAGE_TABLE{};
        message_table().MESSAGE_COUNT = 1;
        message_table().MESSAGE_CODE(1) = UNARY_TOO_MANY_POINTS;
        message_table().MESSAGE_TEXT(1) = "AT MOST 201 POINTS IN A PLOT - NOTHING DRAWN";
        mod_trace().LOG_UNIT = 0;
        status.fill(UNARY_NORMAL);
        d.UNA_COMPONENT = "Fe";
        fix_local_time_for_tests(&FIXED_TIME);
        std::filesystem::remove(dir / "metafile.txt");
        start_metafile();
    }
    void TearDown() override {
        fix_local_time_for_tests(nullptr);
        message_table() = MESSAGE_TABLE{};
        mod_trace().LOG_UNIT = 0;
        PlotTest::TearDown();
    }
    /// The plot of QUANTITY from FIRST to LAST by STEP in MODE; the metafile's records.
    Records plot(int quantity, double first, double last, double step, int mode = 1, int reference = 0) {
        UPLOT(mode, first, last, step, mode == 1 ? 101325.0 : 500.0, ymin, ymax, auto_y, exp_file, 0, quantity,
              reference, status, key_given, key_x, key_y);
        Records records;
        for (const std::string& l : metafile_lines()) records.push_back(test::parse_metafile_record(l));
        return records;
    }
    static const test::MetafileRecord* find(const Records& records, const std::string& keyword, int nth = 1) {
        for (const test::MetafileRecord& r : records)
            if (r.keyword == keyword && --nth == 0) return &r;
        return nullptr;
    }
    static std::vector<std::string> texts(const Records& records, const std::string& keyword) {
        std::vector<std::string> t;
        for (const test::MetafileRecord& r : records)
            if (r.keyword == keyword) t.push_back(r.text);
        return t;
    }
    /// The styles of the HRDLIN records, in order.
    static std::vector<int> styles(const Records& records) {
        std::vector<int> s;
        for (const test::MetafileRecord& r : records)
            if (r.keyword == "HRDLIN") s.push_back(static_cast<int>(r.values[0]));
        return s;
    }
    /// The curves: after each HRDLIN of the curves, its POSITN and JOIN points, up to the centre POSITN.
    static std::vector<std::vector<std::pair<double, double>>> curves(const Records& records, int count) {
        std::vector<std::vector<std::pair<double, double>>> c;
        bool in_curves = false;
        for (const test::MetafileRecord& r : records) {
            if (r.keyword == "AXIS") in_curves = true;
            if (!in_curves) continue;
            if (r.keyword == "HRDLIN") {
                if (static_cast<int>(c.size()) == count) break;
                c.emplace_back();
            } else if ((r.keyword == "POSITN" || r.keyword == "JOIN") && !c.empty()) {
                c.back().emplace_back(r.values[0], r.values[1]);
            }
        }
        for (auto& curve : c)
            if (!curve.empty()) curve.pop_back();  // the move to the centre of the box
        return c;
    }

    PURE_SUBSTANCE_DATA& d = pure_substance_data();
    UnaryStatus status{};
    float ymin = 0.0f, ymax = 0.0f;
    std::int32_t auto_y = 1, key_given = 0;
    double key_x = 0.0, key_y = 0.0;
    FText<40> exp_file;
};

TEST_F(PropertyPlot, NumbersOfPoints) {
    EXPECT_EQ(plot_point_count(300, 3000, 30), 91);
    EXPECT_EQ(plot_point_count(300, 3000, 13.5), 201);
    EXPECT_EQ(plot_point_count(300, 3000, 13), 208);
    EXPECT_EQ(plot_point_count(1e5, 1e9, 5e6), 200);
}

TEST_F(PropertyPlot, MoreThan201PointsDrawNothing) {
    kvtest::set_solid(d);
    COMMAND_STATE& cs = command_state();
    cs.READ_POSITION = 2;
    cs.LINE_END = 20;
    const Records records = plot(4, 300, 3000, 13);
    EXPECT_EQ(cs.ERROR_CODE, UNARY_TOO_MANY_POINTS);
    EXPECT_EQ(cs.READ_POSITION, 21);  // the rest of the command line dropped
    EXPECT_EQ(screen_output(), " AT MOST 201 POINTS IN A PLOT - NOTHING DRAWN\n");
    EXPECT_TRUE(plot_recorder_lines().empty());
    EXPECT_EQ(find(records, "PSPACE"), nullptr);
}

TEST_F(PropertyPlot, TitlesAndCaptions) {
    kvtest::set_solid(d);
    Records records = plot(1, 300, 1000, 10);
    EXPECT_EQ(find(records, "TITLE")->text, "Gibbs energy of Fe relative to H(SER), 1.01325E5 Pa");
    EXPECT_EQ(find(records, "XANNOT")->text, "Temperature / K");
    EXPECT_EQ(find(records, "YANNOT")->text, "Gibbs energy / J mol|5-1|6");
    EXPECT_EQ(subscript_formula("Al2O3"), "Al|72|8O|73|8");
    EXPECT_EQ(subscript_formula("Fe/2 "), "Fe|7/|8|72|8");
    // The information box and the run log's line.
    pure_substance_settings().UNARY_DATA_FILE = "/data/solid.una";
    std::filesystem::remove(dir / "metafile.txt");
    start_metafile();
    mod_trace().LOG_UNIT = kvtest::TEST_LOG_UNIT;
    unit_capture_begin(kvtest::TEST_LOG_UNIT);
    records = plot(3, 300, 1000, 10);
    EXPECT_NE(unit_capture_end(kvtest::TEST_LOG_UNIT).find(" Plot at: 14:05:09 07-MAR-2026"), std::string::npos);
    const std::vector<std::string> labels = texts(records, "LABEL");
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[labels.size() - 3], "Data  /data/solid.una");
    EXPECT_EQ(labels[labels.size() - 2].substr(0, 5), "Log  ");
    EXPECT_EQ(labels.back(), "Plotted  14:05:09 07-MAR-2026");
    EXPECT_EQ(find(records, "TITLE")->text, "Entropy of Fe, 1.01325E5 Pa");
    const std::vector<std::string> drawn = plot_recorder_lines();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "PAGE_END"), 2);
}

TEST_F(PropertyPlot, PressureInBar) {
    kvtest::set_entry(d, 1, "SOLID", {{-1000.0, 0.0f}}, 298.15, 6000.0);
    key_given = 1;
    key_x = 2e8;
    key_y = 0.5;
    const Records records = plot(5, 1e5, 1e9, 5e6, 2);
    EXPECT_EQ(find(records, "XMIN")->values[0], 1.0);
    EXPECT_EQ(find(records, "XMAX")->values[0], 10000.0);
    EXPECT_EQ(find(records, "XANNOT")->text, "Pressure / Bar");
    EXPECT_EQ(find(records, "TITLE")->text, "Molar volume of Fe, 500 K");
    // No pressure terms: a flat line at 0; the key's line from 2E8 Pa = 2000 bar.
    const auto c = curves(records, 1);
    ASSERT_EQ(c[0].size(), 200u);
    for (const auto& p : c[0]) EXPECT_EQ(p.second, 0.0);
    bool key_line = false;
    for (const test::MetafileRecord& r : records)
        key_line = key_line || (r.keyword == "POSITN" && r.values[0] == 2000.0 && r.values[1] == 0.5);
    EXPECT_TRUE(key_line);
}

TEST_F(PropertyPlot, AutomaticYRanges) {
    struct Case {
        float data_min, data_max, y_min, y_max;
    };
    const Case cases[] = {{12.3f, 57.9f, 10.0f, 60.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {-120000.0f, -40000.0f, -120000.0f, -40000.0f},
                          {25.0f, 25.0f, 24.9f, 25.1f}};
    for (const Case& c : cases) {
        float lo = c.data_min, hi = c.data_max, y_min = 0.0f, y_max = 0.0f;
        automatic_y_range(lo, hi, y_min, y_max);
        EXPECT_FLOAT_EQ(y_min, c.y_min) << c.data_min;
        EXPECT_FLOAT_EQ(y_max, c.y_max) << c.data_max;
    }
    // The plot stores the range it chose.
    kvtest::set_solid(d);
    plot(4, 300, 1000, 10);
    EXPECT_FLOAT_EQ(ymin, 24.9f);
    EXPECT_FLOAT_EQ(ymax, 25.1f);
}

TEST_F(PropertyPlot, LineStylesAndTheKey) {
    for (int n = 1; n <= 5; ++n) kvtest::set_entry(d, n, "E" + std::to_string(n), {{1000.0 * n, 0.0f}});
    Records records = plot(1, 300, 1000, 100);
    std::vector<int> s = styles(records);
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 5), (std::vector<int>{1, 3, 4, 5, 1}));
    EXPECT_EQ(texts(records, "LABEL").size(), 5u + 3u);
    // The key's place, chosen and stored: W/20 right of the first x and R/20 above the lowest value.
    EXPECT_DOUBLE_EQ(key_x, 300.0 + 700.0 / 20.0);
    EXPECT_NEAR(key_y, 1000.0 + 4000.0 / 20.0, 1e-3);

    // Reference entry 2 of three: it is a full line, the others 3 and 4, and only they have a key.
    d.UNA_COUNT = 3;
    std::filesystem::remove(dir / "metafile.txt");
    start_metafile();
    records = plot(1, 300, 1000, 100, 1, 2);
    s = styles(records);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 3), (std::vector<int>{3, 1, 4}));
    std::vector<std::string> labels = texts(records, "LABEL");
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.end() - 3), (std::vector<std::string>{"E1", "E3"}));
    const auto drawn = curves(records, 3);
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& p : drawn[1]) EXPECT_EQ(p.second, 0.0);  // the reference's own curve
    // The heat capacity against temperature keys every entry, downwards.
    std::filesystem::remove(dir / "metafile.txt");
    start_metafile();
    records = plot(4, 300, 1000, 100, 1, 2);
    labels = texts(records, "LABEL");
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.end() - 3), (std::vector<std::string>{"E1", "E2", "E3"}));
}

TEST_F(PropertyPlot, RangesBelowTheDataAndGapsOfTheReference) {
    kvtest::set_solid(d);  // 298.15 to 1000 K, Cp 25
    Records records = plot(4, 100, 1000, 100);
    std::vector<std::pair<double, double>> c = curves(records, 1)[0];
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c.front(), (std::pair<double, double>{100.0, 25.0}));  // the first range goes on below

    // A reference with a gap from 500 to 600 K: every curve has no points there.
    kvtest::set_entry(d, 2, "GAPPED", {{0.0, 0.0f}}, 298.15, 500.0);
    d.UNA_NRANGE(2) = 2;
    d.UNA_TLOW(2, 2) = 600.0;
    d.UNA_THIGH(2, 2) = 2000.0;
    std::filesystem::remove(dir / "metafile.txt");
    start_metafile();
    records = plot(1, 300, 1000, 50, 1, 2);
    c = curves(records, 2)[0];
    std::vector<double> x;
    for (const auto& p : c) x.push_back(p.first);
    EXPECT_EQ(std::count(x.begin(), x.end(), 500.0), 0);
    EXPECT_EQ(std::count(x.begin(), x.end(), 550.0), 0);
    EXPECT_EQ(x.size(), 13u);
}

TEST_F(PropertyPlot, NoValueAtAllDrawsNoCurveAndNoKey) {
    kvtest::set_solid(d);
    kvtest::set_entry(d, 2, "EMPTY", {});
    d.UNA_NRANGE(2) = 0;  // the reference has no range
    ymin = -5.0f;
    ymax = 5.0f;
    const Records records = plot(2, 300, 1000, 10, 1, 2);
    EXPECT_EQ(ymin, -5.0f);  // the driver's range kept
    EXPECT_EQ(ymax, 5.0f);
    EXPECT_EQ(find(records, "YMIN")->values[0], -5.0);
    EXPECT_EQ(texts(records, "LABEL").size(), 3u);  // the box only
    EXPECT_NE(find(records, "LOGO"), nullptr);
}

TEST_F(PropertyPlot, TheExperimentalPointsOfItsFile) {
    kvtest::set_solid(d);
    test::write_file(dir / "cp.exp", "400 25 A\n600 26 C\nXXXX\n");
    exp_file = "cp.exp";
    Records records = plot(4, 300, 1000, 10);
    ASSERT_NE(find(records, "SYMBOL"), nullptr);
    EXPECT_EQ(find(records, "SYMBOL")->values, (std::vector<double>{400.0, 25.0, 0.4}));
    EXPECT_NE(find(records, "SYMBOL", 2), nullptr);
    // A file that does not exist is passed over quietly.
    exp_file = "none.exp";
    std::filesystem::remove(dir / "metafile.txt");
    start_metafile();
    screen_output();
    records = plot(4, 300, 1000, 10);
    EXPECT_EQ(find(records, "SYMBOL"), nullptr);
    EXPECT_EQ(screen_output(), "");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

}  // namespace
