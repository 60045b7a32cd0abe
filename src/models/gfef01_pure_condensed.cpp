// GFEF1: the pure condensed model (model 1, and every phase whose model
// number lies outside 1..22). The Gibbs energy of a phase is the unary
// energy of its species at the temperature, with a magnetic and a pressure
// term where the layout code has them; there is no mixing term.
//
// Layout codes (NTDEPK less 10 when 10 or more) and the store MODEL01:
//   0      one constant per species, standing in R2 (the reader puts it there)
//   1      four coefficients per species in R1: c1 + c2 T + c3 T^2 + c4 T^3
//   2      per species a term count n in I2 and n coefficients in R1
//   3, 4   unary records (GUN2) in I2 / R1, then the older magnetic block in
//          I1 (its switch first) and R1 (after L1 field 5: the structure
//          factor, the critical-temperature and the moment data)
//   5, 6   unary records (GUN2); the magnetic data in IT / IB / RT / RB (the
//          switch in IT, the factor first in RT, per species a flag and a
//          value pair), for 6 the pressure data in IPV / RPV (the switch,
//          per species a count and value pairs)
//   7 +    unary records (GUN3, which also refreshes the working slots of
//          the value pairs), the same magnetic and pressure data, read in the
//          solution form (GMGTB4, GPORV4)
// The reader stores the magnetic and pressure values of forms 5 and up in
// pairs (the value as read, then the one in use), except those of form 6
// (single values), and no excess lists for model-1 phases: form 5 reads the
// first slot of each pair (nothing refreshes the second for it), and no form
// reads excess terms. Every phase owns NSPK entries of R2,
// at the positions the reader laid out; they are kept whether the phase
// takes part or not.
#include <algorithm>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/magnetic_terms.h"
#include "models/model_routines.h"
#include "models/model_work.h"
#include "models/pressure_terms.h"
#include "models/solution_sums.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF1, ARRAY SIZE TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF1, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in stoichiometric phase out of range";

/// The start of phase Q's data in every space of the model-1 store.
struct Starts {
    int i1, i2, r1, r2, it, ib, rt, rb, ipv, rpv;
    Starts(const MODEL01_DATA& d, int q)
        : i1(d.L1(1, q - 1) + 1), i2(d.L1(2, q - 1) + 1), r1(d.L1(3, q - 1) + 1), r2(d.L1(4, q - 1) + 1),
          it(d.LM(1, q - 1) + 1), ib(d.LM(2, q - 1) + 1), rt(d.LM(3, q - 1) + 1), rb(d.LM(4, q - 1) + 1),
          ipv(d.LPV(1, q - 1) + 1), rpv(d.LPV(2, q - 1) + 1) {}
};

/// The unary values at the temperature into R2 from S.r2; false after a failure.
bool unary_values(MODEL01_DATA& d, int code, int nspk, int ifirst, const Starts& s, int print, int unit) {
    if (code == 0) return true;
    int p_i2 = s.i2, p_r1 = s.r1, p_r2 = s.r2, status = 0;
    {
        if (code <= 2) {
            simple_unary_values(code, print, unit, nspk, IDR21, model_temperature(), p_i2, p_r1, p_r2,
                                pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)), pool_of(d.R2), status);
        } else if (code <= 6) {
            GUN2(ifirst, print, unit, nspk, IDI21, IDR11, IDR21, model_temperature(), p_i2, p_r1, p_r2,
                 pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)), pool_of(d.R2), status);
        } else {
            TAGGED_PARAMETER_STORE& tags = tag_store();
            const int k = datafile_state().IPHASE_CUR;
            if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.TAG_COUNT = tags.TAG_FIRST(k);
            const int magnetic = d.IT(s.it);
            const int pressure = d.IPV(s.ipv);
            int p_it = s.it + 1, p_ib = s.ib, p_rt = s.rt + (magnetic != 0 ? 1 : 0), p_rb = s.rb;
            int p_ipv = s.ipv + 1, p_rpv = s.rpv;
            GUN3(ifirst, print, unit, nspk, IDI21, IDR11, IDR21, model_temperature(), p_i2, p_r1, p_r2,
                 pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)), pool_of(d.R2), status, IDIT1, IDIB1,
                 IDRT1, IDRB1, p_it, p_ib, p_rt, p_rb, pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)),
                 pool_of(d.RT), pool_of(d.RB), magnetic, IDIPV1, IDRPV1, p_ipv, p_rpv,
                 pool_of(std::as_const(d.IPV)), pool_of(d.RPV), pressure);
        }
        if (status == TERMS_VALUES_FULL) {
            model_routine_failed(ARRAY_SIZE_FAILURE);
            return false;
        }
        if (status == TERMS_NO_RANGE) {
            model_routine_failed(TEMPERATURE_FAILURE);
            return false;
        }
    }
    return true;
}

