/*
 * Fills RSTART with starting compositions for each phase it processes, one per column, followed by
 * a centre point built from them. KV_S1SUBBAS2 walks the phases and picks one of three
 * constructions by model number: independent neutral combinations of end members (5 and 16),
 * neutral pairs of constituents (11 and 12), or pure species (the other models). The first
 * construction is done by SubstitutionBasis, which leaves raw vectors in BASIS and REDUND for the
 * caller to scale. PhaseRows then repeats each written weight in the rows of the phase's copies.
 * The work arrays and static buffers are reused from phase to phase, so a phase's results must be
 * copied to RSTART before the next one starts.
 */
#include "minimiser/substitution_bases.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interface/active_state.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/stage1_driver.h"
#include "optimise/active_set_factor.h"

namespace kv {

namespace {

/// An end-member charge of magnitude at most this is neutral.
constexpr double NEUTRAL_CHARGE = 1e-10;
/// A candidate whose part orthogonal to the accepted vectors is at most
/// this long (absolute) depends on them.
constexpr double INDEPENDENCE_NORM = 1e-8;
/// Charge templates and fingerprints match within this (strict).
constexpr double MATCH_TOLERANCE = 1e-6;
/// A centre-point weight that comes out 0 (or undefined) becomes this.
constexpr double CENTRE_FLOOR = 0.01;
/// The model-5 option code from which a phase has equivalent leading sublattices.
constexpr int ORDERING_OPTION_CODE = 60;
/// Points that every family keeps below the table's columns: the centre
/// point and the three columns the stage-1 iteration keeps free.
constexpr int COLUMNS_KEPT_FREE = 4;

using Signature = std::int64_t;
// The first factor is widened before multiplying, so the product is formed in 64 bits: i = 2000
// gives 8e9, which a 32-bit int cannot hold.
Signature cube(int i) { return static_cast<Signature>(i) * i * i; }

// The rows of one processed phase I and of its copies.
class PhaseRows {
public:
    // RSTART is borrowed, not copied. The caller must have checked that m + copies * h rows fit in
    // ldr, because no access here tests its range.
    PhaseRows(double* rstart, int ldr, int m, int h, int copies) : r_(rstart), ldr_(ldr), m_(m), h_(h), copies_(copies) {}
    // Reads the first copy only, which is enough because write() gives all copies the same value.
    // Both k and column count from 1.
    double& at(int k, int column) const {
        return r_[static_cast<std::size_t>(m_ + k - 1) + static_cast<std::size_t>(column - 1) * ldr_];
    }
    void write(int k, int column, double w) const {
        for (int c = 0; c < copies_; ++c) r_[idx(c, k, column)] = w;
    }
    void clear(int column) const {
        for (int k = 1; k <= h_; ++k) write(k, column, 0.0);
    }
    /// The centre point in COLUMN from the sums C(1..h).
    void centre(int column, const double* c) const {
        // The largest sum becomes 1 and a zero sum becomes the floor: sums 2, 1, 0 give 1, 0.5,
        // 0.01. If all sums are 0, each quotient is 0/0, which is not finite, so the whole column
        // becomes 0.01 and the phase still has a usable centre.
        double cmax = 0.0;
        for (int k = 1; k <= h_; ++k) cmax = std::max(cmax, c[k]);
        for (int k = 1; k <= h_; ++k) {
            double w = c[k] / cmax;
            if (w == 0.0 || !std::isfinite(w)) w = CENTRE_FLOOR;
            write(k, column, w);
        }
    }
    int h() const { return h_; }

private:
    // Copies lie directly below one another, each with h_ rows. With m_ = 5 and h_ = 3, species 1
    // of the second copy (c = 1) is at zero-based row 5 + 3 + 1 - 1 = 8.
    std::size_t idx(int c, int k, int column) const {
        return static_cast<std::size_t>(m_ + c * h_ + k - 1) + static_cast<std::size_t>(column - 1) * ldr_;
    }
    double* r_;
    int ldr_, m_, h_, copies_;
};

// ---- the substitution basis of a sublattice phase ------------------------

constexpr int MAX_K = SublatticeLayout::MAX_SUBLATTICES;

// One charge template: the charge times site ratio of each sublattice, the
// sublattices whose constituents must share their fingerprint, the pairing
// condition of an odd category (0 none, else the sublattice compared).
struct Template {
    // Compared entry by entry with the site charges of an end member; just the first K entries are
    // read. Their sum is the charge of the end member: 3 + 6 + 0 - 8 = +1.
    double f[4];
    int same_fingerprints;  // 0 none, 2: sublattices 1 and 2, 3: 1, 2 and 3
    int pair_sublattice;
};

// Entries work in consecutive pairs, an odd category of positive charge followed by an even one of
// negative charge. The first pair sums to +1 and -1, the third to +1 and -5. template_pass()
// relies on this order and on the opposite signs, which make its mixing factor positive.
constexpr Template TEMPLATES_4[10] = {
    {{3, 6, 0, -8}, 2, 1}, {{3, 4, 0, -8}, 0, 0}, {{2, 4, 4, -8}, 3, 1}, {{2, 4, 0, -8}, 2, 0},
    {{3, 6, 0, -8}, 2, 1}, {{3, 0, 0, -8}, 0, 0}, {{3, 6, 0, -8}, 2, 2}, {{1, 6, 0, -8}, 0, 0},
    {{3, 6, 0, -8}, 2, 1}, {{1, 6, 0, -8}, 0, 0}};
constexpr Template TEMPLATES_3[8] = {
    {{3, 6, -8, 0}, 2, 1}, {{3, 4, -8, 0}, 0, 0}, {{3, 6, -8, 0}, 2, 1}, {{3, 0, -8, 0}, 0, 0},
    {{3, 6, -8, 0}, 2, 1}, {{1, 6, -8, 0}, 0, 0}, {{3, 6, -8, 0}, 2, 2}, {{1, 6, -8, 0}, 0, 0}};
constexpr Template TEMPLATES_2[4] = {
    {{3, -2, 0, 0}, 0, 0}, {{0, -2, 0, 0}, 0, 0}, {{4, -2, 0, 0}, 0, 0}, {{0, -2, 0, 0}, 0, 0}};

// Must be at least the length of the longest template table, since it sizes the per-category
// arrays in template_pass().
constexpr int MAX_CATEGORIES = 10;
constexpr int MAX_CATEGORY_MEMBERS = 50;

// Calls F(i) for every end member i(1..K), i_1 outermost, skipping the
// constituents for which SKIP(l, c) holds; F returns false to stop.
template <typename Skip, typename Visit>
bool for_each_end_member(int K, const int* N, Skip skip, Visit f) {
    // Slot 0 is unused, so sublattice l is at i[l]. With two constituents on each of two
    // sublattices the visits are (1,1), (1,2), (2,1), (2,2).
    int i[MAX_K + 1] = {};
    // Positions each index at its first usable constituent at or after c.
    auto settle = [&](int l, int c) {
        while (c <= N[l] && skip(l, c)) ++c;
        // The index is stored even when the search runs past N[l]; such a value is never visited,
        // because the caller of settle then moves to an outer sublattice and refills the inner
        // ones.
        i[l] = c;
        return c <= N[l];
    };
    int l = 1;
    // Without a usable constituent on the first sublattice there is no end member at all. That
    // counts as a completed walk, so the result is true.
    if (!settle(1, 1)) return true;
    while (true) {
        // Fill the inner sublattices.
        bool ok = true;
        // Sublattices up to l keep their current constituents and those inside it restart at their
        // first usable one. If one has none, the walk goes back to advancing the sublattice before
        // it and finally ends without a visit.
        for (int j = l + 1; j <= K; ++j) {
            if (!settle(j, 1)) {
                ok = false;
                l = j - 1;
                break;
            }
        }
        if (ok) {
            // False is reserved for a visitor that asked to stop, which lets build() tell a full
            // table from an exhausted walk.
            if (!f(i)) return false;
            l = K;
        }
        // Advance the innermost index that can advance.
        while (l >= 1 && !settle(l, i[l] + 1)) --l;
        if (l < 1) return true;
    }
}

class SubstitutionBasis {
public:
    // The layout is held by reference and the arrays by pointer, so they must outlive this object.
    // It allocates nothing itself.
    SubstitutionBasis(const SublatticeLayout& s, int m, int h, int nabs, bool ordering, double* fprint,
                      double* sitechg, double* zproj, double* qmat, int ldq, double* tfac, int ltfac, double* sn,
                      double* basis, int ldb, int maxb, double* redund, int ldrd, int maxrd, int maxr)
        : s_(s), m_(m), h_(h), nabs_(nabs), ordering_(ordering), fprint_(fprint), sitechg_(sitechg),
          zproj_(zproj), q_(qmat), ldq_(ldq), tfac_(tfac), ltfac_(ltfac), sn_(sn), basis_(basis), ldb_(ldb),
          maxb_(maxb), redund_(redund), ldrd_(ldrd), maxrd_(maxrd), maxpoints_(maxr - COLUMNS_KEPT_FREE) {
        o_[1] = 0;
        // o_[l] is the number of constituents on the sublattices before l, so constituent c of
        // sublattice l is species o_[l] + c of the phase. With 2 constituents on the first
        // sublattice, the first on the second is species 3.
        for (int l = 2; l <= s_.K; ++l) o_[l] = o_[l - 1] + s_.N[l - 1];
    }

