/*
 * Adds up the excess energy of a two-sublattice phase and its derivatives by the constituent
 * amounts. GBTSV3 drives the sum in the order of the data: first one block of sublattice 1 terms
 * for each constituent of sublattice 2, read by GSOLBT, then one block of sublattice 2 terms for
 * each constituent of sublattice 1, read by GBTSV1. The blocks share the cursors IP, IP2 and IR,
 * so each starts where the one before it stopped. two_sublattice_excess_seams.cpp defines the same
 * two functions, so a build can link only one of the two sources.
 */
#include "models/two_sublattice_excess.h"

#include "models/older_excess_support.h"
#include "models/solution_sums.h"

namespace kv {

using namespace older_excess;

namespace {

/// A weight of at most this (GBTSV1) or below it (GBTSV3's first sublattice) is small.
constexpr double SMALL_WEIGHT = 1.0e-6;

}  // namespace

// DRATIO is unnamed because the derivative of RATIO is not applied here: G_RATIO hands back the
// scaled part and GBTSV3 multiplies it by DRATIO. With one constituent or none the return comes
// before any read, so no cursor moves and G_RATIO keeps the caller's value.
void GBTSV1(int KW, DataPool<const double> W, double RATIO, DataPool<const double>, double R, double T, int DATA_FORM,
            int N_CONSTITUENTS, int KSTART, int, DataPool<const double> Z, DataPool<const double> Y, int, int, int,
            int& IP, int& IP2, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const std::int32_t> IDATA2,
            DataPool<const double> RDATA, double& G_SUM, double& G_RATIO, DataPool<double> PARTIALS) {
    const int n = N_CONSTITUENTS;
    if (n <= 1) return;
    const int f = KSTART - 1;
    auto weight = [&](int p) { return W(KW + p - 1); };
    auto next = [&] { return RDATA(IR++); };
    auto present = [&] { return DATA_FORM == 0 || IDATA2(IP2++) != 0; };
    OlderExcess e;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            // The presence word in IDATA2 is read only when m is not 0, so the order of the two
            // tests decides how far IP2 moves.
            const int m = IDATA(IP++);
            if (m == 0 || !present()) continue;
            // RATIO applies only when both weights are small: 1e-7 with 1e-6 is scaled, 1e-7 with
            // 0.5 is not.
            const bool scaled = !(weight(i) > SMALL_WEIGHT || weight(j) > SMALL_WEIGHT);
            older_pair(f + i, f + j, m, Z, Y, PARTIALS, e, next, scaled ? RATIO : 1.0, scaled);
        }
    // This word is consumed even when n is 2 and no triple can follow.
    const int t = IDATA(IP++);
    if (t != 0 && n >= 3) {
        const bool one_value = t == 1 || t == 3;
        auto triple = [&](int i, int j, int k) {
            if (!present()) return;
            const bool scaled = !(weight(i) > SMALL_WEIGHT || weight(j) > SMALL_WEIGHT || weight(k) > SMALL_WEIGHT);
            older_triple(f + i, f + j, f + k, one_value, Z, Y, PARTIALS, e, next, scaled ? RATIO : 1.0, scaled);
        };
        if (t == 1 || t == 2) {
            for (int i = 1; i <= n - 2; ++i)
                for (int j = i + 1; j <= n - 1; ++j)
                    for (int k = j + 1; k <= n; ++k) triple(i, j, k);
        } else if (t == 3 || t == 4) {
            // The listed forms hold a count, then three numbers per triple. A triple that does not
            // rise strictly within 1 .. n is passed over with only those three numbers consumed.
            const int listed = IDATA2(IP2++);
            for (int l = 1; l <= listed; ++l) {
                const int i = IDATA2(IP2), j = IDATA2(IP2 + 1), k = IDATA2(IP2 + 2);
                IP2 += 3;
                if (1 <= i && i < j && j < k && k <= n) triple(i, j, k);
            }
        }
    }
    const double rt = R * T;
    G_RATIO = (0.5 * e.hr2 + e.hr3 / 3.0) / rt;
    older_finish(e, t == 2 || t == 4, rt, KSTART, n, G_SUM, PARTIALS);
}

