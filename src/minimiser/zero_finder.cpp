/*
 * Looks for a zero of a residual function of one variable between two bounds, starting near a
 * given point, and reports a bracket, its better end and a status. The search first gets two
 * values that can be calculated, then steps outwards for a sign change, and then bisects until
 * both ends have the same phases. After that one of two refinements closes the bracket; without a
 * sign change it follows the smaller residual to a minimum or an interval end. Each value comes
 * through one evaluation routine, which also reads the shared search states after the call and can
 * end the whole search. Results go straight into the caller's variables through references, so the
 * start value has to be copied before the result overwrites it.
 */
#include "minimiser/zero_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

/// A narrow bracket whose end residuals sum to at least this is a discontinuity.
constexpr double DISCONTINUITY_SUM = 1.0e-5;
/// A residual below this ends the refinement.
constexpr double TINY_RESIDUAL = 1.0e-10;
// Tested after the evaluation of a pass, so the 201st pass still evaluates its point, takes it
// into the final bracket and then ends.
constexpr int MAX_REFINEMENTS = 200;
// Tested before the evaluation, so one minimum costs at most 40 calls of the residual.
constexpr int MAX_MINIMUM_TRIALS = 40;
/// Trials of the parabola before the minimum search bisects.
constexpr int PARABOLA_TRIALS = 4;
/// Steps of the isopleth bracket search on each side.
constexpr int FORM_PROBES = 5;
/// The memory of the refinement that is too large for the secant rules.
constexpr double UNUSABLE_MEMORY = 1.0e6;

// Zero counts as positive here: 0 and 2 agree, 0 and -1 are a sign change. A bracket in this
// search means two ends for which this is false.
bool same_sign(double a, double b) { return (a >= 0.0) == (b >= 0.0); }
// Zero agrees with nothing here, not even with another zero. A refinement point with residual 0
// therefore replaces the upper end, whatever the sign of the lower one.
bool strict_same(double a, double b) { return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0); }

// One evaluated value with its state.
struct Point {
    double x = 0.0, r = 0.0;
    // Each point owns copies of its species amounts and phase flags, so an earlier point can still
    // be reported after many later evaluations.
    std::vector<double> y;
    std::vector<int> ph;
};

// One object serves one search: the evaluation count and the record of the largest residual are
// not reset. It holds references and pointers to the caller's variables and must not outlive them.
class ZeroSearch {
public:
    // Negative counts become 0, which turns the copies of species and flags into empty loops. The
    // isopleth mode is read once here, so a change of the shared state during the search has no
    // effect on it.
    ZeroSearch(double direction, int itype, ZeroFinderResidual fun, int iprint, double& xx, int nsp, double* yx,
               double& resx, int nph, int* phx, double l, double u, double del, double tol, double& xlast,
               double& xlast2, double& a, double& b, double& ra, double& rb, double* ya, double* yb, int* pha,
               int* phb, int& iflag)
        : direction_(direction), itype_(itype), fun_(fun), iprint_(iprint), xx_(xx), nsp_(std::max(nsp, 0)),
          yx_(yx), resx_(resx), nph_(std::max(nph, 0)), phx_(phx), l_(l), u_(u), del_(del), tol_(tol),
          xlast_(xlast), xlast2_(xlast2), a_(a), b_(b), ra_(ra), rb_(rb), ya_(ya), yb_(yb), pha_(pha), phb_(phb),
          iflag_(iflag), start_(xx), mode_(constrained_search().ISOPLETH_SEARCH_MODE) {}

    // The summary is printed after every kind of ending, since the search reports failure through
    // the flag and by returning.
    void run() {
        search();
        if (iprint_ >= 1) {
            const int out = RESULTS_FILE();
            unit_write_line(out, "");
            unit_write_line(out, write_record("(A,I3,A,I3,A,1P,E22.14,A,E22.14)",
                                              {"UNIZERO result, iflag=", iflag_, " niter=", niter_, "  XX", xx_,
                                               "  RESX", resx_}));
        }
    }

private:
    enum class Outcome { OK, FAILED, STOP };

