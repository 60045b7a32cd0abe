/*
 * Builds nine composition sums with a derivative column for each and passes them to the pressure
 * integral, which adds to GPH and MU. GPORVS walks the end members itself in amounts over R T,
 * then scales back before GPRVL; GPVS4 leaves the walk to GSUPS4 and does no scaling. In both, the
 * excess enters only the first sum and column.
 */
#include "models/fixed_sublattice_pressure_terms.h"

#include "datafile/model_data.h"
#include "models/model_state.h"
#include "models/model_work.h"
#include "models/pressure_terms.h"
#include "models/sublattice_sums.h"

namespace kv {

namespace {

constexpr int PV_COEFFICIENTS = 9;
// Size of the index array c. A larger NSUB is cut to this for the end-member walk, while GSBTSM
// still receives NSUB as given.
constexpr int MAX_SUBLATTICES = 5;

// KCUM has no entry 0. For counts 2, 3 constituent 2 of sublattice 2 stands at 2 + 2 = 4, and on
// sublattice 1 the offset is 0.
int kcum_of(DataPool<const std::int32_t> kcum, int s) { return s == 0 ? 0 : kcum(s); }

}  // namespace

void GPORVS(double, double, int NSYS, int IFIRST, DataPool<const std::int32_t> KS, int NOT_READ_6,
            DataPool<const double> Y, int NOT_READ_8, int NTDEPK, int NSUB, DataPool<double> YP,
            DataPool<std::int32_t> IC, DataPool<const std::int32_t> KCUM, DataPool<double> DG,
            DataPool<const double> W, DataPool<const double> NS, double F, int NOT_READ_18, int SIZE_19,
            int SIZE_20, int& POS_CODES, int& POS_VALUES, int, int, int NSPK, DataPool<const double> /*AMOUNT*/,
            double& GPH, DataPool<double> MU) {
    MODEL05_DATA& m = model_data_store().MODEL05;
    const DataPool<const std::int32_t> codes = pool_of(m.IPV);
    const DataPool<const double> values = pool_of(m.RPV);
    const int ipv = codes(POS_CODES++);
    if (ipv == 0) return;
    const double t = model_temperature(), rt = RGAS * t;
    int ld = 0;
    const DataPool<double> col = pv_work_columns(ld);
    double sums[PV_COEFFICIENTS + 1] = {};
    for (int b = 1; b <= PV_COEFFICIENTS; ++b)
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) col(i + (b - 1) * ld) = 0.0;
    // The end-member sums, with their derivatives by the amounts.
    const int nsub = NSUB < MAX_SUBLATTICES ? NSUB : MAX_SUBLATTICES;
    int c[MAX_SUBLATTICES + 1];
    bool members = nsub >= 1;
    for (int s = 1; s <= nsub; ++s) {
        c[s] = 1;
        members = members && KS(s) >= 1;
    }
    while (members) {
        double p = 1.0;
        for (int s = 1; s <= nsub; ++s) {
            YP(s) = Y(kcum_of(KCUM, s - 1) + c[s]);
            p *= YP(s);
        }
        const int n = codes(POS_CODES++);
        for (int b = 1; b <= n; ++b) {
            const double v = values(POS_VALUES++);
            // The value is taken before this skip, so POS_VALUES stays in step even for a
            // coefficient past the ninth. A nonzero product also means that the Y(o) divided by
            // below is not 0.
            if (b > PV_COEFFICIENTS || v * p == 0.0) continue;
            const double d = v * p / rt;
            sums[b] += F * d;
            for (int l = 1; l <= nsub; ++l) {
                // Derivative of F d by an amount on sublattice l. With d = 0.3, F = 2, NS(l) = 4,
                // e is 0.15: every constituent there gets 0.15, and the end member's own, at
                // fraction 0.5, gets 0.15 / 0.5 more, in all 0.45.
                const double e = d * F / NS(l);
                for (int k = 1; k <= KS(l); ++k) {
                    const int o = kcum_of(KCUM, l - 1) + k;
                    double& row = col(IFIRST + o - 1 + (b - 1) * ld);
                    row += d - e;
                    if (k == c[l]) row += e / Y(o);
                }
            }
        }
        // Steps the last sublattice fastest: counts 2, 2 give (1,1), (1,2), (2,1), (2,2). When
        // sublattice 1 runs over too, s reaches 0 and the walk ends.
        int s = nsub;
        while (s >= 1 && ++c[s] > KS(s)) c[s--] = 1;
        members = s >= 1;
    }
    // The excess of the first sum.
    TERM_WORK_VECTORS& w = term_work_vectors();
    const DataPool<double> excess = pool_of(w.PV_SCRATCH);
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) excess(i) = 0.0;
    double gx = 0.0;
    // Below form 8 the short circuit leaves POS_CODES alone, as those forms have no presence word
    // and their excess block is always read.
    if (NTDEPK < 8 || codes(POS_CODES++) != 0)
        GSBTSM(RGAS, t, NSYS, IFIRST, KS, NOT_READ_6, Y, NOT_READ_8, NTDEPK, NSUB, YP, IC, KCUM, DG, W, NS, F,
               NOT_READ_18, SIZE_19, SIZE_20, POS_CODES, POS_VALUES, codes, values, NSPK, gx, excess);
    // Scaled back to the coefficients' units.
    double gfepv[PV_COEFFICIENTS] = {};
    // Undoes the factor F / (R T), so F must not be 0: v = 5 at p = 0.5 gives 2.5 again whatever F
    // is.
    for (int b = 1; b <= PV_COEFFICIENTS; ++b) gfepv[b - 1] = rt * (sums[b] + (b == 1 ? gx : 0.0)) / F;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        col(i) = rt * (col(i) + excess(i));
        for (int b = 2; b <= PV_COEFFICIENTS; ++b) col(i + (b - 1) * ld) *= rt;
    }
    GPRVL(IFIRST, NSPK, 0, NSYS, F, DataPool<const double>{gfepv, PV_COEFFICIENTS}, col, ld, GPH, MU, ipv);
}

void GPVS4(bool UNARY_ONLY, double, double, int NSPK, int NSUB, DataPool<const std::int32_t> KS, int IFIRST,
           DataPool<const double> Y, int NSYS, int SIZE_10, int SIZE_11, int& IP, int& IR,
           DataPool<const std::int32_t> CODES, DataPool<const double> VALUES, double& GPH, DataPool<double> MU) {
    if (CODES(IP++) == 0) return;
    IR += 1;
    int ld = 0;
    const DataPool<double> col = pv_work_columns(ld);
    double gfepv[PV_COEFFICIENTS] = {};
    const DataPool<double> sums{gfepv, PV_COEFFICIENTS};
    GSUPS4(NSPK, NSUB, KS, IFIRST, Y, NSYS, SIZE_10, SIZE_11, IP, IR, CODES, VALUES, sums, col, ld);
    // When this is skipped the excess block stays unread, so IP and IR remain where GSUPS4 left
    // them.
    if (!UNARY_ONLY && NSPK > 1) {
        TERM_WORK_VECTORS& w = term_work_vectors();
        const DataPool<double> excess = pool_of(w.PV_SCRATCH);
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) excess(i) = 0.0;
        double s = 0.0;
        GSBTS4(NSUB, KS, Y, IFIRST, NSYS, SIZE_10, SIZE_11, IP, IR, 2, CODES, VALUES, s, excess);
        gfepv[0] += s;
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) col(i) += excess(i);
    }
    GPRVL4(IFIRST, NSPK, NSYS, DataPool<const double>{gfepv, PV_COEFFICIENTS}, col, ld, GPH, MU);
}

}  // namespace kv
