// The surfaces of a triangular section on the Pb-Sn assessment: corners PB
// (1 mol Pb), SN (1 mol Sn) and PBSN (0.5 + 0.5 mol) at the lower left, top
// and lower right, so that x(Sn) = b + c / 2. The refusals and limits, the
// kind and phase types, the grid's file against the boundary finder at each
// composition, the pictures by plotting option, the replot's failures and
// the cursor labels.
#include "mapping/applications/surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/applications/boundary_temperatures.h"
#include "mapping/applications/section_test_support.h"
#include "mapping/applications/surface_support.h"
#include "mapping/contours/contour_tracing.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_modes.h"
#include "plot/plot_test_support.h"

namespace kv::test {
namespace {

constexpr int LIQUID = 1, FCC_A1 = 2, BCT_A5 = 3;
constexpr int PB = 1, SN = 2;
constexpr std::size_t HEADER_LINES = 9 + 3 * (1 + 2 * 2) + 4;

// One point record of a ".liq" file as read back.
struct FilePoint {
    int row = 0, number = 0;
    double a = 0, b = 0, t = 0;
    std::string text;
};

class Surfaces : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        load_pbsn_alloy();
        calculation_conditions().PRINT_LEVEL = 0;
        // The groups and the section of the liquidus surface.
        define_groups({{"PB", {1.0, 0.0}}, {"SN", {0.0, 1.0}}, {"PBSN", {0.5, 0.5}}});
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_START = 610.0;
        c.RANGE_END = 440.0;
        c.RANGE_TOLERANCE = 0.5;
        PUTNUM("APPLICATION_CODE", 15.0);
        PUTNUM("PLOTTING_OPTION", 0.0);
        PUTNUM("LABELLING_OPTION", 1.0);
        PUTCHR("GROUP_LOWER_LEFT", "PB");
        PUTCHR("GROUP_TOP", "SN");
        PUTCHR("GROUP_LOWER_RIGHT", "PBSN");
        PUTNUM("NUMBER_OF_STEPS", 10.0);
        PUTNUM("CONTOUR_STEP", 20.0);
        PUTNUM("Defn_Method", 2.0);
        PUTNUM("liq_solidus", 1.0);
        PUTCHR("Liq_Phs_Nos", "1");
    }
    // The point records of the ".liq" file.
    std::vector<FilePoint> file_points(int& rows) const {
        const std::vector<std::string> lines = text_lines(liq_text());
        // Items 1 to 19: 9 lines, 3 groups of a name and 2 N lines (N = 2), 4 lines.
        const std::size_t first = HEADER_LINES;
        std::vector<FilePoint> points;
        int count = 0;
        EXPECT_EQ(read_list(lines.at(first), {count}).status, READ_OK);
        EXPECT_EQ(read_list(lines.at(first + 1), {rows}).status, READ_OK);
        for (int k = 0; k < count; ++k) {
            FilePoint p;
            const std::string& l = lines.at(first + 2 + static_cast<std::size_t>(k));
            EXPECT_EQ(read_list(l, {p.row, p.a, p.b, p.t, p.number}).status, READ_OK) << l;
            p.text = l.size() > 45 ? std::string(trim_right(l.substr(45))) : "";
            points.push_back(p);
        }
        return points;
    }
};

// x(Sn) of a point of the section.
double tin_fraction(double a, double b) { return b + (1.0 - a - b) / 2.0; }

