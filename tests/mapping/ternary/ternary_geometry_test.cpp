// The ternary mapper's mapping error texts, its geometry tests on plot
// positions, the corner order of a tie-triangle and the tie-line routines,
// each against values worked by hand on the triangle (12, 12), (112, 12),
// (62, 98.60254).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <string>

#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "mapping/ternary/mapping_errors.h"
#include "mapping/ternary/tie_geometry.h"
#include "mapping/ternary/tie_lines.h"
#include "plot/device_state.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

class TernaryGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        reset_ternary_commons();
        mod_graphics() = MOD_GRAPHICS{};
    }
    void TearDown() override {
        reset_ternary_commons();
        mod_graphics() = MOD_GRAPHICS{};
    }
};

TieLinePair pair_of(float xa1, float ya1, float xb1, float yb1, float xa2, float ya2, float xb2, float yb2) {
    TieLinePair q;
    q(1) = xa1, q(2) = xa2, q(3) = ya1, q(4) = ya2, q(5) = xb1, q(6) = xb2, q(7) = yb1, q(8) = yb2;
    return q;
}

TEST_F(TernaryGeometry, MappingErrorTexts) {
    const TERNARY_COMMONS& t = ternary_commons();
    FERROR(12);
    const std::string twelve = " ERROR12 - ATTEMPT TO FIT BOUNDARY WITH ONLY ONE TIE LINE";
    EXPECT_EQ(twelve.size(), 57u);
    EXPECT_EQ(std::string(t.MAPPING_ERROR.view()), twelve + std::string(23, ' '));
    const std::string two = " EXPECTED 2 PHASE NOT FOUND AFTER 11 ATTEMPTS";
    const std::string three = " EXPECTED 3 PHASE NOT FOUND AFTER 11 ATTEMPTS";
    struct Case {
        int n;
        std::string text;
    };
    for (const Case& c : {Case{1, " ERROR1 - AMOUNT LESS THAN 0"}, Case{2, " ERROR2 - NFAIL = 1"},
                          Case{3, " ERROR3 -" + two}, Case{6, " ERROR6 -" + two}, Case{4, " ERROR4 -" + three},
                          Case{10, " ERROR10 -" + three}, Case{11, " ERROR11 - AMOUNTS UNCHANGED"},
                          Case{13, " ERROR13 - UNABLE TO CONTINUE FROM TRIANGLE"}}) {
        FERROR(c.n);
        EXPECT_EQ(t.MAPPING_ERROR.trimmed(), c.text) << c.n;
    }
    EXPECT_EQ(t.EXPECTED_TWO_PHASE.trimmed(), two);
    EXPECT_EQ(t.EXPECTED_THREE_PHASE.trimmed(), three);
    // 0 and 14 set the two expected texts only.
    for (const int n : {0, 14}) {
        reset_ternary_commons();
        ternary_commons().MAPPING_ERROR = "kept";
        FERROR(n);
        EXPECT_EQ(t.MAPPING_ERROR.trimmed(), "kept");
        EXPECT_EQ(t.EXPECTED_TWO_PHASE.trimmed(), two);
    }
}

TEST_F(TernaryGeometry, AReportedErrorIsAlsoAResultsListingLine) {
    const int saved = shared_units().RESULTS_UNIT;
    shared_units().RESULTS_UNIT = 77;
    unit_capture_begin(77);
    FERROR(12);
    report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
    FERROR(0);
    EXPECT_EQ(unit_capture_end(77),
              "  ERROR12 - ATTEMPT TO FIT BOUNDARY WITH ONLY ONE TIE LINE\n  ERROR14 - BOUNDARY ARRAYS FULL\n");
    EXPECT_EQ(ternary_commons().MAPPING_ERROR.trimmed(), BOUNDARY_ARRAYS_FULL_TEXT);
    unit_test_hooks_clear();
    shared_units().RESULTS_UNIT = saved;
}

