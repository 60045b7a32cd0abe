/*
 * Checks the updating of an active-set factorisation as constraints come and go. Factor owns the
 * arrays that ADDCON and DELCON change in place and keeps its own list of active constraints, so
 * the product of normals and Q can be formed again and compared with T. The projected gradient and
 * the multipliers are then tested on top of such a factorisation, while the last test works on the
 * constraint lists alone. Indices passed to the routines count from 1.
 */
#include "optimise/active_set_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optimise/problem_form.h"
#include "optimise/projected_gradient.h"

namespace kv {
namespace {

// A factorisation of n variables and ngc general constraints with
// reproducible pseudo-random coefficients.
struct Factor {
    int n, ngc;
    std::vector<double> agc, qt, rt, cs, sn;
    // Numbers 1 to n are lower bounds and n+1 to 2n upper bounds; then come ngc lower and ngc
    // upper sides of the general constraints. With n = 5 and ngc = 4, 10 is the upper bound of
    // variable 5 and 16 the upper side of general constraint 2.
    std::vector<int> active;  // constraint numbers in the order of T's rows

    Factor(int n_, int ngc_, unsigned seed)
        : n(n_), ngc(ngc_), agc(n_ * ngc_), qt(n_ * n_, 0.0), rt(n_ * (n_ + 1) / 2, 0.0),
          cs(n_ + 1, 0.0), sn(n_ + 1, 0.0) {
        unsigned s = seed;
        for (double& a : agc) {
            // Unsigned overflow wraps, so a seed gives the same coefficients on each run, in steps
            // of 0.001 from -1 to 1.
            s = s * 1103515245u + 12345u;
            a = static_cast<double>((s >> 8) % 2001) / 1000.0 - 1.0;
        }
        for (int i = 0; i < n; ++i) qt[i * n + i] = 1.0;
    }
    double Q(int i, int j) const { return qt[(j - 1) * n + (i - 1)]; }
    // Only the lower triangle is stored, so k must not exceed i.
    double T(int i, int k) const { return rt[packed_lower(i, k) - 1]; }

    // Takes a constraint number. The count handed to ADDCON already includes the new constraint.
    void add(int jadd) {
        active.push_back(jadd);
        const int nactiv = static_cast<int>(active.size());
        double znorm = 0.0;
        ADDCON(n, nactiv, ngc, jadd, KV_FALSE, agc.data(), n, ngc, rt.data(), 0, qt.data(), n,
               cs.data(), sn.data(), znorm);
    }
    // Takes a position in the active list, not a constraint number. DELCON gets the count before
    // the deletion, so the list is shortened only afterwards.
    void remove(int jdel) {
        const int nactiv = static_cast<int>(active.size());
        DELCON(n, nactiv, jdel, rt.data(), 0, qt.data(), n);
        active.erase(active.begin() + (jdel - 1));
    }

