// Valley tracing on hand-made ternary systems whose valleys are known in
// closed form: an ideal LIQUID of A, B, C (pure-species Gibbs energies 0)
// with pure solids of Gibbs energy G, where the liquid in equilibrium with a
// solid of component i has x_i = exp(G / RT), and one with the compound BC
// (x_B x_C = exp(G_BC / RT)). The eutectic system: A_S, B_S, C_S with
// G = -10000 + 10 T, -10000 + (100/9) T, -10000 + 12.5 T J/mol; its three
// liquidus surfaces meet at 490.16596 K.
#include "mapping/liquidus/liquidus_valleys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "mapping/diagram_test_support.h"
#include "mapping/projection_test_support.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "minimiser/calculation_fixture.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_file.h"
#include "plot/plot_modes.h"
#include "plot/plot_test_support.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv::test {
namespace {

constexpr double R = 8.31451;
constexpr std::int32_t LIQUID = 1, A_S = 2, B_S = 3, C_S = 4, B_ALPHA = 5;
constexpr std::int32_t L_A_B = 10203, L_A_C = 10204, L_B_C = 10304, L_A_BALPHA = 10205;
constexpr double EUTECTIC_T = 490.16596;
constexpr double EUTECTIC_X = 0.286225, EUTECTIC_Y = 0.327149;
constexpr int DATA = 71, LISTING = 72;
const std::string DASHES = " -----------------------------------------";

/// The fraction of component i in a liquid saturated with a pure solid of Gibbs energy G at T.
double saturated(double g, double t) { return std::exp(g / (R * t)); }
double x_a(double t) { return saturated(-10000.0 + 10.0 * t, t); }
double x_b(double t) { return saturated(-10000.0 + 100.0 / 9.0 * t, t); }
double x_c(double t) { return saturated(-10000.0 + 12.5 * t, t); }
double x_b_alpha(double t) { return saturated(-10500.0 + (100.0 / 9.0 + 1.0) * t, t); }

// The saddle system: the valley L + A_S + BC_S, x_A = exp(G_A / RT) and
// x_B x_C = exp(G_BC / RT) with G_BC = -25000 + 20 T, x_B + x_C = 1 - x_A.
// Its temperature maximum, where x_B = x_C, lies on the tie-line of A and BC.
double g_bc(double t) { return -25000.0 + 20.0 * t; }
/// x_B of the valley with a compound BC of Gibbs energy G: the lower root
/// (x_B < x_C) for SIGN -1, the upper one for +1.
template <typename G>
double valley_x_b(G g, double t, double sign) {
    const double s = 1.0 - x_a(t), d = std::sqrt(std::max(0.0, s * s - 4.0 * saturated(g(t), t)));
    return 0.5 * (s + sign * d);
}
double saddle_t() {
    return bisect_root([](double t) { return std::pow(0.5 * (1.0 - x_a(t)), 2) - saturated(g_bc(t), t); }, 550.0, 650.0);
}

using DataRecord = ProjectionRecord;

struct Trace {
    std::int32_t status = -7;
    ValleyKeys keys{};
    std::vector<std::string> listing, data_lines;
    std::vector<DataRecord> data;
    std::vector<MetafileRecord> drawing;
    std::vector<MetafileRecord> labels(std::string_view text) const { return labels_with_text(drawing, text); }
    bool listed(std::string_view line) const {
        for (const std::string& l : listing)
            if (l == line) return true;
        return false;
    }
};

class ValleyTracing : public ProjectionFolderTest {
protected:
    /// The system of FILE with the overall composition at the centroid of
    /// the liquid (x, y) and the solids at (sx1, sy1) and (sx2, sy2).
    void load_at_centroid(const char* file, double x, double y, double sx1, double sy1, double sx2, double sy2) {
        const double cx = (x + sx1 + sx2) / 3.0, cy = (y + sy1 + sy2) / 3.0;
        load_system(file, 600.0, {cx, cy, 1.0 - cx - cy});
    }
    /// The eutectic system at the centroid of the liquid of valley L + A + B at T, A_S and B_S.
    void load_eutectic_valley(double t) {
        load_at_centroid("mapping/data/ternary_eutectic.mpi", x_a(t), x_b(t), 1.0, 0.0, 0.0, 1.0);
    }
    /// The saddle system (or one of the same text, TEXT) at the centroid of
    /// the liquid of L + A_S + BC_S at T on the side x_B < x_C, A_S and BC_S.
    void load_saddle_valley(double t, const std::string& text = "") {
        const double x = x_a(t), y = valley_x_b(g_bc, t, -1.0);
        const double cx = (x + 1.0) / 3.0, cy = (y + 0.5) / 3.0;
        load_system_text(text.empty() ? test_file("mapping/data/ternary_saddle.mpi") : text, 600.0,
                         {cx, cy, 1.0 - cx - cy});
    }

