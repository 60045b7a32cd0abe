#include "minimiser/calculation_entry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/result_checks.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_entry.h"
#include "minimiser/stage1_results.h"
#include "minimiser/stage2.h"
#include "minimiser/tangent_plane.h"
#include "minimiser/warm_step.h"
#include "models/model_state.h"
#include "plot/graph_state.h"
#include "plot/graph_commands.h"

namespace kv {

namespace {

bool usable(int status) { return status == 0 || status == 6; }

/// The share of the system's atoms a phase below the plane of a result
/// starts with when it is brought in.
constexpr double BRING_IN_SHARE = 1e-4;
/// A warm trial that brings a phase in is kept only below the Gibbs
/// energy of the trial without it by more than this share of it.
constexpr double LOWER_BY = 1e-13;

/// IERR after a user interrupt.
constexpr int INTERRUPTED = -2;

bool resize_set() { return !is_true(UNDEFINED(tolerance_settings().RESIZE_FACTOR)); }

// One point of the temperature list.
class Point {
public:
    explicit Point(int points) : points_(points) {}

    // Runs the point; false when the call ends with it.
    bool run(int i) {
        CALCULATION_CONDITIONS& cc = cc_;
        // B1.
        cc.CALC_PRESSURE = cc.PRESSURE_LIST(1);
        cc.CALC_GAS_VOLUME = cc.GAS_VOLUME_LIST(1);
        cc.PRESSURE_VOLUME_SWITCH = is_true(UNDEFINED(cc.CALC_GAS_VOLUME)) ? KV_TRUE : KV_FALSE;
        cc.CALC_TEMPERATURE = cc.TEMPERATURE_LIST(i);
        model_state().VISC_ON = KV_FALSE;
        model_state().ECOND_ON = KV_FALSE;
        // B2, B3.
        if (i == 1 && !(cc.PRINT_LEVEL < -1 || cc.PRINT_LEVEL == 18)) write_settings_listing(RESULTS_FILE());
        if (resize_set()) ACTIVATE_SYSTEM_RESIZE();
        stage1_fallback_ = false;
        for (bool retried = false;; retried = true) {
            const Outcome o = prepared_point(retried);
            if (o == Outcome::RETRY) continue;
            if (o == Outcome::END_CALL) {
                end_warm_step_point(false);
                return false;
            }
            return end_of_point();
        }
    }

private:
    enum class Outcome { END_POINT, END_CALL, RETRY };

    int iprint() const { return d_.TRACE_LEVEL; }
    bool graph_mode() const { return command_state().MODULE_NUMBER == 3 && iprint() == -3; }
    int nfix() const { return equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS; }
    void graph_record() {
        record_calculation_results();
        const GRAPH_MODULE_STATE& g = graph_module_state();
        STPLOT(g.GRAPH_FILE_NAME.view(), st_.LAST_STAGE, g.GRAPH_STEP, points_);
    }
    void listing() { VUVUZODEDI_WRITE_RESULTS(iprint(), true, true); }
    void properties() {
        KV_VISCOSITY_BITS();
        KV_ELECCOND_BITS();
    }

    // The warm trial: after a clean stage 2 of the same system, a point of
    // stages 1 and 2 that stage 2 may take alone (warm_step.h), listed at
    // most at the default level, whose stage 1 would start from the
    // program's own point or the previous solution, starts with stage 2
    // alone (warm_step.h).
    bool warm_trial_applies() const {
        if (warm_step_mode() == WarmStepMode::OFF || !same_system_as_last()) return false;
        if ((d_.ISTAGE != 0 && d_.ISTAGE != 3) || (st_.INTPT != 1 && st_.INTPT != 2)) return false;
        return quiet_enough_for_a_warm_trial(iprint()) && stage2_alone_possible();
    }

    enum class Trial { KEPT, FALLEN_BACK, INTERRUPTED };

