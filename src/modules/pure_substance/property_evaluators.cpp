/*
 * Builds G, H, S and Cp of one entry as a sum of a polynomial, a pressure and a magnetic
 * contribution, where the entry's extra code decides which of the last two are added. The
 * contributions fill all four quantities together from the derivatives of one G, so the sums stay
 * consistent with each other. GIBBS, ENTH, ENTRO and CP run that whole sum and return one member,
 * while CALTH first looks up the range and hands out the four from a single evaluation. The volume
 * functions go straight to the pressure model and need no range.
 */
#include "modules/pure_substance/property_evaluators.h"

#include <cmath>

#include "frame/constants.h"

namespace kv {

namespace {

/// The magnetic constants in the single-precision form the model uses:
/// 518/1125, 11692/15975, 474/497 and 948/497.
constexpr double MAG_D0 = 0.46044445037841797;
constexpr double MAG_D1 = 0.7318935990333557;
constexpr double MAG_K = 0.953722357749939;
constexpr double MAG_TWO_K = 1.907444715499878;
/// Stands for a critical temperature of 0.
constexpr double SMALLEST_TC = 1.0e-6;
/// The structure factor 0.28 (bcc) for which an antiferromagnetic Tc and
/// beta are divided by -3 rather than negated.
constexpr double BCC_STRUCTURE_FACTOR = 0.28;

// One contribution, or the sum of several. The zero defaults matter: a contribution that does not
// apply is returned untouched and adds nothing.
struct Functions {
    double g = 0.0, h = 0.0, s = 0.0, cp = 0.0;
    void add(const Functions& o) {
        g += o.g;
        h += o.h;
        s += o.s;
        cp += o.cp;
    }
};

bool has_pressure_terms(std::int32_t code) { return code == UNARY_EXTRA_PRESSURE || code == UNARY_EXTRA_BOTH; }
bool has_magnetic_terms(std::int32_t code) { return code == UNARY_EXTRA_MAGNETIC || code == UNARY_EXTRA_BOTH; }

// Adds the terms of range r one by one, with H, S and Cp differentiated by hand. For c = 0.001 and
// power 2 at T = 1000, G is 1000, S is -2, Cp is -2 and H is -1000, which equals G + T S.
Functions polynomial(const PURE_SUBSTANCE_DATA& D, int r, int n, double T) {
    Functions f;
    const auto rr = static_cast<std::size_t>(r), nn = static_cast<std::size_t>(n);
    const int terms = D.UNA_NTERM(rr, nn);
    for (int t = 1; t <= terms && t <= MAX_UNARY_TERMS; ++t) {
        const auto tt = static_cast<std::size_t>(t);
        const double c = D.UNA_COEF(rr, tt, nn);
        const float p = D.UNA_POWER(rr, tt, nn);
        // This power is a marker for c T ln T and must be caught before the general branch, which
        // would raise T to it.
        if (p == T_LN_T_POWER) {
            const double lnT = std::log(T);
            f.g += c * T * lnT;
            f.h -= c * T;
            f.s -= c * (lnT + 1.0);
            f.cp -= c;
        } else if (p == 0.0f) {
            f.g += c;
            f.h += c;
        } else if (p == 1.0f) {
            // A term linear in T cancels out of H and has no second derivative, so H and Cp get
            // nothing.
            f.g += c * T;
            f.s -= c;
        } else {
            const double pw = p;
            const double Tp = std::pow(T, pw);
            const double Tp1 = std::pow(T, pw - 1.0);
            f.g += c * Tp;
            f.h += (1.0 - pw) * c * Tp;
            f.s -= pw * c * Tp1;
            f.cp -= pw * (pw - 1.0) * c * Tp1;
        }
    }
    return f;
}

/// The pressure model of entry N at T.
struct PressureModel {
    double v = 0.0;       // V(T), the volume at zero pressure
    double alpha = 0.0;   // d ln V(T) / dT
    double dalpha = 0.0;  // its derivative
    // kappa(T) with its first and second T derivatives, which S and Cp of the pressure term need.
    double kappa = 0.0, dkappa = 0.0, d2kappa = 0.0;
    double nm = 0.0;
};

PressureModel pressure_model(const PURE_SUBSTANCE_DATA& D, int n, double T) {
    const auto nn = static_cast<std::size_t>(n);
    auto w = [&](int slot) { return D.UNA_PTERM(static_cast<std::size_t>(slot), nn); };
    const double a0 = w(PTERM_A0), a1 = w(PTERM_A1), a2 = w(PTERM_A2), a3 = w(PTERM_A3);
    const double k0 = w(PTERM_K0), k1 = w(PTERM_K1), k2 = w(PTERM_K2);
    PressureModel m;
    // A(T) is the integral of alpha, so the lines for alpha and dalpha must change with it. T must
    // not be 0 because of the a3 terms.
    const double A = a0 * T + a1 * T * T / 2.0 + a2 * T * T * T / 3.0 + a3 / T;
    m.v = w(PTERM_V0) * std::exp(A);
    m.alpha = a0 + a1 * T + a2 * T * T - a3 / (T * T);
    m.dalpha = a1 + 2.0 * a2 * T + 2.0 * a3 / (T * T * T);
    m.kappa = k0 + k1 * T + k2 * T * T;
    m.dkappa = k1 + 2.0 * k2 * T;
    m.d2kappa = 2.0 * k2;
    m.nm = w(PTERM_NM);
    return m;
}

/// The Murnaghan form needs kappa (nM - 1) > 0; the linear form V(T) P
/// serves otherwise (also nM = 1, where the Murnaghan forms divide by 0).
bool murnaghan(const PressureModel& m) { return m.kappa * (m.nm - 1.0) > 0.0; }

// With nM = 4, kappa = 1E-11 and P = 1E10, X is 1.4, Y about 0.287 and q 3E-11, so G is about
// 9.57E9 V against 1E10 V in the linear form. At P = 0 Y vanishes and the four results are 0.
Functions pressure_terms(const PURE_SUBSTANCE_DATA& D, int n, double T, double P) {
    const PressureModel m = pressure_model(D, n, T);
    Functions f;
    const double V = m.v, al = m.alpha;
    if (!murnaghan(m)) {
        f.g = V * P;
        f.h = V * (1.0 - T * al) * P;
        f.s = -al * V * P;
        f.cp = -T * P * V * (m.dalpha + al * al);
        return f;
    }
    const double k = m.kappa, k1 = m.dkappa, k2 = m.d2kappa, nm = m.nm;
    const double X = 1.0 + nm * k * P;
    const double Xm = std::pow(X, -1.0 / nm);        // X^(-1/nM)
    const double Y = std::pow(X, 1.0 - 1.0 / nm) - 1.0;
    const double q = k * (nm - 1.0);                  // kappa (nM - 1)
    f.g = V * Y / q;
    // The three parts of -dG/dT come from the T dependence of V, of X inside Y, and of kappa in
    // the divisor q.
    f.s = -al * V * Y / q - V * k1 * P * Xm / k + V * k1 * Y / (q * k);
    f.h = V * (1.0 - T * al) * Y / q - T * V * k1 * P * Xm / k + T * V * k1 * Y / (q * k);
    // d2G/dT2 by the product rule on V and Y/q: V'' times Y/q, twice V' times (Y/q)', then V times
    // (Y/q)''.
    const double sum = (m.dalpha + al * al) * V * Y / q + 2.0 * al * V * (P * k1 * Xm / k - Y * k1 / (q * k)) +
                       V * (P * k2 * Xm / k - P * P * k1 * k1 * Xm / (X * k) - 2.0 * P * k1 * k1 * Xm / (k * k) -
                            Y * k2 / (q * k) + 2.0 * Y * k1 * k1 / (q * k * k));
    f.cp = -T * sum;
    return f;
}

Functions magnetic_terms(const PURE_SUBSTANCE_DATA& D, int n, double T) {
    const auto nn = static_cast<std::size_t>(n);
    const double p = D.UNA_PMAG(nn);
    Functions f;
    // A structure factor of 0 (none given) means no magnetic contribution.
    if (p == 0.0) return f;
    double tc = D.UNA_TC(nn), beta = D.UNA_BETA(nn);
    // A negative Tc marks an antiferromagnetic entry. Tc and beta are converted together: for the
    // bcc factor, -300 and -1.2 become 100 and 0.4.
    if (tc < 0.0) {
        if (p == BCC_STRUCTURE_FACTOR) {
            tc /= -3.0;
            beta /= -3.0;
        } else {
            tc = -tc;
            beta = -beta;
        }
    } else if (tc == 0.0) {
        // Keeps tau finite: T = 1000 gives tau = 1E9, whose powers of -5 and below make the
        // contribution vanish.
        tc = SMALLEST_TC;
    }
    const double tau = T / tc;
    const double inv = 1.0 / p - 1.0;
    const double d = MAG_D0 + MAG_D1 * inv;
    const double k = MAG_K * inv;
    double g, h, s, c;
    if (tau <= 1.0) {
        const double t3 = tau * tau * tau, t9 = t3 * t3 * t3, t15 = t9 * t3 * t3;
        // T times this term is constant in T, so it enters g and h but drops out of s and c.
        const double first = 79.0 / (140.0 * p * tau);
        g = 1.0 - (first + k * (t3 / 6.0 + t9 / 135.0 + t15 / 600.0)) / d;
        h = (-first + k * (t3 / 2.0 + t9 / 15.0 + t15 / 40.0)) / d;
        s = 1.0 - k * (2.0 * t3 / 3.0 + 2.0 * t9 / 27.0 + 2.0 * t15 / 75.0) / d;
        c = MAG_TWO_K * inv * (t3 + t9 / 3.0 + t15 / 5.0) / d;
    } else {
        // Above Tc the series fades quickly: tau = 2 gives t5 = 0.03125, and the later terms
        // hardly count.
        const double t5 = std::pow(tau, -5.0), t15 = t5 * t5 * t5, t25 = t15 * t5 * t5;
        g = -(t5 / 10.0 + t15 / 315.0 + t25 / 1500.0) / d;
        h = -(t5 / 2.0 + t15 / 21.0 + t25 / 60.0) / d;
        s = (2.0 * t5 / 5.0 + 2.0 * t15 / 45.0 + 2.0 * t25 / 125.0) / d;
        c = 2.0 * (t5 + t15 / 3.0 + t25 / 5.0) / d;
    }
    // beta = 0 makes this factor 0 and with it the whole contribution; beta must stay above -1.
    const double rl = GAS_CONSTANT_VALUE * std::log(beta + 1.0);
    f.g = rl * T * g;
    f.h = rl * T * h;
    // s holds the T derivative of G, hence the sign change here, while c already has the sign of
    // Cp.
    f.s = -rl * s;
    f.cp = rl * c;
    return f;
}

Functions evaluate(const PURE_SUBSTANCE_DATA& D, int r, int n, double T, double P) {
    Functions f = polynomial(D, r, n, T);
    const std::int32_t code = D.UNA_EXTRA_CODE(static_cast<std::size_t>(n));
    if (has_pressure_terms(code)) f.add(pressure_terms(D, n, T, P));
    if (has_magnetic_terms(code)) f.add(magnetic_terms(D, n, T));
    return f;
}

}  // namespace

double GIBBS(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P) { return evaluate(D, R, N, T, P).g; }
double ENTH(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P) { return evaluate(D, R, N, T, P).h; }
double ENTRO(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P) { return evaluate(D, R, N, T, P).s; }
double CP(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P) { return evaluate(D, R, N, T, P).cp; }

double UNAVOL(const PURE_SUBSTANCE_DATA& D, int N, double T, double P) {
    if (!has_pressure_terms(D.UNA_EXTRA_CODE(static_cast<std::size_t>(N)))) return 0.0;
    const PressureModel m = pressure_model(D, N, T);
    // Tests kappa alone, as nothing here divides by nM - 1: nM = 1 gives V / (1 + kappa P). The
    // negated test also sends a NaN kappa to the zero-pressure volume.
    if (!(m.kappa > 0.0)) return m.v;
    return m.v * std::pow(1.0 + m.nm * m.kappa * P, -1.0 / m.nm);
}

double UNCOMP(const PURE_SUBSTANCE_DATA& D, int N, double T, double P) {
    if (!has_pressure_terms(D.UNA_EXTRA_CODE(static_cast<std::size_t>(N)))) return 0.0;
    const PressureModel m = pressure_model(D, N, T);
    // This is -(1/V) dV/dP of the Murnaghan volume; kappa = 1E-11 with X = 1.4 gives about
    // 7.1E-12.
    return m.kappa / (1.0 + m.nm * m.kappa * P);
}

double UNAEXP(const PURE_SUBSTANCE_DATA& D, int N, double T, double P) {
    if (!has_pressure_terms(D.UNA_EXTRA_CODE(static_cast<std::size_t>(N)))) return 0.0;
    const PressureModel m = pressure_model(D, N, T);
    if (!(m.kappa > 0.0)) return m.alpha;
    return m.alpha - P * m.dkappa / (1.0 + m.nm * m.kappa * P);
}

void CALTH(const PURE_SUBSTANCE_DATA& D, int& RANGE, int N, double T, double P, double& G, double& H, double& S,
           double& CPV) {
    const auto nn = static_cast<std::size_t>(N);
    const int ranges = D.UNA_NRANGE(nn);
    for (int r = 1; r <= ranges && r <= MAX_UNARY_RANGES; ++r) {
        const auto rr = static_cast<std::size_t>(r);
        if (D.UNA_TLOW(rr, nn) <= T && T <= D.UNA_THIGH(rr, nn)) {
            RANGE = r;
            const Functions f = evaluate(D, r, N, T, P);
            G = f.g;
            H = f.h;
            S = f.s;
            CPV = f.cp;
            return;
        }
    }
    // One past the last range is the signal for no range, which callers detect by comparing RANGE
    // with UNA_NRANGE.
    RANGE = ranges + 1;
}

}  // namespace kv
