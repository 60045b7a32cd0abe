/*
 * Checks the gradient of the stage 1 objective against finite differences. CHKGRD compares slopes
 * along the two perpendicular directions from ORTHVC, which costs at most three evaluations.
 * KV_S1CHKG moves the amounts to a test point, calls CHKGRD and then prints a table with one
 * difference per variable, whether the check passed or not. A failed check sets GFAIL, both
 * failure flags and an error-store entry, while a model failure on the way ends the routine with
 * FAILED at 0.
 */
#include "minimiser/derivative_test.h"

#include <algorithm>
#include <string>

#include "datafile/datafile_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"

namespace kv {

namespace {

/// Floor of the amounts in play at the test point; step of the table.
constexpr double TEST_POINT_FLOOR = 0.01;
constexpr double TABLE_STEP = 1e-6;

bool model_failed() { return datafile_state().GFAIL != 0; }

}  // namespace

// Fills V2 with a fixed, uneven sequence and makes V1 perpendicular to it. The sequence starts
// 0.5726, 0.3279, 0.1075; the next square, 0.0116, is below 0.1 and becomes 0.8916. All entries
// stay between 0.1 and 1, so no variable drops out of V2 and the divisor vu is positive.
void ORTHVC(int N, double* V1, double* V2) {
    if (N < 1) return;
    double c = 0.5726;
    V2[0] = c;
    for (int i = 2; i <= N; ++i) {
        c *= c;
        if (c < 0.1) c += 0.88;
        V2[i - 1] = c;
    }
    // In one dimension no direction but zero is perpendicular to V2; CHKGRD then skips the first
    // evaluation and its error is 0.
    if (N == 1) {
        V1[0] = 0.0;
        return;
    }
    double vv = 0.0, vu = 0.0;
    for (int i = 0; i < N; ++i) {
        const double u = (1.0 - V2[i]) * (1.0 - V2[i]);
        vv += V2[i] * V2[i];
        vu += V2[i] * u;
    }
    // This r makes the product of V1 and V2 vanish: vv - r vu = 0. For N = 2, r is about 1.723 and
    // V1 about (0.095, -0.165).
    const double r = vv / vu;
    for (int i = 0; i < N; ++i) {
        const double u = (1.0 - V2[i]) * (1.0 - V2[i]);
        V1[i] = (V2[i] - r * u) / (1.0 + r);
    }
}

int CHKGRD(OBJFUN OBJFUN_, int N, const double* Y, double* OBJGRD, double& F0, int* IW, int LIW, double* W, int LW) {
    // W holds the two directions and a scratch gradient, N cells each.
    if (N < 1 || LW < 3 * N || LIW < 1) return CHKGRD_NOT_POSSIBLE;
    int mode = 2;
    OBJFUN_(mode, N, Y, F0, OBJGRD, IW, LIW, W, LW);
    if (mode < 0) return mode;
    // These cells stay in use while the objective is called with the same W, so an objective
    // passed in here must not write to the first 3N of them.
    double* v1 = W;
    double* v2 = W + N;
    double* g = W + 2 * N;
    ORTHVC(N, v1, v2);
    // Has to be done before the evaluations below, which turn v1 and v2 from directions into
    // points in place.
    double d1 = 0.0, d2 = 0.0;
    for (int i = 0; i < N; ++i) {
        d1 += OBJGRD[i] * v1[i];
        d2 += OBJGRD[i] * v2[i];
    }
    const double h = DERIVATIVE_TEST_STEP;
    double f1 = F0, f2 = 0.0;
    if (N > 1) {
        for (int i = 0; i < N; ++i) v1[i] = Y[i] + h * v1[i];
        // Set again before each call, because the objective can change it to report a failure.
        mode = 2;
        OBJFUN_(mode, N, v1, f1, g, IW, LIW, W, LW);
        if (mode < 0) return mode;
    }
    for (int i = 0; i < N; ++i) v2[i] = Y[i] + h * v2[i];
    mode = 2;
    OBJFUN_(mode, N, v2, f2, g, IW, LIW, W, LW);
    if (mode < 0) return mode;
    const double e1 = (f1 - F0) / h - d1;
    const double e2 = (f2 - F0) / h - d2;
    // The allowed error is the root of h (d d + 1): nearly absolute for a small slope, relative
    // for a large one. Were h 1e-6, a slope of 0 would allow 0.001 and a slope of 100 about 0.1.
    if (e1 * e1 >= h * (d1 * d1 + 1.0) || e2 * e2 >= h * (d2 * d2 + 1.0)) return CHKGRD_FAILED;
    return CHKGRD_PASSED;
}

void KV_S1CHKG(const int& N, double* Y, double* OBJGRD, double& OBJF, double* GSCR, const int&, int* IW,
               const int& LIW, double* W, const int& LW, int& FAILED, int& FAILED2, LOGICAL& ERRSET) {
    const ACTIVE_SYSTEM& as = active_system();
    const int main_unit = RESULTS_FILE();
    const int second_unit = calculation_conditions().CALC_SCREEN_UNIT;
    const int iprint = stage1_data().TRACE_LEVEL;
    auto in_play = [&](int j) { return as.SPECIES_IN_PLAY(static_cast<std::size_t>(j)) != 0; };

    // 1: the test point.
    FAILED = 0;
    FAILED2 = 0;
    // Overwrites the caller's amounts. The floor keeps variables in play well above the table
    // step, so a displaced amount stays positive.
    for (int j = 1; j <= N; ++j) Y[j - 1] = in_play(j) ? std::max(Y[j - 1], TEST_POINT_FLOOR) : 0.0;

    // 2, 3: the directional check.
    double f0 = 0.0;
    const int c = CHKGRD(KV_S1FNOPT2, N, Y, OBJGRD, f0, IW, LIW, W, LW);
    // Tested before the result of CHKGRD: after a model failure that result says nothing about the
    // gradient.
    if (model_failed()) {
        FAILED = 0;
        return;
    }
    if (c == CHKGRD_PASSED) {
        unit_write_line(main_unit, "");
        unit_write_line(main_unit, " Stage 1 gradient check");
    } else {
        unit_write_line(main_unit, " ***FAILED*** gradient check in Stage 1");
        if (iprint >= 0) unit_write_line(second_unit, " ***FAILED*** gradient check in Stage 1");
    }

    // 4: the reference point (also the shared vectors of the objective).
    int mode = 2;
    // CHKGRD made its last evaluation at a displaced point, so the value and gradient for the
    // table are computed anew at Y.
    KV_S1FNOPT2(mode, N, Y, OBJF, OBJGRD, IW, LIW, W, LW);
    if (model_failed()) {
        FAILED = 0;
        return;
    }

    // 5, 6: the table.
    double sum = 0.0;
    // For a Gibbs energy proportional to the size of the system, Euler's theorem makes this sum
    // equal to the function value, a quick test by eye.
    for (int j = 0; j < N; ++j) sum += OBJGRD[j] * Y[j];
    unit_write_line(main_unit, write_list({" "}));
    unit_write_line(main_unit, write_list({"GFE, Sum y(i)*g(i)", OBJF, sum}));
    unit_write_line(main_unit, write_list({" "}));
    unit_write_line(main_unit, write_list({"GFE, DELTAY", OBJF, TABLE_STEP}));
    unit_write_line(main_unit, write_list({" "}));
    unit_write_line(main_unit,
                    "         Y                 Function          G approximated    G calculated      G difference");
    bool absent_met = false;
    // Displaces one variable at a time and puts it back before the next. A variable not in play
    // stays at 0, so its difference quotient says nothing about its gradient; absent_met remembers
    // this for the message below.
    for (int j = 1; j <= N; ++j) {
        double& y = Y[j - 1];
        if (in_play(j)) {
            y += TABLE_STEP;
        } else {
            y = 0.0;
            absent_met = true;
        }
        double fj = 0.0;
        mode = 0;
        // The gradient argument is GSCR, so that OBJGRD keeps the reference gradient for the
        // remaining rows.
        KV_S1FNOPT2(mode, N, Y, fj, GSCR, IW, LIW, W, LW);
        if (model_failed()) {
            FAILED = 0;
            return;
        }
        y = in_play(j) ? y - TABLE_STEP : 0.0;
        const double q = (fj - OBJF) / TABLE_STEP;
        unit_write_line(main_unit, write_record("(I5,1P,5E18.10)", {j, y, fj, q, OBJGRD[j - 1], q - OBJGRD[j - 1]}));
    }
    if (c == CHKGRD_PASSED) return;

    // 8: the failure.
    datafile_state().GFAIL = 1;
    FAILED2 = 1;
    FAILED = 1;
    ERRSET = KV_TRUE;
    // Both branches record the same error code; only the text differs. At trace level 0 the long
    // message is not printed, though the error store still receives it.
    if (absent_met) {
        if (iprint > 0) {
            const std::string record = write_list({" Gibbs Energy derivative test not valid as substance classified",
                                                   " absent, check individual gradient approximations match those",
                                                   " calculated"});
            unit_write_line(main_unit, record);
            unit_write_line(second_unit, record);
        }
        SET_ERROR(DERIVATIVE_TEST_CODE, "Gibbs Energy derivatives test invalid as substance classified absent, check "
                                        "individual gradient approximations match those calculated");
    } else {
        if (iprint > 0) {
            const std::string record = write_list({"Error 111, Gibbs Energy derivatives wrong"});
            unit_write_line(main_unit, record);
            unit_write_line(second_unit, record);
        }
        SET_ERROR(DERIVATIVE_TEST_CODE, "Gibbs Energy derivatives wrong");
    }
}

}  // namespace kv
