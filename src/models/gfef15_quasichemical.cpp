// GFEF15: the quasichemical phase (model 15), whose species are the
// nearest-neighbour pairs of its n components: the like pairs (i,i) as
// species 1 .. n, then the unlike pairs (1,2), (1,3) .. (n-1,n). The pair
// amounts are ordinary species amounts, so there is no inner iteration.
// Y_i = 2 n_ii + sum over j != i of n_ij counts the pair ends on i.
//
// Pair-coordination form (layout codes 8 and 9): every pair has its
// coordination numbers Z(i,j) (of i in the pair), the component amounts
// N_i = sum_j n_ij / Z(i,j) (the like pair twice) mix as a Redlich-Kister
// solution with its magnetic and pressure terms (per mole of components g,
// partials d), and each unlike pair adds the energies w1 .. w3:
//   G = RT sum n_ii ln(n_ii Ntot / (Y_i/2)^2)
//     + RT sum n_ij ln(n_ij Ntot / (2 (Y_i/2)(Y_j/2)))
//     + sum n_ij (w1/2 + (w2 n_ii + w3 n_jj) / (2 (n_ij + n_ii + n_jj)))
//     + S g + RT sum N_i ln x_i,   S = sum N_i, x_i = N_i / S.
// Reference-coordination form (any other code): one coordination number
// Zc, a factor a_i per component and pair energies that are power series in
// a composition X of the pair (binary) or of a third component (ternary);
// L(v) = ln v for v > 0, -30 otherwise, keeps absent pairs finite.
//
// The temperature stage (a new temperature and a code other than 0, or
// IOPT 5) evaluates the pair and component values and the interaction
// values into R2 from the end of the previous phase's region.
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "models/magnetic_terms.h"
#include "models/mixture_viscosity.h"
#include "models/model_refresh.h"
#include "models/model_routines.h"
#include "models/pitzer_parameter_terms.h"
#include "models/pressure_terms.h"
#include "models/quasichemical_terms.h"
#include "models/solution_family_stage.h"
#include "models/solution_sums.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF15, ARRAY SIZE IN QUASICHEMICAL MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF15, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view LIST_SIZE_FAILURE = " FAIL IN GFEF15, ARRAY SIZE IN  R-K  MODEL TOO SMALL";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in Redlich-Kister phase out of range";
constexpr std::string_view COORDINATION_FAILURE =
    " ***FAIL IN GFEF15, a coordination number or factor is not positive";
constexpr std::string_view SPECIES_FAILURE =
    " ***FAIL IN GFEF15, the species of the phase are not the pairs of its components";
constexpr int MAX_COMPONENTS = 50;
constexpr double LOG_FLOOR = -30.0;
constexpr int VISCOSITY_LAYOUT = 9;

const std::string_view SPACE_NAMES[3] = {"      IDI115       IDI215       IDR115       IDR215       IDL115",
                                         "      IDRT4       IDRB4       IDIT4       IDIB4       IDLM4",
                                         "      IDIPV4       IDRPV4        IDLPV4"};

double L(double v) { return v > 0.0 ? std::log(v) : LOG_FLOOR; }

/// Component vectors of one evaluation (1-based; slot 0 unused).
struct QuasichemicalWork {
    std::array<double, MAX_COMPONENTS + 1> amount{}, ends{}, x{}, d{}, dy{};
};

QuasichemicalWork& work() {
    static QuasichemicalWork w;
    return w;
}

DataPool<double> component_pool(std::array<double, MAX_COMPONENTS + 1>& v) { return {v.data() + 1, MAX_COMPONENTS}; }

/// The phase: its starts, n and N.
struct Phase {
    const MODEL15_DATA& d;
    SpaceCursors s;
    int n, nspk, ifirst;
    int pairs() const { return n * (n - 1) / 2; }
};

/// The pair ends Y_i and the total amount of the species at AMOUNT.
double pair_ends(const Phase& p, DataPool<const double> amount, QuasichemicalWork& w) {
    const int n = p.n;
    double ntot = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double a = amount(p.ifirst + i - 1);
        w.ends[static_cast<std::size_t>(i)] = 2.0 * a;
        ntot += a;
    }
    int k = n;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const double a = amount(p.ifirst + k++);
            w.ends[static_cast<std::size_t>(i)] += a;
            w.ends[static_cast<std::size_t>(j)] += a;
            ntot += a;
        }
    return ntot;
}

