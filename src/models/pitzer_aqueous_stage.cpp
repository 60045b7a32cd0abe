/*
 * Turns a phase's stored coefficients into values at the present temperature, and supplies two
 * terms computed from the model state: the ideal part of the Gibbs energy and the Debye-Hueckel
 * slope. The temperature stage walks integer lists in I1 and reads coefficients from R1, leaving
 * its results in R2. Failures are reported through model_routine_failed and returned as false.
 */
#include "models/pitzer_aqueous_stage.h"

#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "frame/user_variables.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_routines.h"
#include "models/pitzer_parameter_terms.h"
#include "models/unary_terms.h"
#include "models/water_properties.h"

namespace kv {

// The unary, binary and ternary steps share the cursors p2, pr1 and pr2, so each goes on where the
// one before stopped and their order must match the stored layout. A failure returns before L1(4,
// q) is set, with R2 possibly part filled.
template <typename Space>
bool aqueous_temperature_stage(Space& d, int q, const AqueousLayout& a, int nspk, int ifirst, const AqueousTexts& t) {
    constexpr auto D = Space::D;
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double temp = model_temperature();
    const DataPool<const std::int32_t> i1 = pool_of(std::as_const(d.I1)), i2 = pool_of(std::as_const(d.I2));
    const DataPool<const double> r1 = pool_of(std::as_const(d.R1));
    const DataPool<double> r2 = pool_of(d.R2);
    int p1 = a.list_at, p2 = a.i2, pr1 = a.unary_r1, pr2 = a.r2, status = 0;
    GUN4(ifirst, print, unit, nspk, D.IDI2, D.IDR1, D.IDR2, temp, p2, pr1, pr2, i2, r1, r2, status);
    if (status == TERMS_VALUES_FULL) return model_routine_failed(t.array_size), false;
    if (status == TERMS_NO_RANGE) return model_routine_failed(t.temperature), false;
    auto walk = [&](int width, std::string_view what, bool flag) {
        if (print >= 2) {
            unit_line(unit, "");
            unit_line(unit, "   " + std::string(what) +
                                " data coeffs evaluated at temperature = " + write_record("(F10.3)", {temp}));
        }
        // A zero flag means no ternary records follow; only that one entry is consumed, and this
        // counts as success.
        if (flag && i1(p1++) == 0) return true;
        for (;;) {
            if (print >= 2) {
                RecordItems items;
                for (int k = 0; k < width; ++k) items.emplace_back(i1(p1 + k));
                unit_line(unit, "");
                unit_line(unit, write_record(width == 2 ? "(2I5)" : "(3I5)", items));
            }
            // The closing record is stepped over at full width: a binary list ending in 0 0 uses
            // up both entries, which leaves p1 at the ternary flag.
            const int first = i1(p1);
            p1 += width;
            if (first == 0) return true;
            if (width == 2)
                GBIN4(print, unit, D.IDI1, D.IDI2, D.IDR1, D.IDR2, temp, p1, p2, pr1, pr2, i1, i2, r1, r2, status);
            else
                GTER4(print, unit, D.IDI1, D.IDI2, D.IDR1, D.IDR2, temp, p1, p2, pr1, pr2, i1, i2, r1, r2, status);
            if (status == TERMS_VALUES_FULL) return model_routine_failed(t.array_size), false;
        }
    };
    if (nspk >= 2 && !walk(2, "Binary", false)) return false;
    if (nspk >= 3 && !walk(3, "Ternary", true)) return false;
    // pr2 is the next free place, so the last one used is one less: at pr2 = 113 this stores 112.
    d.L1(4, q) = pr2 - 1;
    if (print >= 1) {
        data_space_head(unit, t.title, q);
        unit_line(unit, t.header);
        unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
    }
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), a.r2);
    return true;
}

template bool aqueous_temperature_stage(MODEL14_DATA&, int, const AqueousLayout&, int, int, const AqueousTexts&);
template bool aqueous_temperature_stage(MODEL19_DATA&, int, const AqueousLayout&, int, int, const AqueousTexts&);

// Returns the sum of amount times mu in units of R T. The first species gets no molality term;
// with a factor of 50 the others gain ln 50 = 3.912. xlog must be finite even at zero amount,
// since zero times infinity would make the sum NaN.
double mole_fraction_ideal(int nspk, int ifirst, DataPool<const double> values, int start, double molality_factor,
                           DataPool<const double> amount, DataPool<const double> xlog, DataPool<double> mu,
                           double& total) {
    const double rt = RGAS * model_temperature();
    const double ln_m = std::log(molality_factor);
    double g = 0.0;
    total = 0.0;
    for (int k = 0; k < nspk; ++k) {
        const int i = ifirst + k;
        mu(i) = (k == 0 ? 0.0 : ln_m) + values(start + k) / rt + xlog(i);
        g += amount(i) * mu(i);
        total += amount(i);
    }
    return g;
}

bool debye_huckel_slope(bool switch_on, std::string_view message, double& aphi) {
    aphi = switch_on ? DEBYE_HUCKEL_APHI(model_temperature(), model_pressure()) : 0.0;
    // The finiteness test is needed for NaN, which a comparison with zero lets through. Switched
    // off, the slope is 0 and passes.
    if (!std::isfinite(aphi) || aphi < 0.0) {
        model_routine_failed(message);
        return false;
    }
    if (temperature_changed()) PUTNUM("APHI", aphi);
    return true;
}

}  // namespace kv
