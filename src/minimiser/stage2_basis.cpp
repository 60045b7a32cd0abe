// The basic set of stage 2: a largest set of present species whose balance
// columns are independent over the rows in use, chosen in a fixed order of
// preference (solvents and the forced species, fixed species, single
// constituents of a sublattice, pure condensed species, solution species by
// amount, absent pure condensed species), through an orthogonal
// factorisation updated one column at a time; then the reaction matrix
// that forms every other present species from the basic ones.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_dense.h"
#include "minimiser/stage2_internal.h"
#include "optimise/active_set_factor.h"

namespace kv::stage2 {

namespace {

/// A candidate column whose projection on the free columns is not above
/// this norm depends on the accepted ones.
constexpr double INDEPENDENCE_NORM = 1e-8;
/// The amount thresholds of the sub-passes of the solution species.
constexpr double THRESHOLDS[] = {0.1, 1e-3, 1e-4, 1e-5, 5e-6, 2e-6, 1e-8, 1e-10, 1e-15, 1e-20, 1e-25, 1e-30, 1e-35, 0.0};

struct BasisWork {
    Array1<double, MAX_ROWS> column{}, y{}, x{};
};
BasisWork& basis_work() {
    static BasisWork w;
    return w;
}

/// The last choice: the candidates it tried in order, their balance
/// columns over the rows of the stage-2 system and whether each was taken,
/// and the factorisation they left. The outcome of every trial depends on
/// those columns alone (the factor starts from the identity), so a choice
/// that tries the same columns in the same order leaves the same factor to
/// the bit: it is copied instead of computed again.
struct BasisMemo {
    bool valid = false;
    int nrow = 0, nrow0 = 0, ndim = 0;
    std::vector<int> species;
    std::vector<char> taken;
    std::vector<double> columns;  // nrow a trial
    /// What the trials write besides the candidate columns (which the trials
    /// of a replayed choice write again): Q over the rows on entry, R's
    /// triangle over the rows in use, the projection and the rotations.
    std::vector<double> q, r, proj, update;
};
BasisMemo& basis_memo() {
    static BasisMemo m;
    return m;
}

class Chooser {
public:
    explicit Chooser(Context& c) : c_(c), m_(basis_memo()) {
        replaying_ = m_.valid && m_.nrow == c.nrow && m_.nrow0 == c.NROW0 && m_.ndim == c.NDIM;
        if (!replaying_) forget();
    }

    int nb = 0;
    bool complete() const { return nb >= c_.nrow; }

    /// Tries species I as the next basic species; true when accepted.
    bool take(int i) {
        const int nrow = c_.nrow;
        double* col = load_column(i);
        if (replaying_) {
            const auto t = static_cast<std::size_t>(tried_);
            // The same bits: a zero's sign would be a different trial.
            if (t < m_.species.size() && m_.species[t] == i &&
                std::memcmp(col, m_.columns.data() + static_cast<std::ptrdiff_t>(t) * nrow,
                            static_cast<std::size_t>(nrow) * sizeof(double)) == 0) {
                ++tried_;
                if (m_.taken[t] == 0) return false;
                accept(i);
                return true;
            }
            // Another column than the last choice's: the trials so far for real.
            materialise();
            col = load_column(i);
        }
        const bool taken = factor(i);
        m_.species.push_back(i);
        m_.taken.push_back(taken ? 1 : 0);
        m_.columns.insert(m_.columns.end(), col, col + nrow);
        ++tried_;
        return taken;
    }

    /// After the last trial: the factor the trials leave, from the last
    /// choice when they were its trials, else kept for the next choice.
    void finish() {
        if (replaying_ && static_cast<std::size_t>(tried_) != m_.species.size()) materialise();
        const int nrow = c_.nrow, nrow0 = c_.NROW0, ndim = c_.NDIM;
        const std::size_t tri = static_cast<std::size_t>(nrow) * static_cast<std::size_t>(nrow + 1) / 2;
        if (replaying_) {
            for (int j = 0; j < nrow0; ++j)
                std::copy_n(m_.q.begin() + static_cast<std::ptrdiff_t>(j) * nrow0, nrow0, c_.Q + static_cast<std::ptrdiff_t>(j) * ndim);
            std::copy(m_.r.begin(), m_.r.end(), c_.R);
            std::copy(m_.proj.begin(), m_.proj.end(), c_.PROJ.p);
            std::copy(m_.update.begin(), m_.update.end(), c_.UPDATE.p);
            return;
        }
        m_.q.resize(static_cast<std::size_t>(nrow0) * static_cast<std::size_t>(nrow0));
        for (int j = 0; j < nrow0; ++j)
            std::copy_n(c_.Q + static_cast<std::ptrdiff_t>(j) * ndim, nrow0, m_.q.begin() + static_cast<std::ptrdiff_t>(j) * nrow0);
        m_.r.assign(c_.R, c_.R + tri);
        m_.proj.assign(c_.PROJ.p, c_.PROJ.p + nrow0);
        m_.update.assign(c_.UPDATE.p, c_.UPDATE.p + nrow);
        m_.valid = true;
    }

private:
    Context& c_;
    BasisMemo& m_;
    bool replaying_ = false;
    int tried_ = 0;