    // Stage 2 alone from the last result, silent and accelerated. Kept when
    // it ends clean with no absent phase below the plane of its result;
    // otherwise the state of the preparation is put back.
    Trial warm_trial() {
        CALCULATION_CONDITIONS& cc = cc_;
        WARM_STEP_STATE& w = warm_step_state();
        ++w.TRIALS;
        save_state_before_trial();
        const int stages = d_.ISTAGE, trace = d_.TRACE_LEVEL;
        // From the last result, or from the previous solution that stage 1
        // would start from (the amounts the preparation kept); once more
        // from there with a present phase moved to the lower state that the
        // first trial's exit found of it (stage 2 alone keeps the state it
        // starts from, and stage 1 from that start as well).
        // Or, where the first trial ended short of its accuracy and its
        // exit found no lower state, once more with its ordering phases
        // disordered (move_to_disordered_states). Or, where it ended clean
        // but left out a solution phase below the plane of its result,
        // once more with that phase brought in at the least composition
        // its exit found, kept only when it holds the phase and lies lower.
        enum class Start { LAST, LOWER_STATES, DISORDERED, BRING_IN, REPLACE };
        int newcomer = 0, newcomer_first = 0, replaced = 0;
        double first_g = 0.0;
        for (Start start = Start::LAST;;) {
            start_trial_from_last_result(st_.INTPT == 2);
            if (start == Start::LOWER_STATES) move_to_lower_present_states();
            if (start == Start::DISORDERED && !move_to_disordered_states()) {
                restore_state_before_trial();
                break;
            }
            if (start == Start::BRING_IN || start == Start::REPLACE)
                start_phase_brought_in(newcomer, newcomer_first,
                                       newcomer_fractions_.empty() ? nullptr : newcomer_fractions_.data());
            if (start == Start::REPLACE) take_out_phase(replaced);
            d_.ISTAGE = 2;
            d_.TRACE_LEVEL = -2;
            // The test of the result below stands for stage 1's search: stage 2
            // does not warn of the absent solution phases it cannot bring in.
            st_.STAGE1_CLEAN = KV_TRUE;
            st_.STAGE2_CLEAN = KV_TRUE;
            st_.LAST_STAGE = 2;
            stage2_data().WARM_TRIAL = KV_TRUE;
            run_stage2();
            stage2_data().WARM_TRIAL = KV_FALSE;
            d_.ISTAGE = stages;
            d_.TRACE_LEVEL = trace;
            // The user's interrupt was taken by the trial: the point ends with it.
            if (cc.IERR == INTERRUPTED) {
                if (iprint() >= -1) calculation_message({" Failed, Control C interrupt"});
                return Trial::INTERRUPTED;
            }
            // A result whose error estimate alone is above its limit is
            // what stage 2 after stage 1 gives as well, with the same warning.
            const bool estimate_short = cc.S1STATUS == 6 && cc.IERR == 0 && is_true(stage2_data().ESTIMATE_SHORT);
            const bool clean = (cc.S1STATUS == 0 && cc.IERR == 0) || estimate_short;
            const bool holds_newcomer = (start != Start::BRING_IN && start != Start::REPLACE) ||
                                        (active_system().PHASE_PRESENT(newcomer) != 0 &&
                                         active_system().REFERENCE_GIBBS_TOTAL < first_g - LOWER_BY * std::fabs(first_g));
            if (warm_step_mode() == WarmStepMode::ON && clean && holds_newcomer && no_phase_below_the_plane()) {
                ++w.KEPT_TRIALS;
                // As after a point's stage 1 (B11): no stage-1 active set of this point.
                st_.PREVIOUS_SOLUTION_START = KV_FALSE;
                if (estimate_short && iprint() >= -1) list_estimate_warning();
                return Trial::KEPT;
            }
            const bool short_of_accuracy = cc.S1STATUS == 6 && cc.IERR == 0 && !estimate_short;
            const bool lower = (clean || short_of_accuracy) && stage2_data().PRESENT_BELOW > 0;
            if (start == Start::LAST && clean && !lower && absent_phases_known_below_the_plane() == 1) {
                newcomer = lowest_phase_below_the_plane();
                if (newcomer != 0) newcomer_first = note_newcomer(newcomer);
                first_g = active_system().REFERENCE_GIBBS_TOTAL;
            }
            restore_state_before_trial();
            if (start == Start::BRING_IN) {
                replaced = smallest_present_phase(newcomer);
                if (replaced == 0) break;
                start = Start::REPLACE;
                continue;
            }
            if (start != Start::LAST) break;
            if (lower) start = Start::LOWER_STATES;
            else if (short_of_accuracy) start = Start::DISORDERED;
            else if (newcomer != 0) start = Start::BRING_IN;
            else break;
        }
        ++w.FALLEN_BACK;
        return Trial::FALLEN_BACK;
    }

