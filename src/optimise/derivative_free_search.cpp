/*
 * These routines minimise along a line, and then probe around a converged point, using objective
 * values alone. NEWPTQ evaluates nothing itself: it returns the next trial step to LINDIF, which
 * calls the objective and re-enters with the value, so the whole state of a search lives in
 * LINDIF's locals. LCFLOC starts with LCLOC's probe, then twice probes a direction, estimates a
 * slope from the probe and runs LINDIF on it. It works on copies (x0, f1, rsave) and changes the
 * caller's x, f and res only once a lower value is established.
 */
#include "optimise/derivative_free_search.h"

#include <algorithm>
#include <cmath>

#include "optimise/quasi_newton.h"
#include "optimise/search_direction.h"
#include "optimise/significant_change_search.h"

namespace kv {

namespace {

/// Sufficient-decrease factor of NEWPTQ.
constexpr double SUFFICIENT_DECREASE = 1e-4;
/// Growth of the trial steps of the local search's probes.
constexpr double PROBE_GROWTH = 5.0;
/// Relative size of a significant change of F in the probes.
constexpr double PROBE_SIGNIFICANT = 2.3e-14;
/// Evaluation limit of the local search's step searches (none in practice).
constexpr int LOCAL_SEARCH_MAXIT = 1000000;

// Entry states of NEWPTQ.
constexpr int ENTRY_FIRST = 1;
// One trial is known, so the parabola is fitted to two values and the starting slope gtp.
constexpr int ENTRY_SECOND_POINT = 2;
// At least two trials are known, so the parabola goes through the best point and the two kept
// points xw and xv.
constexpr int ENTRY_THIRD_POINT = 3;
// The best point has just been evaluated again with xtry = 0; this state keeps that check from
// being repeated.
constexpr int ENTRY_EVALUATED_BEST = 4;
// A shortened step has been evaluated and only has to pass the sufficient-decrease test.
constexpr int ENTRY_BACKTRACK = 5;

void reverse(int n, double* v) {
    for (int i = 0; i < n; ++i) v[i] = -v[i];
}

// GETCON of the local search from residuals r along dir (norm dnorm):
// signed test, tolerance rteps, largest multiple stepmx/dnorm.
void local_con(int n, int nactiv, int ngc, int nai, const double* rtol, double stepmx,
               const int* kactiv, const double* agc, int lagc, const double* dir, double dnorm,
               const double* r, int& jadd, double& alfmax, double* rate, double* ratio) {
    // alfmax carries the direction's norm into GETCON and comes back as the largest permitted
    // step, so it must be set before each call.
    alfmax = dnorm;
    GETCON(n, nactiv, ngc, nai, rtol, OPT_RTEPS, stepmx / dnorm, kactiv, agc, lagc, 0, dir, r,
           jadd, alfmax, KV_TRUE, rate, ratio);
}

}  // namespace

// Works in offsets from the best point: xa <= 0 <= xb bound the interval, and xw and xv are
// earlier points used for the fit. Only xbest is measured from the start. A call either ends the
// search or sets xtry and ientry for the next evaluation, so the caller must leave the other state
// arguments untouched between calls.
void NEWPTQ(const double& tolrel, const double& tolabs, const double& eta, const double& alfmin,
            const double& xmax, double& xtry, double& ftry, const double& gtp, double& xbest,
            double& fbest, double& xw, double& fw, double& xv, double& fv, double& xa,
            double& fa, double& xb, double& oldf, double& xb1, double& scxbnd, double& dlast,
            double& xstep, double& brakt, double& rfac, double& rmu, double& reta, double& tolx,
            int& ientry, int& inform) {
    bool final_stage = false;
    bool from_evaluated_best = false;
    double tol2 = 0.0, xmid = 0.0;
    if (ientry < ENTRY_SECOND_POINT || ientry > ENTRY_BACKTRACK) {
        // 1, 2: first call.
        inform = NEWPTQ_BAD_INPUT;
        tolx = tolabs;
        if (xtry <= 0.0 || xmax <= 2.0 * tolx || gtp > 0.0) return;
        inform = NEWPTQ_EVALUATE;
        xbest = xw = xv = xa = 0.0;
        fbest = fw = fv = fa = oldf = ftry;
        xstep = xtry;
        // Negative until a point to the right of the minimum is known, then 1. While it is
        // negative, steps may grow.
        brakt = -1.0;
        scxbnd = xmax;
        // The right end lies slightly beyond xmax, so that a step of xmax itself still falls
        // inside the interval.
        xb = std::fabs(scxbnd) * tolrel + tolabs + scxbnd;
        dlast = 2.0 * xb;
        xb1 = xb;
        // As gtp <= 0 was checked above, both thresholds are non-negative: rmu is the decrease
        // demanded per unit step, reta the slope at which the search may stop.
        rmu = -SUFFICIENT_DECREASE * gtp;
        reta = -eta * gtp;
        ientry = ENTRY_SECOND_POINT;
    } else if (ientry == ENTRY_BACKTRACK) {
        final_stage = true;
    } else if (ientry == ENTRY_EVALUATED_BEST) {
        final_stage = true;
        from_evaluated_best = true;
    } else {
        // 3: take in the trial.
        if (ftry <= fbest) {
            // The old best point is at offset 0 and becomes an interval end before everything is
            // shifted by -xtry. For example, a first trial of 1 that is lower gives xa = 0, then
            // xbest = 1, xa = -1 and xw = -1.
            if (xtry >= 0.0) {
                xa = 0.0;
                fa = fbest;
                if (xv == xw && ftry == fbest) brakt = 1.0;
            } else {
                xb = 0.0;
                brakt = 1.0;
            }
            xv = xw;
            fv = fw;
            fw = fbest;
            fbest = ftry;
            xbest += xtry;
            xa -= xtry;
            xb -= xtry;
            xv -= xtry;
            scxbnd -= xtry;
            xw = -xtry;
            tolx = std::fabs(xbest) * tolrel + tolabs;
        } else {
            // A higher trial closes the interval on its own side; on the right it also completes
            // the bracket.
            if (xtry < 0.0) {
                xa = xtry;
                fa = ftry;
            } else {
                xb = xtry;
                brakt = 1.0;
            }
            // xw is to hold the lowest of the other points; xw = 0 means that it still stands for
            // the start and can be displaced.
            if (ftry <= fw || xw == 0.0) {
                xv = xw;
                fv = fw;
                xw = xtry;
                fw = ftry;
            } else {
                xv = xtry;
                fv = ftry;
            }
        }

        // 4: stop test.
        xmid = 0.5 * (xa + xb);
        tol2 = 2.0 * tolx;
        // The first test holds when the farther interval end is within 2*tolx of the best point,
        // since that distance is |xmid| plus half the width. The last accepts a lower point once
        // the average slope from xa has flattened to eta times the starting slope.
        if (std::fabs(xmid) <= tol2 - 0.5 * (xb - xa) || xb + xbest <= alfmin ||
            (fa - fbest <= std::fabs(xa) * reta && fbest < oldf &&
             (std::fabs(xbest - xmax) > tolx || brakt < 0.0))) {
            // The two variables change meaning for the final stage: xstep now holds the bracket
            // flag, and brakt the step from which backtracking starts.
            xstep = brakt;
            brakt = xbest;
            rfac = 0.5;
            ftry = fbest;
            // No trial improved on the start. The value tolabs marks this, and makes the tests
            // below end without a step instead of backtracking.
            if (xbest == 0.0) xbest = tolabs;
            final_stage = true;
        } else {
            // 5: parabolic step through the points kept.
            double num = 0.0, den = 0.0, dprev = 0.0;
            // If the last move was within tolx, num, den and dprev stay zero, which makes the test
            // in stage 7 choose the safeguarded step.
            if (std::fabs(dlast) > tolx) {
                if (ientry == ENTRY_SECOND_POINT) {
                    // For F = x*x - 2x with gtp = -2 and a worse trial at 3 (F = 3): den = 3 + 6 =
                    // 9 and num = 9 * -2 = -18. After doubling and the sign change num/den = 18/18
                    // = 1, the minimiser.
                    den = fw - gtp * xw - fbest;
                    num = xbest == 0.0 ? xw * xw * gtp : (gtp * xw + 2.0 * (fbest - fw)) * xw;
                } else {
                    const double t = (fv - fbest) * xw;
                    const double u = (fw - fbest) * xv;
                    num = xw * t - xv * u;
                    den = u - t;
                }
                den = 2.0 * den;
                // Makes den non-negative and moves the sign of the step into num, so the
                // comparisons in stage 7 need no division.
                if (den > 0.0)
                    num = -num;
                else
                    den = -den;
                dprev = dlast;
                if (xb1 != xstep || brakt > 0.0) dlast = xstep;
            }

            // 6: safeguarded step.
            double xlo = xa;
            xb1 = xb;
            // Both are zero while the start is still the best point; the interval is then halved.
            if (xa == xbest) {
                xstep = xmid;
            } else {
                if (brakt <= 0.0) {
                    // Without a bracket the step grows: after a successful first step of 1, xa =
                    // -1 gives 4, which is step 5 from the start, unless scxbnd is smaller.
                    xstep = std::min(-4.0 * xa, scxbnd);
                } else {
                    // s2 is the end towards which the step goes. With xa = -1, xb = 4 and xw < 0,
                    // q = 0.25 and the step is 0.5 * 4 * 0.5 = 1.
                    double s1 = xa, s2 = xb;
                    if (std::fabs(xb) <= tolx || (xw > 0.0 && std::fabs(xa) > tolx))
                        std::swap(s1, s2);
                    const double q = -s1 / s2;
                    xstep = q >= 1.0 ? 5.0 * s2 * (1.0 / q + 0.1) / 11.0 : 0.5 * s2 * std::sqrt(q);
                }
                // Unless xw and xv lie on opposite sides of the best point, the parabola may
                // extrapolate, so it is confined to the safeguarded step.
                if (!(xw * xv < 0.0)) {
                    if (xstep <= 0.0)
                        xlo = xstep;
                    else
                        xb1 = xstep;
                }
            }

            // 7: parabolic or safeguarded.
            if (std::fabs(0.5 * dprev * den) <= std::fabs(num) || num <= den * xlo ||
                num >= den * xb1) {
                dlast = xmid > 0.0 ? xb : xa;
            } else {
                xstep = num / den;
                // A trial too close to an interval end would add little information, so a step of
                // tolx towards the midpoint replaces it.
                if (xstep - xa < tol2 || xb - xstep < tol2) xstep = xmid <= 0.0 ? -tolx : tolx;
            }
            ientry = ENTRY_THIRD_POINT;
        }
    }

    if (!final_stage) {
        // 8: next trial.
        if (xstep >= scxbnd) {
            xstep = scxbnd;
            scxbnd = (scxbnd - tolx) / (tolrel + 1.0);
        }
        xtry = xstep;
        // Trials closer than tolx to the best point are moved out to that distance.
        if (std::fabs(xstep) < tolx) xtry = xstep <= 0.0 ? -tolx : tolx;
        inform = NEWPTQ_EVALUATE;
        return;
    }

    // 9: a best point at the largest step is evaluated once more.
    if (!from_evaluated_best && std::fabs(xbest - xmax) < tolx && xbest != tolabs) {
        if (scxbnd < 0.0 && xw < 0.0 && xv < 0.0) xbest = xmax;
        if (xstep >= 0.0) {
            xtry = 0.0;
            ientry = ENTRY_EVALUATED_BEST;
            inform = NEWPTQ_EVALUATE;
            return;
        }
    }
    // 10
    if (xb + xbest <= alfmin) {
        inform = NEWPTQ_BELOW_ALFMIN;
        return;
    }
    // 11: sufficient decrease, else backtrack.
    if (oldf - ftry > xbest * rmu) {
        fbest = ftry;
        inform = NEWPTQ_DONE;
        return;
    }
    if (xbest != tolabs) {
        // rfac is squared each time, so from a step of 1 the trials are 0.5, 0.25, 0.0625 and so
        // on down to tolabs. If that last one fails too, the search ends without a step.
        xbest = std::max(tolabs, rfac * brakt);
        rfac = rfac * rfac;
        xtry = 0.0;
        ientry = ENTRY_BACKTRACK;
        inform = NEWPTQ_EVALUATE;
        return;
    }
    inform = NEWPTQ_NO_STEP;
}

// Trial points are built in w and x is written only after success, so every other exit leaves x, f
// and alpha as they were.
void LINDIF(const int& maxit, const int& nfun, const int& n, OBJFUN objfun, const double& tolrel,
            const double& tolabs, const double& eta, const double& alfmin,
            const double& alfmax, const double* p, const double& gtp, double* x, double& f,
            double& alpha, double* /*spare*/, int& nfls, int& ifls, int* iw, const int& liw,
            double* w, const int& lw) {
    double xtry = alpha, ftry = f, fbest = f;
    double xbest = 0.0, xw = 0.0, fw = 0.0, xv = 0.0, fv = 0.0, xa = 0.0, fa = 0.0, xb = 0.0,
           oldf = 0.0, xb1 = 0.0, scxbnd = 0.0, dlast = 0.0, xstep = 0.0, brakt = 0.0,
           rfac = 0.0, rmu = 0.0, reta = 0.0, tolx = 0.0;
    int ientry = ENTRY_FIRST, inform = 0, count = 0;
    for (;;) {
        NEWPTQ(tolrel, tolabs, eta, alfmin, alfmax, xtry, ftry, gtp, xbest, fbest, xw, fw, xv, fv,
               xa, fa, xb, oldf, xb1, scxbnd, dlast, xstep, brakt, rfac, rmu, reta, tolx, ientry,
               inform);
        if (inform != NEWPTQ_EVALUATE) break;
        const double step = xbest + xtry;
        for (int i = 0; i < n; ++i) w[i] = x[i] + step * p[i];
        int mode = 0;
        objfun(mode, n, w, ftry, w + n, iw, liw, w, lw);
        ++count;
        // The limit is tested before the new value is used: with maxit = 10 and nfun = 8, the
        // third evaluation here ends the search even if it was the lowest.
        if (maxit < nfun + count) {
            nfls = count;
            ifls = LINDIF_LIMIT;
            return;
        }
        if (take_abort_request()) {
            nfls = count;
            ifls = INFORM_USER_ABORT;
            return;
        }
        if (mode < 0) {
            nfls = count;
            ifls = mode;
            return;
        }
    }
    nfls = count;
    // Bad input and an interval below alfmin are reported as no step as well.
    if (inform != NEWPTQ_DONE) {
        ifls = LINDIF_NO_STEP;
        return;
    }
    for (int i = 0; i < n; ++i) x[i] += xbest * p[i];
    alpha = xbest;
    f = fbest;
    ifls = LINDIF_STEP_TAKEN;
}

void LOCP(const int& n, const int& nactiv, const double* qt, const int& lqt, const int& sign,
          double* probe, double& pnorm) {
    ColMat<const double> Q(qt, lqt);
    const int nz = n - nactiv;
    std::fill(probe, probe + n, 0.0);
    // The alternating sum uses an even number of columns. If they are orthonormal, the two probes
    // are then perpendicular: for nz = 3, (z1 + z2 + z3).(z1 - z2) = 1 - 1 = 0. With nz = 1 it
    // would be empty; LCLOC asks for it only when nz > 1.
    const int last = (sign == 1 && nz % 2 == 1) ? nz - 1 : nz;
    for (int k = 1; k <= last; ++k) {
        const double s = (sign == 1 && k % 2 == 0) ? -1.0 : 1.0;
        const double* z = Q.col(n + 1 - k);
        for (int i = 0; i < n; ++i) probe[i] += s * z[i];
    }
    // The added term keeps the norm above zero, as callers divide by it.
    pnorm = vec_norm(probe, n) + OPT_EPS;
}

void LCLOC(int& inform, const int& n, const int& nactiv, const int& ngc, const int& /*lngc*/,
           const int& nai, const double* agc, const int& lagc, const int* kactiv, OBJFUN objfun,
           const double& stepmx, const double* rtol, const double* qt, const int& lqt,
           const double* x, const double& f, double* /*spare*/, const double* res, int& nfun,
           double* x0, double& f1, double* gscr, double* rsave, double* probe, double& pnorm,
           int& jadd, double& alpha, double& alfmax, double* rate, int* iw, const int& liw,
           double* w, const int& lw) {
    const int nz = n - nactiv;
    // 1
    LOCP(n, nactiv, qt, lqt, 0, probe, pnorm);
    alpha = OPT_RTEPS;
    local_con(n, nactiv, ngc, nai, rtol, stepmx, kactiv, agc, lagc, probe, pnorm, res, jadd,
              alfmax, rate, w);
    // 2
    bool first = true;
    // If a constraint leaves almost no room, the first probe is skipped and the reversed direction
    // is tried.
    bool probe_now = alfmax > OPT_RTEPS;
    for (;;) {
        if (probe_now) {
            // 3
            inform = 0;
            SIGDIF(inform, n, PROBE_GROWTH, PROBE_SIGNIFICANT, alfmax, objfun, x, f, probe, alpha,
                   x0, f1, gscr, nfun, iw, liw, w, lw);
            if (inform < 0) return;
            // 4
            if (nz > 1) {
                // The residuals must be advanced with the step and rates of this probe before the
                // direction is replaced for the caller.
                for (int j = 0; j < nai - nactiv; ++j) rsave[j] = res[j] + alpha * rate[j];
                LOCP(n, nactiv, qt, lqt, 1, probe, pnorm);
                return;
            }
            inform = 1;
            // With one free dimension the only alternative is the opposite direction, so a lower
            // point ends the search at once.
            if (f1 < f) return;
            if (!first) break;
            first = false;
        }
        // 5
        reverse(n, probe);
        local_con(n, nactiv, ngc, nai, rtol, stepmx, kactiv, agc, lagc, probe, pnorm, res, jadd,
                  alfmax, rate, w);
        probe_now = true;
    }
    // 6
    inform = f != f1 ? 0 : 2;
}

void LCFLOC(const int& n, const int& nactiv, const int& ngc, const int& lngc, const int& nai,
            const double* agc, const int& lagc, const int* kactiv, OBJFUN objfun,
            const double& stepmx, const double& fest, const double* rtol, const double* qt,
            const int& lqt, double* x, double& f, double* res, int& nfun, int& jadd,
            double& alpha, double& alfmax, double* rate, int& inform, int* iw, const int& liw,
            double* w, const int& lw) {
    // 1
    inform = 0;
    // With n active constraints there is no null space to probe; the remaining outputs are left
    // unset.
    if (nactiv == n) return;
    const int m = ngc;
    const int ninact = nai - nactiv;
    double* dir = w + 3 * n + 2 * m;
    double* x0 = w + 4 * n + 2 * m;
    double* gscr = w + 5 * n + 2 * m;
    double* rsave = w + 6 * n + 2 * m;
    double* xtrial = w + 6 * n + 2 * m + nai;

    // 2
    double f1 = 0.0, dnorm = 0.0;
    LCLOC(inform, n, nactiv, ngc, lngc, nai, agc, lagc, kactiv, objfun, stepmx, rtol, qt, lqt, x,
          f, nullptr, res, nfun, x0, f1, gscr, rsave, dir, dnorm, jadd, alpha, alfmax, rate, iw,
          liw, w, lw);
    if (inform < 0) return;
    const bool one_dimensional = n - nactiv == 1;
    if (one_dimensional && inform != 1) return;

    if (!one_dimensional) {
        for (int pass = 1; pass <= 2; ++pass) {
            // 3
            if (pass == 2) {
                // The second direction joins the two points found so far. It must be formed before
                // x may be copied into x0, or it would be zero. The search then starts from the
                // lower of the two.
                for (int i = 0; i < n; ++i) dir[i] = x[i] - x0[i];
                dnorm = vec_norm(dir, n) + OPT_EPS;
                if (f <= f1) {
                    f1 = f;
                    std::copy(res, res + ninact, rsave);
                    std::copy(x, x + n, x0);
                }
            }
            // 4: probe, at most once each way.
            bool first = true;
            double fnew = 0.0;
            for (;;) {
                local_con(n, nactiv, ngc, nai, rtol, stepmx, kactiv, agc, lagc, dir, dnorm, rsave,
                          jadd, alfmax, rate, w);
                // A blocked direction and an insignificant change share the one permitted
                // reversal; a second failure of either kind ends the search.
                if (alfmax == 0.0) {
                    if (!first) {
                        inform = 2;
                        return;
                    }
                    reverse(n, dir);
                    first = false;
                    continue;
                }
                int sinform = 0;
                SIGDIF(sinform, n, PROBE_GROWTH, PROBE_SIGNIFICANT, alfmax, objfun, x0, f1, dir,
                       alpha, xtrial, fnew, gscr, nfun, iw, liw, w, lw);
                if (sinform < 0) {
                    inform = sinform;
                    return;
                }
                if (sinform == 0) break;
                if (!first) {
                    inform = 2;
                    return;
                }
                reverse(n, dir);
                first = false;
            }
            // 5: slope from the probe; upward: search back from the probe point.
            double g = (fnew - f1) / alpha;
            // NEWPTQ needs a slope <= 0. If the probe went up, say from 1 to 3 with alpha = 0.5,
            // the slope 4 becomes -4 and the search runs back from the probe point.
            if (f1 <= fnew) {
                g = -g;
                f1 = fnew;
                reverse(n, dir);
                std::copy(xtrial, xtrial + n, x0);
                // rate still belongs to the direction before reversal, so the residuals have to be
                // moved before local_con overwrites it.
                for (int j = 0; j < ninact; ++j) rsave[j] += alpha * rate[j];
                local_con(n, nactiv, ngc, nai, rtol, stepmx, kactiv, agc, lagc, dir, dnorm, rsave,
                          jadd, alfmax, rate, w);
            }
            // 6, 7
            alpha = STEP1(f1, fest, g, alfmax);
            // Steps are multiples of dir, so dividing by its norm turns the tolerance into a
            // distance in x.
            const double tolabs = dnorm > 2.0 * OPT_EPS ? OPT_RTEPS / dnorm : OPT_RTEPS;
            int nfls = 0, ifls = 0;
            LINDIF(LOCAL_SEARCH_MAXIT, 1, n, objfun, OPT_RTEPS, tolabs, 0.0, 0.0, alfmax, dir, g,
                   x0, f1, alpha, nullptr, nfls, ifls, iw, liw, w, lw);
            nfun += nfls;
            if (ifls < 0) {
                inform = ifls;
                return;
            }
            // The step reported to the caller is the one taken.
            if (ifls == LINDIF_NO_STEP) alpha = 0.0;
            // The second pass needs residuals at its own starting point. After that pass they stay
            // at the start of its step search, to be combined with alpha and rate.
            if (ifls != LINDIF_NO_STEP && pass == 1)
                for (int j = 0; j < ninact; ++j) rsave[j] += alpha * rate[j];
        }
        // 8
        if (f <= f1) {
            inform = 0;
            return;
        }
        std::copy(rsave, rsave + ninact, res);
    }
    // 9
    inform = 1;
    // Reached also with one free dimension, where LCLOC's lower point is taken over and res is
    // left as it was.
    f = f1;
    std::copy(x0, x0 + n, x);
}

}  // namespace kv
