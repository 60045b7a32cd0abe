/*
 * Searches for the amounts of one or two free components at which as many equilibrium settings
 * reach their targets. It minimises nothing itself: a call either pins the free components and
 * asks the caller for a minimisation, or judges the amounts that came back and proposes the next
 * trial. One setting is solved by secant steps, two by a plane through three points. Trial and
 * evaluation calls must alternate, because the kept points, the step counter and the HAVE flags
 * carry the search from one call to the next.
 */
#include "minimiser/free_component_interpolation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

/// Relative tolerance of the fixed values, and its logarithmic form ln(1 + 1e-5).
constexpr double VALUE_TOLERANCE = 1e-5;
// Also applied to the log10 settings, where a difference of 1e-5 is about 2.3e-5 relative.
constexpr double LOG_TOLERANCE = 9.999950000398841e-6;
/// Guard of the denominators.
constexpr double DENOMINATOR_GUARD = 2.3e-16;
/// A trial moves at most this many steps from its reference point.
constexpr double STEP_REACH = 8.0;
constexpr double LN10 = 2.302585092994046;

const ACTIVE_SYSTEM& as() { return active_system(); }

void both_units(const std::string& line) {
    unit_write_line(RESULTS_FILE(), line);
    unit_write_line(calculation_conditions().CALC_SCREEN_UNIT, line);
}

bool listing() { return stage1_data().TRACE_LEVEL > 0; }

// True when A has the sign of B in the sense of the trials: a >= 0 with b
// >= 0, or a < 0 with b <= 0.
bool same_sign(double a, double b) { return (a >= 0.0 && b >= 0.0) || (a < 0.0 && b <= 0.0); }

// x := start + step with STEP multiplied by FACTOR until x has the sign of REF.
double signed_trial(double start, double& step, double factor, double ref) {
    // STEP is the caller's variable, so a shortened step stays in force for later trials. With
    // start 0.5, step -1, factor 0.125 and a positive REF, x goes from -0.5 to 0.375 and the step
    // becomes -0.125. A REF of 0 accepts either sign.
    double x = start + step;
    for (int guard = 0; !same_sign(x, ref) && guard < 2000; ++guard) {
        step *= factor;
        x = start + step;
    }
    return x;
}

// Moves a denominator near 0 away from it but keeps its sign, so that the secant step does not
// divide by 0; an exact 0 counts as positive.
double guarded(double q) {
    if (std::fabs(q) < DENOMINATOR_GUARD) return q < 0.0 ? -DENOMINATOR_GUARD : DENOMINATOR_GUARD;
    return q;
}

// The value, target and tolerance of setting I at the amounts Y.
struct Setting {
    double v = 0.0, t = 0.0, tol = 0.0;
};

