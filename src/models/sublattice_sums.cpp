#include "models/sublattice_sums.h"

#include "models/solution_sums.h"
#include "models/sublattice_sum_support.h"

namespace kv {

using namespace sublattice_sums;


void GSLUS4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int, int,
            int& IR, DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS) {
    const Sublattices sub(NSUB, NCON);
    double total = 0.0;
    for_each_end_member(sub, [&](const int* c) { total += end_member_term(sub, c, RDATA(IR++), Y, KOFF, PARTIALS); });
    subtract_total(NCONST, total, KOFF, PARTIALS);
    G_SUM += total;
}

void NEWGSLUC4(DataPool<const double> Y1, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
               DataPool<const double> Y2, int, int, int& IR, DataPool<const double> RDATA, double& G_SUM,
               DataPool<double> PARTIALS2, DataPool<double> PARTIALS1) {
    const Sublattices sub(NSUB, NCON);
    double total2 = 0.0, total1 = 0.0;
    for_each_end_member(sub, [&](const int* c) {
        const double g = RDATA(IR++);
        total2 += end_member_term(sub, c, g, Y2, KOFF, PARTIALS2);
        total1 += end_member_term(sub, c, g, Y1, KOFF, PARTIALS1);
    });
    subtract_total(NCONST, total2, KOFF, PARTIALS2);
    subtract_total(NCONST, total1, KOFF, PARTIALS1);
    G_SUM += total2 - total1;
}

void GSUSM4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int, int, int,
            int& IP, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS) {
    const Sublattices sub(NSUB, NCON);
    double total = 0.0;
    for_each_end_member(sub, [&](const int* c) {
        if (IDATA(IP++) == 0) return;
        const double g = RDATA(IR);
        IR += 2;
        total += end_member_term(sub, c, g, Y, KOFF, PARTIALS);
    });
    subtract_total(NCONST, total, KOFF, PARTIALS);
    G_SUM += total;
}

void GSLSM4(bool UNARY_ONLY, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
            DataPool<const double> Y, int E7, int E8, int E9, int& IP, int& IR, DataPool<const std::int32_t> IDATA,
            DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS) {
    GSUSM4(NCONST, NSUB, NCON, KOFF, Y, E7, E8, E9, IP, IR, IDATA, RDATA, G_SUM, PARTIALS);
    if (!UNARY_ONLY) GSBTS4(NSUB, NCON, Y, KOFF, E7, E8, E9, IP, IR, 2, IDATA, RDATA, G_SUM, PARTIALS);
}

void GSUPS4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int, int, int,
            int& IP, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, DataPool<double> PV,
            DataPool<double> DPV, int LDPV) {
    const Sublattices sub(NSUB, NCON);
    double s[PV_COEFFICIENTS + 1] = {};
    for (int m = 1; m <= PV_COEFFICIENTS; ++m) {
        PV(m) = 0.0;
        for (int l = 1; l <= NCONST; ++l) DPV(KOFF + l - 1 + (m - 1) * LDPV) = 0.0;
    }
    for_each_end_member(sub, [&](const int* c) {
        const int k = IDATA(IP++);
        for (int m = 1; m <= k; ++m) {
            const double coef = RDATA(IR);
            IR += 2;
            if (m > PV_COEFFICIENTS) continue;
            double t = coef;
            for (int q = 1; q <= sub.nsub; ++q) t *= Y(c[q]);
            if (t != 0.0)
                for (int q = 1; q <= sub.nsub; ++q) DPV(KOFF + c[q] - 1 + (m - 1) * LDPV) += t / Y(c[q]);
            s[m] += t;
        }
    });
    for (int m = 1; m <= PV_COEFFICIENTS; ++m) {
        for (int l = 1; l <= NCONST; ++l) DPV(KOFF + l - 1 + (m - 1) * LDPV) -= s[m];
        PV(m) = s[m];
    }
}

