// GFEF22: the modified Pitzer model with pressure-dependent parameters
// (model 22): the model of GFEF19 in which every interaction parameter is
// X(T) + (P - P0) X'(T) (GBIN6, GTER5) and the phase's molar volume, a
// mole-fraction sum of the species' pressure-volume parameters, is
// integrated over pressure by the newer treatment (GPORV5):
//   G / RT = G^id / RT + G^ex / RT + n G_pv / RT,
//   mu_s / RT = mu_s^id / RT + ... + (G_pv + d_s) / RT.
// The parameters depend on the pressure, so they are evaluated at every
// call. The model-22 spaces hold one phase (the reader refuses a second).
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_refresh.h"
#include "models/model_routines.h"
#include "models/pitzer_aqueous_stage.h"
#include "models/pitzer_excess.h"
#include "models/pitzer_parameter_terms.h"
#include "models/pressure_terms.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF22, ARRAY SIZE IN modified PITZER MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF22, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view NO_CHARGES =
    " FAIL in GFEF22, must have charged species in Modified Debye-Huckel and modified Pitzer model";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in Redlich-Kister phase out of range";
constexpr std::string_view NO_WATER_PROPERTIES =
    " ***FAIL IN GFEF22, the water properties are undefined at this temperature and pressure";

/// The phase's starts: the index array from its last used position (the
/// charged-species flag and the model switch after it), the charges and
/// the unary records in R1, the values in R2, the magnetic and pressure data.
struct Starts {
    int i1_last, switch_at, list_last, i2, r1, unary_r1, r2, it, ib, rt, rb, ipv, rpv;
    bool charged;
};

Starts starts_of(const MODEL22_DATA& d, int q, int nspk) {
    const auto p = static_cast<std::size_t>(q - 1);
    Starts s{};
    s.i1_last = q == 1 ? 1 : d.L1(1, p) + 1;
    s.charged = d.I1(s.i1_last + 1) != 0;
    s.switch_at = s.i1_last + 2;
    s.list_last = s.switch_at;
    s.i2 = d.L1(2, p) + 1;
    s.r1 = d.L1(3, p) + 1;
    s.unary_r1 = s.r1 + (s.charged ? nspk : 0);
    s.r2 = d.L1(4, p) + 1;
    s.it = d.LM(1, p) + 1;
    s.ib = d.LM(2, p) + 1;
    s.rt = d.LM(3, p) + 1;
    s.rb = d.LM(4, p) + 1;
    s.ipv = d.LPV(1, p) + 1;
    s.rpv = d.LPV(2, p) + 1;
    return s;
}

/// The parameters at T and P into R2; false after a failure (reported).
bool evaluate_parameters(MODEL22_DATA& d, int q, int nspk, int ifirst, const Starts& s) {
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    const double dp = model_pressure() - PSTD;
    const DataPool<const std::int32_t> i1 = pool_of(std::as_const(d.I1)), i2 = pool_of(std::as_const(d.I2));
    const DataPool<const double> r1 = pool_of(std::as_const(d.R1));
    const DataPool<double> r2 = pool_of(d.R2);
    int it = s.it, ib = s.ib, rt = s.rt, rb = s.rb, ipv = s.ipv, rpv = s.rpv;
    const int magnetic = d.IT(it++);
    const int pressure = d.IPV(ipv++);
    if (magnetic != 0) ++rt;
    int p2 = s.i2, pr1 = s.unary_r1, pr2 = s.r2, status = 0;
    int va = 1, vf = 1, ve = 1, vb = 1;
    GUN3VISC(ifirst, print, unit, nspk, IDI222, IDR122, IDR222, t, p2, pr1, pr2, i2, r1, r2, status, IDIT22, IDIB22,
             IDRT22, IDRB22, it, ib, rt, rb, pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)), pool_of(d.RT),
             pool_of(d.RB), magnetic, IDIPV22, IDRPV22, ipv, rpv, pool_of(std::as_const(d.IPV)), pool_of(d.RPV),
             pressure, IDVISC22, IDVISC22, IDVISC22, IDVISC22, va, vf, ve, vb, pool_of(d.VA), pool_of(d.VF),
             pool_of(d.VE), pool_of(d.VB), d.VISC_SWITCH);
    if (status == TERMS_VALUES_FULL) return model_routine_failed(ARRAY_SIZE_FAILURE), false;
    if (status == TERMS_NO_RANGE) return model_routine_failed(TEMPERATURE_FAILURE), false;
    int p1 = s.list_last;
    auto walk = [&](int width, std::string_view what) {
        if (print >= 2) {
            unit_line(unit, "   " + std::string(what) +
                                " data coeffs evaluated at temperature = " + write_record("(F10.3)", {t}));
            unit_line(unit, "   " + std::string(what) +
                                " data coeffs evaluated at pressure (P-P0) = " + write_record("(1P,E15.7)", {dp}));
        }
        if (width == 3 && i1(++p1) == 0) return true;
        for (;;) {
            if (print >= 2) {
                RecordItems items;
                for (int k = 1; k <= width; ++k) items.emplace_back(i1(p1 + k));
                unit_line(unit, write_record(width == 2 ? "(2I5)" : "(3I5)", items));
            }
            const int first = i1(p1 + 1);
            p1 += width;
            if (first == 0) return true;
            if (width == 2)
                GBIN6(print, unit, IDI122, IDI222, IDR122, IDR222, t, dp, p1, p2, pr1, pr2, i1, i2, r1, r2, status);
            else
                GTER5(print, unit, IDI122, IDI222, IDR122, IDR222, t, dp, p1, p2, pr1, pr2, i1, i2, r1, r2, status);
            if (status == TERMS_VALUES_FULL) return model_routine_failed(ARRAY_SIZE_FAILURE), false;
        }
    };
    if (nspk >= 2 && !walk(2, "Binary")) return false;
    if (nspk >= 3 && !walk(3, "Ternary")) return false;
    d.L1(4, q) = pr2 - 1;
    if (print >= 1) {
        data_space_head(unit, "Modified Pitzer model new pressure, data space used so far", q);
        unit_line(unit, "      IDI122       IDI222       IDR122       IDR222       IDL122");
        unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
    }
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), s.r2);
    return true;
}

