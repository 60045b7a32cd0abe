// The warm step of the calculation entry. A point that follows a clean
// stage 2 (status 0) of the same system starts with a trial: stage 2 alone
// from the last point's amounts, accelerated (STAGE2_DATA.WARM_TRIAL). The
// trial is kept only when stage 2 ends clean and no absent phase lies below
// the tangent plane of the result (its least driving value, from stage 2's
// exit, at least -1e-9 R T); otherwise everything it changed is put
// back and the point runs stages 1 and 2 as it would have without it. This
// file holds the switch, the last point's result the trial starts from (and
// the secant differences its iteration starts from), the copy of the state a
// trial may change and the test of its result.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "minimiser/tangent_plane.h"

namespace kv {

/// The trial: on, off, or (tests only) always made and always put back.
enum class WarmStepMode { OFF, ON, ALWAYS_FALL_BACK };
/// The mode in force: ON unless the environment variable KALVOR_WARM_STEP,
/// read at the first call, is OFF, NO, FALSE or 0 (any case).
WarmStepMode warm_step_mode();
/// Tests and benchmarks: sets the mode for the rest of the process.
void set_warm_step_mode(WarmStepMode mode);

/// The model numbers stage 2 takes.
bool stage2_model(int model);
/// Stage 2 may run without a stage 1 of the same point before it (a warm
/// trial of the calculation entry or of the boundary finder): no
/// equilibrium settings, resize or required sum, every phase in play of a
/// model stage 2 takes, and no copy of a phase with a miscibility gap
/// (stage 1 orders the copies and keeps them apart).
bool stage2_alone_possible();
/// A warm trial runs silently: only where the calculation is traced at
/// most at TRACE 0 and the system's default print level is at most 1.
bool quiet_enough_for_a_warm_trial(int trace);

/// A least driving value below this (units of R T) fails the trial: the
/// phase would lower the Gibbs energy of the result. Tighter than stage 1's
/// offer limit (-1e-6), which accepted a result 1 microkelvin above a
/// ternary eutectic where the third solid lay 1.3e-8 R T below the plane.
constexpr double WARM_DRIVING_LIMIT = -1e-9;

/// The last point that ended with a clean stage 2, and what the trials did.
struct WARM_STEP_STATE {
    static constexpr int MAX_SPECIES = ACTIVE_SYSTEM::MAX_SPECIES;
    static constexpr int MAX_PHASES = ACTIVE_SYSTEM::MAX_PHASES;
    static constexpr int MAX_ROWS = ACTIVE_SYSTEM::MAX_ROWS;
    /// The system the point was computed for, as its preparation built it:
    /// counts, the initial phase, model, kind and in-play flag of each
    /// phase, the status and usable flag each species was given, and the
    /// type of each row (SIGNATURE_* of the point being computed, copied
    /// into LAST_* when the point ends clean).
    struct Signature {
        std::int32_t NSP = 0, NPH = 0, NROW = 0, NCOMP = 0;
        Array1<std::int32_t, MAX_PHASES> PHASE{}, MODEL{}, KIND{}, IN_PLAY{};
        Array1<std::int32_t, MAX_SPECIES> STATUS{}, USABLE{};
        Array1<std::int32_t, MAX_ROWS> ROW_TYPE{};
    };
    Signature PREPARED, LAST;
    /// LAST holds a result: its species amounts (mol, in last_result()) and
    /// the least compositions of its absent phases (as LEAST_COMPOSITIONS).
    LOGICAL KEPT = KV_FALSE;
    Array1<double, MAX_SPECIES> LEAST_FRACTIONS{};
    Array1<std::int32_t, MAX_PHASES> LEAST_FOUND{};
    /// The same of the point before (LEAST_COMPOSITIONS.PREVIOUS).
    Array1<double, MAX_SPECIES> LEAST_PREVIOUS{};
    Array1<std::int32_t, MAX_PHASES> LEAST_PREVIOUS_FOUND{};
    /// A result's conditions (temperature, pressure, the row amounts), its
    /// present phases and its species amounts.
    static constexpr int MAX_CONDITIONS = 2 + MAX_ROWS;
    struct Result {
        Array1<double, MAX_CONDITIONS> CONDITIONS{};
        Array1<std::int32_t, MAX_PHASES> PRESENT{};
        Array1<double, MAX_SPECIES> AMOUNT{};
    };
    /// The last result is RESULTS[LAST_RESULT]; BEFORE_KEPT when the point
    /// before it ended clean too, of the same system, in the other one. A
    /// new result of the same system takes the place of the one before, so
    /// that the last becomes the one before without a copy.
    Result RESULTS[2]{};
    int LAST_RESULT = 0;
    LOGICAL BEFORE_KEPT = KV_FALSE;
    Result& last_result() { return RESULTS[LAST_RESULT]; }
    const Result& last_result() const { return RESULTS[LAST_RESULT]; }
    const Result& result_before() const { return RESULTS[1 - LAST_RESULT]; }
    /// The secant differences of the acceleration of a warm trial's
    /// non-ideality iteration (stage2_iteration.cpp), kept from the last
    /// trial that converged with differences well above rounding, for the
    /// basic set it had (its species counts and its basic and non-basic
    /// species in order): the next trial of the same basic set mixes with
    /// them from its first accelerated iteration on. STORED 0 holds none.
    struct Mixing {
        static constexpr int MAX_REACTIONS = 64;
        static constexpr int DEPTH = 2;  // the mixing's differences
        std::int32_t NSP = 0, NB = 0, NNB = 0, STORED = 0;
        Array1<std::int32_t, MAX_REACTIONS> BASIC{}, NONBASIC{};
        Array2<double, MAX_REACTIONS, DEPTH> DF{}, DG{};
    };
    Mixing MIXING;
    /// Trials made, kept, and put back, since the process started (or the
    /// last reset_warm_step).
    long TRIALS = 0, KEPT_TRIALS = 0, FALLEN_BACK = 0;
};
WARM_STEP_STATE& warm_step_state();
/// Forgets the last result and zeroes the counts (a new system, tests).
void reset_warm_step();

/// After a successful preparation: the signature of the system it built.
void note_prepared_system();
/// True when the last kept result belongs to the system just prepared.
bool same_system_as_last();
/// At the end of a point: keeps its result when CLEAN (a stage 2 of status
/// 0, no settings, no resize), else forgets the last one.
void end_warm_step_point(bool clean);

/// A kept result that a caller may make the last one again later: a mapper
/// whose next point lies beside an earlier point rather than the last one
/// (the probes of a ternary section). As end_warm_step_point keeps them, in
/// two lists (two allocations a kept point): SIGNATURE the used part of the
/// signature followed by the phases' least-composition flags, AMOUNT the
/// species amounts followed by the least compositions. Both are empty when
/// no result was kept (LEVELS too).
struct WarmStartPoint {
    std::vector<std::int32_t> signature;
    std::vector<double> amount;
    /// The levels stage 2's exits proved (CARRIED_LEVELS::BY_PHASE) as
    /// they stood when the point was kept, shared with it: lower bounds of
    /// the phases' least values that hold anywhere once moved to the
    /// potentials there, and lie nearest the truth beside the point.
    std::vector<std::shared_ptr<CARRIED_LEVELS::Record>> levels;
};
/// Copies the last kept result and the carried levels into POINT; false
/// (POINT emptied) when there is none.
bool keep_warm_start(WarmStartPoint& point);
/// Makes POINT (from keep_warm_start) the last kept result; an empty one
/// forgets the last result. The next point's trial starts from it when its
/// system is the same. The point's carried levels stand beside those of
/// the last calculation (CARRIED_LEVELS::RESTORED): carried_level takes
/// the higher of a phase's two.
void resume_warm_start(const WarmStartPoint& point);

/// The state that a trial may change, taken after the preparation: the
/// results of the active system (amounts, fractions, in-play and present
/// flags, stage statuses, phase Gibbs energies, row amounts found, potentials
/// and activities, error estimates, row counts), the stage-1 gradient and
/// multipliers, the stage-2 words, the calculation state, the status words,
/// the models' temperature cache and evaluation count, and the error store.
void save_state_before_trial();
/// Puts that state back and forgets the least compositions (as the
/// preparation left them).
void restore_state_before_trial();

/// Starts the trial: unless KEEP_AMOUNTS (the preparation kept the previous
/// solution, which stage 1 would start from), the species in play take the
/// last result's amounts (the others 0), carried on along the step where
/// the two last results have the same phases and this point's conditions
/// lie on the line through theirs (see warm_step.cpp); its least
/// compositions are known again.
void start_trial_from_last_result(bool KEEP_AMOUNTS);

/// The test of the trial's result: every solution phase in play that the
/// result leaves out has a least driving value from stage 2's exit (a
/// converged search from several starts, sublattice phases too) of at least
/// WARM_DRIVING_LIMIT; one without a value (a model the search does not
/// serve, a search that did not converge) fails unless none of its species
/// can take part. A one-species phase, which stage 2 brings in itself, is
/// cross-checked: its species' driving value is at least the limit. And
/// every present solution phase is in its least state: the exit of a warm
/// trial found none below the plane away from its own composition
/// (STAGE2_DATA.PRESENT_BELOW 0).
bool no_phase_below_the_plane();
/// After a trial whose exit found present phases below the plane away from
/// their own compositions (STAGE2_DATA.PRESENT_BELOW of the trial, read
/// before it is put back): the amounts of each such phase move, sublattice
/// by sublattice, to the lower state found (PRESENT_LOWER_STATES), each
/// sublattice keeping its total, so that stage 2 alone starts again from
/// that state. False when no phase moved.
bool move_to_lower_present_states();
/// After a trial that ended short of its accuracy (status 6): the amounts
/// of each present ordering phase's exchangeable sublattices (as its exit
/// found them, PRESENT_LOWER_STATES.PAIR_*) take their mean, the
/// disordered state, which stage 2 alone keeps exactly. Above the ordering
/// that is the least state, and the trial from there converges where one
/// from a slightly ordered last result decays by about T_c / T an
/// iteration. False when no phase moved.
bool move_to_disordered_states();
/// The test of robust stage 2: no phase that the result leaves out has a
/// least driving value below WARM_DRIVING_LIMIT (a phase without a value
/// passes).
bool no_absent_phase_known_below_the_plane();
/// The phases that test counts against the result: those it leaves out
/// with a least driving value (a one-species phase: a species' driving
/// value) below WARM_DRIVING_LIMIT.
int absent_phases_known_below_the_plane();

}  // namespace kv
