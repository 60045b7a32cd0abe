/*
 * Rearranges the amounts of ordering phases and of the copies of immiscible phases, and gives
 * those copies their lower bounds and start amounts. KV_S1OMISC sorts equivalent sublattices by
 * composition and then pools copies whose fractions agree, while KV_S1FLIP sorts neighbouring
 * copies by total amount. KV_S1YTLM2 writes small amounts of differing composition into the
 * bounds, and KV_S1YGTBL returns the start amounts of absent copies to the first copy. They all
 * locate species through ActivePhaseStarts, in one-based numbers. The copies of one phase must be
 * neighbours with equal species counts, because the others are reached by stepping back from a
 * later copy.
 */
#include "minimiser/misc_gap_copies.h"

#include <algorithm>
#include <cmath>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

/// At most this many equivalent sublattices are put in order.
constexpr int MAX_EQUIVALENT = 4;
/// Site numbers of equivalent sublattices differ by no more than this.
constexpr double SITE_TOLERANCE = 1e-6;

const ACTIVE_SYSTEM& as() { return active_system(); }
int phase_count() { return std::min(as().NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); }
int nsph(int k) { return as().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); }
int imisc(int k) { return as().MISC_COPY_NUMBER(static_cast<std::size_t>(k)); }
int isp(int i) { return as().SPECIES_IN_PLAY(static_cast<std::size_t>(i)); }

// Copies A for one ordering phase; false when the limit was met.
bool order_sublattices(int k, int first, double* Y, double* X, LOGICAL& CHANGED) {
    const ACTIVE_SYSTEM& a = as();
    const auto uk = static_cast<std::size_t>(k);
    SublatticeLayout layout;
    // A phase without a readable layout is skipped, not treated as a limit, so the caller goes on
    // to the next phase.
    if (!read_sublattice_layout(a.PHASE_MODEL_NUMBER(uk), a.PHASE_MODEL_ORDINAL(uk), nsph(k), layout)) return true;
    const int same = leading_equivalent_sublattices(layout);
    const int print = stage1_data().TRACE_LEVEL;
    if (print >= 1) unit_write_line(RESULTS_FILE(), write_list({" Phase certified, isame", same}));
    if (same == 1) return true;
    if (same > MAX_EQUIVALENT) return false;

    // Equivalent sublattices have equal species counts, so the count of the first serves for them
    // all.
    const int c = layout.N[1];
    // Y and X are overwritten in place below, so the sublattices are first copied here. The arrays
    // are static and shared by all calls; the entries used are refilled each time.
    static double work_y[MAX_EQUIVALENT][ACTIVE_SYSTEM::MAX_SPECIES];
    static double work_x[MAX_EQUIVALENT][ACTIVE_SYSTEM::MAX_SPECIES];
    double xmeas[MAX_EQUIVALENT + 1] = {};
    for (int l = 1; l <= same; ++l) {
        // Zero-based position of the sublattice's first species: with first = 5, c = 3 and l = 2
        // it is 7, which is species 8.
        const int at = first + (l - 1) * c - 1;
        double t = 0.0;
        for (int j = 0; j < c; ++j) {
            work_y[l - 1][j] = Y[at + j];
            t += Y[at + j];
        }
        for (int j = 0; j < c; ++j) {
            // A sublattice with almost nothing on it gets fractions of 0 instead of a division by
            // a total near zero.
            const double x = t < EMPTY_SUBLATTICE_AMOUNT ? 0.0 : Y[at + j] / t;
            work_x[l - 1][j] = x;
            X[at + j] = x;
        }
        xmeas[l] = t < EMPTY_SUBLATTICE_AMOUNT ? 0.0 : composition_measure(work_x[l - 1], c);
    }
    // Reported even when the sublattices turn out to stand in order already.
    CHANGED = KV_TRUE;
    // Selection by falling measure: icf[j] is the old number of the sublattice that goes to place
    // j, and a chosen one has its measure cleared. The strict comparison lets the lower number win
    // a tie.
    int icf[MAX_EQUIVALENT + 1] = {};
    for (int j = 1; j <= same; ++j) {
        int imax = 1;
        double best = 0.0;
        for (int l = 1; l <= same; ++l) {
            if (xmeas[l] > best) {
                best = xmeas[l];
                imax = l;
            }
        }
        icf[j] = imax;
        if (print >= 1) unit_write_line(RESULTS_FILE(), write_list({" j,icf(j),XMEAS(IMAX)", j, imax, best}));
        xmeas[imax] = 0.0;
    }
    for (int j = 1; j <= same; ++j) {
        const int at = first + (j - 1) * c - 1;
        for (int q = 0; q < c; ++q) {
            Y[at + q] = work_y[icf[j] - 1][q];
            X[at + q] = work_x[icf[j] - 1][q];
        }
    }
    return true;
}

