// GFEF6: the slag cell model (model 6). A phase has one anion shared by N
// cations (1..20); its species are the cells: N pure cells (the anion
// between two cations of one kind, amounts n_i) and the mixed cells (i, j),
// i < j, in the order (1,2), (1,3) .. (N-1,N) (amounts n_ij). With
//   A_i = n_i + sum over j of n_ij (cells holding cation i), A = sum A_i,
//   y_i = A_i / q_i, S = sum y_i, s_i = y_i / S, Z_i = sum over k >= i of A_k,
// G / RT is the sum of
//   end members   sum A_i U_i / (RT q_i)   (layout code 4: without 1 / q_i),
//   formation     2 / RT sum n_ij (W1 + W2 s_i + W3 s_i^2),
//   interaction   2 / (RT A) sum n_i A_j (E1 + E2 s_i + E3 s_i^2),
//   configuration sum n_i ln n_i + 2 sum n_ij ln n_ij - A ln S + A (ln S + ln A)
//                 - (sum A_i^2 ln A_i^2 + 2 sum A_i A_j ln(A_i A_j)) / A,
//   correction    sum over i < N of (p_i / q_i)(Z_{i+1}(ln Z_{i+1} - ln A_i) - Z_i (ln Z_i - ln A_i)),
//   ternary       2 / RT (T1 / A + (T2 + T3) / A^2) (codes 3 and 4, N >= 3),
// T1 = sum_i n_i sum K1[i;j,k] n_jk, T2 = sum K2[i,j,k] n_ij n_ik n_jk,
// T3 = sum_i n_i sum K3[i;j,k] A_j A_k (pairs j < k without i). The gradient
// is the exact derivative of that sum (the logarithms of cells at the
// 1e-15 floor left out of both). p_i, q_i are the reader's constants UI, VI.
//
// Store MODEL06 (reader's layout): I1 N, the first-set and second-set
// coefficient counts per pair, [the ternary switch]; I2 / R1 the unary
// records (code 1: term count and coefficients), then per pair with
// coefficients its term count and blocks, then the ternary records; R2 the
// constants. The values at the temperature go to VALUES: U_1 .. U_N, the
// pair coefficients of both sets, the ternary coefficients K1, K2, K3.
#include <array>
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/interaction_terms.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF6, ARRAY SIZE IN SLAG MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF6, TEMPERATURE NOT IN RANGE";

constexpr int MAX_CATIONS = 20;
constexpr int MAX_PAIRS = MAX_CATIONS * (MAX_CATIONS - 1) / 2;
/// Cell amounts at or below this count as absent; below it they are raised to it.
constexpr double AMOUNT_FLOOR = 1e-15;
/// Cell amounts below this come back as 0 with a zero gradient.
constexpr double AMOUNT_CLEAR = 1e-14;

/// Index (1-based) of the mixed cell (i, j), i < j, among the mixed cells.
constexpr int pair_index(int n, int i, int j) { return (i - 1) * (2 * n - i) / 2 + (j - i); }

/// The number of ternary coefficients of N cations: K1, K2 and K3 together.
constexpr int ternary_count(int n) { return n < 3 ? 0 : n * (n - 1) * (n - 2) / 2 * 2 + n * (n - 1) * (n - 2) / 6; }

void data_space_report(int unit, const MODEL06_DATA& d, int q) {
    data_space_head(unit, "Irsid slag model, data space used so far", q);
    unit_line(unit, "      IDI16       IDI26       IDR16       IDR26       IDL16");
    unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.VALUE_END(1, q), 6 * q}));
}

