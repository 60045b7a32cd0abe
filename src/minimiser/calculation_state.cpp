#include "minimiser/calculation_state.h"

#include <memory>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/reference_equilibria.h"
#include "minimiser/reference_states.h"
#include "minimiser/warm_step.h"
#include "models/model_state.h"

namespace kv {

CALCULATION_STATE& calculation_state() {
    static CALCULATION_STATE s;
    return s;
}

void reset_calculation_state() {
    CALCULATION_STATE& s = calculation_state();
    std::destroy_at(&s);
    std::construct_at(&s);
    reset_warm_step();
}

void reset_calculation_for_new_system() {
    CALCULATION_STATE& s = calculation_state();
    s.STAGE1_CALL_COUNT = 0;
    s.S1METHOD = 2;
    equilib_constraints().IN_CONSTRAINT_EVAL = KV_FALSE;
    // References belong to the system they were made for: a kept one-mole
    // result or a record with code 0 would otherwise apply to the new one.
    reset_reference_records();
    reset_reference_equilibria();
    static constexpr REFERENCE_LIST INITIAL_REFERENCE_LIST{};
    restore_initial(reference_list(), INITIAL_REFERENCE_LIST);
    // An imposed driving force names a phase of the system it was set for.
    model_state().DF_ON = KV_FALSE;
    // The last result belongs to the system it was computed for.
    reset_warm_step();
}

void split_print_level(int P, int& PRINT_STYLE, int& IPRINT) {
    PRINT_STYLE = 0;
    if (P >= 74) PRINT_STYLE = 8;
    else if (P >= 4) PRINT_STYLE = (P + 6) / 10;  // 4..13 -> 1, ..., 64..73 -> 7
    IPRINT = P - 10 * PRINT_STYLE;
}

void calculation_screen_line(std::string_view line) {
    if (is_true(command_state().SCREEN_OUTPUT_ON)) unit_write_line(calculation_conditions().CALC_SCREEN_UNIT, line);
}

void set_component_amount_for_calculation(int c, double amount) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const std::int32_t inputs = cc.SUBSTANCE_INPUT_COUNT;
    SET_INIT_COMPONENT_AMOUNT(c, amount);
    cc.SUBSTANCE_INPUT_COUNT = inputs;
}

double system_gibbs_energy() {
    return calculation_state().LAST_STAGE == 2 ? stage2_data().GSYS : stage1_data().GFE;
}

void calculation_listing_line(std::string_view line) {
    if (const int unit = RESULTS_FILE(); unit > 0) unit_write_line(unit, line);
}

void calculation_listing_and_screen(std::string_view line) {
    calculation_listing_line(line);
    calculation_screen_line(line);
}

void calculation_message(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) calculation_listing_line(l);
    for (std::string_view l : lines) calculation_screen_line(l);
}

}  // namespace kv
