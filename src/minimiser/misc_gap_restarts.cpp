/*
 * Turns the list of miscibility-gap marks into columns of starting weights. KV_S1SUBBAS3 reads the
 * list once: a negative entry selects a phase, positive entries collect the indices of a record,
 * and a zero passes the record to the points function of the phase's model. Those functions write
 * weights into the current column with PhaseColumns::add and then call place, which keeps the
 * column or wipes it. When another phase is selected or the list ends, centre fills the column
 * after the kept ones. The column counter and signatures in PhaseColumns carry over from record to
 * record of one phase.
 */
#include "minimiser/misc_gap_restarts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datafile/reader_tables.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

/// A charge (or an end-member charge) of magnitude below this is neutral.
constexpr double NEUTRAL_CHARGE = 1e-10;
/// A weight that comes out exactly 0 in a centre point.
constexpr double CENTRE_FLOOR = 0.01;
/// The ordered form of model 16 writes its indices plus this.
constexpr int ORDERED_OFFSET = 1000;

constexpr std::string_view TOO_MANY_TEXT = "Too many miscibility gap restarts requested";
constexpr std::string_view BAD_MARK_TEXT = "Miscibility gap mark outside its phase ignored";

using Signature = std::int64_t;

// The cast on the first factor makes the whole product 64-bit; in int it would overflow from i =
// 1291 on. Sums of cubes do not depend on the order of the indices: 1 and 4 give 65 either way
// round.
Signature cube(int i) { return static_cast<Signature>(i) * i * i; }

bool opposite(double x, double y) {
    return (x < -NEUTRAL_CHARGE && y > NEUTRAL_CHARGE) || (x > NEUTRAL_CHARGE && y < -NEUTRAL_CHARGE);
}
bool neutral(double q) { return -NEUTRAL_CHARGE < q && q < NEUTRAL_CHARGE; }

// Active copies of a phase of the system as loaded by its class.
int copies_of(int cls) {
    switch (cls) {
        case 1: return 1;
        case -1:
        case -11: return 2;
        case -2:
        case -12: return 3;
        default: return 0;
    }
}

// The columns of one marked phase: the next free column e, the signatures
// of the columns so far, and the writing of a point into the rows of every
// copy.
class PhaseColumns {
public:
    // Three columns fewer than the table offers are used, the centre point included. With 10
    // columns limit_ is 7: at most six points in columns 1 to 6 and the centre in column 7 at the
    // latest.
    PhaseColumns(double* rstart, int ldr, int maxr)
        : rstart_(rstart), ldr_(ldr), limit_(std::min(maxr, RESTART_POINTS::COLUMNS) - 3) {}

    // Leaves e alone, so that several records of the same phase go on filling successive columns;
    // the caller sets e to 1 when the phase changes.
    void begin(int m, int h, int copies) {
        m_ = m;
        h_ = h;
        copies_ = copies;
    }
    /// The phase's rows of every copy lie inside the table.
    bool fits() const { return m_ >= 0 && m_ + copies_ * h_ <= ldr_ && limit_ >= 1; }

