// The feasibility set-up of equilibrium constraints: the problem it lays
// out in the caller's arrays (hand-set rows), the refusal of a short work
// array, and a starting composition of the prepared Pb-Sn problem that
// balances every row against its own component.
#include "minimiser/feasible_composition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interface/active_state.h"
#include "interface/system_state.h"
#include "preparation_fixture.h"

namespace kv {
namespace {

constexpr double KEPT = 77.5;  // what the caller left past a row's entries

// The caller's arrays for N species, NC components and NR rows, sized as
// FEASPT asks, with LDA = N + NC + EXTRA.
struct Call {
    int n, nc, nr, nvar, nclin, lda, lb;
    std::vector<double> a, bl, bu, x, res, rt, qt, w;
    std::vector<int> state, kactiv, iw;
    int ifail = -99, lw, liw;
    Call(int n_, int nc_, int nr_, int extra = 0) : n(n_), nc(nc_), nr(nr_) {
        nvar = n + nc;
        nclin = nr + 1;
        lda = nvar + extra;
        lb = nclin + nvar;
        a.assign(static_cast<std::size_t>(lda * nclin), KEPT);
        bl.assign(static_cast<std::size_t>(lb), -5.0);
        bu.assign(static_cast<std::size_t>(lb), -5.0);
        state.assign(static_cast<std::size_t>(nclin), 9);
        x.assign(static_cast<std::size_t>(nvar), 1.0);
        kactiv.assign(static_cast<std::size_t>(2 * lb), 0);
        res.assign(static_cast<std::size_t>(2 * lb), 0.0);
        rt.assign(static_cast<std::size_t>(nvar * (nvar + 1) / 2 + 1), 0.0);
        qt.assign(static_cast<std::size_t>(nvar * nvar), 0.0);
        lw = 10 * nvar + 7 * nclin;
        liw = 2 * nvar + nclin + 160;
        w.assign(static_cast<std::size_t>(lw), 0.0);
        iw.assign(static_cast<std::size_t>(liw), 0);
    }
    void run() {
        const int lngc = nclin, lcon = 2 * lb, lel = nvar * (nvar + 1) / 2;
        COMPUTE_FEASPT(n, nvar, nclin, lngc, lcon, a.data(), lda, bl.data(), bu.data(), lb, state.data(), x.data(),
                       kactiv.data(), res.data(), rt.data(), lel, qt.data(), nvar, ifail, iw.data(), liw, w.data(), lw);
    }
    double A(int r, int j) const { return a[static_cast<std::size_t>((r - 1) * lda + j - 1)]; }
    double L(int i) const { return bl[static_cast<std::size_t>(i - 1)]; }
    double U(int i) const { return bu[static_cast<std::size_t>(i - 1)]; }
};

class FeasibleComposition : public test::PreparationTest {
protected:
    // Rows by hand: row r holds coefficient 10 r + j for species j, and
    // species entries past N hold 99 (never read); rows up to NC are the
    // components' own.
    static void rows(int n, int nc, int nr) {
        reset_system_definition();
        system_definition().NUMBER_OF_COMPONENTS = nc;
        ACTIVE_SYSTEM& as = active_system();
        as.NUMBER_OF_ROWS = nr;
        for (int r = 1; r <= nr; ++r) {
            as.ROW_COMPONENT(static_cast<std::size_t>(r)) = r <= nc ? r : 0;
            for (int j = 1; j <= n + 2; ++j)
                as.STOICHIOMETRY(static_cast<std::size_t>(j), static_cast<std::size_t>(r)) = j <= n ? 10.0 * r + j : 99.0;
        }
    }
};

TEST_F(FeasibleComposition, TheProblemLaidOutInTheCallersArrays) {
    struct Case {
        int n, nc, nr;
    };
    for (const Case k : {Case{2, 2, 0}, Case{2, 0, 1}, Case{3, 2, 3}, Case{2, 3, 1}, Case{0, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << "N " << k.n << " NC " << k.nc << " NR " << k.nr);
        rows(k.n, k.nc, k.nr);
        Call c(k.n, k.nc, k.nr, 2);
        c.run();
        for (int r = 1; r <= k.nr; ++r) {
            for (int j = 1; j <= k.n; ++j) EXPECT_NEAR(c.A(r, j), 10.0 * r + j, 1e-12);
            for (int q = 1; q <= k.nc; ++q) EXPECT_NEAR(c.A(r, k.n + q), q == r ? -1.0 : 0.0, 1e-12);
            EXPECT_EQ(c.L(r), 0.0);
            EXPECT_EQ(c.U(r), 0.0);
            EXPECT_EQ(c.state[static_cast<std::size_t>(r - 1)], 0);
        }
        // The normalisation row: no species, every component once, bounds 1 and 1.
        const int s = k.nr + 1;
        for (int j = 1; j <= k.n; ++j) EXPECT_EQ(c.A(s, j), 0.0);
        for (int q = 1; q <= k.nc; ++q) EXPECT_NEAR(c.A(s, k.n + q), 1.0, 1e-12);
        EXPECT_EQ(c.L(s), 1.0);
        EXPECT_EQ(c.U(s), 1.0);
        EXPECT_EQ(c.state[static_cast<std::size_t>(s - 1)], 0);
        // The variables: species from 0, components from -1000.
        for (int v = 1; v <= k.n + k.nc; ++v) {
            EXPECT_EQ(c.L(s + v), v <= k.n ? 0.0 : -1000.0);
            EXPECT_EQ(c.U(s + v), 1e10);
        }
        // Past N + NC each row keeps what the caller left.
        for (int r = 1; r <= s; ++r) {
            EXPECT_EQ(c.A(r, k.n + k.nc + 1), KEPT);
            EXPECT_EQ(c.A(r, k.n + k.nc + 2), KEPT);
        }
    }
}

TEST_F(FeasibleComposition, AShortWorkArrayIsRefusedByTheFinder) {
    rows(2, 2, 2);
    Call c(2, 2, 2);
    c.lw -= 1;
    c.run();
    EXPECT_EQ(c.ifail, 1);
    for (double v : c.x) EXPECT_EQ(v, 1.0);
}

// Pb-Sn prepared as a calculation prepares it (rows: Pb, Sn): from all ones
// the finder returns a composition of non-negative species amounts whose
// component amounts add up to 1 and are made up by the species.
TEST_F(FeasibleComposition, APreparedPbSnProblemGivesABalancedStartingComposition) {
    ASSERT_TRUE(load("pbsn_like.mpi"));
    SET_INIT_COMPONENT_AMOUNT(1, 0.7);
    SET_INIT_COMPONENT_AMOUNT(2, 0.3);
    SET_TEMPERATURE(500.0);
    ASSERT_TRUE(prepared());
    const ACTIVE_SYSTEM& as = active_system();
    const int n = as.NUMBER_OF_SPECIES, nc = INIT_NO_OF_COMPONENTS(), nr = as.NUMBER_OF_ROWS;
    ASSERT_EQ(nc, 2);
    ASSERT_EQ(nr, 2);
    EXPECT_EQ(as.ROW_COMPONENT(1), 1);
    EXPECT_EQ(as.ROW_COMPONENT(2), 2);
    Call c(n, nc, nr);
    c.run();
    EXPECT_EQ(c.ifail, 0);
    const std::vector<double>& x = c.x;
    double sum = 0.0;
    for (int k = 1; k <= nc; ++k) sum += x[static_cast<std::size_t>(n + k - 1)];
    EXPECT_NEAR(sum, 1.0, 1e-9);
    for (int j = 1; j <= n; ++j) EXPECT_GE(x[static_cast<std::size_t>(j - 1)], 0.0);
    for (int r = 1; r <= nr; ++r) {
        double made = 0.0;
        for (int j = 1; j <= n; ++j)
            made += as.STOICHIOMETRY(static_cast<std::size_t>(j), static_cast<std::size_t>(r)) * x[static_cast<std::size_t>(j - 1)];
        EXPECT_NEAR(made, x[static_cast<std::size_t>(n + as.ROW_COMPONENT(static_cast<std::size_t>(r)) - 1)], 1e-9);
    }
}

}  // namespace
}  // namespace kv
