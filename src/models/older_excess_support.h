// The helpers the older-layout excess sums share (GSOLBT and the
// two-sublattice sums GBTSV1): one Redlich-Kister pair and one ternary of
// one constituent set, their accumulators and the conversion of the
// partial derivatives by the fractions into those by the amounts, each term
// with an optional scale. Internal to src/models.
#pragma once

#include "datafile/data_pool.h"

namespace kv::older_excess {

/// The accumulators of the older-layout excess sums: E2 (binary) and E3, E4
/// (ternary) give sum over k of x_k dG/dx_k - G, H2 and H3 the weighted sums.
/// HR2 and HR3 are the parts of H2 and H3 of the scaled terms, taken without
/// their scale (the two-sublattice sums' G_RATIO).
struct OlderExcess {
    double e2 = 0.0, h2 = 0.0, e3 = 0.0, e4 = 0.0, h3 = 0.0, hr2 = 0.0, hr3 = 0.0;
};

/// One Redlich-Kister pair of the older sums: coefficients L0 .. L(m-1) from
/// NEXT(), the term multiplied by SCALE (SCALED: it counts in HR2).
template <typename Next>
void older_pair(int i, int j, int m, DataPool<const double> w, DataPool<const double> x, DataPool<double> p,
                OlderExcess& e, Next next, double scale = 1.0, bool scaled = false) {
    const double xi = x(i), xj = x(j);
    const double d = xi - xj;
    double s = 0.0, a = 0.0, b = 0.0, c = 0.0;
    double dv1 = 1.0;  // d^(v-1)
    for (int v = 0; v < m; ++v) {
        const double l = next();
        if (v == 0) {
            s += l;
            a += l;
            b += l;
            c += l;
        } else {
            const double dv = dv1 * d;
            s += l * dv;
            a += l * dv1 * ((v + 1) * xi - xj);
            b += l * dv1 * (xi - (v + 1) * xj);
            c += (v + 1) * l * dv;
            dv1 = dv;
        }
    }
    p(i) += scale * xj * a;
    p(j) += scale * xi * b;
    e.e2 += scale * xi * xj * c;
    const double h = s * (xi * w(j) + w(i) * xj);
    e.h2 += scale * h;
    if (scaled) e.hr2 += h;
}

/// One ternary of the older sums with one (ONE_VALUE) or three values from
/// NEXT(), multiplied by SCALE (SCALED: it counts in HR3).
template <typename Next>
void older_triple(int i, int j, int k, bool one_value, DataPool<const double> w, DataPool<const double> x,
                  DataPool<double> p, OlderExcess& e, Next next, double scale = 1.0, bool scaled = false) {
    const double xi = x(i), xj = x(j), xk = x(k);
    const double prod = xi * xj * xk;
    const double mix = w(i) * xj * xk + xi * w(j) * xk + xi * xj * w(k);
    if (one_value) {
        const double l = scale * next();
        p(i) += l * xj * xk;
        p(j) += l * xi * xk;
        p(k) += l * xi * xj;
        e.e3 += l * prod;
        e.h3 += l * mix;
        if (scaled) e.hr3 += l / scale * mix;
        return;
    }
    const double li = next(), lj = next(), lk = next();
    const double delta = (1.0 - xi - xj - xk) / 3.0;
    const double m = li * (xi + delta) + lj * (xj + delta) + lk * (xk + delta);
    p(i) += scale * (m * xj * xk + prod * (2.0 * li - lj - lk) / 3.0);
    p(j) += scale * (m * xi * xk + prod * (2.0 * lj - li - lk) / 3.0);
    p(k) += scale * (m * xi * xj + prod * (2.0 * lk - li - lj) / 3.0);
    e.e3 += scale * prod * m;
    e.e4 += scale * prod * (li + lj + lk) / 3.0;
    e.h3 += scale * m * mix;
    if (scaled) e.hr3 += m * mix;
}

/// The end of an older sum: G gains the weighted sums, the N partials from
/// FIRST become the partial quantities, all divided by RT.
inline void older_finish(const OlderExcess& e, bool three_values, double rt, int first, int n, double& g,
                  DataPool<double> p) {
    g += (0.5 * e.h2 + e.h3 / 3.0) / rt;
    const double shift = three_values ? e.e2 - e.e4 + 3.0 * e.e3 : e.e2 + 2.0 * e.e3;
    for (int m = first; m < first + n; ++m) p(m) = (p(m) - shift) / rt;
}

}  // namespace kv::older_excess