void data_space_report(int unit, const MODEL01_DATA& d, int q) {
    data_space_head(unit, "Pure condensed model, data space used so far", q);
    unit_line(unit, "      IDI11       IDI21       IDR11       IDR21       IDL11");
    unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
    unit_line(unit, "      IDRT1       IDRB1       IDIT1       IDIB1       IDLM1");
    unit_line(unit, write_list({d.LM(3, q), d.LM(4, q), d.LM(1, q), d.LM(2, q), 5 * q}));
    unit_line(unit, "      IDIPV1       IDRPV1     IDLPV1");
    unit_line(unit, write_list({d.LPV(1, q), d.LPV(2, q), 2 * q}));
}

/// The amount-weighted sum of one magnetic property of forms 5 and 6 as
/// the reader stores them: per species a presence word (IPOS advances by
/// NSPK) and, when it is not 0, the value as read at RPOS (RPOS advances by
/// STRIDE: 2 over the value pairs of form 5, 1 over the values of form 6).
/// GSUM := sum of W(i) v(i) / (R T); DV(i) := v(i) / (R T).
void simple_magnetic_sum(int nspk, int ifirst, DataPool<const double> w, int stride, int& ipos, int& rpos,
                       DataPool<const std::int32_t> idat, DataPool<const double> rdat, double& gsum,
                       DataPool<double> dv) {
    const double rt = RGAS * model_temperature();
    double sum = 0.0;
    for (int s = 0; s < nspk; ++s) {
        const int i = ifirst + s;
        dv(i) = 0.0;
        if (idat(ipos + s) == 0) continue;
        const double v = rdat(rpos);
        rpos += stride;
        dv(i) = v / rt;
        sum += w(i) * v;
    }
    ipos += nspk;
    gsum = sum / rt;
}

/// The pressure term of form 6 as the reader stores it, divided by R T: the
/// switch at IDAT(IPOS) (0: nothing); per species a count c and c values;
/// the sums weighted by the fractions Y (the species' own values for one
/// species); then GPRVL with the total amount FAC. The reader stores no
/// excess data for a model-1 phase.
void simple_pressure_term(int nspk, int ifirst, double fac, DataPool<const double> y, int ipos, int rpos,
                        DataPool<const std::int32_t> idat, DataPool<const double> rdat, double& g,
                        DataPool<double> dg) {
    const int code = idat(ipos++);
    if (code == 0) return;
    TERM_WORK_VECTORS& w = term_work_vectors();
    constexpr int LD = TERM_WORK_VECTORS::LENGTH;
    const DataPool<double> d{w.PV_COLUMNS.data(), LD * 9};
    double s[9] = {};
    for (int k = 1; k <= 9; ++k)
        for (int i = ifirst; i < ifirst + nspk; ++i) d(i + (k - 1) * LD) = 0.0;
    for (int q = 0; q < nspk; ++q) {
        const int i = ifirst + q;
        const int c = idat(ipos + q);
        for (int k = 1; k <= c; ++k) {
            const double v = rdat(rpos++);
            if (k > 9) continue;
            d(i + (k - 1) * LD) = v;
            s[k - 1] += nspk == 1 ? v : y(i) * v;
        }
    }
    GPRVL(ifirst, nspk, 0, 0, fac, DataPool<const double>{s, 9}, d, LD, g, dg, code);
}

/// The phase value of a simple magnetic sum S (over R T) of N moles:
/// R T S / N; without amount the species' own value for one species (its
/// partial DV, times R T), else 0.
double simple_phase_value(double sum, double n, int nspk, int ifirst, DataPool<const double> dv, bool own_value) {
    const double rt = RGAS * model_temperature();
    if (n > 0.0) return rt * sum / n;
    return own_value && nspk == 1 ? rt * dv(ifirst) : 0.0;
}

