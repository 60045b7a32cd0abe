// Application 5: the temperatures at which the set of stable phases changes
// on cooling from the upper to the lower end of the temperature range: a
// number of phase boundaries, the liquidus (also above a liquid miscibility
// gap), the solidus, or where a percentage of the liquid has gone. The kind
// of boundary and the role of each phase come from the keyboard, from
// application variables or not at all ("Defn_Method"); they are handed to
// the boundary finder as its liquidus switches and phase kinds. Output: the
// phase fields and boundary temperatures on the screen and in the results
// listing.
#pragma once

#include <cstdint>

namespace kv {

/// Boundary kinds of "liq_solidus" and of the keyboard question.
inline constexpr std::int32_t KIND_LIQUIDUS_ABOVE_GAP = 0;
inline constexpr std::int32_t KIND_LIQUIDUS = 1;
inline constexpr std::int32_t KIND_SOLIDUS = 2;
inline constexpr std::int32_t KIND_ALL_BOUNDARIES = 3;
/// The surfaces' fifth kind: the secondary solidification surface (the
/// liquidus switch and SECOND_SOLID), only through "liq_solidus".
inline constexpr std::int32_t KIND_SECONDARY = 4;

/// Whose option step OPTIONS runs: application 5's, or that of the surfaces
/// of a triangular section (application 15), which differs in
/// - "Defn_Method" unset: 0 when "Specify_Phase_Type" is unset or 0, 1 when
///   it is 1; a method (truncated) outside 0..2, the unset one that follows
///   from another "Specify_Phase_Type" included, fails with " defn_method
///   wrong";
/// - kind 3 is the top phase boundary (the question says so); "liq_solidus"
///   unset fails with " liq_solidus wrong", and 4 is accepted (KIND_SECONDARY);
/// - from the keyboard, no liquid phase among the phases not classified
///   absent fails with " liq_phs_nos wrong".
/// The phase-boundary contours of a section (application 19) take the
/// surfaces' rules with these differences:
/// - "Defn_Method" unset is 1 when "Specify_Phase_Type" is unset, 0 or 1;
///   only the methods 1 and 2 are accepted;
/// - the kinds are 0 to 2 (the question has no fourth line, another answer
///   asks again); "liq_solidus" unset or another kind fails without a line;
/// - a bad phase list writes no line of its own, and a piece that is no
///   number leaves BAD_PHASE_NUMBER_CODE in the global error code;
/// - no liquid from the keyboard is the caller's check.
enum class OptionRules { BOUNDARY_TEMPERATURES, SURFACES, CONTOURS };

/// The surfaces' and contours' method: "Defn_Method" truncated, or from
/// "Specify_Phase_Type" when it is unset; false when it is no method of
/// RULES (0..2 for the surfaces, 1..2 for the contours).
bool definition_method(OptionRules RULES, std::int32_t& METHOD);

/// Phase kinds handed to the finder, per phase as loaded.
inline constexpr std::int32_t PHASE_KIND_IGNORED = 0;
inline constexpr std::int32_t PHASE_KIND_LIQUID = 1;
inline constexpr std::int32_t PHASE_KIND_SOLID = 2;

/// The global error code of a phase number that is no number or beyond
/// 2147483647 in a "+" list.
inline constexpr std::int32_t BAD_PHASE_NUMBER_CODE = 2600;

/// Status-1 retries: the first raise of the upper limit (K), doubled after
/// each; the run fails once the step has reached the limit.
inline constexpr double BOUNDARY_RETRY_FIRST_STEP = 50.0;
inline constexpr double BOUNDARY_RETRY_STEP_LIMIT = 5000.0;

/// The option step of the liquidus applications: reads "Defn_Method"
/// (unset: 0), then
/// - 1: the kind from the keyboard (KEYBOARD unit; a value outside 0..3 or
///   a reply that is no integer asks again from "Defn_Method" on), and with
///   a switch set the kind of every phase not classified absent: in batch
///   mode (COMMAND_STATE.BATCH_MODE) all in one free-format read (a kind
///   outside 0..2 fails with " liq_phs_nos wrong"); otherwise one question per phase, asked again until 0, 1 or 2;
/// - 2: the kind from "liq_solidus" (0..3), and with a switch set every
///   phase solid, the phases of "Liq_Phs_Nos" liquid and those of
///   "Ign_Phs_Nos" (when set) ignored, numbers joined by "+";
/// - anything else: every boundary counts.
/// Writes LIQUIDUS_PHASE_SETS: every switch cleared first, then L, LM or S
/// for kinds 1, 0, 2 (L and SECOND_SOLID for KIND_SECONDARY), and KIND_INIT
/// when a switch is set. RULES: see OptionRules. KIND out (0..3);
/// IGNORED_NAMED out: a phase was named to be ignored at a per-phase
/// question or through "Ign_Phs_Nos". The questions go to the screen.
/// False on a failure: "liq_solidus" not a kind, a failure of
/// phase_kinds_from_variables (which writes its own line), or the input
/// ending before a keyboard question is answered; the caller writes the
/// failure line.
/// COMMAND_STATE.ERROR_CODE is left as it was on entry.
bool OPTIONS(std::int32_t& KIND, bool& IGNORED_NAMED, OptionRules RULES = OptionRules::BOUNDARY_TEMPERATURES);

/// The phase kinds from the application variables: every phase solid
/// (KIND_INIT 2), the phases of "Liq_Phs_Nos" liquid (1), then those of
/// "Ign_Phs_Nos" (when set) ignored (0), initial phase numbers joined by
/// "+", each a piece of digits only. False on a failure, after its line on
/// the results listing and the screen: " liq_phs_nos undefined" for an unset
/// liquid list, " liq_phs_nos wrong" or " ign_phs_nos wrong" for a quoted
/// or empty piece, a piece that is not digits only (global error code
/// BAD_PHASE_NUMBER_CODE, also beyond 2147483647) or no phase number; the
/// kinds given before the failure stay. IGNORED_NAMED is set when an
/// ignored list was read.
/// MESSAGES false: no line of its own on a failure.
bool phase_kinds_from_variables(bool& IGNORED_NAMED, bool MESSAGES = true);

/// The whole application (no arguments; parameters from the application
/// variables "HIGH_PRECISION", "BOUNDARIES", "PERCENT IN", "K LIQUID" and
/// those of OPTIONS, and the temperature range with its tolerance). Status
/// 1 of the search (the liquid not alone at the upper limit) raises the
/// upper limit by 50, 100, 200, ... K and searches again, failing once the
/// step has reached 5000 K. Leaves the temperature at the upper end of the
/// range, the boundary store filled and the finder's switches as set.
void ITR5();

}  // namespace kv