    // The phase of the last result, other than K, that holds the fewest
    // atoms (0 none): the one a phase that comes in most likely replaces.
    static int smallest_present_phase(int k) {
        const ACTIVE_SYSTEM& as = active_system();
        const WARM_STEP_STATE::Result& last = warm_step_state().last_result();
        const int comps = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
        int smallest = 0, first = 1;
        double fewest = 0.0;
        for (int p = 1; p <= std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
             first += as.PHASE_SPECIES_COUNT(p), ++p) {
            if (p == k || last.PRESENT(p) == 0 || as.PHASE_IN_PLAY(p) == 0) continue;
            double atoms = 0.0;
            for (int i = first; i < first + as.PHASE_SPECIES_COUNT(p) && i <= as.NUMBER_OF_SPECIES; ++i)
                for (int r = 1; r <= comps; ++r) atoms += std::fabs(as.STOICHIOMETRY(i, r)) * last.AMOUNT(i);
            if (smallest == 0 || atoms < fewest) {
                smallest = p;
                fewest = atoms;
            }
        }
        return smallest;
    }

    // Phase K out of the trial's start: its species hold nothing.
    static void take_out_phase(int k) {
        ACTIVE_SYSTEM& as = active_system();
        int first = 1;
        for (int j = 1; j < k; ++j) first += as.PHASE_SPECIES_COUNT(j);
        for (int i = first; i < first + as.PHASE_SPECIES_COUNT(k) && i <= as.NUMBER_OF_SPECIES; ++i)
            as.SPECIES_AMOUNT(i) = 0.0;
        as.PHASE_PRESENT(k) = 0;
    }

    // The first species of phase K, its least composition (as the exit of
    // the trial just made found it, else none) kept for the trial that
    // brings it in.
    int note_newcomer(int k) {
        const ACTIVE_SYSTEM& as = active_system();
        const LEAST_COMPOSITIONS& known = least_compositions();
        int first = 1;
        for (int j = 1; j < k; ++j) first += as.PHASE_SPECIES_COUNT(j);
        const int count = as.PHASE_SPECIES_COUNT(k);
        newcomer_fractions_.assign(static_cast<std::size_t>(first + count - 1), 0.0);
        for (int i = first; i < first + count && known.FOUND(k) != 0; ++i)
            newcomer_fractions_[static_cast<std::size_t>(i - 1)] = known.FRACTIONS(i);
        if (known.FOUND(k) == 0) newcomer_fractions_.clear();
        return first;
    }

