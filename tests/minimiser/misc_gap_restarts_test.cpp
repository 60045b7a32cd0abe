#include "minimiser/misc_gap_restarts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/unit_io.h"
#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using test::define_system;
using test::expect_points;
using test::istart;
using test::PhaseSetup;
using test::rstart;
using test::set_marks;
using test::set_marks_of;
using test::store_blocks;

class MiscGapRestarts : public test::Stage1Test {
protected:
    void run(int maxr = RESTART_POINTS::COLUMNS) {
        RESTART_POINTS& r = restart_points();
        const int nph = active_system().NUMBER_OF_PHASES;
        KV_S1SUBBAS3(r.RESTART_IWORK.data(), RESTART_POINTS::COPY_MARKS, r.ISTMAX, r.ISTART.data(), nph,
                     r.RSTART.data(), RESTART_POINTS::ROWS, maxr);
    }
    int copy_mark(int j) { return restart_points().RESTART_IWORK(static_cast<std::size_t>(j)); }
    // Column J of the rows of copy C of a phase of H species after M species.
    std::vector<double> column(int m, int h, int c, int j) {
        std::vector<double> v;
        for (int k = 1; k <= h; ++k) v.push_back(rstart(m + (c - 1) * h + k, j));
        return v;
    }
    static int warnings(std::string_view text) {
        const ERROR_STORE& e = error_store();
        int n = 0;
        for (int i = 1; i <= e.ENTRY_COUNT; ++i)
            if (e.ENTRY_CODE(static_cast<std::size_t>(i)) == -TOO_MANY_RESTARTS_CODE &&
                e.ENTRY_TEXT(static_cast<std::size_t>(i)) == text)
                n += e.ENTRY_REPEATS(static_cast<std::size_t>(i));
        return n;
    }
};

// A pure phase, an absent phase and then the marked model-4 phase of class
// -1: its copies are active phases 2 and 3, species 2..6 and 7..11.
TEST_F(MiscGapRestarts, PureSpeciesOfAMarkedLineAndTheCentrePoint) {
    for (const bool repeated : {false, true}) {
        SCOPED_TRACE(repeated);
        SetUp();
        define_system({{1, 1, 1, 1}, {2, 1, 0, 2}, {5, 4, -1, 1}});
        test::prepare_active_system();
        if (repeated)
            set_marks({-3, 2, 4, 0, 4, 0});  // species 4 again is passed over
        else
            set_marks({-3, 2, 4, 0});
        run();
        EXPECT_EQ(copy_mark(1), 0);
        EXPECT_EQ(copy_mark(2), 1);
        EXPECT_EQ(copy_mark(3), 2);
        EXPECT_EQ(istart(1), 0);
        EXPECT_EQ(istart(2), 3);
        EXPECT_EQ(istart(3), 3);
        EXPECT_EQ(restart_points().ISTMAX, 3);
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(column(1, 5, c, 1), (std::vector<double>{0, 1, 0, 0, 0}));
            EXPECT_EQ(column(1, 5, c, 2), (std::vector<double>{0, 0, 0, 1, 0}));
            EXPECT_EQ(column(1, 5, c, 3), (std::vector<double>{0.01, 1, 0.01, 1, 0.01}));
        }
        EXPECT_EQ(rstart(1, 1), 0.0);  // the pure phase's row is untouched
        EXPECT_EQ(column(1, 5, 1, 4), (std::vector<double>(5, 0.0)));
    }
}

TEST_F(MiscGapRestarts, NothingUnderMiscGapOldOrWithoutMarks) {
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old);
        SetUp();
        define_system({{3, 4, -1, 1}});
        test::prepare_active_system();
        restart_points().RESTART_IWORK(1) = 7;
        restart_points().ISTART(1) = 9;
        if (old) {
            option_switches().MISC_GAP_NEW = KV_FALSE;
            set_marks({-1, 1, 0});
        }
        run();
        EXPECT_EQ(copy_mark(1), 0);
        EXPECT_EQ(istart(1), 9);
        EXPECT_EQ(restart_points().ISTMAX, 0);
        EXPECT_EQ(rstart(1, 1), 0.0);
    }
}