// The copies of one immiscible phase: copy c (1..m) starts at start[c].
struct Copies {
    // Copies (m) and species per copy (n). Copy and species numbers are both one-based, hence the
    // -2 in y and x: start 7 and species 1 give Y[6].
    int m = 0, n = 0;
    int start[6] = {};
    const double* Y = nullptr;
    const double* X = nullptr;
    double y(int c, int j) const { return Y[start[c] + j - 2]; }
    double x(int c, int j) const { return X[start[c] + j - 2]; }
    // Compares the difference of two fractions with their sum. Fractions 0.30 and 0.31 give 0.01 /
    // 0.61 = 0.016, which is too much at the tolerance 0.005 but passes at 0.05. Species nearly
    // missing from both copies are passed over, which also avoids dividing by zero.
    bool same(int a, int b) const {
        for (int j = 1; j <= n; ++j) {
            const double s = x(a, j) + x(b, j);
            if (s < 1e-5) continue;
            if (std::fabs(x(a, j) - x(b, j)) / s > copy_difference_tolerance(y(a, j), y(b, j))) return false;
        }
        return true;
    }
    // Agreement within a tolerance does not carry over from pair to pair, so all three pairs are
    // tested.
    bool same(int a, int b, int c) const { return same(a, b) && same(a, c) && same(b, c); }
    double total(int c) const {
        double t = 0.0;
        for (int j = 1; j <= n; ++j) t += y(c, j);
        return t;
    }
};

// Moves the copies FROM (count of them) into copy T, species J only.
void move_species(const Copies& c, double* Y, int t, const int* from, int count, int j) {
    // The sum over the copies is kept: amounts 3 and 2 become 5 - e and e, with e the emptied
    // amount. Only when the sum is too small for that does the lower limit raise the target to e.
    double& yt = Y[c.start[t] + j - 2];
    double sum = yt;
    for (int i = 0; i < count; ++i) sum += Y[c.start[from[i]] + j - 2];
    yt = std::max(EMPTIED_COPY_AMOUNT, sum - count * EMPTIED_COPY_AMOUNT);
    for (int i = 0; i < count; ++i) Y[c.start[from[i]] + j - 2] = EMPTIED_COPY_AMOUNT;
}

// Moves with the conditions of two and three copies: species in play (at
// the last copy) whose amount in copy HIGHEST is not 0.
void move_checked(const Copies& c, double* Y, int t, const int* from, int count, int highest, LOGICAL& CHANGED) {
    for (int j = 1; j <= c.n; ++j) {
        // A zero in copy HIGHEST holds back the species in every source copy, not just in that
        // one.
        if (isp(c.start[c.m] + j - 1) == 0 || c.y(highest, j) == 0.0) continue;
        move_species(c, Y, t, from, count, j);
        CHANGED = KV_TRUE;
    }
}

void move_all(const Copies& c, double* Y, int t, const int* from, int count, LOGICAL& CHANGED) {
    for (int j = 1; j <= c.n; ++j) move_species(c, Y, t, from, count, j);
    CHANGED = KV_TRUE;
}

