/*
 * Writes the problem settings that precede a calculation: stages, starting point, an optional
 * required sum, then the system itself. The flag for saved previous values picks between the full
 * listing, which is followed by saving the settings, and a list of changes against them. A unit of
 * 0 or below, or a silenced screen, ends the call before anything is written or saved.
 */
#include "modules/listing/settings_listing.h"

#include "frame/command_state.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/listing/listing_output.h"
#include "modules/listing/state_listing.h"

namespace kv {

namespace {

// The minus switch counts only while the new switch is on; with new off the answer is STAGE_1=OLD
// whatever the minus switch holds.
const char* stage1_option() {
    const OPTION_SWITCHES& o = option_switches();
    if (!is_true(o.STAGE_1_NEW)) return "STAGE_1=OLD";
    return is_true(o.STAGE_1_MINUS) ? "STAGE_1=MINUS" : "STAGE_1=NEW";
}

}  // namespace

void VUVUZODEDI_WRITE_INPUT(const std::int32_t& UNIT) {
    if (UNIT <= 0) return;
    if (UNIT == SCREEN && !is_true(command_state().SCREEN_OUTPUT_ON)) return;
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    // The listings fetch their headings through the global error code; the
    // listing is no failure, so the caller's code comes back.
    const std::int32_t kept_code = command_state().ERROR_CODE;
    write_layout(UNIT, "(//,A)", {" *** PROBLEM settings ***"});
    write_layout(UNIT, "(1X,A,I0,3X,A)", {"Stages required      : ", STAGES_REQUIRED(), stage1_option()});
    write_layout(UNIT, "(1X,A,I0)", {"Initial point option : ", INIT_POINT_OPTION()});
    if (!is_true(UNDEFINED(cc.REQUIRED_SUM)))
        write_layout(UNIT, "(1X,A,G14.6)", {"Required sum of component values : ", cc.REQUIRED_SUM});

    if (!is_true(calculation_results().PREVIOUS_VALUES_SAVED)) {
        // At print level -1 the conditions alone.
        const LOGICAL all = cc.PRINT_LEVEL == -1 ? KV_FALSE : KV_TRUE;
        const SectionSwitches sections = {all, all, all, all, all, KV_TRUE};
        LISTOU(UNIT, sections);
        // Saving comes after the unit checks and the full listing, so a call that returned early
        // leaves the saved state untouched.
        VUVUZODEDI_SAVE_SYSTEM_OPTIONS();
    } else {
        write_free(UNIT, {"Changes only listed under components/phases/substances"});
        const SectionSwitches sections = {KV_TRUE, KV_TRUE, KV_TRUE, KV_TRUE, KV_TRUE, KV_TRUE};
        LISTOUDIFF(UNIT, sections);
    }
    command_state().ERROR_CODE = kept_code;
}

}  // namespace kv
