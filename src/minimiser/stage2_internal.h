// The working context of one stage-2 run (STGE2B) shared by its parts: the
// counts, the arrays carved out of the work arrays, the per-phase layout of
// the stage-2 variables and the flags of the iteration. Internal to the
// stage-2 sources.
//
// Stage-2 variables YY(1..NVAR) by phase kind: 1 the species amount itself;
// 2, 4 ln of the species amount; 3, 5 ln of the mole (site) fraction, and
// one amount variable per phase (per sublattice for models 5, 11, 12)
// after the species, YY(NSP+1..); 6 the solvent amount, and for the other
// species ln(amount / (solvent amount + bulk water)).
#pragma once

#include <cstdint>
#include <string_view>

#include "datafile/data_pool.h"
#include "frame/arrays.h"
#include "interface/active_state.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv::stage2 {

constexpr int MAX_PHASES = ACTIVE_SYSTEM::MAX_PHASES;
constexpr int MAX_SPECIES = ACTIVE_SYSTEM::MAX_SPECIES;
constexpr int MAX_VARIABLES = ACTIVE_SYSTEM::MAX_VARIABLES;
constexpr int MAX_ROWS = ACTIVE_SYSTEM::MAX_ROWS;
constexpr int MAX_SUBLATTICES = 5;

/// The library's machine precision, used by the tolerances of stage 2.
constexpr double EPS = 2.3e-16;
/// A multiplier or potential that has no value.
constexpr double NO_VALUE = 999.0;

/// Per active phase, set at the start of every call.
struct PHASE_LAYOUT {
    Array1<std::int32_t, MAX_PHASES> FIRST{};     // first species
    /// Amount variables of a phase of kind 3 or 5 of a simple solution model
    /// (one) or a sublattice model (one per sublattice), 0 for every other
    /// phase, and the first of them.
    Array1<std::int32_t, MAX_PHASES> NAMOUNT{};
    Array1<std::int32_t, MAX_PHASES> VFIRST{};
    /// Species of each sublattice (in species order); model 12's second
    /// sublattice counts one constituent fewer than stored.
    Array2<std::int32_t, MAX_SUBLATTICES, MAX_PHASES> SUBLATTICE_SIZE{};
    /// The phase of each species.
    Array1<std::int32_t, MAX_SPECIES> PHASE_OF{};
    /// Model-12 phases of kind 3 or 5: the charges of their species in the
    /// model data (the coefficients of the vacancy on the second sublattice);
    /// null for every other phase.
    Array1<const double*, MAX_PHASES> VACANCY_CHARGES{};
};
/// The one layout (constant-initialised: reading it needs no guard).
extern constinit PHASE_LAYOUT STAGE2_PHASE_LAYOUT;
inline PHASE_LAYOUT& phase_layout() { return STAGE2_PHASE_LAYOUT; }

/// The vacancy on the second sublattice of model-12 phase K when its species
/// have the amounts N(first..) (1-based species positions): AMOUNT =
/// (W1 - W2) S1 / W1 with W1, W2 the charge sums of the first and second
/// sublattice and S1 the first sublattice's amount; 0 when W1 is not above 0
/// and for every phase without a vacancy.
struct VacancyTerms {
    double amount = 0.0, w1 = 0.0, w2 = 0.0, s1 = 0.0;
    const double* z = nullptr;
    int n1 = 0;
    /// d AMOUNT / d n of the species at position P (1-based) of the phase.
    double slope(int p) const {
        if (z == nullptr || !(w1 > 0.0)) return 0.0;
        const double nu = z[p - 1];
        return p <= n1 ? nu * s1 * w2 / (w1 * w1) + (w1 - w2) / w1 : -nu * s1 / w1;
    }
};
template <typename Amounts>
VacancyTerms vacancy_terms(int k, const Amounts& n) {
    const PHASE_LAYOUT& l = phase_layout();
    const auto uk = static_cast<std::size_t>(k);
    VacancyTerms t;
    t.z = l.VACANCY_CHARGES(uk);
    if (t.z == nullptr) return t;
    const int f = l.FIRST(uk), n2 = l.SUBLATTICE_SIZE(2, uk);
    t.n1 = l.SUBLATTICE_SIZE(1, uk);
    for (int j = 0; j < t.n1; ++j) {
        t.w1 += n(f + j) * t.z[j];
        t.s1 += n(f + j);
    }
    for (int j = t.n1; j < t.n1 + n2; ++j) t.w2 += n(f + j) * t.z[j];
    if (t.w1 > 0.0) t.amount = (t.w1 - t.w2) * t.s1 / t.w1;
    return t;
}