TEST_F(TernaryGeometry, PointsInTrianglesAndBetweenTieLines) {
    const TriangleCorners t = triangle_corners(12, 12, 112, 12, 62, 98.6f);
    struct Case {
        float x, y;
        int out;
    };
    for (const Case& c : {Case{62, 40, 0}, Case{62, 12, 0}, Case{0, 0, 1}, Case{112, 12, 0}, Case{62, 99, 1}}) {
        std::int32_t out = -1;
        TINTRI(t, c.x, c.y, out);
        EXPECT_EQ(out, c.out) << c.x << " " << c.y;
    }
    // Corners 1 and 2 at x 50 and 50.005: corner 2 counts at 50.015, so a
    // point at x 50.012 on the segment's height is inside, at 50.02 outside.
    const TriangleCorners narrow = triangle_corners(50, 10, 50.005f, 30, 40, 20);
    std::int32_t out = -1;
    TINTRI(narrow, 50.012f, 29.9f, out);
    EXPECT_EQ(out, 0);
    TINTRI(narrow, 50.02f, 29.9f, out);
    EXPECT_EQ(out, 1);

    // Two parallel tie-lines (10,10)-(30,10) and (10,20)-(30,20).
    const TieLinePair q = pair_of(10, 10, 30, 10, 10, 20, 30, 20);
    ISL2(q, 20, 15, out);
    EXPECT_EQ(out, 1);
    ISL2(q, 20, 25, out);
    EXPECT_EQ(out, 0);
    // A ends within 0.01: only triangle 1 (A1, B1, B2) is tested. The sliver
    // (A2, B2, A1) left of x = 10 would hold (9.997, 10.5).
    const TieLinePair fan = pair_of(10, 10, 30, 10, 9.995f, 10.009f, 10, 30);
    ISL2(fan, 20, 12, out);
    EXPECT_EQ(out, 1);
    ISL2(fan, 9.997f, 10.5f, out);
    EXPECT_EQ(out, 0);
    TINTRI(triangle_corners(9.995f, 10.009f, 10, 30, 10, 10), 9.997f, 10.5f, out);
    EXPECT_EQ(out, 0);
}

TEST_F(TernaryGeometry, TurningAroundASharedEnd) {
    const TieLinePair q = pair_of(10, 10, 20, 10, 10, 10, 10, 20);
    float angle = 1.0f;
    ISL1(q, 10, 10, 10, 20, angle);
    EXPECT_NEAR(angle, 2.5707963f, 1e-6);
    angle = 1.0f;
    ISL1(q, 50, 50, 60, 60, angle);
    EXPECT_EQ(angle, 1.0f);
    // With no angle yet tie-line 2 is measured: here 90 degrees, not the
    // given line's 45.
    const TieLinePair q2 = pair_of(10, 10, 20, 10, 10, 10, 10, 20);
    const float xa = 10, ya = 10, xb = 20, yb = 20;
    angle = 0.0f;
    ISL1(q2, xa, ya, xb, yb, angle);
    EXPECT_NEAR(angle, 1.5707963f, 1e-6);
    EXPECT_EQ(xb, 20.0f);
}

TEST_F(TernaryGeometry, OnAnEdgeTieLine) {
    // Row 1 from x = 0.2 to x = 0.3 on the base (y = 0): 10 plot units.
    EdgeTieLines l{};
    l(1, 1) = 0.2f, l(1, 2) = 0.0f, l(1, 3) = 0.3f, l(1, 4) = 0.0f;
    float mx = 0, my = 0;
    CNVRT(0.25f, 0.0f, mx, my);
    for (const auto& [off, expected] : {std::pair{0.7f, 0}, std::pair{0.75f, 1}}) {
        float x = 0, y = 0;
        CNREV(mx, my + off, x, y);
        std::int32_t out = -1;
        AMCHEK(l, 1, static_cast<double>(x), static_cast<double>(y), out);
        EXPECT_EQ(out, expected) << off;
    }
}