    // Numbers of columns filled in BASIS and REDUND. They stay 0 when build() returns early, and
    // the phase then gets a centre point only.
    int nend = 0, nred = 0;

    // Skips the constituents whose species is absent, on every sublattice.
    struct AbsentOnAny {
        const SubstitutionBasis* b;
        bool operator()(int l, int c) const { return !b->present(b->o_[l] + c); }
    };
    AbsentOnAny absent_on_any() const { return AbsentOnAny{this}; }

    double* basis_column(int p) const { return basis_ + static_cast<std::size_t>(p - 1) * ldb_; }
    double* redund_column(int p) const { return redund_ + static_cast<std::size_t>(p - 1) * ldrd_; }

    void build() {
        const int K = s_.K;
        if (K < 2 || K > MAX_K || maxb_ < 1 || maxrd_ < 1 || maxpoints_ < 1) return;
        fingerprints_and_charges();
        for (int i = 1; i <= h_; ++i) {
            // Q starts as the identity because nothing is accepted yet: the first candidate is
            // projected onto the full space, and its projected length is its own length.
            for (int k = 1; k <= h_; ++k) q(i, k) = i == k ? 1.0 : 0.0;
            zproj_[i - 1] = 0.0;
        }
        // End members of K sublattices with n present constituents span at most n - K + 1
        // dimensions, so no search beyond that can find another independent vector. With 3 and 2
        // constituents on two sublattices and none absent, the limit is 5 - 0 - 2 + 1 = 4.
        const int target = std::min(maxb_, h_ - nabs_ - K + 1);

        // Pass 1: the neutral end members; the smallest charges of each sign.
        double qneg = 1e10, qpos = 1e10;
        int mneg[MAX_K + 1] = {}, mpos[MAX_K + 1] = {};
        bool have_neg = false, have_pos = false;
        const bool go_on = for_each_end_member(K, s_.N, absent_on_any(), [&](const int* i) {
            const double qi = charge(i);
            if (std::fabs(qi) <= NEUTRAL_CHARGE) {
                // Permutations over equivalent sublattices describe the same arrangement, so just
                // the non-decreasing one is taken: (1,2) is used and (2,1) is passed over.
                if (ordering_ && !leading_indices_ordered(i)) return true;
                double* x = candidate();
                end_member_vector(i, 1.0, x);
                // A dependent neutral end member is still a useful starting point, so it goes to
                // REDUND. The rejected vector is still in its BASIS column at this moment; the
                // next candidate overwrites it.
                if (!try_candidate()) {
                    ++nred;
                    std::copy(x, x + h_, redund_column(nred));
                }
            }
            // The strict comparison keeps the first end member found among those of equal charge.
            if (qi < -NEUTRAL_CHARGE && -qi < qneg) {
                qneg = -qi;
                std::copy(i, i + K + 1, mneg);
                have_neg = true;
            }
            if (qi > NEUTRAL_CHARGE && qi < qpos) {
                qpos = qi;
                std::copy(i, i + K + 1, mpos);
                have_pos = true;
            }
            return !stop();
        });
        // Either a table is full or the span is complete, so mixing charged end members could add
        // nothing.
        if (!go_on || nend >= target) return;
        if (K <= 4 && !template_pass()) return;
        // A neutral mixture needs both signs. This also ends the work when the layout has no
        // charge flag, since all site charges are then 0.
        if (!have_neg || !have_pos) return;

        // Passes 2 and 3: each charged end member with the smallest of the other sign.
        for (const int sign : {1, -1}) {
            const int* partner = sign > 0 ? mneg : mpos;
            const double qp = sign > 0 ? qneg : qpos;
            const bool more = for_each_end_member(K, s_.N, absent_on_any(), [&](const int* i) {
                const double qi = charge(i);
                if (sign > 0 ? qi <= NEUTRAL_CHARGE : qi >= -NEUTRAL_CHARGE) return true;
                double* x = candidate();
                // The factor cancels the partner's charge. For an end member of charge +3 and a
                // partner of -1 it is 1/3, and 3 * 1/3 - 1 = 0.
                end_member_vector(i, qp / std::fabs(qi), x);
                add_end_member(partner, 1.0, x);
                // Unlike in pass 1, a dependent mixture is dropped rather than kept in REDUND.
                return !(try_candidate() && stop());
            });
            if (!more) return;
        }
    }

private:
    double& q(int i, int k) const { return q_[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(k - 1) * ldq_]; }