    // One evaluation at X into P; STOP when the search has to end at once
    // (a doubtful miscibility-gap calculation or a user interrupt).
    Outcome evaluate(double x, Point& p) {
        // Failed evaluations count too, so the printed numbers match the calls of the residual.
        ++niter_;
        p.x = x;
        // At least one element is allocated, so the residual function gets a usable pointer even
        // when there are no phases.
        p.ph.assign(static_cast<std::size_t>(std::max(nph_, 1)), 0);
        int code = 0;
        double r = UNDEFINED_VALUE();
        fun_(x, r, itype_, p.ph.data(), code);
        const bool ok = code == 0;
        p.r = ok ? r : UNDEFINED_VALUE();
        const CONSTRAINED_SEARCH& cs = constrained_search();
        // The amounts are taken from the shared store right after the call that filled it. Species
        // beyond the store's size get 0, so that a point has exactly nsp_ amounts, as put_species
        // expects.
        p.y.assign(cs.YOBEYSTORE.data(), cs.YOBEYSTORE.data() + std::min(nsp_, CONSTRAINED_SEARCH::MAX_SPECIES));
        p.y.resize(static_cast<std::size_t>(nsp_), 0.0);
        if (ok) {
            // Both last positions move on only after a success, so a failed call between two good
            // ones leaves no trace in them.
            xlast2_ = xlast_;
            xlast_ = x;
            // The record can start only with the first evaluation, and only if that gave a
            // positive residual; later points replace it when theirs is larger. With residuals 2,
            // 5, 3 it holds the point of 5. It is used when a doubtful gap ends the search.
            if (niter_ == 1) {
                if (r > 0.0) {
                    has_record_ = true;
                    record_x_ = x;
                    record_r_ = r;
                }
            } else if (has_record_ && r > 0.0 && r > record_r_) {
                record_x_ = x;
                record_r_ = r;
            }
        }
        if (iprint_ >= 1) {
            const int out = RESULTS_FILE();
            if (!ok && code < 0) {
                unit_write_line(out, write_record("(A,I5,A,1P,E22.14)", {"UNIZERO function number =", niter_, "  XX =", x}));
                unit_write_line(out, "Residual could not be calculated");
            } else {
                unit_write_line(out, write_record("(A,I5,A,1P,E22.14,A,E22.14)",
                                                  {"UNIZERO function number =", niter_, "  XX =", x, "  F =", p.r}));
            }
        }
        // The interrupt is tested before the doubtful gap and wins when both are set. It leaves
        // the result variables as they stand.
        if (is_true(constrained_search().TRIAL_INTERRUPTED)) {
            iflag_ = UNIZERO_INTERRUPTED;
            return Outcome::STOP;
        }
        if (is_true(phase_set_constraint_state().SUSPECT)) {
            iflag_ = UNIZERO_DOUBTFUL_GAP;
            xx_ = has_record_ ? record_x_ : x;
            resx_ = has_record_ ? record_r_ : p.r;
            return Outcome::STOP;
        }
        return ok ? Outcome::OK : Outcome::FAILED;
    }

    // The target needs room for nsp_ values.
    void put_species(double* target, const Point& p) const { std::copy(p.y.begin(), p.y.end(), target); }
    void put_flags(int* target, const Point& p) const { STORIV(nph_, p.ph.data(), target); }

    void set_best(const Point& p) {
        xx_ = p.x;
        resx_ = p.r;
        put_species(yx_, p);
        put_flags(phx_, p);
    }

    // The final bracket A, B (A below B); XX the end with the smaller
    // |residual|, B on a tie.
    void set_bracket(const Point& a, const Point& b) {
        a_ = a.x;
        b_ = b.x;
        ra_ = a.r;
        rb_ = b.r;
        put_species(ya_, a);
        put_species(yb_, b);
        put_flags(pha_, a);
        put_flags(phb_, b);
        set_best(std::fabs(a.r) < std::fabs(b.r) ? a : b);
    }

    // The flags are compared exactly and in order. Without phases the answer is true, so a sign
    // change goes straight to the refinement.
    bool same_phases(const Point& a, const Point& b) const {
        for (int j = 0; j < nph_; ++j)
            if (a.ph[static_cast<std::size_t>(j)] != b.ph[static_cast<std::size_t>(j)]) return false;
        return true;
    }

    // Sets the flag and nothing else. The caller has to return as well, which is why it mostly
    // stands in a return statement.
    void stop(int code) { iflag_ = code; }

