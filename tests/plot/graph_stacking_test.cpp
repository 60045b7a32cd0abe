// Zero curves gathered into one line, plain and fractional stacking with
// removed phases, and the refusal of a negative value, on curves set by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_stacking.h"
#include "plot/graph_state.h"
#include "plot/result_graph.h"

using namespace kv;

namespace {

constexpr double MK = -1234567.0;

class Stacking : public ::testing::Test {
protected:
    GRAPH_DATA& d = graph_data();
    GRAPH_CURVES& C = graph_curves();
    GRAPH_SERIES& Y = graph_series();
    void SetUp() override {
        d = *std::make_unique<GRAPH_DATA>();
        C = *std::make_unique<GRAPH_CURVES>();
        d.GD_MARKER = static_cast<float>(MK);
        graph_module_state().ORDINATE_TITLE = "n(species)/mol";
        unit_capture_begin(command_state().SCREEN_UNIT);
    }
    void TearDown() override { unit_capture_end(command_state().SCREEN_UNIT); }
    /// Curves of the given names, entities and values (one vector per curve).
    void curves(const std::vector<std::string>& names, const std::vector<int>& entities,
                const std::vector<std::vector<double>>& values) {
        C.COUNT = static_cast<int>(names.size());
        d.GD_NPOINT = static_cast<int>(values[0].size());
        for (int c = 1; c <= C.COUNT; ++c) {
            C.NAME(c) = names[c - 1];
            C.ENTITY(c) = entities[c - 1];
            C.RANGE[2 * (c - 1)] = 100.0f * c;
            C.RANGE[2 * c - 1] = 3000.0f - 100.0f * c;
            for (int p = 1; p <= d.GD_NPOINT; ++p) Y(c, p) = values[c - 1][p - 1];
        }
    }
    std::vector<double> values(int c) const {
        std::vector<double> v;
        for (int p = 1; p <= d.GD_NPOINT; ++p) v.push_back(Y(c, p));
        return v;
    }
    std::string name(int c) const { return C.NAME(c).trimmed_str(); }
    std::string title() const { return graph_module_state().ORDINATE_TITLE.trimmed_str(); }
};

TEST_F(Stacking, ZeroCurvesBecomeOneLineNamedByTheirEntities) {
    curves({"a", "b", "c", "d", "e", "f"}, {1, 2, 3, 4, 7, 9},
           {{0, 500}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0.4, 0}});
    // Data range 0 to 500: zero band of half-width 0.5 (0.4 counts as zero).
    KV_ZAP0(Y, 0);
    ASSERT_EQ(C.COUNT, 7);
    EXPECT_EQ(name(7), "2-4,7,9");
    EXPECT_EQ(C.ENTITY(7), 0);
    EXPECT_EQ(values(7), (std::vector<double>{0, 0}));
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(values(c), (std::vector<double>{MK, MK})) << c;
    EXPECT_EQ(values(1), (std::vector<double>{0, 500}));
    // The line holds the temperatures of every zero curve.
    EXPECT_FLOAT_EQ(C.RANGE[12], 600.0f);
    EXPECT_FLOAT_EQ(C.RANGE[13], 2400.0f);
}

TEST_F(Stacking, OneZeroCurveOrAnUndefinedPointChangesNothing) {
    curves({"a", "b", "c"}, {1, 2, 3}, {{1, 2}, {0, 0}, {0, MK}});
    KV_ZAP0(Y, 0);
    EXPECT_EQ(C.COUNT, 3);
    EXPECT_EQ(values(2), (std::vector<double>{0, 0}));
    // With the limit switch the band is a thousandth of the range handed on.
    result_graph().ORDINATE_RANGE = {0.0, 10000.0};
    curves({"a", "b", "c"}, {1, 2, 3}, {{1, 2}, {5, 0}, {0, 9}});
    KV_ZAP0(Y, 1);
    ASSERT_EQ(C.COUNT, 4);
    EXPECT_EQ(name(4), "1-3");
}

TEST_F(Stacking, ALongListIsCutForTheLineName) {
    std::vector<std::string> names;
    std::vector<int> entities;
    std::vector<std::vector<double>> v;
    for (int c = 1; c <= 12; ++c) {
        names.push_back("s" + std::to_string(c));
        entities.push_back(100 * c);  // no runs: 100,200,...
        v.push_back({0, 0});
    }
    v[0] = {0, 10};
    curves(names, entities, v);
    KV_ZAP0(Y, 0);
    // "200,300,...": the list stops growing past 30 characters, the name
    // is cut at its last separator within 20 characters, which becomes "+".
    EXPECT_EQ(name(13), "200,300,400,500,600+");
}