void GSBTS4(int NSUB, DataPool<const std::int32_t> NCON, DataPool<const double> Y, int KOFF, int, int, int, int& IP,
            int& IR, int STRIDE, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS) {
    const sublattice_sums::FractionSet sets[1] = {{Y, PARTIALS, 1.0}};
    sublattice_sums::excess_block(NSUB, NCON, sets, KOFF, IP, IR, STRIDE, IDATA, RDATA, G_SUM);
}

void GSBTSM(double A, double B, int PASSED_3, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y,
            int, int COUNT_TEST, int NSUB, DataPool<double>, DataPool<std::int32_t>,
            DataPool<const std::int32_t> KCUM, DataPool<double> DGW, DataPool<const double> W,
            DataPool<const double> NS, double F, int, int SIZE_19, int SIZE_20, int& POS_CODES, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const double> VALUES, int NT, double& GOUT,
            DataPool<double> DOUT) {
    auto kcum = [&](int s) { return s == 0 ? 0 : KCUM(s); };
    double v = 0.0;
    for (int w = 1; w <= NSUB; ++w) {
        if (KS(w) < 2) continue;
        // Odometer over the other sublattices (sublattice 1 slowest).
        int ic[MAX_SUBLATTICES + 1];
        for (int d = 1; d <= NSUB; ++d) ic[d] = 1;
        for (;;) {
            double h = 1.0;
            for (int d = 1; d <= NSUB; ++d)
                if (d != w) h *= Y(kcum(d - 1) + ic[d]);
            for (int o = 1; o <= NT; ++o) DGW(o) = 0.0;
            double gsum = 0.0;
            GSLBT2(A, B, COUNT_TEST, KS(w), kcum(w - 1) + 1, PASSED_3, W, Y, SIZE_19, SIZE_20, POS_CODES, POS_VALUES,
                   CODES, VALUES, gsum, DGW);
            v += gsum * h / NS(w);
            if (h != 0.0) {
                for (int p = 1; p <= NSUB; ++p)
                    for (int q = 1; q <= KS(p); ++q) {
                        const int o = kcum(p - 1) + q;
                        double& out = DOUT(IDX0 + o - 1);
                        if (p == w)
                            out += (DGW(o) - gsum / NS(w)) * F * h / NS(w);
                        else if (q == ic[p])
                            out += (1.0 - Y(o)) * F * gsum * h / (Y(o) * NS(p) * NS(w));
                        else
                            out -= F * gsum * h / (NS(p) * NS(w));
                    }
            }
            int d = NSUB;
            while (d >= 1) {
                if (d != w && ++ic[d] <= KS(d)) break;
                if (d != w) ic[d] = 1;
                --d;
            }
            if (d < 1) break;
        }
    }
    GOUT += F * v;
    for (int i = 1; i <= NT; ++i) DOUT(IDX0 + i - 1) += v;
}

void GSLUSM(double A, double B, int, int, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y, int,
            DataPool<double>, int& POS_CODES, DataPool<const std::int32_t> CODES, int& POS_VALUES,
            DataPool<const double> VALUES, int, int, int NSUB, double F, DataPool<const double> NS,
            DataPool<const std::int32_t> KCUM, int, double& GOUT, DataPool<double> DOUT) {
    auto kcum = [&](int s) { return s == 0 ? 0 : KCUM(s); };
    double sum = 0.0;
    if (NSUB >= 1 && KS(1) >= 1) {
        Sublattices sub(NSUB, KS);
        for_each_end_member(sub, [&](const int* c) {
            if (CODES(POS_CODES++) == 0) return;
            const double value = VALUES(POS_VALUES++);
            double vp = value;
            for (int s = 1; s <= sub.nsub; ++s) vp *= Y(c[s]);
            if (vp == 0.0) return;
            sum += vp;
            const double d = vp / (A * B);
            for (int l = 1; l <= sub.nsub; ++l) {
                const double e = d * F / NS(l);
                for (int m = 1; m <= KS(l); ++m) {
                    const int o = kcum(l - 1) + m;
                    double& out = DOUT(IDX0 + o - 1);
                    out += d - e;
                    if (o == c[l]) out += e / Y(o);
                }
            }
        });
    }
    GOUT += F * sum / (A * B);
}

}  // namespace kv