    void search() {
        // Step 0.
        resx_ = UNDEFINED_VALUE();
        // Every scalar result gets a defined value before the input test, so an early return
        // leaves none of them unset; XX keeps its start value.
        xlast_ = 0.0;
        xlast2_ = 0.0;
        a_ = l_;
        b_ = u_;
        ra_ = UNDEFINED_VALUE();
        rb_ = UNDEFINED_VALUE();
        iflag_ = UNIZERO_ZERO_FOUND;
        // The interval must hold two steps, which keeps L + DEL at or below U - DEL, the two
        // limits the probes below are clamped to.
        if (u_ - l_ < 2.0 * tol_ || u_ - l_ < 2.0 * del_ || tol_ > del_ || tol_ < 5.0e-13) return stop(UNIZERO_BAD_INPUT);

        // Step 1.
        Point p0, p1;
        // The first two points lie on both sides of the start: XX = 0.5 and DEL = 0.1 give 0.45
        // and then 0.55. The upper clamp leaves room for the second point below U.
        double x0 = std::max(xx_ - del_ / 2.0, l_);
        if (x0 > u_ - del_) x0 = u_ - del_;
        double s = del_;
        Outcome o = evaluate(x0, p0);
        if (o == Outcome::STOP) return;
        if (o == Outcome::FAILED) {
            // Step 2: a value that can be evaluated.
            bool upper_hit = false, lower_hit = false;
            // The probes alternate around x0 with growing distance: +DEL, -DEL, +2 DEL, -2 DEL, +4
            // DEL and so on. Once one limit has been reached the steps go to the other side only,
            // still doubling, and a failure after both were reached ends the search.
            for (;;) {
                double probe = x0 + s;
                if (probe > u_ - del_) {
                    probe = u_ - del_;
                    upper_hit = true;
                }
                if (probe < l_ + del_) {
                    probe = l_ + del_;
                    lower_hit = true;
                }
                o = evaluate(probe, p0);
                if (o == Outcome::STOP) return;
                if (o == Outcome::OK) break;
                if (upper_hit && lower_hit) return stop(UNIZERO_EVALUATION_FAILED);
                if (!upper_hit && !lower_hit)
                    s = s > 0.0 ? -std::fabs(s) : 2.0 * std::fabs(s);
                else if (lower_hit)
                    s = 2.0 * std::fabs(s);
                else
                    s = -2.0 * std::fabs(s);
            }
            s = del_ / 2.0;
        }

        // Step 3: a second value.
        for (;;) {
            // A failed step is tried on the other side and then halved: 0.1, -0.1, 0.05, -0.05,
            // until it is shorter than TOL. The one good value is then still returned in XX and
            // RESX.
            Point q;
            o = evaluate(p0.x + s, q);
            if (o == Outcome::STOP) return;
            if (o == Outcome::OK) {
                if (s > 0.0) {
                    p1 = q;
                } else {
                    // A success below p0 swaps the two, so that p0 is the lower point and s is
                    // positive for the next step.
                    p1 = p0;
                    p0 = q;
                    s = std::fabs(s);
                }
                break;
            }
            s = s > 0.0 ? -std::fabs(s) : std::fabs(s) / 2.0;
            if (std::fabs(s) < tol_) {
                xx_ = p0.x;
                resx_ = p0.r;
                return stop(UNIZERO_EVALUATION_FAILED);
            }
        }

        // Step 4: a sign change.
        const double s0 = s;
        // From here p0 is the point the probes start from and p1 the latest probe, in no fixed
        // order of x; step 5 sorts them again.
        bool upper_hit = false, lower_hit = false, failed_up = false, failed_down = false;
        std::vector<Point> probes;  // the last successful probes
        bool last_probe_ok = true;
        // Without a sign change the loop goes on only while the residual is nearly flat, or for an
        // isopleth search outside mode 1. Residuals 1.0 and 1.05 differ by less than 0.1 and ask
        // for another probe; 1.0 and 1.3 have a slope to follow, which step 7 does.
        auto searching = [&] {
            if (!same_sign(p0.r, p1.r)) return false;
            return std::fabs(p1.r - p0.r) < 0.1 * std::fabs(p0.r) || (itype_ == 1 && mode_ != 1);
        };
        while (searching()) {
            if (p0.x == l_ && p1.x == u_) return stop(UNIZERO_NO_SIGN_CHANGE);
            // The probes are centred on the smaller residual. The comparison comes before p1 is
            // overwritten by the next probe, or a better point would be lost.
            if (std::fabs(p1.r) < std::fabs(p0.r)) p0 = p1;
            // The half step keeps the probes off points already calculated. With p0 staying at
            // 0.45 and s0 = 0.1, s = 0.1, -0.1, 0.2, -0.2 gives 0.60, 0.40, 0.70 and 0.30.
            double probe = p0.x + s + s0 / 2.0;
            if (probe > u_) {
                probe = u_;
                upper_hit = true;
            }
            if (probe < l_) {
                probe = l_;
                lower_hit = true;
            }
            Point q;
            o = evaluate(probe, q);
            if (o == Outcome::STOP) return;
            last_probe_ok = o == Outcome::OK;
            if (last_probe_ok) {
                probes.push_back(q);
                if (probes.size() > 3) probes.erase(probes.begin());
            } else {
                (s > 0.0 ? failed_up : failed_down) = true;
            }
            p1 = q;  // a failed probe keeps the undefined residual, taken as negative
            if (!same_sign(p0.r, p1.r)) break;
            // With direction 1 and a positive residual the search goes upwards only, as the
            // refinement wants the positive end below the negative one. The mirrored case goes
            // downwards. Reaching the bound on that side means there is no sign change.
            if (itype_ == 1 && direction_ == 1.0 && p0.r > 0.0) {
                if (upper_hit) return stop(UNIZERO_NO_SIGN_CHANGE);
                s = 2.0 * std::fabs(s);
                continue;
            }
            if (itype_ == 1 && direction_ == -1.0 && p0.r > 0.0) {
                if (lower_hit) return stop(UNIZERO_NO_SIGN_CHANGE);
                s = -2.0 * std::fabs(s);
                continue;
            }
            // A side is blocked once its bound was reached or a probe there failed. While both are
            // open the sides alternate and the step doubles on each return to the upper one; with
            // both blocked the search gives up.
            const bool no_side = !upper_hit && !lower_hit;
            const bool blocked_up = upper_hit || failed_up, blocked_down = lower_hit || failed_down;
            if (s > 0.0 && no_side && !failed_down)
                s = -std::fabs(s);
            else if (s < 0.0 && no_side && !failed_up)
                s = 2.0 * std::fabs(s);
            else if (blocked_up && blocked_down)
                return stop(UNIZERO_NO_SIGN_CHANGE);
            else if (lower_hit)
                s = 2.0 * std::fabs(s);
            else if (upper_hit)
                s = -2.0 * std::fabs(s);
            else
                s = 2.0 * std::fabs(s);
        }

        // Step 5: tightening.
        if (!probes.empty()) {
            if (!same_sign(p0.r, p1.r)) {
                const std::size_t n = probes.size();
                // If the last probe succeeded it is p1 itself and must be left out, or the bracket
                // could shrink to one point. If it failed it was not stored, and all the stored
                // ones are earlier.
                const std::size_t newest_earlier = last_probe_ok ? n - 1 : n;  // one past the earlier probes
                const Point* best = nullptr;
                for (std::size_t k = newest_earlier; k > 0 && k + 2 > newest_earlier; --k) {
                    const Point& c = probes[k - 1];
                    if (!same_sign(c.r, p0.r)) continue;
                    if (best == nullptr || std::fabs(c.x - p1.x) < std::fabs(best->x - p1.x)) best = &c;
                }
                // An earlier probe with the sign of p0 may lie nearer to p1. With p0 at 0.45,
                // probes at 0.60 and 0.40 of the same sign and the sign change at 0.70, the
                // bracket becomes 0.60 to 0.70.
                if (best != nullptr && std::fabs(best->x - p1.x) < std::fabs(p0.x - p1.x)) p0 = *best;
            }
            // All later steps rely on p0 lying below p1.
            if (p0.x > p1.x) std::swap(p0, p1);
            s = (p1.x - p0.x) / 2.0;
        } else if (p0.x > p1.x) {
            std::swap(p0, p1);
        }

        // Steps 6 and 7 take turns: step 7 moves the pair or finds a new sign change, and the
        // bisection then sees whether there is a bracket to work on.
        bool first_minimum_step = true;
        for (;;) {
            // Step 6: bisection to one phase assemblage.
            bool sameph = false;
            bool refine_or_stop = false;
            while (!same_sign(p0.r, p1.r)) {
                sameph = same_phases(p0, p1);
                if (sameph || std::fabs(p1.x - p0.x) < tol_ || itype_ == 1) {
                    refine_or_stop = true;
                    break;
                }
                Point m;
                // The midpoint replaces the end whose sign it has, so the sign change stays
                // enclosed and the order of the ends holds. A width of 0.1 with TOL = 0.001 needs
                // at most 7 halvings.
                o = evaluate((p0.x + p1.x) / 2.0, m);
                if (o == Outcome::STOP) return;
                if (o == Outcome::FAILED) return stop(UNIZERO_EVALUATION_FAILED);
                (same_sign(m.r, p0.r) ? p0 : p1) = m;
            }
            if (refine_or_stop) {
                // Step 8.
                if (itype_ == 1) return refine_isopleth(p0, p1);
                // Equal phases alone are not enough: a bracket already narrower than TOL is
                // reported as it is, with the sum of the end residuals telling a jump from a zero.
                if (std::fabs(p1.x - p0.x) >= tol_ && sameph) return refine(p0, p1);
                set_bracket(p0, p1);
                return stop(std::fabs(p0.r) + std::fabs(p1.r) >= DISCONTINUITY_SUM ? UNIZERO_DISCONTINUITY
                                                                                  : UNIZERO_ZERO_FOUND);
            }

            // Step 7: no sign change, a minimum of |residual|.
            s = first_minimum_step ? p1.x - p0.x : 2.0 * s;
            // The first outward step is as wide as the pair, and each later one is twice the step
            // before it. After a minimum has been left through a new sign change, the width of the
            // new pair counts again.
            first_minimum_step = false;
            // The walk goes towards the end with the smaller residual, upwards on a tie.
            const bool up = std::fabs(p1.r) <= std::fabs(p0.r);
            Point q;
            for (;;) {
                double probe = up ? p1.x + s : p0.x - s;
                if (up && probe > u_) {
                    if (u_ - p1.x < tol_) return stop_at_end(u_, p1.r, p0);
                    probe = u_;
                } else if (!up && probe < l_) {
                    if (p0.x - l_ < tol_) return stop_at_end(l_, p0.r, p0);
                    probe = l_;
                }
                o = evaluate(probe, q);
                if (o == Outcome::STOP) return;
                if (o == Outcome::OK) break;
                // A failed probe is retried closer to the last good point, until the step is
                // shorter than TOL.
                s /= 2.0;
                if (std::fabs(s) < tol_) return stop(UNIZERO_EVALUATION_FAILED);
            }
            const Point& near = up ? p1 : p0;
            // A larger residual of the same sign means that the minimum lies between the far end
            // and the new point, with the near end as the smallest of the three.
            if (same_sign(q.r, near.r) && std::fabs(q.r) > std::fabs(near.r)) {
                Point far = up ? p0 : p1, mid = near;
                if (!locate_minimum(far, mid, q, up, p0, p1)) return;
                first_minimum_step = true;
                continue;
            }
            if (up) {
                // The pair slides on by one point. If the new value has the other sign, the
                // bisection above takes over in the next pass.
                p0 = p1;
                p1 = q;
            } else {
                p1 = p0;
                p0 = q;
            }
        }
    }