Setting setting_value(int i, const double* Y) {
    // The mapped settings: FIX_TYPE = EQC_TYPE, FIX_PHASE = EQC_PHASE,
    // FIX_POS = EQC_INDEX, FIX_SPECIES = EQC_MODE, FIX_VALUE = EQC_TARGET.
    const ACTIVE_SYSTEM& a = as();
    const EQUILIB_CONSTRAINTS& e = equilib_constraints();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const auto ui = static_cast<std::size_t>(i);
    const int type = e.EQC_TYPE(ui), phase = e.EQC_PHASE(ui), pos = e.EQC_INDEX(ui);
    Setting r;
    r.t = e.EQC_TARGET(ui);
    int first = 1;
    // Species are numbered phase after phase, so the counts of the earlier phases give the first
    // index: counts 3 and 2 before phase 3 give first = 6.
    for (int k = 1; k < phase && k <= ACTIVE_SYSTEM::MAX_PHASES; ++k) first += a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
    const int count = phase >= 1 && phase <= ACTIVE_SYSTEM::MAX_PHASES ? a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(phase)) : 0;
    const auto y = [&](int s) { return s >= 1 && s <= ACTIVE_SYSTEM::MAX_SPECIES ? Y[s - 1] : 0.0; };
    double total = 0.0;
    for (int s = first; s < first + count; ++s) total += y(s);

    if (e.EQC_MODE(ui) < 0) {
        // A component of the phase: its mole fraction (type 6) or mass fraction.
        const int nc = std::min(a.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
        // Here pos is a component number, not a species position. Component totals of 1 and 3 in
        // the phase give the first one 1 / 4 = 0.25; for types other than 6 the totals are
        // weighted by molar mass first.
        double mine = 0.0, sum = 0.0;
        for (int k = 1; k <= nc; ++k) {
            double c = 0.0;
            for (int s = first; s < first + count; ++s)
                c += a.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(k)) * y(s);
            if (type != 6) c *= a.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(k));
            if (k == pos) mine = c;
            sum += c;
        }
        r.v = mine / sum;
        r.tol = VALUE_TOLERANCE;
        return r;
    }
    const int s = first + pos - 1;
    // The offset is added to the amount of the phase's first species, because map_species_settings
    // works with that amount less the bulk water.
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    auto molality = [&] { return WATER_MOLES_PER_KG * y(s) / (y(first) + bulkw); };
    auto pressure = [&] {
        // At given pressure the value is the mole fraction's share of it; otherwise it follows
        // from the ideal gas law at the given volume. Both are divided by the standard pressure.
        if (is_true(cc.PRESSURE_VOLUME_SWITCH)) return cc.CALC_PRESSURE * (y(s) / total) / STANDARD_PRESSURE;
        return y(s) * GAS_CONSTANT_VALUE * cc.CALC_TEMPERATURE / (STANDARD_PRESSURE * cc.CALC_GAS_VOLUME);
    };
    switch (type) {
        case 0: r.v = y(s); r.tol = VALUE_TOLERANCE; break;
        case 1: r.v = std::log(y(s)); r.tol = LOG_TOLERANCE; break;
        case 2: r.v = molality(); r.tol = VALUE_TOLERANCE; break;
        case 21: r.v = std::log(molality()); r.tol = LOG_TOLERANCE; break;
        case 22: r.v = std::log(molality()) / LN10; r.tol = LOG_TOLERANCE; break;
        case 3: r.v = std::log(y(s) / total); r.tol = LOG_TOLERANCE; break;
        case 31: r.v = std::log(y(s) / total) / LN10; r.tol = LOG_TOLERANCE; break;
        // An error of 1e-5 in the species amount shifts the fraction by about 1e-5 / total, so a
        // phase total of 2 gives a tolerance of 5e-6.
        case 4: r.v = y(s) / total; r.tol = VALUE_TOLERANCE / total; break;
        case 5: r.v = pressure(); r.tol = VALUE_TOLERANCE / total; break;
        case 51: r.v = std::log(pressure()); r.tol = LOG_TOLERANCE; break;
        default: r.v = std::log(pressure()) / LN10; r.tol = LOG_TOLERANCE; break;
    }
    return r;
}

// The phase comparison of the listing.
void compare_phases(const int* l1, const int* l2) {
    // Serves the listing only; the search does not depend on whether the phases changed between
    // trials.
    if (!listing()) return;
    const int p = std::min(as().NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
    for (int k = 1; k <= p; ++k) {
        const int f1 = l1[k - 1], f2 = l2[k - 1];
        if (f1 == 0 && f2 == 0) continue;
        both_units("");
        both_units(f1 == f2 ? " Phases same" : " Phases different");
        both_units(write_list({k, f1, f2}));
    }
}

// One point of the plane search.
struct Point {
    // x and z are the trial amounts of the two free components, a and b the values that settings 1
    // and 2 took there.
    double x, z, a, b;
};

}  // namespace

