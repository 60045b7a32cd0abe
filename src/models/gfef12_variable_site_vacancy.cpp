// GFEF12: the two-sublattice model with variable site numbers and a
// vacancy (model 12), the "ionic liquid model". Sublattice 1 holds the
// cations, sublattice 2 anions, neutral species and, as its last
// constituent, the vacancy, whose amount balances the charges:
//   nVa = (S1 - S2) C / S1 (C the cation amount, S1, S2 the charges of the
//   two sublattices), Q = S1 / M1 the sites of sublattice 2,
//   G / RT = (M1 M2 / S1) Gm + sum over the constituents of a ln y,
//   Gm = sum y_i y_j f_j G_ij / RT (f_j = Q for the vacancy and uncharged j)
//        + excess + reciprocal terms, per mole of constituents.
// Older layout (codes below 19): GUN2, GBTSV2 and the reciprocal list of
// code 4; newer layout (19, 59): GUN3, GBTSV5 and GBTSV8. The vacancy's
// derivative is folded in through dnVa / dn. MU0 = MU - XLOG, XLOGCO = 1.
//
// Guards: no cation amount takes S1 = 1e-12 x the cation charges, a
// sublattice without amount M = N x 1e-12 with y = 1 / N; a vacancy amount
// at or below -1e-5 fails, a smaller negative one is taken as 1e-12; a site
// fraction of 0 takes -30 for its logarithm.
#include <array>
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"
#include "models/variable_site_excess.h"
#include "models/variable_site_parameters.h"