    // Row and column count from 1 in a column-major table: with ldr_ = 10, row 3 of column 2 is
    // element 12.
    double& cell(int row, int column) const {
        return rstart_[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(column - 1) * ldr_];
    }
    // Accumulates instead of assigning, because a constituent shared by both members of a mixture
    // is added twice and must end with the sum. The column therefore has to be zero before the
    // first add of a point.
    void add(int k, double w) {
        for (int c = 0; c < copies_; ++c) cell(m_ + c * h_ + k, e) += w;
    }
    void clear() {
        for (int k = 1; k <= h_; ++k) {
            for (int c = 0; c < copies_; ++c) cell(m_ + c * h_ + k, e) = 0.0;
        }
    }
    /// True when the plain index A already has a column (default family).
    bool has_index(Signature a) const {
        for (int i = 1; i < e; ++i)
            if (sig_[i] == a) return true;
        return false;
    }
    /// The point just written into column e: its signature, the duplicate
    /// rule when asked, then the capacity rule. True when it stays.
    bool place(Signature sig, bool test_duplicate) {
        // The entry at e counts only once e has moved past it; a rejected point leaves a stale
        // signature that the next point overwrites.
        sig_[e] = sig;
        if (test_duplicate) {
            for (int i = 1; i < e; ++i) {
                if (sig_[i] == sig) {
                    clear();
                    return false;
                }
            }
        }
        // The point stays only if a column remains after it for the centre. Otherwise it is wiped,
        // so that the centre can take this same column, and too_many remains set through the later
        // phases.
        if (e + 1 <= limit_) {
            ++e;
            return true;
        }
        clear();
        too_many = true;
        return false;
    }
    /// Ends the phase with its centre point in column e.
    void centre() {
        // Sums the kept points over the rows of the first copy only, since add gives every copy
        // the same weights.
        double s[RESTART_POINTS::ROWS + 1] = {};
        double smax = 0.0;
        for (int k = 1; k <= h_; ++k) {
            for (int c = 1; c < e; ++c) s[k] += cell(m_ + k, c);
            smax = std::max(smax, s[k]);
        }
        for (int k = 1; k <= h_; ++k) {
            // Scales by the largest sum, so the most frequent species gets 1. Sums of 2, 1 and 0
            // become 1, 0.5 and 0.01. If all sums are zero the division gives NaN, which the next
            // line also turns into 0.01.
            double w = s[k] / smax;
            if (w == 0.0 || !std::isfinite(w)) w = CENTRE_FLOOR;
            for (int c = 0; c < copies_; ++c) cell(m_ + c * h_ + k, e) = w;
        }
    }

    // The next free column, counted from 1; columns 1 to e - 1 hold the kept points of the current
    // phase.
    int e = 0;
    bool too_many = false;

private:
    double* rstart_;
    int ldr_;
    int limit_;
    int m_ = 0, h_ = 0, copies_ = 0;
    // Holds sums of cubes for the marked families but plain indices for pure species. The two
    // never meet within a phase, because one model number decides the family for all its records.
    Signature sig_[RESTART_POINTS::COLUMNS + 1] = {};
};

// ---- end members of a marked sublattice record --------------------------

constexpr int MAX_POSITIONS = SublatticeLayout::MAX_SUBLATTICES;

enum class Mark { NONE, ONE, BINARY, TERNARY, RECIPROCAL };

// Up to four end members R, S, T, U, each one constituent per position.
struct EndMembers {
    Mark kind = Mark::NONE;
    int count = 0;
    // e[r][l] is the constituent of member r (from 0) on position l (from 1).
    int e[4][MAX_POSITIONS + 1] = {};
};

