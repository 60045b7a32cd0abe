#include "mapping/binary/melting_points.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/record_format.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/search_classes.h"
#include "minimiser/calculation_state.h"
#include "minimiser/warm_step.h"

namespace kv {

namespace {

constexpr float WIDEST_INTERVAL = 200.0f;
constexpr float NARROWEST_FIRST_INTERVAL = 10.0f;
constexpr float CLOSED_INTERVAL = 0.01f;
constexpr int LAST_POINT = 16;
constexpr double EQUAL_ENERGIES = 1.0e-5;

/// The status lines of one calculation (OK: with the presence entries).
void write_status_lines(bool ok) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    calculation_listing_line(write_list(
        {ok ? " OK at point with temperature =" : " Failed at point with temperature =", cc.CALC_TEMPERATURE}));
    calculation_listing_line(write_list({" component mole amounts"}));
    calculation_listing_line(write_list({COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2)}));
    calculation_listing_line(write_list({" Phase classifications"}));
    RecordItems classes;
    append_phase_classes(classes);
    calculation_listing_line(write_list(classes));
    if (ok) {
        calculation_listing_line(write_list({" Phases present at solution"}));
        RecordItems present;
        append_presence_entries(present);
        calculation_listing_line(write_list(present));
    }
    calculation_listing_line(write_list({" Inform value = ", cc.IERR}));
    calculation_listing_line(write_list({" "}));
}

void WRITE_STATUS() { write_status_lines(true); }
void WRITE_ERROR_STATUS() { write_status_lines(false); }

/// The last system phase named NAME; 0 when none is.
int system_phase_named(const FText<80>& name) {
    int found = 0;
    for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p)
        if (INIT_PHASE_NAME(p) == name) found = p;
    return found;
}

/// The stage code of both stages, the one under which a calculation of a
/// fixed single point may start with stage 2 alone instead.
constexpr std::int32_t BOTH_STAGES = 0;
/// Stage 2 alone from the previous solution; stages 1 and 2 where it fails.
constexpr std::int32_t ROBUST_STAGES = 4;
/// The aqueous phase's kind: its solvent's variable may lie below 0.
constexpr std::int32_t AQUEOUS_KIND = 6;

/// The species amounts of the result where they are the only ones its
/// system can hold, empty otherwise: one phase in play (not aqueous), the
/// component rows alone, no negative coefficient, and one species in play
/// free of every component of amount 0. Every other species holds such a
/// component, so the mass balance puts it at 0 (the amounts of a phase
/// other than aqueous never lie below 0), and the one left at the amount it
/// fixes: at any temperature the equilibrium is this one point, and stage 2
/// alone from it finds what stages 1 and 2 find.
std::vector<double> amounts_fixed_by_the_balance() {
    const ACTIVE_SYSTEM& as = active_system();
    const int nsp = as.NUMBER_OF_SPECIES, rows = as.NUMBER_OF_ROWS;
    if (STAGES_REQUIRED() != BOTH_STAGES || !stage2_alone_possible()) return {};
    if (as.NUMBER_OF_PHASES != 1 || as.PHASE_IN_PLAY(1) == 0 || as.PHASE_TYPE_CODE(1) == AQUEOUS_KIND ||
        as.PHASE_SPECIES_COUNT(1) != nsp || nsp < 1 || nsp > ACTIVE_SYSTEM::MAX_SPECIES ||
        rows != as.NUMBER_OF_COMPONENTS || rows < 1 || rows > ACTIVE_SYSTEM::MAX_ROWS)
        return {};
    int free_species = 0;
    for (int s = 1; s <= nsp; ++s) {
        const auto us = static_cast<std::size_t>(s);
        if (as.SPECIES_IN_PLAY(us) == 0) continue;
        bool held_at_zero = false;
        for (int k = 1; k <= rows; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            const double a = as.STOICHIOMETRY(us, uk);
            if (a < 0.0 || as.ROW_TYPE(uk) != 1 || as.ROW_AMOUNT(uk) < 0.0) return {};
            held_at_zero = held_at_zero || (a > 0.0 && as.ROW_AMOUNT(uk) == 0.0);
        }
        if (!held_at_zero) ++free_species;
    }
    if (free_species != 1) return {};
    return {as.SPECIES_AMOUNT.begin(), as.SPECIES_AMOUNT.begin() + nsp};
}

/// While it lives, the next calculation starts from AMOUNTS (the previous
/// solution) with stage 2 alone; the stage code is put back after it.
class StageTwoFrom {
public:
    explicit StageTwoFrom(const std::vector<double>& amounts) : stages_(STAGES_REQUIRED()) {
        std::copy(amounts.begin(), amounts.end(), active_system().SPECIES_AMOUNT.begin());
        CALCULATION_STATE& st = calculation_state();
        st.PREVIOUS_SOLUTION_START = KV_FALSE;
        st.PRVSOL = KV_TRUE;
        SET_STAGES_REQUIRED(ROBUST_STAGES);
    }
    ~StageTwoFrom() { SET_STAGES_REQUIRED(stages_); }
    StageTwoFrom(const StageTwoFrom&) = delete;
    StageTwoFrom& operator=(const StageTwoFrom&) = delete;

private:
    std::int32_t stages_;
};

}  // namespace