TEST_F(Surfaces, RefusalsComeBeforeTheFileAndLeaveTheOldOne) {
    struct Case {
        const char* name;
        const char* variable;  // set to VALUE, or with TEXT to the text
        double value;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"plotting option 8", "PLOTTING_OPTION", 8.0, nullptr, " plotting_option wrong"},
        {"501 steps", "NUMBER_OF_STEPS", 501.0, nullptr, "Fail, number_of_steps > 500"},
        {"no steps", "NUMBER_OF_STEPS", 0.0, nullptr, "Fail, number_of_steps < 0 or undefined"},
        {"steps unset", "NUMBER_OF_STEPS", -1234567.0, nullptr, "Fail, number_of_steps < 0 or undefined"},
        {"step 0", "CONTOUR_STEP", 0.0, nullptr, "Fail, more than 55 contours requested"},
        {"step unset", "CONTOUR_STEP", -1234567.0, nullptr,
         "Fail, undefined or negative number of contours requested"},
        {"a group that is none", "GROUP_TOP", 0.0, "NOPE", " composition_group_no wrong"},
        {"method -1", "Defn_Method", -1.0, nullptr, " defn_method wrong"},
        {"liquid list with a letter", "Liq_Phs_Nos", 0.0, "1+x3", " liq_phs_nos wrong"},
        {"liquid list with phase 0", "Liq_Phs_Nos", 0.0, "0", " liq_phs_nos wrong"},
        {"liquid list beyond the phases", "Liq_Phs_Nos", 0.0, "4", " liq_phs_nos wrong"},
        {"kind unset", "liq_solidus", -1234567.0, nullptr, " liq_solidus wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir_ / "def.liq", "old results\n");
        const double kept = GETNUM(c.variable);
        const FText<80> kept_text = GETCHR(c.variable);
        if (c.text != nullptr) PUTCHR(c.variable, c.text);
        else PUTNUM(c.variable, c.value);
        run();
        expect_refused(c.message);
        EXPECT_EQ(liq_text(), "old results\n");
        if (c.text != nullptr) PUTCHR(c.variable, kept_text.trimmed());
        else PUTNUM(c.variable, kept);
    }
    // 1000 to 1500 K: step 9 gives 55.6 steps, step 10 passes (the run goes
    // on to the next check, here a group that is none).
    calculation_conditions().RANGE_START = 1500.0;
    calculation_conditions().RANGE_END = 1000.0;
    PUTNUM("CONTOUR_STEP", 9.0);
    run();
    expect_refused("Fail, more than 55 contours requested");
    PUTNUM("CONTOUR_STEP", 10.0);
    PUTCHR("GROUP_LOWER_RIGHT", "NOPE");
    run();
    expect_refused(" composition_group_no wrong");
    EXPECT_FALSE(has(screen_, "more than 55"));
    // A batch list of kinds outside 0..2.
    PUTCHR("GROUP_LOWER_RIGHT", "PBSN");
    PUTNUM("Defn_Method", 1.0);
    command_state().BATCH_MODE = KV_TRUE;
    run("1\n1 2 3\n");
    expect_refused(" liq_phs_nos wrong");
}

TEST_F(Surfaces, OneStepGivesTheCornersInTheirOrderAndTheRangeEitherWay) {
    // All liquid between 1000 and 1500 K: no boundary at any corner.
    calculation_conditions().RANGE_START = 1500.0;
    calculation_conditions().RANGE_END = 1000.0;
    PUTNUM("NUMBER_OF_STEPS", 1.0);
    PUTNUM("CONTOUR_STEP", 100.0);
    const std::vector<MetafileRecord> r = run();
    ASSERT_FALSE(has(screen_, VARIABLE_FAILURE)) << screen_;
    EXPECT_TRUE(has(screen_, " Liquidus surface requested"));
    const std::vector<std::string> lines = text_lines(liq_text());
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[3], "Liqsect");
    EXPECT_EQ(lines[6], "    1000.00");
    EXPECT_EQ(lines[7], "    1500.00");
    int rows = 0;
    const std::vector<FilePoint> p = file_points(rows);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(rows, 2);
    // Lower right (a = 0), lower left (a = 1), top.
    const double want[3][3] = {{1, 0, 0}, {1, 1, 0}, {2, 0, 1}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(p[k].row, want[k][0]);
        EXPECT_EQ(p[k].a, want[k][1]);
        EXPECT_EQ(p[k].b, want[k][2]);
        EXPECT_EQ(p[k].t, 0.0);
        EXPECT_EQ(p[k].number, 0);
        EXPECT_EQ(p[k].text, "none");
    }
    // Each point marked by a dot at its corner, "none" beside it.
    std::vector<std::pair<double, double>> at;
    for (std::size_t k = 0; k + 1 < r.size(); ++k)
        if (r[k].keyword == "LABEL" && r[k].text == "|2@|1" && r[k + 1].text == "none")
            at.emplace_back(r[k].values.at(0), r[k].values.at(1));
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0].first, 112.0, 1e-3);
    EXPECT_NEAR(at[1].first, 12.0, 1e-3);
    EXPECT_NEAR(at[2].second, 12.0 + 86.60254, 1e-3);
}

