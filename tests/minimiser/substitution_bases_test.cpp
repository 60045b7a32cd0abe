#include "minimiser/substitution_bases.h"

#include <gtest/gtest.h>

#include <vector>

#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using test::define_system;
using test::expect_points;
using test::istart;
using test::PhaseSetup;
using test::rstart;
using test::store_blocks;

class SubstitutionBases : public test::Stage1Test {
protected:
    // Runs the bases with work arrays laid out as the stage-1 driver lays them out.
    void run(int maxr = RESTART_POINTS::COLUMNS) {
        RESTART_POINTS& r = restart_points();
        const int n = active_system().NUMBER_OF_SPECIES, nph = active_system().NUMBER_OF_PHASES;
        const int u = 20;
        work_.assign(static_cast<std::size_t>(5 * n + 2 * u * n), -7.0);
        square_.assign(static_cast<std::size_t>(n * n + n * (n + 1) / 2), -7.0);
        double* w2 = work_.data();
        double* w = square_.data();
        int ifail = 3;
        KV_S1SUBBAS2(r.RESTART_IWORK.data(), RESTART_POINTS::COPY_MARKS, r.ISTMAX, r.ISTART.data(), nph,
                     r.RSTART.data(), RESTART_POINTS::ROWS, maxr, n, w2, w2 + n, w2 + 3 * n, w2 + 2 * n, w, n,
                     w + n * n, n * (n + 1) / 2, w2 + 4 * n, w2 + 5 * n, n, u, w2 + 5 * n + u * n, n, u, ifail);
        EXPECT_EQ(ifail, 0);
    }
    // The first H entries of column J from row M + 1.
    static std::vector<double> column(int m, int h, int j) {
        std::vector<double> v;
        for (int k = 1; k <= h; ++k) v.push_back(rstart(m + k, j));
        return v;
    }
    std::vector<double> work_, square_;
};

TEST_F(SubstitutionBases, AnIdealPhaseGetsItsPureSpeciesAndTheEquimolarPoint) {
    define_system({{1, 1, 1, 1}, {3, 4, -1, 1}});
    test::prepare_active_system();
    run();
    expect_points(1, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, 2);
    EXPECT_EQ(istart(1), 0);
    EXPECT_EQ(istart(3), 4);
    EXPECT_EQ(restart_points().ISTMAX, 4);
    EXPECT_EQ(rstart(1, 1), 0.0);
}

// A phase that the marks handled, an absent one and one without copies
// get nothing here.
TEST_F(SubstitutionBases, MarkedAbsentAndOrdinaryPhasesAreLeftAlone) {
    define_system({{2, 4, -1, 1}, {2, 4, 1, 2}});
    test::prepare_active_system();
    restart_points().RESTART_IWORK(1) = 1;
    restart_points().ISTART(1) = 5;
    run();
    EXPECT_EQ(istart(1), 5);
    EXPECT_EQ(istart(3), 0);
    EXPECT_EQ(rstart(1, 1), 0.0);
    EXPECT_EQ(rstart(5, 1), 0.0);

    SetUp();
    define_system({{2, 4, -1, 1}});
    test::prepare_active_system();
    active_system().PHASE_CLASS(1) = 0;
    run();
    EXPECT_EQ(istart(1), 0);
    EXPECT_EQ(restart_points().ISTMAX, 0);
}

// With 10 columns a phase of 8 species keeps 6 pure points and the
// equimolar point in column 7.
TEST_F(SubstitutionBases, ThePureSpeciesStopWhereTheCentreStillFits) {
    define_system({{8, 4, -1, 1}});
    test::prepare_active_system();
    run(10);
    EXPECT_EQ(istart(1), 7);
    EXPECT_EQ(rstart(6, 6), 1.0);
    EXPECT_EQ(column(0, 8, 7), std::vector<double>(8, 1.0));
    EXPECT_EQ(rstart(1, 8), 0.0);
}

struct IonicCase {
    const char* name;
    int model;
    std::vector<int> counts;
    std::vector<double> charges;
    std::vector<int> absent;  // species of the phase with presence flag 0
    std::vector<std::vector<double>> points;
};

TEST_F(SubstitutionBases, IonicPairsOfTwoSublattices) {
    const IonicCase cases[] = {
        // (Ca+2, Na+1 : Cl-1): (Ca 0.5, Cl 1), (Na 1, Cl 1), centre over 2.
        {"CaCl2 NaCl", 11, {2, 1}, {2, 1, -1}, {}, {{0.5, 0, 1}, {0, 1, 1}, {0.25, 0.5, 1}}},
        // An uncharged constituent on sublattice 2 gives its pure point, once.
        {"neutral anion", 11, {2, 1}, {2, 1, 0}, {}, {{0, 0, 1}, {0.01, 0.01, 1}}},
        // The last constituent of sublattice 2 of model 12 gives the pure cation.
        {"vacancy", 12, {2, 2}, {2, 1, -2, 0}, {},
         {{1, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0.5, 0}, {0, 1, 0, 0}, {1, 1, 0.75, 0.01}}},
        // A constituent whose species is absent takes part in no pair.
        {"absent", 11, {2, 1}, {2, 1, -1}, {2}, {{0.5, 0, 1}, {0.5, 0.01, 1}}},
        // Without charges no pair is defined: nothing.
        {"no charges", 11, {2, 1}, {}, {}, {}},
    };
    for (const IonicCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int h = c.counts[0] + c.counts[1];
        define_system({{h, c.model, -1, 1}});
        test::prepare_active_system();
        for (int k : c.absent) {
            active_system().SPECIES_IN_PLAY(static_cast<std::size_t>(k)) = 0;
            active_system().SPECIES_IN_PLAY(static_cast<std::size_t>(h + k)) = 0;
        }
        test::store_sublattices(c.model, 1, c.counts, {}, c.charges);
        run();
        if (c.points.empty()) {
            EXPECT_EQ(istart(1), 0);
            EXPECT_EQ(restart_points().ISTMAX, 0);
            continue;
        }
        expect_points(0, h, c.points);
    }
}

