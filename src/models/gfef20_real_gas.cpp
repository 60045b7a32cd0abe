// GFEF20: the real gas (model 20): a gas mixture whose species interact
// (Redlich-Kister excess), with magnetic terms, the pressure term of the
// newer treatment (GPORV5) and, in data form 19, the viscosity of the
// mixture:
//   G / RT = sum n_i ln x_i + N G_m / RT + N ln(P / P0),
//   mu_i / RT = (G_m + d_i) / RT + ln x_i + ln(P / P0),
// the ideal-gas pressure term in the potentials and in G alike, so that
// MU0 = mu_i / RT - ln x_i. A volume-dependent phase (pressure switch 2)
// needs the volume held fixed. Layout codes below 18 are the older
// Redlich-Kister layout in the model-4 store (OGFEF4).
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/magnetic_terms.h"
#include "models/mixture_viscosity.h"
#include "models/model_refresh.h"
#include "models/model_routines.h"
#include "models/ogfef04_redlich_kister_body.h"
#include "models/pressure_terms.h"
#include "models/solution_family_stage.h"
#include "models/solution_sums.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF20, ARRAY SIZE IN Real gas MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF20, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in Real Gas phase out of range";
constexpr std::string_view VOLUME_FAILURE = " ***FAIL IN GFEF20, Cannot set volume for nonideal gas";
constexpr std::string_view SPACE_NAMES[3] = {" IDI120       IDI220       IDR120       IDR220       IDL120",
                                             " IDRT20       IDRB20       IDIT20       IDIB20       IDLM20",
                                             "      IDIPV20       IDRPV20        IDLPV20"};
constexpr int GENERAL_LAYOUT = 18;
constexpr int KIND_VISCOSITY = 9;
constexpr int VOLUME_DEPENDENT = 2;

/// The phase's starts, with the list after the charged-species count and
/// the treatment switch and the unary records after the charges.
struct GasStarts {
    SpaceCursors s;
    int vsw, va, ve, vb, vf;
};

GasStarts gas_starts(const MODEL20_DATA& d, int q, int nspk) {
    GasStarts g{cursors_after(d, q), 0, 0, 0, 0, 0};
    const auto p = static_cast<std::size_t>(q - 1);
    if (d.I1(g.s.i1) != 0) g.s.r1 += nspk;
    g.s.i1 += 2;
    g.vsw = d.LVISC(1, p) + 1;
    g.va = d.LVISC(2, p) + 1;
    g.ve = d.LVISC(3, p) + 1;
    g.vb = d.LVISC(4, p) + 1;
    g.vf = d.LVISC(5, p) + 1;
    return g;
}

/// The magnetic and pressure terms (J/mol) of the pure species the unit
/// composition Y stands for, with the work vector WORK; false when the
/// pressure term failed (its message written).
bool pure_species_terms(MODEL20_DATA& d, const SpaceCursors& s, int nspk, int ifirst, DataPool<const double> y,
                        double& e, DataPool<double> work) {
    int it = s.it, ib = s.ib, rt = s.rt, rb = s.rb;
    GMGTB4(true, 0, 0, nspk, ifirst, y, 0, 0, 0, 0, 0, it, ib, rt, rb, pool_of(std::as_const(d.IT)),
           pool_of(std::as_const(d.IB)), pool_of(std::as_const(d.RT)), pool_of(std::as_const(d.RB)), e, work);
    int ipv = s.ipv, rpv = s.rpv;
    GPORV5(true, RGAS, model_temperature(), nspk, ifirst, y, 0, IDIPV20, IDRPV20, ipv, rpv,
           pool_of(std::as_const(d.IPV)), pool_of(std::as_const(d.RPV)), e, work);
    if (datafile_state().GFAIL == 0) return true;
    listing_line(PRESSURE_FAILURE);
    return false;
}

const FamilyTexts TEXTS{ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE, "Real GAS model, data space used so far", SPACE_NAMES};

bool temperature_stage(MODEL20_DATA& d, int q, int kind, int nspk, int ifirst, const GasStarts& g) {
    auto unary = [&](SpaceCursors& c, int magnetic, int pressure, int& status) {
        const int print = family_print_level(), unit = family_listing_unit();
        const double t = model_temperature();
        if (kind != KIND_VISCOSITY) {
            GUN3(ifirst, print, unit, nspk, IDI220, IDR120, IDR220, t, c.i2, c.r1, c.r2, pool_of(std::as_const(d.I2)),
                 pool_of(std::as_const(d.R1)), pool_of(d.R2), status, IDIT20, IDIB20, IDRT20, IDRB20, c.it, c.ib, c.rt,
                 c.rb, pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)), pool_of(d.RT), pool_of(d.RB),
                 magnetic, IDIPV20, IDRPV20, c.ipv, c.rpv, pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure);
            return;
        }
        int va = g.va, vf = g.vf, ve = g.ve, vb = g.vb;
        GUN3VISC(ifirst, print, unit, nspk, IDI220, IDR120, IDR220, t, c.i2, c.r1, c.r2, pool_of(std::as_const(d.I2)),
                 pool_of(std::as_const(d.R1)), pool_of(d.R2), status, IDIT20, IDIB20, IDRT20, IDRB20, c.it, c.ib, c.rt,
                 c.rb, pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)), pool_of(d.RT), pool_of(d.RB),
                 magnetic, IDIPV20, IDRPV20, c.ipv, c.rpv, pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure,
                 IDVISC20, IDVISC20, IDVISC20, IDVISC20, va, vf, ve, vb, pool_of(d.VA), pool_of(d.VF), pool_of(d.VE),
                 pool_of(d.VB), d.VSW(g.vsw));
    };
    return family_temperature_stage(d, q, nspk, g.s, false, TEXTS, unary);
}

