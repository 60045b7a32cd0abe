// Application 19 on the ideal A-B-C system (corners pure A, B, C) with a
// stub boundary finder that puts one boundary at the middle of every scan
// line, between {1} and {1, 2}: the refusals and limits, the ".con" file,
// the cursor step and the replot.
#include "mapping/applications/phase_contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "mapping/applications/section_test_support.h"
#include "mapping/contours/contour_file.h"
#include "mapping/contours/contour_scan.h"
#include "mapping/stored_results/stored_diagrams.h"

namespace kv::test {
namespace {

int g_searches = 0;

void put_set(PHASE_SETS& s, int field, const std::vector<int>& phases) {
    s(1, static_cast<std::size_t>(field)) = static_cast<int>(phases.size());
    for (std::size_t j = 0; j < phases.size(); ++j) s(j + 2, static_cast<std::size_t>(field)) = phases[j];
}

void one_boundary(int, int, double, double, double, int, int, double, double&, double&, int& ifail, int& ierr) {
    ++g_searches;
    // The active copy of the phase kinds, as building the active system makes it.
    LIQUIDUS_PHASE_SETS& k = liquidus_phase_sets();
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i) k.KIND_ACT(static_cast<std::size_t>(i)) = k.KIND_INIT(i);
    BOUNDARY_SET_STORE& b = boundary_set_store();
    for (int f = 1; f <= 3; ++f)
        for (PHASE_SETS* s : {&b.CURRENT_SETS, &b.LOW_SIDE_SETS, &b.HIGH_SIDE_SETS}) put_set(*s, f, {});
    put_set(b.CURRENT_SETS, 1, {1});
    put_set(b.LOW_SIDE_SETS, 1, {1});
    put_set(b.CURRENT_SETS, 2, {1, 2});
    put_set(b.HIGH_SIDE_SETS, 2, {1, 2});
    b.CURRENT_VALUES(1) = 1500.0;
    ifail = 0;
    ierr = 0;
}

class PhaseContours : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        load_ideal_abc_corners();
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_VARIABLE = -1;
        c.RANGE_POINT_COUNT = 1;
        set_range(1000.0, 1020.0, 10.0);
        SET_PRINT_LEVEL(0);
        PUTNUM("APPLICATION_CODE", 19.0);
        PUTNUM("Defn_Method", 2.0);
        PUTNUM("liq_solidus", 1.0);
        PUTCHR("Liq_Phs_Nos", "1");
        PUTNUM("NUMBER_OF_STEPS", 6.0);
        g_searches = 0;
        contour_curves() = CONTOUR_CURVES{};
        contour_labels() = CONTOUR_LABELS{};
        set_boundary_finder(one_boundary);
        // The active system the finder's calculations leave.
        COMPUTE_EQUILIBRIUM();
    }
    void TearDown() override {
        set_boundary_finder(nullptr);
        contour_curves() = CONTOUR_CURVES{};
        contour_labels() = CONTOUR_LABELS{};
        SectionTest::TearDown();
    }
    static void set_range(double start, double end, double tolerance) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_START = start;
        c.RANGE_END = end;
        c.RANGE_TOLERANCE = tolerance;
    }
    std::vector<std::string> con(const char* name = "def.con") const {
        return text_lines(read_file(dir_ / name));
    }
    // The records after the phase list: time, date, data, log, then the curves.
    static std::size_t curve_count_line(const std::vector<std::string>& l) {
        const std::size_t phases = 9 + 3 * (1 + 2 * 3) + 2;  // records 1 to 15
        return phases + 1 + static_cast<std::size_t>(std::stoi(l[phases])) + 4;
    }
};

