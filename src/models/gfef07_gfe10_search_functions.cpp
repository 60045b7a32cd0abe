/*
 * Evaluates an energy function F(X) and its slope from one of two persistent search records, one
 * per model. The entries that take just X first store q1 and q2 for that X in the record, then
 * compute F and F' from it. The other entries take amounts and temperature as arguments but still
 * read the stored q values and sums, so the record must already be prepared for the same X and
 * amounts. Value and slope rebuild the same fractions and share one polynomial evaluation.
 */
#include "models/gfef07_gfe10_search_functions.h"

#include <cassert>
#include <cmath>

#include "models/model_state.h"

namespace kv {

namespace {

/// The fractions at X: y_1 .. y_n in Y(1..n), w, 1 - w.
struct Fractions {
    double w = 0.0, u = 0.0;
};

// With A = (0.5, 0.5), q1 = 1.5, b = 2 and x = 1: y_1 = 0.5 / 1.5 = 1/3, y_2 = 2/3, w = 0.25 and u
// = -0.5.
Fractions fractions_at(const SEARCH_RECORD& r, int n, DataPool<const double> a, double x, double* y) {
    double sum = 0.0;
    const double q = x * r.Q1;
    for (int f = 1; f < n; ++f) {
        // q1 is stored as 0 when A_SUM is 0, so this test prevents a division by zero and leaves
        // y_n = 1.
        y[f] = r.A_SUM == 0.0 ? 0.0 : a(f) / q;
        sum += y[f];
    }
    y[n] = 1.0 - sum;
    Fractions fr;
    fr.w = a(n) / (r.B * x);
    fr.u = 2.0 * fr.w - 1.0;
    return fr;
}

// v ln v tends to 0 with v; returning 0 there, and for negative v, keeps infinity and NaN out of
// the sums.
double x_log_x(double v) { return v > 0.0 ? v * std::log(v) : 0.0; }

/// The polynomial terms (1), (4), (5) and (6) of S at the fractions Y and w, with
/// their partial derivatives by every y_s (DY) and by w (DW).
double polynomial_parts(const SEARCH_RECORD& r, int n, const double* y, const Fractions& fr, double* dy, double& dw) {
    const double w = fr.w, u = fr.u, ww = w * (1.0 - w), dww = 1.0 - 2.0 * w;
    double phi = 0.0;
    dw = 0.0;
    for (int s = 1; s <= n; ++s) dy[s] = 0.0;
    // Term (1).
    for (int s = 1; s < n; ++s) {
        const double l = r.GL(n + s);
        phi += w * y[s] * l;
        dy[s] += w * l;
        dw += y[s] * l;
    }
    int p = 1;
    // Every call consumes the next four coefficients, so calls must follow storage order and none
    // may be skipped, even for a zero fraction. For n = 3, terms (4) and (5) make 3 + 6 calls and
    // read P(1) to P(36).
    auto cubic = [&](double v, double& dv) {
        const double c0 = r.P(p), c1 = r.P(p + 1), c2 = r.P(p + 2), c3 = r.P(p + 3);
        p += 4;
        dv = c1 + v * (2.0 * c2 + 3.0 * c3 * v);
        return c0 + v * (c1 + v * (c2 + v * c3));
    };
    // Term (4).
    for (int s = 1; s <= n; ++s) {
        double dps = 0.0;
        const double ps = cubic(u, dps);
        phi += ww * y[s] * ps;
        dy[s] += ww * ps;
        // The factor 2 is du/dw.
        dw += dww * y[s] * ps + ww * y[s] * dps * 2.0;
    }
    // Term (5).
    for (int j = 1; j <= 2; ++j) {
        const double z = j == 1 ? w : 1.0 - w, dz = j == 1 ? 1.0 : -1.0;
        for (int s = 1; s < n; ++s)
            for (int k = s + 1; k <= n; ++k) {
                double dpv = 0.0;
                const double pv = cubic(y[s] - y[k], dpv);
                const double yy = y[s] * y[k];
                phi += z * yy * pv;
                dy[s] += z * (y[k] * pv + yy * dpv);
                // The minus sign arises because y_s - y_k falls as y_k grows.
                dy[k] += z * (y[s] * pv - yy * dpv);
                dw += dz * yy * pv;
            }
    }
    // Term (6).
    if (n > 2) {
        // Species n joins no pair here: n = 4 gives (1,2), (1,3), (2,3) and reads M(1) to M(9).
        int m = 1;
        for (int s = 1; s <= n - 2; ++s)
            for (int k = s + 1; k <= n - 1; ++k) {
                const double m0 = r.M(m), m1 = r.M(m + 1), m2 = r.M(m + 2);
                m += 3;
                const double yy = y[s] * y[k];
                const double v = m0 + m1 * (y[s] - y[k]) + m2 * u;
                phi += ww * yy * v;
                dy[s] += ww * (y[k] * v + yy * m1);
                dy[k] += ww * (y[s] * v - yy * m1);
                dw += dww * yy * v + ww * yy * m2 * 2.0;
            }
    }
    return phi;
}

void q_values(SEARCH_RECORD& r, double x) {
    const int n = r.N;
    const double cn = r.C(n);
    if (r.A_SUM == 0.0) {
        r.Q1 = 0.0;
        r.Q2 = 0.0;
        return;
    }
    r.Q1 = (r.D_SUM * (r.B * x - 1.0) + r.A_SUM * cn) / (r.A_SUM * cn * x);
    // X q1 is linear in X with slope b d / (a c_n); dividing by q1 gives its relative change, so
    // q1 must be set first. With a = d = 0.5 and b = c_n = 2 at X = 1, q1 = 1.5 and q2 = 2/3.
    r.Q2 = r.B * r.D_SUM / (r.A_SUM * cn * r.Q1);
}

void value(SEARCH_RECORD& r, int n, DataPool<const double> a, double x, double t, double& f) {
    assert(n >= 1 && n <= SEARCH_RECORD::MAX_SPECIES);
    double y[SEARCH_RECORD::MAX_SPECIES + 1] = {}, dy[SEARCH_RECORD::MAX_SPECIES + 1] = {};
    const Fractions fr = fractions_at(r, n, a, x, y);
    double dw = 0.0;
    double s = polynomial_parts(r, n, y, fr, dy, dw);
    const double rt = SEARCH_GAS_CONSTANT * t;
    if (r.A_SUM != 0.0) {
        double ent = 0.0;
        for (int k = 1; k <= n; ++k) ent += x_log_x(y[k]);
        s += rt * r.Q1 * ent;
    }
    s += rt * r.B * (x_log_x(fr.w) + x_log_x(1.0 - fr.w));
    double constant = 0.0;
    // This sum does not depend on X, so derivative() has no counterpart.
    for (int i = 1; i <= n; ++i) constant += a(i) * r.GL(i);
    f = x * s + constant;
    for (int k = 1; k <= n; ++k) r.Y(k) = y[k];
    r.Y(n + 1) = fr.w;
    r.Y(n + 2) = 1.0 - fr.w;
}

void derivative(const SEARCH_RECORD& r, int n, DataPool<const double> a, double x, double t, double& fp) {
    assert(n >= 1 && n <= SEARCH_RECORD::MAX_SPECIES);
    double y[SEARCH_RECORD::MAX_SPECIES + 1] = {}, dy[SEARCH_RECORD::MAX_SPECIES + 1] = {};
    const Fractions fr = fractions_at(r, n, a, x, y);
    double dw = 0.0;
    const double phi = polynomial_parts(r, n, y, fr, dy, dw);
    // d(X phi)/dX = phi + X (sum dphi/dy_s dy_s/dX + dphi/dw dw/dX), with
    // X dy_s/dX = -y_s q2 (s < n), X dy_n/dX = (1 - y_n) q2, X dw/dX = -w.
    double d = phi - fr.w * dw;
    for (int s = 1; s < n; ++s) d -= dy[s] * y[s] * r.Q2;
    d += dy[n] * (1.0 - y[n]) * r.Q2;
    const double rt = SEARCH_GAS_CONSTANT * t;
    // X q1 y_s = A_s is fixed for s < n and the fractions sum to 1, so their own derivatives
    // cancel; the slope q1 q2 of X q1 times ln y_n remains.
    if (y[n] != 0.0 && r.A_SUM != 0.0) d += rt * r.Q1 * r.Q2 * std::log(y[n]);
    // Likewise X w is constant and X (1 - w) has slope 1, leaving one logarithm.
    if (1.0 - fr.w != 0.0) d += rt * r.B * std::log(1.0 - fr.w);
    fp = d;
}

void search_point(SEARCH_RECORD& r, double x, double& f, double& fp) {
    // Must come first: value() reads Q1, and derivative() reads both Q1 and Q2.
    q_values(r, x);
    const DataPool<const double> a{r.A.data(), SEARCH_RECORD::MAX_SPECIES};
    const double t = model_temperature();
    value(r, r.N, a, x, t, f);
    derivative(r, r.N, a, x, t, fp);
}

}  // namespace

SEARCH_RECORD& model07_search_record() {
    static SEARCH_RECORD r;
    return r;
}

SEARCH_RECORD& model10_search_record() {
    static SEARCH_RECORD r;
    return r;
}

void GFEF7I(double X, double& F, double& FP) { search_point(model07_search_record(), X, F, FP); }
void GFE10I(double X, double& F, double& FP) { search_point(model10_search_record(), X, F, FP); }

// N also locates the L values, which follow the N values G in GL, so it must match the loaded
// layout.
void GFEF7C(int N, DataPool<const double> A, double X, double T, double& F) {
    value(model07_search_record(), N, A, X, T, F);
}
void GFE10C(int N, DataPool<const double> A, double X, double T, double& F) {
    value(model10_search_record(), N, A, X, T, F);
}

// Leaves the record unchanged, including the fractions last stored by the value routine.
void GFEF7B(int N, DataPool<const double> A, double X, double T, double& FP) {
    derivative(model07_search_record(), N, A, X, T, FP);
}
void GFE10B(int N, DataPool<const double> A, double X, double T, double& FP) {
    derivative(model10_search_record(), N, A, X, T, FP);
}

}  // namespace kv
