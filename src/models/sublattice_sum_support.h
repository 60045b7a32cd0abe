// The helpers the fixed-sublattice sums and the chemical-ordering sums share:
// the block starts of the sublattices, the odometer over the end members,
// one end-member term, and the excess block over one or two sets of
// fractions (the ordering sums evaluate every term at the site fractions
// and at the disordered point from one reading of its coefficients).
// Internal to src/models.
#pragma once

#include <algorithm>
#include <cstdint>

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

/// The sublattice of each constituent, looked up (0 for none).
struct Owners {
    static constexpr int TABLE = 64;
    const Sublattices& sub;
    int last = 0;
    std::int8_t table[TABLE + 1] = {};
    explicit Owners(const Sublattices& s) : sub(s), last(std::min(s.start[s.nsub + 1] - 1, TABLE)) {
        for (int q = 1; q <= s.nsub; ++q)
            for (int l = s.start[q]; l < s.start[q + 1] && l <= last; ++l) table[l] = static_cast<std::int8_t>(q);
    }
    int of(int l) const { return l >= 1 && l <= last ? table[l] : sub.of(l); }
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

/// The excess block at IDATA(IP) (any flag; binary, ternary, quaternary and
/// reciprocal sections of records; the square-root reciprocal switch passed
/// over) for NSETS sets of fractions: every term is read once and evaluated
/// for each set, G_SUM += sign T M and the set's slots get the reduced
/// derivatives. A count or flag of 0 reads no coefficient and adds nothing.
template <int NSETS>
void excess_block(int NSUB, DataPool<const std::int32_t> NCON, const FractionSet (&sets)[NSETS], int KOFF, int& IP,
                  int& IR, int STRIDE, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA,
                  double& G_SUM) {
    if (IDATA(IP++) == 0) return;
    const Sublattices sub(NSUB, NCON);
    const Owners owner(sub);
    const int nsub = sub.nsub;
    auto next = [&] {
        const double v = RDATA(IR);
        IR += STRIDE;
        return v;
    };
    // Sections: binary, ternary, quaternary, reciprocal. WIDTH consecutive
    // record entries in one sublattice are its interaction constituents (two
    // windows of 2 for the reciprocal section).
    constexpr int WIDTH[4] = {2, 3, 4, 2};
    for (int section = 0; section < 4; ++section) {
        if (IDATA(IP++) == 0) continue;
        const bool reciprocal = section == 3;
        const int width = WIDTH[section];
        const int length = nsub + (reciprocal ? 2 : width - 1);
        for (;;) {
            // The record (rec[k] = IDATA(IP + k - 1)) and the sublattice of
            // each entry (0 for none).
            const std::int32_t* const rec = &IDATA(IP) - 1;
            IP += length;
            if (rec[1] == 0) break;
            int own[MAX_RECORD + 1];
            for (int k = 1; k <= length; ++k) own[k] = owner.of(rec[k]);
            // The interaction window(s): WIDTH consecutive entries in one
            // sublattice, starting at most at LAST_POS; the window in the
            // lowest sublattice, its first place there (the reciprocal
            // section's second window in a higher sublattice).
            int windows = 0, win_sub[2] = {0, 0}, win_pos[2] = {0, 0};
            const int wanted = reciprocal ? 2 : 1;
            const int last_pos = std::min(reciprocal ? nsub + 1 : nsub, length - width + 1);
            while (windows < wanted) {
                const int above = windows == 0 ? 0 : win_sub[0];
                int best_sub = 0, best_pos = 0;
                for (int k = 1; k <= last_pos; ++k) {
                    const int s = own[k];
                    if (s <= above || (best_sub != 0 && s >= best_sub)) continue;
                    bool inside = true;
                    for (int q = 1; q < width && inside; ++q) inside = own[k + q] == s;
                    if (inside) {
                        best_sub = s;
                        best_pos = k;
                    }
                }
                if (best_sub == 0) break;
                win_sub[windows] = best_sub;
                win_pos[windows] = best_pos;
                ++windows;
            }
            // The term: its count or flag, then its coefficients. A record
            // without its interaction window(s) (never written by the
            // readers) is passed over.
            const bool found = windows == (reciprocal ? 2 : 1);
            const int n = IDATA(IP++);
            // A ternary of type 1 or 3 has one coefficient (L yi yj yk), any
            // other non-zero type three, as the record readers store them.
            const bool one_ternary = section == 1 && (n == 1 || n == 3);
            const int coefficients = section == 0 ? n : (n != 0 ? (section == 1 && !one_ternary ? 3 : 1) : 0);
            if (coefficients <= 0) continue;
            if (!found) {
                IR += coefficients * STRIDE;
                continue;
            }
            ExcessTerm term[NSETS];
            const int c1 = rec[win_pos[0]];
            if (section == 0) {
                const int c2 = rec[win_pos[0] + 1];
                double yi[NSETS], yj[NSETS], d[NSETS], a[NSETS], s1[NSETS], b[NSETS], dv[NSETS], dv1[NSETS];
                for (int f = 0; f < NSETS; ++f) {
                    yi[f] = sets[f].y(c1);
                    yj[f] = sets[f].y(c2);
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
            } else if (one_ternary) {
                const double l = next();
                for (int f = 0; f < NSETS; ++f) {
                    const double y3[3] = {sets[f].y(c1), sets[f].y(rec[win_pos[0] + 1]),
                                          sets[f].y(rec[win_pos[0] + 2])};
                    term[f].t = l * y3[0] * y3[1] * y3[2];
                    for (int m = 0; m < 3; ++m) term[f].d[m] = l * y3[(m + 1) % 3] * y3[(m + 2) % 3];
                    term[f].v = -3.0 * term[f].t;
                }
            } else if (section == 1) {
                const double l3[3] = {next(), next(), next()};
                const double mean = -(l3[0] + l3[1] + l3[2]) / 3.0;
                for (int f = 0; f < NSETS; ++f) {
                    const double y3[3] = {sets[f].y(c1), sets[f].y(rec[win_pos[0] + 1]),
                                          sets[f].y(rec[win_pos[0] + 2])};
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
                int cs[4];
                for (int q = 0; q < 4; ++q) cs[q] = reciprocal ? rec[win_pos[q / 2] + q % 2] : rec[win_pos[0] + q];
                const double l = next();
                for (int f = 0; f < NSETS; ++f) {
                    double t = l;
                    for (int q = 0; q < 4; ++q) t *= sets[f].y(cs[q]);
                    term[f].t = t;
                    for (int q = 0; q < 4; ++q) {
                        double others = l;
                        for (int r = 0; r < 4; ++r)
                            if (r != q) others *= sets[f].y(cs[r]);
                        term[f].d[q] = others;
                    }
                    term[f].v = reciprocal ? -2.0 * t : -4.0 * t;
                }
            }
            // Distribute each set's term with M, the product of the
            // fractions of the entries outside the interaction window(s).
            // Bit k set: record entry k lies in an interaction window.
            std::uint32_t in_window = 0;
            for (int w = 0; w < windows; ++w)
                for (int q = 0; q < width; ++q) in_window |= std::uint32_t{1} << (win_pos[w] + q);
            for (int f = 0; f < NSETS; ++f) {
                const DataPool<const double> y = sets[f].y;
                const DataPool<double> partials = sets[f].partials;
                double mprod = 1.0;
                for (int k = 1; k <= length; ++k)
                    if (!(in_window >> k & 1u)) mprod *= y(rec[k]);
                const double tm = term[f].t * mprod;
                G_SUM += sets[f].sign * tm;
                for (int w = 0; w < windows; ++w) {
                    const int s = win_sub[w];
                    for (int l = sub.start[s]; l < sub.start[s + 1]; ++l) partials(KOFF + l - 1) += term[f].v * mprod;
                    for (int q = 0; q < width; ++q)
                        partials(KOFF + rec[win_pos[w] + q] - 1) += term[f].d[w * width + q] * mprod;
                }
                for (int k = 1; k <= length; ++k) {
                    if (in_window >> k & 1u) continue;
                    const int s = own[k];
                    for (int l = sub.start[s]; l < sub.start[s + 1]; ++l) partials(KOFF + l - 1) -= tm;
                    if (mprod != 0.0 && term[f].t != 0.0) partials(KOFF + rec[k] - 1) += tm / y(rec[k]);
                }
            }
        }
    }
    ++IP;  // the square-root reciprocal switch
}

}  // namespace kv::sublattice_sums
