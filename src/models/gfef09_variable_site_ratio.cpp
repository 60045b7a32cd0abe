// GFEF9: the ionic two-sublattice model with a variable site ratio and a
// charge-balancing vacancy (model 9). Sublattice 1 holds the first n_1
// species (cations), sublattice 2 the other species and, as its last
// constituent, the vacancy, whose amount balances the charges:
//   n_va = N_1 (Q_1 - Q_2) / Q_1,  N' = N + n_va,  r = Q_1 / N_1,
// N_1 and Q_1 the amount and charge of the cations, Q_2 the charge of the
// species of sublattice 2, N_l the sublattice amounts (the vacancy in N_2),
// y the site fractions. Per mole of constituents (the vacancy included)
//   G_m = sum y_i y_j G_ij / RT  (j the vacancy: times r)
//       + the excess sums of each sublattice weighted by the fractions of
//         the other's constituent (a cation sum beside the vacancy: times r)
//       + with layout code 4 the binary*binary terms y_a y_b W / N_o,
// and G / RT = (N_1 N_2 / Q_1) G_m + sum a_k ln y_k. The gradient is exact,
// the vacancy's share folded in through dn_va / dn_k.
//
// Guards: no cation amount takes Q_1 = 1e-12 x the cation charges, a
// sublattice without amount N_l = n_l x 1e-12 and y = 1 / n_l; a vacancy
// amount below -1e-5 fails, a smaller negative one is taken as 1e-12.
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_routines.h"
#include "models/solution_sums.h"
#include "models/unary_terms.h"
#include "models/variable_site_composition.h"
#include "models/variable_site_parameters.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF9, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF9, TEMPERATURE NOT IN ALLOWED RANGE";
/// The older-layout phases have at most 19 species.
constexpr int MAX_SPECIES = 19;

}  // namespace

