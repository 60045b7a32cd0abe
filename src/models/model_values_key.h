// The state the model routines' values at the temperature were evaluated
// for. A whole-system pass evaluates every phase's temperature functions,
// its working values and the reference energies when the temperature differs
// from TEMP_LAST; whoever prepares a problem resets TEMP_LAST, so that every
// calculation would evaluate them again although, in an isothermal section or
// an assessment's run over experiments at one temperature, nothing they rest
// on has changed. The key holds everything a refresh reads besides the values
// themselves: the temperature, the pressure and the volume conditions, the
// count of parameter changes (parameter_generation()), the assessment switch,
// the property switches, the message level, the reference list, and the pass
// itself (per phase: in play or not, model, ordinal, layout code, species and
// first position). A pass whose key equals the one kept with the values takes
// the values as they stand (TEMP_LAST := T) and puts back the reference
// energies the refreshing pass wrote; any difference refreshes as before.
#pragma once

#include <cstdint>
#include <string_view>

#include "interface/active_state.h"
#include "interface/system_state.h"

namespace kv {

/// One call of a whole-system pass, in the pass's order.
struct PassCall {
    /// The phase as read; its active entry (0 for a phase taking no part).
    int phase = 0, entry = 0;
    int model = 0, ordinal = 0, layout = 0, species = 0, first = 0;
    bool taking_part = false;
    bool operator==(const PassCall&) const = default;
};

/// The active entries a taking part phase of CLASS is evaluated as: 1 for a
/// positive class, 1 - class for -1 .. -10, -class - 9 below -10.
inline int pass_copies_of(int cls) {
    if (cls > 0) return 1;
    return cls >= -10 ? 1 - cls : -cls - 9;
}

/// The calls of a whole-system pass over the phases as read, in order:
/// CALL(PassCall) for each (a phase of class 0, or one whose first active
/// entry is out of play, once as taking no part, in the numbering as read;
/// every copy of a phase in play in the active numbering), SKIP(J, FIRST, N)
/// for each active entry J of a phase taking no part (its N active species
/// from FIRST). A CALL that gives false stops the walk, which then gives false.
template <typename Call, typename Skip>
bool walk_pass(Call&& call, Skip&& skip) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const ACTIVE_SYSTEM& as = active_system();
    int j = 1;         // active phase
    int ifirst = 1;    // active species
    int as_read = 1;   // species as read
    const int phases = sd.NUMBER_OF_PHASES;
    for (int k = 1; k <= phases; ++k) {
        const int cls = sd.PHASE_CLASS(k);
        const int nspk_read = sd.PHASE_SPECIES_COUNT(k);
        const bool entry = j <= ACTIVE_SYSTEM::MAX_PHASES;
        if (cls == 0 || !entry || as.PHASE_IN_PLAY(j) == 0) {
            if (!call(PassCall{k, 0, sd.PHASE_MODEL_NUMBER(k), sd.PHASE_MODEL_ORDINAL(k),
                               sd.PHASE_DATA_FORMAT_TYPE(k), nspk_read, as_read, false}))
                return false;
            if (cls != 0 && entry) {
                // A phase switched off owns all its copies' entries.
                for (int c = pass_copies_of(cls); c > 0 && j <= ACTIVE_SYSTEM::MAX_PHASES; --c, ++j) {
                    skip(j, ifirst, as.PHASE_SPECIES_COUNT(j));
                    ifirst += as.PHASE_SPECIES_COUNT(j);
                }
            }
        } else {
            for (int c = pass_copies_of(cls); c > 0 && j <= ACTIVE_SYSTEM::MAX_PHASES; --c, ++j) {
                const int nspk = as.PHASE_SPECIES_COUNT(j);
                if (!call(PassCall{k, j, as.PHASE_MODEL_NUMBER(j), as.PHASE_MODEL_ORDINAL(j),
                                   as.PHASE_DATA_FORMAT_TYPE(j), nspk, ifirst, true}))
                    return false;
                ifirst += nspk;
            }
        }
        as_read += nspk_read;
    }
    return true;
}

/// True when the values kept are those of the present state: TEMP_LAST := T
/// and the reference energies of the refreshing pass put back. False (and
/// nothing changed) when the key is not valid, a print level above 0 asks
/// for the refresh's reports, a value is watched, or the state differs.
bool adopt_kept_values(double t);

/// The refreshing pass's side of the key: GFECL calls begin_values_pass
/// before a pass that evaluates anew, values_pass_call for each call in
/// order, and end_values_pass(T) after the pass completed (the key then
/// holds the state and is valid). A pass that stops leaves the key invalid.
void begin_values_pass();
void values_pass_call(const PassCall& call);
void end_values_pass(double t);
/// True between begin_values_pass and the end or abandonment of the pass.
bool values_pass_recording();
void abandon_values_pass();

/// Records warning CODE with TEXT of a temperature function evaluated
/// outside the range of its data (the unary and interaction evaluators). A
/// refreshing pass keeps the warnings it recorded with the values, and a pass
/// that adopts them records them again, in order: a calculation at a
/// temperature outside the data says so whether its values were evaluated
/// anew or kept.
void range_warning(int CODE, std::string_view TEXT);

}  // namespace kv