// A phase of class -11 is left to the substitution bases; one of class -2
// has three copies, all written.
TEST_F(MiscGapRestarts, ClassDecidesTheCopiesWritten) {
    define_system({{2, 4, -11, 1}, {2, 4, -2, 2}});
    test::prepare_active_system();  // active phases 1, 2 (first phase), 3, 4, 5
    set_marks({-1, 1, 0, -2, 2, 0});
    run();
    EXPECT_EQ(copy_mark(1), 0);
    EXPECT_EQ(copy_mark(2), 0);
    EXPECT_EQ(copy_mark(3), 1);
    EXPECT_EQ(copy_mark(4), 2);
    EXPECT_EQ(copy_mark(5), 3);
    EXPECT_EQ(istart(1), 0);
    for (int j = 3; j <= 5; ++j) EXPECT_EQ(istart(j), 2);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(column(4, 2, c, 1), (std::vector<double>{0, 1}));
        EXPECT_EQ(column(4, 2, c, 2), (std::vector<double>{0.01, 1}));
    }
    EXPECT_EQ(rstart(1, 1), 0.0);
}

// With 10 columns a phase keeps 6 points and its centre point in column 7;
// the point that does not fit is dropped with one warning.
TEST_F(MiscGapRestarts, TooManyPointsKeepRoomForTheCentre) {
    define_system({{9, 4, -1, 1}});
    test::prepare_active_system();
    set_marks({-1, 1, 2, 3, 4, 5, 6, 7, 8, 0});
    stage1_data().TRACE_LEVEL = 1;
    unit_capture_begin(test::TEST_RESULTS_UNIT);
    run(10);
    const std::string listing = unit_capture_end(test::TEST_RESULTS_UNIT);
    EXPECT_EQ(istart(1), 7);
    EXPECT_EQ(istart(2), 7);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(rstart(j, j), 1.0);
    EXPECT_EQ(rstart(7, 7), 0.01);  // species 7 got no point
    EXPECT_EQ(rstart(1, 7), 1.0);
    EXPECT_EQ(rstart(9, 7), 0.01);
    EXPECT_EQ(warnings("Too many miscibility gap restarts requested"), 1);
    EXPECT_EQ(listing, "  ***Warning, Stage 1, too many miscibility gap restarts requested\n");
}

TEST_F(MiscGapRestarts, AMarkOutsideItsPhaseIsPassedOverWithAWarning) {
    define_system({{3, 4, -1, 1}});
    test::prepare_active_system();
    set_marks({-1, 2, 7, 0, 3, 0});
    run();
    EXPECT_EQ(warnings("Miscibility gap mark outside its phase ignored"), 1);
    EXPECT_EQ(istart(1), 2);
    EXPECT_EQ(column(0, 3, 1, 1), (std::vector<double>{0, 0, 1}));
}

// Model 5: site ratios a and constituents numbered sublattice after sublattice.
struct SublatticeCase {
    const char* name;
    std::vector<int> counts;      // n(1..N)
    std::vector<double> ratios;   // a(1..N)
    std::vector<double> charges;  // empty: no charges
    std::vector<int> record;
    std::vector<std::vector<double>> points;  // then the centre point
};

TEST_F(MiscGapRestarts, SublatticePhasesWithFixedSiteRatios) {
    const double third = 1.0 / 3.0;
    const SublatticeCase cases[] = {
        // (Fe : C) with a = (1, 3): P = 3.
        {"end member", {1, 1}, {1, 3}, {}, {1, 2}, {{third, 1.0}, {third, 1.0}}},
        // (Fe, Cr : C) without charges: Fe:C and Cr:C.
        {"binary", {2, 1}, {1, 1}, {}, {1, 2, 3}, {{1, 0, 1}, {0, 1, 1}, {0.5, 0.5, 1}}},
        // (Ca++, Na+ : O--): Ca:O neutral, so both end members get a point.
        {"neutral binary", {2, 1}, {1, 1}, {2, 1, -2}, {1, 2, 3}, {{1, 0, 1}, {0, 1, 1}, {0.5, 0.5, 1}}},
        // (M+3, N : X-2): M:X of charge +1 and N:X of -2 give one mixture,
        // 2/3 of M:X and 1/3 of N:X on each sublattice.
        {"mixture", {2, 1}, {1, 1}, {3, 0, -2}, {1, 2, 3}, {{2.0 / 3, 1.0 / 3, 1.0}, {2.0 / 3, 1.0 / 3, 1.0}}},
        // (A, B : X, Y) without charges: A:X, B:X, A:Y, B:Y.
        {"reciprocal", {2, 2}, {1, 1}, {}, {1, 2, 3, 4},
         {{1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}}},
        // (R, S, T : X) with R neutral, S +1, T -1: R, then the mixture of T and S.
        {"ternary", {3, 1}, {1, 1}, {1, 2, 0, -1}, {1, 2, 3, 4},
         {{1, 0, 0, 1}, {0, 0.5, 0.5, 1}, {0.5, 0.25, 0.25, 1}}},
    };
    for (const SublatticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int h = 0;
        for (int n : c.counts) h += n;
        define_system({{h, 5, -1, 1}});
        test::prepare_active_system();
        test::store_sublattices(5, 1, c.counts, c.ratios, c.charges);
        set_marks_of(1, {c.record});
        run();
        expect_points(0, h, c.points);
    }
}

