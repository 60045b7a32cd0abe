/*
 * Fits a block by the shape of its data instead of by a tolerance search. Flat steps and changes
 * of slope sign give the first range starts; each range is then interpolated through four of its
 * points and checked against all its points. A range that deviates too much is split and fitted
 * again before the next one is taken. Results go straight into the shared range tables, after the
 * rows of earlier blocks, so blocks must be fitted in order.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/record_format.h"
#include "modules/fitting/fit_terms.h"
#include "modules/fitting/range_fit.h"
#include "optimise/linear_equations.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;

/// Steps closer than this [K] give the slope 1e20.
constexpr float SHAPE_SAME_TEMPERATURE = 1.0e-5f;
// Absolute for values up to 1e-4, negative ones included, and relative above that: at 25 a step of
// less than 0.0025 is flat.
constexpr float SHAPE_FLAT = 1.0e-4f;
/// A boundary is placed only this many points or more inside the block.
constexpr int SHAPE_EDGE_POINTS = 5;
/// The largest deviation of a range may be this share of the span of the values.
constexpr float SHAPE_DEVIATION_SHARE = 0.005f;
constexpr float SHAPE_SMALL_SPAN_LIMIT = 0.001f;
/// A split leaves at least this many points in each part.
constexpr int SHAPE_MIN_RANGE_POINTS = 4;

/// The ends of rows FIRST..NRNG: one point after the next range's start; the last at N2.
void set_range_ends(int first, int n2) {
    // Needs ascending starts. Neighbours share two points: starts 1 and 10 with N2 = 20 give
    // ranges 1..11 and 10..20.
    F& f = function_fitting();
    for (int k = first; k < f.NRNG; ++k) f.RANGE_NPR(k, 2) = f.RANGE_NPR(k + 1, 1) + 1;
    f.RANGE_NPR(f.NRNG, 2) = n2;
}

}  // namespace

void RANGE2NEW(const std::int32_t& N1, const std::int32_t& N2, const FitMarks& /*FIT_MARK*/,
               const std::int32_t& IBLK, const float& /*TOL*/) {
    F& f = function_fitting();
    // The method's function is a + bT + cT^2 + dT^-2.
    set_default_fit_terms();
    ZFUNC(f.TERM_POWER, f.NTERM);

    const int n1 = N1, n2 = N2;
    if (n2 - n1 + 1 < 2) {
        // No four points to interpolate, and none to take from outside the block.
        fail_range_fit(true);
        return;
    }
    const int n = n2 - n1 + 1;
    std::vector<float> slope(static_cast<std::size_t>(n) + 1, 0.0f);
    std::vector<int> flat(static_cast<std::size_t>(n) + 1, 0), starts_run(slope.size(), 0), ends_run(slope.size(), 0);
    // Points keep their numbers in the whole data set, while the work vectors start at 0: in a
    // block 41..60, point 41 is element 0.
    auto at = [&](std::vector<float>& v, int i) -> float& { return v[static_cast<std::size_t>(i - n1)]; };
    auto iat = [&](std::vector<int>& v, int i) -> int& { return v[static_cast<std::size_t>(i - n1)]; };

    float ymax = -1.0e20f, ymin = 1.0e10f;
    for (int i = n1; i <= n2 - 1; ++i) {
        ymax = std::max(ymax, std::fabs(f.FIT_Y(i)));
        ymin = std::min(ymin, std::fabs(f.FIT_Y(i)));
        const float dt = f.FIT_T(i + 1) - f.FIT_T(i);
        // The substitute slope avoids a division by nearly zero and counts as positive in the turn
        // test below.
        at(slope, i) = std::fabs(dt) > SHAPE_SAME_TEMPERATURE ? (f.FIT_Y(i + 1) - f.FIT_Y(i)) / dt : 1.0e20f;
    }
    // Flat steps and turns of the values.
    for (int i = n1; i <= n2 - 1; ++i) {
        const float y = f.FIT_Y(i), dy = std::fabs(f.FIT_Y(i + 1) - y);
        bool flagged = y <= SHAPE_FLAT ? dy < SHAPE_FLAT : dy < SHAPE_FLAT * y;
        // The last step has no following slope to compare with.
        if (i < n2 - 1) {
            const float s0 = at(slope, i), s1 = at(slope, i + 1);
            // A turn flags the step before it: slopes 0.2 and -0.1 at i and i + 1 flag i. A zero
            // slope followed by a rise or a fall counts as well.
            if ((s0 <= 0.0f && 0.0f < s1) || (s0 >= 0.0f && 0.0f > s1)) flagged = true;
        }
        iat(flat, i) = flagged ? 1 : 0;
    }
    for (int i = n1; i <= n2 - 1; ++i) {
        if (iat(flat, i) == 0) continue;
        // The test for n1 comes first so that nothing before the vector is read. Flags 0 1 1 1 0
        // start a run at the second step and end it at the fourth.
        iat(starts_run, i) = i == n1 || iat(flat, i - 1) == 0 ? 1 : 0;
        iat(ends_run, i) = i == n2 - 1 || iat(flat, i + 1) == 0 ? 1 : 0;
    }
    // These tables are passed with SCREEN_TOO false, so they reach only the diagnostics file, even
    // when DIAG_SCREEN is 1.
    write_fit_diagnostics("i,xi,yi,gi,gzeroi,gzerostarti,gzeroendi", false);
    for (int i = n1; i <= n2 - 1; ++i)
        write_fit_diagnostics(write_list({i, f.FIT_T(i), f.FIT_Y(i), at(slope, i), iat(flat, i), iat(starts_run, i),
                                          iat(ends_run, i)}),
                              false);
    if (n2 >= 1) write_fit_diagnostics(write_list({n2, f.FIT_T(n2), f.FIT_Y(n2)}), false);

    // Boundaries at the flat runs and turns well inside the block; the
    // ranges follow those of earlier blocks.
    const int base = f.NRNG;
    // The block's first point is a start in any case, so a block without flat runs or turns
    // becomes one range.
    std::vector<int> starts{n1};
    // For a block 1..30 this allows boundaries at points 6 to 25.
    auto inside = [&](int i) { return n1 + SHAPE_EDGE_POINTS <= i && i <= n2 - SHAPE_EDGE_POINTS; };
    for (int i = n1; i <= n2 - 1; ++i) {
        if (iat(starts_run, i) == 0) continue;
        int j = i;
        while (j < n2 - 1 && iat(ends_run, j) == 0) ++j;
        if (inside(i)) starts.push_back(i);
        // A long run gets a range of its own: steps 10..14 give starts at 10 and 14, steps 10..13
        // only at 10. Runs are at least one unflagged step apart, so starts differ by two or more
        // and the two-point overlap gives each range between them at least four points.
        if (j > i + 3 && inside(j)) starts.push_back(j);
    }
    // Checked before any row is written. NRNG is set to the limit because fail_range_fit chooses
    // its message by that count.
    if (base + static_cast<int>(starts.size()) >= F::MAX_RANGE_ROWS) {
        f.NRNG = F::MAX_RANGE_ROWS;
        fail_range_fit(false);
        return;
    }
    f.NRNG = base + static_cast<int>(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const int row = base + static_cast<int>(k) + 1;
        f.RANGE_NPR(row, 1) = starts[k];
        f.RANGE_T(row, 1) = f.RANGE_T(row, 2) = 0.0f;
        // The interpolation writes terms 1 to 4 only; the other slots could still hold an earlier
        // fit.
        for (int t = 1; t <= F::MAX_TERMS; ++t) f.RANGE_COEF(t, row) = 0.0f;
    }
    set_range_ends(base + 1, n2);
    write_fit_diagnostics(write_list({"nrng,j,npr(j,1),nrng(j,2)", f.NRNG}), false);
    for (int j = base + 1; j <= f.NRNG; ++j)
        write_fit_diagnostics(write_list({f.RANGE_NPR(j, 1), f.RANGE_NPR(j, 2)}), false);

    Array1<float, F::MAX_RANGE_ROWS> resmax{};
    int j = base + 1;
    // NRNG grows while the loop runs, and j moves on only when its range is accepted. Rows below j
    // are final, because a split never changes the start of row j, on which the end of the row
    // before depends.
    while (j <= f.NRNG) {
        const int p1 = f.RANGE_NPR(j, 1), p2 = f.RANGE_NPR(j, 2);
        // a + bT + cT^2 + dT^-2 through P1, P1+1, P2-1, P2; the columns are
        // scaled to a comparable size. Column g of A is the equation of point g.
        const int points[4] = {p1, p1 + 1, p2 - 1, p2};
        double a[16], b[4], q[16], tri[10], y[4], x[4];
        for (int g = 0; g < 4; ++g) {
            const double t = f.FIT_T(points[g]);
            // At 1000 K the four terms are 1, 0.1, 0.01 and 100, where unscaled they would run
            // from 1e-6 to 1e6.
            a[4 * g + 0] = 1.0;
            a[4 * g + 1] = 1.0e-4 * t;
            a[4 * g + 2] = 1.0e-8 * t * t;
            a[4 * g + 3] = 1.0e8 / (t * t);
            b[g] = f.FIT_Y(points[g]);
        }
        std::int32_t ifail = 0;
        SLVEQN(4, a, 4, b, q, 4, tri, 10, y, x, ifail);
        if (ifail != 0) {
            fail_range_fit(true);
            return;
        }
        // Each solution value is multiplied by its column's scale to fit plain powers of T: x[1] =
        // 50 gives b = 0.005. Unlike in RANGE, the coefficients are not rounded to TERM_UNIT.
        f.RANGE_COEF(1, j) = static_cast<float>(x[0]);
        f.RANGE_COEF(2, j) = static_cast<float>(1.0e-4 * x[1]);
        f.RANGE_COEF(3, j) = static_cast<float>(1.0e-8 * x[2]);
        f.RANGE_COEF(4, j) = static_cast<float>(1.0e8 * x[3]);
        write_fit_diagnostics(write_list({"P5", x[0], 1.0e-4 * x[1], 1.0e-8 * x[2], 1.0e8 * x[3]}), false);
        write_fit_diagnostics("rslt(j,i),i=1,4", false);
        write_fit_diagnostics(write_list({f.RANGE_COEF(1, j), f.RANGE_COEF(2, j), f.RANGE_COEF(3, j),
                                          f.RANGE_COEF(4, j)}));
        if (p2 >= n2) {
            f.RANGE_T(j, 1) = f.BLOCK_T(IBLK, 1);
            f.RANGE_T(j, 2) = f.BLOCK_T(IBLK, 2);
            write_fit_diagnostics(write_list({f.RANGE_T(j, 1), f.RANGE_T(j, 2)}));
        } else {
            // P2 - 1 is the start of the next range, so the two ranges meet at that point's
            // temperature.
            f.RANGE_T(j, 1) = f.FIT_T(p2 - 1);
            f.RANGE_T(j, 2) = 0.0f;
        }

        // The check uses the stored single-precision coefficients, not the double-precision
        // solution, and so measures the function as it is kept.
        const float ca = f.RANGE_COEF(1, j), cb = f.RANGE_COEF(2, j), cc = f.RANGE_COEF(3, j),
                    cd = f.RANGE_COEF(4, j);
        write_fit_diagnostics(write_list({" Range Number", j}), false);
        write_fit_diagnostics(write_list({ca, cb, cc, cd}), false);
        write_fit_diagnostics("k,x(k),y(k),yfit(k),y(k)-yfit(k)", false);
        write_fit_diagnostics("a, b*T, c*T**2, d*T**-2", false);
        write_fit_diagnostics("dCp/dT = b+2cT-2d/T**3, b, 2cT, -2d/T**3", false);
        float res = 0.0f, ymaxr = 0.0f, yminr = 1.0e8f;
        int kmax = p1;
        for (int k = p1; k <= p2; ++k) {
            const float t = f.FIT_T(k), yk = f.FIT_Y(k);
            const float yfit = ca + cb * t + cc * t * t + cd / (t * t);
            const float d = std::fabs(yk - yfit);
            // Weights play no part here: points with weight 0 can also cause a split. Of equal
            // deviations the first one is kept.
            if (d > res) {
                res = d;
                kmax = k;
            }
            ymaxr = std::max(ymaxr, yk);
            yminr = std::min(yminr, yk);
            write_fit_diagnostics(write_list({k, t, yk, yfit, yk - yfit}), false);
            write_fit_diagnostics(write_list({ca, cb * t, cc * t * t, cd / (t * t)}), false);
            write_fit_diagnostics(write_list({cb + 2.0f * cc * t - 2.0f * cd / (t * t * t), cb, 2.0f * cc * t,
                                              -2.0f * cd / (t * t * t)}),
                                  false);
        }
        resmax(j) = res;
        // The span tested is that of this range, but the share is taken of the block's span of
        // magnitudes: 20 to 60 gives 0.005 x 40 = 0.2.
        const float limit = ymaxr - yminr < 1.0f ? SHAPE_SMALL_SPAN_LIMIT : SHAPE_DEVIATION_SHARE * (ymax - ymin);
        write_fit_diagnostics(" Max residual in each range,kmax,j,npr(j,1),npr(j,2),res,5.0d-3*(ymax-ymin),"
                              "ymaxrange-yminrange",
                              false);
        write_fit_diagnostics(write_list({kmax, j, p1, p2, res, SHAPE_DEVIATION_SHARE * (ymax - ymin), ymaxr - yminr}),
                              false);

        // Split at the worst point while both parts keep four points.
        const int split = std::max(kmax, p1 + 3);
        // With P1 = 1, P2 = 20 and the worst point at 2, the split is at 4, giving 1..5 and 4..20.
        // With the worst point at 18 only three points would remain, so the range stays as it is,
        // above the limit. Both parts are shorter than the range, so the splitting ends.
        if (res > limit && p2 - split + 1 >= SHAPE_MIN_RANGE_POINTS) {
            if (f.NRNG + 1 >= F::MAX_RANGE_ROWS) {
                f.NRNG = F::MAX_RANGE_ROWS;
                fail_range_fit(false);
                return;
            }
            // Runs from the top down so that no start is overwritten before it is moved. Only
            // starts and deviations need moving: the ends are set anew below, and the rows after j
            // are not fitted yet.
            for (int k = f.NRNG; k > j; --k) {
                f.RANGE_NPR(k + 1, 1) = f.RANGE_NPR(k, 1);
                resmax(k + 1) = resmax(k);
            }
            ++f.NRNG;
            f.RANGE_NPR(j + 1, 1) = split;
            set_range_ends(base + 1, n2);
            // Row j now ends earlier and must be interpolated again.
            continue;
        }
        ++j;
    }
    write_fit_diagnostics("npr(j,1),npr(j,2),resmax(j)", false);
    // A normal end leaves FIT_DONE untouched; only the failure paths write it. Ranges that could
    // not be split show here with their remaining deviation.
    for (int k = base + 1; k <= f.NRNG; ++k)
        write_fit_diagnostics(write_list({f.RANGE_NPR(k, 1), f.RANGE_NPR(k, 2), resmax(k)}), false);
}

}  // namespace kv