    /// EXTEND of valley KEY on the triangle's map; what it wrote and drew.
    Trace trace(double start, double lower, double upper, double step, std::int32_t key, std::int32_t mass = 0) {
        Trace t;
        t.keys(1) = key;
        PAPER();
        PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
        MAP(0.0f, 130.0f, 0.0f, 100.0f);
        KV_RECORD_TO_METAFILE("trace.txt");
        unit_capture_begin(DATA);
        unit_capture_begin(LISTING);
        EXTEND(start, lower, upper, step, LIQUID, LIQUID, t.keys, t.status, DATA, LISTING, first_branch_, mass);
        t.listing = lines_of(unit_capture_end(LISTING));
        t.data_lines = lines_of(unit_capture_end(DATA));
        KV_STOP_RECORD_TO_METAFILE();
        t.drawing = metafile_records(lines_of(read_file(folder_ / "trace.txt")));
        for (const std::string& line : t.data_lines) t.data.push_back(parse_projection_record(line));
        return t;
    }

    static void expect_at(const MetafileRecord& r, double x, double y, double tolerance) {
        ASSERT_GE(r.values.size(), 2u);
        float X = 0, Y = 0;
        CNVRT(static_cast<float>(x), static_cast<float>(y), X, Y);
        EXPECT_NEAR(r.values[0], X, tolerance);
        EXPECT_NEAR(r.values[1], Y, tolerance);
    }

