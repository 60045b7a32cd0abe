#include "models/model_dispatch.h"

#include <algorithm>
#include <cstdint>

#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_values_key.h"
#include "models/redlich_kister_evaluation.h"

namespace kv {

namespace {

/// The layout code of a Redlich-Kister phase of the general layout without
/// property terms.
constexpr int PLAIN_REDLICH_KISTER = 18;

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

/// GFEF4's evaluation of such a call, without its prologue (the same results
/// and state: GFAIL cleared, the property results undefined).
inline void plain_redlich_kister(MODEL_STATE& ms, int q, int NSPK, int IFIRST, double t, SpeciesVector AMOUNT,
                                 SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU,
                                 SpeciesVector MU0, SpeciesVector XLOGCO) {
    datafile_state().GFAIL = 0;
    ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
    redlich_kister_evaluation(model_data_store().MODEL04, ms, q, PLAIN_REDLICH_KISTER - 10, NSPK, IFIRST, t, AMOUNT,
                              XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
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

namespace {

/// The G (in units of R T, the driving-force shift in) of each active entry
/// at its last evaluation by a whole-system pass: what a pass over a part of
/// the phases adds to its total in place of an entry it leaves out.
struct PASS_PHASE_ENERGIES {
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> G{};
};

PASS_PHASE_ENERGIES& pass_phase_energies() {
    static PASS_PHASE_ENERGIES e;
    return e;
}

/// The whole-system pass of GFECL; MARKS null evaluates every phase, else
/// see evaluate_marked_phases. True when no phase in play was left out.
bool whole_system_pass(int IOPT, int NSYS, SpeciesVector AMOUNT, SpeciesVector XFRAC, SpeciesVector XLOG,
                       double& GTOTAL, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO,
                       const std::int32_t* MARKS) {
    const SYSTEM_DEFINITION& sd = system_definition();
    ACTIVE_SYSTEM& as = active_system();
    static MODEL_STATE& ms = model_state();
    DATAFILE_STATE& ds = datafile_state();
    PASS_PHASE_ENERGIES& kept = pass_phase_energies();
    const double t = model_temperature();
    // A pass at a temperature other than TEMP_LAST, or after a change of the
    // parameters, evaluates every phase's values anew, unless nothing they
    // rest on changed since the last one did.
    const double temp_before = ms.TEMP_LAST;
    note_parameter_changes(ms);
    const bool refreshing = !(t == ms.TEMP_LAST) && !adopt_kept_values(t) &&
                            (IOPT == 0 || IOPT == 1 || IOPT == 2 || IOPT == IOPT_UNARY_VALUES);
    if (refreshing) begin_values_pass();
    const bool store = IOPT == 0 || IOPT == 2;
    const bool trace = sd.DEFAULT_PRINT_LEVEL > 1 && temperature_changed();
    const bool shifts = is_true(ms.DF_ON);
    // A pass that evaluates nothing anew runs the evaluation of the plain
    // Redlich-Kister phases directly: their routine would only evaluate.
    const bool direct = !refreshing && (IOPT == 0 || IOPT == 1 || IOPT == 2) && t == ms.TEMP_LAST;
    // Only such a pass leaves phases out: a refresh is due for every phase,
    // a traced pass names each one, and the property results are not kept.
    const bool part = MARKS != nullptr && direct && IOPT != 0 && !trace && !is_true(ms.VISC_ON) &&
                      !is_true(ms.ECOND_ON);
    bool left_out = false;
    const int rk_records = static_cast<int>(model_data_store().MODEL04.L1.records());

    GTOTAL = 0.0;
    // Species FIRST to FIRST + N - 1 (within NSYS) cleared.
    auto clear = [&](int first, int n) __attribute__((always_inline)) {
        const int count = std::min(first + n - 1, NSYS) - first + 1;
        if (count <= 0) return;
        std::fill_n(&MU(first), count, 0.0);
        std::fill_n(&MU0(first), count, 0.0);
        std::fill_n(&XLOGCO(first), count, 0.0);
    };
    if (!part) {
        clear(1, NSYS);
    } else {
        // Every active entry's species but those of the entries left out,
        // by runs (an entry's species follow those of the entries before
        // it); an entry out of play left unmarked is cleared by the walk.
        int first = 1, run = 1;
        for (int j = 1; j <= std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); ++j) {
            const int n = as.PHASE_SPECIES_COUNT(j);
            if (MARKS[j - 1] == 0) {
                clear(run, first - run);
                run = first + n;
            }
            first += n;
        }
        clear(run, NSYS - run + 1);
    }

    auto call = [&](const PassCall& c) __attribute__((always_inline)) {
        ds.IPHASE_CUR = c.phase;
        if (refreshing) values_pass_call(c);
        ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
        int ntdepk = c.layout;
        double g = 0.0;
        if (!c.taking_part) {
            // Not taking part: the refresh when due and the reference energies.
            ABSENT_PHASE_VECTORS& v = absent_phase_vectors();
            const SpeciesVector a_amount = pool_of(v.AMOUNT), a_xfrac = pool_of(v.XFRAC), a_xlog = pool_of(v.XLOG),
                                a_mu = pool_of(v.MU), a_mu0 = pool_of(v.MU0), a_xlogco = pool_of(v.XLOGCO);
            model_routine(c.model)(IOPT + IOPT_NOT_TAKING_PART, sd.NUMBER_OF_SPECIES, c.species, c.ordinal, ntdepk,
                                   c.first, a_amount, a_xfrac, a_xlog, g, a_mu, a_mu0, a_xlogco);
            return ds.GFAIL == 0;
        }
        const int j = c.entry, ifirst = c.first, nspk = c.species;
        if (part && MARKS[j - 1] == 0) {
            GTOTAL += kept.G(j);
            if (store) as.PHASE_G(j) = kept.G(j);
            left_out = true;
            return true;
        }
        if (trace) unit_line(RESULTS_FILE(), " Phase name " + as.PHASE_NAME(j).str());
        if (direct && c.model == 4 && c.layout == PLAIN_REDLICH_KISTER && c.ordinal >= 1 && c.ordinal <= rk_records)
            plain_redlich_kister(ms, c.ordinal, nspk, ifirst, t, AMOUNT, XFRAC, XLOG, g, MU, MU0, XLOGCO);
        else
            model_routine(c.model)(IOPT, NSYS, nspk, c.ordinal, ntdepk, ifirst, AMOUNT, XFRAC, XLOG, g, MU, MU0,
                                   XLOGCO);
        if (ds.GFAIL != 0) return false;
        if (const double shift = shifts ? imposed_driving_shift(c.phase) : 0.0; shift != 0.0) {
            for (int i = ifirst; i < ifirst + nspk; ++i) {
                MU(i) += shift;
                MU0(i) += shift;
                g += shift * AMOUNT(i);
            }
        }
        kept.G(j) = g;
        GTOTAL += g;
        if (store) {
            as.PHASE_G(j) = g;
            if (is_true(ms.VISC_ON)) ms.PHASE_VISC(j) = ms.VISC_RESULT;
            if (is_true(ms.ECOND_ON)) ms.PHASE_ECOND(j) = ms.ECOND_RESULT;
        }
        ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
        return true;
    };
    auto skip = [&](int j, int first, int n) __attribute__((always_inline)) {
        if (store) as.PHASE_G(j) = 0.0;
        if (part) clear(first, n);
    };
    if (!walk_pass(call, skip)) {
        if (refreshing) abandon_values_pass();
        ms.TEMP_LAST = temp_before;
        return !left_out;
    }
    ms.TEMP_LAST = t;
    ms.PASS_GENERATION = parameter_generation();
    if (refreshing) end_values_pass(t);
    return !left_out;
}

}  // namespace

void GFECL(int IOPT, int NSYS, SpeciesVector AMOUNT, SpeciesVector XFRAC, SpeciesVector XLOG, double& GTOTAL,
           SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    whole_system_pass(IOPT, NSYS, AMOUNT, XFRAC, XLOG, GTOTAL, MU, MU0, XLOGCO, nullptr);
}

bool evaluate_marked_phases(const std::int32_t* MARKS, int IOPT, int NSYS, SpeciesVector AMOUNT, SpeciesVector XFRAC,
                            SpeciesVector XLOG, double& GTOTAL, SpeciesVector MU, SpeciesVector MU0,
                            SpeciesVector XLOGCO) {
    return whole_system_pass(IOPT, NSYS, AMOUNT, XFRAC, XLOG, GTOTAL, MU, MU0, XLOGCO, MARKS);
}

}  // namespace kv
