// The problem form shared by every solver of the optimisation library:
// machine constants, inform codes, 1-based views of caller arrays, the
// call-back protocols, the constraint numbering and the vector helpers.
//
// Problem: minimise F(x), x(1..n), subject to bl(ngc+j) <= x(j) <= bu(ngc+j)
// and, for each general constraint i (column i of agc), to bounds on a(i)'x
// by its kind istate(i): 0 equality, 1 lower only, 2 upper only, 3 both.
// Constraint numbers: 1..n lower bound of variable j; n+1..2n upper bound of
// variable j-n; 2n+1..2n+ngc lower side of general constraint k-2n;
// 2n+ngc+1..2n+2ngc upper side of general constraint k-2n-ngc. Every
// one-sided constraint reads normal'x >= value (upper sides negated).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#include "frame/constants.h"

namespace kv {

/// The library's machine precision (fixed, not asked of the processor).
constexpr double OPT_EPS = 2.3e-16;
/// Its square, fourth and cube roots.
constexpr double OPT_RTEPS = 1.51657508881031e-08;
constexpr double OPT_EPSR4 = 1.231493032383988e-04;
constexpr double OPT_EPSR3 = 6.126925675228421e-06;
/// The infinite bound: a bound of this size stands for "no bound".
constexpr double OPT_BIGBND = 1e6;
/// xtol put in place of one of magnitude below OPT_EPS (ten times OPT_RTEPS).
constexpr double OPT_DEFAULT_XTOL = 1.51657508881031e-07;

/// Inform codes of the library (the meaning of 5 to 8 depends on the
/// routine; the end-of-run report tells them apart by routine code).
constexpr int INFORM_SUCCESS = 0;
constexpr int INFORM_INPUT_ERROR = 1;
constexpr int INFORM_LIMIT = 2;
constexpr int INFORM_NO_PROGRESS = 3;
constexpr int INFORM_NO_FEASIBLE_POINT = 4;
constexpr int INFORM_ROUNDING = 5;
constexpr int INFORM_STEP_FAILED = 6;       // LP: no finite solution
constexpr int INFORM_STATIONARY = 7;        // feasible point: no vertex
constexpr int INFORM_OVERFLOW = 8;
constexpr int INFORM_STAGNATION = 12;
constexpr int INFORM_USER_ABORT = -2;
/// 100 + k: the general equality of lower-side number k is inconsistent.
constexpr int INFORM_INCONSISTENT_EQUALITY = 100;

/// 1-based view of a caller's vector: v(i) is p[i-1].
template <typename T>
class VecRef {
public:
    explicit VecRef(T* p) : p_(p) {}
    T& operator()(int i) const { return p_[i - 1]; }
    /// Pointer to element i (the start of a sub-vector).
    T* at(int i) const { return p_ + (i - 1); }

private:
    T* p_;
};

/// 1-based view of a caller's column-major matrix with leading dimension ld.
template <typename T>
class ColMat {
public:
    ColMat(T* p, int ld) : p_(p), ld_(ld) {}
    T& operator()(int i, int j) const {
        return p_[static_cast<std::ptrdiff_t>(j - 1) * ld_ + (i - 1)];
    }
    /// Pointer to the first element of column j.
    T* col(int j) const { return p_ + static_cast<std::ptrdiff_t>(j - 1) * ld_; }

private:
    T* p_;
    int ld_;
};

/// Position of T(i,k), k <= i, in a lower triangle packed by rows.
inline int packed_lower(int i, int k) { return i * (i - 1) / 2 + k; }
/// Position of L(i,k), k < i, in a strict lower triangle packed by rows.
inline int packed_strict(int i, int k) { return (i - 1) * (i - 2) / 2 + k; }

/// Objective: mode 2 wants F and its gradient, 1 the gradient only, 0 F only;
/// a negative mode on return asks the solver to stop. iw, w are the solver's
/// own workspaces, passed through.
using OBJFUN = void (*)(int& mode, const int& n, const double* x, double& f, double* g,
                        int* iw, const int& liw, double* w, const int& lw);

/// Step search: from x along p (gtp = g'p < 0), at most alfmax, first trial
/// alpha. Returns the new x, f, g, the step in alpha, the evaluations in
/// nfls and ifls: 0 accepted, 2 accepted but g not evaluated, negative a
/// stop request, other values no acceptable step.
using LSRCH = void (*)(const int& n, OBJFUN objfun, const double& tolrel, const double& tolabs,
                       const double& eta, const double& zero, const double& alfmax,
                       const double* p, const double& gtp, double* x, double& f, double& alpha,
                       double* g, int& nfls, int& ifls, int* iw, const int& liw, double* w,
                       const int& lw);

/// Monitor call-back: the 38 arguments of the monitor protocol.
/// mode, nout, the four areas of the 160-integer monitor block (its
/// elements 1, 41, 61, 96), n, ngc, nactiv, nequal, nai, lcon = 2(n+ngc),
/// nctotl = n+ngc, feas, ninf, iter, nfun, F, x, ztgnm, alamin, alamax,
/// jmin (position of alamin), clamda, res, scale, lngc = max(ngc,1),
/// kactiv, istate, listing style, multiplier-test flag, condition estimate,
/// positive-definiteness flag, final-call flag, iw, liw, w, lw.
using MONFUN = void (*)(const int& mode, const int& nout, const int* buf1, const int* buf2,
                        const int* buf3, const int* buf4, const int& n, const int& ngc,
                        const int& nactiv, const int& nequal, const int& nai, const int& lcon,
                        const int& nctotl, const LOGICAL& feas, const int& ninf, const int& iter,
                        const int& nfun, const double& f, const double* x, const double& ztgnm,
                        const double& alamin, const double& alamax, const int& jmin,
                        const double* clamda, const double* res, const double* scale,
                        const int& lngc, const int* kactiv, const int* istate, const int& style,
                        const LOGICAL& multtest, const double& cond, const LOGICAL& posdef,
                        const LOGICAL& final_call, int* iw, const int& liw, double* w,
                        const int& lw);

/// First elements of the four areas of the monitor block, and its length.
constexpr int MONBUF_AREA1 = 1;
constexpr int MONBUF_AREA2 = 41;
constexpr int MONBUF_AREA3 = 61;
constexpr int MONBUF_AREA4 = 96;
constexpr int MONBUF_LENGTH = 160;

/// Sets the integers iv(1..n) to 0; nothing when n <= 0.
void ZEROIV(const int& n, int* iv);
/// Sets the reals v(1..n) to 0.0; nothing when n <= 0.
void ZEROVC(const int& n, double* v);

/// a'b over n entries, in natural order (one running sum, so every caller
/// gets the same rounding as a plain loop; unrolled by four).
inline double vec_dot(const double* a, const double* b, int n) {
    double s = 0.0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s += a[i] * b[i];
        s += a[i + 1] * b[i + 1];
        s += a[i + 2] * b[i + 2];
        s += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i) s += a[i] * b[i];
    return s;
}
/// Euclidean norm of a(1..n).
inline double vec_norm(const double* a, int n) { return std::sqrt(vec_dot(a, a, n)); }

