#include "mapping/applications/driving_force.h"

#include <cmath>
#include <string>

#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/equilibrium_energies.h"
#include "models/model_state.h"

namespace kv {

namespace {

bool defined(double x) { return !is_true(UNDEFINED(x)); }

/// The last equilibrium can be used: calculation status 0 or 6.
bool equilibrium_usable() {
    const int s = calculation_conditions().S1STATUS;
    return s == 0 || s == 6;
}

/// Records why PHASE cannot be searched: outside the loaded system, or
/// classified absent, which leaves it no active entry (known before any
/// calculation); after a calculation, no entry in its phase map.
bool phase_has_entry_or_recorded(int phase, bool after_calculation) {
    const std::string head = " CALC_DRIVING_FORCE: phase " + std::to_string(phase);
    if (phase < 1 || phase > INIT_NO_OF_PHASES()) {
        SET_ERROR(BAD_PHASE_STATUS, head + " is not a phase of the system");
        return false;
    }
    if (PHASE_CLASS(phase) == 0 || (after_calculation && PHASE_INIT_TO_ACT(phase) <= 0)) {
        SET_ERROR(ABSENT_PHASE_STATUS, head + " has no active entry");
        return false;
    }
    return true;
}

/// Amount (mol) of PHASE at the last equilibrium: its species in its active
/// phase and in the miscibility-gap copies that follow it in the active
/// numbering. Undefined when an amount cannot be had.
double phase_amount(int phase) {
    const int first = PHASE_INIT_TO_ACT(phase);
    if (first <= 0) return UNDEFINED_VALUE();
    const ACTIVE_SYSTEM& as = active_system();
    const int n = ACT_NO_OF_PHASES();
    double amount = 0.0;
    for (int a = first; a <= n && as.PHASE_ACT_TO_INIT(a) == phase; ++a) {
        const double m = MOLES_OF_SPECIES_IN_PHASE(a, 2);
        if (!defined(m)) return UNDEFINED_VALUE();
        amount += m;
    }
    return amount;
}

}  // namespace

void IMPOSE_DRIVING_FORCE(const std::int32_t& PHASE, const double& VALUE, std::int32_t& STATUS) {
    if (PHASE == 0) {
        STATUS = 1;
        return;
    }
    MODEL_STATE& ms = model_state();
    ms.DF_ON = KV_TRUE;
    ms.DF_PHASE = PHASE;
    ms.DF_SHIFT = VALUE;
    STATUS = 0;
}

void CALC_DRIVING_FORCE(const std::int32_t& PHASE, double& DRIVING_FORCE, double& PRESENT_BOUND,
                        double& ABSENT_BOUND, std::int32_t& STATUS) {
    SET_TO_UNDEFINED(DRIVING_FORCE);
    SET_TO_UNDEFINED(PRESENT_BOUND);
    SET_TO_UNDEFINED(ABSENT_BOUND);
    STATUS = 1;
    // Nothing is computed for a phase that cannot take part.
    if (!started_up_or_recorded() || !phase_has_entry_or_recorded(PHASE, false)) return;

    MODEL_STATE& ms = model_state();
    ms.DF_PHASE = PHASE;
    ms.DF_ON = KV_FALSE;
    SET_PRINT_LEVEL(-3);
    COMPUTE_EQUILIBRIUM();
    if (!equilibrium_usable() || !phase_has_entry_or_recorded(PHASE, true)) return;
    const double g = SYSTEM_GIBBS_ENERGY();
    double amount = phase_amount(PHASE);
    if (!defined(g) || !defined(amount)) return;
    const double g0 = std::fabs(g);

    double present = UNDEFINED_VALUE(), absent = UNDEFINED_VALUE();
    if (amount == 0.0) absent = 0.0;
    else present = 0.0;
    double value = 0.0;
    if (amount < DRIVING_FORCE_LOWER_AMOUNT) value = -g0 / 200.0;
    else if (amount > DRIVING_FORCE_UPPER_AMOUNT) value = g0 / 200.0;
    else STATUS = 0;

    if (STATUS != 0) {
        SET_INIT_POINT_OPTION(2);
        SET_PRINT_LEVEL(-3);
        for (int count = 1;; ++count) {
            ms.DF_SHIFT = value;
            ms.DF_ON = KV_TRUE;
            COMPUTE_EQUILIBRIUM();
            amount = equilibrium_usable() ? phase_amount(PHASE) : UNDEFINED_VALUE();
            // A failed equilibrium tells nothing about the phase: the search
            // stops with what it had.
            if (!defined(amount)) break;
            if (amount > DRIVING_FORCE_UPPER_AMOUNT) {
                present = value;
                value = defined(absent) ? (3.0 * absent + present) * 0.25 : 2.0 * present;
            } else if (amount < DRIVING_FORCE_LOWER_AMOUNT) {
                absent = value;
                value = defined(present) ? (present + absent) * 0.5 : 2.0 * absent;
            } else {
                STATUS = 0;
                break;
            }
            if (defined(present) && defined(absent) && std::fabs(present - absent) < DRIVING_FORCE_CONVERGENCE) {
                STATUS = 0;
                break;
            }
            if (count >= DRIVING_FORCE_MAX_CALCULATIONS) break;
        }
    }
    DRIVING_FORCE = value;
    PRESENT_BOUND = present;
    ABSENT_BOUND = absent;
    ms.DF_ON = KV_FALSE;
}

namespace {

/// One line on the results listing (when open) and the screen.
void both(const std::string& line) {
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
    unit_write_line(SCREEN, line);
}

std::string shift_text(double v) {
    return defined(v) ? write_record("(F16.3)", {v}) + " J/mol" : std::string("    not reached");
}

/// The phase name of "PHASE_NAME", or the one typed at the question (then
/// stored there); empty when none is given.
std::string phase_name() {
    std::string name(trim_right(GETCHR("PHASE_NAME").view()));
    if (name != "undefined") return name;
    unit_write_text(SCREEN, " Name of the phase ? ");
    std::string reply;
    if (unit_read_line(KEYBOARD, reply) != 0) reply.clear();
    const std::size_t first = reply.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : std::string(trim_right(std::string_view(reply).substr(first)));
    if (!name.empty()) PUTCHR("PHASE_NAME", name);
    return name;
}

}  // namespace

void ITR33() {
    const std::string name = phase_name();
    if (name.empty()) {
        both(" ***FAIL, no phase name given");
        return;
    }
    const int phase = INIT_PHASE_NO(name);
    if (phase == 0) {
        const std::string line = " ***FAIL, " + name + " is not a phase of the system";
        both(line);
        SET_ERROR(BAD_PHASE_STATUS, line);
        return;
    }
    const int print_level = PRINT_LEVEL();
    const int start = INIT_POINT_OPTION();
    double df = 0.0, present = 0.0, absent = 0.0;
    std::int32_t status = 1;
    CALC_DRIVING_FORCE(phase, df, present, absent, status);
    SET_PRINT_LEVEL(print_level);
    SET_INIT_POINT_OPTION(start);
    PUTNUM("DRIVING_FORCE", df);
    PUTNUM("DRIVING_FORCE_STATUS", static_cast<double>(status));

    both("");
    both(" Driving force of phase " + name);
    if (!defined(df)) {
        both(" ***FAIL, no equilibrium of the system could be computed");
        return;
    }
    both(" Shift of its Gibbs energy     " + shift_text(df));
    // The search shifts an absent phase down and a present one up.
    if (df > 0.0) both(" Without a shift the phase is present");
    else if (df < 0.0) both(" Without a shift the phase is absent");
    else both(" Without a shift the phase is at the limit of its stability");
    both(" Last shift with it present    " + shift_text(present));
    both(" Last shift with it absent     " + shift_text(absent));
    both(status == 0 ? " The search has converged" : " ***WARNING, the search has not converged");
}

}  // namespace kv