    // B4 to C6.
    Outcome prepared_point(bool retried) {
        CALCULATION_CONDITIONS& cc = cc_;
        // B4, B5.
        if (!retried) entries_before_point_ = ERROR_ENTRY_MARK();
        CALC_EQUILIB_REF_GFE();
        READM2();
        command_state().ERROR_CODE = cc.IERR;
        if (cc.IERR != 0) {
            cc.S1STATUS = 1;
            if (graph_mode()) {
                st_.LAST_STAGE = d_.ISTAGE == 5 ? 2 : 1;
                graph_record();
            }
            DEACTIVATE_SYSTEM_RESIZE();
            return Outcome::END_CALL;
        }
        note_prepared_system();
        if (!retried && !stage1_fallback_ && warm_trial_applies()) {
            const Trial t = warm_trial();
            if (t != Trial::FALLEN_BACK) return stage2_finished(retried, false);
        }
        // B6: a robust code runs stage 2 alone from a usable last result.
        st_.STAGE1_CLEAN = KV_FALSE;
        if (d_.ISTAGE == 4 || d_.ISTAGE == 10) {
            const ACTIVE_SYSTEM& as = active_system();
            if (is_true(st_.PRVSOL)) {
                for (int e = 1; e <= as.NUMBER_OF_PHASES; ++e) {
                    const bool needed = as.PHASE_TYPE_CODE(e) == 6 || as.PHASE_MODEL_NUMBER(e) == 2;
                    if (as.PHASE_IN_PLAY(e) != 0 && needed && as.PHASE_PRESENT(e) == 0) st_.PRVSOL = KV_FALSE;
                }
            }
            const bool valid = is_true(st_.PRVSOL);
            d_.ISTAGE = d_.ISTAGE == 4 ? (valid ? 2 : 3) : (valid ? 8 : 9);
        }
        // B7.
        if (d_.ISTAGE == 2 || d_.ISTAGE == 8) return stage2(true, retried);
        // B8 to B11.
        if (stage1_fallback_) d_.ISTAGE = 1;
        else entries_before_stage1_ = ERROR_ENTRY_MARK();
        st_.LAST_STAGE = 1;
        run_stage1();
        st_.STAGE2_CLEAN = KV_FALSE;
        const int s1 = cc.S1STATUS;
        st_.STAGE1_CLEAN = (s1 == 0 || (s1 == 6 && nfix() == 0)) ? KV_TRUE : KV_FALSE;
        st_.CALC_DONE = usable(s1) ? KV_TRUE : KV_FALSE;
        if (is_true(st_.CALC_DONE) && nfix() == 0) properties();
        st_.PREVIOUS_SOLUTION_START = KV_FALSE;
        st_.PRVSOL = usable(cc.S1STATUS) ? KV_TRUE : KV_FALSE;
        st_.LAST_STAGE = 1;
        const int stage = d_.ISTAGE;
        bool ok = usable(cc.S1STATUS);
        // A result of stage 1 alone: the amounts of the phases found absent go to the present ones.
        if (ok && stage == 1) give_back_absent_amounts();
        if (ok && stage1_fallback_) stage1_result_kept();
        if (ok && stage == 1 && !result_kept()) ok = false;
        // B12.
        if (graph_mode() && (stage == 1 || (stage == 5 && !ok))) {
            DEACTIVATE_SYSTEM_RESIZE();
            if (stage == 5) st_.LAST_STAGE = 2;
            graph_record();
        }
        // B13.
        if (iprint() >= -1) {
            if (stage == 5 && !ok) {
                calculation_listing_and_screen(" Stage 1 plus - not attempted");
            } else if (ok) {
                if (stage == 1 || stage == 6 || stage > 11 || stage < 0) {
                    DEACTIVATE_SYSTEM_RESIZE();
                    listing();
                } else if (iprint() >= 1) {
                    if (resize_set()) {
                        calculation_listing_and_screen(" ");
                        calculation_listing_and_screen(" This Stage 1 output has been resized");
                    }
                    listing();
                }
            }
        }
        // B14.
        if (stage == 5 && !ok) return Outcome::END_POINT;
        if (cc.S1STATUS == 1 || cc.S1STATUS == 2) {
            if (graph_mode()) {
                DEACTIVATE_SYSTEM_RESIZE();
                st_.LAST_STAGE = stage == 1 ? 1 : 2;
                graph_record();
            }
            return Outcome::END_POINT;
        }
        if (stage == 1) return Outcome::END_POINT;
        return stage2(stage != 5, retried, true);
    }

    // The warning of a stage-1 result that stands for a failed stage 2.
    void stage1_result_kept() {
        CALCULATION_CONDITIONS& cc = cc_;
        cc.S1STATUS = 6;
        SET_WARNING(S2_WARNING_CODE, STAGE1_RESULT_KEPT);
        if (iprint() >= -1)
            calculation_message({" ***Warning*** Vuvuzodedi, Stage 2 -", "      Failed to converge, the results are those",
                                 "      of stage 1"});
    }

    // C1 to C6; STAGE1_CAME_FIRST when stage 1 ran for this point before.
    Outcome stage2(bool check_models, bool retried, bool stage1_came_first = false) {
        CALCULATION_CONDITIONS& cc = cc_;
        // C1.
        if (check_models) {
            const ACTIVE_SYSTEM& as = active_system();
            for (int e = 1; e <= as.NUMBER_OF_PHASES; ++e) {
                if (as.PHASE_IN_PLAY(e) == 0 || stage2_model(as.PHASE_MODEL_NUMBER(e))) continue;
                if (iprint() > -2) calculation_listing_and_screen(" ***FAIL - cannot do Stage 2 with one of these models");
                SET_ERROR(CALCULATION_ENTRY_CODE, " Cannot do Stage 2 with at least one of the phase model types");
                cc.S1STATUS = 1;
                DEACTIVATE_SYSTEM_RESIZE();
                return Outcome::END_POINT;
            }
        }
        // C2: there is no stage 3.
        st_.LAST_STAGE = 2;
        if (d_.ISTAGE >= 7) {
            if (iprint() > -2) calculation_listing_and_screen(" *** VUVUZODEDI - Stage 3 option not available ***");
            SET_ERROR(CALCULATION_ENTRY_CODE, " Stage 3 option not available");
            cc.S1STATUS = 1;
            command_state().ERROR_CODE = 1;
            DEACTIVATE_SYSTEM_RESIZE();
            return Outcome::END_CALL;
        }
        // C3, C4.
        const int entries_before_stage2 = ERROR_ENTRY_MARK();
        run_stage2();
        return stage2_finished(retried, stage1_came_first, entries_before_stage2);
    }