    // (active normals as rows) * Q = [T 0], Q orthogonal, diag(T) >= 0.
    void check_invariant() const {
        const int na = static_cast<int>(active.size());
        for (int i = 1; i <= na; ++i) {
            EXPECT_GE(T(i, i), 0.0) << "row " << i;
            for (int k = 1; k <= n; ++k) {
                std::vector<double> col(n);
                for (int r = 1; r <= n; ++r) col[r - 1] = Q(r, k);
                const double v = normal_dot(active[i - 1], n, ngc, agc.data(), n, col.data());
                // The zero covers both the part of T above its diagonal and the columns of Q
                // beyond the active count.
                const double want = k <= i ? T(i, k) : 0.0;
                EXPECT_NEAR(v, want, 1e-13) << "row " << i << " column " << k;
            }
        }
        for (int a = 1; a <= n; ++a)
            for (int b = 1; b <= n; ++b) {
                double s = 0.0;
                for (int r = 1; r <= n; ++r) s += Q(r, a) * Q(r, b);
                EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-13);
            }
    }
};

TEST(ActiveSetFactor, AdditionsAndDeletionsKeepTheFactorisation) {
    Factor f(5, 4, 7u);
    // General sides, a bound and an upper bound, in a mixed order.
    for (int jadd : {2 * 5 + 1, 3, 2 * 5 + 4 + 2, 5 + 5, 2 * 5 + 3}) {
        SCOPED_TRACE(jadd);
        f.add(jadd);
        f.check_invariant();
    }
    // Positions in a shrinking list: the first of five, the second of four, then the last one
    // three times until nothing is active.
    for (int jdel : {1, 2, 3, 2, 1}) {
        SCOPED_TRACE(jdel);
        f.remove(jdel);
        f.check_invariant();
    }
}

TEST(ActiveSetFactor, DeletingTheLastRowChangesNothingElse) {
    Factor f(4, 3, 11u);
    f.add(2 * 4 + 1);
    f.add(2 * 4 + 2);
    const std::vector<double> q = f.qt;
    const double t11 = f.T(1, 1);
    f.remove(2);
    // Exact equality is meant: without its last row T is still triangular, so no rotation is
    // needed.
    EXPECT_EQ(f.qt, q);
    EXPECT_EQ(f.T(1, 1), t11);
}

TEST(ActiveSetFactor, AddingTheNthConstraintNegatesTheLastColumn) {
    // Upper bounds of both variables: normals -e1, -e2.
    Factor f(2, 0, 1u);
    f.add(3);
    f.add(4);
    EXPECT_DOUBLE_EQ(f.T(2, 2), 1.0);
    f.check_invariant();
}

TEST(ActiveSetFactor, VanishingComponentsUseTheFixedRotation) {
    // Lower bound of variable 1 into the identity: components (1, 0, 0).
    Factor f(3, 0, 1u);
    f.add(1);
    EXPECT_EQ(f.cs[1], 0.0);
    EXPECT_EQ(f.sn[1], 1.0);  // both below 2.3e-16: gamma 0, sigma +1
    EXPECT_EQ(f.cs[0], 0.0);
    EXPECT_EQ(f.sn[0], 1.0);
    EXPECT_DOUBLE_EQ(f.T(1, 1), 1.0);
    f.check_invariant();
}

TEST(ActiveSetFactor, GivenComponentsUseTheCallersNorm) {
    Factor f(3, 0, 1u);
    // On entry cs carries the components of the new normal along the columns of Q; the other tests
    // let ADDCON compute them.
    f.cs = {0.0, 0.0, 1.0, 0.0};  // b = e3 in the identity's null space
    // Deliberately not the true norm, which is 1, so that the diagonal of T shows which value was
    // used.
    double znorm = 2.5;
    ADDCON(3, 1, 0, 3, KV_TRUE, f.agc.data(), 3, 0, f.rt.data(), 0, f.qt.data(), 3, f.cs.data(),
           f.sn.data(), znorm);
    EXPECT_EQ(f.T(1, 1), 2.5);
}

TEST(ActiveSetFactor, ProjectedGradientFollowsAdditionsAndDeletions) {
    Factor f(5, 3, 5u);
    const std::vector<double> g = {0.3, -1.2, 0.7, 2.0, -0.4};
    std::vector<double> ztg(6, 0.0), full(6, 0.0);
    double ztgnm = 0.0, fullnm = 0.0;
    GETZTG(1, 5, 0, f.qt.data(), 5, g.data(), f.cs.data(), f.sn.data(), ztg.data(), ztgnm);
    for (int jadd : {2 * 5 + 1, 2, 2 * 5 + 3 + 3}) {
        // Mode 3 below updates ztg with the rotations this addition left in cs and sn, so it must
        // run before the next addition; mode 1 computes the same vector afresh for comparison.
        f.add(jadd);
        const int na = static_cast<int>(f.active.size());
        GETZTG(3, 5, na, f.qt.data(), 5, g.data(), f.cs.data(), f.sn.data(), ztg.data(), ztgnm);
        GETZTG(1, 5, na, f.qt.data(), 5, g.data(), f.cs.data(), f.sn.data(), full.data(), fullnm);
        for (int k = 0; k < 5 - na; ++k) EXPECT_NEAR(ztg[k], full[k], 1e-13) << k;
        EXPECT_NEAR(ztgnm, fullnm, 1e-13);
    }
    f.remove(1);
    // Mode 2 updates after a deletion: with 2 of 5 constraints left, the projected gradient grows
    // from 2 to 3 components.
    GETZTG(2, 5, 2, f.qt.data(), 5, g.data(), f.cs.data(), f.sn.data(), ztg.data(), ztgnm);
    GETZTG(1, 5, 2, f.qt.data(), 5, g.data(), f.cs.data(), f.sn.data(), full.data(), fullnm);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ztg[k], full[k], 1e-13) << k;
    EXPECT_NEAR(ztgnm, fullnm, 1e-13);

