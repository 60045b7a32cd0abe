/*
 * Builds a list of linearly independent constraints together with the factors Q and T, and
 * computes points from them. Constraints enter one at a time: the part of the normal in the null
 * space decides whether it is independent, and ADDCON then updates the factors. EQUCON must run
 * before FILLUP, which extends the same kactiv, b, T and Q from the equality count. FINDV solves
 * for the point on the working set, and SHIFTV adds to it the null-space part of a given point.
 * EQUCON also keeps its last result in a static entry that later calls with the same key copy
 * back.
 */
#include "optimise/working_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "optimise/active_set_factor.h"
#include "optimise/problem_form.h"

namespace kv {

namespace {

// Z'a for constraint k over the null space of the current working set
// (forward column order nactiv+1..n) into z; returns its norm, 0 when the
// working set is full.
double null_space_part(int k, int n, int ngc, int nactiv, const double* agc, int lagc,
                       const double* qt, int lqt, double* z) {
    // Constraint numbers run over lower bounds 1..n, upper bounds n+1..2n, general lower sides
    // from 2n+1 and general upper sides from 2n+ngc+1. With n = 3 and ngc = 2, k = 10 is the upper
    // side of general constraint 2, in column offset 10-6-2-1 = 1. Upper sides are stored as -a'x
    // >= -bu, hence the sign change of z.
    ColMat<const double> Q(qt, lqt);
    const int nz = n - nactiv;
    if (k > 2 * n && nz > 0) {
        // A general constraint: four columns at a time.
        const bool upper = k > 2 * n + ngc;
        columns_dot(n, nz, Q.col(nactiv + 1), lqt,
                    agc + static_cast<std::ptrdiff_t>(k - 2 * n - (upper ? ngc : 0) - 1) * lagc, z);
        if (upper)
            for (int m = 0; m < nz; ++m) z[m] = -z[m];
    } else {
        for (int m = 1; m <= nz; ++m) z[m - 1] = normal_dot(k, n, ngc, agc, lagc, Q.col(nactiv + m));
    }
    double s = 0.0;
    for (int m = 0; m < nz; ++m) s += z[m] * z[m];
    return std::sqrt(s);
}

// Appends constraint k with right-hand side rhs when it is independent of
// the working set; true when added.
bool add_if_independent(int k, double rhs, int n, int ngc, const double* agc, int lagc, int lngc,
                        double* rt, int lel, double* qt, int lqt, int& nactiv, int* kactiv,
                        double* b, double* w) {
    if (nactiv >= n) return false;
    double znorm = null_space_part(k, n, ngc, nactiv, agc, lagc, qt, lqt, w);
    // Written as a negation so that a NaN norm is rejected too.
    if (!(znorm > OPT_RTEPS)) return false;
    ++nactiv;
    kactiv[nactiv - 1] = k;
    b[nactiv - 1] = rhs;
    // w still holds Z'a from the test above and w + n is separate scratch, which is why callers
    // supply 2n reals. nactiv already counts the new row here.
    ADDCON(n, nactiv, ngc, k, KV_TRUE, agc, lagc, lngc, rt, lel, qt, lqt, w, w + n, znorm);
    return true;
}

// The equality working set of the last EQUCON call whose equalities were
// independent: the optimiser's calls of one problem (the cycles and passes of
// a stage-1 call, the steps of a temperature step) give it the same rows,
// bounds states and tolerance again. Its Q, T and list are a function of
// those alone; the right-hand sides are read again from bl.
struct EqualityWorkingSet {
    static constexpr int MAX_N = 96, MAX_ROWS = 48;
    bool valid = false;
    int n = 0, ngc = 0, count = 0;
    double eqtol = 0.0;
    int istate[MAX_N + MAX_ROWS];
    double agc[MAX_N * MAX_ROWS];
    double q[MAX_N * MAX_N];
    double t[MAX_N * (MAX_N + 1) / 2];
    int kactiv[MAX_N];
};
EqualityWorkingSet& equality_working_set() {
    // One entry serves all callers in the process; a run for another problem replaces or
    // invalidates it.
    static EqualityWorkingSet e;
    return e;
}

// A bitwise comparison is stricter than ==: 0.0 and -0.0 differ. A mismatch only costs a
// recomputation.
bool same_bits(const void* a, const void* b, std::size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

bool same_equalities(const EqualityWorkingSet& e, int n, int ngc, double eqtol, const int* istate,
                     const double* agc, int lagc) {
    if (!e.valid || e.n != n || e.ngc != ngc || !same_bits(&e.eqtol, &eqtol, sizeof eqtol) ||
        !same_bits(e.istate, istate, sizeof(int) * static_cast<std::size_t>(n + ngc)))
        return false;
    for (int i = 0; i < ngc; ++i)
        if (!same_bits(e.agc + static_cast<std::ptrdiff_t>(i) * n, agc + static_cast<std::ptrdiff_t>(i) * lagc,
                       sizeof(double) * static_cast<std::size_t>(n)))
            return false;
    return true;
}

}  // namespace

void EQUCON(const int& n, const int& ngc, const double& eqtol, const int& /*nctotl*/,
            int* istate, const double* bl, const double* agc, const int& lagc, const int& lngc,
            double* rt, const int& lel, double* qt, const int& lqt, int& nactiv, int* kactiv,
            const int& /*nai*/, double* b, int& inform, double* w) {
    VecRef<double> T(rt);
    ColMat<double> Q(qt, lqt);
    ColMat<const double> A(agc, lagc);
    inform = 0;
    int count = 0;

    EqualityWorkingSet& e = equality_working_set();
    const bool fits = n >= 1 && n <= EqualityWorkingSet::MAX_N && ngc >= 0 && ngc <= EqualityWorkingSet::MAX_ROWS;
    // Only results with inform = 0 are stored, so a hit has no dependent equality to mark or to
    // check against bl, and istate needs no change.
    if (fits && same_equalities(e, n, ngc, eqtol, istate, agc, lagc)) {
        for (int c = 0; c < n; ++c)
            std::copy(e.q + static_cast<std::ptrdiff_t>(c) * n, e.q + static_cast<std::ptrdiff_t>(c + 1) * n,
                      qt + static_cast<std::ptrdiff_t>(c) * lqt);
        std::copy(e.t, e.t + e.count * (e.count + 1) / 2, rt);
        std::copy(e.kactiv, e.kactiv + e.count, kactiv);
        for (int k = 0; k < e.count; ++k) {
            const int j = kactiv[k];
            // With n = 3 and ngc = 2, variable 2 reads bl[3] and general row j = 7 reads bl[0].
            b[k] = j <= n ? bl[ngc + j - 1] : bl[j - 2 * n - 1];
        }
        nactiv = e.count;
        return;
    }

    for (int j = 1; j <= n; ++j) {
        if (istate[ngc + j - 1] != 0) continue;
        ++count;
        kactiv[count - 1] = j;
        b[count - 1] = bl[ngc + j - 1];
        // Unit rows are mutually orthogonal, so their block of T is the identity.
        for (int k = 1; k < count; ++k) T(packed_lower(count, k)) = 0.0;
        T(packed_lower(count, count)) = 1.0;
    }
    const int nfix = count;
    // With no variable fixed, or all of them, the identity given on entry already has the right
    // column order. With n = 3 and only variable 2 fixed, the columns become e2, e1, e3.
    if (nfix > 0 && nfix < n) {
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r) Q(r, c) = 0.0;
        int c = 0;
        for (int k = 1; k <= nfix; ++k) Q(kactiv[k - 1], ++c) = 1.0;
        for (int j = 1; j <= n; ++j)
            if (istate[ngc + j - 1] != 0) Q(j, ++c) = 1.0;
    }