TEST_F(PhaseContours, RefusalsEndTheRunWithoutAFile) {
    struct Case {
        const char* name;
        const char* variable;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {"101 lines", "NUMBER_OF_STEPS", 101.0, "Fail, number_of_steps > 100"},
        {"no lines", "NUMBER_OF_STEPS", 0.0, "Fail, number_of_steps < 0 or undefined"},
        {"kind 3", "liq_solidus", 3.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double kept = GETNUM(c.variable);
        PUTNUM(c.variable, c.value);
        run();
        expect_refused(c.message);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "def.con"));
        PUTNUM(c.variable, kept);
    }
    // "Specify_Phase_Type" 2 leaves the method undefined.
    PUTNUM("Defn_Method", -1234567.0);
    PUTNUM("Specify_Phase_Type", 2.0);
    run();
    expect_refused(" defn_method wrong");
    PUTNUM("Defn_Method", 2.0);
    // A piece with a letter: the failure line alone, 2600 in the error code.
    PUTCHR("Liq_Phs_Nos", "1x");
    command_state().ERROR_CODE = 0;
    run();
    expect_refused("");
    EXPECT_EQ(command_state().ERROR_CODE, 2600);
    EXPECT_FALSE(has(results_, "liq_phs_nos"));
    command_state().ERROR_CODE = 0;
    PUTCHR("Liq_Phs_Nos", "1");
    // An unset group: the failure line alone.
    PUTCHR("GROUP_TOP", "D");
    run();
    expect_refused("");
    PUTCHR("GROUP_TOP", "B");
    // An unset range: the message on the screen only.
    set_range(1000.0, 1020.0, -1234567.0);
    run();
    EXPECT_TRUE(has(screen_, " Temperature range not defined"));
    EXPECT_FALSE(has(results_, "Temperature range not defined"));
    expect_refused("");
    // 1000 to 1550 by 10 is 56 levels.
    set_range(1000.0, 1550.0, 10.0);
    run();
    expect_refused("Fail, more than 55 contours requested");
    EXPECT_EQ(g_searches, 0);
}

TEST_F(PhaseContours, FiftyFiveLevelsRunAndAreStored) {
    set_range(1000.0, 1540.0, 10.0);
    PUTNUM("refine", 0.0);
    run();
    // Two sweeps of six lines per level, one boundary on each.
    EXPECT_EQ(g_searches, 55 * 12);
    const std::vector<std::string> l = con();
    ASSERT_GT(l.size(), 30u);
    EXPECT_EQ(l[8], " 1000.0 1540.0 10.0");
    const std::size_t curves = curve_count_line(l);
    EXPECT_EQ(l[curves], " 55");
    // The last level's curve: phases from 54001, and the tolerance put back.
    EXPECT_TRUE(has(read_file(dir_ / "def.con"), " 54001"));
    EXPECT_DOUBLE_EQ(calculation_conditions().RANGE_TOLERANCE, 10.0);
}

TEST_F(PhaseContours, TheContourFileRecords) {
    calculation_conditions().RESULTS_FILE_NAME = "alloy.mpr";
    PUTNUM("refine", 0.0);
    run();
    const std::vector<std::string> l = con("alloy.con");
    ASSERT_GT(l.size(), 40u);
    EXPECT_EQ(l[0], " 2");
    EXPECT_EQ(l[1], " 6");
    EXPECT_EQ(l[2], " 6");
    EXPECT_EQ(l[3], padded_text("Liquidus contours A-B-C", 80));
    EXPECT_EQ(l[4], " 3");
    EXPECT_EQ(l[5], "Liqcont");
    EXPECT_EQ(l[6], "Triangle");
    EXPECT_EQ(l[8], " 1000.0 1020.0 10.0");
    EXPECT_EQ(l[9], "A");
    EXPECT_EQ(l[10], "A");
    EXPECT_EQ(l[11], " 1.0");
    EXPECT_EQ(l[12], "B");
    EXPECT_EQ(l[13], " 0.0");
    EXPECT_EQ(l[30], " 0.12 1.1 1010.0 1100.0");
    EXPECT_EQ(l[31], "Active phases");
    EXPECT_EQ(l[32], " 1");
    EXPECT_EQ(l[33], "    1  IDEAL               ");
    const std::size_t c = curve_count_line(l);
    // Three levels, one curve each of 12 points; sides {1} and {1, 2}, the
    // solid entry 2 (phase 1 is the liquid).
    ASSERT_EQ(l[c], " 3");
    EXPECT_EQ(l[c + 1], " 1 2");
    EXPECT_EQ(l[c + 2], " 1");
    EXPECT_EQ(l[c + 3], " 1 2");
    EXPECT_EQ(l[c + 4], " 1");
    EXPECT_EQ(l[c + 5], " 2");
    EXPECT_EQ(l[c + 6], " 12");
    // First point: sweep 1, line t = 0, f = 0.5: plot (37, 55.30127).
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(read_list(l[c + 7], {x, y}).status, READ_OK);
    EXPECT_NEAR(x, 0.37f, 1e-5f);
    EXPECT_NEAR(y, 1055.30127f, 1e-3f);
    EXPECT_EQ(l[c + 21], " 1001 1002");  // the second level
    EXPECT_EQ(l.back(), " 0");                   // no labels
}

