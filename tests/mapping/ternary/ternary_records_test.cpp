// The ternary result file's records and the writing and drawing of a
// finished region: the head and tail lines in their edit forms, GENFIT with
// the extra tie-line of a three-tie-line region (computed on the Pb-Sn-Bi
// test system at 400 K and checked against the Pb-Bi tie-line by hand), the
// states that draw or only write, the join of two boundaries, CIRFIT's
// ring, a compound's boundary and the full arrays.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "mapping/ternary/ternary_records.h"
#include "mapping/ternary/mapping_errors.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "plot/device_state.h"
#include "plot/plot_recorder.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv::test {
namespace {

using namespace pbsnbi;

constexpr int RESULT_UNIT = 71;

class TernaryRecords : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        reset_ternary_commons();
        load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.5, 0.0, 0.5}, 1);
        SGMCC0();  // the active phases
        ternary_commons().RESULT_UNIT = RESULT_UNIT;
        unit_capture_begin(RESULT_UNIT);
        mod_graphics() = MOD_GRAPHICS{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
        MAP(0.0f, 130.0f, 0.0f, 100.0f);
        plot_recorder_attach();
    }
    void TearDown() override {
        plot_recorder_detach();
        unit_test_hooks_clear();
        reset_ternary_commons();
        mod_graphics() = MOD_GRAPHICS{};
        device_state() = DEVICE_STATE{};
        CalculationTest::TearDown();
    }
    /// The result-file lines written since the last call.
    static std::vector<std::string> written() {
        const std::vector<std::string> lines = lines_of(unit_capture_end(RESULT_UNIT));
        unit_capture_begin(RESULT_UNIT);
        return lines;
    }
    /// The numbers of a free-format line.
    static std::vector<double> numbers(const std::string& line) {
        std::vector<double> v;
        std::istringstream in(line);
        for (double d = 0; in >> d;) v.push_back(d);
        return v;
    }
    /// The polylines drawn since the last call: their numbers of points.
    static std::vector<int> polylines() {
        std::vector<int> points;
        for (const PlotEvent& e : plot_recorder().EVENTS) {
            if (e.kind == PlotEvent::Kind::MOVE) points.push_back(1);
            else if (e.kind == PlotEvent::Kind::LINE && !points.empty()) ++points.back();
        }
        plot_recorder().EVENTS.clear();
        return points;
    }
    /// Rows 1..N of side A at x = STEP k, y = 0.05; of side B at y = 0.5.
    void region(int n, float step = 0.04f) {
        for (int k = 1; k <= n; ++k) {
            const auto r = static_cast<std::size_t>(k);
            a(r, 1) = step * static_cast<float>(k), a(r, 2) = 0.05f;
            b(r, 1) = step * static_cast<float>(k), b(r, 2) = 0.5f;
        }
    }

    BoundaryArray a{}, b{};
    TieLinePair pair{};
    Array1<std::int32_t, 3> iph{};
    PhaseFractions x{};
    std::int32_t nph = 2, join = 0;
};

TEST_F(TernaryRecords, HeadAndTailLines) {
    TernaryFileHead h;
    h.TITLES[0] = "Calculated 09:05:07 05-MAR-2027";
    h.TITLES[1] = "from TERNARY input data file pbsnbi.mpi";
    h.TITLES[2] = "Log file ";
    h.TEMPERATURE = 1273.15f;
    h.PRESSURE = 1e5f;
    h.NAMES = {FText<40>("PB"), FText<40>("SN"), FText<40>()};
    h.MOLAR_MASSES = {0.2072, 0.11871, -1.0};
    h.MASS_FRACTION_SWITCH = 1;
    h.DIAGRAM_TYPE = 5.7;
    write_ternary_head(RESULT_UNIT, h);
    const std::vector<std::string> l = written();
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0], " 5");
    EXPECT_EQ(l[1], "Calculated 09:05:07 05-MAR-2027" + std::string(49, ' '));
    EXPECT_EQ(l[4], "Temperature    1.27315002441406E+003 K");
    EXPECT_EQ(l[5], "Pressure    1.00000000000000E+005 Pa");
    EXPECT_EQ(l[6], "PB    2.07200000000000E-001");
    // A third component of no name: the blank of 1X, then the number.
    EXPECT_EQ(l[8], "   -1.00000000000000E+000");
    EXPECT_EQ(numbers(l[9]), (std::vector<double>{1, 1273.15, 1, 100000, 5}));

    write_start_composition(RESULT_UNIT, {-0.5, 1.0, 0.5});
    EXPECT_EQ(written(), std::vector<std::string>{"Starting compositions  -.5000000000   1.0000000000   0.5000000000"});
}

