// The replot of stored isopleths and triangular sections, on files written
// by hand from the record layouts: the frames (axes in the temperature unit
// chosen now, panel, stamp; triangle, title, compositions box), the joining
// of points into lines, the user labels, the contour values and valleys of
// a contour series, the missing files, and damaged files of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/replot.h"
#include "minimiser/phase_set_constraints.h"
#include "modules/calculation/module_state.h"
#include "platform/clock.h"
#include "plot/device_state.h"
#include "plot/plot_test_support.h"
#include "mapping/isopleth/diagram_page_test_support.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

/// One stored curve: its line, label phase, side lists and points.
struct Curve {
    int line = 1, zph = 1;
    std::vector<int> hi, lo;
    std::vector<std::pair<double, double>> points;
};

std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, " %.9g", v);
    return b;
}

std::string list(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += " " + std::to_string(i);
    return s;
}

void add(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

Lines curve_lines(const std::vector<Curve>& curves) {
    Lines l = {" " + std::to_string(curves.size())};
    for (const Curve& c : curves) {
        add(l, {number(c.line), number(c.zph), list({static_cast<int>(c.hi.size()), static_cast<int>(c.lo.size())}),
                list(c.hi), list(c.lo), number(static_cast<double>(c.points.size()))});
        for (const auto& [x, y] : c.points) l.push_back(number(x) + number(y));
    }
    return l;
}

/// A user label record "(G12.5,2X,G12.5,2X,A50)".
std::string label_line(double x, double y, const std::string& text) {
    char b[400];
    std::snprintf(b, sizeof b, "%12.5f  %12.5f  %-50s", x, y, text.c_str());
    return b;
}

Lines phases_and_stamp(int phases = 2) {
    Lines l = {"Active phases", " " + std::to_string(phases)};
    static const char* names[] = {"LIQUID", "FCC_A1", "BCT_A5"};
    for (int k = 1; k <= phases; ++k) {
        char b[40];
        std::snprintf(b, sizeof b, "%5d  %-20s", k, k <= 3 ? names[k - 1] : ("PHASE_" + std::to_string(k)).c_str());
        l.push_back(b);
    }
    add(l, {"10:11:12", "01-FEB-2026", "pbsn.mpi", "kv12.log"});
    return l;
}

/// An x-T isopleth of A and B: start group G1 (0.2, 0.8), end group G2
/// (0.6, 0.3), 400 to 650 K at 1E5 Pa; CURVES; LABELS (none: no label count).
Lines isopleth_file(const std::vector<Curve>& curves, const Lines& labels = {}, bool with_label_count = false,
                    const char* y_label = "Temperature", const char* fixed = "Pressure") {
    Lines l = {"Mole units", "New Isopleth T-x", " 2", "Composition", y_label, fixed, " 1E5",
               "G1",         "A",                " 0.2", "B",          " 0.8",  "G2",  "A",
               " 0.6",       "B",                " 0.3", " 0.0 1.0 400.0 650.0"};
    add(l, phases_and_stamp());
    add(l, curve_lines(curves));
    if (with_label_count || !labels.empty()) {
        l.push_back(" " + std::to_string(labels.size()));
        add(l, labels);
    }
    return l;
}

/// A block of the Pb-Sn-Bi section: WORD, the contour VALUE of the range
/// 1500 to 1800 in steps of 100 (an isotherm at VALUE when WORD is
/// "Isotherm"), N components (Pb, Sn, Bi, then others), the corners Pb, Sn, Bi.
Lines section_block(const std::string& word, double value, const std::vector<Curve>& curves, const Lines& labels = {},
                    int n = 3) {
    Lines l = {"Mole units", "Pb-Sn-Bi", " " + std::to_string(n), word, "Triangle", "Pressure", " 100000.0"};
    if (word.rfind("Isotherm", 0) == 0) add(l, {"Temperature", number(value)});
    else add(l, {" 1500.0 1800.0 100.0", number(value)});
    static const char* names[] = {"Pb", "Sn", "Bi", "Cu", "Ag"};
    for (int k = 0; k < 3; ++k) {
        l.push_back(names[k]);
        for (int i = 0; i < n; ++i) add(l, {names[i], i == k ? " 1.0" : " 0.0"});
    }
    l.push_back(" 0.0 1.3 1000.0 1100.0");
    add(l, phases_and_stamp(1));
    add(l, curve_lines(curves));
    l.push_back(" " + std::to_string(labels.size()));
    add(l, labels);
    return l;
}

/// The valleys block: valleys of (x1, y1, x2, y2) points.
Lines valleys_block(const std::vector<std::vector<std::array<double, 4>>>& valleys) {
    Lines l = {"Valleys", " " + std::to_string(valleys.size())};
    int v = 0;
    for (const auto& points : valleys) {
        add(l, {" " + std::to_string(++v), " 2", " 3", " " + std::to_string(points.size())});
        int j = 0;
        for (const auto& p : points)
            add(l, {" " + std::to_string(++j), " 1500.0", number(p[0]) + number(p[1]), number(p[2]) + number(p[3])});
    }
    return l;
}

/// The application-31 file of the checks: the contour blocks 1500, 1600,
/// 1700 and 1800 and the valleys (one of one point, one of three).
Lines contour_file() {
    Lines l;
    const Curve three{1, 1, {1}, {}, {{0.1, 0.1}, {0.2, 0.1}, {0.3, 0.1}}};
    const Curve five{2, 1, {1}, {}, {{0.1, 0.5}, {0.15, 0.5}, {0.2, 0.5}, {0.25, 0.5}, {0.3, 0.5}}};
    for (const double value : {1500.0, 1600.0, 1700.0, 1800.0}) add(l, section_block("Liquidus", value, {three, five}));
    add(l, valleys_block({{{0.5, 0.1, 0.5, 0.1}}, {{0.1, 0.2, 0.3, 0.2}, {0.3, 0.2, 0.5, 0.2}, {0.5, 0.2, 0.7, 0.2}}}));
    return l;
}

class Replot : public DiagramPageTest {
protected:
    void write(const std::string& name, const Lines& lines) {
        std::ofstream out(dir / name);
        for (const std::string& l : lines) out << l << '\n';
    }
    std::string results() {
        std::string s = unit_capture_end(RESULTS_UNIT);
        unit_capture_begin(RESULTS_UNIT);
        return s;
    }
    /// Opens NAME for reading, runs JOINUPDOTS on it with NEWDIAGRAM and MORE, closes it.
    bool join(const std::string& name, bool newdiagram, bool& more) {
        int unit = 0;
        EXPECT_FALSE(KALVOR_FXOPEN(unit, name, "SOR"));
        const bool ok = JOINUPDOTS(unit, newdiagram, more);
        FILE_CLOSE(unit);
        return ok;
    }
    /// The pen of R: "M" for a POSITN, "L" for a JOIN, in order.
    static std::string pen(const std::vector<MetafileRecord>& r) {
        std::string s;
        for (const MetafileRecord& x : r)
            if (x.keyword == "POSITN") s += 'M';
            else if (x.keyword == "JOIN") s += 'L';
        return s;
    }
    /// The units connected to a file of the replot ("run7.").
    static int result_units_open() {
        int open = 0;
        for (int unit = 0; unit <= MAX_UNIT; ++unit)
            open += unit_connected_name(unit).find("run7.") != std::string::npos ? 1 : 0;
        return open;
    }
};

// The isopleth's frame in the temperature unit chosen now: the y axis, its
// title, the reference component and the x axis, the panel and the stamp.
TEST_F(Replot, TheIsoplethFrameInEveryTemperatureUnit) {
    write("run7.iso", isopleth_file({{1, 1, {1}, {1, 2}, {{0.5, 0.5}, {0.55, 0.55}}}}));
    struct Case {
        int unit;
        const char* title;
        double low, high;  // 400 K and 650 K in the unit
    };
    const Case cases[] = {{1, "Temperature / K", 400, 650},
                          {2, "Temperature / C", 126.85, 376.85},
                          {3, "Temperature / R", 720, 1170},
                          {4, "Temperature / F", 260.33, 710.33}};
    std::vector<std::string> curve;
    for (const Case& c : cases) {
        unit_settings().TEMPERATURE_UNIT = c.unit;
        plot_recorder_attach();
        bool more = false;
        ASSERT_TRUE(join("run7.iso", true, more));
        const std::vector<MetafileRecord> r = records();
        EXPECT_EQ(of(r, "YANNOT").at(0).text, c.title);
        EXPECT_NEAR(of(r, "YMIN").at(0).values.at(0), c.low, 1e-3) << c.unit;
        EXPECT_NEAR(of(r, "YMAX").at(0).values.at(0), c.high, 1e-3) << c.unit;
        // A the reference: +0.4 against -0.5 for B.
        EXPECT_EQ(of(r, "XANNOT").at(0).text, "Amount of A / mol");
        EXPECT_NEAR(of(r, "XMIN").at(0).values.at(0), 0.2, 1e-6);
        EXPECT_NEAR(of(r, "XMAX").at(0).values.at(0), 0.6, 1e-6);
        expect_label(r, "|ICONSTRAINTS", 3.5, 96.5, 0.45);
        expect_label(r, "|IPressure 1E5 Pa", 3.5, 92, 0.4);
        expect_label(r, "|ICalculated 10:11:12 01-FEB-2026", 3.5, 7, 0.24);
        expect_label(r, "|IReplotted 09:05:07 05-MAR-2027", 3.5, 5.5);
        expect_label(r, "|IData pbsn.mpi", 3.5, 4);
        expect_label(r, "|IResults run7.iso", 3.5, 2.5);
        expect_label(r, "|ILog kv12.log", 3.5, 1);
        expect_label(r, "G1", 1, 87);
        expect_label(r, "|J0.8000", 6, 80);      // B of G1 at 85 - 2.5 * 2
        expect_label(r, "G2", 1, 74);            // 79 - 2.5 * 2
        expect_label(r, "|J0.3000", 6, 67);      // 77 - 2.5 * (2 + 2)
        expect_label(r, "|IG1", 0, 375);         // 400 - 250 / 10
        expect_label(r, "|IG2", 1, 375);
        EXPECT_TRUE(labels_with_text(r, "|ITemperature 1E5 / K").empty());
        // The curve in K whatever the axis shows: (0.55, 400 + 250 * 0.55 K).
        const std::vector<MetafileRecord> joins = of(r, "JOIN");
        EXPECT_NEAR(joins.back().values.at(0), 0.55, 1e-6);
        EXPECT_NEAR(joins.back().values.at(1), 537.5, 1e-3);
        std::vector<std::string> device;
        for (const std::string& line : plot_recorder_lines())
            if (line.rfind("LINE", 0) == 0) device.push_back(line);
        if (curve.empty()) curve = {device.back()};
        EXPECT_EQ(device.back(), curve[0]) << c.unit;
        // One blank line a diagram on the results listing.
        EXPECT_EQ(results(), "\n");
    }
}

// A pressure isopleth shows its temperature and no pressure; a volume one
// its volume; the y axis is not converted.
TEST_F(Replot, PressureAndVolumeIsopleths) {
    unit_settings().TEMPERATURE_UNIT = 2;
    write("p.iso", isopleth_file({}, {}, false, "Log Pressure", "Temperature"));
    write("v.iso", isopleth_file({}, {}, false, "Temperature", "Volume"));
    bool more = false;
    ASSERT_TRUE(join("p.iso", true, more));
    std::vector<MetafileRecord> r = records();
    expect_label(r, "|ITemperature 1E5 / K", 3.5, 92);
    EXPECT_TRUE(labels_with_text(r, "|IPressure 1E5 Pa").empty());
    EXPECT_EQ(of(r, "YANNOT").at(0).text, "Log10 (Pressure / Pa)");
    EXPECT_NEAR(of(r, "YMIN").at(0).values.at(0), 400, 1e-4);
    ASSERT_TRUE(join("v.iso", true, more));
    r = records();
    expect_label(r, "|IVolume 1E5 / m|53|6", 3.5, 92);
}

// Pen lifts by the gap and shape rules, on the unit square.
TEST_F(Replot, PointsAreJoinedByTheGapAndShapeRules) {
    struct Case {
        const char* what;
        int steps;
        std::vector<Curve> curves;
        const char* pen;
    };
    const Curve a{1, 1, {1, 2}, {3}, {{0.1, 0.1}, {0.19, 0.1}, {0.3, 0.1}}};
    const std::vector<Case> cases = {
        {"0.1 of the axis with 20 steps", 20, {a}, "MLM"},
        {"0.04 with 50 steps", 50, {a}, "MMM"},
        {"a stick is never broken", 50, {{1, -2, {}, {}, {{0.1, 0.1}, {0.9, 0.9}, {0.1, 0.9}}}}, "MLL"},
        {"-999 is broken", 50, {{1, -999, {}, {}, {{0.1, 0.1}, {0.9, 0.9}}}}, "MM"},
        {"a first curve of line 0 starts drawn", 20, {{0, 1, {}, {}, {{0.1, 0.1}, {0.15, 0.1}}}}, "LL"},
        {"exchanged lists join", 20, {a, {1, 1, {3}, {1, 2}, {{0.32, 0.12}, {0.35, 0.12}}}}, "MLMLL"},
        {"the same lists join", 20, {{1, 1, {1, 2}, {3}, {{0.1, 0.1}}}, {1, 1, {1, 2}, {3}, {{0.15, 0.1}}}}, "ML"},
        {"another line lifts", 20, {{1, 1, {1, 2}, {3}, {{0.1, 0.1}}}, {2, 1, {1, 2}, {3}, {{0.15, 0.1}}}}, "MM"},
        {"another label phase lifts", 20, {{1, 1, {1}, {3}, {{0.1, 0.1}}}, {1, 2, {1}, {3}, {{0.15, 0.1}}}}, "MM"},
        {"other lists: on in the same direction", 20,
         {{1, 1, {1}, {3}, {{0.1, 0.1}, {0.15, 0.1}}}, {1, 1, {2}, {3}, {{0.2, 0.1001}}}}, "MLL"},
        {"other lists: turning back lifts", 20,
         {{1, 1, {1}, {3}, {{0.1, 0.1}, {0.15, 0.1}}}, {1, 1, {2}, {3}, {{0.12, 0.12}}}}, "MLM"},
        // After a line's first curve of one point (an edge point beside a
        // band too thin to resolve) the direction is the next curve's,
        // whatever lies before the line.
        {"a one-point first curve joins a next curve in line", 20,
         {{1, 6, {2, 7}, {2, 6}, {{0.001, 0.4169}}}, {1, 6, {2, 7}, {2, 6, 7}, {{0.026, 0.3722}, {0.0312, 0.3656}}}},
         "MLL"},
        {"... after a line that points elsewhere", 20,
         {{1, 1, {1}, {3}, {{0.5, 0.1}, {0.58, 0.1}}},
          {2, 1, {1}, {3}, {{0.1, 0.2}}},
          {2, 1, {2}, {3}, {{0.12, 0.16}, {0.14, 0.12}}}},
         "MLMLL"},
        {"... not one that turns, however short its first step", 20,
         {{1, 1, {1}, {3}, {{0.533, 0.208}}}, {1, 1, {2}, {3}, {{0.5499, 0.1213}, {0.5577, 0.1213}}}}, "MML"},
        {"... nor a curve of one point", 20, {{1, 1, {1}, {3}, {{0.1, 0.2}}}, {1, 1, {2}, {3}, {{0.12, 0.16}}}}, "MM"},
        {"a line from x 0 goes on in its direction", 20,
         {{1, 1, {1}, {3}, {{0.0, 0.1}, {0.05, 0.1}}}, {1, 1, {2}, {3}, {{0.1, 0.1001}}}}, "MLL"},
    };
    for (const Case& c : cases) {
        calculation_conditions().NUMBER_OF_GROUP_STEPS = c.steps;
        write("j.iso", isopleth_file(c.curves));
        PSPACE(0.0f, 1.0f, 0.0f, 1.0f);
        records();
        bool more = false;
        ASSERT_TRUE(join("j.iso", false, more)) << c.what;
        const std::vector<MetafileRecord> r = records();
        EXPECT_EQ(pen(r), c.pen) << c.what;
        // Every position is the point's: y 400 + 250 t.
        std::size_t k = 0;
        for (const Curve& curve : c.curves)
            for (const auto& [x, y] : curve.points) {
                while (k < r.size() && r[k].keyword != "POSITN" && r[k].keyword != "JOIN") ++k;
                ASSERT_LT(k, r.size()) << c.what;
                EXPECT_NEAR(r[k].values.at(0), x, 1e-6) << c.what;
                EXPECT_NEAR(r[k].values.at(1), 400 + 250 * y, 1e-3) << c.what;
                ++k;
            }
    }
}

// A curve record of no point (as a pass limit left them at the end of a
// line) is named on the results listing and the screen and passed over:
// the curve after it continues the one before, and the rest is drawn.
TEST_F(Replot, ACurveWithoutAPointIsNamedAndPassedOver) {
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 20;
    const Curve a{1, 1, {1, 2}, {3}, {{0.1, 0.1}, {0.15, 0.1}}}, none{2, 1, {1}, {2}, {}};
    const Curve b{1, 1, {1, 2}, {3}, {{0.2, 0.1}, {0.25, 0.1}}};
    write("e.iso", isopleth_file({a, none, b}));
    PSPACE(0.0f, 1.0f, 0.0f, 1.0f);
    records();
    bool more = false;
    ASSERT_TRUE(join("e.iso", false, more));
    EXPECT_EQ(pen(records()), "MLLL");
    const std::string screen = unit_capture_end(SCREEN);
    unit_capture_begin(SCREEN);
    for (const std::string& out : {screen, results()})
        EXPECT_NE(out.find("e.iso: curve 2 (record 41) has no point and is passed over"), std::string::npos)
            << out;
}

// The user labels of a cursor's file, in the y range of the diagram; a
// file of the writer of finished mappings (no label count) ends normally,
// and so does a label count of 0.
TEST_F(Replot, UserLabels) {
    const Curve a{1, 1, {1}, {2}, {{0.1, 0.1}, {0.2, 0.1}}};
    write("l.iso", isopleth_file({a}, {label_line(0.25, 0.5, "|ILIQUID"), label_line(0.75, 0.2, "A + B")}));
    bool more = false;
    ASSERT_TRUE(join("l.iso", false, more));
    std::vector<MetafileRecord> r = records();
    expect_label(r, "|ILIQUID", 0.25, 525, 0.3);
    expect_label(r, "A + B", 0.75, 450, 0.3);
    for (const bool count : {false, true}) {
        write("n.iso", isopleth_file({a}, {}, count));
        ASSERT_TRUE(join("n.iso", false, more));
        EXPECT_EQ(unit_capture_end(SCREEN), "");
        unit_capture_begin(SCREEN);
    }
}

// Triangular frames: the application titles, no constraints panel, the box
// of the block's components (3 here, while the system has 4).
TEST_F(Replot, TriangularFrames) {
    system_definition().NUMBER_OF_COMPONENTS = 4;
    system_definition().COMPONENT_NAME(4) = "Cu";
    system_definition().COMPONENT_CLASS(4) = 1;
    struct Case {
        const char* word;
        const char* title;
    };
    const Case cases[] = {{"Isotherm    ", "Application - 20 - new_trisect"},
                          {"Solidus     ", "Application - 31 - Solidus"},
                          {"Liquidus    ", "Application - 31 - Liquidus"},
                          {"Liquidusmisc", "Application - 31 - Liquidus-misc"}};
    for (const Case& c : cases) {
        write("run7.tri", section_block(c.word, 1500, {}));
        bool more = false;
        ASSERT_TRUE(join("run7.tri", true, more)) << c.word;
        const std::vector<MetafileRecord> r = records();
        expect_label(r, c.title, 12, 95, 0.25);
        EXPECT_TRUE(labels_with_text(r, "|ICONSTRAINTS").empty());
        expect_label(r, "Calculated 10:11:12 01-FEB-2026", 12, 93);
        expect_label(r, "Replotted 09:05:07 05-MAR-2027", 12, 91);
        expect_label(r, "Results run7.tri", 12, 87);
        // The box: rows at 68.5 - 2 c for c = 1..3, none for Cu.
        EXPECT_TRUE(has_label(r, "Pb", 0.4, 66.5));
        EXPECT_TRUE(has_label(r, "Bi", 0.4, 62.5));
        EXPECT_TRUE(labels_with_text(r, "Cu").empty());
        // NUMBER_OF_STEPS is unset: one line says that the gap limit takes 20 steps.
        EXPECT_EQ(results(), "\n" + write_list({"NUMBER_OF_STEPS is unset or below 1: the replot takes 20 steps"}) + "\n")
            << c.word;
        const MOD_GRAPHICS& g = mod_graphics();
        EXPECT_FLOAT_EQ(g.XMAX, 130.0f);
        EXPECT_FLOAT_EQ(g.YMAX, 100.0f);
    }
}

// On a section the next curve of a line is drawn to within the gap, also
// after the line's first curve of one point, the first of the file.
TEST_F(Replot, ASectionLineJoinsItsCurves) {
    PUTNUM("NUMBER_OF_STEPS", 20);
    write("o.tri", section_block("Isotherm", 400,
                                 {{1, 1, {1}, {3}, {{0.1, 0.1}}}, {1, 1, {2}, {3}, {{0.12, 0.1}, {0.14, 0.1}}},
                                  {1, 1, {2, 4}, {3}, {{0.2, 0.1}}}}));
    bool more = false;
    ASSERT_TRUE(join("o.tri", false, more));
    EXPECT_EQ(pen(records()), "MLLL");
}

// The gap limit of a section: 400 units over the steps, 20 steps when
// "NUMBER_OF_STEPS" is unset or below 1.
TEST_F(Replot, TheGapLimitOfASection) {
    // (0.1, 0.1) to (0.25, 0.1): 15 units along the base.
    const Curve c{1, 1, {}, {}, {{0.1, 0.1}, {0.25, 0.1}}};
    write("g.tri", section_block("Isotherm", 400, {c}));
    struct Case {
        double steps;  // 0: unset
        const char* pen;
    };
    for (const Case& k : {Case{0, "ML"}, Case{0.5, "ML"}, Case{20, "ML"}, Case{26, "ML"}, Case{27, "MM"}, Case{40, "MM"}}) {
        user_variables() = USER_VARIABLES{};
        if (k.steps != 0) PUTNUM("NUMBER_OF_STEPS", k.steps);
        bool more = false;
        ASSERT_TRUE(join("g.tri", false, more));
        EXPECT_EQ(pen(records()), k.pen) << k.steps;
        EXPECT_TRUE(results().empty());
        // A new diagram says that it took 20 steps.
        ASSERT_TRUE(join("g.tri", true, more));
        records();
        EXPECT_EQ(results().find("NUMBER_OF_STEPS is unset or below 1") != std::string::npos, k.steps < 1) << k.steps;
    }
}

// Application 31's file read in one pass of calls: MORE after each block,
// the contour values, the valleys, every vertex a point of the file.
TEST_F(Replot, AContourSeriesAndItsValleys) {
    PUTNUM("NUMBER_OF_STEPS", 20);
    write("run7.tri", contour_file());
    int unit = 0;
    ASSERT_FALSE(KALVOR_FXOPEN(unit, "run7.tri", "SOR"));
    bool more = false;
    std::vector<bool> announced;
    bool first = true;
    do {
        ASSERT_TRUE(JOINUPDOTS(unit, first, more));
        announced.push_back(more);
        first = false;
    } while (more && announced.size() < 10);
    std::string rest;
    EXPECT_LT(unit_read_line(unit, rest), 0);  // the valleys were the end
    FILE_CLOSE(unit);
    EXPECT_EQ(announced, (std::vector<bool>{true, true, true, false}));
    const std::vector<MetafileRecord> r = records();
    // The five-point piece of each block: its value at point 3, (0.2, 0.5)
    // = (12 + 100 (0.2 + 0.25), 12 + 43.30127), one unit to the right; the
    // three-point piece gets none.
    for (const char* value : {"|J1500", "|J1600", "|J1700", "|J1800"}) {
        expect_label(r, value, 58.0, 55.30127, 0.2);
    }
    // The valleys: style 4, then the three midpoints (0.2, 0.2), (0.4, 0.2),
    // (0.6, 0.2): a move and two lines; the one-point valley draws nothing.
    std::size_t k = r.size();
    while (k > 0 && r[k - 1].keyword != "POSITN") --k;
    ASSERT_GT(k, 0u);
    const std::vector<MetafileRecord> tail(r.begin() + static_cast<long>(k) - 1, r.end());
    EXPECT_EQ(pen(tail), "MLL");
    const double xs[] = {42.0, 62.0, 82.0};  // 12 + 100 (x + 0.2 / 2)
    std::size_t v = 0;
    for (const MetafileRecord& x : tail)
        if (x.keyword == "POSITN" || x.keyword == "JOIN") {
            EXPECT_NEAR(x.values.at(0), xs[v], 1e-4);
            EXPECT_NEAR(x.values.at(1), 12 + 86.60254 * 0.2, 1e-4);
            ++v;
        }
    const std::vector<MetafileRecord> styles = of(r, "HRDLIN");
    EXPECT_EQ(styles.back().values.at(0), 4);
}

// Contour values: a piece of three points or fewer gets none, the value is
// truncated toward zero, and a piece of 600 points is labelled at the
// middle of the 500 kept.
TEST_F(Replot, ContourValuesOfPieces) {
    PUTNUM("NUMBER_OF_STEPS", 20);
    // Two curves of 300 points that join into one piece of 600.
    Curve first{1, 1, {1}, {}, {}}, second{1, 1, {1}, {}, {}};
    for (int j = 0; j < 300; ++j) first.points.push_back({0.001 * j, 0.2});
    for (int j = 300; j < 600; ++j) second.points.push_back({0.001 * j, 0.2});
    struct Case {
        double value;
        std::vector<Curve> curves;
        const char* text;
        int labels;
        double x, y;  // triangle fractions of the labelled point
    };
    const std::vector<Case> cases = {
        {1500, {{1, 1, {}, {}, {{0.1, 0.1}, {0.2, 0.1}, {0.3, 0.1}}}}, "|J1500", 0, 0, 0},
        {-1500.7, {{1, 1, {}, {}, {{0.1, 0.1}, {0.15, 0.1}, {0.2, 0.1}, {0.25, 0.1}}}}, "|J-1500", 1, 0.15, 0.1},
        {1550.9, {first, second}, "|J1550", 1, 0.001 * 249, 0.2},
    };
    for (const Case& c : cases) {
        write("c.tri", section_block("Liquidus", c.value, c.curves));
        bool more = false;
        ASSERT_TRUE(join("c.tri", true, more));
        const std::vector<MetafileRecord> r = records();
        const std::vector<MetafileRecord> found = labels_with_text(r, c.text);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(c.labels)) << c.text;
        if (c.labels == 0) continue;
        EXPECT_NEAR(found[0].values.at(0), 12 + 100 * (c.x + c.y / 2) + 1, 1e-3) << c.text;
        EXPECT_NEAR(found[0].values.at(1), 12 + 86.60254 * c.y, 1e-3) << c.text;
    }
}

