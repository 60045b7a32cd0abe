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

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"
#include "models/variable_site_composition.h"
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
constexpr int W = VariableSiteComposition::W;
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
    SpaceCursors c = cursors_after(d, NIFTK);
    int counts[3] = {0, 0, 0};
    if (!variable_site_counts(pools, c, NSPK, true, code >= 9 ? MAX_VARIABLE_SITE_SPECIES : 19, counts))
        return model_routine_failed(TEXTS.array_size);
    VariableSiteComposition p;
    p.load(counts[1], counts[2], NSPK, true, pools.R1, c.r1, AMOUNT, IFIRST);
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) MU(k) = 0.0;
    GPH = 0.0;
    if (p.species == 0.0) return;
    if (!p.vacancy_amount(" ***FAIL, ionic liquid model, vacancy amount not positive",
                          " ***WARN, ionic liquid model, vacancy amount not positive")) {
        datafile_state().GFAIL = 1;
        return;
    }
    p.fractions();
    const int n1 = p.n1, n2 = p.n2, nc = p.nc;
    const double t = model_temperature(), ntot = p.total();
    for (int k = 1; k <= n1 * n2; ++k) c.i2 += 1 + d.I2(static_cast<std::size_t>(c.i2));
    const DataPool<double> G{p.g.data() + 1, NSPK};
    double& dva = p.g[static_cast<std::size_t>(nc)];
    const std::int32_t ncount[2] = {n1, n2}, ends[2] = {n1, n1 + n2};
    const double m[2] = {p.m1, p.m2};
    const DataPool<const std::int32_t> COUNTS{ncount, 2}, ENDS{ends, 2};
    const DataPool<const double> M{m, 2};
    double pair[2] = {0.0, 0.0};
    std::int32_t fixed[2] = {0, 0};
    double g = 0.0;
    GUSV2(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, nc, 1, COUNTS, W, p.Y(), W, {pair, 2}, c.r2, pools.R2, IDR212, 2, ntot,
          M, ENDS, AMOUNT, g, G, dva);
    int excess_flag = 0;
    if (code >= 9) {
        excess_flag = d.I1(static_cast<std::size_t>(c.i1));
        GBTSV5(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, 1, COUNTS, W, p.Y(), W, code, 2, {pair, 2}, {fixed, 2}, ENDS,
               p.WORK(), p.A(), M, ntot, 0.0, IDI112, IDI212, IDR212, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2,
               nc, g, G, dva);
    } else {
        GBTSV2(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, 1, COUNTS, W, p.Y(), W, code, 2, {pair, 2}, {fixed, 2}, ENDS,
               p.WORK(), p.A(), M, ntot, 0.0, IDI112, IDI212, IDR212, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2,
               nc, g, G, dva);
        if (datafile_state().GFAIL != 0) return;
    }
    // Per mole of constituents.
    double gm = g / ntot;
    for (int k = 1; k <= nc; ++k) p.g[static_cast<std::size_t>(k)] = (p.g[static_cast<std::size_t>(k)] - gm) / ntot;
    if (code >= 9) {
        if (excess_flag != 0)
            GBTSV8(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, 1, COUNTS, W, p.Y(), W, code, 2, {pair, 2}, {fixed, 2}, ENDS,
                   p.WORK(), p.A(), M, ntot, 0.0, IDI112, IDI212, IDR212, c.i1, c.i2, c.r2, pools.I1, pools.I2,
                   pools.R2, nc, gm, G, dva);
    } else if (code == 4) {
        if (!older_reciprocal_terms(p.Z(), p.q, p.DQ(), 1, n1, n2, NSPK, p.Y(), p.A(), p.WORK(), p.m1, p.m2, code,
                                    c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, gm, G, dva))
            return;
    }
    g = p.to_formula_units(gm);
    p.ideal_mixing(g, false, LOG_OF_NONE);
    p.vacancy_chain();
    GPH = g;
    for (int k = 1; k <= NSPK; ++k) {
        const int s = IFIRST + k - 1;
        MU(s) = G(k);
        MU0(s) = MU(s) - XLOG(s);
        XLOGCO(s) = 1.0;
    }
}

}  // namespace kv