/// The values of one phase at the temperature into VALUES. False (the
/// failure written) when a space is full or a function has no range.
bool refresh(MODEL06_DATA& d, int q, int n, int code, int ifirst) {
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    int i1 = d.L1(1, q - 1) + 2, i2 = d.L1(2, q - 1) + 1, r1 = d.L1(3, q - 1) + 1, v = d.VALUE_END(1, q - 1) + 1;
    const auto I1 = pool_of(std::as_const(d.I1));
    const auto I2 = pool_of(std::as_const(d.I2));
    const auto R1 = pool_of(std::as_const(d.R1));
    const auto VALUES = pool_of(d.VALUES);
    auto failed = [](int status) {
        if (status == TERMS_VALUES_FULL) {
            model_routine_failed(ARRAY_SIZE_FAILURE);
            return true;
        }
        if (status == TERMS_NO_RANGE) {
            model_routine_failed(TEMPERATURE_FAILURE);
            return true;
        }
        return false;
    };
    int status = 0;
    if (code == 1)
        simple_unary_values(2, print, unit, n, IDR26, t, i2, r1, v, I2, R1, VALUES, status);
    else
        GUN2(ifirst, print, unit, n, IDI26, IDR16, IDR26, t, i2, r1, v, I2, R1, VALUES, status);
    if (failed(status)) return false;
    GBIN(print, unit, n, IDI16, IDI26, IDR16, IDR26, t, i1, i2, r1, v, I1, I2, R1, VALUES, status);
    if (failed(status)) return false;
    d.VALUE_END(2, q) = v - 1;
    GBIN(print, unit, n, IDI16, IDI26, IDR16, IDR26, t, i1, i2, r1, v, I1, I2, R1, VALUES, status);
    if (failed(status)) return false;
    d.VALUE_END(3, q) = v - 1;
    if (code >= 3 && n >= 3 && I1(i1++) != 0)
        for (int k = 1; k <= ternary_count(n); ++k) {
            GUN2(ifirst, print, unit, 1, IDI26, IDR16, IDR26, t, i2, r1, v, I2, R1, VALUES, status);
            if (failed(status)) return false;
        }
    d.VALUE_END(1, q) = v - 1;
    if (print >= 1) data_space_report(unit, d, q);
    return true;
}

/// The first three coefficients of each pair of one set, from the set's
/// counts at I1(at) and the term counts at I2(pos2) (a pair with counts but
/// no terms has no values); values from VALUES(pos).
void pair_coefficients(const MODEL06_DATA& d, int pairs, int at, int& pos2, int& pos,
                       std::array<std::array<double, 3>, MAX_PAIRS + 1>& c) {
    for (int p = 1; p <= pairs; ++p) {
        c[static_cast<std::size_t>(p)] = {0.0, 0.0, 0.0};
        const int m = d.I1(static_cast<std::size_t>(at + p - 1));
        if (m == 0) continue;
        const int k = d.I2(static_cast<std::size_t>(pos2++));
        const int values = m > 0 && k > 0 ? m : 0;
        for (int v = 0; v < values; ++v) {
            if (v < 3) c[static_cast<std::size_t>(p)][static_cast<std::size_t>(v)] = d.VALUES(static_cast<std::size_t>(pos));
            ++pos;
        }
    }
}

}  // namespace