TEST_F(TernaryGeometry, TheNextProbeOvershootsAndTheSides) {
    // M2 (10, 10), M1 (13, 14): 5 further on lies (16, 18).
    const TieLinePair q = pair_of(12, 13, 14, 15, 9, 9, 11, 11);
    float x = 0, y = 0;
    MIDTIE(q, x, y, 5.0f);
    EXPECT_NEAR(x, 16.0f, 1e-5);
    EXPECT_NEAR(y, 18.0f, 1e-5);

    // OVERST: tie-line 1 itself overshoots at once.
    TieTriangleRecord tl{};
    tl(1) = 12, tl(2) = 14, tl(4) = 13, tl(5) = 15;
    float px = 40;
    std::int32_t out = -1;
    OVERST(px, 40, q, tl, out);
    EXPECT_EQ(out, 1);
    // From M1 (13, 14) to (13, 30) (the step vertical: PX moves 0.01), a
    // tie-line on y = 20 is met, one on y = 40 is not.
    tl(1) = 0, tl(2) = 50, tl(4) = 20, tl(5) = 20;
    px = 13;
    OVERST(px, 30, q, tl, out);
    EXPECT_EQ(out, 1);
    EXPECT_NEAR(px, 13.01f, 1e-6);
    tl(4) = 40, tl(5) = 40;
    px = 13;
    OVERST(px, 30, q, tl, out);
    EXPECT_EQ(out, 0);

    // BINEDG from (62, 40) toward the midpoint (62, 60) onto the base.
    const TieLinePair up = pair_of(60, 60, 64, 60, 0, 0, 0, 0);
    px = 62;
    float py = 40;
    BINEDG(px, py, up, SIDE_NO_COMPONENT_2);
    EXPECT_NEAR(px, 62.0f, 1e-3);
    EXPECT_NEAR(py, 12.01f, 1e-4);
    // Along the line x = 2 y onto the side without component 3 (y = 1.732051
    // x - 8.784613): by hand the meeting point, then 0.01 right and down.
    const TieLinePair slope = pair_of(39, 20, 41, 20, 0, 0, 0, 0);  // M (40, 20)
    px = 20, py = 10;
    BINEDG(px, py, slope, 1);
    const double xi = -8.784613 / (0.5 - 1.732051), yi = 0.5 * xi;
    EXPECT_NEAR(px, xi + 0.01, 1e-3);
    EXPECT_NEAR(py, yi - 0.01, 1e-3);
    // A step parallel to its side keeps the point.
    const TieLinePair flat = pair_of(70, 40, 90, 40, 0, 0, 0, 0);
    px = 50, py = 40;
    BINEDG(px, py, flat, SIDE_NO_COMPONENT_2);
    EXPECT_EQ(px, 50.0f);
    EXPECT_EQ(py, 40.0f);
}

TEST_F(TernaryGeometry, AStepPastACornerMeetsTheSideItCrossesFirst) {
    // A tie-line of fractions (0.0202, 0.9765)-(0.0223, 0.9760) near the
    // corner of component 2, stepped 0.04 of the side along the line from
    // the midpoint of the tie-line before: the probe lies beyond the sides
    // without component 1 and without component 3, and the step leaves the
    // triangle by the side without component 3 (at about x1 0.006), not by
    // the one TCHECK names first, which the line meets beyond the corner.
    const auto plot = [](float f1, float f2) {
        float x = 0, y = 0;
        CNVRT(f1, f2, x, y);
        return std::pair{x, y};
    };
    const auto [xa, ya] = plot(0.0202f, 0.9765f);
    const auto [xb, yb] = plot(0.0223f, 0.9760f);
    const TieLinePair q = pair_of(xa, ya, xb, yb, 0, 0, 0, 0);
    float px = 0, py = 0;
    CNVRT(-0.005f, 1.007f, px, py);
    std::int32_t code = 9;
    TCHECK(px, py, code);
    EXPECT_EQ(code, SIDE_NO_COMPONENT_1);
    const std::int32_t side = first_side_crossed(q, px, py, code);
    EXPECT_EQ(side, -3);
    BINEDG(px, py, q, side);
    float f1 = 0, f2 = 0;
    CNREV(px, py, f1, f2);
    EXPECT_GT(f1, 0.0f);
    EXPECT_LT(f1, 0.02f);
    EXPECT_NEAR(1.0f - f1 - f2, 0.0f, 2e-4f);
    // With TCHECK's side the point lands beyond the corner.
    CNVRT(-0.005f, 1.007f, px, py);
    BINEDG(px, py, q, code);
    CNREV(px, py, f1, f2);
    EXPECT_LT(1.0f - f1 - f2, -1e-4f);
    // A probe beyond one side keeps TCHECK's side, whichever it is.
    for (const std::int32_t one : {SIDE_NO_COMPONENT_1, SIDE_NO_COMPONENT_2, -3}) {
        CNVRT(one == SIDE_NO_COMPONENT_1 ? -0.01f : 0.3f, one == SIDE_NO_COMPONENT_2 ? -0.01f : one == -3 ? 0.71f : 0.3f,
              px, py);
        TCHECK(px, py, code);
        EXPECT_EQ(code, one);
        EXPECT_EQ(first_side_crossed(pair_of(60, 50, 64, 50, 0, 0, 0, 0), px, py, code), one);
    }
}