    bool present(int j) const { return active_system().SPECIES_IN_PLAY(static_cast<std::size_t>(m_ + j)) != 0; }

    void fingerprints_and_charges() {
        const ACTIVE_SYSTEM& as = active_system();
        const int nc = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
        for (int l = 1; l <= s_.K; ++l) {
            for (int c = 1; c <= s_.N[l]; ++c) {
                const int j = o_[l] + c;
                double fp = 0.0;
                for (int k = 1; k <= nc; ++k) {
                    const double v = as.STOICHIOMETRY(static_cast<std::size_t>(m_ + j), static_cast<std::size_t>(k));
                    // Components are told apart by their multiplier, and the extra 500 separates a
                    // negative coefficient from a positive one. A coefficient of 2 for component 3
                    // and -1 for component 1 gives 6000 + 1500 = 7500.
                    fp += v > 0.0 ? 1000.0 * k * v : -(1000.0 * k + 500.0) * v;
                }
                fprint_[j - 1] = fp;
                // The site ratio is included here so that charge() can simply add one entry per
                // sublattice. Without a charge flag every end member comes out neutral.
                sitechg_[j - 1] = s_.CHARGE_FLAG != 0 ? s_.A[l] * s_.z(j) : 0.0;
            }
        }
    }

    double charge(const int* i) const {
        double qi = 0.0;
        for (int l = 1; l <= s_.K; ++l) qi += sitechg_[o_[l] + i[l] - 1];
        return qi;
    }
    // The indices of sublattices 1 .. K-1 do not decrease.
    bool leading_indices_ordered(const int* i) const {
        // The last sublattice is left out of the comparison, and equal neighbours are allowed.
        for (int l = 1; l + 1 <= s_.K - 1; ++l)
            if (i[l + 1] < i[l]) return false;
        return true;
    }
    void end_member_vector(const int* i, double factor, double* x) const {
        std::fill(x, x + h_, 0.0);
        add_end_member(i, factor, x);
    }
    void add_end_member(const int* i, double factor, double* x) const {
        // Adds rather than assigns, so a constituent shared by two mixed end members collects both
        // contributions.
        for (int l = 1; l <= s_.K; ++l) x[o_[l] + i[l] - 1] += factor * s_.A[l];
    }
    // The column after the accepted ones serves as scratch space, which requires nend < maxb_.
    // Checking stop() after each acceptance keeps that true.
    double* candidate() const { return basis_column(nend + 1); }