// The capacities a file may fill: 750 phases and 56 entries a side list.
TEST_F(Replot, FilesAtTheCapacities) {
    std::vector<int> side;
    for (int j = 1; j <= 56; ++j) side.push_back(j);
    Lines l = isopleth_file({{1, 1, side, side, {{0.1, 0.1}, {0.15, 0.1}}}});
    Lines phases = phases_and_stamp(750);
    // Put the 750 phases in place of the file's two.
    const auto at = std::find(l.begin(), l.end(), "Active phases");
    l.erase(at, at + 8);
    l.insert(l.begin() + 18, phases.begin(), phases.end());
    write("cap.iso", l);
    bool more = false;
    ASSERT_TRUE(join("cap.iso", false, more));
    EXPECT_EQ(pen(records()), "ML");
    EXPECT_EQ(unit_capture_end(SCREEN), "");
    unit_capture_begin(SCREEN);
}

// The driver's steps: print levels, missing files, the page ended.
TEST_F(Replot, TheJoinUpSteps) {
    std::int32_t ierr = -1;
    SET_PRINT_LEVEL(0);
    NEWISOJOINUP(ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(PRINT_LEVEL(), -3);
    bool more = false;
    NEWTRISECTJOINUP(0, true, more, ierr);
    EXPECT_EQ(ierr, 0);

    SET_PRINT_LEVEL(-2);
    plot_recorder_attach();
    NEWISOJOINUP(ierr);
    EXPECT_EQ(ierr, 1);
    replot_isopleth_file();
    const std::string failed = write_list({" ***FAILED TO OPEN FILE *.iso"}) + "\n";
    EXPECT_EQ(results(), failed);
    EXPECT_EQ(screen_output(), failed);
    replot_section_file(31);
    EXPECT_EQ(screen_output(), " ERROR: UNABLE TO OPEN FILE *.tri\n");
    EXPECT_TRUE(plot_recorder_lines().empty());
    EXPECT_TRUE(records().empty());

    write("run7.iso", isopleth_file({{1, 1, {1}, {2}, {{0.1, 0.1}, {0.2, 0.1}}}}));
    NEWISOJOINUP(ierr);
    EXPECT_EQ(ierr, 2);
    EXPECT_EQ(plot_recorder_lines().back(), "PAGE_END");
    EXPECT_EQ(PRINT_LEVEL(), -2);
    write("run7.tri", contour_file());
    plot_recorder_attach();
    replot_section_file(31);
    EXPECT_EQ(plot_recorder_lines().back(), "PAGE_END");
    EXPECT_EQ(labels_with_text(records(), "|J1800").size(), 1u);
    EXPECT_EQ(screen_output(), "");
}

// Numbers that no diagram holds end the drawing at their record: a point
// or a label beyond 1000 times the axis, a head amount beyond 1E30.
TEST_F(Replot, NumbersBeyondTheDiagram) {
    const Curve a{1, 3, {1, 2}, {2}, {{0.1, 0.1}, {0.2, 0.15}, {0.3, 0.2}}};
    const Lines good = isopleth_file({a}, {label_line(0.25, 0.5, "|ILIQUID")});
    const std::size_t point = static_cast<std::size_t>(std::find(good.begin(), good.end(), number(0.2) + number(0.15)) -
                                                       good.begin());
    struct Case {
        std::size_t line;
        std::string text, problem;
    };
    const Case cases[] = {{point, " 1E300 0.15", "a point lies beyond the diagram"},
                          {point, " 0.2 -1001", "a point lies beyond the diagram"},
                          {good.size() - 1, " 1.0000E+300       0.50000  X", "a label lies beyond the diagram"},
                          {9, " 1E300", "a number of the head is beyond 1E30"}};
    for (const Case& c : cases) {
        Lines lines = good;
        lines[c.line] = c.text;
        write("run7.iso", lines);
        bool more = false;
        EXPECT_FALSE(join("run7.iso", false, more)) << c.text;
        const std::string said = screen_output();
        const std::size_t record = c.line == 9 ? 18 : c.line + 1;  // the head is checked after its last record
        EXPECT_NE(said.find("run7.iso ended at record " + std::to_string(record) + ": " + c.problem), std::string::npos)
            << c.text << "\n" << said;
        EXPECT_TRUE(results().find(c.problem) != std::string::npos);
        records();
    }
}

/// Every damaged form of LINES: each prefix cut at a line end, each line
/// deleted, each line doubled, each count replaced by -5, 99999999 and text.
std::vector<std::pair<std::string, Lines>> damaged_forms(const Lines& lines) {
    std::vector<std::pair<std::string, Lines>> forms;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        forms.push_back({"cut after " + std::to_string(k), Lines(lines.begin(), lines.begin() + static_cast<long>(k))});
        Lines deleted = lines;
        deleted.erase(deleted.begin() + static_cast<long>(k));
        forms.push_back({"line " + std::to_string(k + 1) + " deleted", deleted});
        Lines doubled = lines;
        doubled.insert(doubled.begin() + static_cast<long>(k), lines[k]);
        forms.push_back({"line " + std::to_string(k + 1) + " doubled", doubled});
        const std::string& l = lines[k];
        const bool count = l.size() > 1 && l[0] == ' ' && l.find_first_not_of("0123456789", 1) == std::string::npos;
        if (!count) continue;
        for (const char* bad : {" -5", " 99999999", " many"}) {
            Lines changed = lines;
            changed[k] = bad;
            forms.push_back({"line " + std::to_string(k + 1) + " as" + bad, changed});
        }
    }
    return forms;
}