    // C3 to C6 after stage 2 ran; ENTRIES_BEFORE the error store before it.
    Outcome stage2_finished(bool retried, bool stage1_came_first, int entries_before = -1) {
        CALCULATION_CONDITIONS& cc = cc_;
        st_.STAGE1_CLEAN = KV_FALSE;
        bool ok = usable(cc.S1STATUS);
        st_.CALC_DONE = ok ? KV_TRUE : KV_FALSE;
        if (ok) properties();
        if (ok) st_.STAGE2_CLEAN = KV_TRUE;
        st_.PRVSOL = ok ? KV_TRUE : KV_FALSE;
        const int required = STAGES_REQUIRED();
        if (cc.S1STATUS == 8 && (required == 2 || required == 8)) st_.PRVSOL = KV_TRUE;
        // A stage 2 that failed after a usable stage 1 of the same point
        // hands back that stage 1's result, never a worse one (unless the
        // user stopped it).
        if (!ok && !stage1_fallback_ && stage1_came_first && cc.IERR != INTERRUPTED && nfix() == 0 &&
            (d_.ISTAGE == 0 || d_.ISTAGE == 6)) {
            // What the failed stage 2 reported stays (the screen showed
            // it); stage 1 runs again and reports its own once more.
            stage1_fallback_ = true;
            CLEAR_ERROR_ENTRIES(entries_before_stage1_, entries_before >= 0 ? entries_before : ERROR_ENTRY_MARK());
            DEACTIVATE_SYSTEM_RESIZE();
            if (resize_set()) ACTIVATE_SYSTEM_RESIZE();
            return Outcome::RETRY;
        }
        // A clean stage 2 after this point's stage 1 that leaves out a phase
        // below the plane of its result brings the phase in, or warns.
        if (ok && stage1_came_first && cc.S1STATUS == 0 && cc.IERR == 0 && nfix() == 0 &&
            (d_.ISTAGE == 0 || d_.ISTAGE == 6))
            bring_in_phases_below_the_plane();
        if (ok && stage1_came_first && usable(cc.S1STATUS) && cc.IERR == 0 && nfix() == 0 &&
            (d_.ISTAGE == 0 || d_.ISTAGE == 6))
            present_phases_to_their_lower_states();
        // C5: a robust stage 2 that failed alone is tried once with stage 1;
        // so is one whose result leaves out a solution phase that lies below
        // its tangent plane (stage 2 cannot bring such a phase in). What it
        // reported stays in the error store, as on the screen.
        const bool alone = required == 4 && d_.ISTAGE == 2 && cc.IERR >= 0 && !retried;
        const bool below = alone && ok && !no_absent_phase_known_below_the_plane();
        if (below) {
            st_.PRVSOL = KV_FALSE;
            st_.CALC_DONE = KV_FALSE;
            st_.STAGE2_CLEAN = KV_FALSE;
        }
        if (alone && (!ok || below)) {
            if (iprint() > -2) unit_write_line(RESULTS_FILE(), " Stage 2 failed, try Stage 1 first");
            DEACTIVATE_SYSTEM_RESIZE();
            if (resize_set()) ACTIVATE_SYSTEM_RESIZE();
            return Outcome::RETRY;
        }
        // The result's own checks.
        if (ok && !result_kept()) ok = false;
        // C6.
        st_.LAST_STAGE = 2;
        if (graph_mode()) {
            DEACTIVATE_SYSTEM_RESIZE();
            graph_record();
        } else if (ok && iprint() > -2) {
            DEACTIVATE_SYSTEM_RESIZE();
            listing();
        }
        return Outcome::END_POINT;
    }