/// The cursors of the components' magnetic and pressure items: past the
/// structure factor and the three functions of every pair.
SpaceCursors component_items(const Phase& p, int magnetic, int pressure) {
    SpaceCursors c = p.s;
    ++c.it;
    ++c.ipv;
    if (magnetic != 0) ++c.rt;
    for (int f = 1; f <= 3 * p.pairs(); ++f) {
        if (magnetic != 0) {
            if (p.d.IT(c.it++) != 0) c.rt += 2;
            if (p.d.IB(c.ib++) != 0) c.rb += 2;
        }
        if (pressure != 0) c.rpv += 2 * p.d.IPV(c.ipv++);
    }
    return c;
}

// ---------------------------------------------------------------------------
// Pair-coordination form.

/// G / RT of the pair-coordination phase at AMOUNT into G_RT and mu / RT
/// into MU; false after a failure (its message written).
bool pair_energy(const Phase& p, DataPool<const double> amount, DataPool<double> mu, double& g_rt) {
    const MODEL15_DATA& d = p.d;
    QuasichemicalWork& w = work();
    const int n = p.n;
    const double rt = RGAS * model_temperature();
    auto A = [&](int k) { return amount(p.ifirst + k - 1); };
    auto M = [&](int k) -> double& { return mu(p.ifirst + k - 1); };
    auto zii = [&](int i) { return d.R1(p.s.r1 + i - 1); };
    auto zij = [&](int u) { return d.R1(p.s.r1 + n + 2 * u); };
    auto zji = [&](int u) { return d.R1(p.s.r1 + n + 2 * u + 1); };
    for (int v = 0; v < n * n; ++v)
        if (!(d.R1(p.s.r1 + v) > 0.0)) return model_routine_failed(COORDINATION_FAILURE), false;
    const double ntot = pair_ends(p, amount, w);
    // Component amounts and fractions.
    for (int i = 1; i <= n; ++i) w.amount[static_cast<std::size_t>(i)] = 2.0 * A(i) / zii(i);
    int u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u) {
            const double a = A(n + u + 1);
            w.amount[static_cast<std::size_t>(i)] += a / zij(u);
            w.amount[static_cast<std::size_t>(j)] += a / zji(u);
        }
    double s = 0.0;
    for (int i = 1; i <= n; ++i) s += w.amount[static_cast<std::size_t>(i)];
    for (int i = 1; i <= n; ++i) w.x[static_cast<std::size_t>(i)] = s > 0.0 ? w.amount[static_cast<std::size_t>(i)] / s : 0.0;
    // Configurational terms of the pairs.
    const double ln_n = L(ntot), ln2 = std::log(2.0);
    auto half_end = [&](int i) { return std::log(w.ends[static_cast<std::size_t>(i)] / 2.0); };
    double g = 0.0, e = 0.0;
    for (int i = 1; i <= n; ++i) {
        if (A(i) > 0.0) {
            const double v = std::log(A(i)) + ln_n - 2.0 * half_end(i);
            g += rt * A(i) * v;
            M(i) = rt * v;
        } else {
            M(i) = rt * ln_n;
        }
    }
    u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u) {
            const int k = n + u + 1;
            const double a = A(k);
            if (a > 0.0) {
                const double v = std::log(a) + ln_n - ln2 - half_end(i) - half_end(j);
                g += rt * a * v;
                M(k) = rt * v;
            } else {
                M(k) = rt * (ln_n - ln2);
            }
        }
    // Pair energies.
    u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u) {
            const int k = n + u + 1;
            const double w1 = d.R2(p.s.r2 + 3 * u), w2 = d.R2(p.s.r2 + 3 * u + 1), w3 = d.R2(p.s.r2 + 3 * u + 2);
            const double a = A(k), s3 = a + A(i) + A(j);
            e += a * w1 / 2.0;
            M(k) += w1 / 2.0;
            if (s3 <= 0.0) continue;
            const double q = w2 * A(i) + w3 * A(j);
            e += a * q / (2.0 * s3);
            M(k) += q * (s3 - a) / (2.0 * s3 * s3);
            M(i) += a * (w2 * (s3 - A(i)) - w3 * A(j)) / (2.0 * s3 * s3);
            M(j) += a * (w3 * (s3 - A(j)) - w2 * A(i)) / (2.0 * s3 * s3);
        }
    // The component solution: reference, excess, magnetic and pressure terms.
    const DataPool<const double> x = component_pool(w.x);
    const DataPool<double> dv = component_pool(w.d);
    double gm = 0.0;
    for (int i = 1; i <= n; ++i) w.d[static_cast<std::size_t>(i)] = 0.0;
    int list = p.s.i1, values = p.s.r2 + 3 * p.pairs();
    GSOL4(n, 1, x, IDI115, IDR215, MAX_COMPONENTS, list, values, pool_of(d.I1), pool_of(d.R2), gm, dv);
    const int magnetic = d.IT(p.s.it), pressure = d.IPV(p.s.ipv);
    SpaceCursors c = component_items(p, magnetic, pressure);
    if (magnetic != 0) {
        int rt_pos = c.rt + 1, rb_pos = c.rb + 1;
        solution_magnetic_sums(false, n, 1, x, d.RT(p.s.rt), IDIT15, IDIB15, IDRT15, IDRB15, MAX_COMPONENTS, c.it,
                               c.ib, rt_pos, rb_pos, pool_of(d.IT), pool_of(d.IB), pool_of(d.RT), pool_of(d.RB), gm,
                               dv);
    }
    if (pressure != 0) {
        int rpv_pos = c.rpv + 1;
        solution_pressure_sums(false, n, 1, x, IDIPV15, IDRPV15, MAX_COMPONENTS, c.ipv, rpv_pos, pool_of(d.IPV),
                               pool_of(d.RPV), gm, dv);
        if (datafile_state().GFAIL == 1) {
            listing_line(PRESSURE_FAILURE);
            return false;
        }
    }
    // Combination.
    double gc = s * gm - (s > 0.0 ? rt * s * std::log(s) : 0.0);
    for (int i = 1; i <= n; ++i) {
        const auto si = static_cast<std::size_t>(i);
        const double xi = w.x[si];
        w.dy[si] = gm + w.d[si];
        if (xi > 0.0) {
            gc += rt * w.amount[si] * std::log(w.amount[si]);
            w.dy[si] += rt * std::log(xi);
        }
        M(i) += 2.0 * w.dy[si] / zii(i);
    }
    u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u)
            M(n + u + 1) += w.dy[static_cast<std::size_t>(i)] / zij(u) + w.dy[static_cast<std::size_t>(j)] / zji(u);
    g_rt = (g + e + gc) / rt;
    for (int k = 1; k <= p.nspk; ++k) M(k) /= rt;
    return true;
}