// Copies B for the immiscible phase whose last copy is phase K.
void merge_copies(const Copies& c, double* Y, LOGICAL& CHANGED) {
    if (c.m == 2) {
        if (!c.same(1, 2)) return;
        const int from[] = {2};
        move_checked(c, Y, 1, from, 1, 2, CHANGED);
        return;
    }
    // With three or four copies, an exactly empty first copy stops the merging; two copies are not
    // tested for this.
    if (c.total(1) == 0.0) return;
    if (c.m == 3) {
        // The full match is tried before the pairs, and one branch at most is taken. The
        // lowest-numbered copy of the match receives the amounts.
        if (c.same(1, 2, 3)) {
            const int from[] = {2, 3};
            move_checked(c, Y, 1, from, 2, 3, CHANGED);
        } else if (c.same(1, 2)) {
            const int from[] = {2};
            move_checked(c, Y, 1, from, 1, 2, CHANGED);
        } else if (c.same(1, 3)) {
            const int from[] = {3};
            move_checked(c, Y, 1, from, 1, 3, CHANGED);
        } else if (c.same(2, 3)) {
            const int from[] = {3};
            move_checked(c, Y, 2, from, 1, 3, CHANGED);
        }
        return;
    }
    // Four copies: every species moves.
    const bool s12 = c.same(1, 2), s13 = c.same(1, 3), s14 = c.same(1, 4);
    const bool s23 = c.same(2, 3), s24 = c.same(2, 4), s34 = c.same(3, 4);
    if (s12 && s13 && s14 && s23 && s24 && s34) {
        const int from[] = {2, 3, 4};
        move_all(c, Y, 1, from, 3, CHANGED);
    } else if (s12 && s13 && s23) {
        const int from[] = {2, 3};
        move_all(c, Y, 1, from, 2, CHANGED);
    } else if (s12 && s14 && s24) {
        const int from[] = {2, 4};
        move_all(c, Y, 1, from, 2, CHANGED);
    } else if (s13 && s14 && s34) {
        const int from[] = {3, 4};
        move_all(c, Y, 1, from, 2, CHANGED);
    } else if (s23 && s24 && s34) {
        const int from[] = {3, 4};
        move_all(c, Y, 2, from, 2, CHANGED);
    } else {
        // No three copies agree mutually, so the first matching pair is merged and the rest wait.
        // If 1 agrees with 2 and 3 with 4, only copy 2 is moved, into copy 1.
        const int pairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
        const bool same[6] = {s12, s13, s14, s23, s24, s34};
        for (int p = 0; p < 6; ++p) {
            if (!same[p]) continue;
            const int from[] = {pairs[p][1]};
            move_all(c, Y, pairs[p][0], from, 1, CHANGED);
            break;
        }
    }
}

}  // namespace

// Running sum of species counts: counts 3, 2, 4 give starts 1, 4, 6 and a closing entry 10. Phases
// out of play keep their places.
ActivePhaseStarts::ActivePhaseStarts() {
    s[1] = 1;
    for (int k = 1; k <= phase_count(); ++k) s[k + 1] = s[k] + nsph(k);
}

bool any_species_in_play(int first, int count) {
    for (int i = first; i < first + count; ++i)
        if (isp(i) != 0) return true;
    return false;
}

bool is_ordering_phase(int k) {
    // Model-5 option codes from 60 on mark the ordering form.
    const auto uk = static_cast<std::size_t>(k);
    const int model = as().PHASE_MODEL_NUMBER(uk);
    return model == 16 || (model == 5 && as().PHASE_DATA_FORMAT_TYPE(uk) >= 60);
}

// Length of the run of matching neighbours from sublattice 1, at least 1. Species counts 2, 2, 1
// with equal site numbers on the first two give 2; a later match after a break does not count.
int leading_equivalent_sublattices(const SublatticeLayout& layout) {
    int same = 1;
    for (int l = 1; l < layout.K; ++l) {
        if (layout.N[l] != layout.N[l + 1] || std::fabs(layout.A[l] - layout.A[l + 1]) > SITE_TOLERANCE) break;
        ++same;
    }
    return same;
}

