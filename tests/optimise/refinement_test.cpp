#include "optimise/refinement.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// Two variables, the lower bound of x1 (0) active: Q = I, T = 1.
struct Refine {
    std::vector<double> bl = {0.0, 0.0}, bu = {1.0, 1.0}, qt = {1, 0, 0, 1}, rt = {1.0};
    std::vector<int> kactiv = {1, 4};
    std::vector<double> wres = std::vector<double>(2), wsol = std::vector<double>(2);
    LOGICAL refined = KV_TRUE;
    void run(std::vector<double>& x, double tol, int nactiv = 1) {
        std::vector<double> rtol = {tol, tol};
        REFCON(2, nactiv, 0, 4, rtol.data(), kactiv.data(), nullptr, 2, 1, bl.data(), bu.data(),
               2, rt.data(), 3, qt.data(), 2, x.data(), refined, wres.data(), wsol.data());
    }
};

TEST(Refinement, MovesThePointBackOntoItsActiveConstraints) {
    Refine f;
    std::vector<double> x = {1e-3, 0.4};
    f.run(x, 1e-6);
    EXPECT_TRUE(is_true(f.refined));
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.4);

    // Violations within a hundredth of the tolerance are left.
    x = {5e-9, 0.4};
    f.run(x, 1e-6);
    EXPECT_FALSE(is_true(f.refined));
    EXPECT_EQ(x[0], 5e-9);

    // An upper bound violated by 2e-8 with tolerance 1e-6 is refined.
    f.kactiv = {4, 1};
    f.rt = {1.0};
    f.qt = {0, -1, 1, 0};  // normal -e2 times Q(:,1) = -e2 gives T = 1
    x = {0.3, 1.0 + 2e-8};
    f.run(x, 1e-6);
    EXPECT_TRUE(is_true(f.refined));
    EXPECT_NEAR(x[1], 1.0, 1e-15);

    x = {0.3, 7.0};
    f.run(x, 1e-6, 0);
    EXPECT_FALSE(is_true(f.refined));
    EXPECT_EQ(x[1], 7.0);
}

}  // namespace
}  // namespace kv
