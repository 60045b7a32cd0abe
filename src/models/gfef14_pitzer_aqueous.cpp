// GFEF14: the aqueous solution of the Pitzer type (model 14): water (the
// phase's first species) as solvent, ions and neutral solutes on the
// molality scale m_s = M n_s / W, W the water amount with the water added
// (SYSTEM_DEFINITION.AQUEOUS_OFFSET_AMOUNT), M the molality factor:
//   water    mu_1 / RT = G_1 / RT - phi S / W,
//   solute   mu_s / RT = ln M + G_s / RT + XLOG_s + ln gamma_s,
//   G / RT = W mu_1^id / RT + sum n_s mu_s^id / RT + G^ex / RT,
// S the solute amount, phi the osmotic coefficient and gamma_s the activity
// coefficients of the Pitzer equations (pitzer_excess.h); XLOG_s =
// ln(n_s / W) makes them the potentials at the molalities.
#include <cmath>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/reader_tables.h"
#include "interface/system_state.h"
#include "models/model_refresh.h"
#include "models/model_routines.h"
#include "models/pitzer_aqueous_stage.h"

namespace kv {

namespace {

constexpr AqueousTexts TEXTS{
    " FAIL IN GFEF14, ARRAY SIZE IN PITZER MODEL TOO SMALL", " ***FAIL IN GFEF14, TEMPERATURE NOT IN ALLOWED RANGE",
    "Aqueous model, data space used so far", "      IDI114       IDI214       IDR114       IDR214       IDL114"};
constexpr std::string_view NO_CHARGES = " FAIL in GFEF14, must have charged species in Debye-Huckel and Pitzer model";
constexpr std::string_view NO_WATER_PROPERTIES =
    " ***FAIL IN GFEF14, the water properties are undefined at this temperature and pressure";

}  // namespace

void GFEF14(int IOPT, int /*NSYS*/, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_NOTHING) return;
    const double m_w = molality_factor();
    if (rq.request == IOPT_CONVERSIONS) {
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) XFRAC(i) *= m_w;
        return;
    }
    restart_assessment_position();
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int form = NTDEPK;
    MODEL14_DATA& d = model_data_store().MODEL14;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(TEXTS.array_size);
    const AqueousLayout a = aqueous_layout(d, q, form, NSPK);

    auto value = [&](int sp) { return d.R2(a.r2 + sp - 1); };
    if (!refresh_phase(
            unary_data_due(form, rq.request), rq, watched, d.L1(4, q), a.r2, NSPK, IFIRST, MU, MU0, XLOGCO,
            [&] { return aqueous_temperature_stage(d, q, a, NSPK, IFIRST, TEXTS); }, value, value, no_pure_terms))
        return;

    // The ideal part on the molality scale.
    const double rt = RGAS * model_temperature();
    double solutes = 0.0;
    for (int i = IFIRST + 1; i < IFIRST + NSPK; ++i) solutes += AMOUNT(i);
    const double water = AMOUNT(IFIRST) + system_definition().AQUEOUS_OFFSET_AMOUNT;
    const double g1 = d.R2(a.r2) / rt;
    MU(IFIRST) = water != 0.0 ? g1 - solutes / water : g1;
    double total = water * MU(IFIRST);
    const double ln_m = std::log(m_w);
    for (int k = 1; k < NSPK; ++k) {
        const int i = IFIRST + k;
        MU(i) = ln_m + d.R2(a.r2 + k) / rt + XLOG(i);
        total += AMOUNT(i) * MU(i);
    }
    // The excess part: with the Debye-Hueckel switch, solutes and water.
    double excess = 0.0;
    if (d.I1(a.switch_at) != 0 && solutes != 0.0 && water > 0.0) {
        if (!a.charged) return model_routine_failed(NO_CHARGES);
        double aphi = 0.0;
        if (!debye_huckel_slope(true, NO_WATER_PROPERTIES, aphi)) return;
        excess = molality_pitzer_excess(aqueous_phase(d, a, NSPK, IFIRST), aphi, m_w, water, solutes, AMOUNT, MU);
    }
    MU0(IFIRST) = MU(IFIRST);
    XLOGCO(IFIRST) = 0.0;
    for (int i = IFIRST + 1; i < IFIRST + NSPK; ++i) {
        MU0(i) = MU(i) - XLOG(i);
        XLOGCO(i) = 1.0;
    }
    GPH = total + excess;
}

}  // namespace kv
