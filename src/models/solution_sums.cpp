/*
 * Sums the Gibbs energy of a solution phase and the partial values of its species. GSLBT4 and
 * GSOL4 hand over to the newer sums; the others walk the older layout with older_pair and
 * older_triple and close with older_finish. GSOL forms the reference part and leaves the excess to
 * GSOLBT, while GSLBT2 adds an excess alone. The cursors belong to the caller and move in stored
 * order, so the order of the loops is part of the data layout.
 */
#include "models/solution_sums.h"

#include "models/newer_solution_sums.h"

#include "models/older_excess_support.h"

namespace kv {

using namespace older_excess;
using namespace newer_sums;

// One species has no partner to interact with, so the call returns with both cursors unmoved.
// FIRST_SPECIES is 1-based and the sums take raw pointers: a phase starting at species 5 begins at
// p + 4.
void GSLBT4(int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS, int, int, int, int& POS_LIST,
            int& POS_VALUES, int STRIDE, DataPool<const std::int32_t> LIST, DataPool<const double> VALUES,
            double& G_SUM, DataPool<double> PARTIALS) {
    if (NSPEC_PHASE <= 1) return;
    newer_excess(NSPEC_PHASE, FRACTIONS.p + (FIRST_SPECIES - 1), PARTIALS.p + (FIRST_SPECIES - 1), LIST.p, POS_LIST,
                 VALUES.p, POS_VALUES, STRIDE, G_SUM);
}

// There is no early return for one species here, because the reference part applies to a pure
// phase as well.
void GSOL4(int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS, int, int, int, int& POS_LIST,
           int& POS_VALUES, DataPool<const std::int32_t> LIST, DataPool<const double> VALUES, double& G_SUM,
           DataPool<double> PARTIALS) {
    newer_reference_and_excess(NSPEC_PHASE, FRACTIONS.p + (FIRST_SPECIES - 1), PARTIALS.p + (FIRST_SPECIES - 1),
                               LIST.p, POS_LIST, VALUES.p, POS_VALUES, G_SUM);
}


// For n = 3 the pair codes come as (1,2), (1,3), (2,3), followed by one triple code. That code is
// read for n = 2 too, although no triple can then be formed.
void GSOLBT(double R, double T, int COUNT_TEST, int N, int FIRST, int, DataPool<const double> W,
            DataPool<const double> X, int, int, int, int& POS_CODES, int& POS_COUNTS, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> COUNTS, DataPool<const double> VALUES,
            double& G, DataPool<double> P) {
    const int n = N;
    if (n <= 1) return;
    const int f = FIRST - 1;
    OlderExcess e;
    auto next = [&] { return VALUES(POS_VALUES++); };
    // With COUNT_TEST 0 a term counts as present and COUNTS is not touched. Otherwise one entry is
    // used per term asked about, and a 0 skips the term without reading its values.
    auto present = [&] { return COUNT_TEST == 0 || COUNTS(POS_COUNTS++) != 0; };
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int m = CODES(POS_CODES++);
            if (m == 0) continue;
            if (!present()) continue;
            older_pair(f + i, f + j, m, W, X, P, e, next);
        }
    const int t = CODES(POS_CODES++);
    const bool one_value = t == 1 || t == 3;
    auto triple = [&](int i, int j, int k) {
        if (!present()) return;
        older_triple(f + i, f + j, f + k, one_value, W, X, P, e, next);
    };
    // Codes 1 and 2 cover every triple, for n = 4 (1,2,3), (1,2,4), (1,3,4), (2,3,4); 3 and 4 take
    // a counted list from COUNTS.
    if (t == 1 || t == 2) {
        for (int i = 1; i <= n - 2; ++i)
            for (int j = i + 1; j <= n - 1; ++j)
                for (int k = j + 1; k <= n; ++k) triple(i, j, k);
    } else if (t == 3 || t == 4) {
        const int listed = COUNTS(POS_COUNTS++);
        for (int l = 1; l <= listed; ++l) {
            const int i = COUNTS(POS_COUNTS), j = COUNTS(POS_COUNTS + 1), k = COUNTS(POS_COUNTS + 2);
            POS_COUNTS += 3;
            // A listed triple that is out of order or beyond n uses up its three indexes only;
            // neither a presence entry nor values are read for it.
            if (1 <= i && i < j && j < k && k <= n) triple(i, j, k);
        }
    }
    older_finish(e, t == 2 || t == 4, R * T, FIRST, n, G, P);
}