void GFEF9(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector /*XFRAC*/, SpeciesVector /*XLOG*/, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (NSPK > MAX_SPECIES || NSPK < 1) return model_routine_failed(ARRAY_SIZE_FAILURE);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int code = NTDEPK;
    MODEL09_DATA& d = model_data_store().MODEL09;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const VariableSitePools pools = variable_site_pools(d, IDR19, IDR29);
    SpaceCursors c = cursors_after(d, q);
    int n[3] = {0, 0, 0};
    {
        SpaceCursors probe = c;
        if (!variable_site_counts(pools, probe, NSPK, true, MAX_SPECIES, n))
            return model_routine_failed(ARRAY_SIZE_FAILURE);
    }

    if (unary_data_due(code, rq.request)) {
        if (!rq.taking_part) {
            d.L1(4, static_cast<std::size_t>(q)) = c.r2 - 1;
            return;
        }
        if (rq.request == IOPT_UNARY_VALUES) {
            for (int s = IFIRST; s < IFIRST + NSPK; ++s) MU(s) = 0.0;
            return;
        }
        SpaceCursors p = c;
        const int status = older_variable_site_parameters(
            pools, p, NSPK, code, "0    Binary*Binary data, coeffs evaluated at temperature = ", IFIRST);
        if (status == TERMS_VALUES_FULL) return model_routine_failed(ARRAY_SIZE_FAILURE);
        if (status == TERMS_NO_RANGE) return model_routine_failed(TEMPERATURE_FAILURE);
        d.L1(4, static_cast<std::size_t>(q)) = p.r2 - 1;
    } else if (!rq.taking_part) {
        return;
    }

    VariableSiteComposition p;
    c.i1 += 3;  // NSUB and the counts
    p.load(n[1], n[2], NSPK, true, pools.R1, c.r1, AMOUNT, IFIRST);
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) MU(k) = 0.0;
    GPH = 0.0;
    if (p.species == 0.0) return;
    if (!p.vacancy_amount(" ***FAIL, variable site ratio model, vacancy amount not positive",
                          " ***WARN, variable site ratio model, vacancy amount not positive")) {
        datafile_state().GFAIL = 1;
        return;
    }
    p.fractions();
    const int n1 = p.n1, n2 = p.n2, nc = p.nc, va = nc;
    const double t = model_temperature(), rt = RGAS * t;
    // The constituent work values (the vacancy last) and the gradient g of
    // the running G/RT by constituent.
    auto& y = p.y;
    auto& g = p.g;
    auto& dr = p.dq;
    auto& dv = p.w;
    const double m1 = p.m1, m2 = p.m2, r = p.q, big_n = p.total();
    auto sub = [&](int k) { return k <= n1 ? m1 : m2; };
    for (int k = 1; k <= n1 * n2; ++k) c.i2 += 1 + d.I2(static_cast<std::size_t>(c.i2));
    // Reference term.
    double sum = 0.0;
    for (int i = 1; i <= n1; ++i)
        for (int j = 1; j <= n2; ++j) {
            const int jj = n1 + j;
            const double g0 = d.R2(static_cast<std::size_t>(c.r2++));
            double term = y[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(jj)] * g0;
            if (term == 0.0) continue;
            const bool vacancy = jj == va;
            if (vacancy) term *= r;
            sum += term;
            const double f = term / rt;
            for (int k = 1; k <= nc; ++k) {
                g[static_cast<std::size_t>(k)] += f * (1.0 - big_n / sub(k));
                if (k == i || k == jj) g[static_cast<std::size_t>(k)] += f * big_n / (sub(k) * y[static_cast<std::size_t>(k)]);
                if (vacancy && k <= n1) g[static_cast<std::size_t>(k)] += f * big_n * dr[static_cast<std::size_t>(k)] / r;
            }
        }
    double gph = big_n * sum / rt;
    const auto A = p.A();
    const auto Y = p.Y();
    const auto DV = p.WORK();
    const auto I1 = pool_of(std::as_const(d.I1));
    const auto I2 = pool_of(std::as_const(d.I2));
    const auto R2 = pool_of(std::as_const(d.R2));
    // The solution sum of the n_l constituents of sublattice L, from constituent FIRST.
    auto solution_sum = [&](int count, int first, double& j) {
        dv.fill(0.0);
        j = 0.0;
        GSOLBT(RGAS, t, code, count, first, VariableSiteComposition::W, A, Y, 0, 0, 0, c.i1, c.i2, c.r2, I1, I2, R2, j, DV);
    };
    // Excess terms.
    if (d.I1(static_cast<std::size_t>(c.i1++)) != 0) {
        double excess = 0.0;
        for (int big_r = 1; big_r <= 2; ++big_r) {
            const int count = big_r == 1 ? n2 : n1;  // combinations: the other sublattice's constituents
            for (int other = 1; other <= count; ++other) {
                const int fixed = big_r == 1 ? n1 + other : other;
                const double zz = y[static_cast<std::size_t>(fixed)];
                double j = 0.0;
                solution_sum(big_r == 1 ? n1 : n2, big_r == 1 ? 1 : n1 + 1, j);
                const double nr = big_r == 1 ? m1 : m2;
                const double e = j * zz / nr;
                const double factor = big_r == 1 && fixed == va ? r : 1.0;
                excess += factor * e;
                if (zz == 0.0) continue;
                const double ff = big_n * j * zz * factor;
                for (int k = 1; k <= nc; ++k) {
                    const bool on_r = (k <= n1) == (big_r == 1);
                    if (on_r) {
                        g[static_cast<std::size_t>(k)] += (dv[static_cast<std::size_t>(k)] - j / nr) * big_n * zz * factor / nr;
                        if (big_r == 1 && fixed == va) g[static_cast<std::size_t>(k)] += dr[static_cast<std::size_t>(k)] * big_n * e;
                    } else if (k == fixed) {
                        g[static_cast<std::size_t>(k)] += (1.0 - zz) * ff / (zz * sub(k) * nr);
                    } else {
                        g[static_cast<std::size_t>(k)] -= ff / (sub(k) * nr);
                    }
                }
            }
        }
        gph += big_n * excess;
        for (int k = 1; k <= nc; ++k) g[static_cast<std::size_t>(k)] += excess;
    }
    // Per mole of constituents.
    double gm = gph / big_n;
    for (int k = 1; k <= nc; ++k) g[static_cast<std::size_t>(k)] = (g[static_cast<std::size_t>(k)] - gm) / big_n;
    // Binary*binary terms.
    if (code == 4) {
        const int entries = d.I1(static_cast<std::size_t>(c.i1++));
        for (int e = 1; e <= entries; ++e) {
            const int ia = d.I1(static_cast<std::size_t>(c.i1)), ib = d.I1(static_cast<std::size_t>(c.i1 + 1));
            c.i1 += 2;
            const double yy = y[static_cast<std::size_t>(ia)] * y[static_cast<std::size_t>(ib)];
            double v = 0.0;
            if (ia <= n1) {
                solution_sum(n2, n1 + 1, v);
                gm += yy * v / m2;
                for (int k = 1; k <= n1; ++k) {
                    const double own = (k == ia ? y[static_cast<std::size_t>(ib)] : 0.0) + (k == ib ? y[static_cast<std::size_t>(ia)] : 0.0);
                    g[static_cast<std::size_t>(k)] -= (2.0 * yy - own) * v / (m1 * m2);
                }
                for (int k = n1 + 1; k <= nc; ++k)
                    g[static_cast<std::size_t>(k)] += yy * (dv[static_cast<std::size_t>(k)] / m2 - v / (m2 * m2));
            } else {
                solution_sum(n1, 1, v);
                const bool vacancy = ia == va || ib == va;
                const double wv = vacancy ? r * v : v;
                gm += yy * wv / m1;
                for (int k = 1; k <= n1; ++k) {
                    g[static_cast<std::size_t>(k)] += yy * (dv[static_cast<std::size_t>(k)] / m1 - v / (m1 * m1)) * (vacancy ? r : 1.0);
                    // W = r V depends on the cations through r.
                    if (vacancy) g[static_cast<std::size_t>(k)] += yy * v * dr[static_cast<std::size_t>(k)] / m1;
                }
                for (int k = n1 + 1; k <= nc; ++k) {
                    const double own = (k == ia ? y[static_cast<std::size_t>(ib)] : 0.0) + (k == ib ? y[static_cast<std::size_t>(ia)] : 0.0);
                    g[static_cast<std::size_t>(k)] -= (2.0 * yy - own) * wv / (m1 * m2);
                }
            }
        }
    }
    gph = p.to_formula_units(gm);
    p.ideal_mixing(gph, true, 0.0);
    p.vacancy_chain();
    for (int k = 1; k <= NSPK; ++k) {
        MU(IFIRST + k - 1) = MU0(IFIRST + k - 1) = g[static_cast<std::size_t>(k)];
        XLOGCO(IFIRST + k - 1) = 0.0;
    }
    GPH = gph;
    (void)NSYS;
}

}  // namespace kv