    std::int32_t first_branch_ = 0;
};

TEST_F(ValleyTracing, TheEutecticValleyDownToItsInvariantPoint) {
    load_eutectic_valley(600.0);
    const Trace t = trace(600.0, 400.0, 700.0, -10.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_INVARIANT);

    // The points of the valley: the liquid on both liquidus surfaces, the
    // potentials of A and B those of the solids, of C that of the liquid.
    ASSERT_GE(t.data.size(), 13u);
    int points = 0;
    for (const DataRecord& r : t.data) {
        if (r.code != 'v') continue;
        SCOPED_TRACE(r.t);
        ++points;
        ASSERT_EQ(r.values.size(), 12u);
        EXPECT_NEAR(r.x(), x_a(r.t), 1e-5);
        EXPECT_NEAR(r.y(), x_b(r.t), 1e-5);
        EXPECT_EQ(r.names, (std::vector<std::string>{"LIQUID", "A_S", "B_S"}));
        EXPECT_NEAR(r.x(1), 1.0, 1e-6);
        EXPECT_NEAR(r.y(2), 1.0, 1e-6);
        // Six digits (E13.5).
        const double g[3] = {-10000.0 + 10.0 * r.t, -10000.0 + 100.0 / 9.0 * r.t,
                             R * r.t * std::log(1.0 - x_a(r.t) - x_b(r.t))};
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(r.values[9 + c], g[c], 1e-5 * std::fabs(g[c]));
        EXPECT_GT(r.t, EUTECTIC_T);
    }
    EXPECT_GE(points, 12);
    // A, 1X, F11.3, three groups of 3E13.5, 1X, A10, three energies and the closing blank.
    EXPECT_EQ(t.data_lines[0].substr(0, 13), "v     600.000");
    EXPECT_EQ(t.data_lines[0].size(), 13u + 3 * 50 + 40);
    EXPECT_EQ(t.data_lines[0].substr(53, 10), "    LIQUID");
    EXPECT_EQ(t.data_lines[0].back(), ' ');

    // The end record at the invariant point, located within the smallest step.
    const DataRecord& e = t.data.back();
    EXPECT_EQ(e.code, 'e');
    EXPECT_NEAR(e.t, EUTECTIC_T, 1e-3);
    EXPECT_NEAR(e.x(), EUTECTIC_X, 1e-4);
    EXPECT_NEAR(e.y(), EUTECTIC_Y, 1e-4);
    EXPECT_EQ(e.names, std::vector<std::string>{"LIQUID"});
    EXPECT_EQ(t.data_lines.back().size(), 63u);

    // The listing: the dashes, the invariant point and its four phases.
    ASSERT_GE(t.listing.size(), 7u);
    EXPECT_EQ(t.listing[0], DASHES);
    const std::size_t n = t.listing.size();
    EXPECT_EQ(t.listing[n - 6], "Eutectic Invariancy: T =    490.166");
    EXPECT_EQ(t.listing[n - 5], "Phases & molar compositions:");
    const char* names[4] = {"LIQUID", "A_S", "B_S", "C_S"};
    const double fractions[4][3] = {{EUTECTIC_X, EUTECTIC_Y, 1 - EUTECTIC_X - EUTECTIC_Y}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        const std::string& line = t.listing[n - 4 + static_cast<std::size_t>(k)];
        EXPECT_EQ(line.substr(0, 2 + std::string(names[k]).size()), "  " + std::string(names[k]));
        std::istringstream in(line.substr(25));
        double f[3] = {};
        int number = 0;
        in >> f[0] >> f[1] >> f[2] >> number;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(f[c], fractions[k][c], 1e-4);
        EXPECT_EQ(number, k + 1);
    }

    // The eutectic symbol where the valley ends, the line along the valley.
    const std::vector<MetafileRecord> symbol = t.labels("|2C|1");
    ASSERT_EQ(symbol.size(), 1u);
    expect_at(symbol[0], EUTECTIC_X, EUTECTIC_Y, 1e-3);
    // The pen moves to the first point of every pass and draws to each further one.
    int pen = 0;
    for (const MetafileRecord& r : t.drawing) pen += r.keyword == "JOIN" || r.keyword == "POSITN" ? 1 : 0;
    EXPECT_EQ(pen, points);

    // The stack: the valley traced, known but taken, and the two valleys
    // that rise from the eutectic, live.
    const MOD_ITR16& m = mod_itr16();
    EXPECT_EQ(first_branch_, 1);
    ASSERT_EQ(m.STACK_TOTAL, 3);
    EXPECT_EQ(m.STACK_LIVE, 2);
    const std::int32_t keys[3] = {L_A_B, L_A_C, L_B_C};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(keys[k - 1]);
        EXPECT_EQ(m.STACK_RECORD(1, k), static_cast<float>(keys[k - 1]));
        EXPECT_EQ(m.STACK_FLAG(k), k == 1 ? 0.0f : 1.0f);
        EXPECT_NEAR(m.STACK_RECORD(2, k), EUTECTIC_X, 1e-3);
        EXPECT_NEAR(m.STACK_RECORD(3, k), EUTECTIC_Y, 1e-3);
        EXPECT_NEAR(m.STACK_RECORD(8, k), 490.166, 1e-3);
        if (k == 1)
            EXPECT_EQ(m.STACK_RECORD(9, k), -0.001f);
        else
            EXPECT_GT(m.STACK_RECORD(9, k), 0.0f);
    }
    // The solids of L + A + C and of L + B + C.
    EXPECT_EQ(m.STACK_RECORD(4, 2), 1.0f);
    EXPECT_EQ(m.STACK_RECORD(5, 2), 0.0f);
    EXPECT_EQ(m.STACK_RECORD(6, 3) + m.STACK_RECORD(7, 3), 0.0f);
    EXPECT_EQ(m.STACK_RECORD(5, 3), 1.0f);
    ASSERT_EQ(m.INVARIANT_COUNT, 1);
    EXPECT_NEAR(m.INVARIANT(1, 1), EUTECTIC_T, 1e-3);
    EXPECT_EQ(m.INVARIANT(2, 1), 1020304.0);
    EXPECT_EQ(t.keys(3), L_A_C);
    EXPECT_EQ(t.keys(4), L_B_C);
}

