/*
 * Turns the current stage 1 result into one signed value for a constraint of type 10 or 15. An
 * Evaluation object first copies the component amounts, the tangent and the Gibbs energy, because
 * later restricted calculations replace the state these come from. The type's own function then
 * looks at the phase masses to see whether the requested phases are present, and measures either a
 * restricted equilibrium against that tangent or the present state against a stored one. The
 * tangent and the last two phase sets stay in process-wide state between trials, so a value can
 * depend on the trials before it until the flags are reset.
 */
#include "minimiser/phase_set_constraints.h"

#include <algorithm>
#include <cmath>

#include "frame/undefined.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_totals.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/system_classes.h"

namespace kv {

PHASE_SET_CONSTRAINT_STATE& phase_set_constraint_state() {
    static PHASE_SET_CONSTRAINT_STATE s;
    return s;
}

// With constinit the build fails if the initialisation ever comes to need run-time code.
LIQUIDUS_PHASE_SETS& liquidus_phase_sets() {
    constinit static LIQUIDUS_PHASE_SETS s;
    return s;
}

// Only flags are cleared. The old tangent and class lists stay in memory, but the code here reads
// the tangent only under SETSTORECHEM3 and compares the lists only when both SEEN flags are set.
void reset_phase_set_constraint_flags() {
    PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    s.SETSTORECHEM3 = KV_FALSE;
    s.PLUS_SEEN = KV_FALSE;
    s.MINUS_SEEN = KV_FALSE;
    s.SUSPECT = KV_FALSE;
    s.RESTARTED = KV_FALSE;
}

namespace {

/// The value of a restricted calculation that failed, or of a requested set
/// that is absent with no tangent to measure from (before the factor 0.1).
constexpr double FAR_AWAY = 1.0e8;
/// The factor every value of the two types takes.
constexpr double VALUE_FACTOR = 0.1;
/// Kinds of the liquidus and solidus phase definition.
constexpr int LIQUID_KIND = 1;
constexpr int OTHER_KIND = 2;
/// Copies of a phase that the restart step checks.
constexpr int MAX_COPY_CHECKED = 5;

// Selects which stage 1 outcomes count as failures in restricted(). The single-phase calculations
// use A, those over a set of phases use B.
enum class Variant { A, B };

// These three counts bound loops over fixed, 1-based arrays, so each is clamped to the array size.
int components() { return std::clamp(INIT_NO_OF_COMPONENTS(), 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS); }
int initial_phases() { return std::clamp(INIT_NO_OF_PHASES(), 0, SYSTEM_DEFINITION::MAX_PHASES); }
int active_phases() { return std::clamp(active_system().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }
double mass(int j) { return MASS_IN_PHASE(j, ACTIVE_MODE); }

// One evaluation of a type 10 or 15: the component amounts at its start,
// their absolute sum, the tangent of the unrestricted result and its Gibbs energy.
class Evaluation {
public:
    Evaluation() {
        const SYSTEM_DEFINITION& sd = system_definition();
        for (int i = 1; i <= components(); ++i) {
            nc_[i] = sd.COMPONENT_AMOUNT[static_cast<std::size_t>(i)];
            at_ += std::fabs(nc_[i]);
        }
        // Must follow the loop, since tangent() divides by the finished sum at_.
        tangent();
        g0_ = REF_SYSTEM_GIBBS_ENERGY() / at_;
    }

    double at() const { return at_; }
    double g0() const { return g0_; }
    /// TG from the current state.
    void tangent() {
        for (int i = 1; i <= components(); ++i) tg_[i] = REF_PARTIAL_SYSTEM_GIBBS_ENERGY(i) / at_;
    }
    /// Stores TG when neither the temperature nor the pressure is free.
    void store_tangent() const {
        const CONSTRAINED_SEARCH& cs = constrained_search();
        // Chemical potentials depend on temperature and pressure, so when either is free a tangent
        // from one trial is no measure for another.
        if (is_true(cs.TEMPERATURE_FREE) || is_true(cs.PRESSURE_FREE)) return;
        PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
        for (int i = 1; i <= components(); ++i) s.STORECHEM3(static_cast<std::size_t>(i)) = tg_[i];
        s.SETSTORECHEM3 = KV_TRUE;
    }
    /// The distance of the present state from the stored tangent.
    double stored_distance() const {
        // After a restricted calculation the sum of amounts it started from is the scale, before
        // one the sum at construction.
        const double a = restricted_ ? aw_ : at_;
        double d = REF_SYSTEM_GIBBS_ENERGY() / (at_ * a);
        const PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
        for (int i = 1; i <= components(); ++i) d -= s.STORECHEM3(static_cast<std::size_t>(i)) * nc_[i] / a;
        return d;
    }

    /// The restricted calculation with the initial phases IN (or the single
    /// phase K when K > 0); true with its distance V unless it failed.
    template <typename In>
    bool restricted(In in, int k, Variant variant, double& v) {
        // Runs stage 1 with only the chosen phases switched on, then takes v = (G - sum of mu_i *
        // n_i) / (at_ * aw_), with mu_i from the tangent kept in tg_. For example G = -90, a
        // tangent sum of -100 and at_ = aw_ = 2 give v = 10 / 4 = 2.5. On failure v is left
        // untouched. The phase classes stay changed on return, but the component amounts are put
        // back.
        const int np = initial_phases();
        if (k > 0) {
            for (int i = 1; i <= np; ++i) SET_INIT_PHASE_CLASS(i, 0);
            SET_PHASE_MISC(k, 0);
            SET_INIT_PHASE_CLASS(k, 1);
        } else {
            // in(i) may look at the present class of phase i, which works because it is asked
            // before that class is overwritten.
            for (int i = 1; i <= np; ++i) SET_INIT_PHASE_CLASS(i, in(i) ? 1 : 0);
        }
        stage1_data().SYSTEM_CHANGED = KV_TRUE;
        const SYSTEM_DEFINITION& sd = system_definition();
        aw_ = 0.0;
        for (int i = 1; i <= components(); ++i) aw_ += std::fabs(sd.COMPONENT_AMOUNT[static_cast<std::size_t>(i)]);
        restricted_ = true;
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        INITIALISE_VUVUZODEDI();
        if (cc.S1STATUS != 0) {
            // Stage 1 is skipped here, and code 4 makes both variants below report a failure.
            cc.IERR = 4;
        } else {
            run_stage1_part();
        }
        const int s1 = cc.S1STATUS, status = cc.IERR;
        const bool usable = s1 == 0 || s1 == 6;
        bool failed;
        // With S1STATUS 0 and IERR 101, A accepts the result and B rejects it; with IERR 100 it is
        // the other way round. A also accepts S1STATUS 1 when IERR is at least 101.
        if (variant == Variant::A)
            failed = (status == 4 || status == 100 || !usable) && !(s1 == 1 && status >= 101);
        else
            failed = !usable || status == 4 || status >= 101;
        if (!failed) {
            v = REF_SYSTEM_GIBBS_ENERGY() / (at_ * aw_);
            for (int i = 1; i <= components(); ++i) v -= tg_[i] * nc_[i] / aw_;
        }
        // Done after a failure too, so the caller gets its amounts back either way.
        put_amounts_back();
        return !failed;
    }

private:
    void put_amounts_back() const {
        SYSTEM_DEFINITION& sd = system_definition();
        for (int i = 1; i <= components(); ++i) {
            const auto ui = static_cast<std::size_t>(i);
            sd.COMPONENT_AMOUNT[ui] = nc_[i];
            // A mass marked undefined keeps its mark; a defined one is rebuilt from the amount, so
            // amount 2 with molar mass 18 gives 36.
            if (!is_true(UNDEFINED(sd.COMPONENT_MASS[ui]))) sd.COMPONENT_MASS[ui] = nc_[i] * sd.COMPONENT_MOLAR_MASS(ui);
        }
    }

    double nc_[SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS + 1] = {};
    double tg_[SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS + 1] = {};
    double at_ = 0.0, g0_ = 0.0, aw_ = 0.0;
    bool restricted_ = false;
};

// Step 4 of type 10: records the phase set and compares it with the other.
void record_phase_set(bool portion_present, int* minus_only, int* plus_only) {
    PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    const ACTIVE_SYSTEM& as = active_system();
    const int p = active_phases();
    auto& list = portion_present ? s.PLUS_CLASSES : s.MINUS_CLASSES;
    for (int j = 1; j <= p; ++j) list(static_cast<std::size_t>(j)) = mass(j) != 0.0 ? ACT_PHASE_CLASS(j) : 0;
    (portion_present ? s.PLUS_SEEN : s.MINUS_SEEN) = KV_TRUE;
    // A comparison needs one trial with the portion and one without; until then the output arrays
    // are not written.
    if (!is_true(s.PLUS_SEEN) || !is_true(s.MINUS_SEEN)) return;
    s.CONFIRMPLUS = KV_FALSE;
    s.CONFIRMMINUS = KV_FALSE;
    bool first = true;
    for (int j = 1; j <= p; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const int a = s.MINUS_CLASSES(uj), b = s.PLUS_CLASSES(uj), c = as.MISC_COPY_NUMBER(uj);
        // Only a difference in a miscibility-gap copy counts: class 2 or higher, or class 1 where
        // the copy number is 1. The first such difference decides SUSPECT, which stays false once
        // the search has restarted.
        if (first && a != b && (a >= 2 || b >= 2 || (a == 1 && c == 1) || (b == 1 && c == 1))) {
            s.SUSPECT = to_logical(!is_true(s.RESTARTED));
            first = false;
        }
        // Zero mass puts 0 in the list just recorded, so a differing class comes from the other
        // set. CONFIRMPLUS is therefore raised in a trial without the portion, CONFIRMMINUS in one
        // with it.
        if (mass(j) == 0.0 && a != b) {
            if (b >= 2 || (b == 1 && c == 1))
                s.CONFIRMPLUS = KV_TRUE;
            else if (a >= 2 || (a == 1 && c == 1))
                s.CONFIRMMINUS = KV_TRUE;
        }
        minus_only[j] = b == 0 ? a : 0;
        plus_only[j] = a == 0 ? b : 0;
    }
}

double type10(int l, Evaluation& ev) {
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    const auto ul = static_cast<std::size_t>(l);
    const int np = INIT_NO_OF_PHASES();
    const int n = e.EQC_INDEX(ul);
    // Undoes a packed reference: with 10 phases, n = 2 and a reference of -13, k = 10 + 13 - 20 =
    // 3.
    const int k = np - e.EQC_INIT_REF(ul) - n * np;
    // Portions of one phase have consecutive active numbers, so portion n lies n - 1 after the
    // first.
    const int q = e.EQC_PHASE(ul) + n - 1;
    double m = mass(q);
    // This mode needs no tangent: the value crosses zero at a mass of 0.0001.
    if (constrained_search().PORTION_MODE == 1) return 100.0 * m - 0.01;

    static int kept[SYSTEM_DEFINITION::MAX_PHASES + 1];
    const int nph = initial_phases();
    for (int i = 1; i <= nph; ++i) kept[i] = INIT_PHASE_CLASS(i);
    static int minus_only[ACTIVE_SYSTEM::MAX_PHASES + 1], plus_only[ACTIVE_SYSTEM::MAX_PHASES + 1];
    // The arrays are static and record_phase_set can return early, so without this fill entries of
    // an earlier trial would be used.
    std::fill(minus_only, minus_only + ACTIVE_SYSTEM::MAX_PHASES + 1, 0);
    std::fill(plus_only, plus_only + ACTIVE_SYSTEM::MAX_PHASES + 1, 0);
    record_phase_set(m != 0.0, minus_only, plus_only);

    // Step 5: after a restart, the copies that only one set has are tried away.
    if (is_true(s.RESTARTED) && (is_true(s.CONFIRMPLUS) || is_true(s.CONFIRMMINUS))) {
        // The copies to remove are those found only in the set that was not confirmed.
        const int* only = is_true(s.CONFIRMPLUS) ? minus_only : plus_only;
        bool removed = false;
        const int p = active_phases();
        for (int j = 1; j <= p; ++j) {
            const int h = only[j];
            if (h < 1 || h > MAX_COPY_CHECKED || j - h + 1 < 1) continue;
            bool lower = true;
            // A copy of class h is taken only if the entries before it count down to 1: class 3 at
            // j = 7 needs 2 at 6 and 1 at 5.
            for (int c = 1; c < h && lower; ++c) lower = only[j - c] == h - c;
            if (!lower) continue;
            const int init = INIT_PHASE_NO_FROM_ACTIVE_NO(j);
            if (init < 1) continue;
            SET_INIT_PHASE_CLASS(init, 0);
            removed = true;
        }
        if (removed) {
            CALCULATION_CONDITIONS& cc = calculation_conditions();
            INITIALISE_VUVUZODEDI();
            bool ok = cc.S1STATUS == 0;
            if (ok) {
                run_stage1_part();
                ok = cc.S1STATUS == 0 || cc.S1STATUS == 6;
            }
            int present = 0;
            // Looks for portion n of phase k in the new result, which needs a present active phase
            // with n - 1 entries of the same phase directly before it.
            if (ok && n <= 3) {
                const ACTIVE_SYSTEM& as = active_system();
                for (int j = 1; j <= active_phases() && present == 0; ++j) {
                    if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) == 0 || INIT_PHASE_NO_FROM_ACTIVE_NO(j) != k) continue;
                    bool lower = true;
                    for (int c = 1; c < n && lower; ++c) lower = j - c >= 1 && INIT_PHASE_NO_FROM_ACTIVE_NO(j - c) == k;
                    if (lower) present = 1;
                }
            }
            for (int i = 1; i <= nph; ++i) SET_INIT_PHASE_CLASS(i, kept[i]);
            // The new result replaces the first only if its Gibbs energy is lower. From then on m
            // is a 0 or 1 flag, no longer a mass.
            if (ok && ev.g0() > REF_SYSTEM_GIBBS_ENERGY() / ev.at()) {
                ev.tangent();
                m = present;
            }
        }
    }