TEST_F(Surfaces, KindAndPhaseTypes) {
    std::int32_t kind = -1;
    bool ignored = false;
    LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    const auto options = [&](std::string_view keyboard = "") {
        unit_feed_input(KEYBOARD, keyboard);
        unit_capture_begin(SCREEN);
        const bool ok = OPTIONS(kind, ignored, OptionRules::SURFACES);
        screen_ = unit_capture_end(SCREEN);
        unit_feed_end(KEYBOARD);
        return ok;
    };
    // 2.7 is method 2: the liquid listed, BCT_A5 ignored, FCC_A1 solid.
    PUTNUM("Defn_Method", 2.7);
    PUTCHR("Ign_Phs_Nos", "3");
    s.SECOND_SOLID = s.BOUNDARIES = KV_TRUE;
    ASSERT_TRUE(options());
    EXPECT_EQ(kind, KIND_LIQUIDUS);
    EXPECT_TRUE(is_true(s.L));
    EXPECT_FALSE(is_true(s.SECOND_SOLID) || is_true(s.BOUNDARIES) || is_true(s.S) || is_true(s.LM));
    EXPECT_EQ(s.KIND_INIT(LIQUID), 1);
    EXPECT_EQ(s.KIND_INIT(FCC_A1), 2);
    EXPECT_EQ(s.KIND_INIT(BCT_A5), 0);
    // Kind 4: the liquidus switch and the secondary one.
    PUTNUM("liq_solidus", 4.0);
    ASSERT_TRUE(options());
    EXPECT_EQ(kind, KIND_SECONDARY);
    EXPECT_TRUE(is_true(s.L) && is_true(s.SECOND_SOLID));
    // Nothing set: method 0, the top phase boundary, no switch.
    user_variables() = USER_VARIABLES{};
    ASSERT_TRUE(options());
    EXPECT_EQ(kind, KIND_ALL_BOUNDARIES);
    EXPECT_FALSE(is_true(s.L) || is_true(s.SECOND_SOLID));
    // "Specify_Phase_Type" 1: the keyboard, its own kind 3 question; no
    // liquid answered is refused.
    PUTNUM("Specify_Phase_Type", 1.0);
    ASSERT_TRUE(options("1\n1\n2\n2\n"));
    EXPECT_TRUE(has(screen_, " Type 3 if top phase boundary required")) << screen_;
    EXPECT_EQ(s.KIND_INIT(LIQUID), 1);
    unit_capture_begin(CALCULATION_RESULTS_UNIT);
    EXPECT_FALSE(options("1\n2\n2\n2\n"));
    results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
    EXPECT_TRUE(has(screen_, " liq_phs_nos wrong")) << screen_;
    EXPECT_TRUE(has(results_, " liq_phs_nos wrong"));
    // Another "Specify_Phase_Type" leaves the method undefined.
    PUTNUM("Specify_Phase_Type", 2.0);
    EXPECT_FALSE(options());
    EXPECT_TRUE(has(screen_, " defn_method wrong"));
}