    // The candidate in column nend + 1 of BASIS: accepted when independent
    // of the accepted vectors (the factorisation then spans it too).
    bool try_candidate() {
        // Counted before the test, because the projection and ADDCON both use the new size; a
        // rejection takes it back.
        ++nend;
        const double* x = basis_column(nend);
        double norm2 = 0.0;
        // Projects x onto columns nend to h_ of Q, those not yet taken by accepted vectors. The
        // length of this projection is the part of x that the accepted vectors cannot reproduce.
        // Once h_ vectors are accepted the loop is empty, the length is 0 and any candidate is
        // refused.
        for (int i = 1; i <= h_ - nend + 1; ++i) {
            double z = 0.0;
            for (int k = 1; k <= h_; ++k) z += x[k - 1] * q(k, nend - 1 + i);
            zproj_[i - 1] = z;
            norm2 += z * z;
        }
        double znorm = std::sqrt(norm2);
        if (znorm > INDEPENDENCE_NORM) {
            // Must run for each accepted vector before the next candidate is tested, since that
            // test depends on the updated Q. ZPROJ has to hold the projection just computed.
            ADDCON(h_, nend, h_, 2 * h_ + nend, KV_TRUE, basis_, ldb_, h_, tfac_, ltfac_, q_, ldq_, zproj_, sn_, znorm);
            return true;
        }
        --nend;
        return false;
    }
    // The third limit covers both tables together, because their columns end up side by side in
    // RSTART with the centre point after them.
    bool stop() const { return nend >= maxb_ || nred >= maxrd_ || nend + nred >= maxpoints_; }