    // The absent solution phase in play of the lowest least driving value
    // below WARM_DRIVING_LIMIT at stage 2's exit (0 none).
    static int lowest_phase_below_the_plane() {
        const ACTIVE_SYSTEM& as = active_system();
        int lowest = 0;
        double least = WARM_DRIVING_LIMIT;
        for (int k = 1; k <= std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); ++k) {
            const double value = as.PHASE_LEAST_DRIVING_VALUE(k);
            if (as.PHASE_IN_PLAY(k) == 0 || as.PHASE_PRESENT(k) != 0 || as.PHASE_TYPE_CODE(k) == 1 || value == 999.0 ||
                !(value < least))
                continue;
            lowest = k;
            least = value;
        }
        return lowest;
    }

    // Stage 1 may hold a solution phase at an amount that stage 2 then
    // drops for its size, and its check sees the phase at the plane of a
    // result whose other phases have given it their share: stage 2's exit
    // can then find the phase below the plane of its own result. Such a
    // phase is started at its least composition (as stage 1's check found
    // it, else the even one) with a small amount, its species as the
    // preparation left them, and stage 2 runs again; the new result is
    // kept when it ends clean with a lower Gibbs energy, and the search
    // goes on from it. Otherwise the result before is put back, with a
    // warning, and the point does not count as clean.
    // A present ordering phase that stage 2 left in a state where its exit
    // found a lower one of it (the disordered state, which stage 1 from a
    // disordered previous solution keeps too, or an ordered one past a
    // first-order ordering): stage 2 once more from the result with the
    // phase moved to that state, kept when it ends lower and clean, or no
    // less clean than the result before (one short of its accuracy, where
    // the iteration creeps near a state of little curvature).
    void present_phases_to_their_lower_states() {
        CALCULATION_CONDITIONS& cc = cc_;
        const ACTIVE_SYSTEM& as = active_system();
        if (stage2_data().PRESENT_BELOW == 0) return;
        const double before = as.REFERENCE_GIBBS_TOTAL;
        const int status_before = cc.S1STATUS;
        const LEAST_COMPOSITIONS known = least_compositions();
        save_state_before_trial();
        move_to_lower_present_states();
        const int entries = ERROR_ENTRY_MARK();
        st_.STAGE1_CLEAN = KV_TRUE;
        run_stage2();
        st_.STAGE1_CLEAN = KV_FALSE;
        if ((cc.S1STATUS == 0 || cc.S1STATUS == status_before) && cc.IERR == 0 && as.REFERENCE_GIBBS_TOTAL < before)
            return;
        CLEAR_ERROR_ENTRIES(entries, ERROR_ENTRY_MARK());
        restore_state_before_trial();
        least_compositions() = known;
    }

    // Phase K (species FIRST on) present with one part in BRING_IN_SHARE
    // of the system's atoms, as formula units, at the fractions FRACTIONS
    // (by species number - 1, normalised per sublattice here; null: even),
    // its species with the statuses the preparation gave them.
    static void start_phase_brought_in(int k, int first, const double* fractions) {
        ACTIVE_SYSTEM& as = active_system();
        const WARM_STEP_STATE& w = warm_step_state();
        const int count = as.PHASE_SPECIES_COUNT(k);
        TangentPhase t;
        if (!tangent_groups(k, as.PHASE_MODEL_NUMBER(k), count, t)) {
            t.GROUPS = 1;
            t.SIZE[1] = count;
            t.SITES[1] = 1.0;
        }
        double atoms = 0.0;
        for (int r = 1; r <= std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_ROWS); ++r)
            atoms += std::fabs(as.ROW_AMOUNT(r));
        double sites = 0.0;
        for (int v = 1; v <= t.GROUPS; ++v) sites += t.SITES[v];
        const double units = atoms * BRING_IN_SHARE / std::max(sites, 1.0);
        for (int v = 1, g0 = first; v <= t.GROUPS; g0 += t.SIZE[v], ++v) {
            double sum = 0.0;
            int taking = 0;
            for (int i = g0; i < g0 + t.SIZE[v]; ++i) {
                as.SPECIES_STAGE_STATUS(i) = w.PREPARED.STATUS(i);
                as.SPECIES_IN_PLAY(i) = as.SPECIES_STAGE_STATUS(i) >= 1 ? 1 : 0;
                if (as.SPECIES_IN_PLAY(i) == 0) continue;
                ++taking;
                if (fractions != nullptr) sum += fractions[i - 1];
            }
            for (int i = g0; i < g0 + t.SIZE[v]; ++i) {
                double y = 0.0;
                if (as.SPECIES_IN_PLAY(i) != 0) y = sum > 0.0 ? fractions[i - 1] / sum : 1.0 / std::max(taking, 1);
                as.SPECIES_AMOUNT(i) = units * t.SITES[v] * y;
            }
        }
        as.PHASE_PRESENT(k) = 1;
    }