void KV_S1INTERP(const int& ICALL, int& IRESULT, const int&, const int&, const int&, const int&, int& ISTEP,
                 const int* IFREE, double* BL, double* BU, const int&, double& X1, double& X2, const int& INFORM,
                 int& INITPT, const double* Y, double* FREE_STEP, LOGICAL& HAVE2, LOGICAL& HAVE3,
                 const int* LPHASE1, const int* LPHASE2, const double&, double& XSTART1, double& XSTART2,
                 INTERPOLATION_MEMORY& m) {
    const int nfix = equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS;
    if (ICALL != INTERP_NEXT_TRIAL && ICALL != INTERP_EVALUATE) {
        HAVE2 = KV_FALSE;
        HAVE3 = KV_FALSE;
        // The start values are read from the lower bounds, and only on a starting call, because
        // each trial below overwrites those bounds.
        m.x1 = XSTART1 = X1 = BL[IFREE[0] - 1];
        if (nfix != 1) m.z1 = XSTART2 = X2 = BL[IFREE[1] - 1];
        ISTEP = 0;
    }
    if (ICALL != INTERP_EVALUATE) {
        // Counts requested minimisations, not calls. The evaluation relies on it: ISTEP == 1 means
        // that the start point itself has just been minimised.
        ++ISTEP;
        if (ISTEP > INTERP_MAX_TRIALS) {
            if (listing()) {
                both_units("");
                both_units(" ***FAIL*** too many iterations interpolating Stage 1");
            }
            IRESULT = INTERP_TOO_MANY_TRIALS;
            return;
        }
        if (nfix == 1 || nfix == 2) {
            // Equal lower and upper bounds hold a free component at its trial value during the
            // minimisation.
            BL[IFREE[0] - 1] = BU[IFREE[0] - 1] = X1;
            if (nfix == 2) BL[IFREE[1] - 1] = BU[IFREE[1] - 1] = X2;
        }
        IRESULT = INTERP_MINIMISE;
        return;
    }

    // Evaluation of the minimisation just made.
    if (INFORM != 0 && INFORM != 3 && INFORM != 6 && INFORM != 7) {
        if (listing()) {
            both_units("");
            both_units(" ***FAIL*** INFORM .NE. 0 during interpolation");
        }
        IRESULT = INTERP_FAILED;
        return;
    }
    if (INFORM != 0 && listing()) {
        both_units("");
        both_units(" WARNING, Stage1 INFORM =" + write_record("(I3)", {INFORM}));
    }
    INITPT = 4;
    const Setting s1 = setting_value(1, Y);
    const Setting s2 = nfix == 2 ? setting_value(2, Y) : Setting{};
    if (listing()) {
        if (nfix == 2) {
            both_units(" Compnt value 1   Compnt value 2      Soln1           Soln2      ");
            both_units(write_record("(1P,4E16.8)", {X1, X2, s1.v, s2.v}));
        } else {
            both_units(" Component value  Solution value  Target value");
            both_units(write_record("(1P,3E16.8)", {X1, s1.v, s1.t}));
        }
    }
    // Must run before X1 and X2 receive a new trial, since it stores them as the row amounts that
    // belong to the solution just evaluated.
    auto success = [&] {
        if (listing()) {
            both_units("");
            both_units(" Interpolation in Stage 1 successful");
        }
        IRESULT = INTERP_CONVERGED;
        ACTIVE_SYSTEM& a = active_system();
        a.ROW_AMOUNT(static_cast<std::size_t>(IFREE[0])) = X1;
        if (nfix == 2) a.ROW_AMOUNT(static_cast<std::size_t>(IFREE[1])) = X2;
    };

    if (nfix != 2) {
        const double a = s1.v, T = s1.t;
        // The first two evaluations only collect points for the secant; the target is tested from
        // the third on, even if an earlier point already meets it.
        if (ISTEP == 1) {
            m.a1 = a;
            m.x2 = signed_trial(XSTART1, FREE_STEP[0], 0.125, m.x1);
            X1 = m.x2;
            IRESULT = INTERP_TRIAL_READY;
            return;
        }
        compare_phases(LPHASE1, LPHASE2);
        if (!is_true(HAVE2)) {
            HAVE2 = KV_TRUE;
            m.a2 = a;
        } else {
            if (std::fabs(a - T) <= s1.tol) {
                success();
                return;
            }
            // Point 2 is the better of the kept pair. A trial no closer to the target takes the
            // place of point 1; a closer one becomes point 2 and pushes the old point 2 down. With
            // target 1 and a2 = 1.2, a value of 1.5 goes to point 1.
            if (std::fabs(a - T) >= std::fabs(m.a2 - T)) {
                m.x1 = m.x3;
                m.a1 = a;
            } else {
                m.x1 = m.x2;
                m.a1 = m.a2;
                m.x2 = m.x3;
                m.a2 = a;
            }
        }
        // The secant step from the two kept points, the better one second.
        double x = (m.a2 * m.x1 + (m.x2 - m.x1) * T - m.a1 * m.x2) / guarded(m.a2 - m.a1);
        // Exchanging the points does not alter x, as the secant formula is symmetric in them, but
        // the limits below and the next comparison need the better one second. For points (1, 2)
        // and (2, 4) with target 5, x is (4 + 5 - 4) / 2 = 2.5.
        if (std::fabs(m.a1 - T) < std::fabs(m.a2 - T)) {
            std::swap(m.x1, m.x2);
            std::swap(m.a1, m.a2);
        }
        const double reach = STEP_REACH * std::fabs(FREE_STEP[0]);
        // A step that hits the limit is cut and the step length doubled, so repeated long moves
        // speed up. With step 0.5 the reach is 4: from 2, a proposed 10 becomes 6 and the step
        // becomes 1.
        if (std::fabs(x - m.x2) > reach) {
            x = x > m.x2 ? m.x2 + reach : m.x2 - reach;
            FREE_STEP[0] *= 2.0;
        }
        // A trial that would change sign goes halfway to 0 instead: from 0.4, a proposed -0.1
        // becomes 0.2. x3 keeps the trial so that the next evaluation can pair it with its value.
        m.x3 = X1 = same_sign(x, m.x2) ? x : 0.5 * m.x2;
        IRESULT = INTERP_TRIAL_READY;
        return;
    }

    // Two settings: a plane through three trial points.
    const double Ta = s1.t, Tb = s2.t;
    auto deviation = [&](double a, double b) { return std::fabs(a - Ta) + std::fabs(b - Tb); };
    if (ISTEP == 1) {
        m.a1 = s1.v;
        m.b1 = s2.v;
        // The second trial moves only the first component and the third only the second one, so
        // with nonzero steps the three points form a triangle and define a plane.
        m.x2 = signed_trial(XSTART1, FREE_STEP[0], 0.5, m.x1);
        m.z2 = XSTART2;
        X1 = m.x2;
        X2 = m.z2;
        IRESULT = INTERP_TRIAL_READY;
        return;
    }
    compare_phases(LPHASE1, LPHASE2);
    if (!is_true(HAVE2)) {
        m.a2 = s1.v;
        m.b2 = s2.v;
        HAVE2 = KV_TRUE;
        m.x3 = XSTART1;
        m.z3 = signed_trial(XSTART2, FREE_STEP[1], 0.125, m.z1);
        X1 = m.x3;
        X2 = m.z3;
        IRESULT = INTERP_TRIAL_READY;
        return;
    }
    // Entry 0 is a filler that lets the indices match the point numbers. The stored values of
    // point 3 count only once HAVE3 is set; before that they are replaced by the ones just
    // evaluated.
    Point p[4] = {{}, {m.x1, m.z1, m.a1, m.b1}, {m.x2, m.z2, m.a2, m.b2}, {m.x3, m.z3, m.a3, m.b3}};
    if (!is_true(HAVE3)) {
        p[3].a = s1.v;
        p[3].b = s2.v;
        HAVE3 = KV_TRUE;
    } else {
        m.an = s1.v;
        m.bn = s2.v;
        // Both settings must meet their own tolerance at the same trial; a small sum of deviations
        // is not enough.
        if (std::fabs(s1.v - s1.t) <= s1.tol && std::fabs(s2.v - s2.t) <= s2.tol) {
            success();
            return;
        }
        const Point n{m.xn, m.zn, m.an, m.bn};
        const double d1 = deviation(p[1].a, p[1].b), d2 = deviation(p[2].a, p[2].b), d3 = deviation(p[3].a, p[3].b);
        // Replacing a point is refused for the remaining pair (A, B) when they
        // and N lie on one line of constant z or x, when A and B coincide, or
        // when N coincides with B.
        auto refused = [&](const Point& A, const Point& B) {
            return (A.z == B.z && B.z == n.z) || (A.x == B.x && B.x == n.x) || (A.x == B.x && A.z == B.z) ||
                   (n.x == B.x && n.z == B.z);
        };
        // The new point drives out the worst one, if the other two still make a usable triangle
        // with it. Deviations 5, 2, 3 replace point 1, and 1, 2, 3 replace point 3. If the
        // preferred pair is refused, the fallback is taken without a further test, so one point is
        // replaced in every case.
        int replace = 0;
        if (d2 < d1 && d3 < d1 && !refused(p[3], p[2])) {
            replace = 1;
        } else if (d3 >= d2) {
            replace = !refused(p[2], p[1]) ? 3 : (d2 > d1 ? 2 : 1);
        } else {
            replace = !refused(p[3], p[1]) ? 2 : (d3 > d1 ? 3 : 1);
        }
        p[replace] = n;
    }
    // The plane step through the three points.
    const Point &P1 = p[1], &P2 = p[2], &P3 = p[3];
    // D is the triangle's doubled area with a sign, and each setting is modelled as D v = A x + B
    // z + C. Keeping D as a factor avoids dividing by it. For points (0,0), (1,0), (0,1) with
    // first values 1, 2, 1 and second values 1, 1, 3, D is -1, and targets 1.5 and 2 give x = z =
    // 0.5.
    const double D = (P3.z - P2.z) * P1.x + (P1.z - P3.z) * P2.x + (P2.z - P1.z) * P3.x;
    auto coefficients = [&](double v1, double v2, double v3, double& A, double& B, double& C) {
        A = (P3.z - P2.z) * v1 + (P1.z - P3.z) * v2 + (P2.z - P1.z) * v3;
        B = (P2.x - P3.x) * v1 + (P3.x - P1.x) * v2 + (P1.x - P2.x) * v3;
        C = (P2.z * P3.x - P2.x * P3.z) * v1 + (P1.x * P3.z - P1.z * P3.x) * v2 + (P1.z * P2.x - P1.x * P2.z) * v3;
    };
    double Aa = 0, Ba = 0, Ca = 0, Ab = 0, Bb = 0, Cb = 0;
    coefficients(P1.a, P2.a, P3.a, Aa, Ba, Ca);
    coefficients(P1.b, P2.b, P3.b, Ab, Bb, Cb);
    double delta = Ab * Ba - Bb * Aa;
    // delta vanishes when both settings change in the same direction or the triangle is flat. The
    // guard then yields a very long step, which the limit below cuts back.
    if (std::fabs(delta) <= DENOMINATOR_GUARD) delta = delta < 0.0 ? -DENOMINATOR_GUARD : DENOMINATOR_GUARD;
    const double ra = Ta * D - Ca, rb = Tb * D - Cb;
    double x = (rb * Ba - ra * Bb) / delta;
    double z = (ra * Ab - rb * Aa) / delta;
    // The reference point: the stored point with the smallest deviation.
    const double d1 = deviation(P1.a, P1.b), d2 = deviation(P2.a, P2.b), d3 = deviation(P3.a, P3.b);
    const Point& r = d1 <= d2 && d1 <= d3 ? P1 : d2 <= d3 ? P2 : P3;
    auto limit = [&](double v, double ref, double& step) {
        const double reach = STEP_REACH * std::fabs(step);
        // Each component is limited on its own with its own step, so a cut can turn the direction
        // of the plane step as well as shorten it.
        if (std::fabs(v - ref) >= reach) {
            v = v > ref ? ref + reach : ref - reach;
            step *= 2.0;
        }
        // Zero counts as positive here, so a negative proposal from a reference of 0 gives 0.
        if (!((v >= 0.0 && ref >= 0.0) || (v < 0.0 && ref < 0.0))) v = 0.5 * ref;
        return v;
    };
    x = limit(x, r.x, FREE_STEP[0]);
    z = limit(z, r.z, FREE_STEP[1]);
    // The points are written back only now, after a possible replacement, so the memory holds the
    // same three points that produced this trial.
    m.x1 = P1.x, m.z1 = P1.z, m.a1 = P1.a, m.b1 = P1.b;
    m.x2 = P2.x, m.z2 = P2.z, m.a2 = P2.a, m.b2 = P2.b;
    m.x3 = P3.x, m.z3 = P3.z, m.a3 = P3.a, m.b3 = P3.b;
    // The trial is kept apart from the three points until its evaluation decides which of them it
    // replaces.
    m.xn = X1 = x;
    m.zn = X2 = z;
    IRESULT = INTERP_TRIAL_READY;
}

}  // namespace kv