TEST_F(Surfaces, TheReportAndTheKindWord) {
    // The types 1, 2, 0 in their order, reported on both outputs.
    PUTNUM("Defn_Method", 2.7);
    PUTCHR("Ign_Phs_Nos", "3");
    PUTNUM("NUMBER_OF_STEPS", 1.0);
    calculation_conditions().RANGE_START = 700.0;
    calculation_conditions().RANGE_END = 650.0;
    PUTNUM("CONTOUR_STEP", 10.0);
    run();
    for (const std::string* out : {&results_, &screen_}) {
        const std::size_t requested = out->find(" Liquidus surface requested");
        const std::size_t liquids = out->find(" Phases of type gas or liquid are:");
        const std::size_t ignored = out->find(" Phases to be ignored boundary-wise are:");
        ASSERT_NE(ignored, std::string::npos) << *out;
        EXPECT_LT(requested, liquids);
        EXPECT_LT(liquids, out->find("LIQUID", liquids + 30));
        EXPECT_LT(out->find("LIQUID", liquids + 30), ignored);
        EXPECT_NE(out->find("BCT_A5", ignored), std::string::npos);
        EXPECT_EQ(out->find("FCC_A1", liquids), std::string::npos);
    }
    EXPECT_EQ(text_lines(liq_text()).at(3), "Liqsect");
    PUTNUM("liq_solidus", 4.0);
    run();
    EXPECT_TRUE(has(screen_, " Liquidus surface requested"));
    const std::vector<std::string> lines = text_lines(liq_text());
    EXPECT_EQ(lines.at(3), "2ndLiqsect");
    EXPECT_EQ(lines.at(1).substr(0, 55), "Secondary Solidification Surface - Triangular Section P");
}

TEST_F(Surfaces, LabelsPhaseSetsAndPatchColours) {
    // A boundary at 1234.7 K with LABELLING_OPTION 0, a wide one, a number.
    EXPECT_EQ(surface_point_label(static_cast<std::int64_t>(std::trunc(1234.7))), ".1234");
    EXPECT_EQ(surface_point_label(10250), ".10250");
    EXPECT_EQ(surface_point_label(2), ".2   ");
    // {A, B}, {A, B}, {B, A}: 1, 1, 2; no phase: 0.
    EXPECT_EQ(surface_phase_set_number({FCC_A1, BCT_A5}), 1);
    EXPECT_EQ(surface_phase_set_number({FCC_A1, BCT_A5}), 1);
    EXPECT_EQ(surface_phase_set_number({BCT_A5, FCC_A1}), 2);
    EXPECT_EQ(surface_phase_set_number({}), 0);
    // 20 sets at most; a further one is 0, with one warning per run.
    for (int k = 3; k <= 20; ++k) EXPECT_EQ(surface_phase_set_number({k}), k);
    unit_capture_begin(SCREEN);
    EXPECT_EQ(surface_phase_set_number({21}), 0);
    EXPECT_EQ(surface_phase_set_number({22}), 0);
    const std::string warned = unit_capture_end(SCREEN);
    EXPECT_EQ(text_lines(warned).size(), 1u) << warned;
    EXPECT_EQ(surface_phase_set_number({BCT_A5, FCC_A1}), 2);
    // The wheel of 24: red to green to blue; beyond 24 kept within 0..1.
    struct Colour {
        int n;
        float r, g, b;
    };
    for (const Colour& c : {Colour{4, 0.5f, 0.5f, 0.0f}, Colour{12, 0.0f, 0.5f, 0.5f}, Colour{20, 0.5f, 0.0f, 0.5f},
                            Colour{30, 1.0f, 0.0f, 0.0f}, Colour{0, 1.0f, 0.0f, 0.0f}}) {
        float r = -1, g = -1, b = -1;
        surface_patch_colour(c.n, r, g, b);
        EXPECT_FLOAT_EQ(r, c.r) << c.n;
        EXPECT_FLOAT_EQ(g, c.g) << c.n;
        EXPECT_FLOAT_EQ(b, c.b) << c.n;
    }
}

TEST_F(Surfaces, AMassBasisOfOneMakesTheGroupsMasses) {
    system_definition().COMPONENT_MOLAR_MASS(SN) = 0.05;
    SET_GROUP_COMPOSITION(1, SN, 0.5);
    SET_GROUP_COMPOSITION(1, PB, 0.0);
    TriangleCorners corners;
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(read_corner_name(corners, k));
    ASSERT_TRUE(find_corner_groups(corners));
    for (const double basis : {1.0, 1.0 + 2e-6}) {
        system_definition().COMPONENT_MASS[0] = basis;
        ASSERT_TRUE(read_corner_amounts(corners));
        set_corner_mixture(corners, 1.0, 0.0, 0.0);
        EXPECT_NEAR(COMPONENT_AMOUNT(SN), basis == 1.0 ? 10.0 : 0.5, 1e-12) << basis;
    }
}

