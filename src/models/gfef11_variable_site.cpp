// GFEF11: the two-sublattice model with variable site numbers and no
// vacancy (model 11). Sublattice 1 holds the first n_1 species (cations),
// sublattice 2 the rest; with S the cations' charge and N_l the sublattice
// amounts, Q = S / N_1 is the number of sites of sublattice 2 and the
// phase holds N_2 / Q formula units:
//   G / RT = (N_1 N_2 / S) G_m + sum n_k ln y_k,
//   G_m = sum y_i y_j c_j G0_ij / RT (c_j = Q for an uncharged j) + excess
//         + reciprocal terms, per mole of species.
// Older layout (codes below 19): the end members by GUN2, the excess by
// GBTSV3, the reciprocal list of code 4; newer layout (19): GUN3 and the
// sections of GBTSV9 and GBTSV10. MU0 = MU - XLOG, XLOGCO = 1.
//
// Guards: no cation amount takes S = 1e-12 x the cation charges; a
// sublattice without amount N_l = n_l x 1e-12 with y = 1 / n_l.
#include <array>
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "models/model_routines.h"
#include "models/two_sublattice_excess.h"
#include "models/unary_terms.h"
#include "models/variable_site_excess.h"
#include "models/variable_site_parameters.h"

namespace kv {

namespace {

constexpr VariableSiteTexts TEXTS{" FAIL IN GFEF11, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                                  " ***FAIL IN GFEF11, TEMPERATURE NOT IN ALLOWED RANGE",
                                  " 2 sublattice model, variable site (no vacancy)",
                                  "     IDI111      IDI211      IDR111      IDR211      IDL111",
                                  "      IDI111      IDI211      IDR111      IDR211      IDL111",
                                  "      IDRT11      IDRB11      IDIT11      IDIB11      IDLM11",
                                  "        IDIPV11      IDRPV11      IDLPV11"};
constexpr int W = MAX_VARIABLE_SITE_SPECIES + 2;
constexpr double EMPTY = 1e-12;

}  // namespace

void GFEF11(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector /*XFRAC*/, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    MODEL11_DATA& d = model_data_store().MODEL11;
    int code = 0;
    if (!variable_site_prologue(d, TEXTS, rq, NSPK, NIFTK, NTDEPK, IFIRST, MU, code)) return;
    const VariableSitePools pools = variable_site_pools(d, IDR111, IDR211);
    VariableSiteCursors c = variable_site_start(d, NIFTK);
    int counts[3] = {0, 0, 0};
    if (!variable_site_counts(pools, c, NSPK, false, code >= 9 ? MAX_VARIABLE_SITE_SPECIES : 19, counts))
        return model_routine_failed(TEXTS.array_size);
    const int n1 = counts[1], n2 = counts[2], nc = NSPK;
    const double t = model_temperature();
    // Constituent work values, 1-based: no allocation per call.
    std::array<double, W> z{}, a{}, y{}, dq{}, w{};
    for (int k = 1; k <= nc; ++k) z[static_cast<std::size_t>(k)] = d.R1(static_cast<std::size_t>(c.r1++));
    double n_1 = 0.0, s = 0.0, total = 0.0, cation_charge = 0.0, m1 = 0.0, m2 = 0.0;
    for (int k = 1; k <= nc; ++k) {
        const double nk = AMOUNT(IFIRST + k - 1);
        a[static_cast<std::size_t>(k)] = nk;
        total += nk;
        MU(IFIRST + k - 1) = 0.0;
        if (k <= n1) {
            n_1 += nk;
            s += nk * z[static_cast<std::size_t>(k)];
            cation_charge += z[static_cast<std::size_t>(k)];
            m1 += nk;
        } else {
            m2 += nk;
        }
    }
    if (total == 0.0) {
        GPH = 0.0;
        return;
    }
    if (n_1 == 0.0) s = EMPTY * cation_charge;
    for (int k = 1; k <= nc; ++k) {
        const bool first = k <= n1;
        const double sum = first ? m1 : m2;
        y[static_cast<std::size_t>(k)] = sum != 0.0 ? a[static_cast<std::size_t>(k)] / sum : 1.0 / (first ? n1 : n2);
    }
    if (!(m1 > 0.0)) m1 = n1 * EMPTY;
    if (!(m2 > 0.0)) m2 = n2 * EMPTY;
    for (int k = 1; k <= n1 * n2; ++k) c.i2 += 1 + d.I2(static_cast<std::size_t>(c.i2));
    const double q = s / m1;
    for (int k = 1; k <= n1; ++k) dq[static_cast<std::size_t>(k)] = (z[static_cast<std::size_t>(k)] * m1 - s) / (m1 * m1);

    const DataPool<const double> Z{z.data() + 1, nc}, Y{y.data() + 1, nc}, A{a.data() + 1, nc}, DQ{dq.data() + 1, nc};
    const DataPool<double> WORK{w.data() + 1, nc};
    const std::int32_t ncount[2] = {n1, n2}, ends[2] = {n1, n1 + n2};
    const double m[2] = {m1, m2};
    const DataPool<const std::int32_t> COUNTS{ncount, 2}, ENDS{ends, 2};
    const DataPool<const double> M{m, 2};
    double pair[2] = {0.0, 0.0};
    std::int32_t fixed[2] = {0, 0};
    double g = 0.0, dva = 0.0;
    GUSV3(Z, q, DQ, RGAS, t, NSYS, nc, IFIRST, COUNTS, W, Y, W, {pair, 2}, c.r2, pools.R2, IDR211, 2, total, M, ENDS,
          AMOUNT, g, MU);
    // Excess terms.
    int excess_flag = 0;
    if (code < 9) {
        if (d.I1(static_cast<std::size_t>(c.i1)) == 0) {
            ++c.i1;  // no excess data
        } else {
            GBTSV3(Z, q, DQ, RGAS, t, NSYS, IFIRST, COUNTS, W, Y, W, code, 2, {pair, 2}, {fixed, 2}, ENDS, WORK, A, M,
                   total, 0, IDI111, IDI211, IDR211, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, nc, g, MU);
            if (datafile_state().GFAIL != 0) return;
        }
    } else {
        excess_flag = d.I1(static_cast<std::size_t>(c.i1));
        GBTSV9(Z, q, DQ, RGAS, t, NSYS, IFIRST, COUNTS, W, Y, W, code, 2, {pair, 2}, {fixed, 2}, ENDS, WORK, A, M,
               total, 0.0, IDI111, IDI211, IDR211, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, NSPK, g, MU);
    }
    // Per mole of species.
    double gm = g / total;
    for (int k = IFIRST; k < IFIRST + nc; ++k) MU(k) = (MU(k) - gm) / total;
    if (code >= 9 && excess_flag != 0) {
        GBTSV10(Z, q, DQ, RGAS, t, NSYS, IFIRST, COUNTS, W, Y, W, code, 2, {pair, 2}, {fixed, 2}, ENDS, WORK, A, M,
                total, 0.0, IDI111, IDI211, IDR211, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, NSPK, gm, MU);
    } else if (code == 4) {
        if (!older_reciprocal_terms(Z, q, DQ, IFIRST, n1, n2, NSPK, Y, A, WORK, m1, m2, code, c.i1, c.i2, c.r2,
                                    pools.I1, pools.I2, pools.R2, gm, MU, dva))
            return;
    }
    // To formula units: (N_1 N_2 / S) G_m.
    for (int k = 1; k <= nc; ++k) {
        double& gk = MU(IFIRST + k - 1);
        if (k <= n1)
            gk = m2 * (m1 * gk / s + gm * (s - z[static_cast<std::size_t>(k)] * m1) / (s * s));
        else
            gk = m1 * (m2 * gk + gm) / s;
    }
    g = gm * m1 * m2 / s;
    // Ideal mixing.
    for (int k = 1; k <= nc; ++k) {
        const double yk = y[static_cast<std::size_t>(k)];
        if (!(yk > 0.0)) continue;
        const double l = std::log(yk);
        MU(IFIRST + k - 1) += l;
        g += a[static_cast<std::size_t>(k)] * l;
    }
    GPH = g;
    for (int k = IFIRST; k < IFIRST + nc; ++k) {
        MU0(k) = MU(k) - XLOG(k);
        XLOGCO(k) = 1.0;
    }
}

}  // namespace kv
