/*
 * Tests a finite-difference check of gradients at two levels. ORTHVC and CHKGRD run on a simple
 * quadratic, whose gradient is exact or off by the shared g_wrong, which has to be set before each
 * CHKGRD call. KV_S1CHKG then runs on a system prepared from a data file, where the outcome is
 * read from its flags, from GFAIL and from the error store.
 */
#include "minimiser/derivative_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "minimiser/stage1_system_support.h"

namespace kv {
namespace {

using test::Reals;

// f = sum_i i x_i^2 / 2 with its gradient, wrong by WRONG in every entry.
double g_wrong = 0.0;
// The error goes into g alone, so f and g disagree as soon as g_wrong is nonzero. With n = 4 and x
// = 0.3 throughout, f = 0.045 x (1 + 2 + 3 + 4) = 0.45.
void bowl(int&, const int& n, const double* x, double& f, double* g, int*, const int&, double*, const int&) {
    f = 0.0;
    for (int i = 0; i < n; ++i) {
        f += 0.5 * (i + 1) * x[i] * x[i];
        g[i] = (i + 1) * x[i] + g_wrong;
    }
}

TEST(DirectionalCheck, TheTestDirectionsAreOrthogonal) {
    Reals v1(5), v2(5);
    ORTHVC(5, v1.data(), v2.data());
    double dot = 0.0;
    for (int i = 0; i < 5; ++i) dot += v1[static_cast<std::size_t>(i)] * v2[static_cast<std::size_t>(i)];
    EXPECT_NEAR(dot, 0.0, 1e-15);
    EXPECT_EQ(v2[0], 0.5726);
    EXPECT_DOUBLE_EQ(v2[1], 0.5726 * 0.5726);
    // Each entry squares the one before: 0.3279, 0.1075, then 0.0116, the first below 0.1, which
    // becomes 0.8916.
    EXPECT_DOUBLE_EQ(v2[2], std::pow(0.5726, 4));
    EXPECT_DOUBLE_EQ(v2[3], std::pow(0.5726, 8) + 0.88);  // a square below 0.1 gets 0.88
    // Two nonzero vectors of length 1 cannot be orthogonal, so v1 has to be zero.
    ORTHVC(1, v1.data(), v2.data());
    EXPECT_EQ(v1[0], 0.0);
}

TEST(DirectionalCheck, ExactGradientsPassAndAConstantErrorFails) {
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        Reals y(static_cast<std::size_t>(n), 0.3), g(y.size()), w(3 * y.size());
        double f0 = 0.0;
        int iw = 0;
        g_wrong = 0.0;
        EXPECT_EQ(CHKGRD(bowl, n, y.data(), g.data(), f0, &iw, 1, w.data(), 3 * n), CHKGRD_PASSED);
        g_wrong = 1e-3;
        EXPECT_EQ(CHKGRD(bowl, n, y.data(), g.data(), f0, &iw, 1, w.data(), 3 * n), CHKGRD_FAILED);
        // One element short of 3n the check is not possible; the size decides, although g_wrong is
        // still 1e-3.
        EXPECT_EQ(CHKGRD(bowl, n, y.data(), g.data(), f0, &iw, 1, w.data(), 3 * n - 1), CHKGRD_NOT_POSSIBLE);
    }
}

class DerivativeTest : public test::Stage1SystemTest {
protected:
    void SetUp() override {
        test::Stage1SystemTest::SetUp();
        prepare("minimiser/data/pbsn.mpi", 600.0, 1e5, {1.0, 1.0});
        stage1_data().TRACE_LEVEL = 3;
    }
    // w has 18 = 3 x 6 elements, the least that is enough. The flags start at -1, so a 0 or 1 must
    // have been written by the check.
    Reals y{1e-8, 0.5, 0.3, 0.2, 0.1, 0.4}, g = Reals(6), scratch = Reals(6), w = Reals(18);
    double f = 0.0;
    int failed = -1, failed2 = -1;
    LOGICAL errset = KV_FALSE;
    void check(int lw = 18) {
        int iw = 0;
        KV_S1CHKG(6, y.data(), g.data(), f, scratch.data(), 0, &iw, 1, w.data(), lw, failed, failed2, errset);
    }
};

TEST_F(DerivativeTest, PassesAtTheTestPoint) {
    check();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(errset, KV_FALSE);
    EXPECT_EQ(y[0], 0.01);  // amounts in play raised to 0.01
    EXPECT_EQ(y[1], 0.5);
    EXPECT_EQ(datafile_state().GFAIL, 0);
}

TEST_F(DerivativeTest, TooLittleWorkSpaceFailsWithError111) {
    check(17);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(failed2, 1);
    EXPECT_EQ(errset, KV_TRUE);
    EXPECT_EQ(datafile_state().GFAIL, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), DERIVATIVE_TEST_CODE);
    EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed_str(), "Gibbs Energy derivatives wrong");
}

TEST_F(DerivativeTest, ASpeciesOutOfPlayGivesTheLongText) {
    // Changed after SetUp() has prepared the system. Species 3 is y[2], which is then zeroed
    // instead of raised to 0.01.
    active_system().SPECIES_IN_PLAY(3) = 0;
    check(17);
    EXPECT_EQ(y[2], 0.0);
    EXPECT_EQ(error_store().ENTRY_TEXT(1).trimmed_str(),
              "Gibbs Energy derivatives test invalid as substance classified absent, check individual gradient "
              "approximations match those calculated");
}

}  // namespace
}  // namespace kv