/// The pressure term of the phase at the fractions Y (J/mol) into G and DG.
bool pressure_term(MODEL22_DATA& d, const Starts& s, bool unary_only, int nsys, int nspk, int ifirst,
                   DataPool<const double> y, double& g, DataPool<double> dg) {
    int ipv = s.ipv, rpv = s.rpv;
    GPORV5(unary_only, RGAS, model_temperature(), nspk, ifirst, y, nsys, IDIPV22, IDRPV22, ipv, rpv,
           pool_of(std::as_const(d.IPV)), pool_of(std::as_const(d.RPV)), g, dg);
    if (datafile_state().GFAIL == 0) return true;
    listing_line(PRESSURE_FAILURE);
    return false;
}

}  // namespace

void GFEF22(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector XFRAC,
            SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_NOTHING || rq.request == IOPT_CONVERSIONS) return;
    restart_assessment_position();
    if (NTDEPK >= 10) NTDEPK -= 10;
    MODEL22_DATA& d = model_data_store().MODEL22;
    const int q = NIFTK;
    if (q != 1) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const Starts s = starts_of(d, q, NSPK);

    auto terms = [&](DataPool<const double> y, double& e, DataPool<double> work) {
        return pressure_term(d, s, true, NSYS, NSPK, IFIRST, y, e, work);
    };
    auto value = [&](int sp) { return d.R2(s.r2 + sp - 1); };
    if (!refresh_phase(
            NTDEPK != 0 || rq.request == IOPT_UNARY_VALUES, rq, watched, d.L1(4, q), s.r2, NSPK, IFIRST, MU, MU0,
            XLOGCO, [&] { return evaluate_parameters(d, q, NSPK, IFIRST, s); }, value, value, terms))
        return;

    // The ideal part on the mole-fraction scale.
    const double rt = RGAS * model_temperature();
    const double m_w = molality_factor();
    double n = 0.0;
    const double ideal =
        mole_fraction_ideal(NSPK, IFIRST, pool_of(std::as_const(d.R2)), s.r2, m_w, AMOUNT, XLOG, MU, n);
    // The pressure-volume part, its partial contributions in XLOGCO's slice.
    double gpv = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) XLOGCO(i) = 0.0;
    if (!pressure_term(d, s, false, NSYS, NSPK, IFIRST, XFRAC, gpv, XLOGCO)) return;
    // The excess part.
    double excess = 0.0;
    if (n != 0.0) {
        if (!s.charged) return model_routine_failed(NO_CHARGES);
        double aphi = 0.0;
        if (!debye_huckel_slope(d.I1(s.switch_at) != 0, NO_WATER_PROPERTIES, aphi)) return;
        const PitzerPhase phase{NSPK,          IFIRST,          pool_of(d.R1), s.r1 - 1,
                                pool_of(d.I1), s.list_last + 1, pool_of(d.R2), s.r2 + NSPK};
        excess = modified_pitzer_excess(phase, aphi, m_w, n, XFRAC, MU);
    }
    GPH = ideal + excess + n * gpv / rt;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        MU(i) += (gpv + XLOGCO(i)) / rt;
        MU0(i) = MU(i) - XLOG(i);
        XLOGCO(i) = 1.0;
    }
}

}  // namespace kv