/// Models whose species stage 2 relates through the reaction matrix: below
/// 6, and 11, 12, 13, 14, 18, 19, 20.
inline bool modelled(int model) {
    return (model >= 1 && model < 6) || (model >= 11 && model <= 14) || (model >= 18 && model <= 20);
}
/// Models of one amount variable per solution phase: 1 to 4, 13, 14, 18, 19, 20.
/// A hybrid phase (model 13) mixes its species, the associates, whose
/// constituents are shared out over the sublattices by its matrix: no species
/// belongs to one sublattice, so the phase has one amount, as the simple
/// solutions have.
inline bool simple_solution_model(int model) {
    return (model >= 1 && model <= 4) || model == 13 || model == 14 || (model >= 18 && model <= 20);
}
/// Models of one amount variable per sublattice: 5, 11, 12.
inline bool sublattice_model(int model) { return model == 5 || model == 11 || model == 12; }

/// Fills the layout from the active system; returns NSP plus the amount variables.
int lay_out_phases();

/// The words of one call and the arrays carved out of the work arrays by STAGE2.
struct ContextWords {
    // counts on entry
    int NSP = 0, NPH = 0, NVAR = 0, NROW0 = 0, NDIM = 0;
    int NCOMP = 0;          // active components
    // the stage-2 system
    int nrow = 0;           // balance rows taken into the basic set (NROW lowered)
    int NB = 0;             // basic species
    int NIB = 0;            // basic variables (basic species and amount variables in play)

    // real work
    DataPool<double> YFIX, YFIX0, YY, GTERM1, GTERM2, ZTGRHS, ZTGOLD, XMOL0, UPDATE, SPARE53, PROJ;
    double* C = nullptr;    // NROW0 x NDIM candidate columns
    double* R = nullptr;    // packed triangle of the basic columns
    double* Q = nullptr;    // NDIM x NDIM
    double* ZMAT = nullptr; // leading dimension NSP
    double* R2 = nullptr;   // packed triangle of the linearised rows
    double* Q2 = nullptr;   // NDIM x NDIM
    int LR = 0;
    // integer work
    DataPool<std::int32_t> IROWUS, IBASIS, LRANK, LBASIS0, LBASIS;

    // shared vectors of the active system and of stage 1 (views)
    DataPool<double> XMOL, XFRAC, MU, XLAGR;

    // words of the call
    int istage = 0;
    int iprint = 0;
    bool one_step = false;
    bool silent = false;        // STAGES_REQUIRED 4 with ISTAGE 2
    bool accuracy = true;       // the accuracy switch
    bool another_phase = false; // an absent solution phase should perhaps be present
    bool absent_solution_phase = false;
    int restart_marker = 0;     // 0 entry, 1 right after a restart from the top, 2 later
    int iexcl = 0;
    double solvent_row_sum = 0.0;
    double rt = 0.0;
    double bulkw = 0.0;
    bool aqueous_on = false;
    int choices = 0;
    bool warm = false;          // STAGE2_DATA.WARM_TRIAL on entry
    bool taken_back = false;    // a phase set aside was taken back in this call
    bool brought_in = false;    // STAGE2_DATA.BRING_IN_TRIAL on entry
    // The pass has absent phases (see mark_absent_phases); an evaluation of
    // the pass evaluated every phase (the absent ones' values are those at
    // the pass's values); the request of the last evaluation.
    bool any_absent = false;
    bool absent_current = false;
    int last_mode = 1;
};

/// One call's words and its tables by species, phase and row.
struct Context : ContextWords {
    /// Rows of the stage-2 system: the original row of each, and the place
    /// of an original row among them (0 none).
    Array1<std::int32_t, MAX_ROWS> ROW_OF{};
    Array1<std::int32_t, MAX_ROWS> PLACE_OF{};
    /// The i-th non-basic present species (in species order), 1..NNB.
    Array1<std::int32_t, MAX_SPECIES> NONBASIC{};
    /// The basic species in species order, 1..NB.
    Array1<std::int32_t, MAX_ROWS> BASIC{};