namespace kv {

namespace {

constexpr VariableSiteTexts TEXTS{" FAIL IN GFEF12, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                                  " ***FAIL IN GFEF12, TEMPERATURE NOT IN ALLOWED RANGE",
                                  " 2 sublattice model, variable site (with vacancy)",
                                  "     IDI112      IDI212      IDR112      IDR212      IDL112",
                                  "      IDI112      IDI212      IDR112      IDR212      IDL112",
                                  "      IDRT12      IDRB12      IDIT12      IDIB12      IDLM12",
                                  "        IDIPV12      IDRPV12      IDLPV12"};
constexpr int W = MAX_VARIABLE_SITE_SPECIES + 2;
constexpr double EMPTY = 1e-12;
constexpr double VACANCY_LIMIT = -9.999999999999999e-6;
constexpr double VACANCY_FLOOR = 1e-12;
/// The logarithm taken for a site fraction of 0.
constexpr double LOG_OF_NONE = -30.0;

}  // namespace

void GFEF12(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector /*XFRAC*/, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    MODEL12_DATA& d = model_data_store().MODEL12;
    int code = 0;
    if (!variable_site_prologue(d, TEXTS, rq, NSPK, NIFTK, NTDEPK, IFIRST, MU, code)) return;
    const VariableSitePools pools = variable_site_pools(d, IDR112, IDR212);
    VariableSiteCursors c = variable_site_start(d, NIFTK);
    int counts[3] = {0, 0, 0};
    if (!variable_site_counts(pools, c, NSPK, true, code >= 9 ? MAX_VARIABLE_SITE_SPECIES : 19, counts))
        return model_routine_failed(TEXTS.array_size);
    const int n1 = counts[1], n2 = counts[2], nc = NSPK + 1, va = nc;
    const double t = model_temperature();
    // Constituent work values, 1-based (the vacancy last): no allocation per call.
    std::array<double, W> z{}, a{}, y{}, dq{}, w{};
    for (int k = 1; k <= NSPK; ++k) z[static_cast<std::size_t>(k)] = d.R1(static_cast<std::size_t>(c.r1++));
    double cations = 0.0, s1 = 0.0, s2 = 0.0, ntot = 0.0, cation_charge = 0.0;
    for (int k = 1; k <= NSPK; ++k) {
        const double nk = AMOUNT(IFIRST + k - 1);
        a[static_cast<std::size_t>(k)] = nk;
        ntot += nk;
        MU(IFIRST + k - 1) = 0.0;
        if (k <= n1) {
            cations += nk;
            s1 += nk * z[static_cast<std::size_t>(k)];
            cation_charge += z[static_cast<std::size_t>(k)];
        } else {
            s2 += nk * z[static_cast<std::size_t>(k)];
        }
    }
    GPH = 0.0;
    if (ntot == 0.0) return;
    if (cations == 0.0) s1 = EMPTY * cation_charge;
    double n_va = s1 != 0.0 ? (s1 - s2) * cations / s1 : 0.0;
    if (n_va <= VACANCY_LIMIT) {
        const int unit = RESULTS_FILE();
        unit_line(unit, " ***FAIL, ionic liquid model, vacancy amount not positive");
        unit_line(unit, write_list({"Vacancy amount", n_va}));
        if (diagnostic_level() >= 2) unit_line(unit, write_list({"SUM1,SUM2", s1, s2}));
        datafile_state().GFAIL = 1;
        return;
    }
    if (n_va < 0.0) {
        if (diagnostic_level() >= 2) {
            const int unit = RESULTS_FILE();
            unit_line(unit, " ***WARN, ionic liquid model, vacancy amount not positive");
            unit_line(unit, write_list({"SUM1,SUM2,Vacancy amount", s1, s2, n_va}));
        }
        n_va = VACANCY_FLOOR;
    }
    a[static_cast<std::size_t>(va)] = n_va;
    ntot += n_va;
    double sum1 = 0.0, sum2 = 0.0;
    for (int k = 1; k <= n1; ++k) sum1 += a[static_cast<std::size_t>(k)];
    for (int k = n1 + 1; k <= nc; ++k) sum2 += a[static_cast<std::size_t>(k)];
    for (int k = 1; k <= nc; ++k) {
        const bool first = k <= n1;
        const double sum = first ? sum1 : sum2;
        y[static_cast<std::size_t>(k)] = sum != 0.0 ? a[static_cast<std::size_t>(k)] / sum : 1.0 / (first ? n1 : n2);
    }
    const double m1 = sum1 > 0.0 ? sum1 : n1 * EMPTY, m2 = sum2 > 0.0 ? sum2 : n2 * EMPTY;
    for (int k = 1; k <= n1 * n2; ++k) c.i2 += 1 + d.I2(static_cast<std::size_t>(c.i2));
    const double q = s1 / m1;
    for (int k = 1; k <= n1; ++k) dq[static_cast<std::size_t>(k)] = (z[static_cast<std::size_t>(k)] * m1 - s1) / (m1 * m1);

    const DataPool<const double> Z{z.data() + 1, nc}, Y{y.data() + 1, nc}, A{a.data() + 1, nc}, DQ{dq.data() + 1, nc};
    const DataPool<double> WORK{w.data() + 1, nc};
    const std::int32_t ncount[2] = {n1, n2}, ends[2] = {n1, n1 + n2};
    const double m[2] = {m1, m2};
    const DataPool<const std::int32_t> COUNTS{ncount, 2}, ENDS{ends, 2};
    const DataPool<const double> M{m, 2};
    double pair[2] = {0.0, 0.0};
    std::int32_t fixed[2] = {0, 0};
    double g = 0.0, dva = 0.0;
    GUSV2(Z, q, DQ, RGAS, t, NSYS, nc, IFIRST, COUNTS, W, Y, W, {pair, 2}, c.r2, pools.R2, IDR212, 2, ntot, M, ENDS,
          AMOUNT, g, MU, dva);
    int excess_flag = 0;
    if (code >= 9) {
        excess_flag = d.I1(static_cast<std::size_t>(c.i1));
        GBTSV5(Z, q, DQ, RGAS, t, NSYS, IFIRST, COUNTS, W, Y, W, code, 2, {pair, 2}, {fixed, 2}, ENDS, WORK, A, M, ntot,
               0.0, IDI112, IDI212, IDR212, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, nc, g, MU, dva);
    } else {
        GBTSV2(Z, q, DQ, RGAS, t, NSYS, IFIRST, COUNTS, W, Y, W, code, 2, {pair, 2}, {fixed, 2}, ENDS, WORK, A, M, ntot,
               0.0, IDI112, IDI212, IDR212, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, nc, g, MU, dva);
        if (datafile_state().GFAIL != 0) return;
    }
    // Per mole of constituents.
    double gm = g / ntot;
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) MU(k) = (MU(k) - gm) / ntot;
    dva = (dva - gm) / ntot;
    if (code >= 9) {
        if (excess_flag != 0)
            GBTSV8(Z, q, DQ, RGAS, t, NSYS, IFIRST, COUNTS, W, Y, W, code, 2, {pair, 2}, {fixed, 2}, ENDS, WORK, A, M,
                   ntot, 0.0, IDI112, IDI212, IDR212, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, nc, gm, MU, dva);
    } else if (code == 4) {
        if (!older_reciprocal_terms(Z, q, DQ, IFIRST, n1, n2, NSPK, Y, A, WORK, m1, m2, code, c.i1, c.i2, c.r2,
                                    pools.I1, pools.I2, pools.R2, gm, MU, dva))
            return;
    }
    // To formula units: (M1 M2 / S1) Gm.
    for (int k = 1; k <= NSPK; ++k) {
        double& gk = MU(IFIRST + k - 1);
        if (k <= n1)
            gk = (gk * m1 / s1 + (s1 - z[static_cast<std::size_t>(k)] * m1) * gm / (s1 * s1)) * m2;
        else
            gk = (gk * m2 + gm) * m1 / s1;
    }
    dva = (dva * m2 + gm) * m1 / s1;
    g = m1 * m2 * gm / s1;
    // Ideal mixing, the vacancy included.
    for (int k = 1; k <= nc; ++k) {
        const double yk = y[static_cast<std::size_t>(k)];
        const double l = yk > 0.0 ? std::log(yk) : LOG_OF_NONE;
        g += a[static_cast<std::size_t>(k)] * l;
        if (k == va)
            dva += l;
        else
            MU(IFIRST + k - 1) += l;
    }
    // The vacancy amount follows the species' amounts.
    for (int k = 1; k <= NSPK; ++k) {
        const double zk = z[static_cast<std::size_t>(k)];
        if (k <= n1)
            MU(IFIRST + k - 1) += (s1 * s1 + (zk * m1 - s1) * s2) * dva / (s1 * s1);
        else
            MU(IFIRST + k - 1) -= zk * m1 * dva / s1;
    }
    GPH = g;
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) {
        MU0(k) = MU(k) - XLOG(k);
        XLOGCO(k) = 1.0;
    }
}

}  // namespace kv