/// out(k) = c_k'v, k = 1..count, for the columns c_k = first + (k-1) stride
/// (stride negative for columns taken backwards), each sum in natural
/// order as vec_dot forms it; four columns share one pass over v.
inline void columns_dot(int n, int count, const double* first, std::ptrdiff_t stride, const double* v,
                        double* out) {
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const double* c0 = first + k * stride;
        const double* c1 = c0 + stride;
        const double* c2 = c1 + stride;
        const double* c3 = c2 + stride;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (int i = 0; i < n; ++i) {
            const double x = v[i];
            s0 += c0[i] * x;
            s1 += c1[i] * x;
            s2 += c2[i] * x;
            s3 += c3[i] * x;
        }
        out[k] = s0;
        out[k + 1] = s1;
        out[k + 2] = s2;
        out[k + 3] = s3;
    }
    for (; k < count; ++k) out[k] = vec_dot(first + k * stride, v, n);
}

/// The rotation that gathers w, the part of a vector in one column, into
/// v, its part gathered in the next column so far: cosine gam = v / rho and
/// sine sig = w / rho, v := rho = |(v, w)|; when both parts are below
/// OPT_EPS the columns are swapped (gam = 0, sig = +-1 by the sign of w)
/// and v := w.
inline void gather_pair(double& v, double w, double& gam, double& sig) {
    if (std::fabs(v) >= OPT_EPS || std::fabs(w) >= OPT_EPS) {
        const double rho = std::sqrt(v * v + w * w);
        gam = v / rho;
        sig = w / rho;
        v = rho;
    } else {
        gam = 0.0;
        sig = (w < 0.0) ? -1.0 : 1.0;
        v = w;
    }
}