// Builds the end members of a record IDX(0..k-1) over NP positions whose
// last constituents are CP(1..NP) (CP(0) = 0).
EndMembers end_members(const int* idx, int k, int np, const int* cp) {
    // Stays at kind NONE, which the callers take as no points, unless the record has a recognised
    // pattern.
    EndMembers em;
    auto position_of = [&](int v) {
        for (int l = 1; l <= np; ++l)
            if (v <= cp[l]) return l;
        return 0;
    };
    if (k == np) {
        em.kind = Mark::ONE;
        em.count = 1;
        for (int l = 1; l <= np; ++l) em.e[0][l] = idx[l - 1];
        return em;
    }
    if (k != np + 1 && k != np + 2) return em;

    int per[MAX_POSITIONS + 1] = {};
    // An index beyond the last position is counted in per[0], which the tallies below skip, so
    // such a record matches neither the binary, the ternary nor the reciprocal pattern.
    for (int j = 0; j < k; ++j) ++per[position_of(idx[j])];
    int threes = 0, twos = 0, ones = 0;
    for (int l = 1; l <= np; ++l) {
        threes += per[l] == 3;
        twos += per[l] == 2;
        ones += per[l] == 1;
    }
    if (k == np + 1 && !(twos == 1 && ones == np - 1)) return em;
    // Two indices more than positions means either three on one position (ternary) or two on each
    // of two positions (reciprocal).
    if (k == np + 2 && !((threes == 1 && ones == np - 1) || (twos == 2 && ones == np - 2))) return em;

    if (k == np + 2 && twos == 2) {
        // Reciprocal: (A, B) on the first doubled position, (X, Y) on the second.
        em.kind = Mark::RECIPROCAL;
        em.count = 4;
        // j walks the record in step with the positions, so the indices are expected in position
        // order.
        int doubled = 0, j = 0;
        for (int l = 1; l <= np; ++l) {
            if (per[l] == 1) {
                for (int r = 0; r < 4; ++r) em.e[r][l] = idx[j];
                ++j;
                continue;
            }
            const int a = idx[j], b = idx[j + 1];
            j += 2;
            if (doubled++ == 0) {
                em.e[0][l] = a;  // R = (A, X), S = (B, X), T = (A, Y), U = (B, Y)
                em.e[1][l] = b;
                em.e[2][l] = a;
                em.e[3][l] = b;
            } else {
                em.e[0][l] = a;
                em.e[1][l] = a;
                em.e[2][l] = b;
                em.e[3][l] = b;
            }
        }
        return em;
    }

    // Binary (R, S) or ternary (R, S, T): an index on the position of the
    // index before it does not advance; the first such goes to S, the second to T.
    em.kind = k == np + 1 ? Mark::BINARY : Mark::TERNARY;
    em.count = k == np + 1 ? 2 : 3;
    int pos = 0, extra = 0;
    for (int j = 0; j < k; ++j) {
        const int v = idx[j];
        // With cp = {0, 3, 5} the record 1, 2, 4 puts 1 on position 1 of both members; 2 is still
        // within 3 and replaces it in S; 4 moves on to position 2 of both. The result is R = (1,
        // 4) and S = (2, 4).
        if (j > 0 && v <= cp[pos]) {
            ++extra;
            em.e[extra][pos] = v;
            continue;
        }
        if (++pos > np) return EndMembers{};
        for (int r = 0; r < em.count; ++r) em.e[r][pos] = v;
    }
    // The walk must end on the last position with one replaced constituent for each member after
    // R; otherwise a member would be incomplete or repeated.
    if (pos != np || extra != em.count - 1) return EndMembers{};
    return em;
}

// ---- the families --------------------------------------------------------