    // Step 7, the end of the interval reached: everything at X with R and
    // the species and flags of P.
    void stop_at_end(double x, double r, const Point& p) {
        a_ = b_ = xx_ = x;
        ra_ = rb_ = resx_ = r;
        put_species(ya_, p);
        put_species(yb_, p);
        put_species(yx_, p);
        put_flags(pha_, p);
        put_flags(phb_, p);
        put_flags(phx_, p);
        stop(UNIZERO_INTERVAL_END);
    }

    // Step 7a: the minimum between FAR and NEW around MID (all of one sign,
    // MID the smallest). True with a new sign-change pair in P0, P1; false
    // when the search has ended.
    bool locate_minimum(Point far, Point mid, Point nw, bool up, Point& p0, Point& p1) {
        for (int trial = 0;; ++trial) {
            // lo and hi are names for the two outer points by position, not copies: assigning to
            // them changes far and nw. Throughout, lo lies below mid and mid below hi.
            Point& lo = up ? far : nw;
            Point& hi = up ? nw : far;
            if (std::fabs(far.x - nw.x) <= 0.1 * tol_ || trial >= MAX_MINIMUM_TRIALS) {
                set_bracket(lo, hi);
                // Has to follow set_bracket, which would otherwise leave one of the outer points
                // as the result instead of the smallest one.
                set_best(mid);
                stop(mode_ == 1 ? UNIZERO_ZERO_FOUND : UNIZERO_MINIMUM);
                return false;
            }
            bool midpoint = trial >= PARABOLA_TRIALS;
            double t = 0.0;
            if (!midpoint) {
                // The next point is the vertex of the parabola through the three points, from two
                // slopes. For (0, 5), (1, 2) and (4, 5) as far, mid and nw, d1 = 1 and d2 = 0 give
                // t = 4 / 2 = 2, the minimum of (x - 2)^2 + 1.
                const double d1 = (mid.r - nw.r) / (mid.x - nw.x), d2 = (nw.r - far.r) / (nw.x - far.x);
                // Written as a negated comparison so that a slope that is not a number also leads
                // to the midpoint, as three points on a line do.
                if (!(std::fabs(d1 - d2) >= 1.0e-10)) {
                    midpoint = true;
                } else {
                    t = ((far.x + nw.x) * d1 - (nw.x + mid.x) * d2) / (2.0 * (d1 - d2));
                    const bool close = std::fabs(t - far.x) < 1.0e-10 || std::fabs(t - mid.x) < 1.0e-10 ||
                                       std::fabs(t - nw.x) < 1.0e-10;
                    if (!std::isfinite(t) || (!up && close)) midpoint = true;
                }
            }
            // The parity of the trial picks the half, so that successive bisections shrink the
            // interval from both sides.
            if (midpoint) t = trial % 2 == 1 ? (mid.x + nw.x) / 2.0 : (far.x + mid.x) / 2.0;
            Point q;
            const Outcome o = evaluate(t, q);
            if (o == Outcome::STOP) return false;
            if (o == Outcome::FAILED) {
                stop(UNIZERO_EVALUATION_FAILED);
                return false;
            }
            if (!same_sign(q.r, mid.r)) {
                // Two brackets around t; the preferred direction chooses.
                const Point* below = nullptr;
                const Point* above = nullptr;
                // Finds the nearest known points on either side of t. Both have the old sign and t
                // the new one, so each of them forms a bracket with t.
                for (const Point* c : {&lo, &mid, &hi}) {
                    if (c->x < t && (below == nullptr || c->x > below->x)) below = c;
                    if (c->x > t && (above == nullptr || c->x < above->x)) above = c;
                }
                // A positive direction takes the lower bracket and a negative one the upper;
                // without a direction the bracket on the side of the original start is taken.
                const bool lower = direction_ > 0.0 || (direction_ == 0.0 && start_ < t);
                if ((lower && below != nullptr) || above == nullptr) {
                    p0 = *below;
                    p1 = q;
                } else {
                    p0 = q;
                    p1 = *above;
                }
                return true;
            }
            // Three points around the minimum remain in either case. From 0, 1, 4 with t = 2, a
            // smaller residual at 2 leaves 1, 2, 4, and a larger one leaves 0, 1, 2.
            if (std::fabs(q.r) < std::fabs(mid.r)) {
                (t > mid.x ? lo : hi) = mid;
                mid = q;
            } else {
                (t > mid.x ? hi : lo) = q;
            }
        }
    }