/// The plane rotation of the pair (u, v) of n-vectors: u = p u + q v and
/// v = r u - s v, both from the old values; element by element, two at a
/// time (each element's rounding is that of the scalar formula).
inline void rotate_pair(int n, double* u, double* v, double p, double q, double r, double s) {
    using V2 = double __attribute__((vector_size(16)));
    const V2 P = {p, p}, Q = {q, q}, R = {r, r}, S = {s, s};
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        V2 x, y;
        std::memcpy(&x, u + k, sizeof x);
        std::memcpy(&y, v + k, sizeof y);
        const V2 nu = P * x + Q * y;
        const V2 nv = R * x - S * y;
        std::memcpy(u + k, &nu, sizeof nu);
        std::memcpy(v + k, &nv, sizeof nv);
    }
    for (; k < n; ++k) {
        const double x = u[k], y = v[k];
        u[k] = p * x + q * y;
        v[k] = r * x - s * y;
    }
}

/// z(i) = y(i) + c x(i), i = 1..n, two at a time (the rounding of the
/// scalar formula); z may be y.
inline void add_multiple(int n, double c, const double* x, const double* y, double* z) {
    using V2 = double __attribute__((vector_size(16)));
    const V2 C = {c, c};
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        V2 a, b;
        std::memcpy(&a, x + k, sizeof a);
        std::memcpy(&b, y + k, sizeof b);
        b = b + C * a;
        std::memcpy(z + k, &b, sizeof b);
    }
    for (; k < n; ++k) z[k] = y[k] + c * x[k];
}

/// out(i) = sum over k = 1..count of c_k * col_k(i), i = 1..n, for the
/// columns col_k = first + (k-1) stride (stride negative for columns taken
/// backwards) and the factors c_k = coef(k) (-coef(k) when negate): the sum
/// starts from 0 and adds the columns' terms in order of k, as a zeroed out
/// followed by one add_multiple per column does; four columns share one pass
/// over out, two elements at a time.
inline void columns_combination(int n, int count, const double* first, std::ptrdiff_t stride, const double* coef,
                                bool negate, double* out) {
    using V2 = double __attribute__((vector_size(16)));
    for (int i = 0; i < n; ++i) out[i] = 0.0;
    auto factor = [&](int k) { return negate ? -coef[k] : coef[k]; };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const double* c0 = first + k * stride;
        const double* c1 = c0 + stride;
        const double* c2 = c1 + stride;
        const double* c3 = c2 + stride;
        const double f0 = factor(k), f1 = factor(k + 1), f2 = factor(k + 2), f3 = factor(k + 3);
        const V2 F0 = {f0, f0}, F1 = {f1, f1}, F2 = {f2, f2}, F3 = {f3, f3};
        int i = 0;
        for (; i + 2 <= n; i += 2) {
            V2 o, a0, a1, a2, a3;
            std::memcpy(&o, out + i, sizeof o);
            std::memcpy(&a0, c0 + i, sizeof a0);
            std::memcpy(&a1, c1 + i, sizeof a1);
            std::memcpy(&a2, c2 + i, sizeof a2);
            std::memcpy(&a3, c3 + i, sizeof a3);
            o = o + F0 * a0;
            o = o + F1 * a1;
            o = o + F2 * a2;
            o = o + F3 * a3;
            std::memcpy(out + i, &o, sizeof o);
        }
        for (; i < n; ++i) {
            double o = out[i];
            o = o + f0 * c0[i];
            o = o + f1 * c1[i];
            o = o + f2 * c2[i];
            o = o + f3 * c3[i];
            out[i] = o;
        }
    }
    for (; k < count; ++k) add_multiple(n, factor(k), first + k * stride, out, out);
}

