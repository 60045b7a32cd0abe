#include "minimiser/polytope_minimiser.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "optimise/assessment_monitors.h"
#include "optimise/problem_form.h"

namespace kv {

// The assessment's polytope monitor is one more monitor of this minimiser.
static_assert(std::is_same_v<decltype(&UPOLYTMON), PolytopeMonitor>);

namespace {

constexpr double SQRT2 = 1.4142135623730951;

// Regular simplex of edge step, vertex np1 at the origin: vertex j has every
// coordinate p but coordinate j, which is q. Returns p and q.
void BUILD(int n, double step, ColMat<double> sim, double& p, double& q) {
    const double r = std::sqrt(static_cast<double>(n + 1));
    p = step * (r + 1.0) / (n * SQRT2);
    q = step * (r - n + 1.0) / (n * SQRT2);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) sim(i, j) = (i == j) ? q : p;
    ZEROVC(n, sim.col(n + 1));
}

// y := y - (v'y / h) v: the reflection in the plane normal to v (h = v'v/2).
void HOUSEV(int n, const double* v, double h, double* y) {
    const double s = KV_ZARNDOT(n, v, y) / h;
    VECSUM(n, -s, v, y, y);
}

// HOUSEV on every vertex; nothing when v is zero.
void HOUSEM(int n, int np1, const double* v, ColMat<double> sim) {
    const double h = KV_ZARNDOT(n, v, v) / 2.0;
    if (h == 0.0) return;
    for (int j = 1; j <= np1; ++j) HOUSEV(n, v, h, sim.col(j));
}

// Vertex numbers by ascending value into iord: straight insertion in front of
// the first placed vertex of strictly greater value (ties keep vertex order).
void KV_ZARNSORT(int np1, const double* fv, int* iord) {
    VecRef<const double> f(fv);
    VecRef<int> o(iord);
    for (int i = 1; i <= np1; ++i) {
        int at = i;
        for (int k = 1; k < i; ++k) {
            if (f(o(k)) > f(i)) {
                at = k;
                break;
            }
        }
        for (int k = i; k > at; --k) o(k) = o(k - 1);
        o(at) = i;
    }
}

// u is a large gain over ref.
bool much_better(double u, double ref) {
    return (u > 0.0 && ref > 1.5 * u) || (ref < 0.0 && u < 1.5 * ref);
}

// One POLTOP call: its arrays, the counters and the moves.
class PolytopeCall {
public:
    PolytopeCall(int n, PolytopeObjective funct, PolytopeMonitor monit, int iprint, int* iord,
                 double* sim, double* fv, double* c, double* d, int& ifail, int* iuser,
                 int liuser, double* user, int luser)
        : n_(n), np1_(n + 1), funct_(funct), monit_(monit), iprint_(iprint), iord_(iord),
          sim_(sim, n), fv_(fv), c_(c), d_(d), ifail_(ifail), iuser_(iuser), liuser_(liuser),
          user_(user), luser_(luser) {}

    void run(int maxcal, double tol, double& step, double* x, double& fbest);

private:
    double* vertex(int j) const { return sim_.col(j); }
    // One counted evaluation; false when it leaves ifail non-zero.
    bool evaluate(const double* point, double& value) {
        funct_(ifail_, n_, point, value, iuser_, liuser_, user_, luser_);
        ++ncall_;
        return ifail_ == 0;
    }
    bool inipol(double edge, const double* start) {
        INIPOL(n_, np1_, edge, start, funct_, ncall_, sim_.col(1), &fv_(1), ifail_, iuser_,
               liuser_, user_, luser_);
        return ifail_ == 0;
    }
    void monitor(const double* x, double fbest) {
        if (monit_) monit_(n_, niter_, fbest, fhi_, nrestart_, ncall_, x, iuser_, liuser_, user_, luser_);
    }
    bool move();
    void DIRCTN();
    void REFLCT();
    void SHRINK();
    void ENLRGE();
    void RESTRT(double& step);