/// The temperature stage of the pair-coordination form.
bool pair_stage(MODEL15_DATA& d, const Phase& p, int q, int code) {
    const int print = family_print_level(), unit = family_listing_unit();
    const double t = model_temperature();
    SpaceCursors c = p.s;
    const int magnetic = d.IT(c.it++), pressure = d.IPV(c.ipv++);
    if (magnetic != 0) ++c.rt;
    ++c.i2;
    c.r1 += p.n * p.n;
    int status = TERMS_DONE;
    auto gun3 = [&](int count) {
        GUN3(p.ifirst, print, unit, count, IDI215, IDR115, IDR215, t, c.i2, c.r1, c.r2, pool_of(std::as_const(d.I2)),
             pool_of(std::as_const(d.R1)), pool_of(d.R2), status, IDIT15, IDIB15, IDRT15, IDRB15, c.it, c.ib, c.rt,
             c.rb, pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)), pool_of(d.RT), pool_of(d.RB), magnetic,
             IDIPV15, IDRPV15, c.ipv, c.rpv, pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure);
    };
    auto unary_failed = [&] { return !terms_status_ok(status, true, ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE); };
    for (int u = 0; u < p.pairs(); ++u) {
        gun3(3);
        if (unary_failed()) return false;
    }
    if (code == VISCOSITY_LAYOUT) {
        const auto prev = static_cast<std::size_t>(q - 1);
        int va = d.LVS(2, prev) + 1, ve = d.LVS(3, prev) + 1, vf = d.LVS(4, prev) + 1, vb = d.LVS(5, prev) + 1;
        GUN3VISC(p.ifirst, print, unit, p.n, IDI215, IDR115, IDR215, t, c.i2, c.r1, c.r2,
                 pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)), pool_of(d.R2), status, IDIT15, IDIB15,
                 IDRT15, IDRB15, c.it, c.ib, c.rt, c.rb, pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)),
                 pool_of(d.RT), pool_of(d.RB), magnetic, IDIPV15, IDRPV15, c.ipv, c.rpv,
                 pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure, IDVS15, IDVS15, IDVS15, IDVS15, va, vb, ve,
                 vf, pool_of(d.VISC_A), pool_of(d.VISC_B), pool_of(d.VISC_E), pool_of(d.VISC_F),
                 d.VISC_FLAGS(d.LVS(1, prev) + 1));
    } else {
        gun3(p.n);
    }
    if (unary_failed()) return false;
    if (family_interaction_values(d, c, p.n, false, magnetic, pressure) == TERMS_VALUES_FULL)
        return model_routine_failed(LIST_SIZE_FAILURE), false;
    d.L1(4, q) = c.r2 - 1;
    if (print >= 1) family_data_space_report(unit, "Quasichemical model, data space used so far", SPACE_NAMES, d, q);
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), p.s.r2);
    if (print >= 2) {
        unit_line(unit, "");
        unit_line(unit, "   Binary data coeffs evaluated at temperature = " + write_record("(F9.3)", {t}));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reference-coordination form.

/// G / RT of the reference-coordination phase at AMOUNT into G_RT and
/// mu / RT into MU; false after a failure (its message written).
bool reference_energy(const Phase& p, DataPool<const double> amount, DataPool<double> mu, double& g_rt) {
    const MODEL15_DATA& d = p.d;
    QuasichemicalWork& w = work();
    const int n = p.n;
    const double rt = RGAS * model_temperature();
    auto A = [&](int k) { return amount(p.ifirst + k - 1); };
    auto M = [&](int k) -> double& { return mu(p.ifirst + k - 1); };
    auto Y = [&](int i) { return w.ends[static_cast<std::size_t>(i)]; };
    const double zc = d.R1(p.s.r1);
    auto a_of = [&](int i) { return d.R1(p.s.r1 + i); };
    auto g_of = [&](int i) { return d.R2(p.s.r2 + i - 1); };
    if (!(zc > 0.0)) return model_routine_failed(COORDINATION_FAILURE), false;
    for (int i = 1; i <= n; ++i)
        if (!(a_of(i) > 0.0)) return model_routine_failed(COORDINATION_FAILURE), false;
    const double ntot = pair_ends(p, amount, w);
    const double ln4n = ntot > 0.0 ? std::log(4.0 * ntot) : LOG_FLOOR;
    double g = 0.0;
    // Pair terms.
    for (int i = 1; i <= n; ++i) {
        const double t = 2.0 * g_of(i) / (zc * a_of(i));
        g += t * A(i) + rt * A(i) * L(A(i));
        M(i) = t + rt * (ln4n + L(A(i)));
    }
    int u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u) {
            const int k = n + u + 1;
            const double t = (g_of(i) / a_of(i) + g_of(j) / a_of(j)) / zc;
            g += t * A(k) + rt * A(k) * L(A(k));
            M(k) = t + rt * (ln4n + L(A(k)));
        }
    g += rt * ntot * ln4n;
    // Coordination terms.
    double v = 0.0;
    for (int i = 1; i <= n; ++i) {
        w.x[static_cast<std::size_t>(i)] = Y(i) / (zc * a_of(i));
        v += w.x[static_cast<std::size_t>(i)];
        w.dy[static_cast<std::size_t>(i)] = 0.0;
    }
    const double ln_v = L(v);
    double xi_sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double xi = w.x[static_cast<std::size_t>(i)];
        g -= 2.0 * rt * A(i) * L(Y(i));
        M(i) -= 2.0 * rt * L(Y(i));
        xi_sum += L(xi) * xi;
        M(i) += 2.0 * rt * (L(xi) - ln_v) / (zc * a_of(i));
    }
    g += rt * (xi_sum - (v > 0.0 ? v * ln_v : 0.0));
    u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u)
            M(n + u + 1) += rt *
                            ((L(w.x[static_cast<std::size_t>(i)]) - ln_v) / a_of(i) +
                             (L(w.x[static_cast<std::size_t>(j)]) - ln_v) / a_of(j)) /
                            zc;
    // The power series: sum of w_t X^p_t and its derivative by X.
    int list = p.s.i1, values = p.s.r2 + n;
    // Without LEADING the first term is a constant; without POWERS only it counts.
    auto series = [&](int c, bool leading, bool powers, double x, double& dpdx) {
        double s = 0.0;
        dpdx = 0.0;
        for (int t = 1; t <= c; ++t) {
            const double power = leading || t > 1 ? d.R2(values++) : 0.0;
            const double wt = d.R2(values++);
            if (!leading && t == 1) {
                s += wt;
                continue;
            }
            if (!powers) continue;
            if (x > 0.0) {
                const double xp = std::pow(x, power);
                s += wt * xp;
                dpdx += wt * power * xp / x;
            } else if (power == 0.0) {
                s += wt;
            }
        }
        return s;
    };
    double common = 0.0;
    // Binary pair energies.
    u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u) {
            const int k = n + u + 1;
            const int c = d.I1(list++);
            const bool by_pair = d.R1(p.s.r1 + k) != 0.0;
            const double yi = Y(i), yj = Y(j), a = A(k);
            double x = 0.0;
            if (yi > 0.0) x = by_pair ? yi / (yi + yj) : yi / (2.0 * ntot);
            double dpdx = 0.0;
            const double pij = c > 0 ? series(c, false, yi > 0.0, x, dpdx) : 0.0;
            const double lyy = L(2.0 * yi * yj);
            g += a * pij / zc - rt * a * lyy;
            M(k) += pij / zc - rt * lyy;
            if (yi <= 0.0 || dpdx == 0.0) continue;
            const double f = a * dpdx / zc;
            if (by_pair) {
                const double sy = yi + yj;
                w.dy[static_cast<std::size_t>(i)] += f * yj / (sy * sy);
                w.dy[static_cast<std::size_t>(j)] -= f * yi / (sy * sy);
            } else {
                w.dy[static_cast<std::size_t>(i)] += f / (2.0 * ntot);
                common -= f * yi / (2.0 * ntot * ntot);
            }
        }
    // Ternary terms.
    if (n >= 3 && d.I1(list++) != 0) {
        for (;;) {
            const int i = d.I1(list), j = d.I1(list + 1), k = d.I1(list + 2);
            list += 3;
            if (i == 0) break;
            const int c = d.I1(list++);
            if (c <= 0) continue;
            const int m = i * (2 * n - i + 1) / 2 + j - i;
            const double yj = Y(j), yk = Y(k), sy = yj + yk, a = A(m);
            double dqdx = 0.0;
            const double q = series(c, true, true, sy > 0.0 ? yk / sy : 0.0, dqdx);
            if (!(sy > 0.0)) continue;
            g += a * q / zc;
            M(m) += q / zc;
            const double f = a * dqdx / zc;
            w.dy[static_cast<std::size_t>(k)] += f * yj / (sy * sy);
            w.dy[static_cast<std::size_t>(j)] -= f * yk / (sy * sy);
        }
    }
    // The derivatives through the pair ends and the total amount.
    for (int i = 1; i <= n; ++i) M(i) += 2.0 * w.dy[static_cast<std::size_t>(i)] + common;
    u = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j, ++u)
            M(n + u + 1) += w.dy[static_cast<std::size_t>(i)] + w.dy[static_cast<std::size_t>(j)] + common;
    g_rt = g / rt;
    for (int k = 1; k <= p.nspk; ++k) M(k) /= rt;
    return true;
}