    /// Solution phases the set-up dropped: 1 for their small size, 2 such a
    /// phase taken back in, 3 for holding nothing (on entry, or emptied by
    /// the phase choice); the species amounts on entry, and the status of
    /// the species of the dropped phases before.
    Array1<std::int32_t, MAX_PHASES> SCREENED{};
    Array1<double, MAX_SPECIES> ENTRY_XMOL{};
    Array1<std::int32_t, MAX_SPECIES> SCREENED_KSTAT{};
    /// The least driving value of each phase set aside, and the phase
    /// choice (counted in CHOICES) whose row potentials gave it, 0 none.
    Array1<double, MAX_PHASES> SCREENED_VALUE{};
    Array1<std::int32_t, MAX_PHASES> SCREENED_VALUE_AT{};
    /// Per phase, 1 where the evaluations of a pass after its first evaluate
    /// it: all but the absent phases (mark_absent_phases).
    Array1<std::int32_t, MAX_PHASES> EVALUATED{};

    /// As a new Context for NSP species, NPH phases and NROW rows: the words
    /// renewed, the tables cleared over those ranges only (a call reads no
    /// further), so that a call does not clear tables of the largest system.
    void reset(int nsp, int nph, int nrow);
};

/// The active system and the phase layout as the accessors below read them
/// in the innermost loops of stage 2: both are reached without a call or a
/// guard.
inline ACTIVE_SYSTEM& stage2_system() { return active_system(); }
inline PHASE_LAYOUT& stage2_layout() { return phase_layout(); }
/// Balance coefficient A(r, i) of original row r in species i.
inline double A(int r, int i) {
    return stage2_system().STOICHIOMETRY(static_cast<std::size_t>(i), static_cast<std::size_t>(r));
}
inline std::int32_t& ISP(int i) { return stage2_system().SPECIES_IN_PLAY(static_cast<std::size_t>(i)); }
inline std::int32_t& KSTAT(int i) { return stage2_system().SPECIES_STAGE_STATUS(static_cast<std::size_t>(i)); }
inline std::int32_t& LPHASE(int k) { return stage2_system().PHASE_PRESENT(static_cast<std::size_t>(k)); }
inline int KPH(int k) { return stage2_system().PHASE_TYPE_CODE(static_cast<std::size_t>(k)); }
inline int MODEL(int k) { return stage2_system().PHASE_MODEL_NUMBER(static_cast<std::size_t>(k)); }
inline int NSPH(int k) { return stage2_system().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); }
inline int ROW_TYPE(int r) { return stage2_system().ROW_TYPE(static_cast<std::size_t>(r)); }
inline int PHASE_OF(int i) { return stage2_layout().PHASE_OF(static_cast<std::size_t>(i)); }
/// ZMAT(j, q): entry j of column q of the null-space matrix.
inline double zmat(const Context& c, int j, int q) { return c.ZMAT[static_cast<std::ptrdiff_t>(q - 1) * c.NSP + (j - 1)]; }
/// The value of the first step of a basic species: its variable when it is
/// a logged variable of a modelled phase, else 0.
double first_step_value(const Context& c, int i);

/// The equilibrium settings in force as stage 2 names them (the table of
/// EQUILIB_CONSTRAINTS): NFIX, and per setting FIX_TYPE, FIX_PHASE (active
/// phase), FIX_POS (position in the phase), FIX_SPECIES (active species)
/// and FIX_VALUE.
inline std::int32_t& NFIX() { return equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS; }
inline std::int32_t& FIX_TYPE(std::size_t m) { return equilib_constraints().EQC_TYPE(m); }
inline std::int32_t& FIX_PHASE(std::size_t m) { return equilib_constraints().EQC_PHASE(m); }
inline std::int32_t& FIX_POS(std::size_t m) { return equilib_constraints().EQC_INDEX(m); }
inline std::int32_t& FIX_SPECIES(std::size_t m) { return equilib_constraints().EQC_MODE(m); }
inline double& FIX_VALUE(std::size_t m) { return equilib_constraints().EQC_TARGET(m); }

/// True when an equilibrium setting fixes the species at position POS of phase K.
bool fixed_species(int k, int pos);
/// True when some equilibrium setting lies in phase K.
bool setting_in_phase(int k);