    const int n_, np1_;
    PolytopeObjective funct_;
    PolytopeMonitor monit_;
    const int iprint_;
    VecRef<int> iord_;
    ColMat<double> sim_;
    VecRef<double> fv_;
    double* c_;
    double* d_;
    int& ifail_;
    int* iuser_;
    int liuser_;
    double* user_;
    int luser_;

    int ncall_ = 0, niter_ = 0, iter_ = 0, jiter_ = 0, kstall_ = 0, nrestart_ = 0;
    int ihold_ = -1, ilo_ = 1, ihi_ = 1, ir_ = 1, inext_ = 1, istep_ = 0;
    double flo_ = 0.0, fhi_ = 0.0, frest_ = 0.0, flast_ = 0.0, tol_ = 0.0;
    double sc_ = 1.0, fold_ = 0.0;
};

void PolytopeCall::run(int maxcal, double tol, double& step, double* x, double& fbest) {
    const int jmax = 2 * n_;
    const int kmax = std::min(std::max(maxcal / 10, n_), 5 * n_);
    const double tolr = tol / 10.0;
    if (!inipol(step, x)) return;
    fbest = frest_ = fv_(1) + 1.0;
    for (;;) {
        KV_ZARNSORT(np1_, &fv_(1), &iord_(1));
        if (take_abort_request()) {
            ifail_ = POLYTOPE_USER_ABORT;
            break;
        }
        ilo_ = iord_(1);
        ihi_ = iord_(np1_);
        flo_ = fv_(ilo_);
        fhi_ = fv_(ihi_);
        kstall_ = (flo_ < flast_) ? 1 : kstall_ + 1;
        if (iter_ > 0 || flo_ < fbest) {
            ++niter_;
            if (flo_ < fbest) {
                fbest = flo_;
                STOREV(n_, vertex(ilo_), x);
            }
            if (iprint_ >= 1 && iter_ % iprint_ == 0) monitor(x, fbest);
            ++iter_;
        }
        tol_ = (std::fabs(flo_) + 1.0) * tolr;
        ++jiter_;
        const bool flat = fhi_ - flo_ < tol_;
        if (flo_ > frest_ - tol_ && (jiter_ > jmax || flat || kstall_ > kmax)) break;
        if (ncall_ >= maxcal) {
            ifail_ = POLYTOPE_BUDGET_SPENT;
            break;
        }
        if (flat || kstall_ > kmax) {
            RESTRT(step);
        } else if (move()) {
            break;
        }
        if (ifail_ != 0) break;
        flast_ = flo_;
    }
    // Every exit after the starting simplex: the value at the best vertex,
    // whatever code the objective leaves, and the last report.
    int flag = 0;
    funct_(flag, n_, x, fbest, iuser_, liuser_, user_, luser_);
    if (iprint_ >= 1) monitor(x, fbest);
}

// One move of the vertex ir; true when the search has converged.
bool PolytopeCall::move() {
    const int p = (n_ >= 2 && ihi_ == ihold_) ? n_ : np1_;
    ir_ = iord_(p);
    inext_ = iord_(p - 1);
    DIRCTN();
    REFLCT();
    if (ifail_ != 0) return false;
    if (istep_ >= 4) {
        ENLRGE();
        ihold_ = -1;
        return false;
    }
    double* xr = vertex(ir_);
    if (istep_ == -1) {
        if (niter_ > 1 && jiter_ == 1 && flo_ > frest_ - tol_) return true;
        // CNTRCT: half-way towards the centre.
        VECSUM(n_, 0.5, c_, xr, d_);
        double value = 0.0;
        if (!evaluate(d_, value)) return false;
        if (value <= fv_(ir_)) {
            STOREV(n_, d_, xr);
            fv_(ir_) = value;
        } else {
            SHRINK();
            ihold_ = 0;
            return false;
        }
    }
    if (fv_(ir_) >= fv_(inext_)) {
        // REJECT: half-way to the lowest vertex, kept whatever its value.
        const double* xl = vertex(ilo_);
        for (int i = 0; i < n_; ++i) xr[i] = (xr[i] + xl[i]) / 2.0;
        if (!evaluate(xr, fv_(ir_))) return false;
    }
    ihold_ = ir_;
    return false;
}

// c := centre - vertex ir. After a start, restart or rebuild the centre is
// the mean of the vertices other than ir and ihi weighted by fv(ir) - fv(j);
// otherwise the plain mean of the vertices other than ir.
void PolytopeCall::DIRCTN() {
    ZEROVC(n_, c_);
    double wsum = 0.0;
    for (int j = 1; j <= np1_; ++j) {
        if (j == ir_ || (ihold_ == -1 && j == ihi_)) continue;
        const double w = (ihold_ == -1) ? fv_(ir_) - fv_(j) : 1.0;
        const double* xj = vertex(j);
        VECSUM(n_, w, xj, c_, c_);
        wsum += w;
    }
    const double* xr = vertex(ir_);
    for (int i = 0; i < n_; ++i) c_[i] = c_[i] / wsum - xr[i];
}

// Reflection of vertex ir through the centre, then doubling expansion steps
// while they pay. istep: -1 refused, 0 accepted, k > 0 after k expansion
// steps; sc the step that led to the new point, fold the value before it.
void PolytopeCall::REFLCT() {
    const double fr0 = fv_(ir_);
    double* xr = vertex(ir_);
    istep_ = 0;
    VECSUM(n_, 2.0, c_, xr, d_);
    double value = 0.0;
    if (!evaluate(d_, value)) return;
    if (value > fr0) {
        istep_ = -1;
        return;
    }
    fv_(ir_) = value;
    if (flo_ - value >= (fr0 - flo_) / 4.0 || much_better(value, flo_)) {
        sc_ = 1.0;
        double b = 2.0;
        for (;;) {
            VECSUM(n_, sc_, c_, d_, d_);
            if (!evaluate(d_, value)) return;
            if (value > fv_(ir_)) {
                VECSUM(n_, -sc_, c_, d_, d_);
                if (istep_ > 0) sc_ /= 2.0;
                break;
            }
            ++istep_;
            fold_ = fv_(ir_);
            fv_(ir_) = value;
            if (!(fold_ - value > (fr0 - fold_) / (2.0 * b) || much_better(value, fold_))) break;
            sc_ *= 2.0;
            b = (b + 1.0) / 2.0;
        }
    }
    STOREV(n_, d_, xr);
}

// Each vertex after the lowest, in order, moves half-way to the current
// lowest, which becomes the vertex just moved when that is not higher.
void PolytopeCall::SHRINK() {
    int low = ilo_;
    for (int p = 2; p <= np1_; ++p) {
        const int j = iord_(p);
        double* xj = vertex(j);
        const double* xl = vertex(low);
        for (int i = 0; i < n_; ++i) xj[i] = (xj[i] + xl[i]) / 2.0;
        if (!evaluate(xj, fv_(j))) return;
        if (fv_(j) <= fv_(low)) low = j;
    }
}

// After four or more expansion steps: a regular simplex of edge sc*|c| with
// vertex np1 on the new point and vertex n on the point before the last
// expansion step (value fold); vertices 1..n-1 are evaluated.
void PolytopeCall::ENLRGE() {
    STOREV(n_, vertex(ir_), d_);
    const double fr = fv_(ir_);
    double p = 0.0, q = 0.0;
    BUILD(n_, sc_ * vec_norm(c_, n_), sim_, p, q);
    double* u = &fv_(1);
    const double* xn = vertex(n_);
    VECSUM(n_, sc_, c_, xn, u);
    HOUSEM(n_, np1_, u, sim_);
    for (int j = 1; j <= np1_; ++j) {
        double* xj = vertex(j);
        VECSUM(n_, 1.0, d_, xj, xj);
    }
    for (int j = 1; j <= n_ - 1; ++j)
        if (!evaluate(vertex(j), fv_(j))) return;
    fv_(n_) = fold_;
    fv_(np1_) = fr;
}

// A fresh simplex of edge 5 |x(ihi) - x(ilo)| with its first vertex on the
// lowest vertex; step keeps that distance.
void PolytopeCall::RESTRT(double& step) {
    ++nrestart_;
    frest_ = flo_;
    jiter_ = iter_ = kstall_ = 0;
    ihold_ = -1;
    const double* xh = vertex(ihi_);
    const double* xl = vertex(ilo_);
    double s = 0.0;
    for (int i = 0; i < n_; ++i) s += (xh[i] - xl[i]) * (xh[i] - xl[i]);
    step = std::sqrt(s);
    STOREV(n_, xl, d_);
    inipol(5.0 * step, d_);
}

}  // namespace

