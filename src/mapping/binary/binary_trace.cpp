#include "mapping/binary/binary_trace.h"

#include <algorithm>
#include <cmath>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/binary/binary_closing_points.h"
#include "mapping/binary/binary_files.h"
#include "mapping/binary/binary_invariants.h"
#include "mapping/binary/binary_start_markers.h"
#include "mapping/binary/gap_check.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/phase_changes.h"
#include "mapping/binary/search_classes.h"
#include "mapping/binary/tie_line_search.h"
#include "minimiser/calculation_state.h"
#include "plot/device_state.h"

namespace kv {

namespace {

/// Temperature steps keep the trial this far inside the composition range.
constexpr float EDGE_MARGIN = 0.005f;
/// A trial this close to a compound is moved off it.
constexpr float NEAR_COMPOUND = 0.001f;
/// The smallest useful step (K).
constexpr float SMALLEST_STEP = 1.0e-4f;
/// Accepted points this close in temperature (K) restore the base step.
constexpr float SAME_TEMPERATURE = 0.001f;
/// The congruent extreme of a boundary: its temperature to 1e-4 K, its
/// composition to 5e-4 (the edge is flat there: 1e-2 K off at most for a
/// curvature of 4e4 K).
constexpr double EXTREME_TOLERANCE = 1.0e-4;
constexpr float EXTREME_WIDTH = 5.0e-4f;
/// Beyond an extreme the step along the boundary goes down to the base step
/// over this.
constexpr float EXTREME_HALVINGS = 1024.0f;
/// A single phase found between these closes a boundary with a compound.
constexpr float FIRST_CLOSING = 0.02f;
constexpr float LAST_CLOSING = 0.98f;
/// A boundary given up with its middle outside these ends at a pure component.
constexpr float NEAR_COMPONENT_1 = 0.13f;
constexpr float NEAR_COMPONENT_2 = 0.87f;
/// The initial-point option that starts from the previous species amounts.
constexpr int PREVIOUS_ACTIVE_SET = 4;

float middle(const CompositionPair& x) { return (x(1) + x(2)) * 0.5f; }
float width(const CompositionPair& x) { return std::fabs(x(1) - x(2)); }

/// What the trace does after one step.
enum class Next { STEP, END_DIRECTION, PASS_ENDED };

class Tracer {
public:
    Tracer() : r_(binary_run()), t_(r_.TRACE) {}

    /// The loop: steps while the direction goes on or the second one is
    /// still to be traced.
    TraceOutcome run() {
        while (t_.go_on || t_.second_direction) {
            const Next next = step();
            if (next == Next::PASS_ENDED) return TraceOutcome::PASS_ENDED;
            if (next == Next::END_DIRECTION) end_direction();
        }
        return TraceOutcome::TRACED;
    }

    /// The settings of a trace from B: steps along the boundary unless a
    /// phase of the pair is a compound, 5 s0 between two compounds.
    void settings() {
        t_.go_on = true;
        t_.along_allowed = true;
        t_.compound_pair = false;
        t_.m1 = t_.m2 = 0;
        t_.saved_step = 0.0f;
        t_.width_limited = t_.halved_for_pending = false;
        t_.calculations = 0;
        const FText<80> a = ACT_PHASE_NAME(t_.pb(1)), b = ACT_PHASE_NAME(t_.pb(2));
        int count = 0;
        for (int i = 1; i <= r_.COMPOUND_COUNT; ++i) {
            const FText<80> name = INIT_PHASE_NAME(r_.COMPOUND_PHASE(static_cast<std::size_t>(i)));
            count += (name == a ? 1 : 0) + (name == b ? 1 : 0);
        }
        if (count != 0) {
            t_.along_allowed = false;
            t_.compound_pair = count == 2;
        }
        if (t_.compound_pair) t_.s = 5.0f * t_.s0;
    }

    bool option4() const { return INIT_POINT_OPTION() == PREVIOUS_ACTIVE_SET; }