TEST_F(ValleyTracing, TheSameInvariantFromAnotherValleyAddsNothing) {
    load_eutectic_valley(600.0);
    trace(600.0, 400.0, 700.0, -10.0, L_A_B);
    ASSERT_EQ(mod_itr16().STACK_TOTAL, 3);

    // Down the valley L + A + C from 500 K.
    load_at_centroid("mapping/data/ternary_eutectic.mpi", x_a(500.0), 1.0 - x_a(500.0) - x_c(500.0), 1.0, 0.0, 0.0,
                     0.0);
    const Trace t = trace(500.0, 400.0, 700.0, -10.0, L_A_C);
    EXPECT_EQ(t.status, VALLEY_AT_INVARIANT);
    EXPECT_EQ(t.listing, std::vector<std::string>{DASHES});
    ASSERT_FALSE(t.data.empty());
    for (const DataRecord& r : t.data) {
        EXPECT_EQ(r.code, 'v');
        EXPECT_NEAR(r.x(), x_a(r.t), 1e-5);
        EXPECT_NEAR(1.0 - r.x() - r.y(), x_c(r.t), 1e-5);
    }
    EXPECT_TRUE(t.labels("|2C|1").empty());
    EXPECT_EQ(mod_itr16().STACK_TOTAL, 3);
    EXPECT_EQ(mod_itr16().STACK_LIVE, 2);
    EXPECT_EQ(mod_itr16().INVARIANT_COUNT, 1);
}

TEST_F(ValleyTracing, AStartOffTheValleyWritesOnlyTheDashes) {
    load_eutectic_valley(600.0);
    const Trace t = trace(600.0, 400.0, 700.0, -10.0, L_A_C);
    EXPECT_EQ(t.status, -7);
    EXPECT_EQ(t.listing, std::vector<std::string>{DASHES});
    EXPECT_TRUE(t.data_lines.empty());
    for (const MetafileRecord& r : t.drawing) EXPECT_NE(r.keyword, "JOIN");
    EXPECT_EQ(mod_itr16().STACK_TOTAL, 0);
}

TEST_F(ValleyTracing, AUserAbortEndsTheTraceAtOnce) {
    load_eutectic_valley(600.0);
    command_state().ABORT_FLAG = KV_TRUE;
    const Trace t = trace(600.0, 400.0, 700.0, -10.0, L_A_B);
    EXPECT_EQ(t.status, -7);
    EXPECT_EQ(t.listing, std::vector<std::string>{DASHES});
    EXPECT_TRUE(t.data_lines.empty());
    EXPECT_EQ(command_state().ABORT_FLAG, KV_FALSE);
}

