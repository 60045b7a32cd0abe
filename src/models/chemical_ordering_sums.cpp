/*
 * Takes the difference of two fraction sets from a single pass over the data, so each end-member
 * value serves both. GSLUC4 then adds the diagonal sum, while GSBTC4 gives both sets to one
 * excess_block call. Derivatives collect in arrays the caller has cleared, and the data positions
 * are left ready for the next block.
 */
#include "models/chemical_ordering_sums.h"

#include "models/sublattice_sum_support.h"

namespace kv {

using namespace sublattice_sums;

void GSLUC4(DataPool<const double> Y1, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
            DataPool<const double> Y2, int, int, int& IR, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS2, DataPool<double> PARTIALS1, DataPool<double> PARTIALS_DIS) {
    const Sublattices sub(NSUB, NCON);
    const int last = sub.nsub;
    double total2 = 0.0, total1 = 0.0, total_d = 0.0;
    for_each_end_member(sub, [&](const int* c) {
        // The value is read before the diagonal test can return, which keeps IR in step for end
        // members off the diagonal.
        const double g = RDATA(IR++);
        total2 += end_member_term(sub, c, g, Y2, KOFF, PARTIALS2);
        total1 += end_member_term(sub, c, g, Y1, KOFF, PARTIALS1);
        // Diagonal: one position on every ordering sublattice.
        const int j = c[1] - sub.start[1] + 1;
        // With counts 2, 2, 1, end member (1, 3, 5) has position 1 on both ordering sublattices
        // and counts; (1, 4, 5) has positions 1 and 2 and does not.
        bool diagonal = true;
        for (int s = 2; s < last && diagonal; ++s) diagonal = c[s] - sub.start[s] + 1 == j;
        if (!diagonal) return;
        const double td = g * Y1(c[1]) * Y1(c[last]);
        // For finite g a nonzero td means both fractions are nonzero, so the divisions are
        // defined.
        if (td != 0.0) {
            const int l = c[last] - sub.start[last] + 1;
            PARTIALS_DIS(j) += td / Y1(c[1]);
            PARTIALS_DIS(sub.count[1] + l) += td / Y1(c[last]);
        }
        total_d += td;
    });
    subtract_total(NCONST, total2, KOFF, PARTIALS2);
    subtract_total(NCONST, total1, KOFF, PARTIALS1);
    if (last >= 1)
        for (int k = 1; k <= sub.count[1] + sub.count[last]; ++k) PARTIALS_DIS(k) -= total_d;
    G_SUM += (total2 - total1) + total_d;
}

void GSBTC4(int NSUB, DataPool<const std::int32_t> NCON, DataPool<const double> Y2, DataPool<const double> Y1,
            int KOFF, int, int, int, int& IP, int& IR, int STRIDE, DataPool<const std::int32_t> IDATA,
            DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS2, DataPool<double> PARTIALS1) {
    const FractionSet sets[2] = {{Y2, PARTIALS2, 1.0}, {Y1, PARTIALS1, -1.0}};
    excess_block(NSUB, NCON, sets, KOFF, IP, IR, STRIDE, IDATA, RDATA, G_SUM);
}

}  // namespace kv