    void bring_in_phases_below_the_plane() {
        CALCULATION_CONDITIONS& cc = cc_;
        ACTIVE_SYSTEM& as = active_system();
        const int nph = std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
        for (int tries = 1; tries <= nph; ++tries) {
            const int k = lowest_phase_below_the_plane();
            if (k == 0) return;
            int first = 1;
            for (int j = 1; j < k; ++j) first += as.PHASE_SPECIES_COUNT(j);
            const int count = as.PHASE_SPECIES_COUNT(k);
            if (first + count - 1 > std::min(as.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES)) return;
            const LEAST_COMPOSITIONS known = least_compositions();
            const double before = as.REFERENCE_GIBBS_TOTAL;
            save_state_before_trial();
            // At the least composition the exit just found, else the one
            // stage 1's check found, else the even one.
            const EXIT_LEAST_COMPOSITIONS& found = exit_least_compositions();
            start_phase_brought_in(k, first,
                                   found.FOUND(k) != 0   ? found.FRACTIONS.data()
                                   : known.FOUND(k) != 0 ? known.FRACTIONS.data()
                                                         : nullptr);
            const int entries = ERROR_ENTRY_MARK();
            // The test of the new result stands for stage 1's search, as
            // after a warm trial. The trial is silent: what it records is
            // cleared when its result is not kept, so it shows nothing.
            st_.STAGE1_CLEAN = KV_TRUE;
            const int trace = d_.TRACE_LEVEL;
            d_.TRACE_LEVEL = std::min(trace, -2);
            stage2_data().BRING_IN_TRIAL = KV_TRUE;
            run_stage2();
            stage2_data().BRING_IN_TRIAL = KV_FALSE;
            d_.TRACE_LEVEL = trace;
            st_.STAGE1_CLEAN = KV_FALSE;
            const bool kept = cc.S1STATUS == 0 && cc.IERR == 0 && as.PHASE_PRESENT(k) != 0 &&
                              as.REFERENCE_GIBBS_TOTAL < before;
            if (kept) continue;
            CLEAR_ERROR_ENTRIES(entries, ERROR_ENTRY_MARK());
            restore_state_before_trial();
            least_compositions() = known;
            break;
        }
        if (lowest_phase_below_the_plane() == 0) return;
        // Not a clean result: the next point starts cold.
        cc.S1STATUS = 6;
        stage2_data().ESTIMATE_SHORT = KV_FALSE;
        SET_WARNING(S2_WARNING_CODE, " Stage 2 left out a phase below the plane of its result");
        if (iprint() >= -1)
            calculation_message({" ***Warning*** Vuvuzodedi, Stage 2 -",
                                 "      A phase left out lies below the plane of the result"});
    }

    // The checks of a usable final result (result_checks.h); false when it
    // is refused, which the point then ends with as with a failed stage.
    bool result_kept() {
        if (check_point_result(iprint(), entries_before_point_) != ResultVerdict::REFUSED) return true;
        st_.CALC_DONE = KV_FALSE;
        st_.PRVSOL = KV_FALSE;
        st_.STAGE1_CLEAN = KV_FALSE;
        st_.STAGE2_CLEAN = KV_FALSE;
        return false;
    }