/// The temperature stage of the reference-coordination form.
bool reference_stage(MODEL15_DATA& d, const Phase& p, int q) {
    const int print = family_print_level(), unit = family_listing_unit();
    const double t = model_temperature();
    int i1 = p.s.i1, i2 = p.s.i2 + 1, r1 = p.s.r1 + p.nspk + 1, r2 = p.s.r2;
    const DataPool<const std::int32_t> ci1 = pool_of(std::as_const(d.I1)), ci2 = pool_of(std::as_const(d.I2));
    const DataPool<const double> cr1 = pool_of(std::as_const(d.R1));
    const DataPool<double> vr2 = pool_of(d.R2);
    int status = TERMS_DONE;
    GUN4(p.ifirst, print, unit, p.n, IDI215, IDR115, IDR215, t, i2, r1, r2, ci2, cr1, vr2, status);
    if (!terms_status_ok(status, true, ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE)) return false;
    auto title = [&](std::string_view text) {
        if (print < 2) return;
        unit_line(unit, "");
        unit_line(unit, std::string(text) + write_record("(F9.3)", {t}));
    };
    auto gbin5 = [&](int mode) {
        GBIN5(mode, print, unit, IDI115, IDI215, IDR115, IDR215, t, i1, i2, r1, r2, ci1, ci2, cr1, vr2, status);
        return status != TERMS_VALUES_FULL;
    };
    title("   Binary data coeffs evaluated at temperature = ");
    for (int u = 0; u < p.pairs(); ++u)
        if (!gbin5(0)) return model_routine_failed(ARRAY_SIZE_FAILURE), false;
    if (p.n >= 3) {
        title("   Ternary data coeffs evaluated at temperature = ");
        if (d.I1(i1++) != 0) {
            for (;;) {
                const int i = d.I1(i1), j = d.I1(i1 + 1), k = d.I1(i1 + 2);
                i1 += 3;
                if (print >= 2) {
                    unit_line(unit, "");
                    unit_line(unit, write_record("(3I5)", {i, j, k}));
                }
                if (i == 0) break;
                if (!gbin5(10)) return model_routine_failed(ARRAY_SIZE_FAILURE), false;
            }
        }
    }
    d.L1(4, q) = r2 - 1;
    if (print >= 1) {
        data_space_head(unit, "Quasichemical model, data space used so far", q);
        unit_line(unit, SPACE_NAMES[0]);
        unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), r2 - 1, 5 * q}));
    }
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), p.s.r2);
    return true;
}

}  // namespace