// With 7 columns at most 3 pairs stay, so that the centre point fits in column 4.
TEST_F(SubstitutionBases, IonicPairsStopWhereTheCentreStillFits) {
    define_system({{5, 11, -1, 1}});
    test::prepare_active_system();
    store_blocks(model_data_store().MODEL11, 1, {2, 4, 1, 1}, {1, 1, 1, 1, -1});
    run(7);
    EXPECT_EQ(istart(1), 4);
    EXPECT_EQ(column(0, 5, 3), (std::vector<double>{0, 0, 1, 0, 1}));
    const double third = 1.0 / 3.0;  // each cation in one of three pairs with Cl
    EXPECT_EQ(column(0, 5, 4), (std::vector<double>{third, third, third, 0.01, 1}));
    EXPECT_EQ(column(0, 5, 5), std::vector<double>(5, 0.0));
}

// Sublattice phases of model 5 (or 16): the substitution basis.
struct BasisCase {
    const char* name;
    int model;
    int option;
    std::vector<int> counts;
    std::vector<double> ratios;
    std::vector<double> charges;
    std::vector<std::vector<double>> points;
};

TEST_F(SubstitutionBases, NeutralBasesOfSublatticePhases) {
    const BasisCase cases[] = {
        // (A, B : X, Y): AX, AY, BX independent, BY = AY + BX - AX redundant.
        {"reciprocal", 5, 0, {2, 2}, {1, 1}, {},
         {{1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}}},
        // (Fe+2, Fe+3 : O-2): FeO neutral; Fe3O (+1) has no negative partner.
        {"one sign", 5, 0, {2, 1}, {1, 1}, {2, 3, -2}, {{1, 0, 1}, {1, 0.01, 1}}},
        // (Na+1, Al+3 : O-2): AlO (+1) with NaO (-1) gives NaAlO2; the reverse
        // combination depends on it.
        {"charged pair", 5, 0, {2, 1}, {1, 1}, {1, 3, -2}, {{0.5, 0.5, 1}, {0.5, 0.5, 1}}},
        // (M+3, Va : X-2): the template pair (1, 2) gives 2 MX + VaX.
        {"template", 5, 0, {2, 1}, {1, 1}, {3, 0, -2}, {{2.0 / 3, 1.0 / 3, 1}, {2.0 / 3, 1.0 / 3, 1}}},
        // (A, B : A, B : C) with equivalent leading sublattices: BAC is not
        // tried, so AAC, ABC, BBC form the basis.
        {"ordering 16", 16, 0, {2, 2, 1}, {1, 1, 1}, {},
         {{1, 0, 1, 0, 1}, {1, 0, 0, 1, 1}, {0, 1, 0, 1, 1}, {1, 0.5, 0.5, 1, 1.5}}},
        {"ordering 5 from 60", 5, 60, {2, 2, 1}, {1, 1, 1}, {},
         {{1, 0, 1, 0, 1}, {1, 0, 0, 1, 1}, {0, 1, 0, 1, 1}, {1, 0.5, 0.5, 1, 1.5}}},
        // Option 59 is no ordering phase: BAC joins the basis and BBC is redundant.
        {"option 59", 5, 59, {2, 2, 1}, {1, 1, 1}, {},
         {{1, 0, 1, 0, 1}, {1, 0, 0, 1, 1}, {0, 1, 1, 0, 1}, {0, 1, 0, 1, 1}, {1, 1, 1, 1, 2}}},
    };
    for (const BasisCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        int h = 0;
        for (int n : c.counts) h += n;
        define_system({{h, c.model, -1, 1, c.option}});
        test::prepare_active_system();
        test::store_sublattices(c.model, 1, c.counts, c.ratios, c.charges);
        run();
        std::vector<std::vector<double>> points = c.points;
        // The centre point is given as sums; it is scaled by the largest.
        std::vector<double>& centre = points.back();
        double cmax = 0.0;
        for (double v : centre) cmax = std::max(cmax, v);
        for (double& v : centre) v = v == 0.0 ? 0.01 : v / cmax;
        expect_points(0, h, points);
    }
}

}  // namespace
}  // namespace kv
