// Stage 2 of the equilibrium minimisation: the refinement of the stage-1
// (or last stage-2) result in logarithmic fraction variables with a basic
// set of species, a linearised mass-balance step and a choice of the present
// phases. STAGE2 is the one way in: it checks and carves the two work
// arrays and runs STGE2B on the active system. Results go to the active
// system (amounts, fractions, present flags, potentials, Gibbs energies),
// the stage status to CALCULATION_CONDITIONS.S1STATUS and IERR.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "interface/active_state.h"
#include "minimiser/calculation_steps.h"

namespace kv {

/// The words of stage 2 that outlive one call.
struct STAGE2_DATA {
    /// NABSB: species absent or in the basic set; NNB = NSP - NABSB the
    /// non-basic present species (argument 24 of STGE2B).
    std::int32_t NABSB = 0;
    std::int32_t NNB = 0;
    /// A species the next basic-set choice tries first (set by the phase choice).
    std::int32_t IFORCE = 0;
    /// The last basic-set choice needed the fourth or a later amount threshold.
    LOGICAL LTRACEB = KV_FALSE;
    /// 1 when a basic species that no equilibrium setting names ended below
    /// 1.5e-4 mol (argument 23 of STGE2B).
    std::int32_t TRACE_INDICATOR = 0;
    /// J: the total Gibbs energy of the system at the end of stage 2 (GSYS),
    /// not reduced to the reference states.
    double GSYS = 0.0;
    /// Set by the calculation entry while it runs stage 2 alone from the
    /// last point's result (its warm trial, warm_step.h): the non-ideality
    /// iteration is accelerated, may take 25 iterations and stops on a test
    /// a hundred times tighter, and the searches of the absent phases keep
    /// their least compositions for the next point.
    LOGICAL WARM_TRIAL = KV_FALSE;
    /// Set by the calculation entry while it runs stage 2 from a result
    /// with an absent phase brought in: the non-ideality iteration is
    /// accelerated as in a warm trial, since the new assemblage's solution
    /// lies away from the start (a small phase near a compound composition
    /// makes the plain iteration oscillate about it).
    LOGICAL BRING_IN_TRIAL = KV_FALSE;
    /// The present solution phases that the exit of a warm trial found
    /// below the plane of its result away from their own compositions
    /// (another state of the phase is lower: the ordered one beside a
    /// disordered saddle, the other side of a miscibility gap); 0 at the
    /// start of every call.
    std::int32_t PRESENT_BELOW = 0;
    /// 1 when the call's status 6 says only that the estimated relative
    /// error of a species amount lies above its limit: the iteration
    /// converged, the balances hold and no other warning was given; 0 at
    /// the start of every call.
    LOGICAL ESTIMATE_SHORT = KV_FALSE;
};
STAGE2_DATA& stage2_data();
/// The lower states that the exit of the last warm trial found of the
/// present phases it counted in STAGE2_DATA.PRESENT_BELOW: BELOW(k) 1 for
/// such an active phase k, its fractions (normalised per sublattice) in
/// FRACTIONS by species. Not part of a trial's saved state: read after the
/// trial is put back, to start it again from those states.
/// PAIR_FIRST(k) and PAIR_SECOND(k) are the first species of the two
/// sublattices of PAIR_SIZE(k) constituents each that a present ordering
/// phase k may exchange (PAIR_SIZE 0: none), as the last exit found them.
struct PRESENT_LOWER_STATES {
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> BELOW{};
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> FRACTIONS{};
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> PAIR_FIRST{}, PAIR_SECOND{}, PAIR_SIZE{};
};
PRESENT_LOWER_STATES& present_lower_states();
/// The least compositions the searches of the last stage-2 call found, by
/// active phase (FOUND(k) 1), warm or cold: the start of a phase brought
/// in after it. FRACTIONS by species, normalised per sublattice. Cleared
/// at the start of every call.
struct EXIT_LEAST_COMPOSITIONS {
    Array1<std::int32_t, ACTIVE_SYSTEM::MAX_PHASES> FOUND{};
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> FRACTIONS{};
};
EXIT_LEAST_COMPOSITIONS& exit_least_compositions();
/// Rebuilds the stage-2 words with their initial values.
void reset_stage2_state();

/// Error-store codes of stage 2; the stage-1-plus form (ISTAGE 5) adds 10.
constexpr int S2_WORK_SPACE_CODE = 110;
constexpr int S2_AQUEOUS_VANISHED_CODE = 160;
constexpr int S2_FIXED_PHASE_ABSENT_CODE = 161;
constexpr int S2_BAD_SETTING_TYPE_CODE = 162;
constexpr int S2_FAILS_TO_CONVERGE_CODE = 163;
constexpr int S2_ANOTHER_PHASE_CODE = 164;
constexpr int S2_PHASES_UNDECIDED_CODE = 165;
constexpr int S2_NON_IDEALITY_LIMIT_CODE = 166;
constexpr int S2_ABUNDANCE_CODE = 167;
constexpr int S2_TRACE_COMPONENT_CODE = 168;
constexpr int S2_WARNING_CODE = 169;
constexpr int S2_INTERRUPT_CODE = 169;
/// Warning 169 of a point whose stage 2 failed after a usable stage 1: the
/// result handed back is stage 1's.
constexpr std::string_view STAGE1_RESULT_KEPT = " Stage 2 failed to converge, the results are those of stage 1";

/// The lines stage 2 lists (IPRINT -1 or more) with warning 169 where its
/// error estimate alone lies above its limit (STAGE2_DATA.ESTIMATE_SHORT),
/// on the listing and the screen; nothing is recorded. For a silent call
/// whose result is kept, so that its point lists what the call would have.
void list_estimate_warning();

/// Real and integer work space (elements) that stage 2 needs for NSP
/// species, NROW rows and NVAR variables: 3 NDIM^2 + 3 NDIM + NROW NDIM +
/// (NSP - 1) NROW + 4 NSP + 8 NVAR and 3 NSP + 4 NVAR, NDIM = NROW + NVAR -
/// NSP (each at least what the carved arrays take).
long stage2_real_space(int nsp, int nrow, int nvar);
long stage2_integer_space(int nsp, int nrow, int nvar);

// STAGE2(W, LW, IW, LIW) and run_stage2() are declared with the other steps
// of a calculation (calculation_steps.h). STAGE2 sets S1STATUS := 1 first;
// too little work space: IERR := 1 and error 110 " Not enough work space
// for Stage 2" (nothing else changes); otherwise IERR := 0 and STGE2B sets
// S1STATUS (0 clean, 6 usable with a warning, 1, 2, 3, 5, 7, 8 failures) and
// IERR (-2 after a user interrupt). It reads the active system, the
// equilibrium settings, the stage words of STAGE1_DATA (ISTAGE, TRACE_LEVEL
// = IPRINT), CALCULATION_STATE (STAGE1_CLEAN, STAGE2_CLEAN) and the
// conditions, and writes the result into the active system and the words.

/// Tests only: the routine STAGE2 runs in place of stage 2, after setting
/// S1STATUS := 1 (null: stage 2 itself).
using Stage2ForTests = void();
void set_stage2_for_tests(Stage2ForTests* stage2);

/// STAGE2 with the work sizes 3,375,750 and 13,500.
void STAGE2(double* W, int* IW);

/// Species amounts and fractions from the stage-2 variables YY(1..NVAR),
/// phase by phase by kind (see stage2_internal.h); NTRACE counts the present
/// species other than fixed-value species whose amount is at most TOL (mol);
/// ISTAT 1 when a logged fraction exceeds 0.5 or a logged amount 20 (that
/// species gets amount and fraction 0 and the rest keep their values), else 0.
void CALCNX(const int& NSP, const int& NVAR, double* YY, double* XMOL, double* XFRAC, const double& TOL,
            int& NTRACE, int& ISTAT);

}  // namespace kv