// Weights each fraction by its position, so that compositions can be ranked by one number: 0.3 and
// 0.7 give 0.303 + 0.714 = 1.017, and 0.7 and 0.3 give 1.013.
double composition_measure(const double* x, int n) {
    double m = 0.0;
    for (int j = 1; j <= n; ++j) m += x[j - 1] * (1.0 + 0.01 * j);
    return m;
}

// The smaller amount decides, and traces are compared more loosely. At scale 1, amounts 1e-4 and 1
// give 0.05. The limits grow with the scale, so the verdict does not depend on system size.
double copy_difference_tolerance(double ya, double yb) {
    const double f = stage1_data().AMOUNT_SCALE;
    if (ya < 5e-5 * f || yb < 5e-5 * f) return 0.5;
    if (ya < 5e-4 * f || yb < 5e-4 * f) return 0.05;
    return 0.005;
}

void KV_S1OMISC(const int&, double* Y, LOGICAL& CHANGED, const double*, const double*, const int&, const double&,
                const double&, double* X, const double&, const double&, int& LIMIT) {
    // Sublattices are sorted before copies are compared, since the comparison goes species by
    // species. X must hold fractions on entry; merging changes Y alone and leaves X as it was.
    CHANGED = KV_FALSE;
    LIMIT = 0;
    const ActivePhaseStarts s;
    const int p = phase_count();
    for (int k = 1; k <= p; ++k) {
        if (!is_ordering_phase(k) || !any_species_in_play(s(k), nsph(k))) continue;
        if (!order_sublattices(k, s(k), Y, X, CHANGED)) {
            // Phases already sorted stay sorted, but no copies are merged.
            LIMIT = 1;
            return;
        }
    }
    for (int k = 1; k <= p; ++k) {
        if (!any_species_in_play(s(k), nsph(k))) continue;
        const int m = imisc(k);
        // Acts once per group, at its last copy: for copy numbers 1, 2, 3 the second is passed
        // over because 3 follows. Groups of five are left alone.
        if (m < 2 || m > 4 || (k < p && imisc(k + 1) == m + 1)) continue;
        Copies c;
        c.m = m;
        c.n = nsph(k);
        c.Y = Y;
        c.X = X;
        // With s(k) = 11, four species and three copies, the starts are 3, 7 and 11.
        for (int i = 1; i <= m; ++i) c.start[i] = s(k) - (m - i) * c.n;
        merge_copies(c, Y, CHANGED);
    }
}

// Each copy is compared with its predecessors in turn, as in an insertion sort, so larger totals
// move to the front. CHANGED is only ever set here, never cleared, so the caller must initialise
// it.
void KV_S1FLIP(const int&, double* Y, double* X, LOGICAL& CHANGED) {
    const ActivePhaseStarts s;
    const int p = phase_count();
    for (int k = 2; k <= p; ++k) {
        const int m = imisc(k);
        if (m < 2 || m > 5) continue;
        const int n = nsph(k);
        for (int step = 0; step < m - 1; ++step) {
            const int a = s(k - 1 - step) - 1, b = s(k - step) - 1;
            double ta = 0.0, tb = 0.0;
            for (int j = 0; j < n; ++j) {
                ta += Y[a + j];
                tb += Y[b + j];
            }
            const double ma = composition_measure(X + a, n), mb = composition_measure(X + b, n);
            // Totals within about 0.1 % count as equal and the composition measure decides:
            // against 1.000, a total of 1.01 swaps at once, 1.0005 only with the larger measure.
            // Two empty copies fail both strict tests and stay put.
            if (!(tb > 1.001 * ta || (0.999 * ta < tb && tb <= 1.001 * ta && mb > ma))) continue;
            for (int j = 0; j < n; ++j) {
                std::swap(Y[a + j], Y[b + j]);
                std::swap(X[a + j], X[b + j]);
            }
            CHANGED = KV_TRUE;
        }
    }
}

