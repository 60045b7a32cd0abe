/*
 * Computes the Gibbs energy over R T and the chemical potentials of one Redlich-Kister phase in
 * two stages that meet in the R2 pool. When the temperature has changed, the coefficients are
 * turned into plain values in R2; the composition stage then combines those values with amounts
 * and fractions, adds ideal mixing, and finishes with the magnetic and pressure-volume terms.
 * Cursors start one past the previous phase's end records and move on as blocks are read, so the
 * blocks must be visited in storage order. The R2 end record written here is where the next phase
 * begins.
 */
#include "models/ogfef04_redlich_kister_body.h"

#include <string>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/interaction_terms.h"
#include "models/magnetic_terms.h"
#include "models/model_routines.h"
#include "models/model_work.h"
#include "models/pressure_terms.h"
#include "models/solution_sums.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF4, ARRAY SIZE IN  R-K  MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF4, TEMPERATURE NOT IN ALLOWED RANGE";

/// Writes MESSAGE, sets the failure flag; false, for the caller to return.
bool fail(int unit, std::string_view message) {
    unit_line(unit, message);
    datafile_state().GFAIL = 1;
    return false;
}

// Unlike fail, this leaves GFAIL alone: the evaluation goes on with the values found outside the
// range.
void warn(int unit, std::string_view first, std::string_view second) {
    unit_line(unit, first);
    unit_line(unit, second);
}

/// Steps the I2 position over the unary count records of N species (each
/// its number of ranges r and r term counts).
void skip_unary_counts(DataPool<const std::int32_t> i2, int n, int& pos) {
    // A species with 2 ranges stores the words 2, c1, c2, so the step is 1 + 2 = 3.
    for (int s = 1; s <= n; ++s) pos += 1 + i2(pos);
}

/// The values at the temperature of forms 1 to 7 from the phase's start
/// positions; false after a failure (reported, GFAIL set).
bool evaluate_at_temperature(MODEL04_DATA& d, int form, int n, int first, double t, int print, int unit, int& p_i1,
                             int& p_i2, int& p_r1, int& p_r2) {
    const DataPool<const std::int32_t> i1 = pool_of(d.I1), i2 = pool_of(d.I2);
    const DataPool<const double> r1 = pool_of(d.R1);
    const DataPool<double> r2 = pool_of(d.R2);
    int status = 0;
    if (form == 1) {
        if (print >= 2) unit_line(unit, trace_header("Unary", t));
        const TemperaturePowers tp(t);
        NoIncrements none;
        for (int s = 1; s <= n; ++s) {
            // Form 1 stores a single term count per species, with no number of ranges in front.
            // skip_unary_counts must therefore not be run on it: a count of 6 would be taken for 6
            // ranges.
            const int k = i2(p_i2++);
            const double g = range_value(r1, p_r1, k, tp, false, none);
            // The room is checked before the store, so a full pool ends in GFAIL and not in a
            // write past IDR24.
            if (!r2.holds(p_r2, IDR24)) return fail(unit, ARRAY_SIZE_FAILURE);
            r2(p_r2++) = g;
            if (print >= 2) unit_line(unit, write_record("(I6,1P,E22.14)", {s, g}));
            p_r1 += range_length(k);
        }
        GBIN(print, unit, n, IDI14, IDI24, IDR14, IDR24, t, p_i1, p_i2, p_r1, p_r2, i1, i2, r1, r2, status);
        // Tested before the next call, because GTER reports through the same status variable and
        // starts from the positions GBIN leaves.
        if (status == TERMS_VALUES_FULL) return fail(unit, ARRAY_SIZE_FAILURE);
        GTER(print, unit, n, IDI14, IDI24, IDR14, IDR24, t, p_i1, p_i2, p_r1, p_r2, i1, i2, r1, r2, status);
        if (status == TERMS_VALUES_FULL) return fail(unit, ARRAY_SIZE_FAILURE);
        return true;
    }
    GUN2(first, print, unit, n, IDI24, IDR14, IDR24, t, p_i2, p_r1, p_r2, i2, r1, r2, status);
    if (status == TERMS_VALUES_FULL) return fail(unit, ARRAY_SIZE_FAILURE);
    // A species without any range has no value to go on with, so this fails, while the milder
    // status below only warns.
    if (status == TERMS_NO_RANGE) return fail(unit, TEMPERATURE_FAILURE);
    if (status > TERMS_OUT_OF_RANGE)
        warn(unit, " ***WARNING, at least one  R-K  substance evaluated", " outside temperature range");
    // Form 5 (read at the levels of its names mark) stores no limits around
    // the binary blocks.
    if (form < 4 || form == 5) {
        GBIN(print, unit, n, IDI14, IDI24, IDR14, IDR24, t, p_i1, p_i2, p_r1, p_r2, i1, i2, r1, r2, status);
    } else {
        GBIN2(print, unit, n, IDI14, IDI24, IDR14, IDR24, t, p_i1, p_i2, p_r1, p_r2, i1, i2, r1, r2, status);
        if (status == TERMS_OUT_OF_RANGE)
            warn(unit, " ***WARNING, at least one binary R-K term", " is out of temperature range");
    }
    if (status == TERMS_VALUES_FULL) return fail(unit, ARRAY_SIZE_FAILURE);
    // The split is not the one used for the binaries: form 5 takes GBIN above but GTER2 here.
    if (form < 4) {
        GTER(print, unit, n, IDI14, IDI24, IDR14, IDR24, t, p_i1, p_i2, p_r1, p_r2, i1, i2, r1, r2, status);
    } else {
        GTER2(print, unit, n, IDI14, IDI24, IDR14, IDR24, t, p_i1, p_i2, p_r1, p_r2, i1, i2, r1, r2, status);
        if (status == TERMS_OUT_OF_RANGE)
            warn(unit, " ***WARNING, at least one ternary R-K term", " is out of temperature range");
    }
    if (status == TERMS_VALUES_FULL) return fail(unit, ARRAY_SIZE_FAILURE);
    return true;
}

}  // namespace