/// The watched values of the phase: per watched entry with a species
/// position p, (G_p + the pure species' magnetic and pressure terms) /
/// scale. Y and WORK are the phase's slices of two vectors used as work.
bool watched_values(MODEL20_DATA& d, const SpaceCursors& s, int nspk, int ifirst, SpeciesVector y,
                    SpeciesVector work) {
    WATCH_LIST& w = model_state().WATCHED;
    const int iphase = datafile_state().IPHASE_CUR;
    for (int k = 1; k <= w.COUNT && k <= WATCH_LIST::MAX_ENTRIES; ++k) {
        const int p = w.POSITION(k);
        if (w.PHASE(k) != iphase || p < 1 || p > nspk) continue;
        for (int i = ifirst; i < ifirst + nspk; ++i) y(i) = work(i) = 0.0;
        y(ifirst + p - 1) = 1.0;
        double e = 0.0;
        if (!pure_species_terms(d, s, nspk, ifirst, DataPool<const double>(y), e, work)) return false;
        const double scale = w.SCALE(k) != 0.0 ? w.SCALE(k) : 1.0;
        w.VALUE_1(k) = w.VALUE_2(k) = (d.R2(s.r2 + p - 1) + e) / scale;
    }
    for (int i = ifirst; i < ifirst + nspk; ++i) y(i) = work(i) = 0.0;
    return true;
}

}  // namespace

void GFEF20(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector XFRAC,
            SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    GPH = 0.0;
    if (NTDEPK < GENERAL_LAYOUT) {
        OGFEF4(IOPT, NSYS, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
        return;
    }
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    NTDEPK -= 10;
    const int kind = NTDEPK;
    MODEL20_DATA& d = model_data_store().MODEL20;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    restart_assessment_position();
    MODEL_STATE& ms = model_state();
    ms.VISC_RESULT = UNDEFINED_MARK;
    const GasStarts g = gas_starts(d, q, NSPK);
    const SpaceCursors& s = g.s;

    auto stage = [&] {
        return temperature_stage(d, q, kind, NSPK, IFIRST, g) &&
               (!watched || watched_values(d, s, NSPK, IFIRST, MU0, XLOGCO));
    };
    auto terms = [&](DataPool<const double> y, double& e, DataPool<double> work) {
        return pure_species_terms(d, s, NSPK, IFIRST, y, e, work);
    };
    auto value = [&](int sp) { return d.R2(s.r2 + sp - 1); };
    if (!refresh_phase(temperature_changed() || rq.request == IOPT_UNARY_VALUES, rq, watched, d.L1(4, q), s.r2, NSPK,
                       IFIRST, MU, MU0, XLOGCO, stage, value, value, terms))
        return;

    // The reference and excess terms, the magnetic and pressure terms (J/mol).
    double gm = 0.0;
    int p_i1 = s.i1, p_r2 = s.r2;
    GSOL4(NSPK, IFIRST, XFRAC, NSYS, IDI120, IDR220, p_i1, p_r2, pool_of(std::as_const(d.I1)),
          pool_of(std::as_const(d.R2)), gm, MU);
    int it = s.it, ib = s.ib, rt = s.rt, rb = s.rb;
    GMGTB4(false, 0, 0, NSPK, IFIRST, XFRAC, 0, 0, 0, 0, 0, it, ib, rt, rb, pool_of(std::as_const(d.IT)),
           pool_of(std::as_const(d.IB)), pool_of(std::as_const(d.RT)), pool_of(std::as_const(d.RB)), gm, MU);
    int ipv = s.ipv, rpv = s.rpv;
    GPORV5(false, RGAS, model_temperature(), NSPK, IFIRST, XFRAC, NSYS, IDIPV20, IDRPV20, ipv, rpv,
           pool_of(std::as_const(d.IPV)), pool_of(std::as_const(d.RPV)), gm, MU);
    if (ds.GFAIL != 0) {
        listing_line(PRESSURE_FAILURE);
        return;
    }
    if (kind == KIND_VISCOSITY && is_true(ms.VISC_ON) && d.VSW(g.vsw) != 0)
        ms.VISC_RESULT = mixture_viscosity(d.VSW(g.vsw), NSPK, IFIRST, AMOUNT, pool_of(d.VA), g.va, pool_of(d.VE), g.ve,
                                           pool_of(d.VF), g.vf, pool_of(d.VB), g.vb);
    const double rt_ = RGAS * model_temperature();
    const double ln_p = std::log(model_pressure() / PSTD);
    double n = 0.0, ideal = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        n += AMOUNT(i);
        MU(i) = (gm + MU(i)) / rt_;
        XLOGCO(i) = 1.0;
        MU0(i) = MU(i) + ln_p;
        MU(i) += XLOG(i);
        ideal += AMOUNT(i) * XLOG(i);
    }
    GPH = ideal + n * gm / rt_;
    if (d.IPV(s.ipv) == VOLUME_DEPENDENT && is_true(calculation_conditions().PRESSURE_VOLUME_SWITCH))
        return model_routine_failed(VOLUME_FAILURE);
    // The potentials and G hold the pressure term as MU0 does: a gas at P is
    // not the gas at P0, and mu = MU0 + ln x whatever the caller reads.
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) += ln_p;
    GPH += n * ln_p;
}

}  // namespace kv