// The library's vector and packed-triangle routines under their own names
// and argument lists: plain loops, no argument checks, nothing for an order
// of 0 or less.

/// Sum of x(i)*y(i), i = 1..n (vec_dot).
double KV_ZARNDOT(const int& n, const double* x, const double* y);
/// z(i) = a*x(i) + y(i); z may be x or y.
void VECSUM(const int& n, const double& a, const double* x, const double* y, double* z);
/// y = x (reals).
void STOREV(const int& n, const double* x, double* y);
/// iy = ix (integers).
void STORIV(const int& n, const int* ix, int* iy);
/// x = -x.
void NEGVEC(const int& n, double* x);
/// A(i,j) = 0 for i = 1..m, j = 1..n of a column-major matrix with leading
/// dimension lda.
void ZEROAR(const int& m, const int& n, double* a, const int& lda);
/// Solves L*D*L' x = b: L unit lower triangular with its strict lower part
/// packed by rows (packed_strict), D the diagonal d(1..n). Forward with L
/// (z kept in x), division by D, backward with L'. x may be b. n2 is a
/// declared size, not read.
void LDLTSL(const int& n, const int& n2, const double* l, const double* d, const double* b,
            double* x);

/// True when the user has asked to stop (COMMAND_STATE.ABORT_FLAG set);
/// the request is then cleared, so it ends one run only.
bool take_abort_request();

/// normal(j)'v for constraint number j (1..2n+2ngc), formed without
/// building the normal: v(j), -v(j-n), a(j-2n)'v or -a(j-2n-ngc)'v.
inline double normal_dot(int j, int n, int ngc, const double* agc, int lagc, const double* v) {
    if (j <= n) return v[j - 1];
    if (j <= 2 * n) return -v[j - n - 1];
    if (j <= 2 * n + ngc) return vec_dot(agc + static_cast<std::ptrdiff_t>(j - 2 * n - 1) * lagc, v, n);
    return -vec_dot(agc + static_cast<std::ptrdiff_t>(j - 2 * n - ngc - 1) * lagc, v, n);
}

/// Divides each general constraint by its Euclidean norm (1 below OPT_EPS):
/// column i of agc, bl(i) unless istate(i) = 2, bu(i) unless istate(i) = 1;
/// the factor goes to scale(i). istate values above 4 carry a +5 mark and
/// are read without it.
void SCLE(const int& n, const int& ngc, double* agc, const int& lagc, double* bl, double* bu,
          const int* istate, double* scale);
/// Undoes SCLE with the factors in scale, under the same rule.
void UNSCLE(const int& n, const int& ngc, double* agc, const int& lagc, double* bl, double* bu,
            const int* istate, const double* scale);
/// Brings the multipliers clamda(1..nactiv) of the active constraints
/// kactiv(1..nactiv) back to the unscaled constraints: that of a general
/// constraint (number above 2n, either side) is divided by its SCLE factor.
void unscale_multipliers(int n, int ngc, int nactiv, const int* kactiv, const double* scale,
                         double* clamda);
/// Residuals of all 2(n+ngc) constraints by constraint number into res:
/// x(j)-bl(ngc+j), bu(ngc+j)-x(j); a(i)'x-bl(i) unless istate(i) = 2 and
/// bu(i)-a(i)'x when istate(i) is 2 or 3; a side a kind lacks gets 0.
void ALLRES(const int& n, const int& ngc, const double* agc, const int& lagc, const double* bl,
            const double* bu, const int* istate, const double* x, double* res);

}  // namespace kv
