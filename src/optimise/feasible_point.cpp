/*
 * Searches for a point within tolerance of all bounds and linear constraints by driving down the
 * sum of their violations. PHASE1 sets tolerances and counts, obtains a working set, moves x onto
 * it and lists the remaining constraints behind it. It then alternates kernel calls with a fresh
 * pseudo-gradient until no listed side is violated or the kernel stops. The arrays kactiv, rtol
 * and r must stay in step: the first two follow list positions, while r starts at the first
 * inactive entry.
 */
#include "optimise/feasible_point.h"

#include <algorithm>
#include <cmath>

#include "optimise/minimisation_kernel.h"
#include "optimise/working_set.h"

namespace kv {

namespace {

// Residual normal'x - value of constraint k.
double residual(int k, int n, int ngc, const double* agc, int lagc, const double* bl,
                const double* bu, const double* x) {
    // Constraint numbers run through variable lower bounds, variable upper bounds, general lower
    // sides and general upper sides, while bl and bu hold the general constraints first. With n =
    // 3 and ngc = 2, number 5 is the upper bound of variable 2, read from bu[3], and number 10 is
    // the upper side of general constraint 2. A negative residual means the side is violated.
    ColMat<const double> A(agc, lagc);
    if (k <= n) return x[k - 1] - bl[ngc + k - 1];
    if (k <= 2 * n) return bu[ngc + k - n - 1] - x[k - n - 1];
    if (k <= 2 * n + ngc) return vec_dot(A.col(k - 2 * n), x, n) - bl[k - 2 * n - 1];
    return bu[k - 2 * n - ngc - 1] - vec_dot(A.col(k - 2 * n - ngc), x, n);
}

// Right-hand side of constraint k in its normal'x >= value form.
double right_hand_side(int k, int n, int ngc, const double* bl, const double* bu) {
    // Upper sides are negated to fit the common form: x <= 4 becomes -x >= -4, giving -4.
    if (k <= n) return bl[ngc + k - 1];
    if (k <= 2 * n) return -bu[ngc + k - n - 1];
    if (k <= 2 * n + ngc) return bl[k - 2 * n - 1];
    return -bu[k - 2 * n - ngc - 1];
}

// PSDGRD: the pseudo-gradient of the sum of infeasibilities over the
// violated inactive constraints.
void pseudo_gradient(int n, int ngc, const double* agc, int lagc, int nactiv, int ninact,
                     const int* kactiv, const double* rtol, const double* r, double* g,
                     LOGICAL& feas, int& ninf) {
    ColMat<const double> A(agc, lagc);
    for (int j = 0; j < n; ++j) g[j] = 0.0;
    ninf = 0;
    feas = KV_TRUE;
    for (int k = 1; k <= ninact; ++k) {
        // A side short by exactly its tolerance still counts as satisfied. r has no entries for
        // the working set, hence the different offsets of r and rtol.
        if (!(r[k - 1] < -rtol[nactiv + k - 1])) continue;
        feas = KV_FALSE;
        ++ninf;
        const int j = kactiv[nactiv + k - 1];
        if (j <= n) {
            // The violation of a lower side shrinks as normal'x grows, so its normal is
            // subtracted; upper sides add theirs. A violated lower bound on x(1) together with a
            // violated general upper side a = (2, 3) gives g = (-1+2, 3) = (1, 3).
            g[j - 1] -= 1.0;
        } else if (j <= 2 * n) {
            g[j - n - 1] += 1.0;
        } else if (j <= 2 * n + ngc) {
            const double* a = A.col(j - 2 * n);
            for (int v = 0; v < n; ++v) g[v] -= a[v];
        } else {
            const double* a = A.col(j - 2 * n - ngc);
            for (int v = 0; v < n; ++v) g[v] += a[v];
        }
    }
}

}  // namespace

void PHASE1(int& ndep, const int& iac, const int& n, const int& ngc, const int& nctotl,
            const int& lcon, double* bl, double* bu, double* agc, const int& lagc,
            const int& lngc, int* istate, const int& msgfrq, const int& monmode, const int& nout,
            const int* monbuf, const int& lmonbf, MONFUN /*monnul*/, MONFUN monit,
            const int& maxit, const double& epsmch, const double& featol, const LOGICAL& vertex,
            int* ibnd, double* x, LOGICAL& feas, int& ninf, int& nactiv, int& ninact, int& nz,
            double* g, double* clamda, double* r, const double* scale, double* rtol, double* qt,
            const int& lqt, double* rt, const int& lel, int* kactiv, int& nai, int& nequal,
            int& inform, int* iw, const int& liw, double* w, const int& lw) {
    const int nn = 2 * (n + ngc);
    // Only needed until x has been moved onto the working set; the kernel's own block later starts
    // at the same place.
    double* bvec = w + nn;  // right-hand sides of the working set
    const bool warm = iac == 4;
    ColMat<double> Q(qt, lqt);

    // Kernel state kept across its calls.
    LOGICAL mulval = KV_FALSE, zstep = KV_FALSE, done = KV_FALSE;
    double alamin = 0.0, alamax = 0.0, fobj = 0.0, ztgnm = 0.0;
    int jdel = 0, nfun = 0, iter = 0, mcount = msgfrq, nstall = 0;
    // Modes 4 to 6 act as 0 to 2 during the search and on success; the failure exit uses monmode
    // unlowered.
    const int itmode = (monmode >= 4 && monmode <= 6) ? monmode - 4 : monmode;

    auto final_monitor = [&](int mode, LOGICAL final_call, LOGICAL multtest) {
        const int iter_report = iter + (is_true(zstep) ? 0 : 1);
        const int nfun_report = nfun + 1;
        // After a successful search g is all zeros, so the reported objective is 0.
        const double objective = vec_dot(g, x, n);
        monit(mode, nout, monbuf + MONBUF_AREA1 - 1, monbuf + MONBUF_AREA2 - 1,
              monbuf + MONBUF_AREA3 - 1, monbuf + MONBUF_AREA4 - 1, n, ngc, nactiv, nequal, nai,
              lcon, nctotl, KV_FALSE, ninf, iter_report, nfun_report, objective, x, ztgnm,
              alamin, alamax, jdel, clamda, r, scale, lngc, kactiv, istate, 2, multtest, 0.0,
              KV_FALSE, final_call, iw, liw, w, lw);
    };
    auto unscale = [&] {
        if (ngc > 0) UNSCLE(n, ngc, agc, lagc, bl, bu, istate, scale);
    };

    // 1. Tolerances and counts.
    ninf = 0;
    // Tolerances are first stored by constraint number and rearranged into list order in step 7. A
    // side that does not exist keeps 0.
    for (int k = 0; k < nn; ++k) rtol[k] = 0.0;
    nai = 0;
    for (int j = 1; j <= n; ++j) {
        const double lo = bl[ngc + j - 1], up = bu[ngc + j - 1];
        rtol[j - 1] = featol * (std::fabs(lo) + 1.0);
        // Bounds closer than featol make the variable fixed: only its lower side is counted and
        // given a tolerance, so the constraint list holds one entry for it.
        if (up - lo <= featol) {
            istate[ngc + j - 1] = 0;
            nai += 1;
        } else {
            istate[ngc + j - 1] = 3;
            rtol[n + j - 1] = featol * (std::fabs(up) + 1.0);
            nai += 2;
        }
    }
    for (int i = 1; i <= ngc; ++i) {
        if (istate[i - 1] == 2) {
            rtol[2 * n + ngc + i - 1] = featol * (std::fabs(bu[i - 1]) + 1.0);
            nai += 1;
        } else {
            rtol[2 * n + i - 1] = featol * (std::fabs(bl[i - 1]) + 1.0);
            nai += 1;
            if (istate[i - 1] == 3) {
                // A two-sided constraint this narrow becomes an equality and counts once. For
                // example, two free variables, one general equality and one wide two-sided
                // constraint give nai = 4 + 1 + 2 = 7.
                if (bu[i - 1] - bl[i - 1] > featol) {
                    rtol[2 * n + ngc + i - 1] = featol * (std::fabs(bu[i - 1]) + 1.0);
                    nai += 1;
                } else {
                    istate[i - 1] = 0;
                }
            }
        }
    }

    // 2. Equalities (cold start) or the caller's working set (warm start).
    if (!warm) {
        nactiv = 0;
        for (int j = 0; j < n; ++j) clamda[j] = 0.0;
        for (int c = 1; c <= n; ++c)
            for (int rr = 1; rr <= n; ++rr) Q(rr, c) = (rr == c) ? 1.0 : 0.0;
        EQUCON(n, ngc, featol * 1e6, nctotl, istate, bl, agc, lagc, lngc, rt, lel, qt, lqt, nactiv,
               kactiv, nai, bvec, inform, w);
        nequal = nactiv;
        // After EQUCON a positive inform is an error and a negative one is minus the number of
        // dependent equalities. The warm branch sets inform by the same convention, so the steps
        // below serve both starts.
        ndep = -inform;
    } else {
        inform = -ndep;
        nequal = 0;
        for (int k = 1; k <= nactiv; ++k) {
            const int j = kactiv[k - 1];
            bvec[k - 1] = right_hand_side(j, n, ngc, bl, bu);
            // An equality is listed under its lower-side number, so only those two number ranges
            // need testing.
            if ((j <= n && istate[ngc + j - 1] == 0) ||
                (j > 2 * n && j <= 2 * n + ngc && istate[j - 2 * n - 1] == 0))
                ++nequal;
        }
    }

    // 3. Starting point.
    if (!warm) {
        if (is_true(vertex)) {
            for (int j = 0; j < n; ++j) x[j] = 0.0;
            if (nequal < n && inform <= 0) {
                FILLUP(nequal, n, ngc, nctotl, ibnd, istate, bl, bu, agc, lagc, lngc, rt, lel, qt,
                       lqt, nactiv, kactiv, nai, bvec, w);
                // A complete vertex leaves inform alone, because it may still carry the negated
                // count of dependent equalities that is added to nai below.
                if (nactiv < n) inform = INFORM_STATIONARY;
            }
        } else if (iac == 1) {
            for (int j = 0; j < n; ++j) x[j] = bl[ngc + j];
        } else if (iac == 2) {
            for (int j = 0; j < n; ++j) x[j] = bu[ngc + j];
        } else if (iac == 3) {
            for (int j = 0; j < n; ++j) x[j] = 0.0;
        }
    }

    // 4, 5.
    if (inform > 0) {
        // These exits come before any residual or monitor call; only the scaling has to be undone.
        unscale();
        return;
    }
    // Dependent equalities were counted in step 1 but do not enter the list, so 12 counted sides
    // with inform = -2 leave nai = 10.
    nai += inform;
    inform = 0;

    // 6. Move onto the working set.
    if (nactiv > 0) {
        FINDV(n, nactiv, rt, lel, qt, lqt, bvec, w + n, w);
        // With n constraints held they determine the point alone and the starting x is discarded.
        // Otherwise x is an input to the shift.
        if (nactiv == n)
            for (int j = 0; j < n; ++j) x[j] = w[j];
        else
            SHIFTV(n, nactiv, x, qt, lqt, w + n, w, bvec);
    }

    // 7. The constraint list with its tolerances in list order.
    for (int k = 0; k < nn; ++k) w[k] = rtol[k];
    int p = nactiv;
    if (!warm) {
        // The copy in w is still ordered by constraint number. Reading rtol itself would pick up
        // entries this loop has already overwritten.
        for (int k = 1; k <= nactiv; ++k) rtol[k - 1] = w[kactiv[k - 1] - 1];
        // The markers say which bound of each variable the working set holds.
        // A request mark -1 that the vertex build never reached (it stopped
        // at n constraints, or did not run) would otherwise drop that
        // variable's lower bound from the list.
        for (int j = 0; j < n; ++j) ibnd[j] = 0;
        for (int k = 1; k <= nactiv; ++k) {
            const int j = kactiv[k - 1];
            if (j <= n)
                ibnd[j - 1] = -1;
            else if (j <= 2 * n)
                ibnd[j - n - 1] = 1;
        }
        // nai is not recomputed in the cold case, so the sides appended here must bring p up to
        // the count already in nai.
        auto append = [&](int k) {
            ++p;
            kactiv[p - 1] = k;
            rtol[p - 1] = w[k - 1];
        };
        // A variable held at its lower bound has marker -1, so this loop skips it and the next one
        // adds its upper side; marker 1 works the other way round.
        for (int j = 1; j <= n; ++j)
            if (istate[ngc + j - 1] > 0 && ibnd[j - 1] >= 0) append(j);
        for (int j = 1; j <= n; ++j)
            if (istate[ngc + j - 1] > 0 && ibnd[j - 1] <= 0) append(n + j);
        for (int j = 0; j < n; ++j) ibnd[j] = 0;
        for (int i = 1; i <= ngc; ++i)
            if (istate[i - 1] == 1 || istate[i - 1] == 3) append(2 * n + i);
        for (int i = 1; i <= ngc; ++i) {
            const int s = istate[i - 1];
            if (s == 2 || s == 3) {
                append(2 * n + ngc + i);
            } else if (s > 4) {
                // States above 4 carry an offset of 5 for constraints already in the working set.
                // State 8 goes back to 3 and its upper side is still listed, while 6 and 7 go back
                // to 1 and 2 with no other side to add.
                istate[i - 1] = s - 5;
                if (s == 8) append(2 * n + ngc + i);
            }
        }
    } else {
        auto in_working_set = [&](int k) {
            return std::find(kactiv, kactiv + nactiv, k) != kactiv + nactiv;
        };
        auto append = [&](int k) {
            // The working set keeps its order at the head of the list, since the factors in rt and
            // qt belong to that order. Appending a held side again would list it twice.
            if (in_working_set(k)) return;
            ++p;
            kactiv[p - 1] = k;
        };
        for (int j = 1; j <= n; ++j) {
            if (istate[ngc + j - 1] == 0) continue;
            append(j);
            append(n + j);
        }
        for (int i = 1; i <= ngc; ++i) {
            const int s = istate[i - 1];
            if (s == 0) continue;
            if (s != 2) append(2 * n + i);
            if (s != 1) append(2 * n + ngc + i);
        }
        // The list as built is the list the kernel works on.
        nai = p;
        for (int k = 1; k <= nai; ++k) rtol[k - 1] = w[kactiv[k - 1] - 1];
    }

    // 8, 9. Residuals of the inactive constraints.
    for (int k = 1; k <= nai - nactiv; ++k)
        r[k - 1] = residual(kactiv[nactiv + k - 1], n, ngc, agc, lagc, bl, bu, x);
    ninact = nai - nactiv;
    nz = n - nactiv;

    // 10, 11. Pseudo-gradient and the iteration.
    pseudo_gradient(n, ngc, agc, lagc, nactiv, ninact, kactiv, rtol, r, g, feas, ninf);
    bool success = is_true(feas);
    if (!success) {
        // Equalities that fix all n variables leave no direction to move in, so a violated side
        // cannot be repaired and the kernel is not called.
        if (nequal == n) {
            inform = INFORM_NO_FEASIBLE_POINT;
        } else {
            // These two blocks of n reals lie behind the kernel's other workspace. With n = 3 and
            // ngc = 2 they start at offsets 20 and 23 and end at 26 = 6n+4ngc.
            double* kp = w + 4 * (n + ngc);
            double* kztg = w + 5 * n + 4 * ngc;
            for (;;) {
                MINLOF(n, ngc, nctotl, lcon, nai, rtol, agc, lagc, lngc, istate, msgfrq, itmode,
                       nout, monbuf, lmonbf, monit, 1, nn + 1, maxit, epsmch, featol, fobj, x,
                       ztgnm, feas, ninf, mulval, alamin, alamax, jdel, nfun, iter, mcount,
                       nactiv, nequal, ninact, nz, g, kztg, kp, clamda, r, scale, qt, lqt, rt,
                       lel, kactiv, zstep, nstall, done, inform, iw, liw, w, lw);
                if (inform != 0) break;
                // The kernel moves x and changes the lists, so the set of violated sides and with
                // it g must be rebuilt before the next call.
                pseudo_gradient(n, ngc, agc, lagc, nactiv, ninact, kactiv, rtol, r, g, feas, ninf);
                if (is_true(feas)) {
                    success = true;
                    break;
                }
                // Tested after feasibility, so a final step that reaches a feasible point counts
                // as success. Finishing with violations left means the sum cannot be lowered to
                // zero.
                if (done & 1) {
                    inform = INFORM_NO_FEASIBLE_POINT;
                    break;
                }
            }
        }
    }

    if (success) {
        // 12. Put the bounds of the working set exactly and clamp.
        for (int k = 1; k <= nactiv; ++k) {
            // Rounding during the steps can leave a held variable slightly off its bound, so the
            // bound value is copied in. General constraints are not adjusted here.
            const int j = kactiv[k - 1];
            if (j <= n)
                x[j - 1] = bl[ngc + j - 1];
            else if (j <= 2 * n)
                x[j - n - 1] = bu[ngc + j - n - 1];
        }
        // The search accepts bound violations up to the tolerance; the clamp removes them. r is
        // not recomputed afterwards.
        for (int j = 0; j < n; ++j) x[j] = std::min(bu[ngc + j], std::max(bl[ngc + j], x[j]));
        if (itmode != 0) final_monitor(itmode, KV_FALSE, KV_FALSE);
        inform = 0;
        return;
    }

    // 13. Failure exit.
    unscale();
    // Must follow the unscaling so that the residuals refer to the constraints as the caller gave
    // them. It also replaces the inactive-position order of r by constraint numbers.
    ALLRES(n, ngc, agc, lagc, bl, bu, istate, x, r);
    if (monmode != 0) final_monitor(monmode, KV_TRUE, mulval);
}

}  // namespace kv