void GSOL(double R, double T, int COUNT_MODE, int NSPEC_PHASE, int FIRST_SPECIES, int D6,
          DataPool<const double> WEIGHTS, DataPool<const double> FRACTIONS, int D9, int D10, int D11, int& POS_LIST,
          int& POS_AUX, int& POS_VALUES, DataPool<const std::int32_t> LIST1, DataPool<const std::int32_t> LIST2,
          DataPool<const double> VALUES, double& G_SUM, DataPool<double> PARTIALS, int& /*STATUS*/) {
    const int n = NSPEC_PHASE;
    const int f = FIRST_SPECIES - 1;
    const double rt = R * T;
    double sum = 0.0;
    // The partials take the values undivided while the sum is weighted: weights 2 and 1 with
    // values -100 and -40 give -240, which is then divided by R T.
    for (int s = 1; s <= n; ++s) {
        const double g = VALUES(POS_VALUES + s - 1);
        PARTIALS(f + s) = g;
        sum += WEIGHTS(f + s) * g;
    }
    // The loop read by offset, so the cursor moves once here and must stand on the first excess
    // value before GSOLBT starts.
    if (n > 0) {
        POS_VALUES += n;
        if (COUNT_MODE == 1) POS_AUX += n;
    }
    G_SUM = sum / rt;
    // GSOLBT leaves a single constituent untouched: its partial is scaled here.
    if (n == 1) PARTIALS(FIRST_SPECIES) /= rt;
    GSOLBT(R, T, COUNT_MODE, n, FIRST_SPECIES, D6, WEIGHTS, FRACTIONS, D9, D10, D11, POS_LIST, POS_AUX, POS_VALUES,
           LIST1, LIST2, VALUES, G_SUM, PARTIALS);
}

// Here presence entries lie among CODES and exist for triples only, when COUNT_TEST is not 0. Pair
// codes below 1 are skipped, and the triple code is read only from three species up.
void GSLBT2(double A, double B, int COUNT_TEST, int N, int IOFF, int, DataPool<const double> W,
            DataPool<const double> Y, int, int, int& POS_CODES, int& POS_VALUES, DataPool<const std::int32_t> CODES,
            DataPool<const double> VALUES, double& GSUM, DataPool<double> DG) {
    const int n = N;
    const int f = IOFF - 1;
    OlderExcess e;
    auto next = [&] { return VALUES(POS_VALUES++); };
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int c = CODES(POS_CODES++);
            if (c >= 1) older_pair(f + i, f + j, c, W, Y, DG, e, next);
        }
    int t = 0;
    if (n >= 3) {
        t = CODES(POS_CODES++);
        const bool one_value = t == 1 || t == 3;
        auto triple = [&](int i, int j, int k) {
            if (COUNT_TEST != 0 && CODES(POS_CODES++) == 0) return;
            older_triple(f + i, f + j, f + k, one_value, W, Y, DG, e, next);
        };
        if (t == 1 || t == 2) {
            for (int i = 1; i <= n - 2; ++i)
                for (int j = i + 1; j <= n - 1; ++j)
                    for (int k = j + 1; k <= n; ++k) triple(i, j, k);
        } else if (t == 3 || t == 4) {
            for (;;) {
                const int i = CODES(POS_CODES), j = CODES(POS_CODES + 1), k = CODES(POS_CODES + 2);
                // The end record is three entries wide like the others, so the cursor moves before
                // the test for 0.
                POS_CODES += 3;
                if (i == 0) break;
                if (1 <= i && i < j && j < k && k <= n) triple(i, j, k);
            }
        }
    }
    // One species gets here as well, with no code or value read and t still 0.
    older_finish(e, t == 2 || t == 4, A * B, IOFF, n, GSUM, DG);
}

}  // namespace kv
