#include "models/sublattice_sums.h"

#include "models/solution_sums.h"

namespace kv {

namespace {

constexpr int MAX_SUBLATTICES = 10;
constexpr int MAX_RECORD = 20;
constexpr int PV_COEFFICIENTS = 9;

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
double end_member_term(const Sublattices& sub, const int* c, double g, DataPool<const double> y, int koff,
                       DataPool<double> partials) {
    double t = g;
    for (int s = 1; s <= sub.nsub; ++s) t *= y(c[s]);
    if (t != 0.0)
        for (int s = 1; s <= sub.nsub; ++s) partials(koff + c[s] - 1) += t / y(c[s]);
    return t;
}

/// Subtracts TOTAL from the slots of the NCONST constituents of the phase.
void subtract_total(int nconst, double total, int koff, DataPool<double> partials) {
    for (int l = 1; l <= nconst; ++l) partials(koff + l - 1) -= total;
}

/// One excess term of GSBTS4: its value T, the common part V and the
/// derivatives D of its interaction constituents.
struct ExcessTerm {
    double t = 0.0, v = 0.0;
    double d[4] = {};
};

}  // namespace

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
    if (IDATA(IP++) == 0) return;
    const Sublattices sub(NSUB, NCON);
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
            int rec[MAX_RECORD + 1] = {};
            for (int k = 1; k <= length && k <= MAX_RECORD; ++k) rec[k] = IDATA(IP + k - 1);
            IP += length;
            if (rec[1] == 0) break;
            // The interaction window(s): sublattice and first record position.
            int windows = 0, win_sub[2] = {0, 0}, win_pos[2] = {0, 0};
            const int last_pos = reciprocal ? nsub + 1 : nsub;
            for (int s = 1; s <= nsub && windows < (reciprocal ? 2 : 1); ++s) {
                if (windows == 1 && s <= win_sub[0]) continue;
                for (int k = 1; k <= last_pos; ++k) {
                    bool inside = k + width - 1 <= length;
                    for (int q = 0; q < width && inside; ++q) inside = sub.of(rec[k + q]) == s;
                    if (inside) {
                        win_sub[windows] = s;
                        win_pos[windows] = k;
                        ++windows;
                        break;
                    }
                }
            }
            // The term: its count or flag, then its coefficients. A count or
            // flag of 0 adds nothing; a record without its interaction
            // window(s) (never written by the readers) is passed over.
            const bool found = windows == (reciprocal ? 2 : 1);
            const int n = IDATA(IP++);
            // A ternary of kind 1 or 3 has one coefficient (the ternary
            // reader's kind 1, a magnetic type 3), any other kind three.
            const bool one_ternary = section == 1 && (n == 1 || n == 3);
            const int coefficients =
                section == 0 ? n : (n != 0 ? (section == 1 && !one_ternary ? 3 : 1) : 0);
            if (coefficients <= 0) continue;
            if (!found) {
                IR += coefficients * STRIDE;
                continue;
            }
            ExcessTerm term;
            const int c1 = rec[win_pos[0]];
            if (section == 0) {
                const int c2 = rec[win_pos[0] + 1];
                const double yi = Y(c1), yj = Y(c2), d = yi - yj;
                double a = 0.0, s1 = 0.0, b = 0.0, dv = 1.0, dv1 = 0.0;
                for (int k = 0; k < n; ++k) {
                    const double l = next();
                    a += l * dv;
                    if (k >= 1) s1 += k * l * dv1;
                    b += (k + 2) * l * dv;
                    dv1 = dv;
                    dv *= d;
                }
                term.t = yi * yj * a;
                term.d[0] = yj * (a + yi * s1);
                term.d[1] = yi * (a - yj * s1);
                term.v = -yi * yj * b;
            } else if (one_ternary) {
                const double y3[3] = {Y(c1), Y(rec[win_pos[0] + 1]), Y(rec[win_pos[0] + 2])};
                const double l = next();
                term.t = l * y3[0] * y3[1] * y3[2];
                for (int m = 0; m < 3; ++m) term.d[m] = l * y3[(m + 1) % 3] * y3[(m + 2) % 3];
                term.v = -3.0 * term.t;
            } else if (section == 1) {
                const double y3[3] = {Y(c1), Y(rec[win_pos[0] + 1]), Y(rec[win_pos[0] + 2])};
                const double l3[3] = {next(), next(), next()};
                const double u = (1.0 - y3[0] - y3[1] - y3[2]) / 3.0;
                const double big_u = l3[0] * (y3[0] + u) + l3[1] * (y3[1] + u) + l3[2] * (y3[2] + u);
                const double mean = -(l3[0] + l3[1] + l3[2]) / 3.0;
                term.t = y3[0] * y3[1] * y3[2] * big_u;
                for (int m = 0; m < 3; ++m) {
                    const double others = y3[(m + 1) % 3] * y3[(m + 2) % 3];
                    term.d[m] = others * (big_u + (l3[m] + mean) * y3[m]);
                    term.v -= y3[m] * term.d[m];
                }
            } else {
                // Quaternary: four consecutive entries; reciprocal: two pairs.
                int cs[4];
                for (int q = 0; q < 4; ++q)
                    cs[q] = reciprocal ? rec[win_pos[q / 2] + q % 2] : rec[win_pos[0] + q];
                const double l = next();
                double t = l;
                for (int q = 0; q < 4; ++q) t *= Y(cs[q]);
                term.t = t;
                for (int q = 0; q < 4; ++q) {
                    double others = l;
                    for (int r = 0; r < 4; ++r)
                        if (r != q) others *= Y(cs[r]);
                    term.d[q] = others;
                }
                term.v = reciprocal ? -2.0 * t : -4.0 * t;
            }
            // Distribute the term with M, the product of the fractions of
            // the entries outside the interaction window(s).
            bool in_window[MAX_RECORD + 1] = {};
            for (int w = 0; w < windows; ++w)
                for (int q = 0; q < width; ++q) in_window[win_pos[w] + q] = true;
            double mprod = 1.0;
            for (int k = 1; k <= length; ++k)
                if (!in_window[k]) mprod *= Y(rec[k]);
            const double tm = term.t * mprod;
            G_SUM += tm;
            for (int w = 0; w < windows; ++w) {
                const int s = win_sub[w];
                for (int l = sub.start[s]; l < sub.start[s + 1]; ++l) PARTIALS(KOFF + l - 1) += term.v * mprod;
                for (int q = 0; q < width; ++q)
                    PARTIALS(KOFF + rec[win_pos[w] + q] - 1) += term.d[w * width + q] * mprod;
            }
            for (int k = 1; k <= length; ++k) {
                if (in_window[k]) continue;
                const int s = sub.of(rec[k]);
                for (int l = sub.start[s]; l < sub.start[s + 1]; ++l) PARTIALS(KOFF + l - 1) -= tm;
                if (mprod != 0.0 && term.t != 0.0) PARTIALS(KOFF + rec[k] - 1) += tm / Y(rec[k]);
            }
        }
    }
    ++IP;  // the square-root reciprocal switch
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