/// Writes the lines to the results listing (debug output, IPRINT >= 2).
void debug_lines(const Context& c, std::initializer_list<std::string_view> lines);

// The parts of STGE2B.
/// Entry resets, phase screening, rows in use, fixed values; false on a
/// set-up failure (S1STATUS 1, message recorded).
bool set_up(Context& c);
/// The basic set and the reaction matrix (from its step 1).
void choose_basic_set(Context& c);
/// Start values of the variables, the first evaluation and the listing of
/// the basic set; false on a model failure (exit taken).
bool start_values(Context& c);
/// The linearised mass-balance step; its status (0, 2, 1, -1).
int LINMAT(Context& c);
/// ZTGRHS(1..NNB) from the last evaluation.
void reduced_right_hand_sides(Context& c);
/// The number of non-basic present species.
int count_nonbasic(const Context& c);

/// The least value over the compositions of solution phase K (a simple
/// solution model, or the sublattices of model 5) of sum n_i (MU_i(x) -
/// LAMBDA(i)) for one formula unit, in units of R T, for the species
/// potentials LAMBDA (LAMBDA[i - 1] for species i): below 0 the phase would
/// lower the Gibbs energy. The search of the tangent check of stage 1
/// (least_tangent_value_of_starts), converged, from the least composition
/// known for the phase (stage 1's check, or the last point of a warm step),
/// else from its amounts START (indexed as LAMBDA), then from the even
/// composition and the end members. VALUE is 999.0 for another model. False
/// when a model routine failed (the exit is taken).
bool least_driving_value(Context& c, int k, const double* lambda, const double* start, double& value);
/// After the phase assemblage has settled: takes back the phases dropped
/// for their size whose least driving value at the row potentials COMPMU
/// (COMPMU[r - 1] for row r of the stage-2 system) is negative, each at
/// most once per call. The next pass then starts from the amounts on entry
/// of every present species of a solution phase, which belong to the
/// assemblage with that phase. The number taken back, or -1 when a model
/// routine failed (the exit is taken).
int take_back_screened_phases(Context& c, const double* compmu);
/// At the exit: the least driving value, at the final row potentials, of
/// every phase dropped by the set-up and not taken back (a model that
/// least_driving_value serves, with species that take part), in
/// SCREENED_VALUE; the others get 999.0. False
/// when a model routine failed (the exit is taken).
bool screened_driving_values(Context& c);
/// At the exit: every present phase of model 5
/// with two sublattices that may exchange their contents (an ordering
/// phase), searched at the final row potentials from its other starts (the
/// even composition and the end members; a start that comes within 1e-4 of
/// its present composition stops there). A phase with a composition below
/// its value at its own by more than WARM_DRIVING_LIMIT, 1e-3 or more from it,
/// counts in STAGE2_DATA.PRESENT_BELOW, its lower state in
/// PRESENT_LOWER_STATES: stage 2 keeps the disordered state it starts from
/// (a warm trial's, or stage 1's from a disordered previous solution), a
/// saddle once the ordered state is lower. False
/// when a model routine failed (the exit is taken).
bool present_phases_searched(Context& c);

/// The exits of stage 2 (each sets S1STATUS).
void fails_to_converge_exit(Context& c);
void interrupt_exit(Context& c);
void model_failure_exit(Context& c);
/// Accuracy estimates, results and messages after the phase choice.
void final_exit(Context& c);

/// The whole-system evaluation over the stage-2 vectors: of every phase
/// where no evaluation of the pass evaluated every phase, else of the phases
/// EVALUATED marks (the absent phases' values, held at 0 in the pass, stay);
/// false (model-failure exit taken) when a model fails.
bool evaluate(Context& c, int mode);
/// At the start values of a pass: EVALUATED from the species in play, 0
/// for an absent phase (a solution phase none of whose species is in play,
/// of kinds 2 to 6 of a modelled phase with every species in a sublattice
/// or the phase's list: CALCNX keeps its amounts, fractions and logarithms
/// at 0), 1 for every other phase; those three of an absent phase's species
/// set to 0 as CALCNX sets them.
void mark_absent_phases(Context& c);
/// Where no evaluation of the pass evaluated every phase: every phase
/// evaluated with the last evaluation's request at the present values, GSYS
/// its total; false (model-failure exit taken) when a model fails.
bool evaluate_absent_phases(Context& c);

}  // namespace kv::stage2
