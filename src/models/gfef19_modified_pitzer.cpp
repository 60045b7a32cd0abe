// GFEF19: the modified Pitzer model (model 19), the aqueous model of
// GFEF14 on the mole-fraction scale: every species, water included, mixes
// ideally by its mole fraction, the Pitzer excess is evaluated at the
// modified molalities m_s = M x_s and scaled by the phase amount:
//   mu_1 / RT = G_1 / RT + XLOG_1 + ...,  mu_s / RT = ln M + G_s / RT + XLOG_s + ...,
//   G^ex / RT = (n / M) (2 SG + DG + STHETA + SLAMBDA + SPSI).
// The Debye-Hueckel switch 0 takes A_phi = 0 (the other terms stay).
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/reader_tables.h"
#include "interface/system_state.h"
#include "models/model_refresh.h"
#include "models/model_routines.h"
#include "models/pitzer_aqueous_stage.h"

namespace kv {

namespace {

constexpr AqueousTexts TEXTS{" FAIL IN GFEF19, ARRAY SIZE IN modified PITZER MODEL TOO SMALL",
                             " ***FAIL IN GFEF19, TEMPERATURE NOT IN ALLOWED RANGE",
                             "Modified Pitzer model, data space used so far",
                             "      IDI119       IDI219       IDR119       IDR219       IDL119"};
constexpr std::string_view NO_CHARGES =
    " FAIL in GFEF19, must have charged species in Modified Debye-Huckel and modified Pitzer model";
constexpr std::string_view NO_WATER_PROPERTIES =
    " ***FAIL IN GFEF19, the water properties are undefined at this temperature and pressure";

}  // namespace

void GFEF19(int IOPT, int /*NSYS*/, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_NOTHING || rq.request == IOPT_CONVERSIONS) return;
    restart_assessment_position();
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int form = NTDEPK;
    MODEL19_DATA& d = model_data_store().MODEL19;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(TEXTS.array_size);
    const AqueousLayout a = aqueous_layout(d, q, form, NSPK);

    auto value = [&](int sp) { return d.R2(a.r2 + sp - 1); };
    if (!refresh_phase(
            unary_data_due(form, rq.request), rq, watched, d.L1(4, q), a.r2, NSPK, IFIRST, MU, MU0, XLOGCO,
            [&] { return aqueous_temperature_stage(d, q, a, NSPK, IFIRST, TEXTS); }, value, value, no_pure_terms))
        return;

    const double m_w = molality_factor();
    double n = 0.0;
    const double ideal =
        mole_fraction_ideal(NSPK, IFIRST, pool_of(std::as_const(d.R2)), a.r2, m_w, AMOUNT, XLOG, MU, n);
    double excess = 0.0;
    if (n != 0.0) {
        if (!a.charged) return model_routine_failed(NO_CHARGES);
        double aphi = 0.0;
        if (!debye_huckel_slope(d.I1(a.switch_at) != 0, NO_WATER_PROPERTIES, aphi)) return;
        excess = modified_pitzer_excess(aqueous_phase(d, a, NSPK, IFIRST), aphi, m_w, n, XFRAC, MU);
    }
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        MU0(i) = MU(i) - XLOG(i);
        XLOGCO(i) = 1.0;
    }
    GPH = ideal + excess;
}

}  // namespace kv
