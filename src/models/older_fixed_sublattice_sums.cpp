/*
 * Walks the constituent combinations of a sublattice phase and turns each one's energy into
 * contributions to G and to the partials by the amounts. Both sums step through the combinations
 * with the same odometer and read the data pools purely in sequence, so the caller's position
 * counters are shared state and the combination order must match the order of the stored data.
 * GSOLUS takes one value per combination, while GSLBTS lets GSOLBT work through one block per
 * combination and then applies the product rule.
 */
#include "models/older_fixed_sublattice_sums.h"

#include "models/solution_sums.h"

namespace kv {

namespace {

constexpr int MAX_SUBLATTICES = 5;

/// The first phase-local position of sublattice s (1-based).
int first_of(DataPool<const std::int32_t> offsets, int s) { return s == 1 ? 1 : offsets(s - 1) + 1; }

/// Steps the odometer C (sublattice 1 slowest) over the sublattices 1 .. S
/// other than SKIP; false after the last combination.
bool next_combination(int* c, DataPool<const std::int32_t> ks, int s_count, int skip) {
    // With KS = (2, 3) and no skip the order is (1,1), (1,2), (1,3), (2,1), (2,2), (2,3); a wheel
    // that overflows returns to 1 and carries to the sublattice before it.
    for (int s = s_count; s >= 1; --s) {
        if (s == skip) continue;
        if (++c[s] <= ks(s)) return true;
        c[s] = 1;
    }
    return false;
}

}  // namespace

void GSOLUS(double R, double T, int, int, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y,
            int, DataPool<double> YP, int& POS_VALUES, DataPool<const double> VALUES, int, int S, double E,
            DataPool<const double> A, DataPool<const std::int32_t> OFFSETS, int, double& G,
            DataPool<double> PARTIALS) {
    const int ns = S < MAX_SUBLATTICES ? S : MAX_SUBLATTICES;
    if (ns < 1 || KS(1) < 1) return;
    for (int s = 1; s <= ns; ++s)
        if (KS(s) < 1) return;
    const double rt = R * T;
    double sum = 0.0;
    int c[MAX_SUBLATTICES + 1];
    for (int s = 1; s <= ns; ++s) c[s] = 1;
    do {
        double t = VALUES(POS_VALUES++);
        for (int s = 1; s <= ns; ++s) {
            YP(s) = Y(first_of(OFFSETS, s) + c[s] - 1);
            t *= YP(s);
        }
        // The value has already been consumed, and continue still runs the loop condition, so the
        // odometer advances. Skipping here also keeps the division by Y(r) below away from a zero
        // fraction.
        if (t == 0.0) continue;
        sum += t;
        for (int u = 1; u <= ns; ++u) {
            const int first = first_of(OFFSETS, u);
            // Derivative of E t by any amount in sublattice u: E grows by 1 and every y there
            // shrinks by 1 / A(u). With E = 3 and A(u) = 1 the factor is -2; a member constituent
            // at y = 0.5 gains 3 / 0.5 = 6, giving 4.
            const double common = (t / rt) * (1.0 - E / A(u));
            for (int k = 1; k <= KS(u); ++k) {
                const int r = first + k - 1;
                double& slot = PARTIALS(IDX0 + r - 1);
                slot += common;
                if (k == c[u]) slot += (E / A(u)) * t / (rt * Y(r));
            }
        }
    } while (next_combination(c, KS, ns, 0));
    G += E * sum / rt;
}

void GSLBTS(double R, double T, int, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y, int,
            int COUNT_TEST, int S, DataPool<double> YP, DataPool<std::int32_t> IC, DataPool<const std::int32_t> OFFSETS,
            DataPool<double> WORK, DataPool<const double> V, DataPool<const double> A, double E, int, int PASSED_19,
            int PASSED_20, int PASSED_21, int& POS_CODES, int& POS_COUNTS, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> COUNTS, DataPool<const double> VALUES,
            int N, double& G, DataPool<double> PARTIALS) {
    const int ns = S < MAX_SUBLATTICES ? S : MAX_SUBLATTICES;
    double sigma = 0.0;
    if (CODES(POS_CODES++) != 0 && ns >= 1) {
        for (int s = 1; s <= ns; ++s) {
            int c[MAX_SUBLATTICES + 1];
            for (int u = 1; u <= ns; ++u) c[u] = 1;
            const int first_s = first_of(OFFSETS, s);
            do {
                double p = 1.0;
                for (int u = 1; u <= ns; ++u) {
                    if (u == s) {
                        YP(u) = 1.0;
                        continue;
                    }
                    IC(u) = c[u];
                    YP(u) = Y(first_of(OFFSETS, u) + c[u] - 1);
                    p *= YP(u);
                }
                for (int r = 1; r <= N; ++r) WORK(r) = 0.0;
                double q = 0.0;
                // Called even when p is 0, because it moves the three positions past this block.
                GSOLBT(R, T, COUNT_TEST, KS(s), first_s, 0, V, Y, PASSED_19, PASSED_20, PASSED_21, POS_CODES,
                       POS_COUNTS, POS_VALUES, CODES, COUNTS, VALUES, q, WORK);
                // The weights V are amounts, so q carries a factor A(s) that is divided out here.
                sigma += p * q / A(s);
                if (p == 0.0) continue;
                for (int u = 1; u <= ns; ++u) {
                    const int first = first_of(OFFSETS, u);
                    for (int k = 1; k <= KS(u); ++k) {
                        const int r = first + k - 1;
                        double& slot = PARTIALS(IDX0 + r - 1);
                        // Quotient rule for q / A(s); the branches below differentiate p instead.
                        if (u == s)
                            slot += E * p * (WORK(r) - q / A(s)) / A(s);
                        else if (k == c[u])
                            slot += E * p * q * (1.0 - Y(r)) / (Y(r) * A(u) * A(s));
                        else
                            slot -= E * p * q / (A(u) * A(s));
                    }
                }
            } while (next_combination(c, KS, ns, s));
        }
    }
    G += E * sigma;
    // The derivative of the factor E itself, equal for every constituent.
    for (int r = 1; r <= N; ++r) PARTIALS(IDX0 + r - 1) += sigma;
}

}  // namespace kv