TEST_F(TernaryRecords, TriangleAndLabelRecords) {
    iph(1) = 1, iph(2) = 2, iph(3) = 3;
    for (std::size_t k = 1; k <= 3; ++k)
        for (std::size_t j = 1; j <= 3; ++j) x(k, j) = static_cast<float>(10 * k + j) / 100.0f;
    write_triangle_record(RESULT_UNIT, iph, x);
    write_label_record(RESULT_UNIT, iph, 2, 0.25f, 0.5f);
    const std::vector<std::string> l = written();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], " 0");
    EXPECT_EQ(l[1], " 1 2 3");
    const std::vector<double> f = numbers(l[2]), expected = {0.11, 0.21, 0.31, 0.12, 0.22, 0.32, 0.13, 0.23, 0.33};
    ASSERT_EQ(f.size(), expected.size());
    for (std::size_t k = 0; k < f.size(); ++k) EXPECT_NEAR(f[k], expected[k], 1e-7);
    EXPECT_EQ(l[3], " -2");
    EXPECT_EQ(l[4], "LIQUID BCT_A5 ");
    EXPECT_EQ(l[5], " 0.25 0.5");
}

TEST_F(TernaryRecords, AThreeTieLineRegionGetsItsExtraTieLine) {
    // Three Pb-Bi tie-lines from x(Pb) 0.6 to 0.4: the pair record's centre
    // lies at (0.5, 0), inside FCC_A1 + LIQUID.
    float xa = 0, ya = 0, xb = 0, yb = 0;
    CNVRT(0.4f, 0.0f, xa, ya);
    CNVRT(0.6f, 0.0f, xb, yb);
    pair(1) = pair(2) = xa, pair(3) = pair(4) = ya, pair(5) = pair(6) = xb, pair(7) = pair(8) = yb;
    for (std::size_t r = 1; r <= 3; ++r) {
        a(r, 1) = 0.36f + 0.001f * static_cast<float>(r), a(r, 2) = 0.0f;
        b(r, 1) = 0.58f + 0.001f * static_cast<float>(r), b(r, 2) = 0.0f;
    }
    iph(1) = LIQUID, iph(2) = FCC_A1;
    std::int32_t n = 3;
    GENFIT(n, 0, iph, 'F', pair, a, b, x, nph, LIQUID, FCC_A1, join);
    EXPECT_EQ(n, 0);
    const std::vector<std::string> l = written();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], " 4");
    EXPECT_EQ(l[1], " 1 3");
    const std::vector<double> side_a = numbers(l[2]), side_b = numbers(l[3]);
    ASSERT_EQ(side_a.size(), 8u);
    ASSERT_EQ(side_b.size(), 8u);
    // Row 2: the liquid and FCC ends of the tie-line by hand (x(Bi) 0.63354
    // and 0.41227); rows 3 and 4 the former 2 and 3.
    EXPECT_NEAR(side_a[2], 1.0 - 0.63354, 1e-4);
    EXPECT_NEAR(side_b[2], 1.0 - 0.41227, 1e-4);
    EXPECT_NEAR(side_a[3], 0.0, 1e-6);
    EXPECT_NEAR(side_a[4], 0.362, 1e-7);
    EXPECT_NEAR(side_a[6], 0.363, 1e-7);
    EXPECT_EQ(polylines(), (std::vector<int>{4, 4}));

    // Under 'P': the three rows as they stand, nothing drawn.
    region(3);
    n = 3;
    GENFIT(n, 0, iph, 'P', pair, a, b, x, nph, LIQUID, FCC_A1, join);
    EXPECT_EQ(n, 0);
    const std::vector<std::string> p = written();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], " 3");
    EXPECT_EQ(numbers(p[2]).size(), 6u);
    EXPECT_TRUE(polylines().empty());
}

TEST_F(TernaryRecords, OneTieLineSkipsAndCompounds) {
    iph(1) = LIQUID, iph(2) = BCT_A5;
    region(1);
    std::int32_t n = 1;
    GENFIT(n, 0, iph, 'F', pair, a, b, x, nph, LIQUID, BCT_A5, join);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ternary_commons().MAPPING_ERROR.trimmed(), " ERROR12 - ATTEMPT TO FIT BOUNDARY WITH ONLY ONE TIE LINE");
    ternary_commons().MAPPING_ERROR = "";
    GENFIT(n, 0, iph, 'P', pair, a, b, x, nph, LIQUID, BCT_A5, join);
    EXPECT_TRUE(ternary_commons().MAPPING_ERROR.trimmed().empty());
    region(4);
    n = 4;
    GENFIT(n, 1, iph, 'F', pair, a, b, x, nph, LIQUID, BCT_A5, join);
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(polylines().empty());

    // A phase of one species: its boundary is written, not drawn.
    active_system().PHASE_SPECIES_COUNT(BCT_A5) = 1;
    GENFIT(n, 0, iph, 'F', pair, a, b, x, nph, LIQUID, BCT_A5, join);
    EXPECT_EQ(written().size(), 4u);
    EXPECT_EQ(polylines(), std::vector<int>{4});
}

