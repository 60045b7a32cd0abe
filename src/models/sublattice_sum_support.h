// The helpers the fixed-sublattice sums and the chemical-ordering sums share:
// the block starts of the sublattices, the odometer over the end members,
// one end-member term, and the excess block over one or two sets of
// fractions (the ordering sums evaluate every term at the site fractions
// and at the disordered point from one reading of its coefficients).
// Internal to src/models.
#pragma once

#include <cstdint>
#include <vector>

#include "datafile/data_pool.h"

namespace kv::sublattice_sums {

constexpr int MAX_SUBLATTICES = 10;
constexpr int MAX_RECORD = 20;
constexpr int PV_COEFFICIENTS = 9;
// The longest record: a quaternary over the most sublattices.
static_assert(MAX_SUBLATTICES + 3 <= MAX_RECORD);

/// The block starts of the sublattices: sublattice s owns START[s] ..
/// START[s] + COUNT[s] - 1 (1-based, s = 1 .. nsub).
struct Sublattices {
    int nsub = 0;
    int count[MAX_SUBLATTICES + 1] = {};
    int start[MAX_SUBLATTICES + 2] = {};
    Sublattices(int n, DataPool<const std::int32_t> ncon) : nsub(n < MAX_SUBLATTICES ? n : MAX_SUBLATTICES) {
        start[1] = 1;
        for (int s = 1; s <= nsub; ++s) {
            count[s] = ncon(s);
            start[s + 1] = start[s] + count[s];
        }
    }
    /// The sublattice holding constituent L (0 when none does).
    int of(int l) const {
        for (int s = 1; s <= nsub; ++s)
            if (l >= start[s] && l < start[s + 1]) return s;
        return 0;
    }
};

/// Calls VISIT(c) for every end member in odometer order (sublattice 1
/// slowest); c[s] is the constituent number on sublattice s.
template <typename Visit>
void for_each_end_member(const Sublattices& sub, Visit visit) {
    if (sub.nsub < 1) return;
    for (int s = 1; s <= sub.nsub; ++s)
        if (sub.count[s] < 1) return;
    int c[MAX_SUBLATTICES + 1];
    for (int s = 1; s <= sub.nsub; ++s) c[s] = sub.start[s];
    for (;;) {
        visit(static_cast<const int*>(c));
        int s = sub.nsub;
        while (s >= 1 && ++c[s] == sub.start[s + 1]) {
            c[s] = sub.start[s];
            --s;
        }
        if (s < 1) return;
    }
}

/// One end-member term T = G times the product of its fractions: adds T /
/// y to each of its constituents' slots (when T is not 0) and returns T.
inline double end_member_term(const Sublattices& sub, const int* c, double g, DataPool<const double> y, int koff,
                              DataPool<double> partials) {
    double t = g;
    for (int s = 1; s <= sub.nsub; ++s) t *= y(c[s]);
    if (t != 0.0)
        for (int s = 1; s <= sub.nsub; ++s) partials(koff + c[s] - 1) += t / y(c[s]);
    return t;
}

/// Subtracts TOTAL from the slots of the NCONST constituents of the phase.
inline void subtract_total(int nconst, double total, int koff, DataPool<double> partials) {
    for (int l = 1; l <= nconst; ++l) partials(koff + l - 1) -= total;
}

/// One set of fractions of an excess block: its fractions, its derivative
/// vector, and the sign with which its terms enter the accumulator.
struct FractionSet {
    DataPool<const double> y;
    DataPool<double> partials;
    double sign;
};

/// One excess term: its value T, the common part V and the derivatives D
/// of its interaction constituents.
struct ExcessTerm {
    double t = 0.0, v = 0.0;
    double d[4] = {};
};

/// One record of an excess block as the evaluation needs it. KIND: 0
/// binary, 1 ternary of one value, 2 ternary of three values, 3
/// quaternary, 4 reciprocal, -1 a record without its interaction window(s)
/// (its coefficients are passed over). INTER holds the interaction
/// constituents window after window; each window's sublattice owns
/// WIN_FIRST .. WIN_END - 1; the entries outside the windows, in record
/// order, are OUT_CON with the constituents OUT_FIRST .. OUT_END - 1 of
/// their sublattice.
struct ExcessRecord {
    int kind = -1, n = 0, coefficients = 0, windows = 0, width = 0, outside = 0;
    int inter[4] = {};
    int win_first[2] = {}, win_end[2] = {};
    int out_con[MAX_RECORD] = {}, out_first[MAX_RECORD] = {}, out_end[MAX_RECORD] = {};
};

/// The records of the excess block whose flag is IDATA(IP) (not 0), for
/// sublattices SUB; RAW is the block as read, through the square-root
/// reciprocal switch. Records that read no coefficient are left out.
struct ExcessPlan {
    const std::int32_t* pool = nullptr;
    int ip = 0;
    int nsub = 0;
    int count[MAX_SUBLATTICES + 1] = {};
    std::vector<std::int32_t> raw;
    std::vector<ExcessRecord> records;
};

/// The plan of the excess block at IDATA(IP) (its flag not 0): decoded once
/// and kept while the block and the sublattices are the same.
const ExcessPlan& excess_plan(const Sublattices& sub, int IP, DataPool<const std::int32_t> IDATA);

/// GSLUS4 for the sublattices SUB of a caller that has them at hand.
void end_member_block(const Sublattices& sub, int NCONST, int KOFF, DataPool<const double> Y, int& IR,
                      DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS);

/// The excess block at IDATA(IP) (any flag; binary, ternary, quaternary and
/// reciprocal sections of records; the square-root reciprocal switch passed
/// over) for NSETS sets of fractions and the sublattices SUB: every term is
/// read once and evaluated for each set, G_SUM += sign T M and the set's
/// slots get the reduced derivatives. A count or flag of 0 reads no
/// coefficient and adds nothing.
template <int NSETS>
void excess_block(const Sublattices& SUB, const FractionSet (&sets)[NSETS], int KOFF, int& IP, int& IR, int STRIDE,
                  DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM) {
    if (IDATA(IP) == 0) {
        ++IP;
        return;
    }
    const ExcessPlan& plan = excess_plan(SUB, IP, IDATA);
    IP += static_cast<int>(plan.raw.size());
    // The cursor, the sum and the sets' vectors are held in locals: written
    // through their references, every store to a partial would make the
    // compiler read them again. Every sum is formed in the same order.
    int ir = IR;
    double g_sum = G_SUM;
    const double* values = RDATA.p;  // values[ir - 1] = RDATA(ir)
    auto next = [&] {
        const double v = values[ir - 1];
        ir += STRIDE;
        return v;
    };
    const double* y[NSETS];
    double* partials[NSETS];  // partials[f][l - 1]: the slot of constituent l
    double sign[NSETS];
    for (int f = 0; f < NSETS; ++f) {
        y[f] = sets[f].y.p;  // y[f][l - 1] = y(l)
        partials[f] = sets[f].partials.p + (KOFF - 1);
        sign[f] = sets[f].sign;
    }
    for (const ExcessRecord& r : plan.records) {
        if (r.kind < 0) {
            ir += r.coefficients * STRIDE;
            continue;
        }
        ExcessTerm term[NSETS];
        const int c1 = r.inter[0];
        if (r.kind == 0) {
            const int c2 = r.inter[1];
            const int n = r.n;
            double yi[NSETS], yj[NSETS], d[NSETS], a[NSETS], s1[NSETS], b[NSETS], dv[NSETS], dv1[NSETS];
            for (int f = 0; f < NSETS; ++f) {
                yi[f] = y[f][c1 - 1];
                yj[f] = y[f][c2 - 1];
                d[f] = yi[f] - yj[f];
                a[f] = s1[f] = b[f] = dv1[f] = 0.0;
                dv[f] = 1.0;
            }
            for (int k = 0; k < n; ++k) {
                const double l = next();
                for (int f = 0; f < NSETS; ++f) {
                    a[f] += l * dv[f];
                    if (k >= 1) s1[f] += k * l * dv1[f];
                    b[f] += (k + 2) * l * dv[f];
                    dv1[f] = dv[f];
                    dv[f] *= d[f];
                }
            }
            for (int f = 0; f < NSETS; ++f) {
                term[f].t = yi[f] * yj[f] * a[f];
                term[f].d[0] = yj[f] * (a[f] + yi[f] * s1[f]);
                term[f].d[1] = yi[f] * (a[f] - yj[f] * s1[f]);
                term[f].v = -yi[f] * yj[f] * b[f];
            }
        } else if (r.kind == 1) {
            const double l = next();
            for (int f = 0; f < NSETS; ++f) {
                const double y3[3] = {y[f][c1 - 1], y[f][r.inter[1] - 1], y[f][r.inter[2] - 1]};
                term[f].t = l * y3[0] * y3[1] * y3[2];
                for (int m = 0; m < 3; ++m) term[f].d[m] = l * y3[(m + 1) % 3] * y3[(m + 2) % 3];
                term[f].v = -3.0 * term[f].t;
            }
        } else if (r.kind == 2) {
            const double l3[3] = {next(), next(), next()};
            const double mean = -(l3[0] + l3[1] + l3[2]) / 3.0;
            for (int f = 0; f < NSETS; ++f) {
                const double y3[3] = {y[f][c1 - 1], y[f][r.inter[1] - 1], y[f][r.inter[2] - 1]};
                const double u = (1.0 - y3[0] - y3[1] - y3[2]) / 3.0;
                const double big_u = l3[0] * (y3[0] + u) + l3[1] * (y3[1] + u) + l3[2] * (y3[2] + u);
                term[f].t = y3[0] * y3[1] * y3[2] * big_u;
                for (int m = 0; m < 3; ++m) {
                    const double others = y3[(m + 1) % 3] * y3[(m + 2) % 3];
                    term[f].d[m] = others * (big_u + (l3[m] + mean) * y3[m]);
                    term[f].v -= y3[m] * term[f].d[m];
                }
            }
        } else {
            // Quaternary: four consecutive entries; reciprocal: two pairs.
            const double l = next();
            for (int f = 0; f < NSETS; ++f) {
                double t = l;
                for (int q = 0; q < 4; ++q) t *= y[f][r.inter[q] - 1];
                term[f].t = t;
                for (int q = 0; q < 4; ++q) {
                    double others = l;
                    for (int o = 0; o < 4; ++o)
                        if (o != q) others *= y[f][r.inter[o] - 1];
                    term[f].d[q] = others;
                }
                term[f].v = r.kind == 4 ? -2.0 * t : -4.0 * t;
            }
        }
        // Distribute each set's term with M, the product of the fractions
        // of the entries outside the interaction window(s).
        for (int f = 0; f < NSETS; ++f) {
            const double* yf = y[f];
            double* pf = partials[f];
            double mprod = 1.0;
            for (int o = 0; o < r.outside; ++o) mprod *= yf[r.out_con[o] - 1];
            const double tm = term[f].t * mprod;
            g_sum += sign[f] * tm;
            const double vm = term[f].v * mprod;
            if (r.kind == 0) {
                // One window of two (most records): the loops unrolled.
                for (int l = r.win_first[0]; l < r.win_end[0]; ++l) pf[l - 1] += vm;
                pf[c1 - 1] += term[f].d[0] * mprod;
                pf[r.inter[1] - 1] += term[f].d[1] * mprod;
            } else {
                for (int w = 0; w < r.windows; ++w) {
                    for (int l = r.win_first[w]; l < r.win_end[w]; ++l) pf[l - 1] += vm;
                    for (int q = 0; q < r.width; ++q)
                        pf[r.inter[w * r.width + q] - 1] += term[f].d[w * r.width + q] * mprod;
                }
            }
            const bool own = mprod != 0.0 && term[f].t != 0.0;
            for (int o = 0; o < r.outside; ++o) {
                for (int l = r.out_first[o]; l < r.out_end[o]; ++l) pf[l - 1] -= tm;
                if (own) pf[r.out_con[o] - 1] += tm / yf[r.out_con[o] - 1];
            }
        }
    }
    IR = ir;
    G_SUM = g_sum;
}

/// The same for NSUB sublattices of the counts NCON.
template <int NSETS>
void excess_block(int NSUB, DataPool<const std::int32_t> NCON, const FractionSet (&sets)[NSETS], int KOFF, int& IP,
                  int& IR, int STRIDE, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA,
                  double& G_SUM) {
    if (IDATA(IP) == 0) {
        ++IP;
        return;
    }
    excess_block(Sublattices(NSUB, NCON), sets, KOFF, IP, IR, STRIDE, IDATA, RDATA, G_SUM);
}

}  // namespace kv::sublattice_sums
