#include "models/model_dispatch.h"

#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

namespace {

/// The six vectors in the places of arguments 7, 8, 9, 11, 12 and 13 for
/// the phases that take no part, in the species numbering as read; what
/// they hold is never read after the call.
struct ABSENT_PHASE_VECTORS {
    static constexpr int LENGTH = SYSTEM_DEFINITION::MAX_SPECIES;
    Array1<double, LENGTH> AMOUNT{}, XFRAC{}, XLOG{}, MU{}, MU0{}, XLOGCO{};
};

ABSENT_PHASE_VECTORS& absent_phase_vectors() {
    static ABSENT_PHASE_VECTORS v;
    return v;
}

/// The copies a taking part phase of CLASS is evaluated as: 1 for a
/// positive class, 1 - class for -1 .. -10, -class - 9 below -10.
int copies_of(int cls) {
    if (cls > 0) return 1;
    return cls >= -10 ? 1 - cls : -cls - 9;
}

}  // namespace

void GFECLC(int IOPT, int NSYS, int NSPK, int MODEL, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    model_routine(MODEL)(IOPT, NSYS, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
}

bool phase_has_property_terms(int MODEL, int LAYOUT, bool VISCOSITY) {
    switch (MODEL) {
        case 4: return LAYOUT >= (VISCOSITY ? 19 : 20);
        case 15: return VISCOSITY && (LAYOUT == 9 || LAYOUT == 19);
        case 20: return VISCOSITY && LAYOUT == 19;
        default: return false;
    }
}

double imposed_driving_shift(int PHASE) {
    const MODEL_STATE& ms = model_state();
    if (!is_true(ms.DF_ON) || ms.DF_PHASE != PHASE) return 0.0;
    return ms.DF_SHIFT / (RGAS * model_temperature());
}

void GFECL(int IOPT, int NSYS, SpeciesVector AMOUNT, SpeciesVector XFRAC, SpeciesVector XLOG, double& GTOTAL,
           SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    const SYSTEM_DEFINITION& sd = system_definition();
    ACTIVE_SYSTEM& as = active_system();
    MODEL_STATE& ms = model_state();
    DATAFILE_STATE& ds = datafile_state();
    const double t = model_temperature();
    const bool store = IOPT == 0 || IOPT == 2;
    const bool trace = sd.DEFAULT_PRINT_LEVEL > 1 && temperature_changed();
    const bool shifts = is_true(ms.DF_ON);

    GTOTAL = 0.0;
    for (int i = 1; i <= NSYS; ++i) MU(i) = MU0(i) = XLOGCO(i) = 0.0;

    ABSENT_PHASE_VECTORS& v = absent_phase_vectors();
    const SpeciesVector a_amount = pool_of(v.AMOUNT), a_xfrac = pool_of(v.XFRAC), a_xlog = pool_of(v.XLOG),
                        a_mu = pool_of(v.MU), a_mu0 = pool_of(v.MU0), a_xlogco = pool_of(v.XLOGCO);
    int j = 1;           // active phase
    int ifirst = 1;      // active species
    int as_read = 1;     // species as read
    for (int k = 1; k <= sd.NUMBER_OF_PHASES; ++k) {
        ds.IPHASE_CUR = k;
        const int cls = sd.PHASE_CLASS(k);
        const int nspk_read = sd.PHASE_SPECIES_COUNT(k);
        const bool entry = j <= ACTIVE_SYSTEM::MAX_PHASES;
        if (cls == 0 || !entry || as.PHASE_IN_PLAY(j) == 0) {
            // Not taking part: the refresh when due and the reference energies.
            ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
            int ntdepk = sd.PHASE_DATA_FORMAT_TYPE(k);
            double g = 0.0;
            model_routine(sd.PHASE_MODEL_NUMBER(k))(IOPT + IOPT_NOT_TAKING_PART, sd.NUMBER_OF_SPECIES, nspk_read,
                                                   sd.PHASE_MODEL_ORDINAL(k), ntdepk, as_read, a_amount, a_xfrac,
                                                   a_xlog, g, a_mu, a_mu0, a_xlogco);
            if (ds.GFAIL != 0) return;
            if (cls != 0 && entry) {
                // A phase switched off owns all its copies' entries.
                for (int c = copies_of(cls); c > 0 && j <= ACTIVE_SYSTEM::MAX_PHASES; --c, ++j) {
                    ifirst += as.PHASE_SPECIES_COUNT(j);
                    if (store) as.PHASE_G(j) = 0.0;
                }
            }
        } else {
            for (int c = copies_of(cls); c > 0 && j <= ACTIVE_SYSTEM::MAX_PHASES; --c, ++j) {
                ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
                double g = 0.0;
                if (trace) unit_line(RESULTS_FILE(), " Phase name " + as.PHASE_NAME(j).str());
                const int nspk = as.PHASE_SPECIES_COUNT(j);
                int ntdepk = as.PHASE_DATA_FORMAT_TYPE(j);
                model_routine(as.PHASE_MODEL_NUMBER(j))(IOPT, NSYS, nspk, as.PHASE_MODEL_ORDINAL(j), ntdepk, ifirst,
                                                        AMOUNT, XFRAC, XLOG, g, MU, MU0, XLOGCO);
                if (ds.GFAIL != 0) return;
                if (const double shift = shifts ? imposed_driving_shift(k) : 0.0; shift != 0.0) {
                    for (int i = ifirst; i < ifirst + nspk; ++i) {
                        MU(i) += shift;
                        MU0(i) += shift;
                        g += shift * AMOUNT(i);
                    }
                }
                GTOTAL += g;
                ifirst += nspk;
                if (store) {
                    as.PHASE_G(j) = g;
                    if (is_true(ms.VISC_ON)) ms.PHASE_VISC(j) = ms.VISC_RESULT;
                    if (is_true(ms.ECOND_ON)) ms.PHASE_ECOND(j) = ms.ECOND_RESULT;
                }
            }
            ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
        }
        as_read += nspk_read;
    }
    ms.TEMP_LAST = t;
}

}  // namespace kv
