/*
 * Sums amount times coefficient over the species of one phase, with the phase and component given
 * in active or in initial numbering. The amounts come from the active system in both cases.
 * Initial numbers are first translated by walking the phases before the wanted one. Each return
 * path sets the global error code.
 */
#include "minimiser/component_moles.h"

#include <cstddef>

#include "frame/command_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv {

namespace {

constexpr int BAD_MODE = 7101;
constexpr int MISCIBILITY_PHASE = 7201;
constexpr int ABSENT_PHASE = 7203;
constexpr int BAD_PHASE = 7204;
constexpr int BAD_COMPONENT = 7206;

double failed(int code) {
    command_state().ERROR_CODE = code;
    return UNDEFINED_VALUE();
}

}  // namespace

double COMPONENT_MOLES_IN_PHASE(int I, int J, int MODE) {
    const ACTIVE_SYSTEM& as = active_system();
    if (MODE == 2) {
        if (J < 1 || J > as.NUMBER_OF_PHASES || J > ACTIVE_SYSTEM::MAX_PHASES) return failed(BAD_PHASE);
        if (I < 1 || I > as.NUMBER_OF_COMPONENTS || I > ACTIVE_SYSTEM::MAX_ROWS) return failed(BAD_COMPONENT);
        command_state().ERROR_CODE = 0;
        if (as.PHASE_PRESENT(static_cast<std::size_t>(J)) == 0) return 0.0;
        int first = 1;
        for (int k = 1; k < J; ++k) first += as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        double sum = 0.0;
        for (int s = first; s < first + as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(J)); ++s)
            sum += as.SPECIES_AMOUNT(static_cast<std::size_t>(s)) *
                   as.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(I));
        return sum;
    }
    const SYSTEM_DEFINITION& sd = system_definition();
    // Held back until a result is returned, so a bad phase or component reports its own code and
    // not 7101.
    const int leave = MODE == 1 ? 0 : BAD_MODE;
    if (J < 1 || J > sd.NUMBER_OF_PHASES) return failed(BAD_PHASE);
    if (I < 1 || I > sd.NUMBER_OF_COMPONENTS || I > SYSTEM_DEFINITION::MAX_COLUMNS) return failed(BAD_COMPONENT);
    const int cls = sd.PHASE_CLASS(static_cast<std::size_t>(J));
    if (cls == 0) return failed(ABSENT_PHASE);
    // The active phase of J: one after the phases before it that are not absent.
    int active = 1, active_first = 1, initial_first = 1;
    // Absent phases still take up initial species numbers but no active ones. With a present phase
    // of 3 species, then an absent one of 2, phase 3 becomes active phase 2; its first species is
    // active 4 but initial 6.
    for (int k = 1; k < J; ++k) {
        const int n = sd.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        initial_first += n;
        if (sd.PHASE_CLASS(static_cast<std::size_t>(k)) != 0) {
            ++active;
            active_first += n;
        }
    }
    if (active > as.NUMBER_OF_PHASES || active > ACTIVE_SYSTEM::MAX_PHASES ||
        as.PHASE_PRESENT(static_cast<std::size_t>(active)) == 0) {
        command_state().ERROR_CODE = leave;
        return 0.0;
    }
    // Tested after presence, so a phase of negative class that is not present gives 0.0 and no
    // error.
    if (cls < 0) return failed(MISCIBILITY_PHASE);
    double sum = 0.0;
    const int n = sd.PHASE_SPECIES_COUNT(static_cast<std::size_t>(J));
    // Amounts are read by active number and coefficients by initial number; the two run in step
    // within the phase.
    for (int q = 0; q < n && active_first + q <= ACTIVE_SYSTEM::MAX_SPECIES; ++q)
        sum += as.SPECIES_AMOUNT(static_cast<std::size_t>(active_first + q)) *
               sd.STOICHIOMETRY(static_cast<std::size_t>(initial_first + q), static_cast<std::size_t>(I));
    command_state().ERROR_CODE = leave;
    return sum;
}

}  // namespace kv
