/*
 * Checks the routines that order, merge, fold and bound the copies of an immiscible phase, on
 * small systems with hand-made numbers. The arrays hold one block of species per copy, copy after
 * copy, and the routines rewrite them in place, so a test gives the whole input and compares what
 * comes back. The routines find the phases and copies through the active system, which must
 * therefore be set up before a call. The sublattice test uses one phase whose blocks are
 * equivalent sublattices instead of copies.
 */
#include "minimiser/misc_gap_copies.h"

#include <gtest/gtest.h>

#include <vector>

#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using Reals = std::vector<double>;

class MiscGapCopies : public test::Stage1Test {
protected:
    // An immiscible phase of H species with COPIES copies (class 1 - COPIES),
    // after a pure phase when PURE_FIRST.
    void copies_of(int h, int copies, bool pure_first = false, int model = 4) {
        // The phase class carries the number of copies: 2 copies give class -1, 5 give -4. A pure
        // phase put first takes species 1 and shifts the copies by one, so a phase of 3 species in
        // 2 copies then fills species 2 to 4 and 5 to 7.
        std::vector<test::PhaseSetup> phases;
        if (pure_first) phases.push_back({1, 1, 1, 1});
        phases.push_back({h, model, 1 - copies, 1});
        test::define_system(phases, {1.0});
        test::prepare_active_system();
    }
    static double sum(const Reals& y, int from, int n) {
        double t = 0.0;
        for (int i = from; i < from + n; ++i) t += y[static_cast<std::size_t>(i - 1)];
        return t;
    }
};

TEST_F(MiscGapCopies, FlipOrdersCopiesByAmountThenByMeasure) {
    copies_of(2, 2);
    LOGICAL changed = KV_FALSE;
    // Totals 1.0 and 1.002: the second copy comes first whatever the measures.
    Reals y{0.5, 0.5, 1.0, 0.002}, x{0.5, 0.5, 0.998, 0.002};
    // The totals differ by 0.002, enough for the amount to decide; the 0.0005 of the next case is
    // not. Fractions must move together with their amounts.
    KV_S1FLIP(4, y.data(), x.data(), changed);
    EXPECT_EQ(y, (Reals{1.0, 0.002, 0.5, 0.5}));
    EXPECT_EQ(x, (Reals{0.998, 0.002, 0.5, 0.5}));
    EXPECT_EQ(changed, KV_TRUE);
    // Totals 1.0 and 1.0005: the measure (1 + 0.01 j) x(j) decides.
    y = {0.9, 0.1, 0.1, 0.9005};
    x = {0.9, 0.1, 0.1, 0.9};
    changed = KV_FALSE;
    KV_S1FLIP(4, y.data(), x.data(), changed);
    EXPECT_EQ(y, (Reals{0.1, 0.9005, 0.9, 0.1}));  // 1.019 > 1.011
    EXPECT_EQ(changed, KV_TRUE);
    // A second pass over ordered copies must leave the flag down, or a caller waiting for no
    // change would never see it.
    changed = KV_FALSE;
    KV_S1FLIP(4, y.data(), x.data(), changed);
    EXPECT_EQ(changed, KV_FALSE);
}

TEST_F(MiscGapCopies, FlipMovesANewCopyForwardAsFarAsItBelongs) {
    copies_of(1, 3);
    LOGICAL changed = KV_FALSE;
    Reals y{0.1, 0.2, 0.3}, x{1.0, 1.0, 1.0};
    // Equal fractions leave the decision to the amounts. A single pass of neighbour exchanges
    // would stop at 0.2, 0.3, 0.1, so the full reversal shows that the last copy passes both
    // others.
    KV_S1FLIP(3, y.data(), x.data(), changed);
    EXPECT_EQ(y, (Reals{0.3, 0.2, 0.1}));
}

TEST_F(MiscGapCopies, RestartBoundsWithoutRestartPointsFavourOneSpecies) {
    copies_of(3, 2, true);  // the pure species first, then two copies of three
    const int nrow = 1;
    // One balance row precedes the species, so the bound of species i is bl[i] while its amount is
    // ylow[i - 1].
    Reals ylow(7, 0.0), bl(1 + 7, 1.0);
    bl[1] = 0.0;  // the pure species keeps its lower bound 0
    // Calculation 2 favours the second species of both copies, species 3 and 6, with 1e-6 against
    // 1e-8. Calculation 5 is beyond the three species, so none is favoured.
    KV_S1YTLM2(KV_FALSE, 7, 0, nrow, 2, 0.01, nullptr, ylow.data(), nullptr, nullptr, bl.data());
    EXPECT_EQ(ylow, (Reals{0.0, 1e-8, 1e-6, 1e-8, 1e-8, 1e-6, 1e-8}));
    EXPECT_EQ(bl[1], 0.0);
    EXPECT_EQ(bl[3], 1e-6);
    KV_S1YTLM2(KV_FALSE, 7, 0, nrow, 5, 0.01, nullptr, ylow.data(), nullptr, nullptr, bl.data());
    for (int i = 2; i <= 7; ++i) EXPECT_EQ(ylow[static_cast<std::size_t>(i - 1)], 1e-8) << i;
}

