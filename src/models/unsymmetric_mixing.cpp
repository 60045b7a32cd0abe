/*
 * Computes the electrostatic mixing term and its slope in ionic strength from a Chebyshev series.
 * UNIPIT turns the ionic strength into one argument for each ion pairing, has CHEBAP evaluate all
 * three, and combines the values and derivatives. CHEBAP chooses a coefficient table by the size
 * of x and keeps nothing between calls.
 */
#include "models/unsymmetric_mixing.h"

#include <cmath>

namespace kv {

namespace {

constexpr int TERMS = 21;

/// Chebyshev coefficients a_0 .. a_20 for x <= 1 and for x > 1. Coefficient
/// a_8 of the second table is -0.000887171310131 (the series of J then
/// matches the integral; -0.0008887171310131 would not).
constexpr double LOW[TERMS] = {
    1.925154014814667,  -0.060076477753119, -0.029779077456514, -0.007299499690937, 0.000388260636404,
    0.000636874599598,  3.6583601823e-05,   -4.50369752e-05,    -4.53789571e-06,    2.937706971e-06,
    3.96566462e-07,     -2.02099617e-07,    -2.5267769e-08,     1.352261e-08,       1.229405e-09,
    -8.21969e-10,       -5.0847e-11,        4.6333e-11,         1.943e-12,          -2.563e-12,
    -1.0991e-11};
constexpr double HIGH[TERMS] = {
    0.628023320520852,  0.462762985338493,  0.150044637187895,  -0.028796057604906, -0.036552745910311,
    -0.001668087945272, 0.006519840398744,  0.001130378079086,  -0.000887171310131, -0.000242107641309,
    8.7294451594e-05,   3.4682122751e-05,   -4.583768938e-06,   -3.548684306e-06,   -2.5045388e-07,
    2.16991779e-07,     8.077957e-08,       4.558555e-09,       -6.944757e-09,      -2.849257e-09,
    2.37816e-10};

/// Below this ionic strength both terms are 0.
constexpr double MIN_IONIC_STRENGTH = 1e-17;
/// Added to x before the series, so that x = 0 takes a power.
constexpr double X_OFFSET = 1e-30;

}  // namespace

UnsymmetricJ CHEBAP(double X) {
    const double xp = X + X_OFFSET;
    double z = 0.0, dz = 0.0;
    const double* a = LOW;
    // z is twice the Chebyshev argument. It rises from about -2 at x = 0 to 2 at x = 1, where the
    // other branch also gives 40/9 - 22/9 = 2; dz is its derivative by x.
    if (xp <= 1.0) {
        z = 4.0 * std::pow(xp, 0.2) - 2.0;
        dz = 0.8 * std::pow(xp, -0.8);
    } else {
        z = (40.0 / 9.0) * std::pow(X, -0.1) - 22.0 / 9.0;
        dz = -(4.0 / 9.0) * std::pow(X, -1.1);
        a = HIGH;
    }
    // Clenshaw recurrence from the highest coefficient down, with d the derivative of b by z. The
    // two extra zero slots serve k = 20, which reads b[21] and b[22].
    double b[TERMS + 2] = {}, d[TERMS + 2] = {};
    for (int k = TERMS - 1; k >= 0; --k) {
        b[k] = z * b[k + 1] - b[k + 2] + a[k];
        d[k] = b[k + 1] + z * d[k + 1] - d[k + 2];
    }
    return {xp / 4.0 - 1.0 + (b[0] - b[2]) / 2.0, 0.25 + dz * (d[0] - d[2]) / 2.0};
}

void UNIPIT(double I, double ZI, double ZJ, double A, double& ETHETA, double& ETHETA_PRIME) {
    if (I < MIN_IONIC_STRENGTH) {
        ETHETA = 0.0;
        ETHETA_PRIME = 0.0;
        return;
    }
    const double x = 6.0 * A * std::sqrt(I);
    const double xii = ZI * ZI * x, xjj = ZJ * ZJ * x, xij = ZI * ZJ * x;
    const UnsymmetricJ ii = CHEBAP(xii), jj = CHEBAP(xjj), ij = CHEBAP(xij);
    const double zz = ZI * ZJ;
    ETHETA = zz * (ij.j - (ii.j + jj.j) / 2.0) / (4.0 * I);
    ETHETA_PRIME = zz *
                       ((xij + X_OFFSET) * ij.dj - ((xii + X_OFFSET) * ii.dj + (xjj + X_OFFSET) * jj.dj) / 2.0) /
                       (8.0 * I * I) -
                   ETHETA / I;
}

}  // namespace kv
