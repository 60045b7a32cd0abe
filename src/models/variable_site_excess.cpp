#include "models/variable_site_excess.h"

#include "datafile/datafile_state.h"
#include "models/model_state.h"
#include "models/solution_sums.h"
#include "models/two_sublattice_excess.h"
#include "models/variable_site_inner_sums.h"

namespace kv {

namespace {

/// Below it a constituent of sublattice 2 counts as uncharged (end members,
/// excess); at or below it in the reciprocal sums.
constexpr double CHARGE_LIMIT = 1e-6;
/// Indices per record beyond NSUB for the sections walked here.
constexpr int BINARY_EXTRA = 1, TERNARY_EXTRA = 2, QUATERNARY_EXTRA = 3, RECIPROCAL_EXTRA = 2,
              TERNARY_RECIPROCAL_EXTRA = 3;

/// One evaluation of a variable-site phase as the sums see it.
struct Phase {
    int n1, n2, nc, nsp, code;
    DataPool<const double> z, y, a, dq;
    double q, m1, m2, ntot, rt;
    DataPool<double> w;
    DataPool<double> grad;
    int first;
    double* dva;
    int* p1;
    int* p2;
    int* pr;
    DataPool<const std::int32_t> I1, I2;
    DataPool<const double> R2;

    double& g(int l) { return l <= nsp ? grad(first + l - 1) : *dva; }
    double m(int l) const { return l <= n1 ? m1 : m2; }
    bool uncharged(int l, bool reciprocal) const { return reciprocal ? z(l) <= CHARGE_LIMIT : z(l) < CHARGE_LIMIT; }
    void clear_work() {
        for (int l = 1; l <= nc; ++l) w(l) = 0.0;
    }
    /// GBTSV7 over the cation group I, J (K for a ternary): L (over RT) and w.
    double cation_sum(bool binary, int i, int j, int k) {
        clear_work();
        double g1, g2, v3, e2, s3, sum = 0.0;
        GBTSV7(g1, g2, v3, e2, s3, binary, 0, i, j, k, RGAS, rt / RGAS, code, n1, 1, 0, a, y, 0, 0, 0, *p1, *p2, *pr,
               I1, I2, R2, sum, w);
        return sum;
    }
    /// GBTSV6 over the group of sublattice 2 (constituents I, J, K of the phase):
    /// L with the charge factors, LQ (the part that carries Q, without it) and w.
    double anion_sum(bool binary, int i, int j, int k, double& lq) {
        clear_work();
        double g1, g2, h1, h2, v3, e2, s3, sum = 0.0;
        GBTSV6(g1, g2, h1, h2, v3, e2, s3, binary, 0, i - n1, j - n1, k > 0 ? k - n1 : 0, n1 + 1, z, q, 0, RGAS,
               rt / RGAS, code, n2, n1 + 1, 0, a, y, 0, 0, 0, *p1, *p2, *pr, I1, I2, R2, sum, lq, w);
        return sum;
    }
    /// The vacancy's derivative is DVA; a model without vacancy has none.
    int constituents() const { return nc; }
};

/// GUSV2 and GUSV3: the end-member sum, ntot sum y_i y_j f_j G_ij / RT.
void reference_sum(Phase& p, int& pos, double& g_phase) {
    double s = 0.0;
    for (int i = 1; i <= p.n1; ++i)
        for (int j = p.n1 + 1; j <= p.n1 + p.n2; ++j) {
            double term = p.y(i) * p.y(j) * p.R2(pos++);
            if (term == 0.0) continue;
            const bool by_q = p.uncharged(j, false);
            if (by_q) term *= p.q;
            s += term;
            const double t = term / p.rt;
            for (int l = 1; l <= p.nc; ++l) {
                const double u = t * p.ntot / p.m(l);
                const double delta = (l == i || l == j) ? 1.0 / p.y(l) : 0.0;
                p.g(l) += delta * u + (t - u);
                if (by_q && l <= p.n1) p.g(l) += p.dq(l) * p.ntot * t / p.q;
            }
        }
    g_phase += p.ntot * s / p.rt;
}

/// One term f P L / M(k) of a sum L over sublattice K (w its derivatives),
/// weighted by the fraction P of the FIXED constituent of the other
/// sublattice: its share of the derivatives of ntot times the sum (the
/// share of ntot itself is added for the whole section). LQ_DQ: the
/// derivative of L / M(k) by Q, without the f, taken times dQ for the cations.
void term_derivatives(Phase& p, int k, int fixed, double f, double l_sum, double lq_per_m) {
    const double pf = p.y(fixed);
    if (pf == 0.0) return;
    const double mk = k == 1 ? p.m1 : p.m2;
    const double t = f * pf * l_sum / mk;
    for (int l = 1; l <= p.nc; ++l) {
        const bool on_k = (l <= p.n1) == (k == 1);
        if (on_k) {
            p.g(l) += p.ntot * f * pf * (p.w(l) - l_sum / mk) / mk;
        } else if (l == fixed) {
            p.g(l) += p.ntot * t * (1.0 - pf) / (p.m(l) * pf);
        } else {
            p.g(l) -= p.ntot * t / p.m(l);
        }
        if (l <= p.n1) p.g(l) += p.ntot * pf * lq_per_m * p.dq(l);
    }
}

/// The cations among the K indices of a record.
int cations_in(const Phase& p, const std::int32_t* idx, int k) {
    int c = 0;
    for (int j = 0; j < k; ++j) c += idx[j] <= p.n1 ? 1 : 0;
    return c;
}

/// GBTSV5 and GBTSV9: the binary and ternary sections (extensive).
void excess_sections(Phase& p, int nsub, double& g_phase) {
    int& i1 = *p.p1;
    if (p.I1(i1++) == 0) return;
    for (int section = 0; section < 2; ++section) {
        const bool binary = section == 0;
        const int k = nsub + (binary ? BINARY_EXTRA : TERNARY_EXTRA);
        if (p.I1(i1++) == 0) continue;
        double s = 0.0;
        for (;;) {
            const std::int32_t* idx = &p.I1(i1);
            i1 += k;
            if (idx[0] == 0) break;
            const int group = binary ? 2 : 3;
            if (cations_in(p, idx, k) == group) {
                // A cation group with the constituent after it fixed on sublattice 2.
                const int fixed = idx[k - 1];
                const double l_sum = p.cation_sum(binary, idx[0], idx[1], binary ? 0 : idx[2]);
                const bool by_q = p.uncharged(fixed, false);
                const double f = by_q ? p.q : 1.0;
                s += f * p.y(fixed) * l_sum / p.m1;
                term_derivatives(p, 1, fixed, f, l_sum, by_q ? l_sum / p.m1 : 0.0);
            } else {
                // A group of sublattice 2 with the cation before it fixed.
                const int fixed = idx[0];
                double lq = 0.0;
                const double l_sum = p.anion_sum(binary, idx[1], idx[2], binary ? 0 : idx[3], lq);
                s += p.y(fixed) * l_sum / p.m2;
                term_derivatives(p, 2, fixed, 1.0, l_sum, lq / p.m2);
            }
        }
        g_phase += p.ntot * s;
        for (int l = 1; l <= p.nc; ++l) p.g(l) += s;
    }
    // The quaternary section takes no part here: its flag, and when it is
    // set its records with their stored code, term count and value, are
    // stepped over so that the reciprocal sections follow in place.
    if (p.I1(i1++) != 0)
        for (;;) {
            const int first = p.I1(i1);
            i1 += nsub + QUATERNARY_EXTRA;
            if (first == 0) break;
            if (p.I1(i1++) != 0) {
                ++*p.p2;
                ++*p.pr;
            }
        }
}

/// A term of a pair (C1, C2) on one sublattice weighting the sum L over the
/// other (per mole): Y1 Y2 L / M_other into G_M, with the derivatives.
/// CATION_PAIR: the pair is of cations (L over sublattice 2, LQ its Q part);
/// otherwise of sublattice 2 (L over the cations, times Q when BY_Q).
void pair_weighted(Phase& p, bool cation_pair, int c1, int c2, double l_sum, double lq, bool by_q, double& g_m) {
    const double f = by_q ? p.q : 1.0;
    const double yy = p.y(c1) * p.y(c2);
    const double mp = cation_pair ? p.m1 : p.m2, mo = cation_pair ? p.m2 : p.m1;
    const double lx = f * l_sum;
    g_m += yy * lx / mo;
    for (int l = 1; l <= p.nc; ++l) {
        const bool own = (l <= p.n1) == cation_pair;
        if (own) {
            const double in = (l == c1 ? p.y(c2) : 0.0) + (l == c2 ? p.y(c1) : 0.0);
            p.g(l) -= lx * (2.0 * yy - in) / (mp * mo);
        } else {
            p.g(l) += yy * f * (p.w(l) - l_sum / mo) / mo;
        }
        if (l <= p.n1) {
            if (cation_pair) p.g(l) += yy * lq * p.dq(l) / mo;
            else if (by_q) p.g(l) += yy * l_sum * p.dq(l) / mo;
        }
    }
}

/// GBTSV8 and GBTSV10: the reciprocal and ternary-reciprocal sections (per mole).
void reciprocal_sections(Phase& p, int nsub, double& g_m) {
    int& i1 = *p.p1;
    if (p.I1(i1++) == 0) return;
    for (;;) {
        const std::int32_t* idx = &p.I1(i1);
        i1 += nsub + RECIPROCAL_EXTRA;
        if (idx[0] == 0) break;
        const int c1 = idx[0], c2 = idx[1], d1 = idx[2], d2 = idx[3];
        double lq = 0.0;
        const double la = p.anion_sum(true, d1, d2, 0, lq);
        pair_weighted(p, true, c1, c2, la, lq, false, g_m);
        const double lb = p.cation_sum(true, c1, c2, 0);
        const bool by_q = p.uncharged(d1, true) && p.uncharged(d2, true);
        pair_weighted(p, false, d1, d2, lb, 0.0, by_q, g_m);
    }
    if (p.I1(i1++) == 0) return;
    for (;;) {
        const std::int32_t* idx = &p.I1(i1);
        const int k = nsub + TERNARY_RECIPROCAL_EXTRA;
        i1 += k;
        if (idx[0] == 0) break;
        if (cations_in(p, idx, k) == 3) {
            // A cation triple (a stored code of 0 gives no term) with a pair of sublattice 2.
            const double lb = p.cation_sum(false, idx[0], idx[1], idx[2]);
            const bool by_q = p.uncharged(idx[3], true) && p.uncharged(idx[4], true);
            pair_weighted(p, false, idx[3], idx[4], lb, 0.0, by_q, g_m);
        } else {
            double lq = 0.0;
            const double la = p.anion_sum(false, idx[2], idx[3], idx[4], lq);
            pair_weighted(p, true, idx[0], idx[1], la, lq, false, g_m);
        }
    }
}

Phase make_phase(DataPool<const double> z, double q, DataPool<const double> dq, double r, double t, int first,
                 DataPool<const std::int32_t> counts, DataPool<const double> y, int code, DataPool<double> w,
                 DataPool<const double> a, DataPool<const double> m, double ntot, int& p1, int& p2, int& pr,
                 DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2, DataPool<const double> R2, int nc,
                 int nsp, DataPool<double> gradient, double* dva) {
    return Phase{counts(1), counts(2), nc, nsp, code, z, y, a, dq, q, m(1), m(2), ntot, r * t, w, gradient, first,
                 dva, &p1, &p2, &pr, I1, I2, R2};
}

}  // namespace

void GUSV2(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int NC, int FIRST,
           DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, DataPool<double>, int& POS_VALUES,
           DataPool<const double> VALUES, int, int, double NTOT, DataPool<const double> M,
           DataPool<const std::int32_t>, DataPool<const double>, double& G_PHASE, DataPool<double> GRADIENT,
           double& DVA) {
    int unused = 0;
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, 0, {}, Y, M, NTOT, unused, unused, unused, {}, {}, VALUES,
                         NC, NC - 1, GRADIENT, &DVA);
    reference_sum(p, POS_VALUES, G_PHASE);
}