    // Step 9: refinement of a sign change with one phase set.
    void refine(Point p0, Point p1) {
        // The memory is the end replaced last, with its residual. Its sign tells which side moved,
        // and the size of its residual how much the move gained. The first pass has none and uses
        // both ends.
        bool memory = false;
        double xm1 = 0.0, rm1 = -UNUSABLE_MEMORY;
        for (int it = 1;; ++it) {
            const double m = (p0.x + p1.x) / 2.0;
            // The zero of the straight line through both ends: (0, 2) and (1, -1) give 2/3. The
            // midpoint is used where the line is too flat or would repeat an end, since that would
            // leave the bracket unchanged.
            auto regula_falsi = [&](double close) {
                const double d = p1.r - p0.r;
                if (std::fabs(d) < 1.0e-12) return m;
                const double x = (p1.r * p0.x - p1.x * p0.r) / d;
                return std::fabs(x - p0.x) < close || std::fabs(x - p1.x) < close ? m : x;
            };
            double t = 0.0;
            if (!memory) {
                t = regula_falsi(1.0e-12);
            } else if (same_sign(rm1, p0.r)) {
                // The lower end moved last. If its residual kept more than 80 percent of its size,
                // such as 0.9 after 1.0, interpolation is too slow and the bracket is halved.
                if (0.8 * std::fabs(rm1) < std::fabs(p0.r)) {
                    t = m;
                } else if (std::fabs(p1.r) > std::fabs(rm1)) {
                    // The upper residual is the larger one, so the line goes through the old and
                    // the new lower point instead. This extrapolates and can leave the bracket,
                    // hence the limit TOL below p1.
                    const double d = rm1 - p0.r;
                    t = (rm1 * p0.x - xm1 * p0.r) / d;
                    if (std::fabs(d) < 1.0e-12 || std::fabs(t - p0.x) < 1.0e-12 || std::fabs(t - xm1) < 1.0e-12 ||
                        t > p1.x - tol_)
                        t = m;
                } else {
                    t = regula_falsi(1.0e-12);
                }
            } else {
                // The same rules mirrored, for an upper end that moved last.
                if (std::fabs(p1.r) > 0.8 * std::fabs(rm1)) {
                    t = m;
                } else if (std::fabs(rm1) < std::fabs(p0.r)) {
                    const double d = p1.r - rm1;
                    t = (p1.r * xm1 - rm1 * p1.x) / d;
                    if (std::fabs(d) < 1.0e-12 || std::fabs(t - p1.x) < 1.0e-12 || std::fabs(t - xm1) < 1.0e-12 ||
                        t < p0.x + tol_)
                        t = m;
                } else {
                    t = regula_falsi(1.0e-10);
                }
            }
            Point q;
            const Outcome o = evaluate(t, q);
            if (o == Outcome::STOP) return;
            if (o == Outcome::FAILED) return stop(UNIZERO_EVALUATION_FAILED);
            // The width and the end residuals are those from before this evaluation; the new point
            // still narrows the bracket that is reported.
            if (it > MAX_REFINEMENTS || std::fabs(p1.x - p0.x) < tol_ || std::fabs(q.r) < TINY_RESIDUAL ||
                std::fabs(p0.r) < TINY_RESIDUAL || std::fabs(p1.r) < TINY_RESIDUAL) {
                if (strict_same(q.r, p0.r))
                    set_bracket(q, p1);
                else
                    set_bracket(p0, q);
                // A tiny residual can end the refinement while the bracket is still wide. This
                // gets its own status, although XX is then a point with a very small residual.
                if (std::fabs(b_ - a_) >= tol_) return stop(it <= MAX_REFINEMENTS ? UNIZERO_WIDE_STOP : UNIZERO_ITERATIONS);
                return stop(std::fabs(ra_) + std::fabs(rb_) >= DISCONTINUITY_SUM ? UNIZERO_DISCONTINUITY
                                                                                : UNIZERO_ZERO_FOUND);
            }
            Point& replaced = strict_same(q.r, p0.r) ? p0 : p1;
            // A replaced end is remembered only if the new residual is smaller. Otherwise the
            // large stand-by value makes the next pass fall through to the line between both ends,
            // as long as the residuals stay well below it.
            if (std::fabs(q.r) < std::fabs(replaced.r)) {
                xm1 = replaced.x;
                rm1 = replaced.r;
            } else {
                xm1 = 0.0;
                rm1 = UNUSABLE_MEMORY;
            }
            memory = true;
            replaced = q;
        }
    }