TEST_F(Surfaces, ThePbSnLiquidusSection) {
    run();
    ASSERT_FALSE(has(screen_, VARIABLE_FAILURE)) << screen_;
    // Option 0: the point map with raw isotherms, the smoothed isotherms, the
    // point map with raw borders, the smoothed borders.
    EXPECT_EQ(diagram_pages(metafile_), 4);
    int rows = 0;
    const std::vector<FilePoint> points = file_points(rows);
    ASSERT_EQ(points.size(), 66u);
    EXPECT_EQ(rows, 11);
    // The levels 440 to 600 by 20, then the list of the active phases.
    const std::vector<std::string> lines = text_lines(liq_text());
    const std::size_t tail = HEADER_LINES + 2 + 66;
    ASSERT_EQ(lines.size(), tail + 14);
    EXPECT_EQ(lines[tail], "          9");
    EXPECT_EQ(lines[tail + 1], "     440.00");
    EXPECT_EQ(lines[tail + 9], "     600.00");
    EXPECT_EQ(lines[tail + 10], "     3");
    EXPECT_EQ(lines[tail + 11], "     1 LIQUID              ");
    EXPECT_EQ(lines[tail + 13], "     3 BCT_A5              ");

    // Each point against the finder's liquidus at its composition, to 0.01 K.
    for (const FilePoint& p : points) {
        const double x = tin_fraction(p.a, p.b);
        SCOPED_TRACE("x(Sn) = " + std::to_string(x));
        SET_COMPONENT_AMOUNT(PB, 1.0 - x);
        SET_COMPONENT_AMOUNT(SN, x);
        double upper = 610.0, lower = 440.0, accuracy = 0.01, percent = 0.0, m0 = 0.0, m1 = 0.0;
        int wanted = 1, sole = 0, status = 0, failure = 0;
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, sole, percent, m0, m1, status, failure);
        ASSERT_EQ(failure, 0);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(p.t, PHASE_BOUNDARY_TEMPERATURE(1), 1.0);
        if (x <= 0.7 + 1e-6) {
            EXPECT_EQ(p.number, FCC_A1);
            EXPECT_EQ(p.text, "FCC_A1");
        }
        if (x >= 0.8 - 1e-6) {
            EXPECT_EQ(p.number, BCT_A5);
            EXPECT_EQ(p.text, "BCT_A5");
        }
    }

    // Option 3 on the file: four pictures; option 5 one, without raw lines.
    PUTNUM("PLOTTING_OPTION", 3.0);
    run();
    EXPECT_FALSE(has(screen_, "FAIL")) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 4);
    EXPECT_FALSE(is_true(contour_point_store().NO_DRAW));
    PUTNUM("PLOTTING_OPTION", 5.0);
    run();
    EXPECT_EQ(diagram_pages(metafile_), 1);
    EXPECT_TRUE(is_true(contour_point_store().NO_DRAW));
    EXPECT_GT(contour_point_store().COUNT, 10);

    // The dialog program's point maps: a patch in the colour of each point's number.
    device_state().POINT_PATCHES = KV_TRUE;
    PUTNUM("PLOTTING_OPTION", 1.0);
    const std::vector<MetafileRecord> patched = run();
    int polygons = 0, fcc_colour = 0;
    for (const MetafileRecord& m : patched) {
        polygons += m.keyword == "POLYGON";
        fcc_colour += m.keyword == "COLSET" && m.values == std::vector<double>{0.75, 0.25, 0.0, 2.0};
    }
    EXPECT_EQ(polygons, 66);
    EXPECT_GT(fcc_colour, 20);
    device_state().POINT_PATCHES = KV_FALSE;

    // A file cut inside its points: the failure before any contour.
    std::string cut;
    for (std::size_t k = 0; k < HEADER_LINES + 2 + 20; ++k) cut += lines[k] + "\n";
    write_file(dir_ / "def.liq", cut);
    PUTNUM("PLOTTING_OPTION", 1.0);
    contour_point_store().COUNT = 77;
    run();
    for (const std::string* out : {&results_, &screen_}) EXPECT_TRUE(has(*out, LIQUIDUS_FILE_READ_FAILURE)) << *out;
    EXPECT_EQ(contour_point_store().COUNT, 77);
    // No file at all.
    std::filesystem::remove(dir_ / "def.liq");
    run();
    for (const std::string* out : {&results_, &screen_}) {
        EXPECT_TRUE(has(*out, " ***Error***, the *.liq file does not exist")) << *out;
        EXPECT_FALSE(has(*out, VARIABLE_FAILURE));
    }
    EXPECT_EQ(diagram_pages(metafile_), 0);
}