void INIPOL(const int& N, const int& NP1, const double& STEP, const double* X,
            PolytopeObjective FUNCT, int& NCALL, double* SIM, double* FV, int& IFAIL,
            int* IUSER, const int& LIUSER, double* USER, const int& LUSER) {
    ColMat<double> sim(SIM, N);
    double p = 0.0, q = 0.0;
    BUILD(N, STEP, sim, p, q);
    // Centre it on the origin (the centroid's common coordinate).
    const double c = (N == 1) ? STEP / 2.0 : (q + (N - 1) * p) / (N + 1);
    for (int j = 1; j <= NP1; ++j)
        for (int i = 1; i <= N; ++i) sim(i, j) -= c;
    // Turn it by the reflection with v = (1, 2, ..., N).
    for (int i = 0; i < N; ++i) FV[i] = i + 1;
    HOUSEM(N, NP1, FV, sim);
    // Vertex 1 onto X, the shape unchanged (vertex 1 moves last).
    for (int j = NP1; j >= 1; --j)
        for (int i = 1; i <= N; ++i) sim(i, j) = sim(i, j) - sim(i, 1) + X[i - 1];
    for (int j = 1; j <= NP1; ++j) {
        FUNCT(IFAIL, N, sim.col(j), FV[j - 1], IUSER, LIUSER, USER, LUSER);
        ++NCALL;
        if (IFAIL != 0) return;
    }
}