void GFEF6(int IOPT, int /*NSYS*/, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector /*XFRAC*/, SpeciesVector /*XLOG*/, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int code = NTDEPK;
    MODEL06_DATA& d = model_data_store().MODEL06;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const int n = d.I1(static_cast<std::size_t>(d.L1(1, q - 1) + 1));
    const int pairs = n * (n - 1) / 2;
    // The cells of the phase must be those of its data.
    if (n < 1 || n > MAX_CATIONS || NSPK != n + pairs) return model_routine_failed(ARRAY_SIZE_FAILURE);

    if (unary_data_due(code, rq.request)) {
        if (!rq.taking_part) {
            // A phase that takes no part keeps no values.
            const int start = d.VALUE_END(1, q - 1);
            d.VALUE_END(1, q) = d.VALUE_END(2, q) = d.VALUE_END(3, q) = start;
            return;
        }
        if (!refresh(d, q, n, code, IFIRST)) return;
        if (rq.request == IOPT_UNARY_VALUES) {
            for (int s = IFIRST; s < IFIRST + NSPK; ++s) MU(s) = 0.0;
            return;
        }
    }
    if (!rq.taking_part) return;

    bool any = false;
    for (int s = IFIRST; s < IFIRST + NSPK; ++s) any = any || AMOUNT(s) > AMOUNT_FLOOR;
    if (!any) {
        for (int s = IFIRST; s < IFIRST + NSPK; ++s) MU(s) = 0.0;
        GPH = 0.0;
        return;
    }
    for (int s = IFIRST; s < IFIRST + NSPK; ++s)
        if (AMOUNT(s) < AMOUNT_FLOOR) AMOUNT(s) = AMOUNT_FLOOR;

    const double rt = RGAS * model_temperature();
    auto pure = [&](int i) { return AMOUNT(IFIRST + i - 1); };
    auto mixed = [&](int i, int j) { return AMOUNT(IFIRST + n - 1 + pair_index(n, std::min(i, j), std::max(i, j))); };
    // Work values and partials (fixed size: no allocation per call).
    std::array<double, MAX_CATIONS + 2> a{}, qq{}, pp{}, u{}, z{}, ga{}, gz{}, dn{};
    std::array<double, MAX_PAIRS + 1> dm{};
    const int c0 = d.L1(4, q - 1);
    for (int i = 1; i <= n; ++i) {
        pp[static_cast<std::size_t>(i)] = d.R2(static_cast<std::size_t>(c0 + 2 * i - 1));
        qq[static_cast<std::size_t>(i)] = d.R2(static_cast<std::size_t>(c0 + 2 * i));
    }
    double atot = 0.0, s_sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        double ai = pure(i);
        for (int j = 1; j <= n; ++j)
            if (j != i) ai += mixed(i, j);
        a[static_cast<std::size_t>(i)] = ai;
        atot += ai;
        s_sum += ai / qq[static_cast<std::size_t>(i)];
    }
    z[static_cast<std::size_t>(n + 1)] = 0.0;
    for (int i = n; i >= 1; --i) z[static_cast<std::size_t>(i)] = z[static_cast<std::size_t>(i + 1)] + a[static_cast<std::size_t>(i)];
    auto share = [&](int i) { return a[static_cast<std::size_t>(i)] / qq[static_cast<std::size_t>(i)] / s_sum; };
    double g_total = 0.0, g_a = 0.0, g_s = 0.0;

    // The values: end members, then the pair coefficients of both sets.
    int pos = d.VALUE_END(1, q - 1) + 1;
    for (int i = 1; i <= n; ++i) u[static_cast<std::size_t>(i)] = d.VALUES(static_cast<std::size_t>(pos++));
    int pos2 = d.L1(2, q - 1) + 1;
    if (code == 1) {
        pos2 += n;
    } else {
        for (int i = 1; i <= n; ++i) pos2 += 1 + d.I2(static_cast<std::size_t>(pos2));
    }
    const int counts_at = d.L1(1, q - 1) + 2;
    static std::array<std::array<double, 3>, MAX_PAIRS + 1> w_set, e_set;
    pair_coefficients(d, pairs, counts_at, pos2, pos, w_set);
    pair_coefficients(d, pairs, counts_at + pairs, pos2, pos, e_set);

    // End members.
    for (int i = 1; i <= n; ++i) {
        const double ui = u[static_cast<std::size_t>(i)] / (rt * (code == 4 ? 1.0 : qq[static_cast<std::size_t>(i)]));
        g_total += a[static_cast<std::size_t>(i)] * ui;
        ga[static_cast<std::size_t>(i)] += ui;
    }
    // Cell formation and cell interaction, through s_i = A_i / (q_i S).
    auto through_share = [&](int i, double dg_ds) {
        ga[static_cast<std::size_t>(i)] += dg_ds / (qq[static_cast<std::size_t>(i)] * s_sum);
        g_s -= dg_ds * share(i) / s_sum;
    };
    double interaction = 0.0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int p = pair_index(n, i, j);
            const double s = share(i);
            const auto& w = w_set[static_cast<std::size_t>(p)];
            const auto& e = e_set[static_cast<std::size_t>(p)];
            const double nij = mixed(i, j);
            const double f = w[0] + w[1] * s + w[2] * s * s, fs = w[1] + 2.0 * w[2] * s;
            g_total += 2.0 / rt * nij * f;
            dm[static_cast<std::size_t>(p)] += 2.0 / rt * f;
            through_share(i, 2.0 / rt * nij * fs);
            const double h = e[0] + e[1] * s + e[2] * s * s, hs = e[1] + 2.0 * e[2] * s;
            const double aj = a[static_cast<std::size_t>(j)], ni = pure(i);
            interaction += ni * aj * h;
            dn[static_cast<std::size_t>(i)] += 2.0 / (rt * atot) * aj * h;
            ga[static_cast<std::size_t>(j)] += 2.0 / (rt * atot) * ni * h;
            through_share(i, 2.0 / (rt * atot) * ni * aj * hs);
        }
    g_total += 2.0 / (rt * atot) * interaction;
    g_a -= 2.0 / rt * interaction / (atot * atot);
    // Configuration.
    double big_q = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double ni = pure(i);
        if (ni > AMOUNT_FLOOR) {
            g_total += ni * std::log(ni);
            dn[static_cast<std::size_t>(i)] += std::log(ni) + 1.0;
        }
        const double ai = a[static_cast<std::size_t>(i)];
        if (ai > AMOUNT_FLOOR) {
            big_q += ai * ai * std::log(ai * ai);
            ga[static_cast<std::size_t>(i)] -= (2.0 * ai * std::log(ai * ai) + 2.0 * ai) / atot;
        }
    }
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int p = pair_index(n, i, j);
            const double nij = mixed(i, j);
            if (nij > AMOUNT_FLOOR) {
                g_total += 2.0 * nij * std::log(nij);
                dm[static_cast<std::size_t>(p)] += 2.0 * (std::log(nij) + 1.0);
            }
            const double ai = a[static_cast<std::size_t>(i)], aj = a[static_cast<std::size_t>(j)];
            if (ai > AMOUNT_FLOOR && aj > AMOUNT_FLOOR) {
                const double l = std::log(ai * aj);
                big_q += 2.0 * ai * aj * l;
                ga[static_cast<std::size_t>(i)] -= (2.0 * aj * l + 2.0 * aj) / atot;
                ga[static_cast<std::size_t>(j)] -= (2.0 * ai * l + 2.0 * ai) / atot;
            }
        }
    const double ln_s = std::log(s_sum), ln_a = std::log(atot);
    g_total += -atot * ln_s + atot * (ln_s + ln_a) - big_q / atot;
    g_a += -ln_s + ln_s + ln_a + 1.0 + big_q / (atot * atot);
    g_s += -atot / s_sum + atot / s_sum;
    // Correction.
    for (int i = 1; i < n; ++i) {
        const double ai = a[static_cast<std::size_t>(i)];
        if (ai <= AMOUNT_FLOOR) continue;
        const double c = pp[static_cast<std::size_t>(i)] / qq[static_cast<std::size_t>(i)];
        const double zi = z[static_cast<std::size_t>(i)], zn = z[static_cast<std::size_t>(i + 1)];
        const double la = std::log(ai);
        g_total += c * (zn * (std::log(zn) - la) - zi * (std::log(zi) - la));
        gz[static_cast<std::size_t>(i + 1)] += c * (std::log(zn) - la + 1.0);
        gz[static_cast<std::size_t>(i)] -= c * (std::log(zi) - la + 1.0);
        ga[static_cast<std::size_t>(i)] += c * (zi - zn) / ai;
    }
    // Ternary cell terms.
    if (code >= 3 && n >= 3 && d.I1(static_cast<std::size_t>(counts_at + 2 * pairs)) != 0) {
        double t1 = 0.0, t23 = 0.0;
        int k1 = pos, k2 = pos + n * (n - 1) * (n - 2) / 2, k3 = k2 + n * (n - 1) * (n - 2) / 6;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n - 1; ++j)
                for (int k = j + 1; k <= n; ++k) {
                    if (i == j || i == k) continue;
                    const double c1 = d.VALUES(static_cast<std::size_t>(k1++));
                    const double c3 = d.VALUES(static_cast<std::size_t>(k3++));
                    const double ni = pure(i), njk = mixed(j, k);
                    const double aj = a[static_cast<std::size_t>(j)], ak = a[static_cast<std::size_t>(k)];
                    t1 += ni * c1 * njk;
                    dn[static_cast<std::size_t>(i)] += 2.0 / (rt * atot) * c1 * njk;
                    dm[static_cast<std::size_t>(pair_index(n, j, k))] += 2.0 / (rt * atot) * ni * c1;
                    t23 += ni * c3 * aj * ak;
                    dn[static_cast<std::size_t>(i)] += 2.0 / (rt * atot * atot) * c3 * aj * ak;
                    ga[static_cast<std::size_t>(j)] += 2.0 / (rt * atot * atot) * ni * c3 * ak;
                    ga[static_cast<std::size_t>(k)] += 2.0 / (rt * atot * atot) * ni * c3 * aj;
                }
        for (int i = 1; i <= n - 2; ++i)
            for (int j = i + 1; j <= n - 1; ++j)
                for (int k = j + 1; k <= n; ++k) {
                    const double c2 = d.VALUES(static_cast<std::size_t>(k2++));
                    const double nij = mixed(i, j), nik = mixed(i, k), njk = mixed(j, k);
                    t23 += c2 * nij * nik * njk;
                    const double f = 2.0 / (rt * atot * atot) * c2;
                    dm[static_cast<std::size_t>(pair_index(n, i, j))] += f * nik * njk;
                    dm[static_cast<std::size_t>(pair_index(n, i, k))] += f * nij * njk;
                    dm[static_cast<std::size_t>(pair_index(n, j, k))] += f * nij * nik;
                }
        g_total += 2.0 / rt * (t1 / atot + t23 / (atot * atot));
        g_a -= 2.0 / rt * (t1 / (atot * atot) + 2.0 * t23 / (atot * atot * atot));
    }
    GPH = g_total;

    // The chain through A_i: A, S and the running sums Z_k (k <= i).
    std::array<double, MAX_CATIONS + 2> total{};
    double zsum = 0.0;
    for (int i = 1; i <= n; ++i) {
        zsum += gz[static_cast<std::size_t>(i)];
        total[static_cast<std::size_t>(i)] =
            ga[static_cast<std::size_t>(i)] + g_a + g_s / qq[static_cast<std::size_t>(i)] + zsum;
    }
    for (int i = 1; i <= n; ++i) MU(IFIRST + i - 1) = dn[static_cast<std::size_t>(i)] + total[static_cast<std::size_t>(i)];
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int p = pair_index(n, i, j);
            MU(IFIRST + n - 1 + p) =
                dm[static_cast<std::size_t>(p)] + total[static_cast<std::size_t>(i)] + total[static_cast<std::size_t>(j)];
        }
    for (int s = IFIRST; s < IFIRST + NSPK; ++s) {
        if (AMOUNT(s) < AMOUNT_CLEAR) {
            AMOUNT(s) = 0.0;
            MU(s) = 0.0;
        }
        MU0(s) = MU(s);
        XLOGCO(s) = 0.0;
    }
}

}  // namespace kv