    bool previous_full = false;  // the working set was full at the previous dependent equality
    for (int i = ngc; i >= 1; --i) {
        if (istate[i - 1] != 0) continue;
        const int k = 2 * n + i;
        const double bi = bl[i - 1];
        if (add_if_independent(k, bi, n, ngc, agc, lagc, lngc, rt, lel, qt, lqt, count, kactiv, b,
                               w))
            continue;
        inform -= 1;
        // The negative state also makes FILLUP pass over this row.
        istate[i - 1] = -k;
        bool consistent;
        if (count > 0) {
            // Once the set is full, add_if_independent returns before touching w, so the point
            // from the previous dependent equality is still there. While the set is not full, the
            // independence test overwrites w and the point must be solved for again.
            if (!(previous_full && count == n)) FINDV(n, count, rt, lel, qt, lqt, b, w + n, w);
            previous_full = (count == n);
            consistent = std::fabs(vec_dot(A.col(i), w, n) - bi) < eqtol * (std::fabs(bi) + 1.0);
        } else {
            // Here the row was rejected with the whole space free, so its normal is negligible and
            // the equation reduces to 0 = bi.
            consistent = std::fabs(bi) < eqtol;
        }
        if (!consistent) {
            inform = k + 100;
            return;
        }
    }
    nactiv = count;
    // Invalid until every part of the new result has been copied; a result with dependent
    // equalities is not kept.
    e.valid = false;
    if (!fits || inform != 0) return;
    e.n = n;
    e.ngc = ngc;
    e.eqtol = eqtol;
    e.count = count;
    std::copy(istate, istate + n + ngc, e.istate);
    for (int i = 0; i < ngc; ++i)
        std::copy(agc + static_cast<std::ptrdiff_t>(i) * lagc, agc + static_cast<std::ptrdiff_t>(i) * lagc + n,
                  e.agc + static_cast<std::ptrdiff_t>(i) * n);
    for (int c = 0; c < n; ++c)
        std::copy(qt + static_cast<std::ptrdiff_t>(c) * lqt, qt + static_cast<std::ptrdiff_t>(c) * lqt + n,
                  e.q + static_cast<std::ptrdiff_t>(c) * n);
    std::copy(rt, rt + count * (count + 1) / 2, e.t);
    std::copy(kactiv, kactiv + count, e.kactiv);
    e.valid = true;
}

void FILLUP(const int& nequal, const int& n, const int& ngc, const int& /*nctotl*/, int* ibnd,
            int* istate, const double* bl, const double* bu, const double* agc, const int& lagc,
            const int& lngc, double* rt, const int& lel, double* qt, const int& lqt,
            int& nactiv, int* kactiv, const int& /*nai*/, double* b, double* w) {
    nactiv = nequal;
    if (nequal >= n) return;

    // SIMCON: bounds of the variables.
    for (int j = 1; j <= n; ++j) {
        if (istate[ngc + j - 1] <= 0) continue;
        const double lo = bl[ngc + j - 1], up = bu[ngc + j - 1];
        int k, marker;
        double rhs;
        // With lo = -1e20 and up = 5 the upper bound enters as k = n+j with right-hand side -5.
        // With lo = 0 and up = 1e20 the lower bound is used even if ibnd asks for the upper one.
        if (std::fabs(lo) >= 1000.0 || (ibnd[j - 1] < 0 && std::fabs(up) < 1000.0)) {
            if (!(std::fabs(up) < 1000.0)) {
                ibnd[j - 1] = 0;
                continue;
            }
            k = n + j;
            rhs = -up;
            marker = 1;
        } else {
            k = j;
            rhs = lo;
            marker = -1;
        }
        if (add_if_independent(k, rhs, n, ngc, agc, lagc, lngc, rt, lel, qt, lqt, nactiv, kactiv,
                               b, w)) {
            ibnd[j - 1] = marker;
            if (nactiv == n) return;
        } else {
            ibnd[j - 1] = 0;
        }
    }

    // GENCON: general inequalities.
    if (nactiv >= n || ngc <= 0) return;
    for (int i = 1; i <= ngc; ++i) {
        if (istate[i - 1] <= 0) continue;
        const bool upper = istate[i - 1] == 2;
        const int k = upper ? 2 * n + ngc + i : 2 * n + i;
        const double rhs = upper ? -bu[i - 1] : bl[i - 1];
        if (add_if_independent(k, rhs, n, ngc, agc, lagc, lngc, rt, lel, qt, lqt, nactiv, kactiv,
                               b, w)) {
            // State 1 becomes 6 and state 2 becomes 7, so the side chosen can still be told.
            istate[i - 1] += 5;
            if (nactiv == n) return;
        }
    }
}

void FINDV(const int& n, const int& nactiv, const double* rt, const int& /*lel*/,
           const double* qt, const int& lqt, const double* b, double* y, double* xw) {
    VecRef<const double> T(rt);
    ColMat<const double> Q(qt, lqt);
    // Forward substitution: row i needs only the y values already found. For T rows (2) and (1, 4)
    // with b = (2, 9), y = (1, 2).
    for (int i = 1; i <= nactiv; ++i) {
        double s = b[i - 1];
        for (int m = 1; m < i; ++m) s -= T(packed_lower(i, m)) * y[m - 1];
        y[i - 1] = s / T(packed_lower(i, i));
    }
    columns_combination(n, nactiv, Q.col(1), lqt, y, false, xw);
}

void SHIFTV(const int& n, const int& nactiv, double* x, const double* qt, const int& lqt,
            double* d, const double* xw, double* z) {
    if (nactiv >= n) return;
    ColMat<const double> Q(qt, lqt);
    const int nz = n - nactiv;
    // The negative stride walks the columns from n down to nactiv+1. Both calls must use the same
    // order, because z(m) has to multiply the column it was computed from.
    columns_dot(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), x, z);
    columns_combination(n, nz, Q.col(n), -static_cast<std::ptrdiff_t>(lqt), z, false, d);
    for (int k = 0; k < n; ++k) x[k] = xw[k] + d[k];
}

}  // namespace kv
