// The tangent-plane test of one solution phase: the least value over its
// compositions of
//     D = sum_i n_i (mu_i - lambda_i)        (units of R T)
// where n holds one formula unit of the phase at fractions y (n_i = a_v y_i
// on sublattice v of site number a_v; a phase without sublattices has one
// group of site number 1), mu_i are the phase's own species potentials and
// lambda_i the potentials that the rows of the system give its species. A
// negative D means that the phase, at that composition, lowers the Gibbs
// energy of the system: it has a positive driving force.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interface/active_state.h"
#include "models/phase_value_bound.h"

namespace kv {

/// What the search runs on: active phase PHASE with species FIRST ..
/// FIRST + COUNT - 1, normalised in GROUPS consecutive groups (sizes and site
/// numbers, index 0 unused); TAKES_PART(i) (species number i, 1-based, the
/// whole system's numbering) is nonzero for the species in play.
struct TangentPhase {
    static constexpr int MAX_GROUPS = 5;
    int PHASE = 0;
    int FIRST = 1;
    int COUNT = 0;
    int GROUPS = 1;
    int SIZE[MAX_GROUPS + 1] = {};
    double SITES[MAX_GROUPS + 1] = {};
    const std::int32_t* TAKES_PART = nullptr;
};

/// The search's limits: at most STEPS evaluations, ended once no fraction
/// moves by TOLERANCE or more, or (STOP_BELOW < 0) at the first composition
/// whose D lies below STOP_BELOW, or (BASIN not null) once every fraction
/// lies within BASIN_RADIUS of BASIN (fractions by species number - 1: a
/// least composition found already). Every ACCELERATE-th step (0: none) goes
/// on along the last change of ln y by the ratio of the last two changes
/// (the dominant-eigenvalue step of a linearly converging substitution).
/// CERTAIN_ABOVE (below NO_LEVEL) ends the search once its least D is
/// certain to stay above that level: the least D found, less ten times
/// what the remaining steps can still take off it, lies above it. What
/// remains is the sum of a geometric series, from the last decrease of D
/// and the ratio of the last two (two ratios in a row between 0 and 0.9,
/// from substitution steps of accepted compositions, no halving or
/// dominant-eigenvalue step between).
struct TangentLimits {
    static constexpr double NO_LEVEL = 1e300;
    int STEPS = 200;
    double TOLERANCE = 1e-13;
    double STOP_BELOW = 0.0;
    int ACCELERATE = 0;
    const double* BASIN = nullptr;
    double BASIN_RADIUS = 0.0;
    double CERTAIN_ABOVE = NO_LEVEL;
    /// The same level for the starts after the first of
    /// least_tangent_value_of_starts, once the least value so far lies ten
    /// times above it; such a start stops there only while its own least
    /// value is not below that least value.
    double LATER_CERTAIN_ABOVE = NO_LEVEL;
    /// The later level rises to this share of the least value so far
    /// (0: none): the starts' certain level, carried to the calculations
    /// that follow, then lies near the least value, and settles the sign
    /// there while the potentials move by less than the difference.
    double LATER_SHARE = 0.0;
    /// (Set by least_tangent_value_of_starts.) The certain-sign stop waits
    /// while the least D found lies below this.
    double CERTAIN_FLOOR = -NO_LEVEL;
    /// (Set by least_tangent_value_of_starts.) The least value of the
    /// BASIN's start: a search that reaches the basin is certain of it.
    double BASIN_LEVEL = -NO_LEVEL;
    /// The search ends once its least D lies above this level by more than
    /// what the remaining steps can still take off it (as for
    /// CERTAIN_ABOVE), and that is no more than 1e-14 (R T, and relative)
    /// of it: the value is then as accurate as D's rounding.
    double ACCURATE_ABOVE = NO_LEVEL;
    /// In place of ACCELERATE (0: none): from the SECANT_DEPTH + 1-th
    /// accepted composition on, the search goes on by the secant step of
    /// that depth (the number of free fractions: the fractions in play less
    /// one per group), the substitution's own step where that step fails or
    /// goes up hill. At most MOST_SECANT_DEPTH.
    static constexpr int MOST_SECANT_DEPTH = 4;
    int SECANT_DEPTH = 0;
    /// With ACCELERATE and no SECANT_DEPTH (0: none): the ratio of the
    /// substitution's moves that a search at nearly the same potentials
    /// found (last_substitution_ratio). The first move, when whole, goes on
    /// by it at once, as the dominant-eigenvalue step would after two more
    /// moves; the move from there corrects the ratio.
    double FIRST_RATIO = 0.0;
};

/// The level that stage 1's check and the gap check of a run stop their
/// searches at: a value certain to stay above +1e-6 cannot fall below their
/// offer limit (-1e-6).
constexpr double CERTAIN_POSITIVE = 1e-6;

/// Successive substitution on the tangent condition: at a stationary
/// composition mu_i - lambda_i is the same for every species of a group, so
/// y_i is proportional to y_i exp(lambda_i - mu_i) within its group. The
/// change of ln y that one substitution makes is a descent direction of D:
/// a step that raises D is shortened from the last composition that
/// lowered it (to the least of the parabola through D there, its slope and
/// D at the step, within a tenth and a half of the step), so the search
/// ends at a local least value even where the plain substitution
/// oscillates (a strongly non-ideal phase); the share of the next step is
/// that parabola's least along the last one, within a half and twice it,
/// cut where it would move a logarithm of a fraction by more than 4 (to no
/// less than half). Every composition
/// visited bounds the least value from above. LAMBDA and
/// FRACTIONS are indexed by species number - 1; FRACTIONS holds the start
/// on entry (any non-negative amounts; a group without any starts even) and
/// the composition of the least D found on return (zero for the species not
/// in play). NSYS is the number of species of the system. EVALUATIONS is
/// raised by the phase evaluations made. False when the model failed
/// (DATAFILE_STATE.GFAIL is left set). CONVERGED (when not null) is set
/// when the search ended at a local least value (no fraction moves by
/// TOLERANCE, no shorter step lowers D, or the basin reached) or with its
/// value certain to stay above CERTAIN_ABOVE, not at the limit of steps or
/// the first value below STOP_BELOW. CERTAIN (when not null) receives the
/// level the least value of the search's basin is certain to stay above:
/// VALUE at a local least value, the least D less ten times what remains
/// when the certain-sign stop ended it, BASIN_LEVEL at the basin, and
/// -NO_LEVEL when it ended otherwise.
bool least_tangent_value(const TangentPhase& phase, int NSYS, const double* LAMBDA, const TangentLimits& limits,
                         double* FRACTIONS, double& VALUE, int& EVALUATIONS, bool* CONVERGED = nullptr,
                         double* CERTAIN = nullptr);

/// The ratio of the substitution's moves that the last least_tangent_value
/// found (from two moves along one line, or the correction of its
/// FIRST_RATIO), 0 when it found none.
double last_substitution_ratio();

/// The least value over several starts, each searched as above: KNOWN
/// (when not null, by species number - 1: a least composition found
/// before), the even composition, and the end members (one constituent of
/// each group at 1, the others at 1e-2; at most 32). A local search finds
/// the least value of its own basin only: a phase whose D has two minima
/// (a dilute one beside a present solid, and the phase's own) needs the
/// starts. A start after the one of the least value so far stops once it
/// comes within LIMITS.BASIN_RADIUS of that composition, or once its value
/// is certain to end no lower than 1e-8 (R T, and relative) below that
/// least value (it could not change the least value beyond its accuracy),
/// or as LIMITS.LATER_CERTAIN_ABOVE says. With
/// LIMITS.STOP_BELOW < 0 the starts end at the first value below it.
/// FRACTIONS receives the composition of the least value, VALUE the value;
/// CONVERGED (when not null) is set when every start converged; CERTAIN
/// (when not null) receives the least of the starts' certain levels (as
/// above; -NO_LEVEL when the starts ended at STOP_BELOW). False when the
/// model failed.
bool least_tangent_value_of_starts(const TangentPhase& phase, int NSYS, const double* LAMBDA, TangentLimits limits,
                                   const double* KNOWN, double* FRACTIONS, double& VALUE, int& EVALUATIONS,
                                   bool* CONVERGED = nullptr, double* CERTAIN = nullptr);

/// The least compositions the tangent check of stage 1 found last, by
/// active phase, cleared for every problem: the searches that follow at
/// nearly the same potentials (stage 2's take-back of a phase set aside)
/// start from them. FRACTIONS by species number - 1, normalised per group.
struct LEAST_COMPOSITIONS {
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> FRACTIONS{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> FOUND{};
    /// The least compositions of the point of a warm step before the last
    /// (PREVIOUS_FOUND 1): the next point's first start goes on from the
    /// last one by the change between them.
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> PREVIOUS{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> PREVIOUS_FOUND{};
    /// What the check proved of the phases it searched through all their
    /// starts (CHECKED 1): the level every start's least value is certain
    /// to stay above (CHECK_LEVEL), at the species potentials CHECK_LAMBDA,
    /// with the species CHECK_PART in play. The phase's D at other
    /// potentials lambda, at the same temperature and pressure, differs by
    /// sum_i n_i (lambda_i - CHECK_LAMBDA_i), at most sum over groups of a_v
    /// times the group's largest difference. The record holds for the
    /// model's temperature and pressure it was made at (CHECK_TEMPERATURE,
    /// CHECK_PRESSURE) and the phase it was made of (CHECK_PHASE, the
    /// phase's number in the system, with its species CHECK_FIRST ..
    /// CHECK_FIRST + CHECK_COUNT - 1).
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> CHECK_LAMBDA{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_SPECIES> CHECK_PART{};
    Array1<double, ACTIVE_SYSTEM::MAX_PHASES> CHECK_LEVEL{}, CHECK_TEMPERATURE{}, CHECK_PRESSURE{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> CHECK_PHASE{}, CHECK_FIRST{}, CHECK_COUNT{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> CHECKED{};
};
LEAST_COMPOSITIONS& least_compositions();
/// No least composition is known, and nothing checked (a new problem).
void forget_least_compositions();

/// The level the least value of phase PHASE's D at the potentials LAMBDA
/// (by species number - 1) is certain to stay above, carried from the
/// check of this problem; -TangentLimits::NO_LEVEL when the check proved
/// nothing of it, was made at another temperature or pressure, or left
/// out a species in play here.
double checked_level(const TangentPhase& phase, const double* LAMBDA);

/// What stage 2's exit proved of a phase it left out: D nowhere below LEVEL
/// at the species potentials LAMBDA (by species number - 1), with the
/// species PART in play, the phase's model made of VALUES
/// (phase_values_now) and carrying the imposed SHIFT; the level its model
/// bounded it at, or the least certain level of its starts. Kept from
/// calculation to calculation: at other potentials and another temperature
/// D differs from D of the record by no less than phase_change_bound, so a
/// phase whose level stays above the plane has its sign settled at the next
/// point of a step, a map or a section without its later starts (the known
/// start alone gives the value, that of the basin it follows, as where the
/// model's bound settles the sign). PHASE is the phase's number in the
/// system, with its species FIRST .. FIRST + COUNT - 1.
struct CARRIED_LEVELS {
    struct Record {
        bool KEPT = false;
        int PHASE = 0, FIRST = 0, COUNT = 0;
        double LEVEL = 0.0, SHIFT = 0.0;
        std::vector<double> LAMBDA;
        std::vector<std::int32_t> PART;
        PhaseValues VALUES;
    };
    /// By active phase number - 1 (null: none). A record is shared with
    /// the kept starts that hold it (WarmStartPoint) and never changed
    /// while shared: carry_level makes a new one then.
    std::vector<std::shared_ptr<Record>> BY_PHASE;
    /// By active phase number - 1: the records a kept start brought back
    /// (resume_warm_start), made beside the point now computed, where the
    /// last calculation's may lie far off. The two are lower bounds alike.
    std::vector<std::shared_ptr<Record>> RESTORED;
};
CARRIED_LEVELS& carried_levels();

/// The level the least value of phase PHASE's D at the potentials LAMBDA
/// is certain to stay above, carried from the record of an earlier exit
/// (the higher of the phase's two, which becomes its BY_PHASE record);
/// -TangentLimits::NO_LEVEL when there is none, the phase's model has
/// changed its form, or a species in play here was not in play then.
double carried_level(const TangentPhase& phase, const double* LAMBDA);

/// True when carry_level keeps a record of phase PHASE (its model's values
/// are those phase_values_now gives).
bool level_carries(const TangentPhase& phase);

/// Records LEVEL for phase PHASE at the potentials LAMBDA and the model's
/// present values; nothing for a phase whose values phase_values_now does
/// not give.
void carry_level(const TangentPhase& phase, const double* LAMBDA, double LEVEL);

/// Held by a caller that reads no least driving value of the phases stage 2
/// leaves out, only the phase set and the phases' compositions (a ternary
/// section's lattice probe), for the calculations made while it lives.
/// There a phase whose sign a level or its model's bound settles (above
/// CERTAIN_POSITIVE) takes that level as its value with no search: the
/// value's readers within the calculation (the warm trial's test, the
/// take-back, the bring-in) test its sign only, and see the same sign as
/// the least value's. Nested holders keep the switch on until the
/// outermost ends.
class ExitValuesUnread {
public:
    ExitValuesUnread();
    ~ExitValuesUnread();
    ExitValuesUnread(const ExitValuesUnread&) = delete;
    ExitValuesUnread& operator=(const ExitValuesUnread&) = delete;
    /// True while some holder lives.
    static bool in_force();
    /// Phase K's value in the calculation now made is such a level. When the
    /// outermost holder ends, each phase so marked is left with no least
    /// driving value in the results (999), so that nothing read after the
    /// calculation (a listing, a later caller) takes a bound for the value.
    static void level_taken(int K);

private:
    bool before_;
};

/// The groups of active phase K of MODEL with COUNT species: one group for
/// the models without sublattices that the test serves (1 to 4, 14, 18 to
/// 20), the sublattices with their site numbers for model 5. False for any
/// other model or a layout that does not fit the phase.
bool tangent_groups(int K, int MODEL, int COUNT, TangentPhase& phase);

/// The atoms of one formula unit of PHASE (its groups, FIRST and COUNT) at
/// the amounts or the fractions Y of its species (by species number - 1):
/// the sum over the groups of their site numbers times the atoms of their
/// mean constituent, into PER_UNIT, and that over the most a formula unit
/// holds (each group filled with its largest constituent) into SHARE. False
/// when no constituent of the phase is without atoms (a vacancy) or a group
/// holds nothing.
bool formula_unit_atoms(const TangentPhase& PHASE, const double* Y, double& PER_UNIT, double& SHARE);

}  // namespace kv