    // Step 10, part 1: with a preferred direction, a bracket of the wanted
    // form (positive below, negative above for direction > 0). False when
    // the search has ended.
    bool wanted_form(Point& p0, Point& p1) {
        // Called before each pass of the isopleth refinement with a direction other than 0. A
        // bracket that already fits costs no evaluation; two zero residuals do not count as
        // fitting.
        const bool up_first = direction_ > 0.0;
        const bool fits = up_first ? p0.r >= 0.0 && p1.r <= 0.0 : p0.r <= 0.0 && p1.r >= 0.0;
        if (fits && !(p0.r == 0.0 && p1.r == 0.0)) return true;
        // First away from the preferred side for a residual of the far sign,
        // then the other way for one of the near sign.
        for (int pass = 0; pass < 2; ++pass) {
            const bool upwards = (pass == 0) == up_first;
            const bool want_negative = (pass == 0) == up_first;
            // Each pass starts from the outer end on its side and moves by DEL. With direction 1,
            // DEL = 0.1 and p1 at 0.5, residuals 0.4 at 0.6 and -0.3 at 0.7 give the bracket 0.6
            // to 0.7.
            Point prev = upwards ? p1 : p0;
            for (int k = 0; k < FORM_PROBES; ++k) {
                double t = upwards ? prev.x + del_ : prev.x - del_;
                const bool at_end = upwards ? t >= u_ : t <= l_;
                if (at_end) t = upwards ? u_ : l_;
                Point q;
                const Outcome o = evaluate(t, q);
                if (o == Outcome::STOP) return false;
                // A failure in the first pass only gives up that side; in the second no side is
                // left and the search ends.
                if (o == Outcome::FAILED) {
                    if (pass == 1) {
                        stop(UNIZERO_EVALUATION_FAILED);
                        return false;
                    }
                    break;
                }
                if (want_negative ? q.r < 0.0 : q.r > 0.0) {
                    if (upwards) {
                        p0 = prev;
                        p1 = q;
                    } else {
                        p0 = q;
                        p1 = prev;
                    }
                    return true;
                }
                prev = q;
                if (at_end) break;
            }
        }
        set_bracket(p0, p1);
        stop(UNIZERO_INTERVAL_END);
        return false;
    }