void TMELT(float X1, float X2, std::int32_t PHASE_A, std::int32_t PHASE_B, float START, float& RESULT, float STEP,
           const CompoundPhases& COMPOUND_PHASES, std::int32_t COMPOUNDS, const CompoundCompositions& COMPOUND_COMPOSITIONS,
           float& XA, float& XB, std::int32_t /*SPARE*/, std::int32_t MODE, std::int32_t DIRECTION) {
    // RESTORE_ORIGINAL_SETTINGS on every way out: classes and result list
    // back, start-point switches clear, the last temperature kept.
    const SavedSearchSettings saved(SavedSearchSettings::Temperature::KEEP_LAST);
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const int phase_a = system_phase_named(ACT_PHASE_NAME(PHASE_A));
    const int phase_b = system_phase_named(ACT_PHASE_NAME(PHASE_B));
    if (phase_a == 0 || phase_b == 0) {
        const int position = phase_a == 0 ? 3 : 4;
        SET_ERROR(MELTING_PHASE_NOT_IN_SYSTEM, " TMELT: the phase at argument " + std::to_string(position) +
                                                   " is not a phase of the system");
        cc.S1STATUS = 1;
        return;
    }
    for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p) write_class_entry(ClassStore::PHASE, p, 0);

    // The composition of both calculations (mole fraction of component 2).
    double x = 0.0;
    if (MODE == 2) {
        const bool component_1 = (X1 + X2) * 0.5f < 0.5f;
        write_class_entry(ClassStore::COMPONENT, component_1 ? 2 : 1, 0);
        x = component_1 ? 0.0 : 1.0;
    } else {
        for (int i = 1; i <= COMPOUNDS; ++i) {
            const int phase = COMPOUND_PHASES(static_cast<std::size_t>(i));
            if (phase == phase_a || phase == phase_b) x = COMPOUND_COMPOSITIONS(static_cast<std::size_t>(i));
        }
        x = mole_fraction_of(x);
    }

    // G of the system with PHASE alone at T; false when the calculation
    // failed (reported) or was interrupted. The two phases alternate, each
    // a system of its own: a calculation starts from the last result of its
    // own phase once that phase has one the warm step keeps (a clean stage
    // 2) and takes, or else, where the phase's system holds a single point
    // (a pure component's phase of one species, a compound), with stage 2
    // alone from its amounts; the first of each phase as before.
    WarmStartPoint last_a, last_b;
    std::vector<double> fixed_a, fixed_b;
    const auto energy = [&](int phase, float t, double& g) {
        WarmStartPoint& own = phase == phase_a ? last_a : last_b;
        std::vector<double>& fixed = phase == phase_a ? fixed_a : fixed_b;
        write_class_entry(ClassStore::PHASE, phase, 1);
        if (MODE == 1) {
            // Each phase with the components it holds, from the caller's classes.
            saved.restore_component_classes();
            prune_components();
        }
        set_point_amounts(x);
        clear_start_point_switches();
        SET_TEMPERATURE(t);
        if (!own.signature.empty()) resume_warm_start(own);
        const bool warm = !own.signature.empty() && warm_step_mode() != WarmStepMode::OFF;
        if (!warm && !fixed.empty()) {
            const StageTwoFrom alone(fixed);
            SGMCC0();
        } else {
            SGMCC0();
        }
        if (cc.IERR == -2) return false;
        if (!usable_result()) {
            WRITE_ERROR_STATUS();
            return false;
        }
        if (cc.PRINT_LEVEL >= -2) WRITE_STATUS();
        g = system_gibbs_energy();
        keep_warm_start(own);
        fixed = amounts_fixed_by_the_balance();
        write_class_entry(ClassStore::PHASE, phase, 0);
        return true;
    };

    const auto finish = [&](float result) {
        RESULT = result;
        XA = static_cast<float>(diagram_fraction_of(x));
        XB = XA;
    };

    const auto direction = static_cast<float>(DIRECTION);
    for (float dt = 3.0f * STEP;; dt = STEP + std::max(dt, NARROWEST_FIRST_INTERVAL)) {
        if (dt > WIDEST_INTERVAL) return finish(START);
        // One pass: the start, the far end, then halvings of the interval
        // that holds the change of sign.
        const float d = std::max(dt, NARROWEST_FIRST_INTERVAL);
        int previous = 0, s = 1;
        float t = START, e1 = START, e2 = START + direction * d;
        bool widen = false;
        for (int k = 0; !widen; ++k) {
            double ga = 0.0, gb = 0.0;
            if (!energy(phase_a, t, ga) || !energy(phase_b, t, gb)) return;
            if (std::abs(ga - gb) < EQUAL_ENERGIES) return finish(t);
            int sign = ga > gb ? 1 : -1;
            if (k == 1) {
                if (sign == previous) {
                    widen = true;
                    continue;
                }
                // The far end: the next point halves from the start.
                t = START;
                sign = -sign;
            } else if (k > 1 && sign != previous) {
                s = -s;
            }
            (s == 1 ? e1 : e2) = t;
            if (std::abs(e2 - e1) < CLOSED_INTERVAL || k >= LAST_POINT) return finish((e1 + e2) * 0.5f);
            t = k == 0 ? t + direction * d : t + d * (direction * static_cast<float>(s)) / std::pow(2.0f, static_cast<float>(k));
            previous = sign;
        }
    }
}

}  // namespace kv
