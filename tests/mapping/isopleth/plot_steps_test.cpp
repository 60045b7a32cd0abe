// The drawing steps of the mapping driver: the labels of finished curves
// kept apart from the labels already placed, the liquidus-mode label texts,
// the point marks and label numbers by the two options, and the x-T frame's
// constraints box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curve_tables.h"
#include "frame/options.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "isopleth_test_support.h"
#include "mapping/isopleth/isopleth_frame.h"
#include "mapping/isopleth/label_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/plot_steps.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/device_state.h"
#include "plot/plot_recorder.h"
#include "plot/primitives.h"

namespace {

using namespace kv;
using kv::test::add_curves;
using kv::test::CurveRow;

// A curve of N points along y = 0.5, 0.02 apart from x = 0.1.
CurveRow straight(int n, int zph = 3) {
    CurveRow r{1, zph, {1}, {1, zph}, true, {}};
    for (int j = 1; j <= n; ++j) r.points.emplace_back(0.1 + 0.02 * (j - 1), 0.5);
    return r;
}

class LineLabels : public ::testing::Test {
protected:
    void SetUp() override {
        reset_isopleth_mapping();
        clear_label_records();
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        option_settings() = OPTION_SETTINGS{};
        device_state() = DEVICE_STATE{};
        mod_graphics() = MOD_GRAPHICS{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        plot_recorder_attach();
        PAPER();
        PSPACE(0.0f, 1.0f, 0.0f, 1.0f);
        MAP(0.0f, 1.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        plot_recorder_detach();
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        option_settings() = OPTION_SETTINGS{};
        reset_isopleth_mapping();
        clear_label_records();
    }
    static void store_label(int group, float x, float y) {
        LABEL_RECORDS& l = label_records();
        const auto k = static_cast<std::size_t>(++l.labelcount(static_cast<std::size_t>(group)));
        l.labelx(static_cast<std::size_t>(group), k) = x;
        l.labely(static_cast<std::size_t>(group), k) = y;
    }
};

TEST_F(LineLabels, TheMiddlePointOrOneBeforeOrAfterAClosePlacedLabel) {
    // Points 0.02 apart: a label within sqrt(0.001) = 0.0316 of the middle
    // point moves the label back when it lies nearer the middle than the
    // point before, else on past it.
    struct Case {
        int points;
        double label_at;  // x of the placed label (0: none placed)
        int want_point;
    };
    const Case cases[] = {
        {2, 0.0, 2},    {3, 0.0, 2},               // the first label of the diagram
        {2, 0.125, 1},  {3, 0.125, 1},             // nearer point 2 than point 1
        {3, 0.105, 2},                              // nearer point 1: stays
        {4, 0.145, 1},  {5, 0.145, 1},  {4, 0.125, 4}, {5, 0.125, 4},
        {7, 0.165, 1},  {7, 0.145, 6},             // a curve of seven points
        {7, 0.30, 4},                               // too far to clash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, label at " + std::to_string(c.label_at));
        reset_isopleth_mapping();
        clear_label_records();
        if (c.label_at != 0.0) store_label(1, static_cast<float>(c.label_at), 0.5f);
        add_curves({straight(c.points, 7)});
        float x = -1.0f, y = -1.0f;
        std::int32_t number = -1;
        NEWISOLABEL(14, true, x, y, number);
        EXPECT_FLOAT_EQ(x, static_cast<float>(0.1 + 0.02 * (c.want_point - 1)));
        EXPECT_FLOAT_EQ(y, 0.5f);
        EXPECT_EQ(number, 7);
        const LABEL_RECORDS& l = label_records();
        const int stored = c.label_at != 0.0 ? 2 : 1;
        ASSERT_EQ(l.labelcount(1), stored);
        EXPECT_FLOAT_EQ(l.labelx(1, static_cast<std::size_t>(stored)), x);
        EXPECT_EQ(l.labelvalue(1, static_cast<std::size_t>(stored)), 7);
    }
}

TEST_F(LineLabels, LabelsOfEarlierGroupsCountTheCurveBeforeAndTheFullGroup) {
    // A line of group 2 sees group 1's labels; endflag false labels the
    // curve before the current one.
    store_label(1, 0.125f, 0.5f);
    label_records().group = 2;
    add_curves({straight(3, 5), straight(9, 6)});
    float x = 0.0f, y = 0.0f;
    std::int32_t number = 0;
    NEWISOLABEL(14, false, x, y, number);
    EXPECT_FLOAT_EQ(x, 0.1f);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(label_records().labelcount(2), 1);
    // A curve of one point, or none: nothing placed.
    reset_isopleth_mapping();
        clear_label_records();
    add_curves({straight(1)});
    NEWISOLABEL(14, true, x, y, number);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(label_records().labelcount(1), 0);
    NEWISOLABEL(14, false, x, y, number);
    EXPECT_EQ(number, 0);
    // A group keeps 512 labels; the 513th is placed but not kept.
    reset_isopleth_mapping();
        clear_label_records();
    label_records() = LABEL_RECORDS{};  // 512 labels at (0, 0)
    label_records().labelcount(1) = LABEL_RECORDS::MAX_LABELS;
    add_curves({straight(3)});
    NEWISOLABEL(14, true, x, y, number);
    EXPECT_FLOAT_EQ(x, 0.12f);
    EXPECT_EQ(label_records().labelcount(1), LABEL_RECORDS::MAX_LABELS);
}

TEST_F(LineLabels, LiquidusModesWriteTheSolidPhasesOfTheCurve) {
    active_system().NUMBER_OF_PHASES = 12;
    LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    s.L = KV_TRUE;
    s.KIND_ACT.fill(1);
    s.KIND_ACT(3) = 2;
    s.KIND_ACT(12) = 2;
    // Phases 3 and 12 on the sides: the text keeps its blank after "+".
    add_curves({CurveRow{1, -999, {1, 3}, {1, 12, 3}, true, {{0.3, 0.4}, {0.32, 0.4}}}});
    float x = 0.0f, y = 0.0f;
    std::int32_t number = -1;
    NEWISOLABEL(14, true, x, y, number);
    EXPECT_EQ(number, 0);
    EXPECT_FLOAT_EQ(x, 0.32f);
    std::vector<PlotEvent> texts = plot_recorder_events(PlotEvent::Kind::TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "|I3 + 12");
    // On a triangular section the position is in the triangle's units.
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
    plot_recorder_attach();
    reset_isopleth_mapping();
        clear_label_records();
    add_curves({CurveRow{1, -999, {3}, {1}, true, {{0.3, 0.4}, {0.3, 0.4}}}});
    NEWISOLABEL(20, true, x, y, number);
    EXPECT_FLOAT_EQ(x, 62.0f);  // 100 (0.3 + 0.2) + 12
    EXPECT_NEAR(y, 0.4 * 86.60254037844386 + 12.0, 1e-4);
    texts = plot_recorder_events(PlotEvent::Kind::TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "|I3");
    // A curve without a solid-type phase: no text, number 0.
    plot_recorder_attach();
    add_curves({CurveRow{1, -999, {1}, {1, 2}, true, {{0.1, 0.1}, {0.2, 0.1}}}});
    NEWISOLABEL(14, true, x, y, number);
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(plot_recorder_events(PlotEvent::Kind::TEXT).empty());
    active_system().NUMBER_OF_PHASES = 0;
}

TEST_F(LineLabels, PointMarksAndNumbersByTheOptions) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const CALCULATION_CONDITIONS kept = c;
    c.RANGE_START = 400.0;
    c.RANGE_END = 650.0;
    c.RANGE_POINT_COUNT = 1;
    plot_recorder_attach();
    NEWISOPLOTPOINT(0.25f, 0.5f);
    // The default: a dot, no symbol.
    EXPECT_EQ(plot_recorder_lines(), (std::vector<std::string>{"MOVE 0.2500 0.5000", "LINE 0.2500 0.5000 0.2500 0.5000",
                                                               "FONT 0.0050", "FONT 0.0030"}));
    EXPECT_EQ(isopleth_mapping().boundary_t_high, 650.0);
    EXPECT_EQ(isopleth_mapping().boundary_t_low, 400.0);
    option_settings().ISO_SMALL_DOTS_ON = KV_FALSE;
    plot_recorder_attach();
    NEWISOPLOTPOINT(0.25f, 0.5f);
    std::vector<PlotEvent> texts = plot_recorder_events(PlotEvent::Kind::TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "|2E|1");
    EXPECT_NEAR(texts[0].height, 0.06 * 0.05, 1e-9);
    // The number only with the line labels on; size 0.06 either way.
    for (const LOGICAL on : {KV_FALSE, KV_TRUE}) {
        option_settings().ISO_LINE_LABELS_ON = on;
        plot_recorder_attach();
        CTRSIZ(0.3f);
        NEWISOPLOTNUMBER(0.5f, 0.5f, 12);
        texts = plot_recorder_events(PlotEvent::Kind::TEXT);
        ASSERT_EQ(texts.size(), is_true(on) ? 1u : 0u);
        if (is_true(on)) {
            EXPECT_EQ(texts[0].text, "12");
            EXPECT_NEAR(texts[0].height, 0.3 * 0.05, 1e-9);
        }
        EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.06f);
        plot_recorder_attach();
        NEWISOPLOTNUMBER(0.5f, 0.5f, 0);
        EXPECT_TRUE(plot_recorder_lines().empty());
    }
    c = kept;
}

}  // namespace