    // With every constraint active the projected gradient is empty.
    Factor v(2, 0, 1u);
    v.add(1);
    v.add(2);
    // A nonzero start shows that the norm is really set when there are no components.
    ztgnm = 5.0;
    GETZTG(3, 2, 2, v.qt.data(), 2, g.data(), v.cs.data(), v.sn.data(), ztg.data(), ztgnm);
    EXPECT_EQ(ztgnm, 0.0);
}

TEST(ActiveSetFactor, MultipliersReproduceAGradientInTheRange) {
    Factor f(4, 3, 9u);
    f.add(2 * 4 + 1);
    f.add(4 + 2);
    f.add(2 * 4 + 3 + 3);
    const double lam[3] = {1.5, -0.5, 2.0};
    std::vector<double> g(4, 0.0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 1; j <= 4; ++j) {
            std::vector<double> e(4, 0.0);
            e[j - 1] = 1.0;
            // The product with a unit vector picks out element j of the normal, so g becomes the
            // sum of the normals weighted by lam.
            g[j - 1] += lam[i] * normal_dot(f.active[i], 4, 3, f.agc.data(), 4, e.data());
        }
    }
    std::vector<double> l(3), work(3);
    LAGMUL(4, 3, f.rt.data(), 0, g.data(), f.qt.data(), 4, l.data(), work.data());
    // Multipliers come back in the order of T's rows, which is the order of the additions.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(l[i], lam[i], 1e-12) << i;
}

TEST(ActiveSetFactor, ListBookkeepingOfDeletionsAndAdditions) {
    // Two active (11, 12), then three candidates (21, 22, 23).
    std::vector<int> kactiv = {11, 12, 21, 22, 23};
    std::vector<double> rtol = {1.1, 1.2, 2.1, 2.2, 2.3};
    std::vector<double> r = {0.5, 0.6, 0.7, 9.0};
    int nactiv = 2, ninact = 3, nz = 1;
    DELPRM(nactiv, ninact, nz, 5, 1, kactiv.data(), rtol.data(), r.data());
    EXPECT_EQ(nactiv, 1);
    EXPECT_EQ(ninact, 4);
    EXPECT_EQ(nz, 2);
    // The deleted entry goes to the end of the list and the others move up one place; rtol moves
    // along with it.
    EXPECT_EQ(kactiv, (std::vector<int>{12, 21, 22, 23, 11}));
    EXPECT_EQ(rtol, (std::vector<double>{1.2, 2.1, 2.2, 2.3, 1.1}));
    // The inactive places now number four, and the new one is the last, so its residual is r[3].
    EXPECT_EQ(r[3], 0.0);

    int jadd = 0;
    ADDPRM(nactiv, ninact, nz, 3, kactiv.data(), rtol.data(), r.data(), jadd);
    // Place 3 counts among the inactive entries 21, 22, 23, 11, which gives 23. It moves to just
    // behind the active entry 12, and the residuals close up over its old place.
    EXPECT_EQ(jadd, 23);
    EXPECT_EQ(nactiv, 2);
    EXPECT_EQ(ninact, 3);
    EXPECT_EQ(nz, 1);
    EXPECT_EQ(kactiv, (std::vector<int>{12, 23, 21, 22, 11}));
    EXPECT_EQ(rtol, (std::vector<double>{1.2, 2.3, 2.1, 2.2, 1.1}));
    EXPECT_EQ(r[0], 0.5);
    EXPECT_EQ(r[1], 0.6);
    EXPECT_EQ(r[2], 0.0);

    // Deleting the entry already last in the list: only the counts and the
    // residual of the new inactive place change.
    kactiv = {11, 12, 21, 22, 23};
    rtol = {1.1, 1.2, 2.1, 2.2, 2.3};
    r = {0.5, 0.6, 0.7, 9.0};
    nactiv = 5;
    ninact = 0;
    nz = 0;
    DELPRM(nactiv, ninact, nz, 5, 5, kactiv.data(), rtol.data(), r.data());
    EXPECT_EQ(nactiv, 4);
    EXPECT_EQ(ninact, 1);
    EXPECT_EQ(nz, 1);
    EXPECT_EQ(kactiv, (std::vector<int>{11, 12, 21, 22, 23}));
    EXPECT_EQ(rtol, (std::vector<double>{1.1, 1.2, 2.1, 2.2, 2.3}));
    // Here the inactive part was empty, so the new place is its first and r[0] is cleared.
    EXPECT_EQ(r, (std::vector<double>{0.0, 0.6, 0.7, 9.0}));
}

}  // namespace
}  // namespace kv