    bool fingerprints_equal(int a, int b) const { return std::fabs(fprint_[a - 1] - fprint_[b - 1]) < MATCH_TOLERANCE; }

    // The charge-template pass; false when the stop rule ended the construction.
    bool template_pass() {
        const int K = s_.K;
        const Template* table = K == 4 ? TEMPLATES_4 : K == 3 ? TEMPLATES_3 : TEMPLATES_2;
        const int categories = K == 4 ? 10 : K == 3 ? 8 : 4;
        int count[MAX_CATEGORIES + 1] = {};
        double category_charge[MAX_CATEGORIES + 1] = {};
        // Static, so shared by all calls. The counts restart at 0 each time and just the entries
        // up to count[g] are read, so members of an earlier phase never show through.
        static int member[MAX_CATEGORIES + 1][MAX_CATEGORY_MEMBERS + 1][MAX_K + 1];

        // Presence: all four sublattices for K = 4, the first two for K = 3, none for K = 2.
        auto skip = [&](int l, int c) { return (K == 4 || (K == 3 && l <= 2)) && !present(o_[l] + c); };
        for_each_end_member(K, s_.N, skip, [&](const int* i) {
            const double qi = charge(i);
            // The search goes on after a match, since templates may differ only in their pairing
            // condition. An end member that fits category 1 with four sublattices also fits 5, 7
            // and 9.
            for (int g = 1; g <= categories; ++g) {
                const Template& t = table[g - 1];
                bool fits = true;
                for (int l = 1; l <= K && fits; ++l)
                    fits = std::fabs(sitechg_[o_[l] + i[l] - 1] - t.f[l - 1]) < MATCH_TOLERANCE;
                if (fits && t.same_fingerprints >= 2)
                    fits = fingerprints_equal(o_[1] + i[1], o_[2] + i[2]);
                if (fits && t.same_fingerprints >= 3)
                    fits = fingerprints_equal(o_[2] + i[2], o_[3] + i[3]) && fingerprints_equal(o_[1] + i[1], o_[3] + i[3]);
                if (!fits || count[g] >= MAX_CATEGORY_MEMBERS) continue;  // a full category takes no more
                ++count[g];
                std::copy(i, i + K + 1, member[g][count[g]]);
                // Overwritten by each member, which is harmless because the template fixes the
                // charge of all of them to within the tolerance.
                category_charge[g] = qi;
            }
            return true;
        });

        for (int g = 1; g < categories; g += 2) {
            if (count[g] == 0 || count[g + 1] == 0) continue;
            const int sl = table[g - 1].pair_sublattice;
            // Scales the odd member so that its charge cancels the even one's: +1 with -5 gives 5,
            // and 5 * 1 - 5 = 0.
            const double factor = -category_charge[g + 1] / category_charge[g];
            for (int r1 = 1; r1 <= count[g]; ++r1) {
                for (int r2 = 1; r2 <= count[g + 1]; ++r2) {
                    const int* m1 = member[g][r1];
                    const int* m2 = member[g + 1][r2];
                    // Requires the same species on the compared sublattice of both members, judged
                    // by fingerprint because the two constituent numbers may differ.
                    if (sl != 0 && !fingerprints_equal(o_[sl] + m1[sl], o_[sl] + m2[sl])) continue;
                    double* x = candidate();
                    end_member_vector(m1, factor, x);
                    add_end_member(m2, 1.0, x);
                    if (try_candidate() && stop()) return false;
                }
            }
        }
        return true;
    }

