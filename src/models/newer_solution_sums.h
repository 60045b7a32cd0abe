// The sums of the newer solution layout on a phase's slices, inline: the
// Redlich-Kister routine runs them at every evaluation, and GSLBT4 and GSOL4
// run the same code through their owners' argument lists.
#pragma once

#include <cstdint>

namespace kv {

namespace newer_sums {

/// The Redlich-Kister values of one binary of the newer sums: A = sum L(v)
/// d^v, A1 = dA/dd, B = sum (v + 2) L(v) d^v.
struct NewerPair {
    double a = 0.0, a1 = 0.0, b = 0.0;
};

/// The excess sums of GSLBT4 on the phase's slices XS and PS (xs[s - 1] is
/// species s), LIST and VALUES from their first words (LIST(k) = list[k -
/// 1]), for a phase of N >= 2 species. The cursors and the sum are held in
/// locals (a store to a partial or a read of the list would read them again
/// through their references).
[[gnu::always_inline]] inline void newer_excess(int n, const double* xs, double* ps, const std::int32_t* list,
                                                int& POS_LIST, const double* values, int& POS_VALUES, int STRIDE,
                                                double& G_SUM) {
    int pl = POS_LIST, pv = POS_VALUES;
    double g_sum = G_SUM;
    auto at = [&](int k) { return list[k - 1]; };  // LIST(k)
    auto x = [&](int s) { return xs[s - 1]; };
    auto next = [&] {
        const double v = values[pv - 1];
        pv += STRIDE;
        return v;
    };
    // What every species of the phase gains, added once at the end.
    double common = 0.0;

    for (;;) {
        const int i = at(pl);
        const int j = at(pl + 1);
        if (i == 0) {
            pl += 2;
            break;
        }
        const int m = at(pl + 2);
        pl += 3;
        if (m <= 0) continue;
        const double xi = x(i), xj = x(j), d = xi - xj;
        NewerPair r;
        // v = 0 on its own (d^0 = 1, no A1 term), then d^v and d^(v-1)
        // from v = 1 with v held as a double (exact for any count).
        {
            const double l = next();
            r.a += l * 1.0;
            r.b += 2.0 * l * 1.0;
        }
        double dv = d, dv1 = 1.0, fv = 1.0;
        for (int v = 1; v < m; ++v, fv += 1.0) {
            const double l = next();
            r.a += l * dv;
            r.a1 += fv * l * dv1;
            r.b += (fv + 2.0) * l * dv;
            dv1 = dv;
            dv *= d;
        }
        g_sum += xi * xj * r.a;
        common -= xi * xj * r.b;
        ps[i - 1] += xj * (r.a + xi * r.a1);
        ps[j - 1] += xi * (r.a - xj * r.a1);
    }

    if (n >= 3) {
        const int flag = at(pl++);
        if (flag != 0) {
            for (;;) {
                const int i = at(pl);
                if (i == 0) {
                    pl += 3;
                    break;
                }
                const int j = at(pl + 1);
                const int k = at(pl + 2);
                const int kind = at(pl + 3);
                pl += 4;
                if (kind == 0) continue;
                const double xi = x(i), xj = x(j), xk = x(k);
                if (kind == 1 || kind == 3) {
                    const double l = next();
                    const double g = l * xi * xj * xk;
                    g_sum += g;
                    common -= 3.0 * g;
                    ps[i - 1] += l * xj * xk;
                    ps[j - 1] += l * xi * xk;
                    ps[k - 1] += l * xi * xj;
                    continue;
                }
                const double li = next(), lj = next(), lk = next();
                const double u = (1.0 - xi - xj - xk) / 3.0;
                const double mean = -(li + lj + lk) / 3.0;
                const double s = li * (xi + u) + lj * (xj + u) + lk * (xk + u);
                const double prod = xi * xj * xk;
                const double di = xj * xk * s + (li + mean) * prod;
                const double dj = xi * xk * s + (lj + mean) * prod;
                const double dk = xi * xj * s + (lk + mean) * prod;
                g_sum += prod * s;
                common -= xi * di + xj * dj + xk * dk;
                ps[i - 1] += di;
                ps[j - 1] += dj;
                ps[k - 1] += dk;
            }
        }
    }
    if (n >= 4) {
        const int flag = at(pl++);
        if (flag != 0) {
            for (;;) {
                const int i = at(pl);
                if (i == 0) {
                    pl += 4;
                    break;
                }
                const int j = at(pl + 1);
                const int k = at(pl + 2);
                const int l = at(pl + 3);
                const int present = at(pl + 4);
                pl += 5;
                if (present == 0) continue;
                const double c = next();
                const double xi = x(i), xj = x(j), xk = x(k), xl = x(l);
                const double g = c * xi * xj * xk * xl;
                g_sum += g;
                common -= 4.0 * g;
                ps[i - 1] += c * xj * xk * xl;
                ps[j - 1] += c * xi * xk * xl;
                ps[k - 1] += c * xi * xj * xl;
                ps[l - 1] += c * xi * xj * xk;
            }
        }
    }
    for (int s = 0; s < n; ++s) ps[s] += common;
    POS_LIST = pl;
    POS_VALUES = pv;
    G_SUM = g_sum;
}

/// GSOL4 on the phase's slices: the reference term, then the excess (the
/// sums of newer_solution_sums, solution_sums.h).
[[gnu::always_inline]] inline void newer_reference_and_excess(int n, const double* xs, double* ps,
                                                              const std::int32_t* list, int& POS_LIST,
                                                              const double* values, int& POS_VALUES, double& G_SUM) {
    if (n <= 0) {
        G_SUM = 0.0;
        return;
    }
    const double* gs = values + (POS_VALUES - 1);
    double g = 0.0;
    for (int s = 0; s < n; ++s) g += xs[s] * gs[s];
    G_SUM = g;
    for (int s = 0; s < n; ++s) ps[s] = gs[s] - g;
    POS_VALUES += n;
    if (n > 1) newer_excess(n, xs, ps, list, POS_LIST, values, POS_VALUES, 1, G_SUM);
}


}  // namespace newer_sums

/// GSOL4 on raw vectors, for a routine that has them at hand: X and
/// PARTIALS from the phase's first species (x[s - 1] is species s of N),
/// LIST and VALUES from their first words (LIST(k) = list[k - 1]).
/// Inline: the Redlich-Kister routine runs it at every evaluation.
[[gnu::always_inline]] inline void newer_solution_sums(int n, const double* x, const std::int32_t* list, int& pos_list,
                                                      const double* values, int& pos_values, double& g,
                                                      double* partials) {
    newer_sums::newer_reference_and_excess(n, x, partials, list, pos_list, values, pos_values, g);
}

}  // namespace kv