TEST_F(PhaseContours, ASolidusRunWritesNoSolidEntries) {
    PUTNUM("liq_solidus", 2.0);
    PUTNUM("refine", 0.0);
    set_range(1000.0, 1000.0, 10.0);
    run();
    EXPECT_TRUE(has(results_, " Solidus surface requested"));
    const std::vector<std::string> l = con();
    EXPECT_EQ(l[3].substr(0, 23), "Solidus contours A-B-C ");
    EXPECT_EQ(l[5], "Solcont");
    const std::size_t c = curve_count_line(l);
    ASSERT_EQ(l[c], " 1");
    EXPECT_EQ(l[c + 3], " 1 2");
    EXPECT_EQ(l[c + 4], " 12");
}

TEST_F(PhaseContours, AStartAboveTheEndStoresNoCurve) {
    set_range(1100.0, 1000.0, 10.0);
    run();
    EXPECT_EQ(g_searches, 0);
    const std::vector<std::string> l = con();
    const std::size_t c = curve_count_line(l);
    ASSERT_EQ(l.size(), c + 2);
    EXPECT_EQ(l[c], " 0");
    EXPECT_EQ(l[c + 1], " 0");
}

TEST_F(PhaseContours, TheCursorStep) {
    set_keyboard_terminal_check([] { return true; });
    PUTNUM("refine", 0.0);
    set_range(1234.9, 1234.9, 10.0);
    // "E" outside, then two E at one height (no zoom), then a zoom from the
    // apex half-way down; "T" at (62, 40); "L" twice at (62, 40.8675); "A".
    run("E 0 0\nE 62 60\nE 40 60\nE 62 98\nE 62 55.30127\nT 62 40\nL 62 40.8675\nL 62 40.8675\nA\n");
    // The level on 6 lines, then the zoomed scan on 24: lines 16, 64, ..., 352.
    EXPECT_EQ(g_searches, 12 + 2 * 8);
    const std::vector<std::string> l = con();
    EXPECT_EQ(l[1], " 24");
    const std::vector<ContourLabel>& labels = contour_labels().LABELS;
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].TEXT.trimmed(), "|I1234");
    EXPECT_EQ(labels[1].TEXT.trimmed(), "|IIDEAL");
    const std::string& first = l[l.size() - 2];
    EXPECT_EQ(first.substr(0, 28), " 0.62000        1040.0      ");
    EXPECT_EQ(first.size(), 28u + 50u);
    EXPECT_EQ(first.substr(28, 6), "|I1234");
    // The zoomed points lie in the upper half of the triangle (y >= 55.3).
    for (const ContourCurve& curve : contour_curves().CURVES)
        for (std::size_t k = 48; k < curve.POINTS.size(); ++k) EXPECT_GE(curve.POINTS[k][1], 1055.2f);
}

TEST_F(PhaseContours, BatchModeAcceptsEachLevelAtOnce) {
    command_state().BATCH_MODE = KV_TRUE;
    PUTNUM("refine", 0.0);
    run("T 62 40\n");
    EXPECT_EQ(g_searches, 36);
    EXPECT_TRUE(contour_labels().LABELS.empty());
    EXPECT_EQ(con().back(), " 0");
}

TEST_F(PhaseContours, LabelsBeyondFiftyCharactersAndTheTable) {
    const std::string long_text = "|I" + std::string(49, 'x');
    ASSERT_TRUE(store_contour_label(62.0f, 40.0f, long_text));
    EXPECT_EQ(contour_labels().LABELS[0].TEXT.view(), long_text.substr(0, 50));
    for (int k = 1; k < CONTOUR_LABELS::MAX_LABELS; ++k) ASSERT_TRUE(store_contour_label(1.0f, 1.0f, "|I1"));
    EXPECT_FALSE(store_contour_label(1.0f, 1.0f, "|I1"));
    EXPECT_EQ(contour_labels().LABELS.size(), 40u);
}

TEST_F(PhaseContours, TheReplotDrawsTheStoredFile) {
    SET_PRINT_LEVEL(-2);
    std::vector<MetafileRecord> m = run();
    EXPECT_TRUE(has(screen_, " ERROR: UNABLE TO OPEN FILE *.con"));
    EXPECT_EQ(g_searches, 0);
    SET_PRINT_LEVEL(0);
    PUTNUM("refine", 0.0);
    run();
    SET_PRINT_LEVEL(-2);
    m = run();
    EXPECT_EQ(g_searches, 36);
    EXPECT_EQ(diagram_pages(metafile_), 1);
    EXPECT_TRUE(has(results_, " Liquidus Contours"));
    EXPECT_TRUE(has(results_, " Number of phase boundaries 3"));
    EXPECT_TRUE(has(results_, " Temperature = 1010.0"));
}

}  // namespace
}  // namespace kv::test
