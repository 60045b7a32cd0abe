// GFEF18: the dilute solution (model 18): a solvent (species 1) with
// solutes, the mechanical mixture of the end members plus a polynomial in
// the solute fractions,
//   G_m = sum x_i G_i + sum L_ij x_i x_j + sum L_ijk x_i x_j x_k
//         + sum L_ijkl x_i x_j x_k x_l + G_mag + G_pv,
// each sum over the phase's interaction records (solutes in non-decreasing
// order, so that squares appear), one parameter each; the ideal term is
// sum n_i ln x_i and G / RT is returned.
#include "models/gfef18_dilute_solution.h"

#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_refresh.h"
#include "models/model_routines.h"
#include "models/solution_family_stage.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF18, ARRAY SIZE IN Dilute Solution Model TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF18, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in Redlich-Kister phase out of range";

const FamilyTexts TEXTS{ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE, "Dilute Solution model, data space used so far",
                        REDLICH_KISTER_SPACE_NAMES};

bool temperature_stage(MODEL18_DATA& d, int q, int nspk, int ifirst, const SpaceCursors& s) {
    auto unary = [&](SpaceCursors& c, int magnetic, int pressure, int& status) {
        GUN3(ifirst, family_print_level(), family_listing_unit(), nspk, IDI218, IDR118, IDR218, model_temperature(),
             c.i2, c.r1, c.r2, pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)), pool_of(d.R2), status,
             IDIT18, IDIB18, IDRT18, IDRB18, c.it, c.ib, c.rt, c.rb, pool_of(std::as_const(d.IT)),
             pool_of(std::as_const(d.IB)), pool_of(d.RT), pool_of(d.RB), magnetic, IDIPV18, IDRPV18, c.ipv, c.rpv,
             pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure);
    };
    if (!family_temperature_stage(d, q, nspk, s, true, TEXTS, unary)) return false;
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), s.r2);
    return true;
}

}  // namespace

void GSOL18(int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS, int, int, int, int& POS_LIST,
            int& POS_VALUES, DataPool<const std::int32_t> LIST, DataPool<const double> VALUES, double& G_SUM,
            DataPool<double> PARTIALS) {
    const int n = NSPEC_PHASE, f = FIRST_SPECIES - 1;
    auto x = [&](int s) { return FRACTIONS(f + s); };
    // The records a count, kind or flag says have values take them all; a
    // record of the dilute solution has one parameter (the reader refuses
    // more), its first.
    auto take = [&](int values) {
        const double l = values > 0 ? VALUES(POS_VALUES) : 0.0;
        POS_VALUES += values > 0 ? values : 0;
        return l;
    };
    // The reference term.
    double gm = 0.0;
    for (int s = 1; s <= n; ++s) {
        PARTIALS(f + s) = VALUES(POS_VALUES + s - 1);
        gm += x(s) * PARTIALS(f + s);
    }
    POS_VALUES += n;
    double common = -gm;
    // Binaries (i, j, m) until i = 0; the ternary flag after the end record.
    for (;;) {
        const int i = LIST(POS_LIST);
        if (i == 0) {
            POS_LIST += 2;
            break;
        }
        const int j = LIST(POS_LIST + 1), m = LIST(POS_LIST + 2);
        POS_LIST += 3;
        if (m == 0) continue;
        const double l = take(m);
        const double q = l * x(i) * x(j);
        gm += q;
        common -= 2.0 * q;
        PARTIALS(f + i) += l * x(j);
        PARTIALS(f + j) += l * x(i);
    }
    auto higher = [&](int width) {
        const int flag = LIST(POS_LIST++);
        if (flag == 0) return false;
        for (;;) {
            int v[4] = {0, 0, 0, 0};
            for (int k = 0; k < width; ++k) v[k] = LIST(POS_LIST + k);
            if (v[0] == 0) {
                POS_LIST += width;
                return true;
            }
            const int kind = LIST(POS_LIST + width);
            POS_LIST += width + 1;
            if (kind == 0) continue;
            const double l = take(width == 3 && kind != 1 ? 3 : 1);
            double q = l;
            for (int k = 0; k < width; ++k) q *= x(v[k]);
            gm += q;
            common -= width * q;
            for (int k = 0; k < width; ++k) {
                double rest = l;
                for (int o = 0; o < width; ++o)
                    if (o != k) rest *= x(v[o]);
                PARTIALS(f + v[k]) += rest;
            }
        }
    };
    if (higher(3)) higher(4);
    for (int s = 1; s <= n; ++s) PARTIALS(f + s) += common;
    G_SUM = gm;
}

void GFEF18(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector XFRAC,
            SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    restart_assessment_position();
    if (NTDEPK >= 10) NTDEPK -= 10;
    MODEL18_DATA& d = model_data_store().MODEL18;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const SpaceCursors s = cursors_after(d, q);

    if (!refresh_phase(
            unary_data_due(NTDEPK, rq.request), rq, watched, d.L1(4, q), s.r2, NSPK, IFIRST, MU, MU0, XLOGCO,
            [&] { return temperature_stage(d, q, NSPK, IFIRST, s); }, [&](int sp) { return d.R2(s.r2 + sp - 1); },
            [&](int sp) { return d.R2(s.r2 + sp - 1); }, pure_solution_terms(d, s, NSPK, IFIRST, PRESSURE_FAILURE)))
        return;

    double gm = 0.0;
    int p_i1 = s.i1, p_r2 = s.r2;
    GSOL18(NSPK, IFIRST, XFRAC, NSYS, IDI118, IDR218, p_i1, p_r2, pool_of(std::as_const(d.I1)),
           pool_of(std::as_const(d.R2)), gm, MU);
    if (!solution_form_terms(false, NSPK, IFIRST, XFRAC, solution_term_data(d, s), gm, MU)) {
        listing_line(PRESSURE_FAILURE);
        return;
    }
    const double rt = RGAS * model_temperature();
    double n = 0.0, ideal = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        n += AMOUNT(i);
        MU(i) = (gm + MU(i)) / rt;
        XLOGCO(i) = 1.0;
        MU0(i) = MU(i);
        MU(i) += XLOG(i);
        ideal += AMOUNT(i) * XLOG(i);
    }
    GPH = ideal + n * gm / rt;
}

}  // namespace kv
