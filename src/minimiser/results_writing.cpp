#include "minimiser/results_writing.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {
ResultsListing g_results_listing = nullptr;
SettingsListing g_settings_listing = nullptr;
}  // namespace

void set_results_listing(ResultsListing listing) { g_results_listing = listing; }
void set_settings_listing(SettingsListing listing) { g_settings_listing = listing; }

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
    if (!(RESULTS || screen) || (stage != 1 && stage != 2) || OPTION < -1 || (status != 0 && status != 6)) return;
    STAGE1_DATA& d = stage1_data();
    const int saved = d.TRACE_LEVEL;
    d.TRACE_LEVEL = OPTION;
    const int screen_unit = calculation_conditions().CALC_SCREEN_UNIT;
    if (RESULTS) write_results_listing(RESULTS_FILE(), screen_unit, screen ? 1 : 0);
    else write_results_listing(screen_unit, screen_unit, 0);
    d.TRACE_LEVEL = saved;
}

void NOTACT(int I, int F, int N, double& A) { PHASE_NOTIONAL_ACTIVITY(I, F, N, A); }

}  // namespace kv