void GUSV3(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int NC, int FIRST,
           DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, DataPool<double>, int& POS_VALUES,
           DataPool<const double> VALUES, int, int, double N, DataPool<const double> M, DataPool<const std::int32_t>,
           DataPool<const double>, double& G_PHASE, DataPool<double> GRADIENT) {
    int unused = 0;
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, 0, {}, Y, M, N, unused, unused, unused, {}, {}, VALUES, NC,
                         NC, GRADIENT, nullptr);
    reference_sum(p, POS_VALUES, G_PHASE);
}

void GBTSV5(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t>, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double NTOT, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NC, double& G_PHASE, DataPool<double> GRADIENT, double& DVA) {
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, CODE, W, A, M, NTOT, POS_I1, POS_I2, POS_R2, I1, I2, R2,
                         NC, NC - 1, GRADIENT, &DVA);
    excess_sections(p, NSUB, G_PHASE);
}

void GBTSV9(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t>, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double N, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NSP, double& G_PHASE, DataPool<double> GRADIENT) {
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, CODE, W, A, M, N, POS_I1, POS_I2, POS_R2, I1, I2, R2, NSP,
                         NSP, GRADIENT, nullptr);
    excess_sections(p, NSUB, G_PHASE);
}

void GBTSV8(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t>, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double NTOT, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NC, double& G_PHASE, DataPool<double> GRADIENT, double& DVA) {
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, CODE, W, A, M, NTOT, POS_I1, POS_I2, POS_R2, I1, I2, R2,
                         NC, NC - 1, GRADIENT, &DVA);
    reciprocal_sections(p, NSUB, G_PHASE);
}