TEST_F(MiscGapCopies, RestartBoundsCycleThroughTheRestartPoints) {
    copies_of(2, 2);
    RESTART_POINTS& r = restart_points();
    r.ISTMAX = 4;
    r.ISTART(1) = r.ISTART(2) = 4;
    // The value names its own column and row, p + 0.1 i, so a point taken from the wrong place
    // shows in the result.
    for (int p = 1; p <= 4; ++p)
        for (int i = 1; i <= 4; ++i) r.RSTART(static_cast<std::size_t>(i), static_cast<std::size_t>(p)) = p + 0.1 * i;
    // The fourth point is not part of the cycle: it is added to every start with the small weight
    // 1e-8, and the other three take turns. Calculation 4 is back at point 1, giving species 1 the
    // bound 9.5e-7 * 1.1 + 1e-8 * 4.1 = 1.086e-6.
    const int expected[] = {1, 2, 3, 1, 2};
    for (int c = 1; c <= 5; ++c) {
        Reals ylow(4, 0.0), bl(1 + 4, 1.0);
        KV_S1YTLM2(KV_TRUE, 4, 0, 1, c, 0.01, nullptr, ylow.data(), nullptr, nullptr, bl.data());
        const int e = expected[c - 1];
        for (int i = 1; i <= 4; ++i)
            EXPECT_DOUBLE_EQ(ylow[static_cast<std::size_t>(i - 1)], 9.5e-7 * (e + 0.1 * i) + 1e-8 * (4 + 0.1 * i))
                << c << " " << i;
    }
}

TEST_F(MiscGapCopies, AbsentCopiesFoldIntoTheFirstOne) {
    copies_of(2, 2);
    Reals ystart{0.4, 1e-7, 0.3, 1e-7}, bl{0.0, 1e-6, 1e-6, 1e-6, 1e-6};
    int lphase[] = {1, 0};
    KV_S1YGTBL(4, ystart.data(), bl.data(), 1, lphase);
    // The absent copy keeps its bound of 1e-6 and hands over the rest. For the second species the
    // sum 1e-7 + 1e-7 - 1e-6 is negative, so the first copy is raised to the bound.
    EXPECT_DOUBLE_EQ(ystart[0], 0.4 + 0.3 - 1e-6);
    EXPECT_DOUBLE_EQ(ystart[1], 1e-6);  // never below the bound
    EXPECT_EQ(ystart[2], 1e-6);
    EXPECT_EQ(ystart[3], 1e-6);
    // Three copies, the last two absent.
    copies_of(1, 3);
    Reals y3{0.5, 0.2, 0.1}, b3{0.0, 1e-6, 1e-6, 1e-6};
    int l3[] = {1, 0, 0};
    KV_S1YGTBL(3, y3.data(), b3.data(), 1, l3);
    EXPECT_DOUBLE_EQ(y3[0], 0.8 - 2e-6);
    EXPECT_EQ(y3[1], 1e-6);
    EXPECT_EQ(y3[2], 1e-6);
}

