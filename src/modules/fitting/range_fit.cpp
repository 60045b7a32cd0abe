#include "modules/fitting/range_fit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/fitting/fit_terms.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;
using Coefficients = Array1<double, F::MAX_TERMS>;

/// Largest packed triangle of SOLVEF (10 terms).
constexpr int SOLVEF_TRIANGLE = 55;
constexpr double SOLVEF_SINGULAR = 1.0e-30;

/// C rounded to the unit U: to the nearest multiple, 0.51 units or more up;
/// a result not larger than one unit in magnitude is dropped.
float rounded_coefficient(float c, float u) {
    float r = 0.0f;
    if (c > 0.0f) r = std::trunc((c + 0.49f * u) / u + std::fabs(c) * 1.0e-10f) * u;
    else if (c < 0.0f) r = std::trunc((c - 0.49f * u) / u - std::fabs(c) * 1.0e-10f) * u;
    return std::fabs(r) > u ? r : 0.0f;
}

/// The weight the fit gives point P of the range R1..R2 of block N1..N2.
float fit_weight(int p, int r1, int r2, int n1, int n2) {
    const float w = function_fitting().FIT_W(p);
    const float extra = w > 0.0f && (p == r1 || p == r2 - 1) && p != n1 && p + 1 != n2 ? RANGE_JOINT_WEIGHT : 0.0f;
    return std::max(w, extra);
}

void coefficient_line(int nterm, int row) {
    const F& f = function_fitting();
    RecordItems items;
    for (int t = 1; t <= nterm; ++t) items.emplace_back(f.RANGE_COEF(t, row));
    write_fit_diagnostics(write_list(items));
}

/// Adds the range R1..R2 with the first NTS coefficients of C, rounded.
/// False (the fit failed) at a 20th range.
bool add_range(int r1, int r2, const Coefficients& c, int nts, int n2, int iblk, int trials) {
    F& f = function_fitting();
    ++f.NRNG;
    if (f.NRNG >= F::MAX_RANGE_ROWS) {
        fail_range_fit(false);
        return false;
    }
    const int j = f.NRNG;
    for (int t = 1; t <= nts; ++t) f.RANGE_COEF(t, j) = rounded_coefficient(static_cast<float>(c(t)), f.TERM_UNIT(t));
    f.RANGE_NPR(j, 1) = r1;
    f.RANGE_NPR(j, 2) = r2;
    if (r2 >= n2) {
        f.RANGE_T(j, 1) = f.BLOCK_T(iblk, 1);
        f.RANGE_T(j, 2) = f.BLOCK_T(iblk, 2);
    } else {
        f.RANGE_T(j, 1) = f.FIT_T(std::max(r2 - 1, r1));  // the first shared point (a one-point range: itself)
    }
    write_fit_diagnostics(write_list({f.NRNG, trials}));
    coefficient_line(f.NTERM, j);
    if (r2 >= n2) write_fit_diagnostics(write_list({f.RANGE_T(j, 1), f.RANGE_T(j, 2)}));
    return true;
}

}  // namespace

void write_fit_diagnostics(std::string_view LINE, bool SCREEN_TOO) {
    const F& f = function_fitting();
    if (f.DIAG_SCREEN == 1 && SCREEN_TOO) unit_write_line(command_state().SCREEN_UNIT, LINE);
    if (f.DIAG_FILE == 1 && f.DIAG_UNIT > 0) unit_write_line(f.DIAG_UNIT, LINE);
}

void fail_range_fit(bool DEPENDENT) {
    F& f = function_fitting();
    if (DEPENDENT) {
        ERRR(FIT_DEPENDENT_SYSTEM);
        ERRR(FIT_ABANDONED);
    }
    if (f.NRNG >= F::MAX_RANGE_ROWS) ERRR(FIT_TOO_MANY_RANGES);
    f.FIT_DONE = 0;
    if (f.DIAG_FILE == 1) close_diagnostics_file();
}

void SOLVEF(std::int32_t M, std::int32_t N, const DesignMatrix& A, const DesignColumn& Y,
            Array1<double, F::MAX_TERMS>& Z, std::int32_t& STATUS) {
    STATUS = 0;
    if (M < N || N * (N + 1) / 2 > SOLVEF_TRIANGLE || M > F::MAX_POINTS) {
        STATUS = 2;
        return;
    }
    // The upper triangle R packed by rows: R(j, k), k >= j, at (2N + 2 - j)(j - 1)/2 + k - j + 1.
    double packed[SOLVEF_TRIANGLE] = {};
    auto R = [&](int j, int k) -> double& { return packed[(2 * N + 2 - j) * (j - 1) / 2 + k - j]; };
    for (int t = 1; t <= N; ++t) Z(t) = 0.0;

    double x[F::MAX_TERMS];
    for (int i = 1; i <= M; ++i) {
        for (int k = 1; k <= N; ++k) x[k - 1] = A(i, k);
        double y = Y(i);
        for (int j = 1; j <= N; ++j) {
            const double xj = x[j - 1];
            if (xj == 0.0) continue;
            const double r = R(j, j);
            const double h = std::fabs(xj) >= std::fabs(r) ? std::fabs(xj) * std::sqrt(1.0 + (r / xj) * (r / xj))
                                                           : std::fabs(r) * std::sqrt(1.0 + (xj / r) * (xj / r));
            const double c = r / h, s = xj / h;
            for (int k = j; k <= N; ++k) {
                const double rk = R(j, k);
                R(j, k) = c * rk + s * x[k - 1];
                x[k - 1] = c * x[k - 1] - s * rk;
            }
            const double zj = Z(j);
            Z(j) = c * zj + s * y;
            y = c * y - s * zj;
        }
    }
    for (int j = N; j >= 1; --j) {
        if (!(std::fabs(R(j, j)) >= SOLVEF_SINGULAR)) {
            STATUS = 2;
            return;
        }
        double s = Z(j);
        for (int k = j + 1; k <= N; ++k) s -= R(j, k) * Z(k);
        Z(j) = s / R(j, j);
    }
}

