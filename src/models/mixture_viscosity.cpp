/*
 * Averages the species' working values with weights that sum to one, then exponentiates the
 * averages; the first loop builds the normaliser and rejects tiny F, so the second divides without
 * checks.
 */
#include "models/mixture_viscosity.h"

#include <cmath>

#include "frame/constants.h"

namespace kv {

namespace {

/// A weight or a weight sum at most this is none.
constexpr double EMPTY_SUM = 1.0e-10;
/// Above these the viscosity would overflow: undefined.
constexpr double MAX_EXPONENT = 230.0;
// exp(230) is about 1e100, so the two limits together hold exp(e) * 10^a to about 1e200, within a
// double.
constexpr double MAX_LOG10 = 100.0;

}  // namespace

double mixture_viscosity(int KINDS, int NSPK, int IFIRST, DataPool<const double> AMOUNT, DataPool<const double> A,
                         int POS_A, DataPool<const double> E, int POS_E, DataPool<const double> B, int POS_B,
                         DataPool<const double> F, int POS_F) {
    // With pos 5 and k 2 this reads slot 10, the second of the pair 9, 10.
    auto working = [](DataPool<const double> pool, int pos, int k) { return pool(pos + 2 * k + 1); };
    double sum = 0.0;
    for (int k = 0; k < NSPK; ++k) {
        const double f = working(F, POS_F, k);
        if (f < EMPTY_SUM) return UNDEFINED_MARK;
        sum += AMOUNT(IFIRST + k) / f;
    }
    // Also catches NSPK 0, where 0 <= 0 holds.
    if (sum <= NSPK * EMPTY_SUM) return UNDEFINED_MARK;
    double a = 0.0, e = 0.0, b = 0.0;
    for (int k = 0; k < NSPK; ++k) {
        const double w = AMOUNT(IFIRST + k) / (sum * working(F, POS_F, k));
        a += w * working(A, POS_A, k);
        e += w * working(E, POS_E, k);
        if (KINDS == 2) b += w * working(B, POS_B, k);
    }
    if (e > MAX_EXPONENT || a > MAX_LOG10) return UNDEFINED_MARK;
    return std::exp(e) * std::pow(10.0, a) * (KINDS == 2 ? std::exp(b) : 1.0);
}

}  // namespace kv
