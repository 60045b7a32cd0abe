/*
 * Computes the mixing Gibbs energy of a slag from the equilibrium between its cells. RIRSID fills
 * one set of a static parameter table and GIRSID later hands that set with the composition to
 * GMIX, so a set must be read before it is evaluated. GMIX turns the cell energies into a matrix
 * of Boltzmann factors, lets SOLVE find the amounts y that meet the mass balances, and sums the
 * energy over the cell amounts y(i) y(j) M(i,j). SOLVE returns no status: a failure shows only on
 * the screen, and GMIX continues with the y it left.
 */
#include "models/irsid_cell_model.h"

#include <array>
#include <cmath>

#include "datafile/reader_output.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "optimise/linear_equations.h"

namespace kv {

namespace {

constexpr int MAX_STEPS = 50;
// An absolute limit on the change of each y, not scaled by the size of y.
constexpr double STEP_TOLERANCE = 5.0e-14;
constexpr int N6 = IRSID_MAX_COMPONENTS;

using CellMatrix = Array2<double, N6, N6>;

// Takes the limit 0 at x = 0, where 0 * log(0) would make the whole sum NaN.
double x_ln_x(double x) { return x > 0.0 ? x * std::log(x) : 0.0; }

}  // namespace

IRSID_PARAMETERS& irsid_parameters() {
    static IRSID_PARAMETERS p;
    return p;
}

int RIRSID(int unit, int k, double factor) {
    if (k < 1 || k > IRSID_PARAMETERS::MAX_SETS) return IRSID_BAD_SET;
    // The four records go into locals first, so a failed read returns before the shared set is
    // touched.
    std::array<double, 4> w{}, e{};
    double u1 = 0.0, v1 = 0.0, u2 = 0.0, v2 = 0.0;
    if (read_list(unit, {w[0], w[1], w[2], w[3]}).status != READ_OK ||
        read_list(unit, {e[0], e[1], e[2], e[3]}).status != READ_OK || read_list(unit, {u1, v1}).status != READ_OK ||
        read_list(unit, {u2, v2}).status != READ_OK)
        return IRSID_READ_FAILED;
    IRSID_PARAMETERS& p = irsid_parameters();
    const auto s = static_cast<std::size_t>(k);
    for (std::size_t j = 1; j <= 4; ++j) {
        p.W(s, j) = w[j - 1] * factor;
        p.E(s, j) = e[j - 1] * factor;
    }
    p.U(s, 1) = u1;
    p.V(s, 1) = v1;
    p.U(s, 2) = u2;
    p.V(s, 2) = v2;
    return IRSID_READ;
}

void GIRSID(double x, double t, int k, double& g) {
    g = 0.0;
    if (x >= 1.0 || x <= 0.0 || k < 1 || k > IRSID_PARAMETERS::MAX_SETS) return;
    const IRSID_PARAMETERS& p = irsid_parameters();
    const auto s = static_cast<std::size_t>(k);
    const double fractions[2] = {x, 1.0 - x};
    const double weights[2] = {p.V(s, 1), p.V(s, 2)};
    GMIX(k, p.W, p.E, fractions, p.U, weights, t * IRSID_GAS_CONSTANT, 2, g);
}

void GMIX(int k, const Array2<double, IRSID_PARAMETERS::MAX_SETS, 4>& w,
          const Array2<double, IRSID_PARAMETERS::MAX_SETS, 4>& e, const double* x,
          const Array2<double, IRSID_PARAMETERS::MAX_SETS, IRSID_MAX_COMPONENTS>& u, const double* v, double rt, int n,
          double& g) {
    g = 0.0;
    if (n < 2 || n > N6 || k < 1 || k > IRSID_PARAMETERS::MAX_SETS) return;
    const auto s = static_cast<std::size_t>(k);
    // T is recovered with the same constant GIRSID multiplied by; an RT built with another gas
    // constant would shift the T terms of W and E.
    const double t = rt / IRSID_GAS_CONSTANT;
    const double x1 = x[0];
    const double wa = w(s, 1) + w(s, 2) * t + w(s, 3) * x1 + w(s, 4) * x1 * x1;
    const double we = e(s, 1) + e(s, 2) * t + e(s, 3) * x1 + e(s, 4) * x1 * x1;
    // S(i): the weighted amounts from component i on; S(1) the total.
    double S[N6 + 1] = {};
    // Summed from the back, so each entry reuses the next. With x = (0.25, 0.75) and v = (2, 1):
    // S[2] = 0, S[1] = 0.75, S[0] = 1.25.
    for (int i = n; i >= 1; --i) S[i - 1] = S[i] + x[i - 1] * v[i - 1];
    double q[N6];
    // The exponent carries the share of the weighted amounts behind component i, 0.75 / 1.25 = 0.6
    // in the example above. Nothing follows the last component, hence its factor 1.
    for (int i = 1; i < n; ++i) q[i - 1] = std::exp((S[i] / S[0]) * we / rt);
    q[n - 1] = 1.0;
    CellMatrix m{};
    const double pair = std::exp(-wa / rt);
    for (int i = 1; i <= n; ++i) {
        m(static_cast<std::size_t>(i), static_cast<std::size_t>(i)) = 1.0;
        for (int j = i + 1; j <= n; ++j)
            m(static_cast<std::size_t>(i), static_cast<std::size_t>(j)) =
                m(static_cast<std::size_t>(j), static_cast<std::size_t>(i)) = pair * q[i - 1] * q[j - 1];
    }
    double y[N6];
    // This start is the exact solution when every M(i,j) is 1: the y then add up to sqrt(S[0]),
    // and y(i) times that sum is x(i) v(i).
    for (int i = 0; i < n; ++i) y[i] = x[i] * v[i] / std::sqrt(S[0]);
    SOLVE(k, y, m, v, x, n);
    for (int i = 1; i < n; ++i) {
        const double xv = x[i - 1] * v[i - 1];
        // Divides by x(i) v(i) inside the logarithms, so the fractions and weights of all
        // components but the last must be positive. A last fraction of 0 is allowed: its S is 0
        // and the second term drops out.
        g -= u(s, static_cast<std::size_t>(i)) / v[i - 1] * rt *
             (S[i - 1] * std::log(S[i - 1] / xv) - (S[i] > 0.0 ? S[i] * std::log(S[i] / xv) : 0.0));
        for (int j = i + 1; j <= n; ++j) {
            const double pij = y[i - 1] * y[j - 1] * m(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            const double pii = y[i - 1] * y[i - 1] * m(static_cast<std::size_t>(i), static_cast<std::size_t>(i));
            // The factor 2 counts the cells (i,j) and (j,i), as j runs only above i.
            g += 2.0 * (pij * wa + x[j - 1] * v[j - 1] * pii * we / S[0]);
        }
    }
    double configuration = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double pij = y[i - 1] * y[j - 1] * m(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            // The random cell amount for the same composition. Without cell energies pij equals p0
            // and the configuration term vanishes.
            const double p0 = x[i - 1] * v[i - 1] * x[j - 1] * v[j - 1] / S[0];
            configuration += x_ln_x(pij) - x_ln_x(p0);
        }
    g += rt * configuration;
}

void SOLVE(int, double* y, const CellMatrix& m, const double* v, const double* x, int n) {
    if (n < 1 || n > N6) return;
    for (int step = 1; step <= MAX_STEPS; ++step) {
        // The balances r(i) and their Jacobian J(i,s), held by columns of
        // equations for the solver: A(s, i) = J(i, s).
        double r[N6], a[N6 * N6] = {};
        for (int i = 1; i <= n; ++i) {
            const auto ii = static_cast<std::size_t>(i);
            double sum = 0.0;
            for (int l = 1; l <= n; ++l) sum += m(static_cast<std::size_t>(l), ii) * y[l - 1];
            r[i - 1] = x[i - 1] * v[i - 1] - sum * y[i - 1];
            for (int c = 1; c <= n; ++c) {
                // The derivative of y(i) * sum by y(c). On the diagonal y(i) also appears as the
                // outer factor, which adds sum.
                const double j = c == i ? m(ii, ii) * y[i - 1] + sum : m(static_cast<std::size_t>(c), ii) * y[i - 1];
                a[(i - 1) * N6 + (c - 1)] = j;
            }
        }
        double d[N6], q[N6 * N6], t[N6 * (N6 + 1) / 2], w[N6];
        std::int32_t ifail = 0;
        SLVEQN(n, a, N6, r, q, N6, t, N6 * (N6 + 1) / 2, w, d, ifail);
        bool finite = ifail == 0;
        for (int i = 0; i < n && finite; ++i) finite = std::isfinite(d[i]);
        // Tested before the step is added, so the y printed are those the step started from. At
        // step 50 a finite step is still applied after the message, which appears even if that
        // step meets the tolerance.
        if (!finite || step == MAX_STEPS) {
            screen_line(write_list({"SINGULAR MATRIX OR NO CONVERGENCE", step}));
            RecordItems items;
            for (int i = 0; i < n; ++i) items.emplace_back(y[i]);
            screen_line(write_list(items));
            if (!finite) return;
        }
        double largest = 0.0;
        for (int i = 0; i < n; ++i) {
            y[i] += d[i];
            largest = std::fmax(largest, std::fabs(d[i]));
        }
        if (largest < STEP_TOLERANCE) return;
    }
}

}  // namespace kv