    /// The species amounts of the calculation, kept at an accepted point.
    void save_guess() {
        const ACTIVE_SYSTEM& as = active_system();
        const int n = std::clamp(as.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
        t_.guess.assign(as.SPECIES_AMOUNT.begin(), as.SPECIES_AMOUNT.begin() + n);
    }
    /// The kept amounts start the next calculation.
    void restore_guess() {
        ACTIVE_SYSTEM& as = active_system();
        const std::size_t n = std::min(t_.guess.size(), static_cast<std::size_t>(ACTIVE_SYSTEM::MAX_SPECIES));
        std::copy_n(t_.guess.begin(), n, as.SPECIES_AMOUNT.begin());
        previous_result_starts();
    }
    /// The start-point switches (false, true).
    static void previous_result_starts() {
        CALCULATION_STATE& st = calculation_state();
        st.PREVIOUS_SOLUTION_START = KV_FALSE;
        st.PRVSOL = KV_TRUE;
    }

private:
    BoundaryPair last() const { return {t_.xb(1), t_.xb(2), t_.tb}; }

    Next step() {
        EMTBUF();
        binary_run_event(BinaryRunEvent::TRACE_STEP);
        double t = t_.t;
        float x = 0.0f;
        bool along = false;
        if (t_.along_allowed && t_.along_on) {
            float xa = 0.0f, ta = 0.0f;
            along = DISTEP(t_.xb, t_.xp, t_.tb, t_.tp, t_.s, xa, ta);
            if (along) x = xa, t = ta;
        }
        if (!along) {
            t_.along_on = false;
            t = t_.t + static_cast<double>(t_.d) * t_.s;
            x = middle(t_.xb) + static_cast<float>(t_.dx) * t_.sx;
        }
        t = std::clamp(t, r_.T_LOW, r_.T_HIGH);
        for (int i = 1; i <= r_.COMPOUND_COUNT; ++i)
            if (std::fabs(x - r_.COMPOUND_COMPOSITION(static_cast<std::size_t>(i))) < NEAR_COMPOUND)
                x += width(t_.xb) / 10.0f;
        set_point_amounts(x);
        SET_TEMPERATURE(t);
        t_.t = t;
        if (abort_requested()) return Next::PASS_ENDED;

        const bool inside = t_.along_on ? x > 0.0f && x < 1.0f : x > EDGE_MARGIN && x < 1.0f - EDGE_MARGIN;
        if (!inside) return close_at_edge(last(), t_.pb, t_.d) ? Next::END_DIRECTION : Next::PASS_ENDED;

        if (++t_.calculations > CALCULATIONS_PER_DIRECTION) {
            SET_WARNING(MAPPING_BUDGET_SPENT, " - Boundary given up after 5000 calculations");
            return Next::END_DIRECTION;
        }
        std::int32_t found = 0;
        PointPhases phases;
        PointCompositions compositions;
        BMCALC(found, phases, compositions);
        if (point_failed()) return Next::PASS_ENDED;
        if (found == 2) t_.pure_start = false;
        if (option4()) previous_result_starts();
        PhasePair pn;
        CompositionPair xn;
        for (std::size_t k = 1; k <= 2; ++k) pn(k) = phases(k), xn(k) = compositions(k);
        if (found == 1) return single_phase(pn, xn);
        if (found == 2) return two_phases(pn, xn);
        return Next::END_DIRECTION;  // no phase: nothing to follow
    }

    Next single_phase(const PhasePair& pn, const CompositionPair& xn) {
        const float s0 = t_.s0;
        const PairNames names = pair_names(t_.pb);
        if (t_.s == 5.0f * s0) {
            t_.s = s0;
            t_.t = t_.tb;
            if (option4() && !t_.pure_start) restore_guess();
            return Next::STEP;
        }
        if (names(1) == names(2)) {
            // A miscibility gap closing: two smaller steps from the trial, then its top at B.
            ++t_.m1;
            if (t_.m1 == 1) t_.s = s0 / 5.0f;
            if (t_.m1 == 2) t_.s = s0 / 20.0f;
            if (t_.m1 <= 2) return Next::STEP;
            DRAW_TIE_LINE(t_.xb(1), t_.xb(2), t_.tb);
            if (option4() && !t_.pure_start) restore_guess();
            return Next::END_DIRECTION;
        }
        if (option4() && !t_.pure_start) restore_guess();
        ++t_.m1;
        const FText<80> single = ACT_PHASE_NAME(pn(1));
        const bool other = !(single == names(1)) && !(single == names(2));
        const float range = static_cast<float>(r_.T_HIGH - r_.T_LOW);
        if (t_.dx != 0) {
            if (t_.m1 <= 3) {
                t_.s /= 2.0f;
                t_.sx /= 2.0f;
            } else {
                t_.m1 += 2;
            }
        } else if (t_.along_allowed && t_.along_on) {
            if (t_.xstep_result == 1 && t_.s > t_.s0 / EXTREME_HALVINGS) {
                // Just past a congruent extreme the band is a few mK wide in
                // temperature and the boundary curves away from the line of
                // the last two points: the step is halved until a trial
                // falls in the band (halved twice, a gamma loop's minimum of
                // 0.01 K over 0.001 of composition was given up there).
                t_.s /= 2.0f;
                t_.t = t_.tb;
                return Next::STEP;
            }
            if (t_.m1 <= 2) {
                t_.s /= 2.0f;
            } else if (other) {
                if (t_.s / range <= width(t_.xb) + 0.001f) {
                    t_.s /= 2.0f;
                } else {
                    t_.s = range * width(t_.xb);
                    t_.width_limited = true;
                }
                ++t_.m1;
            } else {
                t_.m1 += 2;
            }
        } else if (t_.halved_for_pending) {
            if (t_.saved_step == 0.0f) t_.saved_step = t_.s;
            if (t_.m1 == 1) t_.s = t_.saved_step / 5.0f;
            if (t_.m1 == 2) t_.s = t_.saved_step / 20.0f;
            if (t_.m1 == 3) {
                t_.s = t_.saved_step / 80.0f;
                t_.m1 = 4;
            }
        } else if (t_.m1 == 1) {
            t_.s = s0 / 5.0f;
        } else if (t_.m1 == 2) {
            t_.s = s0 / 20.0f;
        } else if (t_.along_allowed && !t_.along_on) {
            if (t_.m1 == 3) t_.s = s0 / 40.0f;
            if (t_.m1 == 4) t_.s = s0 / 200.0f;
        } else if (t_.m1 == 3 && other) {
            t_.xb(1) = middle(t_.xb);  // on from the middle of B's tie line
        } else {
            t_.m1 += 2;
        }
        if (t_.m1 <= 4) {
            t_.t = t_.tb;
            return Next::STEP;
        }
        return give_up(pn, xn);
    }

    /// The direction is given up after repeated single-phase results: a
    /// closing point at a compound, a tie line beyond, or a pure component.
    Next give_up(const PhasePair& pn, const CompositionPair& xn) {
        if (!t_.along_allowed && xn(1) > FIRST_CLOSING && xn(1) < LAST_CLOSING)
            return close_at_compound(last(), t_.pb, pn(1), t_.d) ? Next::END_DIRECTION : Next::PASS_ENDED;
        if (t_.xstep_result == 0 && t_.along_on) {
            DRAW_TIE_LINE(t_.xb(1), t_.xb(2), t_.tb);
            if (abort_requested()) return Next::PASS_ENDED;
            CompositionPair found;
            XSTEP(t_.xb, t_.xp, t_.tb, t_.pb, found, t_.xstep_result, t_.dx);
            if (point_failed()) return Next::PASS_ENDED;
            if (t_.xstep_result == 1) {
                // Over an extreme of the boundary, one of its own phases
                // alone beyond it: the extreme closes this side, and the
                // tie line beyond is calculated again for its potentials.
                const FText<80> single = ACT_PHASE_NAME(pn(1));
                float tc = 0.0f, xc = 0.0f;
                if ((single == ACT_PHASE_NAME(t_.pb(1)) || single == ACT_PHASE_NAME(t_.pb(2))) &&
                    congruent_extreme(found, tc, xc)) {
                    CompositionPair top;
                    top(1) = top(2) = xc;
                    DRAW_BOUNDARY_STEP({xc, xc, tc}, last());
                    write_point_record(tc, top, t_.pb);
                    set_point_amounts(middle(found));
                    SET_TEMPERATURE(t_.tb);
                    std::int32_t count = 0;
                    PointPhases phases;
                    PointCompositions compositions;
                    BMCALC(count, phases, compositions);
                }
                if (point_failed()) return Next::PASS_ENDED;
                return beyond(found);
            }
            if (t_.xstep_result == 0) return Next::END_DIRECTION;
        }
        t_.xstep_result = -1;
        if (abort_requested()) return Next::PASS_ENDED;
        // Closed at the component only when it runs toward it: one given up
        // beside an extreme on its way out (a gamma loop's minimum) was
        // joined to the component's transition across the field.
        const float m = middle(t_.xb), toward = m - middle(t_.xp);
        const bool to_edge = (m < NEAR_COMPONENT_1 && toward <= 0.0f) || (m > NEAR_COMPONENT_2 && toward >= 0.0f);
        if (to_edge && !close_at_edge(last(), t_.pb, t_.d)) return Next::PASS_ENDED;
        t_.xstep_result = 0;
        t_.dx = 0;
        return Next::END_DIRECTION;
    }

    Next two_phases(const PhasePair& pn, const CompositionPair& xn) {
        const float s0 = t_.s0;
        if (t_.tp == t_.tb && !r_.PENDING.empty() && t_.s > SMALLEST_STEP && runs_into_pending(t_.pb, pn, t_.tb)) {
            t_.s /= 2.0f;
            t_.halved_for_pending = true;
            t_.t = t_.tb;
            return Next::STEP;
        }
        if (t_.s <= SMALLEST_STEP) {
            SET_WARNING(TEMPERATURE_STEP_TOO_SMALL, " - Temperature step reduced too much");
            SET_WARNING(TEMPERATURE_STEP_TOO_SMALL, "- possible unclassified miscibility gaps");
        }
        t_.halved_for_pending = false;
        t_.saved_step = 0.0f;
        // The two sets of a gap keep the order of B's: the calculation may
        // give either composition to either set.
        CompositionPair xa = xn;
        const PairNames names_n = pair_names(pn), names_b = pair_names(t_.pb);
        XMISC(xa, t_.xb, xa, names_n, names_b, names_n);
        std::int32_t code = 0, side = 0;
        PMATCH(pn, t_.pb, names_b, code, side, xa, t_.xb);
        if (code == 1 || code == 2) return phase_change(pn, xa, code, side);
        // The same names, but a gap phase on the gap's other side: its
        // other set has taken its place, a change of phase pair.
        if (code == 0) {
            const std::int32_t k = switched_composition_set(pn, xa, t_.pb, t_.xb);
            if (k != 0) return phase_change(pn, xa, k, k);
        }
        if (code == -1) {
            if (option4()) restore_guess();
            if (t_.s == 5.0f * s0) {
                t_.s = s0;
                t_.t = t_.tb;
                return Next::STEP;
            }
            ++t_.m2;
            t_.t = t_.tb;
            if (t_.m2 == 1) t_.s = s0 / 5.0f;
            if (t_.m2 == 2) t_.s = s0 / 20.0f;
            if (t_.m2 <= 2) return Next::STEP;
            t_.s = s0;
            return Next::END_DIRECTION;
        }
        const bool crossed = !(ACT_PHASE_NAME(pn(1)) == ACT_PHASE_NAME(pn(2))) &&
                             ((xa(1) < xa(2) && t_.xb(1) > t_.xb(2)) || (xa(2) < xa(1) && t_.xb(2) > t_.xb(1)));
        if (!crossed) return accept(pn, xa);
        // The two boundaries have met: their extreme, where one phase of
        // the pair lies alone beyond it, closes this side; then a tie line
        // of the pair beyond B's.
        if (float tc = 0.0f, xc = 0.0f; congruent_extreme(xa, tc, xc)) {
            CompositionPair top;
            top(1) = top(2) = xc;
            DRAW_BOUNDARY_STEP({xc, xc, tc}, last());
            write_point_record(tc, top, t_.pb);
        }
        if (point_failed()) return Next::PASS_ENDED;
        if (option4()) restore_guess();
        DRAW_TIE_LINE(t_.xb(1), t_.xb(2), t_.tb);
        if (abort_requested()) return Next::PASS_ENDED;
        CompositionPair found;
        XSTEP(t_.xb, t_.xp, t_.tb, t_.pb, found, t_.xstep_result, t_.dx);
        if (point_failed()) return Next::PASS_ENDED;
        clear_start_point_switches();
        return t_.xstep_result == 1 ? beyond(found) : Next::END_DIRECTION;
    }

    /// True when the result at (T, X) is the phase NAME alone.
    static bool alone_at(double t, float x, const FText<80>& name) {
        set_point_amounts(x);
        SET_TEMPERATURE(t);
        std::int32_t found = 0;
        PointPhases phases;
        PointCompositions compositions;
        BMCALC(found, phases, compositions);
        return !point_failed() && found == 1 && ACT_PHASE_NAME(phases(1)) == name;
    }

    /// The temperature within 1e-4 K beyond FROM (in the trace's direction)
    /// where NAME is alone at X: stepped by the base step, doubled, then
    /// bisected; false when it is not reached within 2^8 base steps.
    bool edge_at(float x, double from, const FText<80>& name, double& edge) const {
        double inside = from, step = t_.s0, beyond = from;
        for (int k = 0;; ++k) {
            if (k == 8) return false;
            beyond = from + t_.d * step;
            if (alone_at(beyond, x, name)) break;
            if (point_failed()) return false;
            inside = beyond;
            step *= 2.0;
        }
        while (std::fabs(beyond - inside) > EXTREME_TOLERANCE) {
            const double mid = 0.5 * (inside + beyond);
            (alone_at(mid, x, name) ? beyond : inside) = mid;
            if (point_failed()) return false;
        }
        edge = 0.5 * (inside + beyond);
        return true;
    }

    /// The extreme of B's boundary, whose two sides met between B and the
    /// crossed compositions XN: a congruent maximum (a minimum when the
    /// trace falls) of the pair, where one of its phases lies alone beyond.
    /// Its temperature is the edge of that phase, extreme over the
    /// compositions between B's and N's (golden sections); TC, XC. False
    /// when no phase of the pair lies alone beyond.
    bool congruent_extreme(const CompositionPair& xn, float& tc, float& xc) const {
        const float a0 = std::min({t_.xb(1), t_.xb(2), xn(1), xn(2)});
        const float b0 = std::max({t_.xb(1), t_.xb(2), xn(1), xn(2)});
        const float mid = 0.5f * (a0 + b0);
        FText<80> name;
        bool found = false;
        for (int k = 1; k <= 8 && !found; k *= 2) {
            for (std::size_t j = 1; j <= 2 && !found; ++j) {
                name = ACT_PHASE_NAME(t_.pb(j));
                found = alone_at(t_.tb + t_.d * k * t_.s0, mid, name);
            }
            if (point_failed()) return false;
        }
        if (!found) return false;
        // The edge as a function of x, extreme at the congruent point.
        const auto height = [&](float x, double& t) {
            if (!edge_at(x, t_.tb, name, t)) return false;
            t *= t_.d;
            return true;
        };
        constexpr float GOLDEN = 0.381966f;
        float a = a0, b = b0, x1 = a + GOLDEN * (b - a), x2 = b - GOLDEN * (b - a);
        double h1 = 0.0, h2 = 0.0;
        if (!height(x1, h1) || !height(x2, h2)) return false;
        while (b - a > EXTREME_WIDTH) {
            if (h1 > h2) {
                b = x2, x2 = x1, h2 = h1;
                x1 = a + GOLDEN * (b - a);
                if (!height(x1, h1)) return false;
            } else {
                a = x1, x1 = x2, h1 = h2;
                x2 = b - GOLDEN * (b - a);
                if (!height(x2, h2)) return false;
            }
        }
        xc = h1 > h2 ? x1 : x2;
        tc = static_cast<float>(t_.d * std::max(h1, h2));
        return true;
    }

    /// One phase of B's pair replaced: a pending boundary met, or the
    /// change located and recorded.
    Next phase_change(const PhasePair& pn, const CompositionPair& xn, std::int32_t code, std::int32_t side) {
        if (t_.s == 5.0f * t_.s0) {
            t_.s = t_.s0;
            t_.t = t_.tb;
            if (option4()) restore_guess();
            return Next::STEP;
        }
        const float t = static_cast<float>(t_.t);
        if (consume_pending(last(), t_.pb, t_.d, t)) return Next::END_DIRECTION;
        const float range = static_cast<float>(r_.T_HIGH - r_.T_LOW);
        t_.width_limited = t_.along_allowed && t_.s / range > width(t_.xb) + 0.001f;
        if (t_.width_limited) {
            t_.s = range * width(t_.xb);
            t_.t = t_.tb;
            return Next::STEP;
        }
        if (abort_requested()) return Next::PASS_ENDED;
        LocatedChange c;
        c.pb = t_.pb;
        c.pn = pn;
        c.code = code;
        c.side = side;
        c.d = t_.d;
        std::int32_t failure = 0;
        PHTRAN(xn, pn, t, t_.xb, t_.xp, t_.pb, t_.tb, t_.tp, c.tb_side, c.ta_side, t_.d, c.xb_side, c.xa_side,
               t_.along_on, t_.s, r_.COMPOUND_COMPOSITION, r_.COMPOUND_COUNT, failure);
        if (point_failed()) return Next::PASS_ENDED;
        if (failure == 1) {
            t_.s *= 0.25f;
            t_.t = t_.tb;
            return Next::STEP;
        }
        return record_phase_change(last(), c) ? Next::END_DIRECTION : Next::PASS_ENDED;
    }

    /// The point N at the trial temperature is accepted.
    Next accept(const PhasePair& pn, const CompositionPair& xn) {
        const float t = static_cast<float>(t_.t);
        t_.m2 = 0;
        note_unclassified_gaps();
        DRAW_BOUNDARY_STEP({xn(1), xn(2), t}, last());
        write_point_record(t, xn, pn);
        if (option4()) save_guess();
        if (t_.t == r_.T_LOW) {
            note_point_at_low_limit(pn, xn);
            return Next::END_DIRECTION;
        }
        if (t_.t == r_.T_HIGH) {
            note_point_at_high_limit(xn);
            return Next::END_DIRECTION;
        }
        if ((std::fabs(t_.tp - t_.tb) < SAME_TEMPERATURE || t_.xstep_result == 1) && t_.along_allowed &&
            !t_.width_limited) {
            t_.s = t_.s0;
            t_.m1 = 0;
        }
        t_.xp = t_.xb;
        t_.tp = t_.tb;
        t_.xb = xn;
        t_.pb = pn;
        t_.tb = t;
        t_.along_on = true;
        t_.dx = 0;
        return Next::STEP;
    }

    /// A tie line FOUND of B's pair beyond B: the trace turns back in
    /// temperature from it, offset in composition.
    Next beyond(const CompositionPair& found) {
        t_.along_on = false;
        const float dt = std::fabs(t_.tb - t_.tp);
        t_.s = dt >= SMALLEST_STEP ? dt : t_.s / 2.0f;
        t_.d = -t_.d;
        t_.sx = std::fabs(middle(t_.xb) - middle(t_.xp));
        t_.xb = found;
        t_.m1 = t_.m2 = 0;
        t_.go_on = true;
        DRAW_TIE_LINE(found(1), found(2), t_.tb);
        write_point_record(t_.tb, t_.xb, t_.pb);
        t_.t = t_.tb;
        return Next::STEP;
    }

    /// The end of one direction: the second one from S, or the trace ends.
    void end_direction() {
        if (!t_.second_direction) {
            t_.go_on = false;
            return;
        }
        t_.first_direction_end = r_.RECORD_COUNTER;
        t_.xb = t_.xs;
        t_.pb = t_.ps;
        t_.tb = t_.ts;
        t_.t = t_.ts;
        t_.along_on = false;
        t_.s = t_.compound_pair ? 5.0f * t_.s0 : t_.s0;
        t_.d = -1;
        t_.m1 = t_.m2 = 0;
        // The composition offset belonged to the far side of the first direction.
        t_.dx = 0;
        t_.calculations = 0;
        t_.second_direction = false;
        if (option4()) restore_guess();
    }

    BINARY_RUN& r_;
    BoundaryTrace& t_;
};

/// A fresh trace in direction D with the base step of the run.
void reset_trace(std::int32_t d) {
    BINARY_RUN& r = binary_run();
    r.TRACE = BoundaryTrace{};
    r.TRACE.s0 = r.TRACE.s = r.BASE_STEP;
    r.TRACE.d = d;
}

}  // namespace

std::array<double, 2> current_potentials() {
    return record_potentials(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2));
}

void write_point_record(float t, const CompositionPair& x, const PhasePair& p) {
    BINARY_RUN& r = binary_run();
    const auto mu = current_potentials();
    WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, t, x(1), x(2), p(1), p(2), mu[0], mu[1]);
}