    // Step 10: refinement for isopleth boundaries.
    void refine_isopleth(Point p0, Point p1) {
        // The negative start value fails the test for a positive memory below, so the first pass
        // bisects.
        double xm1 = 0.0, rm1 = -UNUSABLE_MEMORY;
        bool stall = false;
        for (int it = 1;; ++it) {
            if (direction_ != 0.0 && !wanted_form(p0, p1)) return;
            double t = (p0.x + p1.x) / 2.0;
            // The line goes through two points of the positive side, the remembered one and the
            // present end: (0, 4) and (1, 2) lead to 2. Failed evaluations, whose undefined
            // residual is taken as negative, thus do not enter the slope. A result too close to an
            // end or outside the bracket is dropped for the midpoint.
            if (!stall && std::fabs(rm1 - p0.r) >= 1.0e-12 && rm1 > 0.0) {
                if (p0.r > 0.0) {
                    const double c = std::fabs(rm1 - p0.r) < 1.0e-10 ? (xm1 + p0.x) / 2.0
                                                                     : (rm1 * p0.x - p0.r * xm1) / (rm1 - p0.r);
                    if (c > p0.x + tol_ && c <= p1.x - tol_) t = c;
                } else {
                    const double c = std::fabs(rm1 - p1.r) < 1.0e-10 ? (xm1 + p1.x) / 2.0
                                                                     : (rm1 * p1.x - p1.r * xm1) / (rm1 - p1.r);
                    if (c >= p0.x + tol_ && c < p1.x - tol_) t = c;
                }
            }
            Point q;
            const Outcome o = evaluate(t, q);
            if (o == Outcome::STOP) return;
            const double width = std::fabs(p1.x - p0.x);
            // A failure ends the refinement only once the bracket is narrow, and the failed point
            // is kept out of it. In a wide bracket the failed point becomes an end like a negative
            // one, so the search closes in on the border of the range that can be calculated.
            if (o == Outcome::FAILED && width < tol_) {
                set_bracket(p0, p1);
                return stop(UNIZERO_WIDE_STOP);
            }
            if (it > MAX_REFINEMENTS || width < tol_) {
                int code = UNIZERO_ZERO_FOUND;
                if (strict_same(q.r, p0.r)) {
                    set_bracket(q, p1);
                    // Reports the newest point even if the other end has a smaller residual, so it
                    // has to come after set_bracket.
                    set_best(q);
                    if (mode_ == 1 && std::fabs(q.r) > tol_) code = UNIZERO_WIDE_STOP;
                } else {
                    set_bracket(p0, q);
                    if (mode_ == 1 && std::fabs(q.r) > 1.0e10) code = UNIZERO_WIDE_STOP;
                }
                if (width >= tol_ || code == UNIZERO_WIDE_STOP)
                    code = it <= MAX_REFINEMENTS ? UNIZERO_WIDE_STOP : UNIZERO_ITERATIONS;
                return stop(code);
            }
            Point& replaced = strict_same(q.r, p0.r) ? p0 : p1;
            // Once a new residual is larger than the one it replaces, the line is no longer
            // trusted: stall is not reset, and the remaining passes bisect.
            if (std::fabs(q.r) > std::fabs(replaced.r)) stall = true;
            if (replaced.r > 0.0) {
                xm1 = replaced.x;
                rm1 = replaced.r;
            }
            replaced = q;
        }
    }