// Fields go out in the order of the headings, hence LM as 3, 4, 1, 2. The last number of a line is
// the size of the end-record table up to phase q, counted as five entries a phase for L1 and LM
// and two for LPV: 15, 15 and 6 for q = 3.
void redlich_kister_data_space_report(int unit, const MODEL04_DATA& d, int q) {
    data_space_head(unit, "Redlich-Kister model, data space used so far", q);
    unit_line(unit, "      IDI14       IDI24       IDR14       IDR24       IDL14");
    unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
    unit_line(unit, "      IDRT4       IDRB4       IDIT4       IDIB4       IDLM4");
    unit_line(unit, write_list({d.LM(3, q), d.LM(4, q), d.LM(1, q), d.LM(2, q), 5 * q}));
    unit_line(unit, "      IDIPV4       IDRPV4        IDLPV4");
    unit_line(unit, write_list({d.LPV(1, q), d.LPV(2, q), 2 * q}));
}

// After a failed evaluation it returns with GFAIL at 1 and neither PHASE_G nor CHEM_POT written,
// so a caller has to test GFAIL before using them.
void OGFEF4(int MODE, int NSPEC_TOTAL, int NSPEC_PHASE, int PHASE_IN_MODEL, int& DATA_FORM, int FIRST_SPECIES,
            SpeciesVector AMOUNTS, SpeciesVector FRACTIONS, SpeciesVector LOG_FRACTIONS, double& PHASE_G,
            SpeciesVector CHEM_POT, SpeciesVector CHEM_POT_NONIDEAL, SpeciesVector MIXING_FACTOR) {
    DATAFILE_STATE& ds = datafile_state();
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    // Cleared ahead of every return, so even a mode 3 call resets the flag of an earlier failure.
    ds.GFAIL = 0;
    const bool offsets_only = MODE > 99;
    // MODE 105 becomes mode 5 with offsets_only set.
    const int mode = offsets_only ? MODE - 100 : MODE;
    if (mode == 3) return;
    // The reduced form goes back to the caller: 14 becomes 4, and a later call with 4 leaves it
    // alone.
    if (DATA_FORM > 9) DATA_FORM -= 10;
    const int form = DATA_FORM;
    const int n = NSPEC_PHASE;
    const int first = FIRST_SPECIES;
    const int q = PHASE_IN_MODEL;
    MODEL04_DATA& d = model_data_store().MODEL04;
    const double t = model_temperature();
    const double rt = RGAS * t;
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const DataPool<double> r2 = pool_of(d.R2);

    // Values at the temperature.
    if ((temperature_changed(t) && form != 0) || mode == 5) {
        int p_i1 = d.L1(1, q - 1) + 1, p_i2 = d.L1(2, q - 1) + 1, p_r1 = d.L1(3, q - 1) + 1;
        const int start_r2 = d.L1(4, q - 1) + 1;
        int p_r2 = start_r2;
        if (offsets_only && !watched) {
            // An unwatched phase that takes no part gets an empty stretch of R2: with a start of
            // 41 the end record becomes 40, and the next phase starts at 41 again.
            d.L1(4, q) = start_r2 - 1;
            return;
        }
        // Form 0 has no coefficients: its constants already stand in R2.
        if (form != 0) {
            if (!evaluate_at_temperature(d, form, n, first, t, print, unit, p_i1, p_i2, p_r1, p_r2)) return;
            // Reached only after a complete evaluation; a failure leaves the previous end record
            // in place.
            d.L1(4, q) = p_r2 - 1;
        }
        if (print >= 1) redlich_kister_data_space_report(unit, d, q);
        // Must precede the offsets-only return: a watched phase is evaluated for this copy even
        // when it takes no part.
        if (watched) copy_watched_values(ds.IPHASE_CUR, r2, start_r2);
        if (offsets_only) return;
        if (mode == 5) {
            // The unary values lead the phase's stretch of R2, one per species, and go out without
            // division by R T.
            for (int s = 0; s < n; ++s) CHEM_POT(first + s) = r2(start_r2 + s);
            return;
        }
    }
    if (offsets_only) return;

    // Composition part.
    const DataPool<const std::int32_t> i1 = pool_of(d.I1), i2 = pool_of(d.I2);
    // Fresh cursors are needed: those of the block above have run to the phase's end, and at an
    // unchanged temperature that block is skipped altogether.
    int p_r2 = d.L1(4, q - 1) + 1, p_i1 = d.L1(1, q - 1) + 1, p_i2 = d.L1(2, q - 1) + 1;
    int p_r1 = d.L1(5, q) + 1;
    int status = 0;
    if (form <= 1) {
        GSOL(RGAS, t, form, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, 0, p_i1, p_i2, p_r2, i1, i2, r2, PHASE_G,
             CHEM_POT, status);
    } else {
        // The unary values are already in R2, so their counts in I2 only have to be passed to
        // bring p_i2 to the records behind them.
        skip_unary_counts(i2, n, p_i2);
        if (form <= 3) {
            GSOL(RGAS, t, form, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, 0, p_i1, p_i2, p_r2, i1, i2, r2,
                 PHASE_G, CHEM_POT, status);
        } else {
            double g = 0.0;
            for (int s = 0; s < n; ++s) {
                const double v = r2(p_r2 + s);
                CHEM_POT(first + s) = v;
                g += AMOUNTS(first + s) * v;
            }
            PHASE_G = g / rt;
            // Moves past the unary values, so that GSLBT2 starts at the interaction values.
            p_r2 += n;
            GSLBT2(RGAS, t, form, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, p_i1, p_r2, i1, r2, PHASE_G,
                   CHEM_POT);
        }
    }
    // Ideal mixing with the logarithms the caller supplies.
    for (int s = first; s < first + n; ++s) {
        MIXING_FACTOR(s) = 1.0;
        // Saved before the logarithm goes in. This is final for forms 0 and 1; higher forms
        // overwrite it at the end, once the later terms are in CHEM_POT.
        CHEM_POT_NONIDEAL(s) = CHEM_POT(s);
        CHEM_POT(s) += LOG_FRACTIONS(s);
        PHASE_G += AMOUNTS(s) * LOG_FRACTIONS(s);
    }
    if (form <= 1) return;

    double amount = 0.0;
    for (int s = first; s < first + n; ++s) amount += AMOUNTS(s);
    TERM_WORK_VECTORS& w = term_work_vectors();
    const DataPool<double> dtc = pool_of(w.TC_PARTIALS), dbeta = pool_of(w.BETA_PARTIALS);
    if (form <= 3) {
        const DataPool<const double> r1 = pool_of(d.R1);
        // GSOL has left p_i1 on the magnetic flag word; zero means the phase has no magnetic data.
        if (i1(p_i1) != 0) {
            ++p_i1;
            const double p = r1(p_r1++);
            double sum_tc = 0.0, sum_beta = 0.0;
            // Form 0 makes GSOL read plain constants, here straight from R1. Both calls run on the
            // same cursors, so the order, first tc and then beta, is fixed by the storage.
            GSOL(RGAS, t, 0, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, 0, p_i1, p_i2, p_r1, i1, i2, r1, sum_tc,
                 dtc, status);
            GSOL(RGAS, t, 0, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, 0, p_i1, p_i2, p_r1, i1, i2, r1,
                 sum_beta, dbeta, status);
            // GSOL returns a sum over R T for the whole amount, as it does for an energy;
            // multiplying by rt and dividing by the amount restores the mean value. An empty phase
            // gets 0 instead of a division by zero.
            double tc = amount > 0.0 ? rt * sum_tc / amount : 0.0;
            double beta = amount > 0.0 ? rt * sum_beta / amount : 0.0;
            GMAG2(RGAS, t, first, n, 0, 0, amount, p, tc, beta, dtc, 0, dbeta, PHASE_G, CHEM_POT);
        }
    } else if (form != 5) {
        // Form 5 has no magnetic data; from form 4 on the magnetic sums read a
        // type code for every visited ternary.
        int p_it = d.LM(1, q - 1) + 1, p_ib = d.LM(2, q - 1) + 1, p_rt = d.LM(3, q - 1) + 1,
            p_rb = d.LM(4, q - 1) + 1;
        const DataPool<const std::int32_t> it = pool_of(d.IT), ib = pool_of(d.IB);
        const DataPool<const double> rtv = pool_of(d.RT), rbv = pool_of(d.RB);
        // The flag and p stand in IT and RT alone. IB and RB begin directly with their records, so
        // their cursors are not stepped, and a zero flag skips both sets.
        if (it(p_it) != 0) {
            const double p = rtv(p_rt);
            ++p_it;
            ++p_rt;
            double sum_tc = 0.0, sum_beta = 0.0;
            CLEAR_GFE_TERMS(RGAS, t, form, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, p_it, p_rt, it, rtv,
                            sum_tc, dtc, status);
            CLEAR_GFE_TERMS(RGAS, t, form, n, first, NSPEC_TOTAL, AMOUNTS, FRACTIONS, 0, 0, p_ib, p_rb, ib, rbv,
                            sum_beta, dbeta, status);
            // Without amount a phase of one species has its species' own values.
            auto phase_value = [&](double sum, DataPool<double> partials) {
                if (amount > 0.0) return rt * sum / amount;
                return n == 1 ? rt * partials(first) : 0.0;
            };
            double tc = phase_value(sum_tc, dtc);
            double beta = phase_value(sum_beta, dbeta);
            GMAG2(RGAS, t, first, n, 0, 0, amount, p, tc, beta, dtc, 0, dbeta, PHASE_G, CHEM_POT);
        }
        if (form >= 6) {
            int p_ipv = d.LPV(1, q - 1) + 1, p_rpv = d.LPV(2, q - 1) + 1;
            GPORV(RGAS, t, n, first, 0, AMOUNTS, FRACTIONS, 0, 0, p_ipv, p_rpv, pool_of(d.IPV), pool_of(d.RPV),
                  PHASE_G, CHEM_POT, 0);
        }
    }
    // The magnetic and pressure-volume terms have changed CHEM_POT since the first copy; taking
    // the logarithm out again leaves everything except ideal mixing.
    for (int s = first; s < first + n; ++s) CHEM_POT_NONIDEAL(s) = CHEM_POT(s) - LOG_FRACTIONS(s);
}

}  // namespace kv
