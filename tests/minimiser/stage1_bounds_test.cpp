#include "minimiser/stage1_bounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

using Reals = std::vector<double>;

class Stage1Bounds : public test::Stage1Test {
protected:
    // A pure phase, a solution of two species and an aqueous phase of two
    // (kinds 1, 3, 6), one component row.
    void SetUp() override {
        test::Stage1Test::SetUp();
        test::define_system({{1, 1, 1, 1}, {2, 4, 1, 1}, {2, 3, 1, 1}}, {1.0});
        test::prepare_active_system();
        ACTIVE_SYSTEM& a = active_system();
        a.PHASE_TYPE_CODE(1) = 1;
        a.PHASE_TYPE_CODE(2) = 3;
        a.PHASE_TYPE_CODE(3) = 6;
        system_definition().AQUEOUS_OFFSET_AMOUNT = 55.5;
    }
    static constexpr int N = 5, M = 1;
    Reals ylow = Reals(N, 0.0), bl = Reals(M + N, 0.0), bu = Reals(M + N, 0.0);
    int largest = -1;
    void bounds(bool full, double totamt, double bndfac = 1.0) {
        KV_S1BNDS(to_logical(full), totamt, largest, N, M, 0, bndfac, ylow.data(), bl.data(), bu.data());
    }
};

TEST_F(Stage1Bounds, FullBoundsByPhaseKind) {
    bounds(true, 0.5);
    EXPECT_EQ(ylow, (Reals{0.0, 1e-6, 1e-6, 1e-6, 1e-6}));
    // Pure phase: lower bound 0; the solvent may go down to YLOW - bulk water.
    EXPECT_EQ(bl, (Reals{0.0, 0.0, 1e-6, 1e-6, 1e-6 - 55.5, 1e-6}));
    EXPECT_EQ(bu, (Reals{0.0, 1e5, 1e5, 1e5, 1e5, 1e5}));
    bounds(true, 20.0, 0.1);
    EXPECT_EQ(bu[1], 2e6);
    EXPECT_DOUBLE_EQ(bl[2], 1e-7);
    EXPECT_EQ(largest, 0);
}

TEST_F(Stage1Bounds, OnlyNonZeroLowerBoundsAreRenewed) {
    bounds(true, 0.5);
    bl[3] = 0.0;  // a species held at 0
    bu[2] = 7.0;
    bounds(false, 0.5, 0.01);
    EXPECT_DOUBLE_EQ(bl[2], 1e-8);
    EXPECT_EQ(bl[3], 0.0);
    EXPECT_EQ(bu[2], 7.0);
    // A species out of play ends with both bounds 0 either way.
    active_system().SPECIES_IN_PLAY(2) = 0;
    bounds(false, 0.5);
    EXPECT_EQ(bl[2], 0.0);
    EXPECT_EQ(bu[2], 0.0);
    bounds(true, 0.5);
    EXPECT_EQ(bl[2], 0.0);
    EXPECT_EQ(bu[2], 0.0);
}

TEST_F(Stage1Bounds, BoundFactorsOfTheSystemData) {
    ACTIVE_SYSTEM& a = active_system();
    a.SPECIES_BOUND_FACTORS_GIVEN = KV_TRUE;
    for (int i = 1; i <= N; ++i) a.SPECIES_BOUND_FACTOR(i) = i;
    bounds(true, 0.5);
    EXPECT_EQ(ylow[0], 0.0);  // a pure phase
    for (int i = 2; i <= N; ++i) EXPECT_DOUBLE_EQ(ylow[static_cast<std::size_t>(i - 1)], i * 1e-6) << i;
}