void GBTSV10(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
             DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
             DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t>, DataPool<double> W,
             DataPool<const double> A, DataPool<const double> M, double N, double, int, int, int, int& POS_I1,
             int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
             DataPool<const double> R2, int NSP, double& G_PHASE, DataPool<double> GRADIENT) {
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, CODE, W, A, M, N, POS_I1, POS_I2, POS_R2, I1, I2, R2, NSP,
                         NSP, GRADIENT, nullptr);
    reciprocal_sections(p, NSUB, G_PHASE);
}

void GBTSV2(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t>, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double NTOT, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NC, double& G_PHASE, DataPool<double> GRADIENT, double& DVA) {
    Phase p = make_phase(Z, Q, DQ, R, T, FIRST, COUNTS, Y, CODE, W, A, M, NTOT, POS_I1, POS_I2, POS_R2, I1, I2, R2,
                         NC, NC - 1, GRADIENT, &DVA);
    if (I1(POS_I1++) == 0) return;
    double s = 0.0;
    // Sublattice 1 once per constituent of sublattice 2, then sublattice 2 once per cation.
    for (int fixed = p.n1 + 1; fixed <= p.nc; ++fixed) {
        p.clear_work();
        double l_sum = 0.0;
        GSOLBT(R, T, CODE, p.n1, 1, 0, A, Y, 0, 0, 0, POS_I1, POS_I2, POS_R2, I1, I2, R2, l_sum, W);
        const bool by_q = p.uncharged(fixed, false);
        const double f = by_q ? Q : 1.0;
        s += f * p.y(fixed) * l_sum / p.m1;
        term_derivatives(p, 1, fixed, f, l_sum, by_q ? l_sum / p.m1 : 0.0);
    }
    for (int fixed = 1; fixed <= p.n1; ++fixed) {
        p.clear_work();
        double l_sum = 0.0, lq = 0.0;
        GBTSV1(p.n1 + 1, Z, Q, DQ, R, T, CODE, p.n2, p.n1 + 1, 0, A, Y, 0, 0, 0, POS_I1, POS_I2, POS_R2, I1, I2, R2,
               l_sum, lq, W);
        if (datafile_state().GFAIL != 0) return;
        s += p.y(fixed) * l_sum / p.m2;
        term_derivatives(p, 2, fixed, 1.0, l_sum, lq / p.m2);
    }
    G_PHASE += NTOT * s;
    for (int l = 1; l <= p.nc; ++l) p.g(l) += s;
}

