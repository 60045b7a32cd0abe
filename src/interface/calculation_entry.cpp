/*
 * Guards the full equilibrium calculation with the start-up flag, recording an error instead of
 * running it; the preparation entry runs without that guard.
 */
#include "interface/calculation_entry.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"

namespace kv {

bool started_up_or_recorded() {
    if (is_true(command_state().INITIALISED_FLAG)) return true;
    SET_ERROR(NOT_INITIALISED_CODE, "KALVOR has not been successfully initialised");
    return false;
}

void COMPUTE_EQUILIBRIUM() {
    if (started_up_or_recorded()) SGMCC0();
}

void INITIALISE_VUVUZODEDI() {
    READM2();
    // A zero PROBLEM_FAILED leaves ERROR_CODE as it stood after READM2.
    if (calculation_conditions().PROBLEM_FAILED != 0) command_state().ERROR_CODE = PREPARATION_FAILED_STATUS;
}

}  // namespace kv