TEST_F(TernaryGeometry, ThreePhasesAtOneCompositionAreNoTieTriangle) {
    struct Case {
        std::array<float, 6> corners;  // x1 of the three, then x2 of the three
        bool coincident;
    };
    const Case cases[] = {
        // Within 1e-11 of the corner of component 2 (a result past that corner).
        {{1.2852489e-11f, 3.0785897e-12f, 3.0382097e-12f, 1.0f, 1.0f, 1.0f}, true},
        // Three on one line.
        {{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f}, true},
        // The smallest tie-triangle of the Cr-Fe-Nb section at 1173 K.
        {{0.040228266f, 0.02161358f, 0.023837136f, 0.6796295f, 0.97480595f, 0.9743141f}, false},
        // A narrow one: two corners 1e-4 apart, the third 0.5 away.
        {{0.3f, 0.3001f, 0.8f, 0.3f, 0.3f, 0.1f}, false},
    };
    for (const Case& c : cases) {
        PhaseFractions x{};
        for (std::size_t k = 1; k <= 3; ++k) {
            x(k, 1) = c.corners[k - 1];
            x(k, 2) = c.corners[k + 2];
            x(k, 3) = 1.0f - x(k, 1) - x(k, 2);
        }
        EXPECT_EQ(coincident_corners(x), c.coincident) << c.corners[0] << " " << c.corners[3];
    }
}