void POLTOP(const int& N, const int& NP1, const int& MAXCAL, const double& TOL,
            const int& IPRINT, PolytopeObjective FUNCT, PolytopeMonitor MONIT, double& STEP,
            double* X, double& FBEST, int& IFAIL, int* IORD, double* SIM, double* FV, double* C,
            double* D, int* IUSER, const int& LIUSER, double* USER, const int& LUSER) {
    (void)NP1;  // always N + 1
    PolytopeCall call(N, FUNCT, MONIT, IPRINT, IORD, SIM, FV, C, D, IFAIL, IUSER, LIUSER, USER,
                      LUSER);
    call.run(MAXCAL, TOL, STEP, X, FBEST);
}

void UPOLYT(const int& N, const int& MAXFUN, double& TOL, const int& IPRINT,
            PolytopeObjective FUNCT, PolytopeMonitor MONIT, double* X, double& F, int& IFAIL,
            int* IW, const int& LIW, double* W, const int& LW) {
    IFAIL = POLYTOPE_BAD_INPUT;
    if (N < 1 || MAXFUN < 1 || TOL < 0.0 || TOL > 1.0 || FUNCT == nullptr || LIW < N + 1 ||
        LW < N * (N + 4) + 1)
        return;
    if (TOL < POLYTOPE_TOL_FLOOR) TOL = POLYTOPE_TOL_FLOOR;
    IFAIL = POLYTOPE_CONVERGED;
    double step = 0.1;
    const int np1 = N + 1;
    double* sim = W;
    double* fv = sim + N * np1;
    double* direction = fv + np1;
    double* trial = direction + N;
    POLTOP(N, np1, MAXFUN, TOL, IPRINT, FUNCT, MONIT, step, X, F, IFAIL, IW, sim, fv, direction,
           trial, IW, LIW, W, LW);
}

}  // namespace kv
