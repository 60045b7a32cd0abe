#include "library/library_start.h"

#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "datafile/datafile_state.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "library/library_system.h"
#include "minimiser/problem_preparation.h"

namespace kv {

LIBRARY_STATE& library_state() {
    static LIBRARY_STATE s;
    return s;
}

void DEINITIALISE_KALVOR() {
    // A new start-up opens the databases of the list again: no entry may
    // be left pointing at a unit closed here.
    close_all_databases();
    clear_chosen_databases();
    int all = CLOSE_ALL_UNITS;
    FILE_OPEN(all, "");
    COMMAND_STATE& cs = command_state();
    cs.INITIALISED_FLAG = KV_FALSE;
    cs.ERROR_CODE = 0;
    // The units just closed must not be written again by a later start-up.
    mod_trace().LOG_UNIT = 0;
    datafile_state().DATAFILE_UNIT = 0;
    // The system of this run ends with it: a later start-up begins, as
    // the first one did, with no system and no conditions.
    reset_system_definition();
    reset_active_system();
    reset_calculation_conditions();
    reset_calculation_results();
    library_state() = LIBRARY_STATE{};
}

int LIBRARY_PREPARATION() {
    LIBRARY_STATE& l = library_state();
    // What a preparation builds is no longer the results of the last calculation.
    l.RESULTS_CURRENT = false;
    l.ACTIVE_STATE_CURRENT = false;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    if (system_data_read_or_recorded()) {
        const int failed = prepare_problem();
        if (failed == 0 && c.PROBLEM_FAILED == 0) {
            l.ACTIVE_STATE_CURRENT = true;
            ++l.PREPARATIONS;
        }
        return failed;
    }
    c.PROBLEM_FAILED = 1;
    c.S1STATUS = 1;
    c.IERR = 1;
    return 1;
}

void KV_SET_MODULE(const std::int32_t& MODULE) {
    COMMAND_STATE& cs = command_state();
    cs.MODULE_NUMBER = MODULE;
    cs.CALC_MODULE_NUMBER = MODULE;
}

}  // namespace kv