void GBTSV3(DataPool<const double> W, double RATIO, DataPool<const double> DRATIO, double R, double T, int,
            int FIRST_SPECIES, DataPool<const std::int32_t> NCON, int, DataPool<const double> Y, int, int DATA_FORM,
            int NSUB, DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t> KEND,
            DataPool<double> WORK, DataPool<const double> Z, DataPool<const double> SUMZ, double STOT, int, int, int,
            int, int& IP, int& IP2, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const std::int32_t> IDATA2,
            DataPool<const double> RDATA, int NCONST, double& G_SUM, DataPool<double> PARTIALS) {
    auto slot = [&](int k) -> double& { return PARTIALS(FIRST_SPECIES + k - 1); };
    // WORK takes the derivatives of one block at a time; without clearing, those of the previous
    // block would be counted again.
    auto clear_work = [&] {
        for (int k = 1; k <= NCONST; ++k) WORK(k) = 0.0;
    };
    double tot = 0.0;
    const int f = IDATA(IP++);
    if (f != 0 && NSUB >= 1) {
        const int n1 = NCON(1), n2 = NSUB > 1 ? NCON(2) : 0;
        const int k1 = KEND(1);
        // The terms of sublattice 1, one block per constituent of sublattice 2.
        for (int c = 1; c <= n2; ++c) {
            const int q = k1 + c;
            const double yc = Y(q);
            clear_work();
            double g1 = 0.0;
            // The call comes before the zero test on yc because it moves the cursors past this
            // block.
            GSOLBT(R, T, DATA_FORM, n1, 1, 0, Z, Y, 0, 0, 0, IP, IP2, IR, IDATA, IDATA2, RDATA, g1, WORK);
            g1 /= SUMZ(1);
            const bool scaled = W(q) < SMALL_WEIGHT;
            const double s = scaled ? RATIO : 1.0;
            tot += s * yc * g1;
            if (yc == 0.0) continue;
            for (int k = 1; k <= n1; ++k) {
                // Quotient rule: g1 is the block's sum divided by SUMZ(1), and SUMZ(1) itself
                // grows with each amount on sublattice 1.
                slot(k) += STOT * s * yc * (WORK(k) - g1) / SUMZ(1);
                if (scaled) slot(k) += STOT * yc * g1 * DRATIO(k);
            }
            // The derivative of yc by the amounts on its own sublattice. With yc = 0.25 and
            // SUMZ(2) = 2 it is 0.375 for q and -0.125 for the others.
            for (int k = k1 + 1; k <= k1 + n2; ++k)
                slot(k) += k == q ? STOT * s * g1 * (1.0 - yc) / SUMZ(2) : -STOT * s * g1 * yc / SUMZ(2);
        }
        // The terms of sublattice 2, one block per constituent of sublattice 1.
        if (NSUB > 1) {
            for (int r = 1; r <= n1; ++r) {
                const double yr = Y(r);
                clear_work();
                // gr must start at 0, since GBTSV1 leaves it unset when n2 is 1.
                double g2 = 0.0, gr = 0.0;
                GBTSV1(n1 + 1, W, RATIO, DRATIO, R, T, DATA_FORM, n2, k1 + 1, 0, Z, Y, 0, 0, 0, IP, IP2, IR, IDATA,
                       IDATA2, RDATA, g2, gr, WORK);
                g2 /= SUMZ(2);
                tot += yr * g2;
                if (yr == 0.0) continue;
                for (int k = 1; k <= n1; ++k) {
                    slot(k) += k == r ? STOT * g2 * (1.0 - yr) / SUMZ(1) : -STOT * g2 * yr / SUMZ(1);
                    slot(k) += STOT * yr * (gr / SUMZ(2)) * DRATIO(k);
                }
                for (int k = k1 + 1; k <= k1 + n2; ++k) slot(k) += STOT * yr * (WORK(k) - g2) / SUMZ(2);
            }
        }
    }
    G_SUM += STOT * tot;
    // Product rule on STOT * tot: STOT is taken to grow one for one with each amount, which leaves
    // tot itself in every slot.
    for (int k = 1; k <= NCONST; ++k) slot(k) += tot;
}

}  // namespace kv