TraceOutcome trace_from_point(float ts, double x, bool both_directions, std::int32_t d) {
    BINARY_RUN& r = binary_run();
    BoundaryTrace& t = r.TRACE;
    reset_trace(d);
    set_point_amounts(x);
    SET_TEMPERATURE(ts);
    t.t = ts;
    t.second_direction = both_directions && static_cast<double>(ts) != r.T_LOW;
    if (abort_requested()) return TraceOutcome::PASS_ENDED;
    std::int32_t found = 0;
    PointPhases phases;
    PointCompositions compositions;
    BMCALC(found, phases, compositions);
    if (point_failed()) return TraceOutcome::PASS_ENDED;
    note_unclassified_gaps();
    if (both_directions) {
        // The start point of the pass, for the word of a run that maps nothing.
        r.START_PHASES.clear();
        for (std::size_t k = 1; k <= static_cast<std::size_t>(std::clamp(found, 0, 2)); ++k)
            r.START_PHASES += (k > 1 ? " + " : "") + ACT_PHASE_NAME(phases(k)).trimmed_str();
        r.START_POINT_T = ts;
        r.START_POINT_X = x;
    }
    if (found != 2) return TraceOutcome::NOTHING;
    // A marker on a boundary a trace has already drawn adds nothing.
    if (!both_directions && boundary_recorded(r.SCRT1_UNIT, 2, r.RECORD_COUNTER, phases(1), phases(2), ts,
                                              static_cast<float>(compositions(1)), static_cast<float>(compositions(2))))
        return TraceOutcome::NOTHING;
    for (std::size_t k = 1; k <= 2; ++k) t.pb(k) = phases(k), t.xb(k) = compositions(k);
    write_point_record(ts, t.xb, t.pb);
    t.tb = t.tp = t.ts = ts;
    t.xp = t.xs = t.xb;
    t.ps = t.pb;
    Tracer tracer;
    if (tracer.option4()) {
        tracer.save_guess();
        Tracer::previous_result_starts();
    }
    if (static_cast<double>(ts) == r.T_LOW) note_point_at_low_limit(t.pb, t.xb);
    if (static_cast<double>(ts) == r.T_HIGH) note_point_at_high_limit(t.xb);
    tracer.settings();
    return tracer.run();
}

