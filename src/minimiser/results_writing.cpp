/*
 * Copies the figures of the last calculation out of the live solver state into the record that the
 * listings read, and forwards listing requests to two functions registered from above. The record
 * is a snapshot: it follows the live state only when record_calculation_results runs again.
 * VUVUZODEDI_WRITE_RESULTS therefore refreshes it before it calls the listing, and lends the
 * listing its own print level for that one call.
 */
#include "minimiser/results_writing.h"

#include <algorithm>
#include <cmath>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"

namespace kv {

namespace {
// Both pointers are shared by the whole program and stay null until registered; the write
// functions test them on every call.
ResultsListing g_results_listing = nullptr;
SettingsListing g_settings_listing = nullptr;
}  // namespace

void set_results_listing(ResultsListing listing) { g_results_listing = listing; }
void set_settings_listing(SettingsListing listing) { g_settings_listing = listing; }

void record_calculation_results() {
    const ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const CALCULATION_STATE& st = calculation_state();
    const STAGE1_DATA& d = stage1_data();
    CALCULATION_RESULTS& r = calculation_results();
    r.LAST_STAGE = st.LAST_STAGE;
    r.IPRINT = d.TRACE_LEVEL;
    r.PRINT_STYLE = st.PRINT_STYLE;
    r.NEVAL_S1 = d.NEVAL_S1;
    r.ERRABS = a.ERRABS;
    r.ERRREL = a.ERRREL;
    r.NEVAL_S2 = st.NEVAL_S2;
    r.NRESID_S2 = st.NRES_S2;
    // Only class -1 gives the marker -1; every other class, 0 included, gives 1.
    r.TEMPERATURE_MARKER = cc.TEMPERATURE_CLASS == -1 ? -1 : 1;
    r.PRESSURE_MARKER = cc.PRESSURE_CLASS == -1 ? -1 : 1;
    r.GIBBS_ENERGY = system_gibbs_energy();
    r.REFERENCE_STATE_FLAG = st.REFERENCE_STATES_REQUESTED;

    // The component count must fit both the active system's tables and the record's. A negative
    // count becomes 0, so that the loops below do not run.
    const int nc = std::clamp(a.NUMBER_OF_COMPONENTS, 0, std::min(ACTIVE_SYSTEM::MAX_COMPONENTS,
                                                                   CALCULATION_RESULTS::MAX_COMPONENTS));
    const int ns = std::clamp(a.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    const int np = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    r.COMPONENT_COUNT = nc;
    r.INTERNAL_COMPONENT_COUNT = 0;
    for (int k = 1; k <= nc; ++k) {
        r.ROWCALC(k) = a.ROW_AMOUNT_FOUND(k);
        r.RECORDED_REFERENCE(k) = a.COMPONENT_REFERENCE_PHASE(k);
        // The search stops at the first species that contains the component. The sign of the
        // coefficient does not matter, and neither does whether the species is in play.
        int used = 0;
        for (int s = 1; s <= ns && used == 0; ++s)
            if (std::fabs(a.STOICHIOMETRY(s, k)) > 1e-15) used = 1;
        r.ACTIVE_SWITCH(k) = used;
    }

    // PHASE_G is held divided by R T, so this factor turns it back into an energy.
    const double rt = GAS_CONSTANT_VALUE * cc.CALC_TEMPERATURE;
    int first = 1;
    for (int j = 1; j <= np; ++j) {
        // The species of the phases lie one after another, and FIRST is where the current phase
        // starts. With 10 species and FIRST at 9, a count of 4 is cut to 2. As each count is cut
        // this way, FIRST never passes ns + 1 and the upper limit never falls below 0.
        const int count = std::clamp(a.PHASE_SPECIES_COUNT(j), 0, ns - first + 1);
        const int kind = a.PHASE_TYPE_CODE(j);
        r.PHASE_ENERGY(j) = rt * a.PHASE_G(j);
        r.PHASE_SHOWN(j) = a.PHASE_IN_PLAY(j) != 0 ? 1 : 0;
        // Molalities: moles per kg of the solvent, the phase's first species.
        const double solvent_kg = count > 0 ? a.SPECIES_AMOUNT(first) * 0.01801528 : 0.0;
        for (int s = first; s < first + count; ++s) {
            r.SPECIES_SHORT_NAME(s) = FText<10>(a.SPECIES_NAME(s).view());
            // A gas (kinds 2 and 3) holds its partial pressures over the
            // standard pressure already: the ideal gas's conversions after
            // the calculation turned its fractions into them.
            double c = a.SPECIES_MOLE_FRACTION(s);
            // In a phase of kind 6 the solvent itself shows 0. With 55.508 mol of solvent, about 1
            // kg, a solute of 0.1 mol shows 0.1. A solvent amount of 0 or less gives 0 instead of
            // a division.
            if (kind == 6) c = s == first ? 0.0 : (solvent_kg > 0.0 ? a.SPECIES_AMOUNT(s) / solvent_kg : 0.0);
            r.SPECIES_COMPOSITION(s) = c;
            // A one-species phase that stage 2 set aside (status -1) keeps
            // its row, with the activity of its driving value, as after stage 1.
            const bool set_aside = kind == 1 && a.SPECIES_STAGE_STATUS(s) == -1 && a.SPECIES_USABLE(s) != 0 &&
                                   a.SPECIES_DRIVING_VALUE(s) != 999.0;
            // The condition groups as (in play or set aside) ? 1 : 0, and the three listing
            // columns get the same flag.
            const int listed = a.SPECIES_IN_PLAY(s) != 0 || set_aside ? 1 : 0;
            for (int col = 1; col <= 3; ++col) r.SPECIES_LIST_FLAG(s, col) = listed;
        }
        // Moves on by the cut count, so that the next phase starts right after the species just
        // copied.
        first += count;
    }
}

void write_results_listing(int unit1, int unit2, int second_on) {
    if (g_results_listing == nullptr) {
        SET_ERROR(CALCULATION_NOT_BUILT_CODE, "PRNTNEW: the results listing is not available in this build");
        return;
    }
    g_results_listing(work_arrays().WORK.data(), WORK_ARRAYS::LWORK, unit1, unit2, second_on);
}

void write_settings_listing(int unit) {
    if (g_settings_listing == nullptr) {
        SET_ERROR(CALCULATION_NOT_BUILT_CODE,
                  "VUVUZODEDI_WRITE_INPUT: the settings listing is not available in this build");
        return;
    }
    g_settings_listing(unit);
}

void VUVUZODEDI_WRITE_RESULTS(int OPTION, bool RESULTS, bool SCREEN) {
    const bool screen = SCREEN && is_true(command_state().SCREEN_OUTPUT_ON);
    const int stage = calculation_state().LAST_STAGE, status = calculation_conditions().S1STATUS;
    // Leaves the record as it was when nothing is to be written: the copy below comes after this
    // test.
    if (!(RESULTS || screen) || (stage != 1 && stage != 2) || OPTION < -1 || (status != 0 && status != 6)) return;
    // Must come before the print level is changed: it copies TRACE_LEVEL into the record's IPRINT,
    // which would otherwise hold OPTION instead of the calculation's own level.
    record_calculation_results();
    STAGE1_DATA& d = stage1_data();
    const int saved = d.TRACE_LEVEL;
    d.TRACE_LEVEL = OPTION;
    const int screen_unit = calculation_conditions().CALC_SCREEN_UNIT;
    // With the results file wanted, the screen is the second unit and gets each line only if its
    // switch is 1. For the screen alone it is the first unit, and the switch is 0 so that no line
    // appears twice.
    if (RESULTS) write_results_listing(RESULTS_FILE(), screen_unit, screen ? 1 : 0);
    else write_results_listing(screen_unit, screen_unit, 0);
    d.TRACE_LEVEL = saved;
}

void NOTACT(int I, int F, int N, double& A) { PHASE_NOTIONAL_ACTIVITY(I, F, N, A); }

}  // namespace kv