bool older_reciprocal_terms(DataPool<const double> Z, double Q, DataPool<const double> DQ, int FIRST, int N1,
                            int N2, int NSP, DataPool<const double> Y, DataPool<const double> A, DataPool<double> W,
                            double M1, double M2, int CODE, int& POS_I1, int& POS_I2, int& POS_R2,
                            DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
                            DataPool<const double> R2, double& G_M, DataPool<double> GRADIENT, double& DVA) {
    const double t = model_temperature();
    const std::int32_t counts[2] = {N1, N2};
    const double m[2] = {M1, M2};
    const int nc = N1 + N2;
    Phase p = make_phase(Z, Q, DQ, RGAS, t, FIRST, {counts, 2}, Y, CODE, W, A, {m, 2}, 0.0, POS_I1, POS_I2, POS_R2, I1,
                         I2, R2, nc, NSP, GRADIENT, &DVA);
    const int entries = I1(POS_I1++);
    for (int e = 1; e <= entries; ++e) {
        const int i = I1(POS_I1), j = I1(POS_I1 + 1);
        POS_I1 += 2;
        p.clear_work();
        double l_sum = 0.0, lq = 0.0;
        if (i <= N1) {
            GBTSV1(N1 + 1, Z, Q, DQ, RGAS, t, CODE, N2, N1 + 1, 0, A, Y, 0, 0, 0, POS_I1, POS_I2, POS_R2, I1, I2, R2,
                   l_sum, lq, W);
            if (datafile_state().GFAIL != 0) return false;
            pair_weighted(p, true, i, j, l_sum, lq, false, G_M);
        } else {
            GSOLBT(RGAS, t, CODE, N1, 1, 0, A, Y, 0, 0, 0, POS_I1, POS_I2, POS_R2, I1, I2, R2, l_sum, W);
            const bool by_q = p.uncharged(i, true) && p.uncharged(j, true);
            pair_weighted(p, false, i, j, l_sum, 0.0, by_q, G_M);
        }
    }
    return true;
}

}  // namespace kv