namespace {

using kv::test::IsoplethTest;

class IsoplethFrame : public IsoplethTest {
protected:
    void SetUp() override {
        IsoplethTest::SetUp();
        device_state() = DEVICE_STATE{};
        mod_graphics() = MOD_GRAPHICS{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        option_settings() = OPTION_SETTINGS{};
    }
    void TearDown() override {
        plot_recorder_detach();
        option_settings() = OPTION_SETTINGS{};
        IsoplethTest::TearDown();
    }
    // The text drawn at the box position (X, Y): plot space 1.06..1.28 by
    // 0.16..0.9 over the map 0..7 by 0..100.
    static std::string box_text_at(const std::vector<PlotEvent>& texts, double x, double y) {
        const double dx = 1.06 + x / 7.0 * 0.22, dy = 0.16 + y / 100.0 * 0.74;
        for (const PlotEvent& e : texts)
            if (std::abs(e.points[0].x - dx) < 1e-4 && std::abs(e.points[0].y - dy) < 1e-4) return e.text;
        return "(none)";
    }
};

TEST_F(IsoplethFrame, TheAxesAndTheConstraintsBoxOfTheLeadTinIsopleth) {
    pbsn_isopleth();
    option_settings().ISO_LINE_LABELS_ON = KV_TRUE;
    plot_recorder_attach();
    NEWISOAXESANDBOX_X_T();
    const std::vector<PlotEvent> texts = plot_recorder_events(PlotEvent::Kind::TEXT);
    const auto has = [&](const std::string& t) {
        for (const PlotEvent& e : texts)
            if (e.text == t) return true;
        return false;
    };
    // Sn grows from the start group to the end group.
    EXPECT_TRUE(has("|IAmount of SN / mol"));
    EXPECT_TRUE(has("|ITemperature / K"));
    EXPECT_TRUE(has("|INew Isopleth T-x"));
    EXPECT_TRUE(has("|J650."));
    // Two components: the end group's block starts 5 lower than with none.
    struct Row {
        double x, y;
        const char* text;
    };
    const Row rows[] = {
        {3.5, 96.5, "|ICONSTRAINTS"}, {3.5, 92.0, "|IPressure 1E5 Pa"},
        {1.0, 87.0, "Pb"},            {1.0, 82.5, "PB"},
        {6.0, 82.5, "|J1.0000"},      {1.0, 80.0, "SN"},
        {6.0, 80.0, "|J0.0000"},      {1.0, 74.0, "Sn"},
        {1.0, 69.5, "PB"},            {6.0, 69.5, "|J0.0000"},
        {1.0, 67.0, "SN"},            {6.0, 67.0, "|J1.0000"},
        {1.0, 61.0, "Active phase numbers"}, {1.0, 59.0, "for zero phase fraction lines"},
        {1.0, 57.0, "|J1"},           {2.0, 57.0, "LIQUID"},
        {1.0, 53.0, "|J3"},
        {3.5, 2.5, "|IResults def.iso"},
    };
    for (const Row& r : rows) EXPECT_EQ(box_text_at(texts, r.x, r.y), r.text) << r.x << " " << r.y;
    EXPECT_TRUE(box_text_at(texts, 3.5, 5.5).starts_with("|ICalculated ")) << box_text_at(texts, 3.5, 5.5);
    EXPECT_TRUE(box_text_at(texts, 3.5, 4.0).starts_with("|IData ")) << box_text_at(texts, 3.5, 4.0);
    EXPECT_TRUE(box_text_at(texts, 3.5, 1.0).starts_with("|ILog")) << box_text_at(texts, 3.5, 1.0);
    // The rules under the groups at 82.5 - 2.5 n and 74.5 - 5 n, the frame.
    const std::vector<PlotEvent> lines = plot_recorder_events(PlotEvent::Kind::LINE);
    const auto rule_at = [&](double y) {
        const double dy = 0.16 + y / 100.0 * 0.74;
        for (const PlotEvent& e : lines)
            if (std::abs(e.points[0].y - dy) < 1e-4 && std::abs(e.points[1].y - dy) < 1e-4 &&
                std::abs(std::min(e.points[0].x, e.points[1].x) - 1.06) < 1e-4 &&
                std::abs(std::max(e.points[0].x, e.points[1].x) - 1.28) < 1e-4)
                return true;
        return false;
    };
    for (const double y : {100.0, 95.0, 90.0, 77.5, 64.5, 8.0, 0.0}) EXPECT_TRUE(rule_at(y)) << y;
    // The group names below the ends of the x axis, in the diagram's space.
    const auto at_device = [&](const std::string& t, double x, double y) {
        for (const PlotEvent& e : texts)
            if (e.text == t && std::abs(e.points[0].x - x) < 1e-4 && std::abs(e.points[0].y - y) < 1e-4) return true;
        return false;
    };
    EXPECT_TRUE(at_device("|IPb", 0.16, 0.16 - 0.1 * 0.74));
    EXPECT_TRUE(at_device("|ISn", 1.04, 0.16 - 0.1 * 0.74));
    // The diagram's map afterwards: (0, 1) by (0, 1) in its plot space.
    const PlotPoint p = user_to_device(0.5, 0.5);
    EXPECT_NEAR(p.x, 0.6, 1e-6);
    EXPECT_NEAR(p.y, 0.53, 1e-6);
    EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.6f);
}

}  // namespace