// Model 16 in the ordered form with N = 4 sublattices of Q = 3 constituents
// on the first three and 2 on the last: the record (1+1000, 5+1000) is the
// end member (1, 4, 7, 11).
TEST_F(MiscGapRestarts, OrderedFormSpreadsOverTheEquivalentSublattices) {
    define_system({{11, 16, -1, 1}});
    test::prepare_active_system();
    store_blocks(model_data_store().MODEL16, 1, {4, 3, 3, 3, 2, 0}, {0.25, 0.25, 0.25, 0.25});
    set_marks({-1, 1001, 1005, 0});
    run();
    ASSERT_EQ(istart(1), 2);
    for (int k = 1; k <= 11; ++k) {
        const bool on = k == 1 || k == 4 || k == 7 || k == 11;
        EXPECT_EQ(rstart(k, 1), on ? 1.0 : 0.0) << k;
    }
}

struct IonicCase {
    const char* name;
    int model;
    std::vector<int> counts;
    std::vector<double> charges;
    std::vector<std::vector<int>> records;
    std::vector<std::vector<double>> points;  // the last is the centre point
};

TEST_F(MiscGapRestarts, TwoSublatticeIonicPhases) {
    const IonicCase cases[] = {
        {"Al2O3", 11, {1, 1}, {3, -2}, {{1, 2}}, {{2.0 / 3, 1}, {2.0 / 3, 1}}},
        {"binary on sublattice 1", 11, {2, 1}, {1, 1, -1}, {{1, 2, 3}}, {{1, 0, 1}, {0, 1, 1}, {0.5, 0.5, 1}}},
        {"binary on sublattice 2", 11, {1, 2}, {2, -2, -2}, {{1, 2, 3}}, {{1, 1, 0}, {1, 0, 1}, {1, 0.5, 0.5}}},
        {"reciprocal", 11, {2, 2}, {1, 1, -1, -1}, {{1, 2, 3, 4}},
         {{1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}}},
        // The vacancy (constituent 3) has no species: the pure point of Ca.
        {"vacancy", 12, {1, 2}, {2, -2}, {{1, 3}, {1, 2}, {1, 3}}, {{1, 0}, {1, 1}, {1, 0.5}}},
        // A phase without charges is not provided for: no point.
        {"no charges", 11, {1, 1}, {}, {{1, 2}}, {}},
    };
    for (const IonicCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int h = static_cast<int>(c.model == 12 ? c.counts[0] + c.counts[1] - 1 : c.counts[0] + c.counts[1]);
        define_system({{h, c.model, -1, 1}});
        test::prepare_active_system();
        test::store_sublattices(c.model, 1, c.counts, {}, c.charges);
        set_marks_of(1, c.records);
        run();
        if (c.points.empty()) {
            EXPECT_EQ(istart(1), 0);
            continue;
        }
        expect_points(0, h, c.points);
    }
}

TEST_F(MiscGapRestarts, AqueousPhasesPairOppositeCharges) {
    struct Case {
        const char* name;
        std::vector<double> charges;  // of species 1..4
        std::vector<int> record;
        std::vector<std::vector<double>> points;
    };
    const Case cases[] = {
        // (Na+, Cl-, SO4--): pairs (Na, Cl) and (Na, SO4); every species used.
        // Centre: the sums (7/6, 1/2, 1/3, 0) over 7/6.
        {"three ions", {1, -1, -2, 0}, {1, 2, 3},
         {{0.5, 0.5, 0, 0}, {2.0 / 3, 0, 1.0 / 3, 0}, {1, 3.0 / 7, 2.0 / 7, 0.01}}},
        // (Na+, K+, H2O): no pair, three pure points.
        {"no pair", {1, 1, -1, 0}, {1, 2, 4}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 1, 0.01, 1}}},
        // One index: no duplicate test, the same column twice.
        {"one index", {1, -1, 0, 0}, {2}, {{0, 1, 0, 0}, {0, 1, 0, 0}, {0.01, 1, 0.01, 0.01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        define_system({{4, 14, -1, 1}});
        test::prepare_active_system();
        store_blocks(model_data_store().MODEL14, 1, {1}, c.charges);
        std::vector<std::vector<int>> records{c.record};
        if (std::string(c.name) == "one index") records.push_back({2});
        set_marks_of(1, records);
        run();
        expect_points(0, 4, c.points);
    }
}

}  // namespace
}  // namespace kv