TEST_F(Stage1Bounds, RowBoundsAndTheTotalAmount) {
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_ROWS = 3;
    a.ROW_AMOUNT(1) = 2.0;
    a.ROW_AMOUNT(2) = -0.5;
    a.ROW_AMOUNT(3) = 0.25;
    a.ROW_TYPE(2) = ROW_IONIC_STRENGTH;
    a.ROW_TYPE(3) = ROW_GROUP_EQUALITY;
    Reals l(3 + N), u(3 + N);
    int istate[3] = {7, 7, 7};
    double totamt = 0.0;
    KV_S1BNDG(3, l.data(), u.data(), istate, totamt);
    EXPECT_DOUBLE_EQ(totamt, 2.75 + 55.5);  // the bulk water once for the aqueous phase
    EXPECT_EQ(l[1], -0.5);
    EXPECT_EQ(u[1], -0.5);
    EXPECT_EQ(istate[0], 0);
    EXPECT_EQ(istate[1], 1);
    EXPECT_EQ(istate[2], 0);
}

// KV_S1LAGM: the multipliers from R and S (one active row, identity factors),
// divided by the row scale, and the limit-row tests.
TEST_F(Stage1Bounds, ActiveRowMultipliersAndLimitFlags) {
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_ROWS = 2;
    a.ROW_TYPE(2) = ROW_IONIC_STRENGTH;
    // Row 2 holds species 4 (first, the solvent) and 5.
    a.STOICHIOMETRY(4, 2) = 1.0;
    a.STOICHIOMETRY(5, 2) = 2.0;
    const int n = N, m = 2, big = 5;
    Reals w(static_cast<std::size_t>(24 * big + 9 * m), 0.0);
    w[static_cast<std::size_t>(exit_gradient_position(n, m) - 1)] = 3.0;  // g(1)
    w[static_cast<std::size_t>(row_scale_position(n, m))] = 4.0;           // scale of row 2
    Reals r{1.0}, s(static_cast<std::size_t>(n * n), 0.0);
    s[0] = 1.0;
    int kactiv[] = {2 * n + 2};
    Reals clamda(1, 0.0);
    struct Case {
        double solvent, solute;
        bool ionic;
    };
    for (const Case c : {Case{20.0, 9e-6, true}, Case{20.0, 1.1e-5, false}}) {
        Reals y{1.0, 0.5, 0.5, c.solvent, c.solute};
        LOGICAL ionic = KV_FALSE, dilute = KV_FALSE, sub = KV_TRUE, ord = KV_TRUE;
        KV_S1LAGM(clamda.data(), n, m, 1, kactiv, nullptr, w.data(), nullptr, r.data(), 1, s.data(), n, y.data(),
                  ionic, dilute, sub, ord);
        EXPECT_DOUBLE_EQ(clamda[0], 0.75);
        EXPECT_EQ(is_true(ionic), c.ionic) << c.solute;
        EXPECT_EQ(dilute, KV_TRUE);
        EXPECT_EQ(sub, KV_TRUE);
    }
    // An active group balance is marked 15.
    a.ROW_TYPE(2) = ROW_GROUP_BALANCE;
    Reals y(5, 1.0);
    LOGICAL ionic = KV_FALSE, dilute = KV_FALSE, sub = KV_TRUE, ord = KV_TRUE;
    KV_S1LAGM(clamda.data(), n, m, 1, kactiv, nullptr, w.data(), nullptr, r.data(), 1, s.data(), n, y.data(), ionic,
              dilute, sub, ord);
    EXPECT_EQ(a.ROW_TYPE(2), ROW_GROUP_BALANCE_ACTIVE);
    // A limit row of type 50 holding an amount above 5e-6 breaks its flag.
    a.ROW_TYPE(2) = ROW_SUBLATTICE_LIMIT;
    KV_S1LAGM(clamda.data(), n, m, 1, kactiv, nullptr, w.data(), nullptr, r.data(), 1, s.data(), n, y.data(), ionic,
              dilute, sub, ord);
    EXPECT_EQ(sub, KV_FALSE);
    EXPECT_EQ(ord, KV_TRUE);
}

}  // namespace
}  // namespace kv