    double* column() const { return c_.C + static_cast<std::ptrdiff_t>(nb) * c_.NROW0; }
    /// The next column filled with species I's balance column over the rows in use.
    double* load_column(int i) const {
        double* col = column();
        for (int r = 1; r <= c_.nrow; ++r) col[r - 1] = A(c_.ROW_OF(static_cast<std::size_t>(r)), i);
        return col;
    }
    void accept(int i) {
        ++nb;
        c_.LBASIS(nb) = i;
        c_.IBASIS(i) = 1;
    }
    void forget() {
        m_.valid = false;
        m_.nrow = c_.nrow;
        m_.nrow0 = c_.NROW0;
        m_.ndim = c_.NDIM;
        m_.species.clear();
        m_.taken.clear();
        m_.columns.clear();
    }
    /// The factor of the last choice's first trials, computed (they agree
    /// with this choice's so far); later trials are this choice's own.
    void materialise() {
        replaying_ = false;
        const int tried = tried_;
        nb = 0;
        for (int t = 0; t < tried; ++t) {
            const auto ut = static_cast<std::size_t>(t);
            std::copy_n(m_.columns.begin() + static_cast<std::ptrdiff_t>(t) * c_.nrow, c_.nrow, column());
            factor(m_.species[ut]);
        }
        m_.valid = false;
        m_.species.resize(static_cast<std::size_t>(tried));
        m_.taken.resize(static_cast<std::size_t>(tried));
        m_.columns.resize(static_cast<std::size_t>(tried) * static_cast<std::size_t>(c_.nrow));
    }
    /// The trial of the column in place for species I.
    bool factor(int i) {
        const int nrow = c_.nrow;
        const int k = 2 * nrow + nb + 1;
        double znorm = 0.0;
        Q2MULT(nrow, nrow, k, nb, c_.C, c_.NROW0, 0, c_.Q, c_.NDIM, znorm, c_.PROJ.p);
        if (!(znorm > INDEPENDENCE_NORM)) return false;
        const int nact = nb + 1;
        ADDCON(nrow, nact, nrow, k, KV_TRUE, c_.C, c_.NROW0, nrow, c_.R, c_.LR, c_.Q, c_.NDIM, c_.PROJ.p,
               c_.UPDATE.p, znorm);
        accept(i);
        return true;
    }
};

/// Passes 1 to 6; returns as soon as the set is complete.
void run_passes(Context& c, Chooser& ch) {
    const ACTIVE_SYSTEM& as = active_system();
    const PHASE_LAYOUT& l = phase_layout();
    STAGE2_DATA& d = stage2_data();
    auto first_of = [&](int k) { return l.FIRST(static_cast<std::size_t>(k)); };

    // Pass 1: solvents and the forced species.
    for (int k = 1; k <= c.NPH; ++k) {
        const int f = first_of(k);
        if ((KPH(k) == 6 || f == d.IFORCE) && ISP(f) != 0) {
            if (ch.take(f)) ISP(f) = 1;
            if (ch.complete()) return;
        }
    }
    // Pass 2: species with fixed values.
    for (int k = 1; k <= c.NPH; ++k) {
        const int f = first_of(k);
        for (int j = 1; j <= NSPH(k); ++j) {
            const int i = f + j - 1;
            for (int m = 1; m <= NFIX(); ++m) {
                const auto um = static_cast<std::size_t>(m);
                if (FIX_PHASE(um) != k || FIX_POS(um) != j) continue;
                c.YY(i) = c.YFIX(i);
                if (ch.take(i)) ISP(i) = 1;
                if (ch.complete()) return;
            }
        }
    }
    // Pass 3: sublattices of a single constituent.
    for (int k = 1; k <= c.NPH; ++k) {
        if (!sublattice_model(MODEL(k))) continue;
        const auto uk = static_cast<std::size_t>(k);
        int i = first_of(k);
        for (int s = 1; s <= l.NAMOUNT(uk); ++s) {
            const int size = l.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
            // The second sublattice of model 12 holds the vacancy beside its species.
            const bool alone = size == 1 && !(s == 2 && l.VACANCY_CHARGES(uk) != nullptr);
            if (alone && c.IBASIS(i) != 1 && ISP(i) != 0) {
                if (ch.take(i)) ISP(i) = 1;
                if (ch.complete()) return;
            }
            i += size;
        }
    }
    // Pass 4: pure condensed species; one that does not enter is taken out.
    for (int k = 1; k <= c.NPH; ++k) {
        if (KPH(k) != 1) continue;
        const int i = first_of(k);
        if (c.IBASIS(i) == 1 || ISP(i) == 0) continue;
        if (!ch.complete() && ch.take(i)) {
            ISP(i) = 1;
        } else {
            ISP(i) = 0;
            c.XMOL(i) = 0.0;
        }
    }
    if (ch.complete()) return;
    // Pass 5: solution species by amount.
    for (int t = 0; t < static_cast<int>(std::size(THRESHOLDS)); ++t) {
        d.LTRACEB = t + 1 > 3 ? KV_TRUE : KV_FALSE;
        for (int k = 1; k <= c.NPH; ++k) {
            if (KPH(k) == 1) continue;
            const int f = first_of(k);
            for (int i = f; i < f + NSPH(k); ++i) {
                if (c.IBASIS(i) == 1 || ISP(i) == 0 || !(c.XMOL(i) >= THRESHOLDS[t])) continue;
                ch.take(i);
                if (ch.complete()) return;
            }
        }
    }
    // Pass 6: absent pure condensed species.
    for (int k = 1; k <= c.NPH; ++k) {
        if (KPH(k) != 1) continue;
        const int i = first_of(k);
        if (i == c.iexcl || ISP(i) != 0 || as.SPECIES_USABLE(static_cast<std::size_t>(i)) <= 0) continue;
        if (ch.take(i)) {
            ISP(i) = 1;
            KSTAT(i) = 1;
            LPHASE(k) = 1;
        }
        if (ch.complete()) return;
    }
}

}  // namespace

void choose_basic_set(Context& c) {
    ACTIVE_SYSTEM& as = active_system();
    STAGE2_DATA& d = stage2_data();
    // Steps 1 to 3.
    calculation_conditions().S1STATUS = 0;
    d.LTRACEB = KV_FALSE;
    for (int r = 1; r <= c.NROW0; ++r) {
        if (as.ROW_TYPE(static_cast<std::size_t>(r)) == -1) as.ROW_TYPE(static_cast<std::size_t>(r)) = 1;
        c.LBASIS0(r) = 0;
        c.LBASIS(r) = 0;
    }
    SETQU(c.NROW0, c.PROJ.p, c.Q, c.NDIM);
    // Step 4: the rows of the stage-2 system, always from the rows on entry.
    c.nrow = 0;
    for (int r = 1; r <= c.NROW0; ++r) {
        c.PLACE_OF(static_cast<std::size_t>(r)) = 0;
        if (c.IROWUS(r) == 2) c.IROWUS(r) = 1;
        const int t = ROW_TYPE(r);
        if (t == 10 || t == 30 || t == 40 || t == 50 || t == 60 || c.IROWUS(r) == 0) continue;
        ++c.nrow;
        c.ROW_OF(static_cast<std::size_t>(c.nrow)) = r;
        c.PLACE_OF(static_cast<std::size_t>(r)) = c.nrow;
    }
    // Step 5.
    for (int i = 1; i <= c.NSP; ++i) c.IBASIS(i) = 0;

    // Steps 6 to 12.
    Chooser ch(c);
    if (c.nrow > 0) {
        run_passes(c, ch);
        ch.finish();
    }
    // Every species counts once: absent, or in the basic set.
    d.NABSB = 0;
    for (int i = 1; i <= c.NSP; ++i)
        if (ISP(i) == 0 || c.IBASIS(i) == 1) ++d.NABSB;

    // Step 13: the order of choice, and each basic species' place in species order.
    c.NB = ch.nb;
    for (int p = 1; p <= c.NB; ++p) c.LBASIS0(p) = c.LBASIS(p);
    for (int r = 1; r <= c.NB; ++r) {
        int p = 0;
        for (int q = 1; q <= c.NB; ++q)
            if (c.LBASIS(q) != 0 && (p == 0 || c.LBASIS(q) < c.LBASIS(p))) p = q;
        c.LRANK(p) = r;
        c.BASIC(static_cast<std::size_t>(r)) = c.LBASIS(p);
        c.LBASIS(p) = 0;
    }

    // Step 14: the reaction matrix.
    BasisWork& w = basis_work();
    int j = 0;
    for (int i = 1; i <= c.NSP; ++i) {
        if (c.restart_marker == 1) c.XMOL(i) = c.XMOL0(i);
        if (c.IBASIS(i) == 1 || ISP(i) == 0) continue;
        ++j;
        c.NONBASIC(static_cast<std::size_t>(j)) = i;
        for (int r = 1; r <= c.nrow; ++r) w.column(static_cast<std::size_t>(r)) = A(c.ROW_OF(static_cast<std::size_t>(r)), i);
        ATX(c.nrow, c.NB, c.Q, c.NDIM, w.column.data(), w.y.data());
        RSOL(c.NB, 0, c.R, w.y.data(), w.x.data());
        for (int q = 1; q <= c.NB; ++q)
            c.ZMAT[static_cast<std::ptrdiff_t>(c.LRANK(q) - 1) * c.NSP + (j - 1)] = w.x(static_cast<std::size_t>(q));
    }
    d.NNB = j;
}

}  // namespace kv::stage2