    const double direction_;
    const int itype_;
    const ZeroFinderResidual fun_;
    const int iprint_;
    double& xx_;
    const int nsp_;
    double* yx_;
    double& resx_;
    const int nph_;
    int* phx_;
    const double l_, u_, del_, tol_;
    double& xlast_;
    double& xlast2_;
    double& a_;
    double& b_;
    double& ra_;
    double& rb_;
    double* ya_;
    double* yb_;
    int* pha_;
    int* phb_;
    int& iflag_;
    // The start value, copied because xx_ refers to the variable that receives the result.
    const double start_;
    const int mode_;
    int niter_ = 0;
    bool has_record_ = false;
    double record_x_ = 0.0, record_r_ = 0.0;
};

}  // namespace

// XX is the start on entry and the best point on return. YX, YA and YB need room for NSP values,
// PHX, PHA and PHB for NPH. IFLAG has to be read first: after a bad input or an early stop the
// arrays may not have been written.
void UNIZERO(const double& DIRECTION, const int& ITYPE, ZeroFinderResidual FUN, const int& IPRINT, double& XX,
             const int& NSP, double* YX, double& RESX, const int& NPH, int* PHX, const double& L, const double& U,
             const double& DEL, const double& TOL, double& XLASTCALC, double& XLASTCALCBUTONE, double& AUNIZERO,
             double& BUNIZERO, double& RESAUNIZERO, double& RESBUNIZERO, double* YA, double* YB, int* PHA, int* PHB,
             int& IFLAG) {
    ZeroSearch search(DIRECTION, ITYPE, FUN, IPRINT, XX, NSP, YX, RESX, NPH, PHX, L, U, DEL, TOL, XLASTCALC,
                      XLASTCALCBUTONE, AUNIZERO, BUNIZERO, RESAUNIZERO, RESBUNIZERO, YA, YB, PHA, PHB, IFLAG);
    search.run();
}

}  // namespace kv