    const SublatticeLayout& s_;
    int m_, h_, nabs_;
    bool ordering_;
    double *fprint_, *sitechg_, *zproj_, *q_;
    int ldq_;
    double* tfac_;
    int ltfac_;
    double* sn_;
    double* basis_;
    int ldb_, maxb_;
    double* redund_;
    int ldrd_, maxrd_, maxpoints_;
    int o_[MAX_K + 1] = {};
};

}  // namespace

// RSTART must hold zeros on entry in the rows of the phases, because the pair and pure-species
// constructions write only the nonzero positions. ISTMAX is only ever raised here, so the caller
// sets its starting value.
void KV_S1SUBBAS2(const int* IPHCOPY, const int& LIPHCOPY, int& ISTMAX, int* ISTART, const int& NPH,
                  double* RSTART, const int& LDR, const int& MAXR, const int& NSPT, double* CHGV, double* FPRINT,
                  double* SITECHG, double* ZPROJ, double* QMAT, const int& LDQ, double* TFAC, const int& LTFAC,
                  double* SNWORK, double* BASIS, const int& LDB, const int& MAXB, double* REDUND, const int& LDRD,
                  const int& MAXRD, int& IFAIL) {
    IFAIL = 0;
    if (NPH < 1) return;
    const ACTIVE_SYSTEM& as = active_system();
    const int nph = std::min(NPH, ACTIVE_SYSTEM::MAX_PHASES);
    // Columns of one family: its points, then its centre point.
    const int maxpoints = std::min(MAXR, RESTART_POINTS::COLUMNS) - COLUMNS_KEPT_FREE;
    // The signature of each ionic-pair column of the current phase.
    static Signature pairsig[RESTART_POINTS::COLUMNS + 1];
    static double sums[RESTART_POINTS::ROWS + 1];

    int m = 0;
    for (int I = 1; I <= nph; m += as.PHASE_SPECIES_COUNT(I), ++I) {
        const int h = as.PHASE_SPECIES_COUNT(I);
        // Later copies are filled together with the first one, so they are not processed
        // themselves.
        if (as.MISC_COPY_NUMBER(I) != 1) continue;
        if (I <= LIPHCOPY && IPHCOPY[I - 1] != 0) continue;
        if (as.PHASE_CLASS(I) == 0 || h < 1 || maxpoints < 1) continue;
        // A third copy counts only if the second is present, and copies must follow the first
        // directly, since PhaseRows finds them by their distance from it.
        const bool copy2 = I < nph && as.MISC_COPY_NUMBER(I + 1) == 2;
        const bool copy3 = copy2 && I < nph - 1 && as.MISC_COPY_NUMBER(I + 2) == 3;
        const int copies = 1 + copy2 + copy3;
        if (m + copies * h > LDR || m + h > NSPT) continue;
        const PhaseRows rows(RSTART, LDR, m, h, copies);
        auto set_count = [&](int count) {
            for (int c = 0; c < copies; ++c)
                if (I + c <= RESTART_POINTS::PHASES) ISTART[I + c - 1] = count;
            ISTMAX = std::max(ISTMAX, count);
        };
        // Absent species reduce the number of independent vectors that build() can expect.
        int nabs = 0;
        for (int k = 1; k <= h; ++k) nabs += as.SPECIES_IN_PLAY(static_cast<std::size_t>(m + k)) == 0;
        const int model = as.PHASE_MODEL_NUMBER(I);
        std::fill(sums, sums + h + 1, 0.0);

        if (model == 5 || model == 16) {
            SublatticeLayout s;
            const bool described = read_sublattice_layout(model, as.PHASE_MODEL_ORDINAL(I), h, s);
            const bool ordering = model == 16 || as.PHASE_DATA_FORMAT_TYPE(I) >= ORDERING_OPTION_CODE;
            SubstitutionBasis b(s, m, h, nabs, ordering, FPRINT, SITECHG, ZPROJ, QMAT, LDQ, TFAC, LTFAC, SNWORK,
                                BASIS, LDB, MAXB, REDUND, LDRD, MAXRD, std::min(MAXR, RESTART_POINTS::COLUMNS));
            if (described) b.build();
            const int points = b.nend + b.nred;
            set_count(points + 1);
            for (int p = 1; p <= points; ++p) {
                // The independent vectors come first and the redundant ones after them.
                const double* x = p <= b.nend ? b.basis_column(p) : b.redund_column(p - b.nend);
                double xmax = 0.0;
                for (int k = 1; k <= h; ++k) xmax = std::max(xmax, x[k - 1]);
                for (int k = 1; k <= h; ++k) {
                    // Scales the largest entry to 1, so that each point has the same weight scale
                    // in the centre sums: (3, 1) becomes (1, 1/3).
                    const double w = xmax > 0.0 ? x[k - 1] / xmax : 0.0;
                    rows.write(k, p, w);
                    sums[k] += w;
                }
            }
            rows.centre(points + 1, sums);
            continue;
        }

        if (model == 11 || model == 12) {
            SublatticeLayout s;
            // Without charges no neutral pair is defined: the phase gets nothing.
            if (!read_sublattice_layout(model, as.PHASE_MODEL_ORDINAL(I), h, s) || s.CHARGE_FLAG == 0 || s.K < 2)
                continue;
            // Magnitudes suffice because the pair weights below balance one charge against the
            // other.
            for (int k = 1; k <= h; ++k) CHGV[k - 1] = std::fabs(s.z(k));
            const int n1 = s.N[1], n2 = s.N[2];
            auto chg = [&](int k) { return k <= h ? CHGV[k - 1] : 0.0; };
            auto constituent_present = [&](int k) {
                return k > h || as.SPECIES_IN_PLAY(static_cast<std::size_t>(m + k)) != 0;  // the vacancy is always there
            };
            // L is the column being tried. It moves on only when a point is kept, so columns 1 to
            // L - 1 always hold the points kept so far.
            int L = 1;
            for (int i = 1; i <= n1; ++i) {
                if (!constituent_present(i)) continue;
                for (int j = 1; j <= n2; ++j) {
                    const int cj = n1 + j;
                    if (!constituent_present(cj)) continue;
                    pairsig[L] = 0;
                    // The last constituent of the second sublattice needs no balancing partner in
                    // this model, so the point is species i alone.
                    if (model == 12 && j == n2) {
                        rows.write(i, L, 1.0);
                        pairsig[L] = cube(i);
                    } else {
                        // Each constituent gets the other's charge as its weight, divided by the
                        // larger one. Charges 3 and 2 give weights 2/3 and 1, and 3 * 2/3 = 2 * 1.
                        const double zi = chg(i), zj = chg(cj), zmax = std::max(zi, zj);
                        if (zmax == 0.0 || cj > h) continue;  // two uncharged constituents: no pair
                        rows.write(i, L, zj / zmax);
                        rows.write(cj, L, zi / zmax);
                        // Only constituents with a nonzero weight enter the signature. A neutral
                        // cj paired with different charged i is the pure species cj each time, so
                        // the repeats share one signature.
                        pairsig[L] = (zj != 0.0 ? cube(i) : 0) + (zi != 0.0 ? cube(cj) : 0);
                    }
                    bool duplicate = false;
                    for (int l = 1; l < L && !duplicate; ++l) duplicate = pairsig[l] == pairsig[L];
                    if (duplicate) {
                        // The next pair writes just its own two rows, so leftovers of this one
                        // would otherwise mix into it.
                        rows.clear(L);
                        continue;
                    }
                    // Leaves room for the centre point. With maxpoints = 3, a fourth point is
                    // written to column 4, L becomes 5, and both steps are undone so that column 4
                    // can take the centre.
                    if (++L > maxpoints + 1) {  // no room: the point is dropped
                        --L;
                        rows.clear(L);
                    }
                }
            }
            // L counts the kept points plus the centre. If no pair was kept it is 1 and the centre
            // is 0.01 throughout.
            set_count(L);
            for (int k = 1; k <= h; ++k)
                for (int l = 1; l < L; ++l) sums[k] += rows.at(k, l);
            rows.centre(L, sums);
            continue;
        }

        // Every other model: each pure species, then the equimolar mixture.
        const int points = std::min(h, maxpoints);
        set_count(points + 1);
        for (int k = 1; k <= points; ++k) rows.write(k, k, 1.0);
        for (int k = 1; k <= h; ++k) rows.write(k, points + 1, 1.0);
    }
}

}  // namespace kv