    // Step 6.
    double value = 0.0;
    if (m != 0.0 && n == 1) {
        ev.store_tangent();
        value = m;
    } else if (m != 0.0 && n >= 2) {
        ev.store_tangent();
        double v = 0.0;
        if (!ev.restricted([](int) { return false; }, k, Variant::A, v)) return FAR_AWAY;
        value = std::fabs(v);
    } else if (m == 0.0 && n == 1) {
        return -FAR_AWAY;
    }
    // Reached with portion 2 or higher absent, or with a distance of exactly zero; the result is
    // made negative to mark the absent side.
    if (value == 0.0) value = is_true(s.SETSTORECHEM3) ? -std::fabs(ev.stored_distance()) : -FAR_AWAY;
    return value;
}

// Adds up the mass of the phases that mark the boundary: kind 2 for L and LM, for LM also liquid
// copies of class 2 or higher, and liquid phases for S. The sum and second_liquid then choose
// which phases the restricted calculation may use.
double type15(int t, Evaluation& ev) {
    const LIQUIDUS_PHASE_SETS& ls = liquidus_phase_sets();
    const PHASE_SET_CONSTRAINT_STATE& s = phase_set_constraint_state();
    double marking = 0.0;
    bool second_liquid = false;
    for (int j = 1; j <= active_phases(); ++j) {
        const int kind = ls.KIND_ACT(static_cast<std::size_t>(j));
        if (is_true(ls.L) || is_true(ls.LM)) {
            if (kind == OTHER_KIND) {
                marking += mass(j);
            } else if (is_true(ls.LM) && kind == LIQUID_KIND && ACT_PHASE_CLASS(j) >= 2 && mass(j) != 0.0) {
                marking += mass(j);
                second_liquid = true;
            }
        }
        if (is_true(ls.S) && kind == LIQUID_KIND) marking += mass(j);
    }
    auto kind_of = [&](int i) { return ls.KIND_INIT(static_cast<std::size_t>(i)); };
    double value = 0.0, v = 0.0;
    if (marking == 0.0) {
        if (is_true(s.SETSTORECHEM3)) {
            value = -std::fabs(ev.stored_distance());
        } else {
            if (!ev.restricted([&](int i) { return kind_of(i) == OTHER_KIND && INIT_PHASE_CLASS(i) != 0; }, 0,
                               Variant::B, v))
                return -FAR_AWAY;
            // With no marking phase and no stored tangent, the sign depends on the number of
            // constraints: negative for one, positive for more.
            value = t == 1 ? -std::fabs(v) : std::fabs(v);
        }
    }
    if (second_liquid) {
        ev.store_tangent();
        int k = 0;
        // There is no early exit, so the last liquid phase in the loaded numbering is used.
        for (int i = 1; i <= initial_phases(); ++i)
            if (kind_of(i) == LIQUID_KIND) k = i;
        if (k == 0 || !ev.restricted([](int) { return false; }, k, Variant::A, v)) return FAR_AWAY;
        value = std::fabs(v);
    }
    if (marking != 0.0 && !second_liquid) {
        ev.store_tangent();
        if (!ev.restricted([&](int i) { return kind_of(i) != OTHER_KIND && INIT_PHASE_CLASS(i) != 0; }, 0,
                           Variant::B, v))
            return FAR_AWAY;
        value = std::fabs(v);
    }
    if (value == 0.0) value = is_true(s.SETSTORECHEM3) ? -std::fabs(ev.stored_distance()) : -FAR_AWAY;
    return value;
}

}  // namespace

// The Evaluation must be built before either function runs, while the unrestricted result is still
// current. Types other than 10 go to type15, and the factor also scales the far-away values, from
// 1e8 to 1e7.
double phase_set_constraint_value(int L, int T) {
    Evaluation ev;
    const double value = equilib_constraints().EQC_TYPE(static_cast<std::size_t>(L)) == 10 ? type10(L, ev)
                                                                                             : type15(T, ev);
    return VALUE_FACTOR * value;
}

}  // namespace kv
