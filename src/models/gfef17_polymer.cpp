// GFEF17: the Redlich-Kister form for polymer phases (model 17). The value
// of a species' unary temperature function is its size factor r_i, which
// enters only the ideal term:
//   G = N G_m + sum (n_i / r_i) ln x_i,
// G_m the Redlich-Kister excess with the magnetic and pressure terms (no
// reference term), nothing divided by R T:
//   mu_i = G_m + d_i + (ln x_i + 1) / r_i - sum_j x_j / r_j,
// d_i the partial contributions of G_m. MU0 = mu_i - ln x_i / r_i and
// XLOGCO = 1 / r_i, so MU = MU0 + XLOGCO XLOG.
//
// The temperature stage (at a new temperature or IOPT 5) evaluates the size
// factors and the interaction values into R2 from the end of the previous
// phase's region. A layout code below 18 has no data of the phase (the
// reader reads model-17 blocks only) and is refused.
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
#include "models/solution_sums.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF17, ARRAY SIZE IN Polymer MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF17, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in Polymer phase out of range";
constexpr std::string_view OLDER_LAYOUT_FAILURE =
    " ***FAIL IN GFEF17, layout code below 18: the phase has no polymer data";
constexpr std::string_view ZERO_SIZE_FAILURE = " ***FAIL IN GFEF17, a species has the size factor 0";
constexpr int GENERAL_LAYOUT = 18;

const FamilyTexts TEXTS{ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE, "Redlich-Kister model, data space used so far",
                        REDLICH_KISTER_SPACE_NAMES};

/// The temperature stage of ordinal Q from its starts S; false after a failure.
bool temperature_stage(MODEL17_DATA& d, int q, int nspk, int ifirst, const SpaceCursors& s) {
    auto unary = [&](SpaceCursors& c, int magnetic, int pressure, int& status) {
        GUN3(ifirst, family_print_level(), family_listing_unit(), nspk, IDI217, IDR117, IDR217, model_temperature(),
             c.i2, c.r1, c.r2, pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)), pool_of(d.R2), status,
             IDIT17, IDIB17, IDRT17, IDRB17, c.it, c.ib, c.rt, c.rb, pool_of(std::as_const(d.IT)),
             pool_of(std::as_const(d.IB)), pool_of(d.RT), pool_of(d.RB), magnetic, IDIPV17, IDRPV17, c.ipv, c.rpv,
             pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure);
    };
    if (!family_temperature_stage(d, q, nspk, s, false, TEXTS, unary)) return false;
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), s.r2);
    return true;
}

}  // namespace

void GFEF17(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector XFRAC,
            SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    if (NTDEPK < GENERAL_LAYOUT) return model_routine_failed(OLDER_LAYOUT_FAILURE);
    NTDEPK -= 10;
    MODEL17_DATA& d = model_data_store().MODEL17;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    restart_assessment_position();
    const SpaceCursors s = cursors_after(d, q);
    // The end members carry no reference energy: a pure species has the
    // magnetic and pressure terms alone.
    if (!refresh_phase(
            temperature_changed() || rq.request == IOPT_UNARY_VALUES, rq, watched, d.L1(4, q), s.r2, NSPK, IFIRST, MU,
            MU0, XLOGCO, [&] { return temperature_stage(d, q, NSPK, IFIRST, s); },
            [&](int sp) { return d.R2(s.r2 + sp - 1); }, [](int) { return 0.0; },
            pure_solution_terms(d, s, NSPK, IFIRST, PRESSURE_FAILURE)))
        return;

    // The excess, magnetic and pressure terms (no reference term).
    double gm = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) = 0.0;
    int p_i1 = s.i1, p_r2 = s.r2 + NSPK;
    GSLBT4(NSPK, IFIRST, XFRAC, NSYS, IDI117, IDR217, p_i1, p_r2, 1, pool_of(std::as_const(d.I1)),
           pool_of(std::as_const(d.R2)), gm, MU);
    if (!solution_form_terms(false, NSPK, IFIRST, XFRAC, solution_term_data(d, s), gm, MU)) {
        listing_line(PRESSURE_FAILURE);
        return;
    }
    for (int k = 0; k < NSPK; ++k)
        if (d.R2(s.r2 + k) == 0.0) return model_routine_failed(ZERO_SIZE_FAILURE);
    // The ideal term over the size factors.
    double n = 0.0, s1 = 0.0, s2 = 0.0;
    for (int k = 0; k < NSPK; ++k) {
        const int i = IFIRST + k;
        const double r = d.R2(s.r2 + k);
        n += AMOUNT(i);
        s1 += AMOUNT(i) * XLOG(i) / r;
        s2 += XFRAC(i) / r;
    }
    GPH = n * gm + s1;
    for (int k = 0; k < NSPK; ++k) {
        const int i = IFIRST + k;
        const double r = d.R2(s.r2 + k);
        XLOGCO(i) = 1.0 / r;
        MU0(i) = MU(i) + gm - s2 + 1.0 / r;
        MU(i) = MU0(i) + XLOG(i) / r;
    }
}

}  // namespace kv