TEST_F(TernaryGeometry, CornersOfATieTriangle) {
    ActivePhaseNames names{};
    names(2) = "LIQUID";
    names(5) = "BCT_A5";
    names(7) = "FCC_A1";
    const TieLinePair q = pair_of(20, 20, 40, 20, 0, 0, 0, 0);
    Array1<std::int32_t, 3> p{};
    p(1) = 2, p(2) = 5, p(3) = 7;
    struct Case {
        int ia, ib;
        int flag;
        int slot[3];  // the corners (1..3) in slots 1..3
    };
    for (const Case& c : {Case{2, 5, 0, {1, 2, 3}}, Case{5, 7, 0, {2, 3, 1}}, Case{2, 7, 0, {1, 3, 2}}}) {
        TieTriangleRecord rec{};
        std::int32_t flag = -1;
        SORTPH(c.ia, c.ib, p, names, q, 1, 11, 2, 12, 3, 13, rec, flag);
        EXPECT_EQ(flag, c.flag) << c.ia << " " << c.ib;
        for (std::size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(rec(s + 1), static_cast<float>(c.slot[s]));
            EXPECT_EQ(rec(s + 4), static_cast<float>(c.slot[s] + 10));
            EXPECT_EQ(rec(s + 7), static_cast<float>(p(static_cast<std::size_t>(c.slot[s]))));
        }
    }
    TieTriangleRecord rec{};
    rec(1) = 99;
    std::int32_t flag = -1;
    SORTPH(7, 2, p, names, q, 1, 11, 2, 12, 3, 13, rec, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(rec(1), 99.0f);

    // Phases 3 and 4 one phase (two composition sets), 6 another; IA = 3 at
    // end A (20, 20). Corner 1 (phase 3) lies at distance 1, corner 2
    // (phase 4) at 30: corner 2 goes to slot 3, corners 1 and 3 fill 1, 2.
    names(3) = "FCC_A1";
    names(4) = "FCC_A1";
    names(6) = "LIQUID";
    p(1) = 3, p(2) = 4, p(3) = 6;
    SORTPH(3, 6, p, names, q, 21, 20, 50, 20, 30, 40, rec, flag);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(rec(1), 21.0f);
    EXPECT_EQ(rec(2), 30.0f);
    EXPECT_EQ(rec(3), 50.0f);
    EXPECT_EQ(rec(9), 4.0f);
}

TEST_F(TernaryGeometry, ThePointBesideATieLine) {
    struct Case {
        int dir;
        float xa, ya, xb, yb;
        float x, y, angle;
    };
    for (const Case& c : {Case{1, 10, 20, 30, 20, 20, 25, 0}, Case{-1, 10, 20, 30, 20, 20, 15, 0},
                          Case{1, 10, 20, 10, 40, 5, 30, 1.5707963f},
                          Case{1, 10, 20, 10.000001f, 40, 5, 30, 1.5707963f}}) {
        float x = 0, y = 0, angle = 0;
        const float d = 5;
        TLNORM(c.dir, c.xa, c.ya, c.xb, c.yb, x, y, angle, d);
        EXPECT_NEAR(x, c.x, 1e-5);
        EXPECT_NEAR(y, c.y, 1e-5);
        EXPECT_NEAR(angle, c.angle, 1e-7);
    }
}

TEST_F(TernaryGeometry, PositionsBroughtBackAndClassified) {
    // Fractions (-0.2, -0.1, 1.3): fraction 2 becomes 0.0001, 3 1.1999.
    float x = 0, y = 0;
    CNVRT(-0.2f, -0.1f, x, y);
    std::int32_t flag = -1;
    EXDIAG(x, y, flag);
    EXPECT_EQ(flag, 0);
    float f1 = 0, f2 = 0;
    CNREV(x, y, f1, f2);
    EXPECT_NEAR(f1, -0.2, 1e-5);
    EXPECT_NEAR(f2, 0.0001, 1e-5);
    EXPECT_NEAR(1.0f - f1 - f2, 1.1999, 1e-5);
    CNVRT(-0.2f, 0.5f, x, y);
    const float kx = x, ky = y;
    EXDIAG(x, y, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(x, kx);
    EXPECT_EQ(y, ky);

    struct Case {
        float f1, f2;
        int code;
    };
    for (const Case& c : {Case{0, 0, -1}, Case{0.5f, 0, -2}, Case{0.5f, 0.5f, -3}, Case{0.3f, 0.3f, 1},
                          Case{-0.1f, -0.1f, -1}}) {
        CNVRT(c.f1, c.f2, x, y);
        std::int32_t code = 9;
        TCHECK(x, y, code);
        EXPECT_EQ(code, c.code) << c.f1 << " " << c.f2;
    }

    x = 120, y = -5;
    RCHECK(x, y, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_FLOAT_EQ(x, 99.99f);
    EXPECT_EQ(y, -5.0f);
    RCHECK(x, y, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_FLOAT_EQ(y, 0.01f);
    RCHECK(x, y, flag);
    EXPECT_EQ(flag, 1);
}

TEST_F(TernaryGeometry, HeldTriangles) {
    TERNARY_COMMONS& t = ternary_commons();
    Array1<std::int32_t, 3> p{};
    p(1) = 1, p(2) = 2, p(3) = 3;
    HOLD(t.HELD_COUNT, t.HELD, p, 10, 10, 20, 10, 15, 20);
    EXPECT_EQ(t.HELD_COUNT, 1);
    EXPECT_EQ(t.HELD(4, 1), 20.0f);
    EXPECT_EQ(t.HELD(9, 1), 3.0f);
    HOLD(t.HELD_COUNT, t.HELD, p, 10.0005f, 10, 20, 9.9995f, 15, 20.0005f);
    EXPECT_EQ(t.HELD_COUNT, 1);
    HOLD(t.HELD_COUNT, t.HELD, p, 10, 10, 20, 10, 15, 20.002f);
    EXPECT_EQ(t.HELD_COUNT, 2);
    // A full list takes no more and says so.
    for (int k = 3; k <= TERNARY_HELD_TRIANGLES + 1; ++k)
        HOLD(t.HELD_COUNT, t.HELD, p, 100.0f + static_cast<float>(k), 10, 20, 10, 15, 20);
    EXPECT_EQ(t.HELD_COUNT, TERNARY_HELD_TRIANGLES);
    EXPECT_EQ(t.MAPPING_ERROR.trimmed(), BOUNDARY_ARRAYS_FULL_TEXT);
}

TEST_F(TernaryGeometry, BoundaryRowsReversedAndUncrossed) {
    BoundaryArray a{}, b{};
    for (std::size_t i = 1; i <= 5; ++i) a(i, 1) = static_cast<float>(i), a(i, 2) = 10.0f * static_cast<float>(i);
    TIEREV(a, 5);
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(a(i, 1), static_cast<float>(6 - i));
        EXPECT_EQ(a(i, 2), 10.0f * static_cast<float>(6 - i));
    }
    TIEREV(a, 0);
    EXPECT_EQ(a(1, 1), 5.0f);

    // Tie-line 1 from (0.2, 0.1) (side A) to (0.6, 0.1); tie-line 2's ends
    // came in crossed: A (0.61, 0.12), B (0.21, 0.12).
    a(1, 1) = 0.2f, a(1, 2) = 0.1f, b(1, 1) = 0.6f, b(1, 2) = 0.1f;
    a(2, 1) = 0.61f, a(2, 2) = 0.12f, b(2, 1) = 0.21f, b(2, 2) = 0.12f;
    MISCHK(a, b, 2);
    EXPECT_EQ(a(2, 1), 0.21f);
    EXPECT_EQ(b(2, 1), 0.61f);
    MISCHK(a, b, 2);
    EXPECT_EQ(a(2, 1), 0.21f);
}

}  // namespace
}  // namespace kv
