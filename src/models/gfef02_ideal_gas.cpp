// GFEF2: the ideal gas (model 2): species mixing ideally at a given
// pressure or in a given volume. Each species has a unary Gibbs energy at
// the standard pressure, evaluated at a new temperature into the model-2
// cache (R2); the chemical potential adds the pressure term and the
// caller's logarithmic composition term.
//
// Layout codes (NTDEPK less 10 when 10 or more) and the store MODEL02:
//   0      one constant per species in R2 (the reader puts it there)
//   1      four coefficients per species in R1
//   2      per species a term count n in I2 and n coefficients in R1 (n = 0:
//          the species has no data: no standard or pressure term)
//   3 .. 5 unary records of the older evaluator (GUN2)
//   6 +    unary records with temperature ranges (GUN3: the ln T exponent,
//          the assessment's increments from the phase's first tag on)
// From code 5 on the phase's R1 data start with one charge slot per
// species, which the reader always writes.
#include <algorithm>
#include <cmath>
#include <string>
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
#include "models/model_routines.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF2, ARRAY SIZE IN GAS MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF2, TEMPERATURE NOT IN ALLOWED RANGE";
/// The largest species amount below this many amount tolerances makes the
/// converted volume or pressure undefined (with PV_UNDEF_ON).
constexpr double NO_GAS_TOLERANCES = 10.0;

/// IOPT 3: the fractions into partial pressures over the standard pressure
/// and the system volume (pressure given) or pressure (volume given).
void conversions(int nspk, int ifirst, DataPool<const double> amount, DataPool<double> xfrac) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double rt = RGAS * model_temperature();
    double sum = 0.0, largest = 0.0;
    for (int i = ifirst; i < ifirst + nspk; ++i) {
        sum += amount(i);
        largest = std::max(largest, amount(i));
    }
    const bool no_gas = nspk >= 1 && largest < NO_GAS_TOLERANCES * system_definition().HEADER_TOLERANCE &&
                        model_state().PV_UNDEF_ON == 1;
    if (!is_true(cc.PRESSURE_VOLUME_SWITCH)) {
        const double v = cc.CALC_GAS_VOLUME;
        for (int i = ifirst; i < ifirst + nspk; ++i) xfrac(i) = amount(i) * rt / (v * PSTD);
        cc.CALC_PRESSURE = no_gas ? UNDEFINED_MARK : sum * rt / v;
    } else {
        const double p = model_pressure();
        for (int i = ifirst; i < ifirst + nspk; ++i) xfrac(i) *= p / PSTD;
        cc.CALC_GAS_VOLUME = no_gas ? UNDEFINED_MARK : rt * sum / p;
    }
}

/// The start of the phase's data.
struct Starts {
    int i2, r1, r2;
};

/// The unary values at the temperature into R2 from S.r2; false after a failure.
bool unary_values(MODEL02_DATA& d, int code, int nspk, int ifirst, const Starts& s, int print, int unit) {
    const double t = model_temperature();
    const DataPool<double> cache = pool_of(d.R2);
    int p_i2 = s.i2, p_r1 = s.r1, p_r2 = s.r2, status = 0;
    if (code <= 2) {
        simple_unary_values(code, print, unit, nspk, IDR22, t, p_i2, p_r1, p_r2, pool_of(std::as_const(d.I2)),
                            pool_of(std::as_const(d.R1)), cache, status);
    } else if (code <= 5) {
        GUN2(ifirst, print, unit, nspk, IDI22, IDR12, IDR22, t, p_i2, p_r1, p_r2, pool_of(std::as_const(d.I2)),
             pool_of(std::as_const(d.R1)), cache, status);
    } else {
        TAGGED_PARAMETER_STORE& tags = tag_store();
        const int k = datafile_state().IPHASE_CUR;
        if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.TAG_COUNT = tags.TAG_FIRST(k);
        int none = 1;
        GUN3(ifirst, print, unit, nspk, IDI22, IDR12, IDR22, t, p_i2, p_r1, p_r2, pool_of(std::as_const(d.I2)),
             pool_of(std::as_const(d.R1)), cache, status, 0, 0, 0, 0, none, none, none, none, {}, {}, {}, {}, 0, 0,
             0, none, none, {}, {}, 0);
    }
    if (status == TERMS_VALUES_FULL) return model_routine_failed(ARRAY_SIZE_FAILURE), false;
    if (status == TERMS_NO_RANGE) return model_routine_failed(TEMPERATURE_FAILURE), false;
    return true;
}

void data_space_report(int unit, const MODEL02_DATA& d, int q) {
    data_space_head(unit, "Ideal gas model, data space used so far", q);
    unit_line(unit, "      IDI12       IDI22       IDR12       IDR22       IDL12");
    unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
}

}  // namespace

void GFEF2(int IOPT, int /*NSYS*/, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_NOTHING) return;
    if (rq.request == IOPT_CONVERSIONS) return conversions(NSPK, IFIRST, AMOUNT, XFRAC);
    if (NTDEPK >= 10) NTDEPK -= 10;
    const int code = NTDEPK;
    MODEL02_DATA& d = model_data_store().MODEL02;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    Starts s{d.L1(2, q - 1) + 1, d.L1(3, q - 1) + 1, d.L1(4, q - 1) + 1};
    if (code >= 5) s.r1 += NSPK;
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double rt = RGAS * model_temperature();

    if (unary_data_due(code, rq.request) || (code == 0 && temperature_changed())) {
        if (!rq.taking_part && !rq.holds_reference) {
            if (code != 0) d.L1(4, q) = s.r2 - 1;
            return;
        }
        if (code != 0) {
            if (!unary_values(d, code, NSPK, IFIRST, s, print, unit)) return;
            d.L1(4, q) = s.r2 + NSPK - 1;
        }
        if (print > 0) data_space_report(unit, d, q);
        const REFERENCE_LIST& refs = reference_list();
        for (int c = 1; c <= reference_count(); ++c) {
            const int s1 = refs.REF_SPECIES(c), s2 = refs.REF_SPECIES2(c);
            if (refs.REF_PHASE(c) != datafile_state().IPHASE_CUR || s1 < 1 || s1 > NSPK) continue;
            double g = d.R2(s.r2 + s1 - 1) / refs.REF_NU(c);
            if (s2 >= 1 && s2 <= NSPK) g += d.R2(s.r2 + s2 - 1) / refs.REF_NU2(c);
            set_reference_energy(c, g);
        }
        if (!rq.taking_part) return;
        if (rq.request == IOPT_UNARY_VALUES)
            return copy_unary_values(NSPK, IFIRST, pool_of(std::as_const(d.R2)), s.r2, MU);
    } else if (!rq.taking_part) {
        return;
    }

    // Composition part: the pressure term, the standard terms, the logarithms.
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const bool pressure_given = is_true(cc.PRESSURE_VOLUME_SWITCH);
    const double pi = pressure_given ? std::log(model_pressure() / PSTD) : std::log(rt / (cc.CALC_GAS_VOLUME * PSTD));
    GPH = 0.0;
    int p_i2 = s.i2;
    for (int sp = 0; sp < NSPK; ++sp) {
        const int i = IFIRST + sp;
        XLOGCO(i) = 1.0;
        const bool no_data = code == 2 && d.I2(p_i2++) == 0;
        MU0(i) = no_data ? 0.0 : d.R2(s.r2 + sp) / rt + pi;
        MU(i) = MU0(i) + XLOG(i);
        GPH += AMOUNT(i) * (pressure_given ? MU(i) : MU(i) - 1.0);
    }
}

}  // namespace kv
