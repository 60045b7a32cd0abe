// The Gibbs energies of pure Pb and Sn, written out by hand from the
// FUNCTION statements of the published file pbsn.tdb (J/mol, T in K), for
// the tests that check the values a database or a system data file carries.
#pragma once

#include <cmath>

namespace kv::test::pbsn {

inline double lnT(double t) { return std::log(t); }

inline double ghserpb(double t) {
    if (t <= 600.65)
        return -7650.085 + 101.715188 * t - 24.5242231 * t * lnT(t) - 3.65895E-3 * t * t - 0.24395E-6 * t * t * t;
    if (t <= 1200.0)
        return -10531.115 + 154.258155 * t - 32.4913959 * t * lnT(t) + 1.54613E-3 * t * t +
               805.644E23 * std::pow(t, -9);
    return 4157.596 + 53.154045 * t - 18.9640637 * t * lnT(t) - 2.882943E-3 * t * t + 0.098144E-6 * t * t * t -
           2696755 / t + 805.644E23 * std::pow(t, -9);
}
inline double gpbliq(double t) {
    if (t <= 600.65) return 4672.157 - 7.750257 * t - 6.0144E-19 * std::pow(t, 7) + ghserpb(t);
    return 4853.112 - 8.066587 * t - 8.05644E25 * std::pow(t, -9) + ghserpb(t);
}
inline double gpbbct(double t) { return 489 + 3.52 * t + ghserpb(t); }
inline double ghsersn(double t) {
    if (t <= 250.0)
        return -7958.517 + 122.750027 * t - 25.858 * t * lnT(t) + 5.1185E-04 * t * t - 3.192767E-06 * t * t * t +
               18440 / t;
    if (t <= 505.08)
        return -5855.135 + 65.427891 * t - 15.961 * t * lnT(t) - .0188702 * t * t + 3.121167E-06 * t * t * t -
               61960 / t;
    if (t <= 800.0)
        return 2524.724 + 3.989845 * t - 8.2590486 * t * lnT(t) - .016814429 * t * t + 2.623131E-06 * t * t * t -
               1081244 / t - 1.2307E+25 * std::pow(t, -9);
    return -8256.959 + 138.981456 * t - 28.4512 * t * lnT(t) - 1.2307E+25 * std::pow(t, -9);
}
inline double gsnliq(double t) {
    if (t <= 505.06) return 7104.222 - 14.09088 * t + 1.49316649E-18 * std::pow(t, 7) + ghsersn(t);
    return 6970.705 - 13.813302 * t + 1.24912E+25 * std::pow(t, -9) + ghsersn(t);
}
inline double gsnfcc(double t) { return 4150 - 5.2 * t + ghsersn(t); }

}  // namespace kv::test::pbsn