TEST_F(Stacking, PlainAndFractionalStacking) {
    for (const int mode : {3, 1}) {
        SCOPED_TRACE(mode);
        curves({"A", "B", "C"}, {1, 2, 3}, {{1, 2}, {0, 3}, {2, 2}});
        graph_module_state().ORDINATE_TITLE = "n(species)/mol";
        result_graph().STACK_MODE = mode;
        KV_STACKPLOT(nullptr);
        ASSERT_EQ(C.COUNT, 4);
        EXPECT_EQ(name(4), " Zero line");
        EXPECT_EQ(values(4), (std::vector<double>{0, 0}));
        if (mode == 3) {
            // Order A, C (two positive points each), B: A = (1, 2), C = (3, 4), B = (3, 7).
            EXPECT_EQ(values(1), (std::vector<double>{1, 2}));
            EXPECT_EQ(values(3), (std::vector<double>{3, 4}));
            EXPECT_EQ(values(2), (std::vector<double>{3, 7}));
            EXPECT_EQ(title(), "n(species)/mol (stacked plot)");
        } else {
            EXPECT_DOUBLE_EQ(values(1)[0], 1.0 / 3.0);
            EXPECT_DOUBLE_EQ(values(1)[1], 2.0 / 7.0);
            EXPECT_DOUBLE_EQ(values(3)[0], 1.0);
            EXPECT_DOUBLE_EQ(values(3)[1], 4.0 / 7.0);
            EXPECT_EQ(values(2), (std::vector<double>{1, 1}));
            EXPECT_EQ(title(), "n(species)/mol (fractional stacked plot)");
        }
    }
}

TEST_F(Stacking, RemovedPhasesAZeroLineOfAnEarlierReshapingAndAZeroTotal) {
    // Phase 4 is LIQUID (two curves of that name); the last curve is a zero line of KV_ZAP0.
    curves({"LIQUID", "FCC", "LIQUID", "BCC", "1-2"}, {4, 5, 4, 6, 0},
           {{1, 1, 1}, {0, 2, 0}, {3, 3, 3}, {0, 1, 0}, {0, 0, 0}});
    STACK_PHASE_LIST removed;
    removed.COUNT = 1;
    removed.PHASE(1) = 4;
    result_graph().STACK_MODE = 1;
    KV_STACKPLOT(&removed);
    ASSERT_EQ(C.COUNT, 6);
    EXPECT_EQ(name(1), "*LIQUID");
    EXPECT_EQ(name(3), "*LIQUID");
    EXPECT_EQ(values(1), (std::vector<double>{MK, MK, MK}));
    EXPECT_EQ(name(5), " Zero line");
    EXPECT_EQ(name(6), " *=Removed from plot");
    EXPECT_EQ(values(6), (std::vector<double>{MK, MK, MK}));
    // FCC and BCC are both 0 at points 1 and 3: a total of 0 gives no
    // fraction there (the marker), not 0/0.
    EXPECT_EQ(values(2), (std::vector<double>{MK, 2.0 / 3.0, MK}));
    EXPECT_EQ(values(4), (std::vector<double>{MK, 1.0, MK}));
    // A zero between zeros (or an end) is left out; one next to a value stays.
    curves({"A", "B"}, {1, 2}, {{0, 0, 2}, {1, 1, 1}});
    result_graph().STACK_MODE = 3;
    KV_STACKPLOT(nullptr);
    EXPECT_EQ(values(2), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(values(1), (std::vector<double>{MK, 1, 3}));
}

TEST_F(Stacking, ANegativeValueLeavesEveryCurveAsItWas) {
    curves({"A", "B", "C"}, {1, 2, 3}, {{1, 2}, {2, -3}, {2, 2}});
    result_graph().STACK_MODE = 3;
    KV_STACKPLOT(nullptr);
    EXPECT_EQ(C.COUNT, 3);
    EXPECT_EQ(values(1), (std::vector<double>{1, 2}));
    EXPECT_EQ(values(2), (std::vector<double>{2, -3}));
    EXPECT_EQ(values(3), (std::vector<double>{2, 2}));
    EXPECT_EQ(title(), "n(species)/mol");
    const std::string screen = unit_capture_end(command_state().SCREEN_UNIT);
    unit_capture_begin(command_state().SCREEN_UNIT);
    EXPECT_NE(screen.find(" NEGATIVE VALUES CANNOT BE STACKED - THE CURVES ARE DRAWN UNSTACKED"), std::string::npos);
}

TEST(PlotSuppressed, OnlyAQuietFrontEnd) {
    COMMAND_STATE& cs = command_state();
    const LOGICAL screen = cs.SCREEN_OUTPUT_ON;
    const std::int32_t caller = startup_data().LIBRARY_CALLER_CODE;
    const struct {
        LOGICAL screen;
        std::int32_t caller;
        bool suppressed;
    } cases[] = {{KV_FALSE, -1, true}, {KV_TRUE, -1, false}, {KV_FALSE, 2, false}, {KV_TRUE, 3, false}};
    for (const auto& c : cases) {
        cs.SCREEN_OUTPUT_ON = c.screen;
        startup_data().LIBRARY_CALLER_CODE = c.caller;
        EXPECT_EQ(KV_PLOT_SUPPRESSED(), c.suppressed) << c.caller;
    }
    cs.SCREEN_OUTPUT_ON = screen;
    startup_data().LIBRARY_CALLER_CODE = caller;
}

}  // namespace