void GFEF15(int IOPT, int, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector,
            SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    restart_assessment_position();
    if (NTDEPK > 9) NTDEPK -= 10;
    const bool pair_form = NTDEPK == 8 || NTDEPK == VISCOSITY_LAYOUT;
    MODEL_STATE& ms = model_state();
    if (pair_form) ms.VISC_RESULT = UNDEFINED_MARK;
    MODEL15_DATA& d = model_data_store().MODEL15;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const SpaceCursors s = cursors_after(d, q);
    const int n = d.I2(s.i2);
    if (n < 1 || n > MAX_COMPONENTS || NSPK != n + n * (n - 1) / 2) return model_routine_failed(SPECIES_FAILURE);
    const Phase p{d, s, n, NSPK, IFIRST};
    auto energy = [&p, pair_form](DataPool<const double> amount, DataPool<double> mu, double& g_rt) {
        return pair_form ? pair_energy(p, amount, mu, g_rt) : reference_energy(p, amount, mu, g_rt);
    };
    // The energy of a species alone (its reference energy), in J/mol.
    auto alone = [&](DataPool<const double> y, double& e, DataPool<double> scratch) {
        double g_rt = 0.0;
        if (!energy(y, scratch, g_rt)) return false;
        e += g_rt * RGAS * model_temperature();
        return true;
    };
    if (!refresh_phase(
            unary_data_due(NTDEPK, rq.request), rq, watched, d.L1(4, q), s.r2, NSPK, IFIRST, MU, MU0, XLOGCO,
            [&] { return pair_form ? pair_stage(d, p, q, NTDEPK) : reference_stage(d, p, q); },
            [&](int sp) { return d.R2(s.r2 + sp - 1); }, [](int) { return 0.0; }, alone))
        return;
    if (!energy(AMOUNT, MU, GPH)) return;
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) {
        MU0(k) = pair_form ? MU(k) : MU(k) - XLOG(k);
        XLOGCO(k) = 1.0;
    }
    if (pair_form && NTDEPK == VISCOSITY_LAYOUT && is_true(ms.VISC_ON)) {
        const auto prev = static_cast<std::size_t>(q - 1);
        const int kind = d.VISC_FLAGS(d.LVS(1, prev) + 1);
        if (kind != 0) {
            QuasichemicalWork& w = work();
            ms.VISC_RESULT = mixture_viscosity(kind, n, 1, component_pool(w.amount), pool_of(d.VISC_A),
                                               d.LVS(2, prev) + 1, pool_of(d.VISC_E), d.LVS(3, prev) + 1,
                                               pool_of(d.VISC_B), d.LVS(5, prev) + 1, pool_of(d.VISC_F),
                                               d.LVS(4, prev) + 1);
        }
    }
}

}  // namespace kv