TEST_F(Surfaces, TheSolidusNumbersItsPhaseSets) {
    PUTNUM("liq_solidus", 2.0);
    PUTNUM("NUMBER_OF_STEPS", 4.0);
    const std::vector<MetafileRecord> r = run();
    ASSERT_FALSE(has(screen_, VARIABLE_FAILURE)) << screen_;
    EXPECT_TRUE(has(screen_, " Solidus surface requested"));
    int notes = 0;
    for (const MetafileRecord& m : r) notes += m.keyword == "LABEL" && m.text == "See .liq file for solidus phase set list";
    EXPECT_EQ(notes, 1);
    const std::vector<std::string> lines = text_lines(liq_text());
    EXPECT_EQ(lines.at(3), "Solsec2");
    int rows = 0;
    const std::vector<FilePoint> points = file_points(rows);
    ASSERT_EQ(points.size(), 15u);
    // The sets by their list lines "n    NAME+NAME".
    const std::size_t tail = HEADER_LINES + 2 + 15;
    int levels = 0, sets = 0;
    ASSERT_EQ(read_list(lines.at(tail), {levels}).status, READ_OK);
    ASSERT_EQ(read_list(lines.at(tail + 1 + static_cast<std::size_t>(levels)), {sets}).status, READ_OK);
    std::vector<std::string> set_names;
    for (int k = 1; k <= sets; ++k) {
        const std::string& l = lines.at(tail + 1 + static_cast<std::size_t>(levels) + static_cast<std::size_t>(k));
        EXPECT_EQ(std::stoi(l.substr(0, 4)), k);
        set_names.push_back(l.substr(5));
    }
    for (const FilePoint& p : points) {
        EXPECT_EQ(p.text, "phase set");
        ASSERT_GE(p.number, 1);
        ASSERT_LE(p.number, sets);
        const std::string& names = set_names[static_cast<std::size_t>(p.number - 1)];
        const double x = tin_fraction(p.a, p.b);
        SCOPED_TRACE(names + " at x(Sn) " + std::to_string(x));
        // Below the solidus: the fcc solution of Pb, the eutectic's two
        // solids, the tetragonal solution of Sn.
        if (x == 0.0) {
            EXPECT_EQ(names, "FCC_A1");
        } else if (x >= 0.4 && x <= 0.9) {
            EXPECT_TRUE(names == "FCC_A1+BCT_A5" || names == "BCT_A5+FCC_A1");
        } else if (x == 1.0) {
            EXPECT_EQ(names, "BCT_A5");
        }
    }
}

class SurfaceCursor : public Surfaces {
protected:
    std::string listing_;
    void SetUp() override {
        Surfaces::SetUp();
        std::int32_t kind = 0;
        bool ignored = false;
        unit_capture_begin(SCREEN);
        ASSERT_TRUE(OPTIONS(kind, ignored, OptionRules::SURFACES));
        unit_capture_end(SCREEN);
        set_keyboard_terminal_check([] { return true; });
        // As the surface application leaves it: no search trace.
        SET_PRINT_LEVEL(-3);
    }
    std::vector<MetafileRecord> labels(std::string_view keys) {
        std::filesystem::remove(dir_ / "metafile.txt");
        KV_RECORD_TO_METAFILE("metafile.txt");
        unit_feed_input(KEYBOARD, keys);
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        LIQSECTCURSOR(CALCULATION_RESULTS_UNIT, 0);
        listing_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
        unit_feed_end(KEYBOARD);
        KV_STOP_RECORD_TO_METAFILE();
        std::vector<MetafileRecord> found;
        for (const MetafileRecord& m : metafile_records(text_lines(read_file(dir_ / "metafile.txt"))))
            if (m.keyword == "LABEL") found.push_back(m);
        return found;
    }
};