TEST_F(MiscGapCopies, CoincidingCopiesMergeIntoTheFirst) {
    copies_of(2, 2);
    active_system().SPECIES_IN_PLAY(2) = 1;
    LOGICAL changed = KV_FALSE;
    // Starts at a value the routine does not return here, so the 0 checked below must have been
    // written by the call.
    int limit = -1;
    Reals y{0.3, 0.1, 0.6, 0.2}, x{0.75, 0.25, 0.75, 0.25};
    KV_S1OMISC(4, y.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, x.data(), 0.0, 0.0, limit);
    // The emptied copy keeps EMPTIED_COPY_AMOUNT of each species, and the first copy gets the sum
    // less that amount, so the total of 0.9 is conserved.
    EXPECT_DOUBLE_EQ(y[0], 0.9 - EMPTIED_COPY_AMOUNT);
    EXPECT_DOUBLE_EQ(y[1], 0.3 - EMPTIED_COPY_AMOUNT);
    EXPECT_EQ(y[2], EMPTIED_COPY_AMOUNT);
    EXPECT_EQ(y[3], EMPTIED_COPY_AMOUNT);
    EXPECT_EQ(changed, KV_TRUE);
    EXPECT_EQ(limit, 0);
    // A 1 % difference counts in major species and not below 5e-5 mol.
    struct Case {
        Reals y, x;
        bool merged;
    };
    const Case cases[] = {
        {{0.3, 0.1, 0.6, 0.2}, {0.75, 0.25, 0.7425, 0.2575}, false},
        {{3e-5, 3e-5, 3e-5, 3e-5}, {0.5, 0.5, 0.495, 0.505}, true},
        {{0.3, 1e-9, 0.6, 1e-9}, {0.999999, 4e-6, 0.999999, 5e-6}, true},  // fractions below 1e-5 in sum do not count
    };
    for (const Case& c : cases) {
        Reals yy = c.y, xx = c.x;
        changed = KV_FALSE;
        KV_S1OMISC(4, yy.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, xx.data(), 0.0, 0.0, limit);
        EXPECT_EQ(is_true(changed), c.merged) << c.x[2];
    }
    // A species taking no part, or absent from copy 2, stays.
    active_system().SPECIES_IN_PLAY(4) = 0;
    // Species 4 is the second species of copy 2. With it out of play the pair 2 and 4 keeps 0.1
    // and 0.2, although the fractions coincide as in the first merge.
    y = {0.3, 0.1, 0.6, 0.2};
    x = {0.75, 0.25, 0.75, 0.25};
    KV_S1OMISC(4, y.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, x.data(), 0.0, 0.0, limit);
    EXPECT_DOUBLE_EQ(y[1], 0.1);
    EXPECT_DOUBLE_EQ(y[3], 0.2);
}

TEST_F(MiscGapCopies, FiveCopiesAreNotMerged) {
    copies_of(1, 5);
    LOGICAL changed = KV_FALSE;
    int limit = 0;
    Reals y{0.2, 0.2, 0.2, 0.2, 0.2}, x(5, 1.0);
    // The five copies coincide exactly, so only their number can keep them from merging.
    KV_S1OMISC(5, y.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, x.data(), 0.0, 0.0, limit);
    EXPECT_EQ(y, Reals(5, 0.2));
    EXPECT_EQ(changed, KV_FALSE);
}

TEST_F(MiscGapCopies, EquivalentSublatticesOfAnOrderingPhaseAreSorted) {
    // Model 16, two sublattices of two constituents with equal site numbers.
    test::define_system({{4, 16, 1, 1}}, {1.0});
    test::store_sublattices(16, 1, {2, 2}, {0.5, 0.5}, {});
    test::prepare_active_system();
    LOGICAL changed = KV_FALSE;
    int limit = 0;
    Reals y{0.45, 0.05, 0.05, 0.45}, x(4, 0.0);
    // The fractions start at zero and are filled by the call, as amount over sublattice total:
    // 0.05 / 0.5 = 0.1.
    KV_S1OMISC(4, y.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, x.data(), 0.0, 0.0, limit);
    // Measures 1.011 and 1.019: the second sublattice comes first.
    EXPECT_EQ(y, (Reals{0.05, 0.45, 0.45, 0.05}));
    EXPECT_NEAR(x[0], 0.1, 1e-15);
    EXPECT_NEAR(x[1], 0.9, 1e-15);
    EXPECT_EQ(changed, KV_TRUE);
    // Already in order: unchanged amounts, the changed flag still set.
    changed = KV_FALSE;
    KV_S1OMISC(4, y.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, x.data(), 0.0, 0.0, limit);
    EXPECT_EQ(y, (Reals{0.05, 0.45, 0.45, 0.05}));
    // A raised flag after this call is thus no proof that sublattices were exchanged.
    EXPECT_EQ(changed, KV_TRUE);
    // Five equivalent sublattices: the limit flag.
    test::define_system({{5, 16, 1, 1}}, {1.0});
    // The two-sublattice data above were stored under the same model and number, so the store is
    // reset before the five sublattices go in.
    reset_model_data_store();
    test::store_sublattices(16, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {});
    test::prepare_active_system();
    Reals y5(5, 0.2), x5(5, 0.0);
    KV_S1OMISC(5, y5.data(), changed, nullptr, nullptr, 0, 0.0, 0.0, x5.data(), 0.0, 0.0, limit);
    EXPECT_EQ(limit, 1);
}

}  // namespace
}  // namespace kv