TraceOutcome trace_pending(std::int32_t position) {
    BINARY_RUN& r = binary_run();
    binary_run_event(BinaryRunEvent::PENDING_TAKEN);
    PendingBoundary& e = r.PENDING[static_cast<std::size_t>(position - 1)];
    reset_trace(e.status);
    e.status = 0;
    BoundaryTrace& t = r.TRACE;
    t.xb = t.xp = t.xs = e.x;
    t.pb = t.ps = e.phases;
    t.tb = t.tp = t.ts = e.t;
    t.t = e.t;
    clear_start_point_switches();
    Tracer tracer;
    tracer.settings();
    DRAW_TIE_LINE(e.x(1), e.x(2), e.t);
    start_new_line(r.SCRT1_UNIT, r.RECORD_COUNTER);
    WRTFIL(r.SCRT1_UNIT, r.RECORD_COUNTER, e.t, e.x(1), e.x(2), e.phases(1), e.phases(2), e.mu1, e.mu2);
    return tracer.run();
}

TraceOutcome trace_from_pure_start(const BoundaryPair& last, const BoundaryPair& before, const PhasePair& phases,
                                   std::int32_t d) {
    BoundaryTrace& t = binary_run().TRACE;
    reset_trace(d);
    t.xb(1) = last.x1;
    t.xb(2) = last.x2;
    t.tb = t.ts = last.t;
    t.xp(1) = before.x1;
    t.xp(2) = before.x2;
    t.tp = before.t;
    t.xs = t.xb;
    t.pb = t.ps = phases;
    t.t = last.t;
    t.along_on = true;
    t.pure_start = true;
    Tracer tracer;
    tracer.settings();
    return tracer.run();
}

}  // namespace kv