// Damaged files are refused with one line naming the file and the record
// and draw nothing, or end normally where only the label block is cut; no
// unit is left open and nothing is drawn beyond the page. The files: those of the
// bundled isopleth and section macros, a cursor's isopleth with a label,
// and the contour series with its valleys.
TEST_F(Replot, DamagedFiles) {
    SET_PRINT_LEVEL(-2);
    PUTNUM("NUMBER_OF_STEPS", 50);
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 50;
    const auto fixture = [](const char* name) { return lines_of(read_file(std::string(KV_TEST_DATA) + "/" + name)); };
    const Curve a{1, 3, {1, 2}, {2}, {{0.1, 0.1}, {0.2, 0.15}, {0.3, 0.2}}};
    const Curve b{2, -2, {}, {}, {{0.5, 0.0}, {0.5, 0.3}}};
    struct Case {
        const char* what;
        Lines lines;
        int app;
        std::size_t labels;  // the records of the label block at the end
    };
    const Case cases[] = {{"the bundled isopleth", fixture("pbsn_isopleth.iso"), 14, 1},
                          {"the bundled section", fixture("pbsnbi_section.tri"), 20, 1},
                          {"a labelled isopleth", isopleth_file({a, b}, {label_line(0.25, 0.5, "|ILIQUID")}), 14, 2},
                          {"the contour series", contour_file(), 31, 0}};
    metafile_lines();  // the recorder alone
    // Some thousand files are written and read: in memory where the machine has a
    // folder there, else in the test's folder.
    std::filesystem::path folder = dir;
    std::error_code error;
    const std::filesystem::path memory = std::filesystem::path("/dev/shm") / dir.filename();
    if (std::filesystem::create_directory(memory, error)) folder = memory;
    struct Remove {
        std::filesystem::path path;
        ~Remove() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } remove{folder == memory ? memory : std::filesystem::path()};
    calculation_conditions().RESULTS_FILE_NAME = (folder / "run7.mpr").string();
    for (const Case& c : cases) {
        const bool section = c.app == 20 || c.app == 31;
        const std::string name = section ? "run7.tri" : "run7.iso";
        ASSERT_GT(c.lines.size(), 40u) << c.what;
        for (const auto& [what, lines] : damaged_forms(c.lines)) {
            SCOPED_TRACE(std::string(c.what) + ", " + what);
            {
                std::ofstream out(folder / name);
                for (const std::string& l : lines) out << l << '\n';
            }
            plot_recorder_attach();
            if (section) replot_section_file(c.app);
            else replot_isopleth_file();
            const std::string screen = screen_output();
            results();
            const bool reported = screen.find("Replot of ") != std::string::npos &&
                                  screen.find(name + " ended at record ") != std::string::npos;
            if (what.rfind("cut after", 0) == 0) {
                // Only the cut before the label block ends normally.
                if (c.labels > 0 && lines.size() == c.lines.size() - c.labels) {
                    EXPECT_EQ(screen, "");
                } else {
                    EXPECT_TRUE(reported) << screen;
                }
            } else {
                EXPECT_TRUE(screen.empty() || (reported && std::count(screen.begin(), screen.end(), '\n') == 1))
                    << screen;
            }
            // A reported file draws nothing; any other ends its page.
            const std::vector<std::string> drawn = plot_recorder_lines();
            if (reported) {
                EXPECT_TRUE(drawn.empty()) << drawn.size() << " lines drawn, the first " << drawn.front();
            } else {
                ASSERT_FALSE(drawn.empty());
                EXPECT_EQ(drawn.back(), "PAGE_END");
            }
            for (const PlotEvent& e : plot_recorder_events(PlotEvent::Kind::LINE))
                for (const PlotPoint& p : e.points)
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 2 && std::fabs(p.y) < 2);
            EXPECT_EQ(result_units_open(), 0);
        }
    }
}

}  // namespace
}  // namespace kv::test
