/*
 * Evaluates closed-form equations for water from temperature and pressure, with no data carried
 * between calls. SPVH2O gives the specific volume, and ERUEFR and DEBYE_HUCKEL_APHI both call it,
 * so its screen line and warning can also come out of those two. ERBRPI supplies the permittivity
 * to DEBYE_HUCKEL_APHI. DSPVDT and DERDT are the analytic derivatives of SPVH2O and ERBRPI and
 * repeat their coefficients, so a coefficient has to be changed in both functions of a pair.
 */
#include "models/water_properties.h"

#include <cmath>
#include <limits>

#include "datafile/reader_output.h"
#include "frame/error_store.h"

namespace kv {

namespace {

constexpr std::string_view TOO_HOT = "*** ERROR *** T IS TOO LARGE FOR GIVEN P";
/// K: the pole of the permittivity's temperature term.
constexpr double PERMITTIVITY_POLE = 182.89;

}  // namespace

double SPVH2O(const double& T, const double& P) {
    const double th = T / 647.3;
    const double b = P / 2.212e7;
    const double th2 = th * th, th3 = th * th2, th4 = th2 * th2, th6 = th4 * th2, th8 = th4 * th4;
    const double th11 = th8 * th3, th16 = th8 * th8, th18 = th2 * th16, th19 = th16 * th3, th20 = th4 * th16;
    const double y = 1.0 - 0.0005362162162 / th6 - 0.8438375405 * th2;
    double s = 1.72 * y * y - 0.14684556978 * th + 0.0995171774 * b;
    if (s < 0.0) {
        screen_line(free_form(TOO_HOT));
        SET_WARNING(WATER_VOLUME_WARNING_CODE, TOO_HOT);
        s = 0.0;
    }
    const double z = y + std::sqrt(s);
    // The floor takes over just below 423.15 K (0.65371543 * 647.3). Above that the tenth-power
    // term stays practically 0; without the floor the even power would make it grow again.
    const double d = std::fmax(0.65371543 - th, 2e-8);
    const double d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d10 = d8 * d2;
    const double c = 7.002753165 + b;
    const double c2 = c * c;
    // Some factors are products of the constants that DSPVDT names: 0.39720752 is A11 * a5, the
    // exponent is -5/17, 4.3480407e-8 is 2 * A18 and 3.924357216e-5 is 3 * A21.
    const double chi = 0.3972075236236885 * std::pow(z, -0.29411764705882354) - 0.02616571843 + 0.00152241179 * th +
                       0.02284279054 * th2 + 242.1647003 * d10 + 1.269716088e-10 / (1.15e-6 + th19) -
                       (2.074838328e-7 + 4.3480407e-8 * b + 3.3171314939999997e-9 * b * b) / (1.51e-5 + th11) -
                       12.93441934 * th18 * (0.14188 + th2) * (0.0002995284926 - 3.0 / (c2 * c2)) +
                       3.924357216e-5 * (0.204 - th) * b * b + 2.4190505352e-13 * b * b * b / th20;
    return 0.00317 * chi;
}

double DSPVDT(const double& T, const double& P) {
    constexpr double a1 = 0.8438375405, a2 = 0.0005362162162, a3 = 1.72, a4 = 0.07342278489, a5 = 0.0497585887,
                     a6 = 0.65371543, a7 = 1.15e-6, a8 = 1.51e-5, a9 = 0.14188, a10 = 7.002753165,
                     a11 = 0.0002995284926;
    constexpr double A11 = 7.982692717, A13 = 0.00152241179, A14 = 0.02284279054, A15 = 242.1647003,
                     A16 = 1.269716088e-10, A17 = 2.074838328e-7, A18 = 2.17402035e-8, A19 = 1.105710498e-9,
                     A20 = 12.93441934, A21 = 1.308119072e-5, A22 = 6.047626338e-14;
    const double th = T / 647.3;
    const double b = P / 2.212e7;
    const double y = 1.0 - a1 * th * th - a2 * std::pow(th, -6.0);
    const double dy = -2.0 * a1 * th + 6.0 * a2 * std::pow(th, -7.0);
    double r = a3 * y * y - 2.0 * a4 * th + 2.0 * a5 * b;
    if (r < 0.0) {
        screen_line(free_form(TOO_HOT));
        SET_WARNING(WATER_VOLUME_WARNING_CODE, TOO_HOT);
        // Not 0 as in SPVH2O, because dz divides by the root: sqrt(1e-30) is 1e-15, which keeps
        // the quotient finite.
        r = 1e-30;
    }
    const double z = y + std::sqrt(r);
    const double dz = dy + (a3 * y * dy - a4) / std::sqrt(r);
    const double gap = a6 - th;
    const double s = std::fmax(gap, 2e-8);
    const double p17 = A17 + 2.0 * A18 * b + 3.0 * A19 * b * b;
    const double dchi = -(5.0 / 17.0) * A11 * a5 * std::pow(z, -22.0 / 17.0) * dz + A13 + 2.0 * A14 * th -
                        10.0 * A15 * std::copysign(1.0, gap) * std::pow(s, 9.0) -
                        19.0 * A16 * std::pow(th, 18.0) / std::pow(a7 + std::pow(th, 19.0), 2.0) +
                        11.0 * std::pow(th, 10.0) * p17 / std::pow(a8 + std::pow(th, 11.0), 2.0) -
                        (a11 - 3.0 * std::pow(a10 + b, -4.0)) *
                            (18.0 * A20 * a9 * std::pow(th, 17.0) + 20.0 * A20 * std::pow(th, 19.0)) -
                        3.0 * A21 * b * b - 80.0 * A22 * b * b * b * std::pow(th, -21.0);
    // dchi is the derivative with respect to T / 647.3; the second division makes it one per
    // kelvin.
    return dchi * 0.00317 / 647.3;
}

// At 298.15 K and 1 bar, b is about 6740, c about 25, e1000 about 81.8 and ratio about 0.871,
// which gives 78.4. At 1000 bar the ratio is 1 and the result is e1000 itself.
double ERBRPI(const double& T, const double& P) {
    constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    // The negated comparison also catches a NaN temperature, which T <= PERMITTIVITY_POLE would
    // let through.
    if (!(T > PERMITTIVITY_POLE)) return NOT_A_NUMBER;
    const double b = 4214200.0 / T - 8032.5 + 2.1417 * T;
    const double c = 3115.9 / (T - PERMITTIVITY_POLE) - 2.0525;
    const double e1000 = 342.79 * std::exp(T * (9.469e-7 * T - 0.0050866));
    const double ratio = (b + P / 100000.0) / (b + 1000.0);
    if (!(ratio > 0.0)) return NOT_A_NUMBER;
    return e1000 + c * std::log(ratio);
}

double DERDT(const double& T, const double& P) {
    constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    if (!(T > PERMITTIVITY_POLE)) return NOT_A_NUMBER;
    const double b = 4214200.0 / T - 8032.5 + 2.1417 * T;
    const double db = 2.1417 - 4214200.0 / (T * T);
    const double c = 3115.9 / (T - PERMITTIVITY_POLE) - 2.0525;
    const double dc = -3115.9 / ((T - PERMITTIVITY_POLE) * (T - PERMITTIVITY_POLE));
    const double bar = P / 100000.0;
    const double ratio = (b + bar) / (b + 1000.0);
    if (!(ratio > 0.0)) return NOT_A_NUMBER;
    const double de1000 = 342.79 * std::exp(T * (9.469e-7 * T - 0.0050866)) * (2.0 * 9.469e-7 * T - 0.0050866);
    // Product rule on c * log(ratio); at 1000 bar both of its parts vanish and de1000 remains.
    return de1000 + dc * std::log(ratio) + c * db * (1.0 / (b + bar) - 1.0 / (b + 1000.0));
}

// A polynomial in the density relative to 1000 kg/m3. With tau and rho both 1 the terms are 1 +
// 7.626 + 131.218 - 64.700 + 3.569 = 78.71.
double ERUEFR(const double& T, const double& P) {
    const double tau = T / 298.15;
    const double rho = 1.0 / (1000.0 * SPVH2O(T, P));
    return 1.0 + 7.62571 * rho / tau + (244.003 / tau - 140.569 + 27.7841 * tau) * rho * rho +
           (-96.2805 / tau + 41.7909 * tau - 10.2099 * tau * tau) * rho * rho * rho +
           (-45.2059 / (tau * tau) + 84.6395 / tau - 35.8644) * rho * rho * rho * rho;
}

// A NaN from ERBRPI passes through the product and the root. With v = 0.001003 and e = 78.4 at
// 298.15 K the slope is about 0.39.
double DEBYE_HUCKEL_APHI(const double& T, const double& P) {
    const double v = SPVH2O(T, P);
    const double e = ERBRPI(T, P);
    const double et = e * T;
    return 44290.7596 / std::sqrt(v * et * et * et);
}

}  // namespace kv