// YLOW is filled here only for phases with a copy number of 1 or more. The last loop reads it for
// every species in play, so the caller must supply the other entries.
void KV_S1YTLM2(const LOGICAL& FULL, const int& NSP, const int&, const int& NROW, const int& C, const double& F,
                const double*, double* YLOW, const double*, const double*, double* BL) {
    const RESTART_POINTS& r = restart_points();
    const ActivePhaseStarts s;
    // The amounts of a moderate system times the pass's size factor.
    const double f = stage1_data().AMOUNT_SCALE;
    const double unit = 1e-6 * f;
    const double small = F * unit;
    for (int k = 1; k <= phase_count(); ++k) {
        const int n = nsph(k);
        if (imisc(k) < 1 || n < 1) continue;
        const int first = s(k);
        if (r.ISTMAX != 0) {
            const int points = k <= RESTART_POINTS::PHASES ? r.ISTART(static_cast<std::size_t>(k)) : 0;
            // Fewer than two points leave nothing to cycle through, and the remainder below would
            // divide by zero for a single one.
            if (points < 2) {
                for (int j = 0; j < n; ++j) YLOW[first + j - 1] = unit;
                continue;
            }
            // C cycles through all points but the last: with 4 points, C = 1, 2, 3, 4 picks 1, 2,
            // 3, 1. The last point is mixed in with the weight small.
            int e = C % (points - 1);
            if (e <= 0) e = points - 1;
            for (int j = 0; j < n; ++j) {
                const auto i = static_cast<std::size_t>(first + j);
                YLOW[i - 1] = 9.5e-7 * f * r.RSTART(i, static_cast<std::size_t>(e)) +
                              small * r.RSTART(i, static_cast<std::size_t>(points));
            }
        } else {
            // Species C dominates its copy; when C exceeds the species count, all get the small
            // amount.
            for (int j = 1; j <= n; ++j) YLOW[first + j - 2] = j == C ? unit : small;
        }
    }
    for (int i = 1; i <= NSP; ++i) {
        if (isp(i) == 0) continue;
        double& bl = BL[NROW + i - 1];
        // Unless FULL is set, a bound of zero stays zero.
        if (is_true(FULL) || bl != 0.0) bl = YLOW[i - 1];
    }
}

void KV_S1YGTBL(const int&, double* YSTART, const double* BL, const int& NROW, const int* LPHASE) {
    const ActivePhaseStarts s;
    const int p = phase_count();
    for (int k = 2; k <= p; ++k) {
        const int n = nsph(k);
        const int third = s(k), second = third - n, first = second - n;
        if (imisc(k - 1) == 2 && imisc(k) == 3) {
            // A third copy that is present leaves the whole group untouched, even if the second is
            // absent.
            if (LPHASE[k - 1] != 0) continue;
            const bool second_absent = LPHASE[k - 2] == 0;
            for (int j = 0; j < n; ++j) {
                if (isp(third + j) == 0) continue;
                const double b = BL[NROW + third + j - 1];
                double& y1 = YSTART[first + j - 1];
                double& y2 = YSTART[second + j - 1];
                double& y3 = YSTART[third + j - 1];
                if (second_absent) {
                    // The first copy must be computed before the others are overwritten. Amounts
                    // 5, 2, 1 with bound 0.1 become 7.8, 0.1, 0.1, so the total of 8 is kept
                    // unless the bound itself has to be imposed.
                    y1 = std::max(b, y1 + y2 + y3 - 2.0 * b);
                    y2 = b;
                } else {
                    y1 = std::max(b, y1 + y3 - b);
                }
                y3 = b;
            }
        } else if (imisc(k) == 2 && (k == p || imisc(k + 1) != 3) && LPHASE[k - 1] == 0) {
            // Two copies: phase K is the second, the one before it the first.
            const int copy2 = third, copy1 = second;
            for (int j = 0; j < n; ++j) {
                if (isp(copy2 + j) == 0) continue;
                const double b = BL[NROW + copy2 + j - 1];
                double& y1 = YSTART[copy1 + j - 1];
                double& y2 = YSTART[copy2 + j - 1];
                y1 = std::max(b, y1 + y2 - b);
                y2 = b;
            }
        }
    }
}

}  // namespace kv