TEST_F(TernaryRecords, JoinedBoundariesAndRings) {
    iph(1) = LIQUID, iph(2) = LIQUID;
    region(5);
    std::int32_t n = 5;
    join = 1;
    GENFIT(n, 0, iph, 'F', pair, a, b, x, nph, LIQUID, LIQUID, join);
    EXPECT_EQ(join, 0);
    EXPECT_EQ(polylines(), std::vector<int>{10});
    for (std::size_t r = 1; r <= 5; ++r) {
        EXPECT_EQ(a(r, 1), 0.04f * static_cast<float>(6 - r));
        EXPECT_EQ(a(r, 2), 0.05f);
        EXPECT_EQ(a(r + 5, 1), 0.04f * static_cast<float>(r));
        EXPECT_EQ(a(r + 5, 2), 0.5f);
    }
    EXPECT_EQ(numbers(written()[2]).size(), 10u);  // the record holds the region before the join

    region(6);
    n = 6;
    CIRFIT(n, a, b, iph, nph, 'F', LIQUID, LIQUID);
    EXPECT_EQ(n, 7);
    const std::vector<std::string> l = written();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], " 7");
    const std::vector<double> ring = numbers(l[3]);
    ASSERT_EQ(ring.size(), 14u);
    EXPECT_EQ(ring[12], ring[0]);
    EXPECT_EQ(ring[13], ring[1]);
    EXPECT_EQ(polylines(), (std::vector<int>{7, 7}));
}

TEST_F(TernaryRecords, FullArraysWriteTheRegionWithoutJoinOrClosing) {
    iph(1) = LIQUID, iph(2) = LIQUID;
    region(TERNARY_BOUNDARY_ROWS, 0.0004f);
    std::int32_t n = 600;
    join = 1;
    GENFIT(n, 0, iph, 'F', pair, a, b, x, nph, LIQUID, LIQUID, join);
    EXPECT_EQ(join, 0);
    EXPECT_EQ(ternary_commons().MAPPING_ERROR.trimmed(), BOUNDARY_ARRAYS_FULL_TEXT);
    EXPECT_EQ(polylines(), (std::vector<int>{600, 600}));
    EXPECT_EQ(written().size(), 4u);

    ternary_commons().MAPPING_ERROR = "";
    n = TERNARY_BOUNDARY_ROWS;
    CIRFIT(n, a, b, iph, nph, 'P', LIQUID, LIQUID);
    EXPECT_EQ(n, TERNARY_BOUNDARY_ROWS);
    EXPECT_EQ(ternary_commons().MAPPING_ERROR.trimmed(), BOUNDARY_ARRAYS_FULL_TEXT);
    const std::vector<std::string> l = written();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(numbers(l[2]).size(), 2u * TERNARY_BOUNDARY_ROWS);
}

TEST_F(TernaryRecords, TheStartPointIsKeptAndPutBack) {
    ACTIVE_SYSTEM& as = active_system();
    const double first = as.SPECIES_AMOUNT(1), last = as.SPECIES_AMOUNT(static_cast<std::size_t>(as.NUMBER_OF_SPECIES));
    keep_ternary_start_point();
    as.SPECIES_AMOUNT(1) = 42.0;
    as.SPECIES_AMOUNT(static_cast<std::size_t>(as.NUMBER_OF_SPECIES)) = 43.0;
    calculation_state().PRVSOL = KV_FALSE;
    restore_ternary_start_point();
    EXPECT_EQ(as.SPECIES_AMOUNT(1), first);
    EXPECT_EQ(as.SPECIES_AMOUNT(static_cast<std::size_t>(as.NUMBER_OF_SPECIES)), last);
    EXPECT_TRUE(is_true(calculation_state().PRVSOL));
    // A store that does not fit the active system is left alone.
    as.NUMBER_OF_SPECIES += 1;
    as.SPECIES_AMOUNT(1) = 42.0;
    restore_ternary_start_point();
    EXPECT_EQ(as.SPECIES_AMOUNT(1), 42.0);
    as.NUMBER_OF_SPECIES -= 1;
}

}  // namespace
}  // namespace kv::test