void RANGE(const std::int32_t& N1, const std::int32_t& N2, const FitMarks& FIT_MARK, const std::int32_t& IBLK,
           const float& TOL) {
    if (TOL < RANGE_SHAPE_TOLERANCE) {
        RANGE2NEW(N1, N2, FIT_MARK, IBLK, TOL);
        return;
    }
    F& f = function_fitting();
    const int nterm = std::min<int>(f.NTERM, F::MAX_TERMS);
    DesignMatrix design{};
    DesignColumn rhs{};
    Coefficients coef{};

    int L = N1;
    for (;;) {
        // A segment runs from the end of the previous one (less one) to the
        // point after the next split mark, or to the block's end.
        const int S = std::max(L - 1, static_cast<int>(N1));
        L = N2;
        for (int k = S + 1; k < N2; ++k)
            if (FIT_MARK(k) != 0) {
                L = k + 1;
                break;
            }
        int m0 = 0, p7 = 0;
        for (int p = S; p <= L; ++p)
            if (f.FIT_W(p) > 0.0f) {
                ++m0;
                if (m0 <= nterm) p7 = p;
            }
        write_fit_diagnostics(write_record("(A20,5I4)", {" M0 LMIN LMAX N6 N7 ", nterm, N1, N2, m0, p7}));
        if (m0 == 0) {
            write_fit_diagnostics(" INSUFFICIENT NON-ZERO WEIGHTED POINTS IN RANGE");
            coef.fill(0.0);
            if (!add_range(S, L, coef, 0, N2, IBLK, 0)) return;
            if (L >= N2) return;
            continue;
        }
        const int nts = std::min(m0, nterm);

        int R1 = S;
        for (;;) {
            R1 = std::min(R1, L - nts + 1);
            int R2 = L, good = std::max(R1 + nts - 2, p7 - 1), bad = L, trials = 0;
            for (;;) {
                ++trials;
                write_fit_diagnostics(write_record("(A20,5I4)", {" I3 N8 N9 N1 N2 ", trials, good, bad, R1, R2}));
                const int m = R2 - R1 + 1;
                for (int p = R1; p <= R2; ++p) {
                    const int i = p - R1 + 1;
                    const float w = fit_weight(p, R1, R2, N1, N2);
                    for (int t = 1; t <= nts; ++t) design(i, t) = w * term_value(f.TERM_POWER(t), f.FIT_T(p));
                    rhs(i) = w * f.FIT_Y(p);
                }
                std::int32_t status = 0;
                SOLVEF(m, nts, design, rhs, coef, status);
                if (status == 2) {
                    fail_range_fit(true);
                    return;
                }
                write_fit_diagnostics("         I        Y(I)        Y2(I)       D1");
                bool misfit = false;
                for (int p = R1; p <= R2 && !misfit; ++p) {
                    if (!(f.FIT_W(p) > 0.0f)) continue;
                    float yfit = 0.0f;
                    for (int t = 1; t <= nts; ++t)
                        yfit += static_cast<float>(coef(t)) * term_value(f.TERM_POWER(t), f.FIT_T(p));
                    const float d = f.FIT_Y(p) - yfit;
                    write_fit_diagnostics(write_list({p, f.FIT_Y(p), yfit, d}));
                    if (std::sqrt(f.FIT_W(p)) * std::fabs(d) > TOL && nts < m) {
                        write_fit_diagnostics(write_list({p, f.FIT_T(p), d}));
                        misfit = true;
                    }
                }
                bool accept = false;
                if (misfit) {
                    bad = R2;
                } else {
                    good = R2;
                    accept = R2 == L;
                }
                if (!accept) {
                    // Bisection between the longest good and the shortest bad end.
                    if (bad - good < 2) {
                        if (good == R2) accept = true;
                        else R2 = good;
                    } else {
                        R2 = good + static_cast<int>(0.5f * static_cast<float>(bad - good) + 0.49f);
                    }
                }
                if (accept) break;
            }
            if (!add_range(R1, R2, coef, nts, N2, IBLK, trials)) return;
            if (R2 >= N2) return;
            if (R2 < L) {
                // The next range shares two points with this one, but starts
                // after its start: a range of one or two points (one or two
                // terms) would otherwise be fitted again and again.
                R1 = std::max(R2 - 1, R1 + 1);
                continue;
            }
            break;  // the segment is done; the next starts at its end
        }
    }
}

}  // namespace kv
