// The checks of a point's final result that no stage makes on its own: the
// mass balance where stage 1's check passes over small amounts, the phase
// rule at fixed temperature and pressure, and a solution phase whose sites
// are nearly all vacancies.
#pragma once

namespace kv {

/// The code of a refused result: the calculation entry's.
constexpr int RESULT_REFUSED_CODE = 110;
/// The code of the mass-balance warning: stage 1's, with the same resize advice.
constexpr int MASS_BALANCE_WARNING_CODE = 116;
/// The code of the warning of a phase that holds almost no atoms.
constexpr int VACANCY_RICH_PHASE_CODE = 126;

/// Below this share of the atoms its sites could hold (one formula unit of
/// the phase filled with its largest constituents), a phase with a
/// constituent of no atoms is warned of.
constexpr double VACANCY_RICH_SHARE = 0.01;
/// A present phase further than this from the plane that the others fit
/// (units of R T per mole of its components) breaks the phase rule.
constexpr double PHASE_RULE_PLANE_LIMIT = 1e-3;

/// The verdict on a result.
enum class ResultVerdict { SOUND, WARNED, REFUSED };

/// Checks the usable result of the point now in the active system (the
/// resize, when one is active, still on) and records what it finds, with
/// the listing and screen lines at IPRINT -1 or more:
/// - a component row of type 1 whose amount in the present phases differs
///   from its given amount by more than 1 %: refused (error 110) when the
///   present phases hold none of the amounts, else warning 116 with the
///   resize advice (upward for a system of at most 10000 mol, else downward),
///   unless stage 1 recorded that same warning for the point (its own text
///   advises upward: a large system gets the downward one besides);
/// - a result of stage 1 handed back for a failed stage 2 (warning 169) of a
///   system outside the moderate range: warning 116 " Stage 2 failed to
///   converge at this size" with the resize advice;
/// - with no equilibrium setting and the pressure given, more present phases
///   than independent components whose molar Gibbs energies do not lie on
///   one plane of the component potentials: refused (error 110), with the
///   resize advice when the system holds less than 1 mol (upward) or more
///   than 10000 mol (downward), the range of the resize option;
/// - a present phase with a constituent of no atoms holding fewer than
///   VACANCY_RICH_SHARE of the atoms its formula unit could: warning 126
///   naming the phase and its atoms per formula unit.
/// A refusal sets S1STATUS 1; a warning sets S1STATUS 6 when it was 0.
/// ENTRIES_BEFORE is the error store's mark before the point's stages ran.
ResultVerdict check_point_result(int IPRINT, int ENTRIES_BEFORE);

/// Off: every result passes unchecked, for tests whose stand-in stages
/// leave no amounts (on at start).
void set_result_checks_for_tests(bool on);

}  // namespace kv
