// The linearised mass-balance step of stage 2 against an independent dense
// solve: the rows' orthogonal factor on hand-made rows (dependent ones
// among them), and every step of complete equilibria of Pb-Sn-Bi and of
// Cr-Fe-Nb (sublattice phases) against the least-norm solution of the rows
// the step took, with each row it left out lying in the span of the rows
// before it.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage2_dense.h"
#include "minimiser/stage2_linmat.h"

namespace kv::test {
namespace {

using Rows = std::vector<std::vector<double>>;

Eigen::MatrixXd matrix_of(const Rows& rows, int n) {
    Eigen::MatrixXd a(static_cast<Eigen::Index>(rows.size()), n);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int j = 0; j < n; ++j) a(static_cast<Eigen::Index>(i), j) = rows[i][static_cast<std::size_t>(j)];
    return a;
}

/// The part of ROW outside the span of the rows of A (none: the row).
double outside_span(const Eigen::MatrixXd& a, const Eigen::VectorXd& row) {
    if (a.rows() == 0) return row.norm();
    const Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod(a.transpose());
    return (row - a.transpose() * cod.solve(row)).norm();
}

/// The step A d = b of least norm, from a complete orthogonal decomposition.
Eigen::VectorXd least_norm_step(const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
    return Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(a).solve(b);
}

struct FactorCase {
    std::string name;
    int n;
    Rows rows;
    std::vector<bool> taken;
};

TEST(LinmatStep, TheRowsFactorGivesTheLeastNormStepAndFindsTheDependentRows) {
    const std::vector<FactorCase> cases = {
        {"square", 3, {{2, -1, 0.5}, {1, 3, -2}, {0.25, 1, 4}}, {true, true, true}},
        {"fewer rows than variables", 5, {{1, 2, 0, -1, 3}, {0, 1, 1, 1, 0}}, {true, true}},
        {"a zero row", 4, {{1, 0.5, -2, 0}, {0, 0, 0, 0}, {0, 3, 1, 1}}, {true, false, true}},
        {"a unit row twice", 4, {{0, 1, 0, 0}, {0, -3, 0, 0}, {1, 1, 1, 1}}, {true, false, true}},
        // Two general rows on variables 2 and 4 span that plane; a third
        // on the same two is left out, a fourth elsewhere is taken.
        {"a row in a plane spanned", 5,
         {{0, 1.3, 0, -0.7, 0}, {0, 0.4, 0, 2.1, 0}, {0, -5, 0, 0.9, 0}, {1, 0, 2, 0, -1}},
         {true, true, false, true}},
        {"a row beyond a full set", 3, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {7, -2, 3}}, {true, true, true, false}},
        // The entries of a closure row and of two balance rows of a phase
        // on two sublattices (fractions and the sublattices' amounts).
        {"sublattice closure and balance rows", 6,
         {{0.6, 0.4, 0, 0, 0, 0}, {0, 0, 0.9, 0.1, 0, 0}, {1.2, 0, 0.9, 0, 2, 1}, {0, 0.8, 0, 0.1, 0, 1},
          {1e-3, 2e-3, 0, 5e-4, 1, 0}},
         {true, true, true, true, true}},
        // Beyond the orders the factor unrolls: ten variables, seven rows.
        {"ten variables", 10,
         {{1, 0, 0, 2, 0, 0, -1, 0, 0, 0.5},
          {0, 3, 0, 0, 1, 0, 0, 0, 2, 0},
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {0.5, 0.5, 1, 0, 0, 1, 0, 0, 0, 0},
          {2, 0, 1, 4, 0, 0, -2, 0, 0, 1},
          {0, 0, 0, 0, 0, 0, 0, 3, 0, 0},
          {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
         {true, true, false, true, true, true, true}},
        // Rows with nothing in the last columns: the rotations from the last
        // pair down meet two empty parts and turn columns.
        {"ten variables, empty last columns", 10,
         {{2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {1, 3, 0, 0, 0, 0, 0, 0, 0, 0},
          {0, 1, 0, -2, 0, 0, 0, 0, 0, 0},
          {4, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
         {true, true, true, false, true}},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto nn = static_cast<std::size_t>(c.n);
        std::vector<double> q(nn * nn), t(nn * (nn + 1) / 2), p(nn);
        std::vector<int> places(nn);
        std::vector<double> signs(nn);
        RowFactor f;
        f.start(c.n, q.data(), t.data(), p.data(), places.data(), signs.data());
        Rows taken;
        std::vector<double> b;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Eigen::MatrixXd before = matrix_of(taken, c.n);
            const Eigen::VectorXd row = Eigen::Map<const Eigen::VectorXd>(c.rows[i].data(), c.n);
            const double part = f.add(c.rows[i].data(), 1e-30);
            EXPECT_EQ(part > 1e-30, c.taken[i]) << "row " << i;
            EXPECT_NEAR(part, outside_span(before, row), 1e-13 * (1.0 + row.norm())) << "row " << i;
            if (part > 1e-30) {
                taken.push_back(c.rows[i]);
                b.push_back(1.0 + 0.5 * static_cast<double>(i));
            }
        }
        ASSERT_EQ(f.k, static_cast<int>(taken.size()));
        // Q orthogonal; the rows times Q are [T 0] with T's diagonal positive.
        // Above the unrolled orders column j of Q is its sign times the stored one.
        Eigen::MatrixXd qm = Eigen::Map<const Eigen::MatrixXd>(q.data(), c.n, c.n);
        if (c.n > 8)
            for (int j = 0; j < c.n; ++j) qm.col(j) *= signs[static_cast<std::size_t>(j)];
        EXPECT_LE((qm.transpose() * qm - Eigen::MatrixXd::Identity(c.n, c.n)).norm(), 1e-14);
        const Eigen::MatrixXd a = matrix_of(taken, c.n);
        const Eigen::MatrixXd aq = a * qm;
        for (int i = 1; i <= f.k; ++i)
            for (int j = 1; j <= c.n; ++j) {
                const double want = j <= i ? t[static_cast<std::size_t>(i * (i - 1) / 2 + j - 1)] : 0.0;
                EXPECT_NEAR(aq(i - 1, j - 1), want, 1e-14 * (1.0 + a.row(i - 1).norm())) << i << ", " << j;
                if (j == i) {
                    EXPECT_GT(want, 0.0);
                }
            }
        std::vector<double> y(nn), d(nn);
        f.solve(b.data(), y.data(), d.data());
        const Eigen::VectorXd want = least_norm_step(a, Eigen::Map<const Eigen::VectorXd>(b.data(), f.k));
        for (int j = 0; j < c.n; ++j) EXPECT_NEAR(d[static_cast<std::size_t>(j)], want(j), 1e-13 * (1.0 + want.norm()));
    }
}

/// Every step of the calculations, checked as it is taken.
struct Checked {
    int steps = 0, rows = 0, dependent = 0, widest = 0;
};
Checked checked;

void check_step(const stage2::LinmatRecord& r) {
    ++checked.steps;
    checked.widest = std::max(checked.widest, r.nib);
    ASSERT_EQ(r.rows.size(), r.taken.size());
    ASSERT_EQ(r.step.size(), static_cast<std::size_t>(r.nib));
    Rows taken;
    std::vector<double> b;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        ++checked.rows;
        const Eigen::VectorXd row = Eigen::Map<const Eigen::VectorXd>(r.rows[i].data(), r.nib);
        const double part = outside_span(matrix_of(taken, r.nib), row);
        if (r.taken[i]) {
            EXPECT_GT(part, 1e-13 * row.norm()) << "row " << i << " taken in the span of the rows before it";
            taken.push_back(r.rows[i]);
            b.push_back(r.rhs[i]);
        } else {
            ++checked.dependent;
            EXPECT_LE(part, 1e-12 * (1.0 + row.norm())) << "row " << i << " left out with a part outside";
        }
    }
    const Eigen::MatrixXd a = matrix_of(taken, r.nib);
    const Eigen::VectorXd rhs = Eigen::Map<const Eigen::VectorXd>(b.data(), static_cast<Eigen::Index>(b.size()));
    const Eigen::VectorXd want = least_norm_step(a, rhs);
    const Eigen::VectorXd got = Eigen::Map<const Eigen::VectorXd>(r.step.data(), r.nib);
    // The rows are met and the step has no part in their null space.
    EXPECT_LE((a * got - rhs).norm(), 1e-9 * (a.norm() * got.norm() + rhs.norm()) + 1e-300);
    EXPECT_LE((got - want).norm(), 1e-8 * want.norm() + 1e-14) << "steps " << checked.steps;
}

class LinmatCalculation : public CalculationTest {
protected:
    void TearDown() override {
        stage2::set_linmat_listener(nullptr);
        CalculationTest::TearDown();
    }
    /// A complete equilibrium at T; its status (0 done).
    static int compute(double t, const std::vector<double>& amounts) {
        SET_TEMPERATURE(t);
        for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
        SET_STAGES_REQUIRED(0);
        INIT_ERROR();
        SGMCC0();
        return calculation_conditions().S1STATUS;
    }
};

TEST_F(LinmatCalculation, EveryStepOfTernaryEquilibriaIsTheLeastNormStep) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.6, 0.3, 0.1});
    checked = {};
    stage2::set_linmat_listener(check_step);
    for (const std::vector<double>& x : {std::vector<double>{0.6, 0.3, 0.1}, {0.1, 0.3, 0.6}, {0.3, 0.4, 0.3}})
        for (const double t : {350.0, 400.0, 450.0, 500.0, 600.0}) {
            SCOPED_TRACE(t);
            EXPECT_EQ(compute(t, x), 0);
        }
    EXPECT_GT(checked.steps, 50);
    EXPECT_GE(checked.widest, 5);
}

TEST_F(LinmatCalculation, EveryStepOfAStepThroughLavesAndSigmaIsTheLeastNormStep) {
    // x(Cr) 0.1, x(Nb) 0.02 by 20 K: Laves C14 with bcc, then fcc and the
    // liquid; the step's rows include ones found dependent.
    const std::vector<double> amounts{0.1, 0.88, 0.02};
    load_system("minimiser/data/crfenb.mpi", 800.0, amounts);
    checked = {};
    stage2::set_linmat_listener(check_step);
    for (double t = 800.0; t <= 1800.0; t += 20.0) {
        SCOPED_TRACE(t);
        EXPECT_EQ(compute(t, amounts), 0);
    }
    EXPECT_GT(checked.steps, 200);
    EXPECT_GE(checked.widest, 7);
    EXPECT_GT(checked.dependent, 0);
}

}  // namespace
}  // namespace kv::test
