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

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "models/model_routines.h"
#include "models/two_sublattice_excess.h"
#include "models/unary_terms.h"
#include "models/variable_site_composition.h"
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
constexpr int W = VariableSiteComposition::W;

}  // namespace

void GFEF11(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector /*XFRAC*/, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    MODEL11_DATA& d = model_data_store().MODEL11;
    int code = 0;
    if (!variable_site_prologue(d, TEXTS, rq, NSPK, NIFTK, NTDEPK, IFIRST, MU, code)) return;
    const VariableSitePools pools = variable_site_pools(d, IDR111, IDR211);
    SpaceCursors c = cursors_after(d, NIFTK);
    int counts[3] = {0, 0, 0};
    if (!variable_site_counts(pools, c, NSPK, false, code >= 9 ? MAX_VARIABLE_SITE_SPECIES : 19, counts))
        return model_routine_failed(TEXTS.array_size);
    VariableSiteComposition p;
    p.load(counts[1], counts[2], NSPK, false, pools.R1, c.r1, AMOUNT, IFIRST);
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) MU(k) = 0.0;
    GPH = 0.0;
    if (p.species == 0.0) return;
    p.fractions();
    const int n1 = p.n1, n2 = p.n2, nc = p.nc;
    const double t = model_temperature(), total = p.species;
    for (int k = 1; k <= n1 * n2; ++k) c.i2 += 1 + d.I2(static_cast<std::size_t>(c.i2));
    const DataPool<double> G{p.g.data() + 1, nc};
    const std::int32_t ncount[2] = {n1, n2}, ends[2] = {n1, n1 + n2};
    const double m[2] = {p.m1, p.m2};
    const DataPool<const std::int32_t> COUNTS{ncount, 2}, ENDS{ends, 2};
    const DataPool<const double> M{m, 2};
    double pair[2] = {0.0, 0.0};
    std::int32_t fixed[2] = {0, 0};
    double g = 0.0, no_vacancy = 0.0;
    GUSV3(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, nc, 1, COUNTS, W, p.Y(), W, {pair, 2}, c.r2, pools.R2, IDR211, 2, total,
          M, ENDS, AMOUNT, g, G);
    // Excess terms.
    int excess_flag = 0;
    if (code < 9) {
        if (d.I1(static_cast<std::size_t>(c.i1)) == 0) {
            ++c.i1;  // no excess data
        } else {
            GBTSV3(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, 1, COUNTS, W, p.Y(), W, code, 2, {pair, 2}, {fixed, 2}, ENDS,
                   p.WORK(), p.A(), M, total, 0, IDI111, IDI211, IDR211, c.i1, c.i2, c.r2, pools.I1, pools.I2,
                   pools.R2, nc, g, G);
            if (datafile_state().GFAIL != 0) return;
        }
    } else {
        excess_flag = d.I1(static_cast<std::size_t>(c.i1));
        GBTSV9(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, 1, COUNTS, W, p.Y(), W, code, 2, {pair, 2}, {fixed, 2}, ENDS,
               p.WORK(), p.A(), M, total, 0.0, IDI111, IDI211, IDR211, c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2,
               NSPK, g, G);
    }
    // Per mole of species.
    double gm = g / total;
    for (int k = 1; k <= nc; ++k) G(k) = (G(k) - gm) / total;
    if (code >= 9 && excess_flag != 0) {
        GBTSV10(p.Z(), p.q, p.DQ(), RGAS, t, NSYS, 1, COUNTS, W, p.Y(), W, code, 2, {pair, 2}, {fixed, 2}, ENDS,
                p.WORK(), p.A(), M, total, 0.0, IDI111, IDI211, IDR211, c.i1, c.i2, c.r2, pools.I1, pools.I2,
                pools.R2, NSPK, gm, G);
    } else if (code == 4) {
        if (!older_reciprocal_terms(p.Z(), p.q, p.DQ(), 1, n1, n2, NSPK, p.Y(), p.A(), p.WORK(), p.m1, p.m2, code,
                                    c.i1, c.i2, c.r2, pools.I1, pools.I2, pools.R2, gm, G, no_vacancy))
            return;
    }
    g = p.to_formula_units(gm);
    p.ideal_mixing(g, true, 0.0);
    GPH = g;
    for (int k = 1; k <= nc; ++k) {
        const int s = IFIRST + k - 1;
        MU(s) = G(k);
        MU0(s) = MU(s) - XLOG(s);
        XLOGCO(s) = 1.0;
    }
}

}  // namespace kv
