// GFEF3: the simple aqueous solution (model 3): the phase's first species
// is the solvent, every further species a solute on the molality scale; the
// solution is ideal-dilute, the solvent's activity taken to first order in
// the solute amounts:
//   solvent  mu_1 / RT = G_1 / RT - W / D,
//   solute   mu_s / RT = G_s / RT + ln m_w + XLOG_s,
// with W the solute amount, D = n_1 + c_0 (c_0 the solvent-amount offset of
// the file, SYSTEM_DEFINITION.AQUEOUS_OFFSET_AMOUNT) and m_w = 55.508682
// moles of solvent per kilogram (MODEL03.MOLALITY_FACTOR); for XLOG_s =
// ln(n_s / D) these are the potentials on the molality m_s = m_w n_s / D.
//
// Layout codes (NTDEPK less 10 when 10 or more) and the store MODEL03:
// 0 constants that the reader put into the cache R2 (never evaluated; IOPT
// 5 copies them); 1 four coefficients per species; 2 term counts in I2; 3
// and up unary records of the older evaluator (GUN2).
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF3, ARRAY SIZE IN AQUEOUS MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF3, TEMPERATURE NOT IN ALLOWED RANGE";

void data_space_report(int unit, const MODEL03_DATA& d, int q) {
    data_space_head(unit, "Aqueous model, data space used so far", q);
    unit_line(unit, "      IDI13       IDI23       IDR13       IDR23       IDL13");
    unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
}

}  // namespace

void GFEF3(int IOPT, int /*NSYS*/, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_NOTHING) return;
    MODEL03_DATA& d = model_data_store().MODEL03;
    if (rq.request == IOPT_CONVERSIONS) {
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) XFRAC(i) *= d.MOLALITY_FACTOR;
        return;
    }
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int code = NTDEPK;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const int start = d.L1(4, q - 1) + 1;
    const double t = model_temperature();
    const double rt = RGAS * t;

    if (unary_data_due(code, rq.request) || (code == 0 && temperature_changed())) {
        if (!rq.taking_part && !rq.holds_reference) {
            if (code != 0) d.L1(4, q) = start - 1;
            return;
        }
        const int print = system_definition().DEFAULT_PRINT_LEVEL;
        const int unit = RESULTS_FILE();
        // Form 0 keeps the constants the reader stored in the cache.
        if (code != 0) {
            int p_i2 = d.L1(2, q - 1) + 1, p_r1 = d.L1(3, q - 1) + 1, p_r2 = start, status = 0;
            if (code <= 2)
                simple_unary_values(code, print, unit, NSPK, IDR23, t, p_i2, p_r1, p_r2, pool_of(std::as_const(d.I2)),
                                    pool_of(std::as_const(d.R1)), pool_of(d.R2), status);
            else
                GUN2(IFIRST, print, unit, NSPK, IDI23, IDR13, IDR23, t, p_i2, p_r1, p_r2, pool_of(std::as_const(d.I2)),
                     pool_of(std::as_const(d.R1)), pool_of(d.R2), status);
            if (status == TERMS_VALUES_FULL) return model_routine_failed(ARRAY_SIZE_FAILURE);
            if (status == TERMS_NO_RANGE) return model_routine_failed(TEMPERATURE_FAILURE);
            d.L1(4, q) = p_r2 - 1;
        }
        if (print >= 1) data_space_report(unit, d, q);
        if (rq.holds_reference)
            reference_energies(
                NSPK, IFIRST, MU0, XLOGCO, [&](int s) { return d.R2(start + s - 1); },
                [](DataPool<const double>, double&, DataPool<double>) { return true; });
        if (!rq.taking_part) return;
        if (rq.request == IOPT_UNARY_VALUES)
            return copy_unary_values(NSPK, IFIRST, pool_of(std::as_const(d.R2)), start, MU);
    } else if (!rq.taking_part) {
        return;
    }

    double w = 0.0;
    for (int i = IFIRST + 1; i < IFIRST + NSPK; ++i) w += AMOUNT(i);
    const double solvent = AMOUNT(IFIRST) + system_definition().AQUEOUS_OFFSET_AMOUNT;
    const double mu1 = d.R2(start) / rt - w / solvent;
    MU(IFIRST) = MU0(IFIRST) = mu1;
    XLOGCO(IFIRST) = 0.0;
    GPH = solvent * mu1;
    const double ln_mw = std::log(d.MOLALITY_FACTOR);
    for (int s = 1; s < NSPK; ++s) {
        const int i = IFIRST + s;
        MU0(i) = d.R2(start + s) / rt + ln_mw;
        XLOGCO(i) = 1.0;
        MU(i) = MU0(i) + XLOG(i);
        GPH += AMOUNT(i) * MU(i);
    }
}

}  // namespace kv