/// The magnetic and pressure terms of codes 3 to 6 of phase Q, divided by
/// R T, added to G and DG, with the weights W (amounts) and fractions Y.
void simple_terms(const MODEL01_DATA& d, int q, int code, int nspk, int ifirst, int nsys, const Starts& s,
                  DataPool<const double> w, DataPool<const double> y, double& g, DataPool<double> dg) {
    const double t = model_temperature();
    double n = 0.0;
    for (int i = ifirst; i < ifirst + nspk; ++i) n += w(i);
    TERM_WORK_VECTORS& work = term_work_vectors();
    const DataPool<double> dtc = pool_of(work.TC_PARTIALS), dbeta = pool_of(work.BETA_PARTIALS);
    double sum_tc = 0.0, sum_beta = 0.0;
    if (code <= 4) {
        // The older magnetic block: its switch, then the structure factor
        // after the unary coefficients and the two simple sums.
        int p_i1 = s.i1;
        if (d.I1(p_i1++) == 0) return;
        int p_r1 = d.L1(5, q) + 1;
        int p_i2 = d.L1(2, q) + 1;
        int status = 0;
        const double p = d.R1(p_r1++);
        const DataPool<const std::int32_t> i1 = pool_of(d.I1), i2 = pool_of(d.I2);
        const DataPool<const double> r1 = pool_of(d.R1);
        GSOL(RGAS, t, 0, nspk, ifirst, nsys, w, y, 0, 0, 0, p_i1, p_i2, p_r1, i1, i2, r1, sum_tc, dtc, status);
        GSOL(RGAS, t, 0, nspk, ifirst, nsys, w, y, 0, 0, 0, p_i1, p_i2, p_r1, i1, i2, r1, sum_beta, dbeta, status);
        double tc = simple_phase_value(sum_tc, n, nspk, ifirst, dtc, false);
        double beta = simple_phase_value(sum_beta, n, nspk, ifirst, dbeta, false);
        GMAG2(RGAS, t, ifirst, nspk, 0, 0, n, p, tc, beta, dtc, 0, dbeta, g, dg);
        return;
    }
    if (d.IT(s.it) != 0) {
        int p_it = s.it + 1, p_ib = s.ib, p_rt = s.rt, p_rb = s.rb;
        const double p = d.RT(p_rt++);
        const int stride = code == 5 ? 2 : 1;
        simple_magnetic_sum(nspk, ifirst, w, stride, p_it, p_rt, pool_of(d.IT), pool_of(d.RT), sum_tc, dtc);
        simple_magnetic_sum(nspk, ifirst, w, stride, p_ib, p_rb, pool_of(d.IB), pool_of(d.RB), sum_beta, dbeta);
        double tc = simple_phase_value(sum_tc, n, nspk, ifirst, dtc, true);
        double beta = simple_phase_value(sum_beta, n, nspk, ifirst, dbeta, true);
        GMAG2(RGAS, t, ifirst, nspk, 0, 0, n, p, tc, beta, dtc, 0, dbeta, g, dg);
    }
    if (code == 6) simple_pressure_term(nspk, ifirst, n, y, s.ipv, s.rpv, pool_of(d.IPV), pool_of(d.RPV), g, dg);
}

}  // namespace

void GFEF1(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector /*XLOG*/, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int code = NTDEPK;
    MODEL01_DATA& d = model_data_store().MODEL01;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const Starts s(d, q);
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    const double rt = RGAS * t;

    // Values at the temperature; a form-0 phase has its constants already
    // and only refreshes its reference energies.
    if (unary_data_due(code, rq.request) || (code == 0 && temperature_changed())) {
        if (!rq.taking_part && !rq.holds_reference) return;
        if (!unary_values(d, code, NSPK, IFIRST, s, print, unit)) return;
        if (code != 0) d.L1(4, q) = s.r2 + NSPK - 1;
        if (print > 0) data_space_report(unit, d, q);
        if (rq.holds_reference) {
            // The pure species' own magnetic and pressure terms, read as its code reads them.
            auto terms = [&](DataPool<const double> y, double& e, DataPool<double> work) {
                if (code >= 7) {
                    if (solution_form_terms(true, NSPK, IFIRST, y, solution_term_data(d, s), e, work)) return true;
                    listing_line(PRESSURE_FAILURE);
                    return false;
                }
                if (code >= 3) {
                    double over_rt = 0.0;
                    simple_terms(d, q, code, NSPK, IFIRST, NSYS, s, y, y, over_rt, work);
                    e = over_rt * rt;
                }
                return true;
            };
            if (!reference_energies(NSPK, IFIRST, MU0, XLOGCO, [&](int sp) { return d.R2(s.r2 + sp - 1); }, terms))
                return;
        }
        if (!rq.taking_part) return;
        if (rq.request == IOPT_UNARY_VALUES)
            return copy_unary_values(NSPK, IFIRST, pool_of(std::as_const(d.R2)), s.r2, MU);
    } else if (!rq.taking_part) {
        return;
    }

    if (code < 7) {
        // The phase's first species alone.
        XFRAC(IFIRST) = 1.0;
        const double g = d.R2(s.r2);
        GPH = g * AMOUNT(IFIRST) / rt;
        MU(IFIRST) = g / rt;
        if (code >= 3) simple_terms(d, q, code, NSPK, IFIRST, NSYS, s, AMOUNT, XFRAC, GPH, MU);
        return;
    }
    // A mechanical mixture of all the species.
    XFRAC(IFIRST) = 1.0;
    double w = 0.0;
    for (int sp = 0; sp < NSPK; ++sp) w += XFRAC(IFIRST + sp) * d.R2(s.r2 + sp);
    for (int sp = 0; sp < NSPK; ++sp) MU(IFIRST + sp) = d.R2(s.r2 + sp) - w;
    double y = w;
    if (!solution_form_terms(true, NSPK, IFIRST, XFRAC, solution_term_data(d, s), y, MU)) {
        listing_line(PRESSURE_FAILURE);
        return;
    }
    double n = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        n += AMOUNT(i);
        MU(i) = (y + MU(i)) / rt;
    }
    GPH = n * y / rt;
}

}  // namespace kv
