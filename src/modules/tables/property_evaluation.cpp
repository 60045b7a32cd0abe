/*
 * Evaluates thermodynamic functions in two stages that share a PROPERTY_WORK. TRANST merges the
 * heat capacity ranges of all substances into one list of breakpoints and summed coefficients;
 * CALTPX then has TERMOD integrate that list up to one temperature and derives the chosen
 * quantities from the increments. TRANST must run first, and again for each new pressure, because
 * the entropy sum contains the pressure term. The second stage only reads the work data, so
 * temperatures can be evaluated in any order.
 */
#include "modules/tables/property_evaluation.h"

#include <algorithm>
#include <cmath>

#include "database/text_parser.h"
#include "frame/units_dates.h"

namespace kv {

namespace {

/// The reference temperature of the data sets [K].
constexpr float T298 = 298.15f;
/// Gas constant [J/(mol K)] and R ln 10, the divisor of log10 K per kelvin.
constexpr float GAS_R = 8.31451f;
// Equals GAS_R x ln 10 (8.31451 x 2.302585 = 19.14487), so the two constants must change together.
constexpr float R_LN10 = 19.1448667566559f;
/// Transition rows lie this far below and above a transition [K].
constexpr float TRANSITION_OFFSET = 0.0005f;

}  // namespace

void SORTT(int COLUMN, int N, PROPERTY_WORK& WORK) {
    const int n = std::min(N, PROPERTY_WORK::MAX_ROWS);
    for (int pass = 1; pass <= n - 1; ++pass) {
        bool exchanged = false;
        for (int i = 1; i < n; ++i) {
            float& a = WORK.TEMPERATURES(i, COLUMN);
            float& b = WORK.TEMPERATURES(i + 1, COLUMN);
            // Equal neighbours stay in place, so duplicates do not prevent the early stop. A NaN
            // also passes this test and can cause exchanges in every pass; the limit on passes
            // still ends the sort.
            if (!(b > a) && b != a) {
                std::swap(a, b);
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
}

void TRANST(float P, int FIRST, int& LAST, PROPERTY_WORK& WORK, bool TRANSITION_ROWS) {
    (void)FIRST;
    const TABLES_MODULE& t = tables_module();
    const SUBSTANCE_DATASETS& d = t.DATA;
    const EQUATION_STATE& eq = equation_state();
    const int substances = std::min<int>(eq.TERM_COUNT, TABLES_MODULE::MAX_SUBSTANCES);
    // The coefficients are summed with += further down, so whatever an earlier pressure left must
    // be cleared; the targets in column 2 stay.
    WORK.POINTER.fill(0);
    for (int k = 1; k <= PROPERTY_WORK::MAX_MERGED; ++k)
        for (int c = 1; c <= 5; ++c) WORK.RC(k, c) = 0.0f;
    for (int r = 1; r <= PROPERTY_WORK::MAX_ROWS; ++r) WORK.TEMPERATURES(r, 1) = 0.0f;

    int last = std::clamp(LAST, 0, PROPERTY_WORK::MAX_ROWS);
    const float t_end = last >= 1 ? WORK.TEMPERATURES(last, 2) : 0.0f;
    int n = 0;
    int added = 0;
    for (int j = 1; j <= substances; ++j) {
        for (int r = d.RANGE_START(j); r < d.RANGE_START(j) + d.RANGE_COUNT(j); ++r) {
            if (r < 1 || r > SUBSTANCE_DATASETS::MAX_RANGE_ROWS) break;
            const float top = d.RANGES(r, 5);
            // Leaving the loop here relies on each substance's ranges ascending in temperature.
            if (top > t_end) break;
            // Stops at 201 breakpoints, so that the range above the last one still has a row in
            // RC, the 202nd.
            if (n + 1 < PROPERTY_WORK::MAX_MERGED) WORK.TEMPERATURES(++n, 1) = top;
            // A transition at 500 K adds the rows 499.9995 and 500.0005, so a table or curve shows
            // the values on both sides of the step. The pair is added only if both rows fit.
            if (TRANSITION_ROWS && top >= T298 && std::fabs(d.RANGES(r, 6)) > 0.0f &&
                last + added + 2 <= PROPERTY_WORK::MAX_ROWS) {
                WORK.TEMPERATURES(last + added + 1, 2) = top - TRANSITION_OFFSET;
                WORK.TEMPERATURES(last + added + 2, 2) = top + TRANSITION_OFFSET;
                added += 2;
            }
        }
    }
    if (n != 1) SORTT(1, n, WORK);
    if (TRANSITION_ROWS) {
        last += added;
        if (last != 1) SORTT(2, last, WORK);
    }
    // The sentinel is taken after the sort, so it lies above the added rows too.
    WORK.TEMPERATURES(n + 1, 1) = (last >= 1 ? WORK.TEMPERATURES(last, 2) : 0.0f) + 0.1f;

    for (int k = 1; k <= n + 1; ++k) {
        for (int j = 1; j <= substances; ++j) {
            const int r = d.RANGE_START(j) + WORK.POINTER(j);
            if (r < 1 || r > SUBSTANCE_DATASETS::MAX_RANGE_ROWS) continue;
            const float nu = static_cast<float>(eq.COEFFICIENT(j));
            for (int c = 1; c <= 4; ++c) WORK.RC(k, c) += nu * d.RANGES(r, c);
            // With range ends 400 and 900 for A, 600 and 1000 for B, and a last target of 800, the
            // breakpoints are 400 and 600 and the sums are A1+B1, A2+B1, A2+B2. The exact
            // comparison works because column 1 holds copies of these same floats. A substance's
            // last range is never left, so it also serves above its end, and its transition
            // enthalpy is not added.
            if (d.RANGES(r, 5) == WORK.TEMPERATURES(k, 1) && WORK.POINTER(j) + 2 <= d.RANGE_COUNT(j)) {
                WORK.RC(k, 5) += nu * d.RANGES(r, 6);
                ++WORK.POINTER(j);
            }
        }
    }
    WORK.SUM_DFH = WORK.SUM_H0 = WORK.SUM_S = 0.0f;
    for (int j = 1; j <= substances; ++j) {
        const float nu = static_cast<float>(eq.COEFFICIENT(j));
        // P must be positive for a gas; ten times 101325 Pa lowers its entropy by 19.14 J/(mol K).
        const float g = eq.LABEL_TYPE(j) == LABEL_GAS ? GAS_R * std::log(P / 101325.0f) : 0.0f;
        WORK.SUM_DFH += nu * d.H2(j);
        WORK.SUM_H0 += nu * d.H1(j);
        WORK.SUM_S += nu * (d.H3(j) - g);
    }
    WORK.BREAKPOINT_COUNT = n;
    LAST = last;
}

void TERMOD(float T, const PROPERTY_WORK& WORK, float& DH, float& DS, float& CP) {
    DH = DS = CP = 0.0f;
    const int n = WORK.BREAKPOINT_COUNT;
    float previous = T298;
    // With breakpoints 200 and 500 and T = 600, the first pass adds nothing, the second integrates
    // 298.15 to 500 and adds the transition, the third integrates 500 to 600 and returns. At T =
    // 500 the third pass has zero width and only sets CP. Two equal breakpoints likewise give a
    // pass of zero width.
    for (int b = 1; b <= n + 1; ++b) {
        // The range above the last breakpoint runs on to any target.
        const bool at_break = b <= n && WORK.TEMPERATURES(b, 1) <= T;
        const float t = at_break ? WORK.TEMPERATURES(b, 1) : T;
        if (t >= T298) {
            const float w = std::max(T298, previous);
            const float a = WORK.RC(b, 1), bb = WORK.RC(b, 2), c = WORK.RC(b, 3), d = WORK.RC(b, 4);
            CP = a + bb * t + c * t * t + d / (t * t);
            // DS and DH are the closed integrals of Cp/T and Cp from w to t, and must change with
            // the Cp formula above.
            DS += a * std::log(t / w) + bb * (t - w) + c * (t * t - w * w) / 2.0f +
                  d * (1.0f / (w * w) - 1.0f / (t * t)) / 2.0f;
            DH += a * (t - w) + bb * (t * t - w * w) / 2.0f + c * (t * t * t - w * w * w) / 3.0f +
                  d * (1.0f / w - 1.0f / t);
            if (at_break) {
                // A transition of 5000 J/mol at 500 K adds 10 J/(mol K).
                DS += WORK.RC(b, 5) / t;
                DH += WORK.RC(b, 5);
            }
        }
        if (!at_break) return;
        previous = t;
    }
}

void CALTPX(float T, float P, QUANTITY_VALUES& VALUES, int ROW, const PROPERTY_WORK& WORK, bool PLOT) {
    (void)ROW;
    const TABLES_MODULE& t = tables_module();
    const float f = energy_factor();
    float dh = 0.0f, ds = 0.0f, cp = 0.0f;
    TERMOD(T, WORK, dh, ds, cp);
    const float s = WORK.SUM_S + ds;
    const float h = WORK.SUM_DFH + dh;
    const float h0t = WORK.SUM_H0 + dh;

    int quantities[PROPERTY_WORK::MAX_QUANTITIES] = {};
    int count = 0;
    if (PLOT) {
        quantities[count++] = t.PLOT_X_QUANTITY;
        quantities[count++] = t.PLOT_Y_QUANTITY;
    } else {
        count = std::min(t.TABLE_COLUMN_COUNT, static_cast<std::int32_t>(PROPERTY_WORK::MAX_QUANTITIES));
        for (int c = 1; c <= count; ++c) quantities[c - 1] = t.TABLE_COLUMNS(c).QUANTITY;
    }
    for (int c = 1; c <= count; ++c) {
        const int q = quantities[c - 1];
        float v = 0.0f;
        switch (q) {
            case QUANTITY_T: v = USRT(T); break;
            case QUANTITY_P: v = USRP(P); break;
            // This is -G / (R T ln 10), with G formed as in QUANTITY_G.
            case QUANTITY_LOG_K: v = -(dh - T * s + WORK.SUM_DFH) / (T * R_LN10); break;
            case QUANTITY_FEF_0: v = s - h0t / T; break;
            case QUANTITY_FEF_298: v = s - dh / T; break;
            case QUANTITY_G: v = WORK.SUM_DFH + dh - T * s; break;
            case QUANTITY_H: v = h; break;
            case QUANTITY_S: v = s; break;
            case QUANTITY_CP: v = cp; break;
            case QUANTITY_G_H0: v = h0t - T * s; break;
            case QUANTITY_G_H298: v = dh - T * s; break;
            case QUANTITY_H_H0: v = h0t; break;
            case QUANTITY_H_H298: v = dh; break;
            default: v = 0.0f; break;
        }
        // Rests on the numeric order of the quantity constants: those below QUANTITY_FEF_0, such
        // as log K, are not energies and stay undivided.
        if (q >= QUANTITY_FEF_0) v /= f;
        VALUES(c) = v;
    }
}

}  // namespace kv