    // D; false when the call ends.
    bool end_of_point() {
        record_calculation_results();
        CALCULATION_CONDITIONS& cc = cc_;
        SYSTEM_DEFINITION& sd = system_definition();
        const ACTIVE_SYSTEM& as = active_system();
        const int components = std::clamp(sd.NUMBER_OF_COMPONENTS, 0, SYSTEM_DEFINITION::MAX_COLUMNS);
        const int columns = std::clamp(std::max(sd.NUMBER_OF_COLUMNS, components), 0, SYSTEM_DEFINITION::MAX_COLUMNS);
        // D1: the amounts found for the free components.
        if (is_true(st_.PRVSOL) && is_true(UNDEFINED(cc.REQUIRED_SUM)) && nfix() != 0) {
            int row = 0;
            for (int j = 1; j <= columns; ++j) {
                if (j <= components || sd.COMPONENT_CLASS(j) != 0) ++row;
                else continue;
                if (sd.COMPONENT_CLASS(j) == -1 && row <= ACTIVE_SYSTEM::MAX_ROWS)
                    sd.COMPONENT_AMOUNT[static_cast<std::size_t>(j)] = as.ROW_AMOUNT_FOUND(row);
            }
        }
        // D2.
        for (int j = 1; j <= columns; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            SET_TO_UNDEFINED(sd.COMPONENT_FREE_STEP(j));
            const double amount = sd.COMPONENT_AMOUNT[uj];
            if (is_true(UNDEFINED(amount))) continue;
            const double m = sd.COMPONENT_MOLAR_MASS(j);
            if (m == -1.0) SET_TO_UNDEFINED(sd.COMPONENT_MASS[uj]);
            else sd.COMPONENT_MASS[uj] = amount * m;
        }
        // D3 to D5.
        DEACTIVATE_SYSTEM_RESIZE();
        // The next point may start from this one (warm_step.h).
        const bool settled = cc.S1STATUS == 0 || (cc.S1STATUS == 6 && is_true(stage2_data().ESTIMATE_SHORT));
        end_warm_step_point(st_.LAST_STAGE == 2 && settled && cc.IERR == 0 && nfix() == 0 &&
                            d_.ISTAGE != 5 && is_true(st_.STAGE2_CLEAN));
        if (cc.S1STATUS == 1 || cc.S1STATUS == 4) {
            command_state().ERROR_CODE = 1;
            return false;
        }
        command_state().ERROR_CODE = 0;
        if (iprint() >= 0) unit_write_line(RESULTS_FILE(), " ");
        return true;
    }

    int points_;
    // The least composition of the phase a warm trial brings in (empty:
    // none known), by species number - 1.
    std::vector<double> newcomer_fractions_;
    // A stage-1-only run of the point after its stage 2 failed, and the
    // error store before the point's first stage 1.
    bool stage1_fallback_ = false;
    int entries_before_stage1_ = 0;
    // The error store before the point's first stage.
    int entries_before_point_ = 0;
    CALCULATION_CONDITIONS& cc_ = calculation_conditions();
    CALCULATION_STATE& st_ = calculation_state();
    STAGE1_DATA& d_ = stage1_data();
};

}  // namespace

void run_calculation_entry() {
    CALCULATION_STATE& st = calculation_state();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    STAGE1_DATA& d = stage1_data();
    // A1.
    SAVE_LAST_CALC_REF_GFE();
    RETRIEVE_REF_GFE();
    // A2: the results of the last calculation listed again.
    if (STAGES_REQUIRED() == 11) {
        if (!is_true(st.CALC_DONE)) {
            if (d.TRACE_LEVEL > -2) calculation_listing_and_screen(" *** VUVUZODEDI - Calculation not yet done");
            SET_ERROR(CALCULATION_ENTRY_CODE, " Have not yet done a calculation");
            return;
        }
        split_print_level(cc.PRINT_LEVEL, st.PRINT_STYLE, d.TRACE_LEVEL);
        d.ISTAGE = 11;
        VUVUZODEDI_WRITE_RESULTS(d.TRACE_LEVEL, true, true);
        return;
    }
    // A3.
    graph_module_state().GPH_LOADED = KV_FALSE;
    // B to D.
    const int nt = std::clamp(cc.NUMBER_OF_TEMPERATURES, 0, CALCULATION_CONDITIONS::MAX_TEMPERATURES);
    Point point(nt);
    for (int i = 1; i <= nt; ++i)
        if (!point.run(i)) return;
    // E.
    if (d.TRACE_LEVEL == -1) unit_write_line(RESULTS_FILE(), " ");
    SAVE_GFE_P_V_T();
}

}  // namespace kv