TEST_F(SurfaceCursor, ALabelNamesThePhaseThatFormsThere) {
    // (57, 20.66): top 0.1, lower left 0.5, lower right 0.4, x(Sn) = 0.3.
    const std::vector<MetafileRecord> l = labels("L 57 20.66\n3 60 25\nA 0 0\n");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].text, "|IFCC");
    EXPECT_NEAR(l[0].values.at(0), 60.0, 1e-4);
    EXPECT_NEAR(l[0].values.at(1), 25.0, 1e-4);
    EXPECT_NEAR(COMPONENT_AMOUNT(PB), 0.7, 1e-5);
    EXPECT_NEAR(COMPONENT_AMOUNT(SN), 0.3, 1e-5);
    // The listing: the count, then the label's lower-right and top fractions
    // of (60, 25) and its text.
    const std::vector<std::string> lines = text_lines(listing_);
    ASSERT_EQ(lines.size(), 2u) << listing_;
    EXPECT_EQ(lines[0], " 1");
    float right = 0, top = 0;
    std::string text;
    ASSERT_EQ(read_list(lines[1], {right, top, text}).status, READ_OK) << lines[1];
    const double t = 13.0 / 86.60254, lower_left = (52.0 - 50.0 * t) / 100.0;
    EXPECT_NEAR(top, t, 1e-5);
    EXPECT_NEAR(right, 1.0 - t - lower_left, 1e-5);
    EXPECT_EQ(text, "|IFCC");
}

TEST_F(SurfaceCursor, KeysWithoutAComputationAndBatchModePlaceNothing) {
    // "N" and "2" before any "L", an "L" outside the triangle.
    EXPECT_TRUE(labels("N 57 20.66\n2 57 20.66\nL 5 5\nN 60 25\nA 0 0\n").empty());
    EXPECT_EQ(text_lines(listing_), std::vector<std::string>{" 0"});
    // Numbers and whole names.
    const std::vector<MetafileRecord> l = labels("L 57 20.66\nN 60 25\nL 57 20.66\nL 60 30\nA\n");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].text, "|I2");
    EXPECT_EQ(l[1].text, "|IFCC_A1");
    // Masses when the file's unit flag is 1: 0.5 kg + 0.4 x 0.5 kg of Pb.
    device_state().TRIANGLE_MASS_UNITS = 1;
    labels("L 57 20.66\nA\n");
    EXPECT_NEAR(COMPONENT_MASS(PB), 0.7, 1e-5);
    EXPECT_NEAR(COMPONENT_MASS(SN), 0.3, 1e-5);
    device_state().TRIANGLE_MASS_UNITS = 0;
    // The 41st label is drawn, not listed, and the screen says so.
    std::string keys;
    for (int k = 0; k < 41; ++k) keys += "L 57 20.66\n1 60 25\n";
    EXPECT_EQ(labels(keys + "A\n").size(), 41u);
    const std::vector<std::string> listed = text_lines(listing_);
    ASSERT_EQ(listed.size(), 41u);
    EXPECT_EQ(listed[0], " 40");
    EXPECT_TRUE(has(screen_, "not listed")) << screen_;
    // Batch mode: the count 0 at once, the keys left unread.
    command_state().BATCH_MODE = KV_TRUE;
    EXPECT_TRUE(labels("L 57 20.66\n3 60 25\n").empty());
    EXPECT_EQ(text_lines(listing_), std::vector<std::string>{" 0"});
}

}  // namespace
}  // namespace kv::test