TEST_F(ValleyTracing, AFullTableEndsTheTraceWithOneLine) {
    struct Case {
        const char* what;
        void (*fill)(MOD_ITR16&);
        std::string line;
        int invariants, stored;
    };
    const Case cases[] = {
        {"invariant table", [](MOD_ITR16& m) { m.INVARIANT_COUNT = MOD_ITR16::MAX_INVARIANTS; },
         " Invariant table full (50 points) at T =    490.166: the valley is not followed further",
         MOD_ITR16::MAX_INVARIANTS, 0},
        {"branch stack",
         [](MOD_ITR16& m) {
             m.STACK_TOTAL = MOD_ITR16::MAX_BRANCHES;
             for (int k = 1; k <= MOD_ITR16::MAX_BRANCHES; ++k) m.STACK_RECORD(8, k) = 100.0f;
         },
         " Branch stack full (150 valleys) at T =    490.166: the valley is not followed further", 1,
         MOD_ITR16::MAX_BRANCHES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_mod_itr16();
        first_branch_ = 0;
        MOD_ITR16& m = mod_itr16();
        c.fill(m);
        // The entries of a full table stand far from this invariant point.
        for (int k = 1; k <= m.INVARIANT_COUNT; ++k) m.INVARIANT(1, k) = 100.0 + k;
        load_eutectic_valley(600.0);
        const Trace t = trace(600.0, 400.0, 700.0, -10.0, L_A_B);
        EXPECT_EQ(t.status, VALLEY_LOST);
        ASSERT_EQ(t.listing.size(), 2u);
        EXPECT_EQ(t.listing[1], c.line);
        EXPECT_EQ(t.data.back().code, 'v');
        EXPECT_TRUE(t.labels("|2C|1").empty());
        EXPECT_EQ(m.INVARIANT_COUNT, c.invariants);
        EXPECT_EQ(m.STACK_TOTAL, c.stored);
    }
}

TEST_F(ValleyTracing, TheUpperLimitEndsTheValleyWithABlankRecordAndAMark) {
    load_eutectic_valley(600.0);
    mod_itr16().DEBUG = 1;
    const Trace t = trace(600.0, 400.0, 605.0, 10.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_LIMIT);
    ASSERT_EQ(t.listing.size(), 3u);
    EXPECT_EQ(t.listing[0], DASHES);
    // F11.3, 1P, 3E13.5, 1X, A8: temperature, step, the liquid's x and y.
    EXPECT_EQ(t.listing[1].substr(0, 24), "    600.000  1.00000E+01");
    EXPECT_EQ(t.listing[1].substr(t.listing[1].size() - 9), "   @ 1285");
    EXPECT_NEAR(std::stod(t.listing[1].substr(24, 13)), x_a(600.0), 1e-5);
    EXPECT_EQ(t.listing[2], " Upper temperature limit reached");
    ASSERT_EQ(t.data.size(), 2u);
    EXPECT_EQ(t.data[0].code, 'v');
    // The first temperature past the limit, the liquid of the last point.
    EXPECT_EQ(t.data_lines[1].substr(0, 13), "      610.000");
    EXPECT_NEAR(t.data[1].x(), x_a(600.0), 1e-5);
    EXPECT_NEAR(t.data[1].y(), x_b(600.0), 1e-5);
    const std::vector<MetafileRecord> mark = t.labels("|2K|1");
    ASSERT_EQ(mark.size(), 1u);
    expect_at(mark[0], x_a(600.0), x_b(600.0), 1e-3);
}

TEST_F(ValleyTracing, InMassFractionsTheListingAndTheSymbolAreConverted) {
    // Molar masses 10, 20 and 30 g/mol.
    load_eutectic_valley(500.0);
    const Trace t = trace(500.0, 400.0, 700.0, -10.0, L_A_B, 1);
    EXPECT_EQ(t.status, VALLEY_AT_INVARIANT);
    const std::size_t n = t.listing.size();
    ASSERT_GE(n, 6u);
    EXPECT_EQ(t.listing[n - 5], "Phases & mass  compositions:");
    const double z = 1.0 - EUTECTIC_X - EUTECTIC_Y;
    const double total = 0.01 * EUTECTIC_X + 0.02 * EUTECTIC_Y + 0.03 * z;
    std::istringstream in(t.listing[n - 4].substr(25));
    double w[3] = {};
    in >> w[0] >> w[1] >> w[2];
    EXPECT_NEAR(w[0], 0.01 * EUTECTIC_X / total, 1e-4);
    EXPECT_NEAR(w[1], 0.02 * EUTECTIC_Y / total, 1e-4);
    EXPECT_NEAR(w[2], 0.03 * z / total, 1e-4);
    // The symbol at the mass fractions; the records stay in mole fractions.
    const std::vector<MetafileRecord> symbol = t.labels("|2C|1");
    ASSERT_EQ(symbol.size(), 1u);
    expect_at(symbol[0], w[0], w[1], 1e-2);
    EXPECT_NEAR(t.data.back().x(), EUTECTIC_X, 1e-4);
}

TEST_F(ValleyTracing, AValleyThatRunsIntoAnEdgeEndsThere) {
    // Up the valley L + A + B to the A-B eutectic, where x_C of the liquid vanishes.
    const double t_ab = bisect_root([](double t) { return x_a(t) + x_b(t) - 1.0; }, 500.0, 700.0);
    load_eutectic_valley(600.0);
    const Trace t = trace(600.0, 400.0, 700.0, 10.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_EDGE);
    ASSERT_GE(t.listing.size(), 3u);
    // The mean composition of the phases present reaches the edge while
    // the change at the end of the valley is bracketed.
    EXPECT_EQ(t.listing[1].substr(0, 29), "At binary edge, temperature= ");
    const double t_b = std::stod(t.listing[1].substr(29));
    EXPECT_NEAR(t_b, t_ab, 0.5);
    EXPECT_EQ(t.listing[2].substr(0, 24), "Composition of LIQUID = ");
    const DataRecord& b = t.data.back();
    EXPECT_EQ(b.code, 'b');
    EXPECT_NEAR(b.t, t_b, 1e-3);
    EXPECT_NEAR(b.x(), x_a(t_ab), 1e-3);
    EXPECT_LT(1.0 - b.x() - b.y(), 3 * 0.00025);
}

TEST_F(ValleyTracing, APolymorphicChangeOfASolidIsPassed) {
    // B_S turns into B_ALPHA at 500 K; the valley goes on as L + A + B_ALPHA.
    load_at_centroid("mapping/data/ternary_polymorph.mpi", x_a(605.0), x_b(605.0), 1.0, 0.0, 0.0, 1.0);
    const Trace t = trace(605.0, 492.0, 700.0, -10.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_LIMIT);
    EXPECT_EQ(t.keys(1), L_A_BALPHA);
    ASSERT_GE(t.listing.size(), 6u);
    EXPECT_EQ(t.listing[1], "Polymorphic Invariancy: T =    500.000");
    EXPECT_EQ(t.listing[2], "");
    EXPECT_EQ(t.listing[3], " Phases are: B_ALPHA" + std::string(73, ' ') + "B_S" + std::string(77, ' '));
    EXPECT_EQ(t.listing[4], DASHES);
    EXPECT_EQ(t.listing[5], " Lower temperature limit reached");
    ASSERT_EQ(t.labels("|2I|1").size(), 1u);
    expect_at(t.labels("|2I|1")[0], x_a(500.0), x_b(500.0), 1e-3);
    bool alpha = false;
    for (const DataRecord& r : t.data) {
        if (r.code != 'v') continue;
        SCOPED_TRACE(r.t);
        const bool below = r.names[2] == "B_ALPHA";
        alpha = alpha || below;
        if (std::fabs(r.t - 500.0) > 1e-3) {
            EXPECT_EQ(below, r.t < 500.0);
        }
        EXPECT_NEAR(r.x(), x_a(r.t), 1e-5);
        EXPECT_NEAR(r.y(), below ? x_b_alpha(r.t) : x_b(r.t), 1e-5);
    }
    EXPECT_TRUE(alpha);
    EXPECT_EQ(t.data.back().code, ' ');
    EXPECT_EQ(t.data.back().t, 490.0);
}

TEST_F(ValleyTracing, ASaddleIsCrossedAndFollowedDownTheOtherSide) {
    auto split = [](double t, double sign) { return valley_x_b(g_bc, t, sign); };
    const double t_saddle = saddle_t();
    const double t0 = 580.0;
    auto start = [&] { load_saddle_valley(t0); };
    // Near the saddle the three-phase triangle narrows as the square root of
    // the distance in temperature; a smallest step of 1e-3 K keeps the
    // triangle past the tie-line (about 4e-3 wide) well within the
    // accuracy of the calculation.
    mod_itr16().SMALLEST_STEP = 1e-3;
    start();
    const Trace t = trace(t0, 500.0, 700.0, 5.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_LIMIT);

    // Up the side x_B < x_C, the saddle, then down the side x_B > x_C.
    std::size_t s = 0;
    while (s < t.data.size() && t.data[s].code == 'v') ++s;
    ASSERT_LT(s, t.data.size());
    const DataRecord& saddle = t.data[s];
    EXPECT_EQ(saddle.code, 's');
    EXPECT_NEAR(saddle.t, t_saddle, 1e-3);
    EXPECT_NEAR(saddle.y(), 0.5 * (1.0 - x_a(t_saddle)), 1e-3);
    EXPECT_NEAR(1.0 - saddle.x() - saddle.y(), saddle.y(), 2e-3);
    std::vector<double> steps;  // the steps after the saddle
    for (std::size_t k = 0; k + 1 < t.data.size(); ++k) {
        const DataRecord& r = t.data[k];
        if (r.code != 'v') continue;
        SCOPED_TRACE(r.t);
        const bool after = k > s;
        EXPECT_NEAR(r.x(), x_a(r.t), 1e-5);
        // Near the saddle the two roots part as the square root of the distance in temperature.
        if (r.t < t_saddle - 0.5)
            EXPECT_NEAR(r.y(), split(r.t, after ? 1.0 : -1.0), 1e-4);
        else
            EXPECT_TRUE(after ? r.y() >= 1.0 - r.x() - r.y() - 1e-3 : r.y() <= 1.0 - r.x() - r.y() + 1e-3);
        if (after && k > s + 1 && t.data[k - 1].t != r.t) steps.push_back(r.t - t.data[k - 1].t);
    }
    // Down in passes of 20 points whose step grows by the square root of 10.
    ASSERT_GE(steps.size(), 60u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_LT(steps[k], 0.0);
        if (k % 19 == 18 || k + 1 == steps.size() || -steps[k] < 0.04) continue;
        EXPECT_NEAR(steps[k + 1] / steps[k], 1.0, 0.02);
    }
    int grown = 0;
    for (std::size_t k = 18; k + 1 < steps.size(); k += 19) {
        if (-steps[k] < 0.04) continue;
        EXPECT_NEAR(steps[k + 1] / steps[k], std::sqrt(10.0), 0.05);
        ++grown;
    }
    EXPECT_GE(grown, 3);
    const double previous = t.data[t.data.size() - 2].t;
    EXPECT_LT(previous, t_saddle - 50.0);
    EXPECT_EQ(t.data.back().code, ' ');
    ASSERT_EQ(mod_itr16().SADDLE_COUNT, 1);
    EXPECT_NEAR(mod_itr16().SADDLE(1, 1), t_saddle, 1e-3);
    // The listing of the saddle and the mark: two phases just above it.
    ASSERT_GE(t.listing.size(), 7u);
    EXPECT_EQ(t.listing[1].substr(0, 19), " Saddle point  T = ");
    EXPECT_NEAR(std::stod(t.listing[1].substr(19)), t_saddle, 1e-3);
    EXPECT_EQ(t.listing[2], "Phases & Molar compositions:");
    EXPECT_EQ(t.listing[3].substr(0, 8), "  LIQUID");
    EXPECT_EQ(t.listing[4].substr(0, 5), "  A_S");
    EXPECT_EQ(t.listing[5].substr(0, 6), "  BC_S");
    EXPECT_EQ(t.listing[5].substr(t.listing[5].size() - 2), " 3");
    EXPECT_EQ(t.listing[6], DASHES);
    ASSERT_EQ(t.labels("|2E|1").size(), 1u);
    expect_at(t.labels("|2E|1")[0], x_a(t_saddle), 0.5 * (1.0 - x_a(t_saddle)), 0.2);

    // The same saddle again ends the trace there, silently.
    start();
    const Trace again = trace(t0, 500.0, 700.0, 5.0, L_A_B);
    EXPECT_EQ(again.status, -7);
    EXPECT_EQ(again.listing, std::vector<std::string>{DASHES});
    EXPECT_EQ(again.data.back().code, 'v');
    EXPECT_EQ(mod_itr16().SADDLE_COUNT, 1);
}

TEST_F(ValleyTracing, ASaddleIsCrossedAtTheDefaultSmallestStep) {
    // Within 1e-6 K of the saddle the triangle beyond it is narrower than
    // the calculation resolves: its first point there holds the two solids
    // alone. The valley is taken up further down and followed to the limit.
    const double t_saddle = saddle_t();
    load_saddle_valley(580.0);
    const Trace t = trace(580.0, 500.0, 700.0, 5.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_LIMIT);
    std::size_t s = 0;
    while (s < t.data.size() && t.data[s].code == 'v') ++s;
    ASSERT_LT(s + 1, t.data.size());
    EXPECT_EQ(t.data[s].code, 's');
    EXPECT_NEAR(t.data[s].t, t_saddle, 1e-3);
    // Beyond it every point on the side x_B > x_C, the first at the saddle.
    EXPECT_NEAR(t.data[s + 1].t, t_saddle, 1e-2);
    for (std::size_t k = s + 1; k + 1 < t.data.size(); ++k) {
        const DataRecord& r = t.data[k];
        SCOPED_TRACE(r.t);
        ASSERT_EQ(r.code, 'v');
        EXPECT_LE(r.t, t.data[k - 1].t);
        EXPECT_NEAR(r.x(), x_a(r.t), 1e-5);
        EXPECT_GE(r.y(), 1.0 - r.x() - r.y() - 1e-5);
        if (r.t < t_saddle - 0.5) {
            EXPECT_NEAR(r.y(), valley_x_b(g_bc, r.t, 1.0), 1e-4);
        }
    }
    EXPECT_LT(t.data[t.data.size() - 2].t, t_saddle - 50.0);
    EXPECT_EQ(t.data.back().code, ' ');
    EXPECT_EQ(mod_itr16().SADDLE_COUNT, 1);
    EXPECT_EQ(t.labels("|2E|1").size(), 1u);
    // One line through the saddle: the pen only moves to where it stands.
    const MetafileRecord* pen = nullptr;
    for (const MetafileRecord& r : t.drawing) {
        if (r.keyword != "JOIN" && r.keyword != "POSITN") continue;
        if (pen != nullptr && r.keyword == "POSITN") {
            EXPECT_NEAR(r.values[0], pen->values[0], 0.01);
            EXPECT_NEAR(r.values[1], pen->values[1], 0.01);
        }
        pen = &r;
    }
}

TEST_F(ValleyTracing, APolymorphicChangeBeyondASaddleKeepsTheWayDown) {
    // BC_S turns into BC_B at 560 K, below the saddle: G(BC_B) - G(BC_S) = T - 560 J/mol.
    std::string text = test_file("mapping/data/ternary_saddle.mpi");
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("PHASES  =    3", "PHASES  =    4");
    replace("SPECIES =    5", "SPECIES =    6");
    replace("    3 PHASES\n    5 SPECIES", "    4 PHASES\n    6 SPECIES");
    const std::string bc = "  'BC                                      '  0.000000000000D+00  1.000000000000D+00  1.000000000000D+00\n";
    replace(bc, bc + bc);
    replace(" ****** DATA QUALITY", "BC_B\n     1    1    3\n     1\n     1\n     1\n"
                                    " -2.55600000000000E+04  2.10000000000000E+01  0.00000000000000E+00  0.00000000000000E+00\n"
                                    " ****** DATA QUALITY");
    const auto g_bc_b = [](double t) { return g_bc(t) + t - 560.0; };
    mod_itr16().SMALLEST_STEP = 1e-3;
    load_saddle_valley(580.0, text);
    const Trace t = trace(580.0, 500.0, 700.0, 5.0, L_A_B);
    EXPECT_EQ(t.status, VALLEY_AT_LIMIT);
    EXPECT_EQ(t.keys(1), 10204);
    EXPECT_TRUE(t.listed("Polymorphic Invariancy: T =    560.000"));
    // Down from the saddle through the change, and on down to the limit.
    std::size_t s = 0;
    while (s < t.data.size() && t.data[s].code == 'v') ++s;
    ASSERT_LT(s + 1, t.data.size());
    EXPECT_EQ(t.data[s].code, 's');
    int below = 0;
    for (std::size_t k = s + 1; k + 1 < t.data.size(); ++k) {
        const DataRecord& r = t.data[k];
        SCOPED_TRACE(r.t);
        ASSERT_EQ(r.code, 'v');
        EXPECT_LE(r.t, t.data[k - 1].t);
        if (std::fabs(r.t - 560.0) < 1e-3) continue;
        ASSERT_EQ(r.names.size(), 3u);
        EXPECT_EQ(r.names[2], r.t < 560.0 ? "BC_B" : "BC_S");
        if (r.t < 559.0) {
            EXPECT_NEAR(r.y(), valley_x_b(g_bc_b, r.t, 1.0), 1e-4);
            ++below;
        }
    }
    EXPECT_GE(below, 5);
    EXPECT_EQ(t.data.back().code, ' ');
    EXPECT_LE(t.data.back().t, 500.0);
}

TEST_F(ValleyTracing, TheValleyRendersOnItsTriangularPage) {
    load_eutectic_valley(600.0);
    device_state().HARDCOPY_DEVICE = 5;
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const std::filesystem::path eps = folder_ / device_state().PLOT_FILE_NAME.trimmed_str();
    KALVOR_DRTRIN2("Liqproj", {"A", "B", "C"}, 400.0f, 700.0f, 10.0f, 1e5f);
    ValleyKeys keys{};
    keys(1) = L_A_B;
    std::int32_t status = -7;
    unit_capture_begin(DATA);
    unit_capture_begin(LISTING);
    EXTEND(600.0, 400.0, 700.0, -10.0, LIQUID, LIQUID, keys, status, DATA, LISTING, first_branch_, 0);
    unit_capture_end(DATA);
    unit_capture_end(LISTING);
    FRAME();
    EXPECT_EQ(status, VALLEY_AT_INVARIANT);

    const DiagramRender page(eps, folder_ / "valley.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 2000);
    // Ink along the liquid's path from 600 K to 500 K.
    for (double temperature = 600.0; temperature >= 500.0; temperature -= 5.0) {
        SCOPED_TRACE(temperature);
        float X = 0, Y = 0;
        CNVRT(static_cast<float>(x_a(temperature)), static_cast<float>(x_b(temperature)), X, Y);
        EXPECT_TRUE(page.ink_at(X, Y, 1));
    }
    // The eutectic symbol, and no ink inside the triangle away from the valley.
    float X = 0, Y = 0;
    CNVRT(0.2862f, 0.3271f, X, Y);
    EXPECT_TRUE(page.ink_at(X, Y, 1));
    CNVRT(0.15f, 0.15f, X, Y);
    EXPECT_FALSE(page.ink_at(X, Y, 2));
}

}  // namespace
}  // namespace kv::test