// Sublattices with fixed site ratios (models 5 and 16).
void fixed_ratio_points(PhaseColumns& cols, const SublatticeLayout& s, int h, int model, int* idx, int k) {
    const int n = s.K;
    double p = 0.0;
    // Weights are site numbers divided by the largest one, so a full sublattice with the most
    // sites gets 1.
    for (int l = 1; l <= n; ++l) p = std::max(p, s.A[l]);
    if (p <= 0.0) return;
    const int q = s.N[1];
    const bool ordered = model == 16 && k > 0 && idx[k - 1] > ORDERED_OFFSET;
    if (ordered && n < 2) return;
    int cp[MAX_POSITIONS + 1] = {};
    int np = n;
    if (ordered) {
        // Changes the caller's record in place, which is harmless to later records because each
        // fills the buffer anew.
        for (int j = 0; j < k; ++j) idx[j] -= ORDERED_OFFSET;
        // The ordered form names two positions only: the first sublattice, and the last one
        // numbered as if it followed the first directly.
        np = 2;
        cp[1] = q;
        cp[2] = q + s.N[n];
    } else {
        for (int l = 1; l <= n; ++l) cp[l] = s.last(l);
    }
    EndMembers em = end_members(idx, k, np, cp);
    if (em.kind == Mark::NONE) return;
    if (ordered && n > 2) {
        for (int r = 0; r < em.count; ++r) {
            const int e1 = em.e[r][1], e2 = em.e[r][2];
            // Repeats the first constituent on sublattices 1 to n - 1 and shifts the second to the
            // real last sublattice. With n = 5, q = 3 and the pair (2, 5), the members become 2,
            // 5, 8, 11 and 14. e1 and e2 are copied first because the loop overwrites position 2.
            for (int l = 1; l <= n - 1; ++l) em.e[r][l] = e1 + (l - 1) * q;
            em.e[r][n] = e2 + (n - 2) * q;
        }
    }
    for (int r = 0; r < em.count; ++r)
        for (int l = 1; l <= n; ++l)
            if (em.e[r][l] < 1 || em.e[r][l] > h) return;

    double charge[4] = {};
    for (int r = 0; r < em.count; ++r) {
        // Without charges every member keeps charge 0, counts as neutral and gets a point of its
        // own.
        if (s.CHARGE_FLAG == 0) continue;
        for (int l = 1; l <= n; ++l) charge[r] += s.A[l] * s.z(em.e[r][l]);
    }
    auto point = [&](int r) {
        Signature sig = 0;
        for (int l = 1; l <= n; ++l) {
            cols.add(em.e[r][l], s.A[l] / p);
            sig += cube(em.e[r][l]);
        }
        cols.place(sig, true);
    };
    // Each member is weighted by the other's charge, which cancels the total. Charges +2 and -1
    // give shares 1/3 and 2/3: 2/3 - 2/3 = 0. Call it only for opposite charges, so that g is not
    // zero.
    auto mixture = [&](int r1, int r2) {
        const double qe = std::fabs(charge[r1]), qf = std::fabs(charge[r2]), g = qe + qf;
        Signature sig = 0;
        for (int l = 1; l <= n; ++l) {
            cols.add(em.e[r1][l], s.A[l] * qf / (g * p));
            cols.add(em.e[r2][l], s.A[l] * qe / (g * p));
            sig += cube(em.e[r1][l]) + cube(em.e[r2][l]);
        }
        cols.place(sig, true);
    };

    switch (em.kind) {
        case Mark::ONE: point(0); break;
        case Mark::BINARY:
            if (opposite(charge[0], charge[1])) {
                mixture(0, 1);
            } else {
                point(0);
                point(1);
            }
            break;
        default: {
            static constexpr int TERNARY_PAIRS[3][2] = {{0, 1}, {0, 2}, {2, 1}};
            // Pairs only members that share a constituent: R with S, R with T, S with U and T with
            // U. R with U and S with T differ on both doubled positions and are left out.
            static constexpr int RECIPROCAL_PAIRS[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
            const bool ternary = em.kind == Mark::TERNARY;
            bool used[4] = {};
            for (int r = 0; r < em.count; ++r) {
                if (neutral(charge[r])) {
                    point(r);
                    used[r] = true;
                }
            }
            const int pairs = ternary ? 3 : 4;
            for (int i = 0; i < pairs; ++i) {
                const int a = ternary ? TERNARY_PAIRS[i][0] : RECIPROCAL_PAIRS[i][0];
                const int b = ternary ? TERNARY_PAIRS[i][1] : RECIPROCAL_PAIRS[i][1];
                if (opposite(charge[a], charge[b])) {
                    mixture(a, b);
                    used[a] = used[b] = true;
                }
            }
            // Members that are charged but found no opposite partner still get a point alone. The
            // order neutral, mixtures, leftovers fixes the column numbers.
            for (int r = 0; r < em.count; ++r)
                if (!used[r]) point(r);
            break;
        }
    }
}

// Two ionic sublattices (models 11 and 12).
void ionic_points(PhaseColumns& cols, const SublatticeLayout& s, int h, int model, const int* idx, int k) {
    if (s.K != 2 || s.CHARGE_FLAG == 0) return;  // no charges: no neutral pair is defined
    int cp[3] = {0, s.last(1), s.last(2)};
    const EndMembers em = end_members(idx, k, 2, cp);
    if (em.kind == Mark::NONE) return;
    auto d = [&](int c) { return std::fabs(s.z(c)); };
    for (int r = 0; r < em.count; ++r) {
        const int i = em.e[r][1], j = em.e[r][2];
        if (i > h) continue;
        // In model 12 an index on the second sublattice may lie beyond the phase's h species; it
        // has no row, so the first constituent stands alone with weight 1.
        if (model == 12 && j > h) {
            cols.add(i, 1.0);
            cols.place(cube(i), true);
            continue;
        }
        const double dmax = std::max(d(i), d(j));
        if (dmax == 0.0) continue;  // both uncharged: no weights are defined
        // Crossed charges balance the pair, with the larger weight 1: charges +3 and -2 give
        // weights 2/3 and 1.
        cols.add(i, d(j) / dmax);
        cols.add(j, d(i) / dmax);
        // A constituent whose weight is 0 stays out of the signature. If j is neutral the point is
        // pure j, so records pairing it with different charged i count as duplicates.
        cols.place((d(j) != 0.0 ? cube(i) : 0) + (d(i) != 0.0 ? cube(j) : 0), true);
    }
}

// Aqueous solutions (models 14, 19 and 22).
void aqueous_points(PhaseColumns& cols, const SublatticeLayout& s, const int* idx, int k) {
    auto pure = [&](int a, bool duplicate_test) {
        cols.add(a, 1.0);
        cols.place(cube(a), duplicate_test);
    };
    // Needs opposite charges, which keep za + zb above zero; +2 and -1 give fractions 1/3 and 2/3.
    auto pair = [&](int a, int b) {
        const double za = std::fabs(s.z(a)), zb = std::fabs(s.z(b));
        cols.add(a, zb / (za + zb));
        cols.add(b, za / (za + zb));
        cols.place(cube(a) + cube(b), true);
    };
    if (k == 1) {
        pure(idx[0], false);
    } else if (k == 2) {
        if (opposite(s.z(idx[0]), s.z(idx[1]))) {
            pair(idx[0], idx[1]);
        } else {
            pure(idx[0], true);
            pure(idx[1], true);
        }
    } else if (k == 3) {
        static constexpr int PAIRS[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        bool used[3] = {};
        for (const auto& pr : PAIRS) {
            if (opposite(s.z(idx[pr[0]]), s.z(idx[pr[1]]))) {
                pair(idx[pr[0]], idx[pr[1]]);
                used[pr[0]] = used[pr[1]] = true;
            }
        }
        // A species already used in a neutral pair gets no pure point; the others do.
        for (int a = 0; a < 3; ++a)
            if (!used[a]) pure(idx[a], true);
    }
}

// Pure species of every other model: one point per species not yet given one.
void pure_species_points(PhaseColumns& cols, const int* idx, int k) {
    for (int j = 0; j < k; ++j) {
        const int a = idx[j];
        // Tested before anything is written, which is why place is called without its own
        // duplicate test.
        if (cols.has_index(a)) continue;
        cols.add(a, 1.0);
        cols.place(a, false);
    }
}

}  // namespace

void KV_S1SUBBAS3(int* IPHCOPY, const int& LIPHCOPY, int& ISTMAX, int* ISTART, const int& NPH, double* RSTART,
                  const int& LDR, const int& MAXR) {
    for (int i = 1; i <= std::min(NPH, LIPHCOPY); ++i) IPHCOPY[i - 1] = 0;
    if (!is_true(option_switches().MISC_GAP_NEW)) return;

    const READER_LISTS& lists = reader_lists();
    const SYSTEM_DEFINITION& sd = system_definition();
    const ACTIVE_SYSTEM& as = active_system();
    PhaseColumns cols(RSTART, LDR, MAXR);
    // The indices of the record being read (a record is at most the list).
    static int item[READER_LISTS::MAX_MISC_GAP_MARKS + 1];
    // previous = 0 means that no phase has been selected yet; u is the next free slot of item,
    // which is filled from 1.
    int previous = 0, u = 1, g = 0, cls = 0, h = 0, model = 0, ordinal = 0;
    bool bad_mark = false;

    auto mark_copy = [&](int j, int copy) {
        if (j >= 1 && j <= LIPHCOPY) IPHCOPY[j - 1] = copy;
    };
    auto set_count = [&](int j, int count) {
        if (j >= 1 && j <= NPH && j <= RESTART_POINTS::PHASES) ISTART[j - 1] = count;
    };
    auto finish = [&] {
        // Without a kept point the phase gets neither a count nor a centre.
        if (previous == 0 || cols.e <= 1) return;
        const int e = cols.e;
        // The count includes the centre: three kept points leave e at 4, the column that centre
        // then fills.
        set_count(g, e);
        set_count(g + 1, e);
        if (NPH >= g + 2 && g + 2 <= ACTIVE_SYSTEM::MAX_PHASES && as.MISC_COPY_NUMBER(g + 2) == 3) set_count(g + 2, e);
        ISTMAX = std::max(ISTMAX, e);
        cols.centre();
    };

    const int nph = std::min(sd.NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    const int last = std::min(lists.NMISC_GAP_MARKS - 1, READER_LISTS::MAX_MISC_GAP_MARKS);
    for (int j = 1; j <= last; ++j) {
        const int v = lists.MISC_GAP_MARKS(j);
        if (v > 0) {
            item[u++] = v;
            continue;
        }
        if (v < 0) {
            const int p = -v;
            if (p != previous) {
                // Must run before g and cols are set for the new phase, since it still writes the
                // counts and the centre of the old one.
                finish();
                previous = p;
                cols.e = 1;
            }
            g = 1;
            int m = 0;
            // Finds the first active copy g of phase p and the number m of species rows before it
            // by counting the copies of all earlier phases. Earlier phases of classes 1 and -1
            // with 3 and 2 species give g = 4 and m = 7.
            for (int i = 1; i < p && i <= nph; ++i) {
                const int c = copies_of(sd.PHASE_CLASS(i));
                g += c;
                m += sd.PHASE_SPECIES_COUNT(i) * c;
            }
            const bool known = p <= nph;
            cls = known ? sd.PHASE_CLASS(p) : 0;
            h = known ? sd.PHASE_SPECIES_COUNT(p) : 0;
            model = known ? sd.PHASE_MODEL_NUMBER(p) : 0;
            ordinal = known ? sd.PHASE_MODEL_ORDINAL(p) : 0;
            cols.begin(m, h, cls == -2 ? 3 : 2);
            u = 1;
            continue;
        }

        // v = 0 ends a record.
        const int k = u - 1;
        u = 1;
        if (previous == 0 || (cls != -1 && cls != -2)) continue;
        // The copies are numbered even if the record turns out empty or unusable.
        mark_copy(g, 1);
        mark_copy(g + 1, 2);
        if (cls == -2) mark_copy(g + 2, 3);
        if (k == 0 || !cols.fits()) continue;

        // The phase's data and the range of its indices (high 0: no point
        // can be formed for the phase).
        SublatticeLayout layout;
        int low = 1, high = h;
        switch (model) {
            case 5:
            case 16:
                high = read_sublattice_layout(model, ordinal, h, layout) ? h : 0;
                // The last index decides the form, and the range set here then requires the offset
                // on all indices of the record.
                if (high > 0 && model == 16 && item[k] > ORDERED_OFFSET) {
                    low = ORDERED_OFFSET + 1;
                    high = ORDERED_OFFSET + layout.N[1] + layout.N[layout.K];
                }
                break;
            case 11:
            case 12: high = read_sublattice_layout(model, ordinal, h, layout) ? layout.last(2) : 0; break;
            case 14:
            case 19:
            case 22: high = read_aqueous_charges(model, ordinal, h, layout) ? h : 0; break;
            default: break;
        }
        if (high == 0) continue;
        bool inside = true;
        // One index out of range drops the whole record, and the warning is given once after the
        // loop however many records were dropped.
        for (int i = 1; i <= k && inside; ++i) inside = item[i] >= low && item[i] <= high;
        if (!inside) {
            bad_mark = true;
            continue;
        }
        switch (model) {
            case 5:
            case 16: fixed_ratio_points(cols, layout, h, model, item + 1, k); break;
            case 11:
            case 12: ionic_points(cols, layout, h, model, item + 1, k); break;
            case 14:
            case 19:
            case 22: aqueous_points(cols, layout, item + 1, k); break;
            default: pure_species_points(cols, item + 1, k); break;
        }
    }
    // The last phase has no following mark to close it.
    finish();

    if (bad_mark) SET_WARNING(TOO_MANY_RESTARTS_CODE, BAD_MARK_TEXT);
    if (cols.too_many) {
        if (stage1_data().TRACE_LEVEL > 0)
            unit_write_line(RESULTS_FILE(),
                            write_list({" ***Warning, Stage 1,", " too many miscibility gap restarts requested"}));
        SET_WARNING(TOO_MANY_RESTARTS_CODE, TOO_MANY_TEXT);
    }
}

}  // namespace kv
