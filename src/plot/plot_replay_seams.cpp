/*
 * Both functions ignore their arguments and only report failure, through the error store and
 * through ERROR_CODE.
 */
#include "plot/plot_replay_seams.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

void UTPLOT(std::int32_t UNIT, std::int32_t PLOT_SIZE_PERCENT) {
    (void)UNIT;
    (void)PLOT_SIZE_PERCENT;
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "UTPLOT: the replay of plot files is not available in this build");
    // Assigned after SET_ERROR, so the caller finds this code whatever that call left in
    // ERROR_CODE.
    command_state().ERROR_CODE = CALCULATION_NOT_BUILT_CODE;
}

void KALVOR_TRTOSQ(int INPUT_UNIT, int OUTPUT_UNIT) {
    (void)INPUT_UNIT;
    (void)OUTPUT_UNIT;
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              "KALVOR_TRTOSQ: the conversion of plot files is not available in this build");
    command_state().ERROR_CODE = CALCULATION_NOT_BUILT_CODE;
}

}  // namespace kv
