#include "models/phase_value_bound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datafile/model_data.h"
#include "interface/active_state.h"
#include "models/magnetic_terms.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "models/model_work.h"

namespace kv {

namespace {

constexpr int MAX_SUBLATTICES = 5;
/// The longest excess record: a quaternary over the most sublattices.
constexpr int MAX_RECORD = MAX_SUBLATTICES + 3;
/// The steps of the shares b_i, b_j that a binary's bound is tried at.
constexpr int FOLD_STEPS = 4;
/// An end member with a constituent out of play.
constexpr double NOT_IN_PLAY = 1e300;

/// -A ln sum_j exp(-V_j / A) over the values V_j below NOT_IN_PLAY of
/// COUNT values from V by STRIDE; NOT_IN_PLAY when there are none.
double least_with_mixing(const double* v, int count, int stride, double a) {
    double least = NOT_IN_PLAY;
    for (int j = 0; j < count; ++j) least = std::min(least, v[j * stride]);
    if (!(least < NOT_IN_PLAY)) return NOT_IN_PLAY;
    double sum = 0.0;
    for (int j = 0; j < count; ++j)
        if (v[j * stride] < NOT_IN_PLAY) sum += std::exp(-(v[j * stride] - least) / a);
    return least - a * std::log(sum);
}

/// The least over the fractions of the end members' part with the mixing
/// of every sublattice, bounded below by eliminating the sublattices from
/// the last (MEMBER by end member, the last sublattice's constituent
/// changing fastest; KS constituents and A sites of the S sublattices).
double nested_least(std::vector<double>& member, const int* ks, const double* a, int s) {
    int count = static_cast<int>(member.size());
    for (int v = s; v >= 1; --v) {
        const int rest = count / ks[v];
        for (int r = 0; r < rest; ++r)
            member[static_cast<std::size_t>(r)] = least_with_mixing(member.data() + r * ks[v], ks[v], 1, a[v]);
        count = rest;
    }
    return count == 1 && member[0] < NOT_IN_PLAY ? member[0] : -NOT_IN_PLAY;
}

/// An excess record of a plain window: its section (0 binary, 1 ternary, 2
/// quaternary, 3 reciprocal), the window's constituents, the constituent
/// on each other sublattice (0 on the window's) and the most it can take
/// off (units of R T times R T: J/mol).
struct WindowTerm {
    int section = 0;
    int window[4] = {};
    int outside[MAX_SUBLATTICES + 1] = {};
    double most = 0.0;
    /// A binary's part that y_i y_j <= y_i bounds: the negative part of
    /// its first coefficient and the magnitudes of its powers.
    double fold = 0.0;
};

/// A binary of a one-sublattice problem: its constituents (0-based), the
/// part FOLD that y_i y_j <= min(y_i, y_j) takes (units of R T) and the part
/// PART that y_i y_j <= 1/4 takes.
struct FoldPair {
    int i = 0, j = 0;
    double fold = 0.0, part = 0.0;
};

/// A lower bound of the least over y of sum_j y_j V_j + A sum_j y_j ln y_j
/// + sum of the PAIRS' terms (each no lower than minus FOLD y_i y_j) less
/// TAKEN (which holds every pair's PART): y_i y_j is no more than any convex
/// combination b_i y_i + b_j y_j + (1 - b_i - b_j) / 4, whose linear part
/// goes into the values, so that the least has its exact form; each pair
/// takes the best shares of a few tried, in turn. V is changed.
double folded_least(std::vector<double>& v, double a, double taken, const std::vector<FoldPair>& pairs) {
    const int count = static_cast<int>(v.size());
    double best = least_with_mixing(v.data(), count, 1, a);
    if (!(best < NOT_IN_PLAY)) return NOT_IN_PLAY;
    best -= taken;
    for (const FoldPair& f : pairs) {
        const auto ui = static_cast<std::size_t>(f.i), uj = static_cast<std::size_t>(f.j);
        const double ki = v[ui], kj = v[uj];
        double chosen = best, bi = 0.0, bj = 0.0;
        for (int p = 0; p <= FOLD_STEPS; ++p)
            for (int q = 0; p + q <= FOLD_STEPS; ++q) {
                if ((p == 0) == (q == 0)) continue;  // one of the two
                const double ci = static_cast<double>(p) / FOLD_STEPS, cj = static_cast<double>(q) / FOLD_STEPS;
                v[ui] = ki - ci * f.fold;
                v[uj] = kj - cj * f.fold;
                const double b = least_with_mixing(v.data(), count, 1, a) - (taken - (ci + cj) * f.part);
                if (b > chosen) {
                    chosen = b;
                    bi = ci;
                    bj = cj;
                }
            }
        v[ui] = ki - bi * f.fold;
        v[uj] = kj - bj * f.fold;
        taken -= (bi + bj) * f.part;
        best = chosen;
    }
    return best;
}

/// The least value of D without its non-plain excess terms, bounded from
/// the end members' values VALUES (units of R T, the last sublattice's
/// constituent changing fastest; NOT_IN_PLAY out of play) with the plain
/// TERMS: at fixed fractions of the other sublattices D is affine in each
/// of them, so the least over the last sublattice is concave in each and
/// lies above the multilinear interpolation of its values at their end
/// members. There a binary window on the last sublattice whose constituents
/// outside are that end member's is no lower than minus its part for y_i
/// y_j <= 1/4, or minus its FOLD times y_i (or y_j), which goes into the
/// value of that constituent (each binary the best of the three in turn);
/// the other terms, no lower than minus their part times the product of
/// their outside fractions, go into the values of the end members they
/// name. The rest as nested_least. -NOT_IN_PLAY when nothing is bounded.
double last_window_least(const std::vector<double>& values, const std::vector<WindowTerm>& terms, const int* ks,
                         const int* first, const double* a, int s, double rt) {
    thread_local std::vector<double> v, least;
    v = values;
    const int members = static_cast<int>(v.size());
    const int last = ks[s], contexts = members / last;
    auto constituent = [&](int e, int sub) {  // local number of sublattice SUB's constituent of end member E (0-based)
        int code = e;
        for (int u = s; u > sub; --u) code /= ks[u];
        return first[sub] + code % ks[sub];
    };
    auto on_last = [&](int c) { return c >= first[s] && c < first[s + 1]; };
    auto inner = [&](const WindowTerm& t) { return t.section == 0 && on_last(t.window[0]) && on_last(t.window[1]); };
    for (const WindowTerm& t : terms) {
        if (inner(t)) continue;
        for (int e = 0; e < members; ++e) {
            if (!(v[static_cast<std::size_t>(e)] < NOT_IN_PLAY)) continue;
            bool match = true;
            for (int sub = 1; sub <= s && match; ++sub)
                match = t.outside[sub] == 0 || constituent(e, sub) == t.outside[sub];
            if (match) v[static_cast<std::size_t>(e)] -= t.most / rt;
        }
    }
    least.assign(static_cast<std::size_t>(contexts), NOT_IN_PLAY);
    thread_local std::vector<double> trial;
    for (int r = 0; r < contexts; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(last);
        trial.assign(v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(at + last));
        // The binaries of this end member of the others, at first by y_i y_j <= 1/4.
        thread_local std::vector<FoldPair> pairs;
        pairs.clear();
        double taken = 0.0;
        for (const WindowTerm& t : terms) {
            if (!inner(t)) continue;
            bool match = true;
            for (int sub = 1; sub < s && match; ++sub)
                match = t.outside[sub] == 0 || constituent(r * last, sub) == t.outside[sub];
            if (!match) continue;
            pairs.push_back({t.window[0] - first[s], t.window[1] - first[s], t.fold / rt, t.most / rt});
            taken += t.most / rt;
        }
        least[static_cast<std::size_t>(r)] = folded_least(trial, a[s], taken, pairs);
    }
    return nested_least(least, ks, a, s - 1);
}
}  // namespace

bool fixed_sublattice_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                                  double& BOUND, double GOAL) {
    BOUND = -1e300;
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(K);
    // The values at R2 are those of the last evaluation of the whole system
    // (or of the phase since); the model refreshes them at a new temperature.
    if (as.PHASE_MODEL_NUMBER(uk) != 5 || as.PHASE_DATA_FORMAT_TYPE(uk) < 19 || as.PHASE_IN_PLAY(uk) == 0 ||
        !(model_state().TEMP_LAST == model_temperature()))
        return false;
    const MODEL05_DATA& m = model_data_store().MODEL05;
    const int q = as.PHASE_MODEL_ORDINAL(uk);
    if (q < 1 || static_cast<std::size_t>(q) > m.L1.records()) return false;
    const SpaceCursors start = cursors_after(m, q);
    const auto uq = static_cast<std::size_t>(q);
    const int i1_end = m.L1(1, uq), r2_end = m.L1(4, uq);
    auto i1 = [&](int p) { return p <= i1_end ? m.I1(p) : 0; };
    // Magnetic or pressure data: no bound of theirs here.
    if (m.IT(start.it) != 0 || m.IPV(start.ipv) != 0) return false;
    int ip = start.i1;
    const int s = i1(ip++);
    if (s < 1 || s > MAX_SUBLATTICES || ip + s > i1_end) return false;
    int ks[MAX_SUBLATTICES + 1] = {}, first[MAX_SUBLATTICES + 2] = {};
    first[1] = 1;
    int members = 1;
    for (int v = 1; v <= s; ++v) {
        ks[v] = i1(ip++);
        if (ks[v] < 1) return false;
        first[v + 1] = first[v] + ks[v];
        members *= ks[v];
    }
    if (first[s + 1] - 1 != COUNT) return false;
    if (i1(ip++) != 0) return false;  // charges
    auto in_play = [&](int local) { return TAKES_PART[FIRST + local - 2] != 0; };
    const double rt = RGAS * model_temperature();
    if (!(rt > 0.0)) return false;
    // The sites, the ideal mixing's least value and the formula's amount.
    double a[MAX_SUBLATTICES + 1] = {}, lnn[MAX_SUBLATTICES + 1] = {}, sites = 0.0, mixing = 0.0;
    for (int v = 1; v <= s; ++v) {
        a[v] = m.R1(start.r1 + v - 1);
        if (!(a[v] > 0.0)) return false;
        int n = 0;
        for (int l = first[v]; l < first[v + 1]; ++l) n += in_play(l) ? 1 : 0;
        if (n == 0) return false;
        sites += a[v];
        lnn[v] = std::log(static_cast<double>(n));
        mixing -= a[v] * lnn[v];
    }
    // The end members in play (sublattice S fastest): c_e = G_e / R T less
    // the potentials of one formula unit of them, and for each constituent
    // the least c_e of the end members that hold it (LOW).
    int ir = start.r2;
    if (ir + members - 1 > r2_end) return false;
    double least = 1e300;
    thread_local std::vector<double> low;
    low.assign(static_cast<std::size_t>(COUNT) + 1, 1e300);
    int c[MAX_SUBLATTICES + 1];
    for (int v = 1; v <= s; ++v) c[v] = first[v];
    thread_local std::vector<double> member;
    member.assign(static_cast<std::size_t>(members), NOT_IN_PLAY);
    for (int e = 1; e <= members; ++e) {
        bool play = true;
        double value = m.R2(ir + e - 1) / rt;
        for (int v = 1; v <= s && play; ++v) {
            play = in_play(c[v]);
            value -= a[v] * LAMBDA[FIRST + c[v] - 2];
        }
        if (play) {
            member[static_cast<std::size_t>(e - 1)] = value;
            least = std::min(least, value);
            for (int v = 1; v <= s; ++v) {
                double& l = low[static_cast<std::size_t>(c[v])];
                l = std::min(l, value);
            }
        }
        for (int v = s; v >= 1; --v) {
            if (++c[v] < first[v + 1]) break;
            c[v] = first[v];
        }
    }
    if (!(least < 1e300)) return false;
    ir += members;
    // sum_e c_e prod y is no lower than sum_i y_i LOW_i over the
    // constituents of any one sublattice v (the products add up to 1), and
    // that with v's mixing no lower than -a_v ln sum_i exp(-LOW_i / a_v)
    // (its least value over v's fractions); the other sublattices' mixing
    // as above. The best sublattice gives the bound, never below least
    // less the whole mixing.
    double reference = least + mixing;
    for (int v = 1; v <= s; ++v) {
        double sum = 0.0;
        for (int l = first[v]; l < first[v + 1]; ++l)
            if (in_play(l)) sum += std::exp(-(low[static_cast<std::size_t>(l)] - least) / a[v]);
        reference = std::max(reference, least - a[v] * std::log(sum) + mixing + a[v] * lnn[v]);
    }
    // Or the sublattices one by one from the last: at fixed fractions of
    // the others, the last one's part with its mixing has its least value
    // H = -a_s ln sum_j exp(-C_j / a_s), C_j the others' products times the
    // end members' c; -ln sum exp is concave, C is linear in each other
    // sublattice's fractions, so H lies above the multilinear interpolation
    // of its values at the others' end members: the same form with one
    // sublattice fewer, down to one, whose least value is exact.
    thread_local std::vector<double> values;
    values = member;
    reference = std::max(reference, nested_least(member, ks, a, s));
    // The excess block: its flag, then the binary, ternary, quaternary and
    // reciprocal sections of records, each record followed by its count or
    // flag, a record opening with 0 ending a section. Every term is the
    // product of its record's fractions times a sum of coefficients with
    // factors within [-1, 1] ((y_i - y_j)^k) or [0, 1] (a ternary's
    // y_i + (1 - y_i - y_j - y_k) / 3): no lower than -M times that
    // product, M the negative part of the first coefficient of a binary,
    // or of each of the others, plus the magnitudes of a binary's powers.
    // Records of one interaction window whose constituents outside it
    // differ add no more than the largest of them, the products of those
    // fractions over the other sublattices adding up to no more than 1.
    thread_local std::vector<WindowTerm> terms;
    terms.clear();
    double excess = 0.0;
    if (i1(ip++) != 0) {
        constexpr int WIDTH[4] = {2, 3, 4, 2};
        constexpr double MOST[4] = {0.25, 1.0 / 27.0, 1.0 / 256.0, 1.0 / 16.0};
        for (int section = 0; section < 4; ++section) {
            if (ip > i1_end) return false;
            if (i1(ip++) == 0) continue;
            const int length = s + (section == 3 ? 2 : WIDTH[section] - 1);
            for (;;) {
                if (ip + length - 1 > i1_end) return false;
                int rec[MAX_RECORD + 1] = {};
                for (int k = 1; k <= length; ++k) rec[k] = i1(ip + k - 1);
                ip += length;
                if (rec[1] == 0) break;
                const int n = i1(ip++);
                const bool one_ternary = section == 1 && (n == 1 || n == 3);
                const int coefficients = section == 0 ? n : (n != 0 ? (section == 1 && !one_ternary ? 3 : 1) : 0);
                if (coefficients <= 0) continue;
                if (ir + coefficients - 1 > r2_end) return false;
                // Every constituent of a record is a factor of its term: one
                // not in play makes it vanish. A constituent named twice
                // (never written) leaves the factors unbounded here.
                bool play = true;
                int on[MAX_SUBLATTICES + 1] = {};
                for (int k = 1; k <= length; ++k) {
                    if (rec[k] < 1 || rec[k] > COUNT) return false;
                    play = play && in_play(rec[k]);
                    for (int j = 1; j < k; ++j)
                        if (rec[j] == rec[k]) return false;
                    for (int v = 1; v <= s; ++v)
                        if (rec[k] >= first[v] && rec[k] < first[v + 1]) ++on[v];
                }
                double most = 0.0;
                for (int k = 0; k < coefficients; ++k) {
                    const double l = m.R2(ir + k);
                    most += section == 0 && k > 0 ? std::fabs(l) : std::max(0.0, -l);
                }
                ir += coefficients;
                if (!play || !(most > 0.0)) continue;
                const double fold = most;
                most *= MOST[section];
                // One constituent on each sublattice but the window's (two
                // of two for a reciprocal pair): the window is plain.
                WindowTerm t;
                t.section = section;
                int windows = 0, w = 0;
                bool plain = true;
                for (int v = 1; v <= s; ++v) {
                    if (on[v] == 1) continue;
                    if (on[v] != (section == 3 ? 2 : WIDTH[section])) plain = false;
                    ++windows;
                }
                plain = plain && windows == (section == 3 ? 2 : 1);
                if (!plain) {
                    excess -= most / rt;
                    continue;
                }
                for (int k = 1; k <= length; ++k)
                    for (int v = 1; v <= s; ++v)
                        if (rec[k] >= first[v] && rec[k] < first[v + 1]) {
                            if (on[v] == 1) t.outside[v] = rec[k];
                            else t.window[w++] = rec[k];
                        }
                std::sort(t.window, t.window + w);
                t.most = most;
                t.fold = section == 0 ? fold : 0.0;
                terms.push_back(t);
            }
        }
    }
    // The records as read, and the non-plain ones' part, for the finer bound.
    thread_local std::vector<WindowTerm> records;
    records = terms;
    const double not_plain = excess;
    // The same record twice adds; records of one window, the largest.
    auto same_window = [](const WindowTerm& a, const WindowTerm& b) {
        return a.section == b.section && std::equal(a.window, a.window + 4, b.window);
    };
    auto same_outside = [](const WindowTerm& a, const WindowTerm& b) {
        return std::equal(a.outside, a.outside + MAX_SUBLATTICES + 1, b.outside);
    };
    for (std::size_t a = 0; a < terms.size(); ++a) {
        if (terms[a].most < 0.0) continue;
        for (std::size_t b = a + 1; b < terms.size(); ++b)
            if (terms[b].most >= 0.0 && same_window(terms[a], terms[b]) && same_outside(terms[a], terms[b])) {
                terms[a].most += terms[b].most;
                terms[b].most = -1.0;
            }
    }
    for (std::size_t a = 0; a < terms.size(); ++a) {
        if (terms[a].most < 0.0) continue;
        double largest = terms[a].most;
        for (std::size_t b = a + 1; b < terms.size(); ++b)
            if (terms[b].most >= 0.0 && same_window(terms[a], terms[b])) {
                largest = std::max(largest, terms[b].most);
                terms[b].most = -1.0;
            }
        excess -= largest / rt;
    }
    if (!std::isfinite(reference) || !std::isfinite(excess)) return false;
    const double shift = imposed_driving_shift(as.PHASE_ACT_TO_INIT(uk));
    BOUND = reference + excess + shift * sites;
    if (!std::isfinite(BOUND)) return false;
    if (BOUND > GOAL) return true;
    const double finer = last_window_least(values, records, ks, first, a, s, rt) + not_plain + shift * sites;
    if (std::isfinite(finer)) BOUND = std::max(BOUND, finer);
    return true;
}

namespace {

/// The largest y_i y_j |y_i - y_j|^v over y_i, y_j >= 0, y_i + y_j <= 1:
/// (1 - s) s^(v / 2) / 4 at its least, s = v / (v + 2) (1/4 for v = 0).
double pair_product_most(int v) {
    if (v <= 0) return 0.25;
    const double s = static_cast<double>(v) / (v + 2.0);
    return (1.0 - s) * std::pow(s, 0.5 * v) / 4.0;
}

/// The terms of the Redlich-Kister lists of a one-sublattice phase, walked
/// as GSLBT4 reads them (LIST from POS_LIST, the values from POS_VALUES by
/// STRIDE; LIST_END and VALUES_END the phase's last positions): PAIR(i, j,
/// L, m) for a binary of m powers, TRIPLE(i, j, k, L, n) for a ternary of n
/// values (1 or 3), QUADRUPLE(i, j, k, l, c); species by the phase's
/// numbering (1-based), only terms whose species are all in play (IN_PLAY):
/// the others vanish. False where the lists do not fit.
template <class InPlay, class Pair, class Triple, class Quadruple>
bool walk_solution_excess(int N, DataPool<const std::int32_t> LIST, int POS_LIST, int LIST_END,
                          DataPool<const double> VALUES, int POS_VALUES, int STRIDE, int VALUES_END, InPlay in_play,
                          Pair pair, Triple triple, Quadruple quadruple) {
    if (N <= 1) return true;
    auto list = [&](int p) { return p <= LIST_END ? LIST(p) : 0; };
    auto value = [&](double& v) {
        if (POS_VALUES > VALUES_END) return false;
        v = VALUES(POS_VALUES);
        POS_VALUES += STRIDE;
        return std::isfinite(v);
    };
    auto species = [&](int i) { return i >= 1 && i <= N; };
    constexpr int MOST_POWERS = 64;
    for (;;) {
        if (POS_LIST + 1 > LIST_END) return false;
        const int i = list(POS_LIST), j = list(POS_LIST + 1);
        if (i == 0) {
            POS_LIST += 2;
            break;
        }
        if (POS_LIST + 2 > LIST_END) return false;
        const int m = list(POS_LIST + 2);
        POS_LIST += 3;
        if (m <= 0) continue;
        if (!species(i) || !species(j) || i == j || m > MOST_POWERS) return false;
        double l[MOST_POWERS] = {};
        for (int v = 0; v < m; ++v)
            if (!value(l[v])) return false;
        if (in_play(i) && in_play(j)) pair(i, j, l, m);
    }
    if (N >= 3) {
        if (POS_LIST > LIST_END) return false;
        if (list(POS_LIST++) != 0) {
            for (;;) {
                if (POS_LIST > LIST_END) return false;
                const int i = list(POS_LIST);
                if (i == 0) {
                    POS_LIST += 3;
                    break;
                }
                if (POS_LIST + 3 > LIST_END) return false;
                const int j = list(POS_LIST + 1), k = list(POS_LIST + 2), kind = list(POS_LIST + 3);
                POS_LIST += 4;
                if (kind == 0) continue;
                if (!species(i) || !species(j) || !species(k) || i == j || j == k || i == k) return false;
                double l[3] = {};
                const int values = kind == 1 || kind == 3 ? 1 : 3;
                for (int c = 0; c < values; ++c)
                    if (!value(l[c])) return false;
                if (in_play(i) && in_play(j) && in_play(k)) triple(i, j, k, l, values);
            }
        }
    }
    if (N >= 4) {
        if (POS_LIST > LIST_END) return false;
        if (list(POS_LIST++) != 0) {
            for (;;) {
                if (POS_LIST > LIST_END) return false;
                const int i = list(POS_LIST);
                if (i == 0) break;
                if (POS_LIST + 4 > LIST_END) return false;
                const int j = list(POS_LIST + 1), k = list(POS_LIST + 2), l = list(POS_LIST + 3);
                const int present = list(POS_LIST + 4);
                POS_LIST += 5;
                if (present == 0) continue;
                if (!species(i) || !species(j) || !species(k) || !species(l)) return false;
                double c = 0.0;
                if (!value(c)) return false;
                if (in_play(i) && in_play(j) && in_play(k) && in_play(l)) quadruple(i, j, k, l, c);
            }
        }
    }
    return true;
}

/// The sums over the powers v = FROM .. M - 1 of a binary's coefficients L
/// of |L_v|, v |L_v| and v (v - 1) |L_v|: bounds of P, P' and P'' of P(d) =
/// sum_v L_v d^v for |d| <= 1.
struct PowerSums {
    double P0 = 0.0, P1 = 0.0, P2 = 0.0;
};
PowerSums power_sums(const double* l, int from, int m) {
    PowerSums s;
    for (int v = from; v < m; ++v) {
        s.P0 += std::fabs(l[v]);
        s.P1 += v * std::fabs(l[v]);
        s.P2 += v * (v - 1.0) * std::fabs(l[v]);
    }
    return s;
}

/// Adds C to entries (I, J) and (J, I) of the square M of SIDE columns.
void add_symmetric(std::vector<double>& m, std::size_t side, int i, int j, double c) {
    m[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j)] += c;
    m[static_cast<std::size_t>(j) * side + static_cast<std::size_t>(i)] += c;
}

/// What one magnetic property F (Tc or beta) of a one-sublattice phase can
/// do over the compositions of the species in play, as GSOLM4 reads it
/// (the presence words from LIST(POS_LIST), the species' values from
/// VALUES(POS_VALUES) by twos, then the excess lists): LOW <= F <= HIGH;
/// SLOPES the width of the range its partial derivatives keep to, so that
/// |dF| <= SLOPES / 2 along any change v of the fractions with sum v = 0
/// and sum |v| = 1; CURVATURE the largest magnitude of its second
/// derivatives, so that |d2F| <= CURVATURE along such a change.
struct PropertyReach {
    double LOW = 0.0, HIGH = 0.0, SLOPES = 0.0, CURVATURE = 0.0;
};

template <class InPlay>
bool magnetic_property_reach(int N, DataPool<const std::int32_t> LIST, int POS_LIST, int LIST_END,
                             DataPool<const double> VALUES, int POS_VALUES, int VALUES_END, InPlay in_play,
                             PropertyReach& R) {
    if (N < 1 || POS_LIST + N - 1 > LIST_END) return false;
    const auto side = static_cast<std::size_t>(N + 1);
    thread_local std::vector<double> own, slope, diagonal, off;
    own.assign(side, 0.0);
    slope.assign(side, 0.0);
    diagonal.assign(side, 0.0);
    off.assign(side * side, 0.0);
    for (int s = 1; s <= N; ++s) {
        if (LIST(POS_LIST + s - 1) == 0) continue;
        if (POS_VALUES > VALUES_END) return false;
        own[static_cast<std::size_t>(s)] = VALUES(POS_VALUES);
        POS_VALUES += 2;
        if (!std::isfinite(own[static_cast<std::size_t>(s)])) return false;
    }
    POS_LIST += N;
    double below = 0.0, above = 0.0;
    auto add_off = [&](int i, int j, double c) { add_symmetric(off, side, i, j, c); };
    // T = y_i y_j P(y_i - y_j), |y_i - y_j| <= 1, y_i y_j <= 1/4:
    // dT/dy_i = y_j P + y_i y_j P', d2T/dy_i2 = 2 y_j P' + y_i y_j P'',
    // d2T/dy_i dy_j = P + (y_i - y_j) P' - y_i y_j P''.
    auto pair = [&](int i, int j, const double* l, int m) {
        for (int v = 0; v < m; ++v) {
            const double most = pair_product_most(v);
            below += most * (v % 2 == 1 ? std::fabs(l[v]) : std::max(0.0, -l[v]));
            above += most * (v % 2 == 1 ? std::fabs(l[v]) : std::max(0.0, l[v]));
        }
        const PowerSums p = power_sums(l, 0, m);
        for (const int a : {i, j}) {
            slope[static_cast<std::size_t>(a)] += p.P0 + p.P1 / 4.0;
            diagonal[static_cast<std::size_t>(a)] += 2.0 * p.P1 + p.P2 / 4.0;
        }
        add_off(i, j, p.P0 + p.P1 + p.P2 / 4.0);
    };
    // T = y_i y_j y_k S, |S| <= the largest |l|, |dS/dy_a| <= 4/3 of it
    // (three values): dT/dy_a = y_b y_c S + y_a y_b y_c dS/dy_a; the second
    // derivatives as in solution_has_one_basin.
    auto triple = [&](int i, int j, int k, const double* l, int values) {
        double most = 0.0;
        for (int c = 0; c < values; ++c) most = std::max(most, std::fabs(l[c]));
        const double ds = values == 1 ? 0.0 : 4.0 * most / 3.0;
        for (const int a : {i, j, k}) {
            slope[static_cast<std::size_t>(a)] += most / 4.0 + ds / 27.0;
            diagonal[static_cast<std::size_t>(a)] += ds / 2.0;
        }
        add_off(i, j, most + ds / 2.0);
        add_off(i, k, most + ds / 2.0);
        add_off(j, k, most + ds / 2.0);
        below += std::max(0.0, -*std::min_element(l, l + values)) / 27.0;
        above += std::max(0.0, *std::max_element(l, l + values)) / 27.0;
    };
    auto quadruple = [&](int i, int j, int k, int l, double c) {
        const int x[4] = {i, j, k, l};
        for (int a = 0; a < 4; ++a) {
            slope[static_cast<std::size_t>(x[a])] += std::fabs(c) / 27.0;
            for (int b = a + 1; b < 4; ++b) add_off(x[a], x[b], std::fabs(c) / 4.0);
        }
        below += std::max(0.0, -c) / 256.0;
        above += std::max(0.0, c) / 256.0;
    };
    if (!walk_solution_excess(N, LIST, POS_LIST, LIST_END, VALUES, POS_VALUES, 2, VALUES_END, in_play, pair, triple,
                              quadruple))
        return false;
    double low = 1e300, high = -1e300, slope_low = 1e300, slope_high = -1e300, curvature = 0.0;
    for (int a = 1; a <= N; ++a) {
        if (!in_play(a)) continue;
        const auto ua = static_cast<std::size_t>(a);
        low = std::min(low, own[ua]);
        high = std::max(high, own[ua]);
        slope_low = std::min(slope_low, own[ua] - slope[ua]);
        slope_high = std::max(slope_high, own[ua] + slope[ua]);
        curvature = std::max(curvature, diagonal[ua]);
        for (int b = 1; b <= N; ++b)
            if (b != a && in_play(b)) curvature = std::max(curvature, off[ua * side + static_cast<std::size_t>(b)]);
    }
    if (!(low <= high)) return false;
    R = {low - below, high + above, slope_high - slope_low, curvature};
    return std::isfinite(R.LOW) && std::isfinite(R.HIGH) && std::isfinite(R.SLOPES) && std::isfinite(R.CURVATURE);
}

/// The reach of a magnetic property as the model takes it: a value of one
/// sign over every composition (a negative one, antiferromagnetic data,
/// converted as convert_antiferromagnetic does for structure factor P);
/// false where its sign may change, which puts a kink into the term.
bool converted_reach(PropertyReach& R, double p) {
    if (R.LOW >= 0.0) return true;
    if (R.HIGH > 0.0) return false;
    const double factor = antiferromagnetic_share(p);
    R = {-R.HIGH * factor, -R.LOW * factor, R.SLOPES * factor, R.CURVATURE * factor};
    return true;
}

/// The least ln(1 + beta) g(T / Tc) over every Tc of at most TC_MOST and
/// beta of at most BETA_MOST (both not negative), structure factor P in
/// (0, 1]: g rises with tau on each branch and is nowhere positive, and
/// the upper branch starts (tau just above 1) no higher than the lower one
/// ends, so the least is at the largest Tc, or where the upper branch starts.
double magnetic_least(double p, double t, double tc_most, double beta_most) {
    if (!(tc_most > 0.0) || !(beta_most > 0.0)) return 0.0;
    double g = magnetic_function(p, t, tc_most).g;
    if (tc_most >= t) {
        const double d = 518.0 / 1125.0 + (11692.0 / 15975.0) * (1.0 / p - 1.0);
        g = std::min(g, -(1.0 / 10.0 + 1.0 / 315.0 + 1.0 / 1500.0) / d);
    }
    return std::log1p(beta_most) * std::min(0.0, g);
}

/// The magnetic data of a Redlich-Kister solution (data D, cursors S,
/// ordinal UQ) over the compositions of the species in play, as GMGTB4
/// reads them (the switch, the structure factor, then Tc and beta): ON
/// false without magnetic data; else the structure factor P (in (0, 1])
/// and the reaches of Tc and beta as the lists give them. False where the
/// data do not fit.
struct MagneticData {
    bool ON = false;
    double P = 0.0;
    PropertyReach TC, BETA;
};
template <class InPlay>
bool solution_magnetic_data(const MODEL04_DATA& d, const SpaceCursors& s, std::size_t uq, int COUNT, InPlay in_play,
                            MagneticData& M) {
    M = {};
    const int it_end = d.LM(1, uq), ib_end = d.LM(2, uq), rt_end = d.LM(3, uq), rb_end = d.LM(4, uq);
    if (s.it > it_end) return false;
    if (d.IT(s.it) == 0) return true;
    if (s.rt > rt_end) return false;
    M.ON = true;
    M.P = d.RT(s.rt);
    return M.P > 0.0 && M.P <= 1.0 &&
           magnetic_property_reach(COUNT, pool_of(d.IT), s.it + 1, it_end, pool_of(d.RT), s.rt + 2, rt_end, in_play,
                                   M.TC) &&
           magnetic_property_reach(COUNT, pool_of(d.IB), s.ib, ib_end, pool_of(d.RB), s.rb + 1, rb_end, in_play,
                                   M.BETA);
}

/// The least of the magnetic term of a Redlich-Kister solution (units of R
/// T) over the compositions of the species in play at temperature T, as
/// GMGTB4 reads it (the switch, the structure factor, then Tc and beta),
/// into LEAST (0 without magnetic data; never positive); false where the
/// data do not fit.
template <class InPlay>
bool solution_magnetic_least(const MODEL04_DATA& d, const SpaceCursors& s, std::size_t uq, int COUNT, InPlay in_play,
                             double t, double& LEAST) {
    LEAST = 0.0;
    MagneticData m;
    if (!solution_magnetic_data(d, s, uq, COUNT, in_play, m)) return false;
    if (!m.ON) return true;
    // The largest Tc and beta the model can take: a negative value counts
    // as its share of its magnitude.
    const double share = antiferromagnetic_share(m.P);
    auto most = [share](const PropertyReach& r) { return std::max({0.0, r.HIGH, -r.LOW * share}); };
    LEAST = magnetic_least(m.P, t, most(m.TC), most(m.BETA));
    return std::isfinite(LEAST);
}

/// The relative margin taken off a bound for the rounding of the sums.
constexpr double ROUNDING_MARGIN = 1e-9;
/// The share of the ideal mixing's curvature that the excess terms' may
/// reach at most for a phase to count as convex.
constexpr double ONE_BASIN_MARGIN = 1e-6;

/// What the excess terms of the Redlich-Kister solution of D (data D at
/// cursors S, COUNT species, those IN_PLAY) can take off at most, in units
/// of R T: each no lower than minus the negative parts of its coefficients
/// (an odd power of a binary by magnitude) times the largest its product of
/// fractions can be. False when the data do not fit.
template <class InPlay>
bool excess_taken(const MODEL04_DATA& d, const SpaceCursors& s, int COUNT, int i1_end, int r2_end, InPlay in_play,
                  double rt, double& taken) {
    auto pair = [&](int, int, const double* l, int m) {
        for (int v = 0; v < m; ++v)
            taken += pair_product_most(v) * (v % 2 == 1 ? std::fabs(l[v]) : std::max(0.0, -l[v])) / rt;
    };
    auto triple = [&](int, int, int, const double* l, int n) {
        taken += std::max(0.0, -*std::min_element(l, l + n)) / 27.0 / rt;
    };
    auto quadruple = [&](int, int, int, int, double c) { taken += std::max(0.0, -c) / 256.0 / rt; };
    return walk_solution_excess(COUNT, pool_of(d.I1), s.i1, i1_end, pool_of(d.R2), s.r2 + COUNT, 1, r2_end, in_play,
                                pair, triple, quadruple);
}

/// Bounds of g(h) of the magnetic function over h = Tc / T in [0, H_MOST]
/// and of its derivatives by h over [H_LEAST, H_MOST]. g falls from g(0) =
/// 0 and is concave on both branches (tau <= 1: h >= 1), its first
/// derivative continuous at h = 1: |g| and |g'| are largest at H_MOST,
/// |g''| rises up to h = 1 and falls beyond.
struct MagneticReach {
    double G = 0.0, SLOPE = 0.0, CURVATURE = 0.0;
};
MagneticReach magnetic_reach(double p, double h_least, double h_most) {
    const double d = 518.0 / 1125.0 + (11692.0 / 15975.0) * (1.0 / p - 1.0);
    const double c = (474.0 / 497.0) * (1.0 / p - 1.0);
    auto upper = [&](double h) { return (2.0 * std::pow(h, 3) + 2.0 / 3.0 * std::pow(h, 13) + 0.4 * std::pow(h, 23)) / d; };
    auto lower = [&](double h) {
        return c * (2.0 * std::pow(h, -5) + 2.0 / 3.0 * std::pow(h, -11) + 0.4 * std::pow(h, -17)) / d;
    };
    const MagneticFunction f = magnetic_function(p, 1.0, h_most);
    MagneticReach r{std::fabs(f.g), std::fabs(f.tau2_dg), 0.0};
    if (h_most <= 1.0)
        r.CURVATURE = upper(h_most);
    else if (h_least >= 1.0)
        r.CURVATURE = lower(h_least);
    else
        r.CURVATURE = std::max(upper(1.0), lower(1.0));
    return r;
}

/// The most the magnetic term of a Redlich-Kister solution (D's part
/// ln(1 + beta) g(T / Tc), units of R T) can curve along a change v of its
/// fractions with sum v = 0, per (sum |v|)^2, into MOST; true also where
/// the phase has no magnetic data (MOST 0). False where it is not bounded
/// here: data that do not fit, a structure factor outside (0, 1], or Tc or
/// beta of a sign that may change over the compositions.
template <class InPlay>
bool magnetic_curvature_most(const MODEL04_DATA& d, const SpaceCursors& s, std::size_t uq, int COUNT, InPlay in_play,
                             double t, double& MOST) {
    MOST = 0.0;
    MagneticData m;
    if (!solution_magnetic_data(d, s, uq, COUNT, in_play, m) || !(t > 0.0)) return false;
    if (!m.ON) return true;
    const double p = m.P;
    PropertyReach& tc = m.TC;
    PropertyReach& beta = m.BETA;
    if (!converted_reach(tc, p) || !converted_reach(beta, p)) return false;
    // M = L(beta) g(h), L = ln(1 + beta), h = Tc / T:
    // M'' = L'' g + 2 L' g' h' + L (g'' h'^2 + g' h''), with
    // L' = beta' / (1 + beta), L'' = beta'' / (1 + beta) - L'^2.
    const MagneticReach g = magnetic_reach(p, tc.LOW / t, tc.HIGH / t);
    const double h1 = tc.SLOPES / 2.0 / t, h2 = tc.CURVATURE / t;
    const double l1 = beta.SLOPES / 2.0 / (1.0 + beta.LOW);
    const double l2 = beta.CURVATURE / (1.0 + beta.LOW) + l1 * l1;
    MOST = l2 * g.G + 2.0 * l1 * g.SLOPE * h1 + std::log1p(beta.HIGH) * (g.CURVATURE * h1 * h1 + g.SLOPE * h2);
    return std::isfinite(MOST);
}

}  // namespace

bool solution_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                          double& BOUND) {
    BOUND = -1e300;
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(K);
    // The values at R2 are those of the last evaluation of the whole
    // system, or of the phase since; the model refreshes them at a new
    // temperature.
    if (as.PHASE_MODEL_NUMBER(uk) != 4 || as.PHASE_DATA_FORMAT_TYPE(uk) < 18 || as.PHASE_IN_PLAY(uk) == 0 ||
        COUNT < 1 || !(model_state().TEMP_LAST == model_temperature()))
        return false;
    const MODEL04_DATA& d = model_data_store().MODEL04;
    const int q = as.PHASE_MODEL_ORDINAL(uk);
    if (q < 1 || static_cast<std::size_t>(q) > d.L1.records()) return false;
    const SpaceCursors s = cursors_after(d, q);
    const auto uq = static_cast<std::size_t>(q);
    const int i1_end = d.L1(1, uq), r2_end = d.L1(4, uq);
    // Pressure data: no bound of theirs here.
    if (s.ipv > d.LPV(1, uq) || d.IPV(s.ipv) != 0) return false;
    auto in_play = [&](int local) { return TAKES_PART[FIRST + local - 2] != 0; };
    const double t = model_temperature(), rt = RGAS * t;
    if (!(rt > 0.0) || s.r2 + COUNT - 1 > r2_end) return false;
    // The reference part less the potentials with the ideal mixing: its
    // least over the compositions is -ln sum_i exp(-c_i), c_i = G_i / R T -
    // lambda_i over the species in play; every excess term no lower than
    // minus its part. (Taking the binaries by their shares of y_i y_j <=
    // min(y_i, y_j), as the sublattice bound does, proved few more phases
    // on the profile's runs than it cost.)
    thread_local std::vector<double> values;
    values.assign(static_cast<std::size_t>(COUNT), NOT_IN_PLAY);
    for (int i = 1; i <= COUNT; ++i)
        if (in_play(i)) values[static_cast<std::size_t>(i - 1)] = d.R2(s.r2 + i - 1) / rt - LAMBDA[FIRST + i - 2];
    double taken = 0.0;
    if (!excess_taken(d, s, COUNT, i1_end, r2_end, in_play, rt, taken)) return false;
    const double reference = folded_least(values, 1.0, taken, {});
    if (!(reference < NOT_IN_PLAY) || !std::isfinite(reference)) return false;
    double magnetic = 0.0;
    if (!solution_magnetic_least(d, s, uq, COUNT, in_play, t, magnetic)) return false;
    const double shift = imposed_driving_shift(as.PHASE_ACT_TO_INIT(uk));
    const double margin = ROUNDING_MARGIN * (std::fabs(reference) + taken + std::fabs(magnetic) + 1.0);
    BOUND = reference + magnetic + shift - margin;
    return std::isfinite(BOUND);
}

bool solution_has_one_basin(int K, int FIRST, int COUNT, const std::int32_t* TAKES_PART) {
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(K);
    if (K < 1 || K > ACTIVE_SYSTEM::MAX_PHASES || as.PHASE_MODEL_NUMBER(uk) != 4 ||
        as.PHASE_DATA_FORMAT_TYPE(uk) < 18 || as.PHASE_IN_PLAY(uk) == 0 || COUNT < 1 ||
        !(model_state().TEMP_LAST == model_temperature()))
        return false;
    auto in_play = [&](int local) { return TAKES_PART[FIRST + local - 2] != 0; };
    int n = 0;
    for (int i = 1; i <= COUNT; ++i) n += in_play(i) ? 1 : 0;
    if (n <= 1) return n == 1;
    const MODEL04_DATA& d = model_data_store().MODEL04;
    const int q = as.PHASE_MODEL_ORDINAL(uk);
    if (q < 1 || static_cast<std::size_t>(q) > d.L1.records()) return false;
    const SpaceCursors s = cursors_after(d, q);
    const auto uq = static_cast<std::size_t>(q);
    // Pressure data: their curvature is not bounded here. The magnetic
    // term's, where bounded, adds to that of the excess terms.
    if (s.ipv > d.LPV(1, uq) || d.IPV(s.ipv) != 0) return false;
    const double rt = RGAS * model_temperature();
    double magnetic = 0.0;
    if (!(rt > 0.0) || !magnetic_curvature_most(d, s, uq, COUNT, in_play, model_temperature(), magnetic)) return false;
    // The excess terms' second derivatives (J/mol): the constant ones of
    // the first powers of the binaries exactly (REGULAR, by pairs), the
    // others by bounds of their magnitudes over the compositions (DIAGONAL
    // of each species, OFF of each pair).
    const auto side = static_cast<std::size_t>(COUNT + 1);
    thread_local std::vector<double> diagonal, off, regular;
    diagonal.assign(side, 0.0);
    off.assign(side * side, 0.0);
    regular.assign(side * side, 0.0);
    auto add = [&](std::vector<double>& m, int i, int j, double c) { add_symmetric(m, side, i, j, c); };
    // T = y_i y_j P(y_i - y_j): d2T/dy_i2 = 2 y_j P' + y_i y_j P'',
    // d2T/dy_i dy_j = P + (y_i - y_j) P' - y_i y_j P'' (|y_i - y_j| <= 1,
    // y_i y_j <= 1/4); the first power alone gives d2T/dy_i dy_j = L_0.
    auto pair = [&](int i, int j, const double* l, int m) {
        const PowerSums p = power_sums(l, 1, m);
        diagonal[static_cast<std::size_t>(i)] += 2.0 * p.P1 + p.P2 / 4.0;
        diagonal[static_cast<std::size_t>(j)] += 2.0 * p.P1 + p.P2 / 4.0;
        add(off, i, j, p.P0 + p.P1 + p.P2 / 4.0);
        add(regular, i, j, l[0]);
    };
    // T = y_i y_j y_k S, S = l (one value), or sum_a l_a (y_a + u) with u
    // = (1 - y_i - y_j - y_k) / 3 (three; |S| <= the largest |l|, |dS/dy_a|
    // <= 4/3 of it): d2T/dy_a2 = 2 (dP/dy_a) (dS/dy_a), d2T/dy_a dy_b =
    // y_c S + (dP/dy_a)(dS/dy_b) + (dP/dy_b)(dS/dy_a), dP/dy_a <= 1/4.
    auto triple = [&](int i, int j, int k, const double* l, int values) {
        double most = 0.0;
        for (int c = 0; c < values; ++c) most = std::max(most, std::fabs(l[c]));
        const double slope = values == 1 ? 0.0 : 4.0 * most / 3.0;
        for (const int a : {i, j, k}) diagonal[static_cast<std::size_t>(a)] += slope / 2.0;
        add(off, i, j, most + slope / 2.0);
        add(off, i, k, most + slope / 2.0);
        add(off, j, k, most + slope / 2.0);
    };
    // T = c y_i y_j y_k y_l: d2T/dy_a dy_b = c times the other two (<= 1/4).
    auto quadruple = [&](int i, int j, int k, int l, double c) {
        const int x[4] = {i, j, k, l};
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) add(off, x[a], x[b], std::fabs(c) / 4.0);
    };
    if (!walk_solution_excess(COUNT, pool_of(d.I1), s.i1, d.L1(1, uq), pool_of(d.R2), s.r2 + COUNT, 1, d.L1(4, uq),
                              in_play, pair, triple, quadruple))
        return false;
    thread_local std::vector<int> play;
    play.clear();
    for (int i = 1; i <= COUNT; ++i)
        if (in_play(i)) play.push_back(i);
    auto at = [&](const std::vector<double>& m, int a, int b) {
        return m[static_cast<std::size_t>(play[static_cast<std::size_t>(a)]) * side +
                 static_cast<std::size_t>(play[static_cast<std::size_t>(b)])];
    };
    double most_diagonal = 0.0, most_off = 0.0, most_all = 0.0;
    for (int a = 0; a < n; ++a) {
        most_diagonal = std::max(most_diagonal, diagonal[static_cast<std::size_t>(play[static_cast<std::size_t>(a)])]);
        for (int b = a + 1; b < n; ++b) {
            most_off = std::max(most_off, at(off, a, b));
            most_all = std::max(most_all, at(off, a, b) + std::fabs(at(regular, a, b)));
        }
    }
    auto share = [n](double diagonal_most, double off_most) {
        return diagonal_most >= off_most ? (diagonal_most + off_most) / 2.0
                                         : diagonal_most / n + off_most * (1.0 - 1.0 / n);
    };
    // Along a change v of the fractions (sum v = 0) the ideal mixing has
    // the curvature sum v_i^2 / y_i >= (sum |v_i|)^2 = L1^2 >= 2 L2^2; the
    // bounded terms no more than D L2^2 + O (L1^2 - L2^2) in magnitude (D,
    // O the largest diagonal and pair entries), with L1^2 / n <= L2^2 <=
    // L1^2 / 2, i.e. no more than K L1^2; the constant ones add v' R v.
    // D is convex when K stays below 1 with R taken by its magnitudes too,
    // or else when (1 - K) 2 I + R is positive definite on the changes (a
    // Cholesky factorisation in an orthonormal basis of them).
    if (const double all = share(most_diagonal, most_all) / rt + magnetic;
        std::isfinite(all) && all < 1.0 - ONE_BASIN_MARGIN)
        return true;
    const double left = 1.0 - share(most_diagonal, most_off) / rt - magnetic - ONE_BASIN_MARGIN;
    if (!std::isfinite(left) || !(left > 0.0)) return false;
    const int m = n - 1;
    // The changes' basis: b_k = (1, .., 1 (k times), -k, 0, ..) / sqrt(k (k + 1)).
    auto basis = [&](int k, int a) {
        const double scale = 1.0 / std::sqrt(static_cast<double>(k) * (k + 1.0));
        return a < k ? scale : a == k ? -k * scale : 0.0;
    };
    thread_local std::vector<double> g;
    g.assign(static_cast<std::size_t>(m * m), 0.0);
    for (int k = 1; k <= m; ++k)
        for (int l = 1; l <= k; ++l) {
            double sum = k == l ? 2.0 * left : 0.0;
            for (int a = 0; a <= k; ++a)
                for (int b = 0; b <= l; ++b)
                    if (a != b) sum += basis(k, a) * at(regular, a, b) / rt * basis(l, b);
            g[static_cast<std::size_t>((k - 1) * m + (l - 1))] = sum;
        }
    for (int k = 0; k < m; ++k) {
        for (int l = 0; l <= k; ++l) {
            double sum = g[static_cast<std::size_t>(k * m + l)];
            for (int j = 0; j < l; ++j) sum -= g[static_cast<std::size_t>(k * m + j)] * g[static_cast<std::size_t>(l * m + j)];
            if (k == l) {
                if (!(sum > ONE_BASIN_MARGIN * 2.0 * left)) return false;
                g[static_cast<std::size_t>(k * m + k)] = std::sqrt(sum);
            } else {
                g[static_cast<std::size_t>(k * m + l)] = sum / g[static_cast<std::size_t>(l * m + l)];
            }
        }
    }
    return true;
}

namespace {

/// The data ordinal of active phase K of MODEL (COUNT species, of data
/// format FORMAT or later, in play, the model's values those of the
/// present temperature) among the RECORDS of its model's data; 0 for any
/// other phase.
int present_ordinal(int K, int COUNT, int MODEL, int FORMAT, std::size_t RECORDS) {
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(K);
    if (K < 1 || K > ACTIVE_SYSTEM::MAX_PHASES || as.PHASE_MODEL_NUMBER(uk) != MODEL ||
        as.PHASE_DATA_FORMAT_TYPE(uk) < FORMAT || as.PHASE_IN_PLAY(uk) == 0 || COUNT < 1 ||
        !(model_state().TEMP_LAST == model_temperature()) || !(model_temperature() > 0.0))
        return 0;
    const int q = as.PHASE_MODEL_ORDINAL(uk);
    return q >= 1 && static_cast<std::size_t>(q) <= RECORDS ? q : 0;
}

/// The model data of active phase K that its D is made of (a
/// Redlich-Kister solution, model 4, the general layout, without pressure
/// data, its values those of the present temperature): the cursors of its
/// lists and their last positions, and its data ordinal, whose magnetic
/// lists (where its switch is on) add the magnetic term; false for any
/// other phase.
struct PlainSolution {
    const MODEL04_DATA* d = nullptr;
    SpaceCursors s;
    int i1_end = 0, r2_end = 0;
    std::size_t q = 0;
};

bool plain_solution(int K, int FIRST, int COUNT, PlainSolution& P) {
    const MODEL04_DATA& d = model_data_store().MODEL04;
    const int q = FIRST < 1 ? 0 : present_ordinal(K, COUNT, 4, 18, d.L1.records());
    if (q == 0) return false;
    const SpaceCursors s = cursors_after(d, q);
    const auto uq = static_cast<std::size_t>(q);
    if (s.it > d.LM(1, uq) || s.ipv > d.LPV(1, uq) || d.IPV(s.ipv) != 0) return false;
    if (s.r2 + COUNT - 1 > d.L1(4, uq) || s.i1 > d.L1(1, uq)) return false;
    P = {&d, s, d.L1(1, uq), d.L1(4, uq), uq};
    return true;
}

bool solution_values_now(int K, int FIRST, int COUNT, PhaseValues& VALUES) {
    VALUES.VALUES.clear();
    VALUES.LIST.clear();
    PlainSolution plain;
    if (!plain_solution(K, FIRST, COUNT, plain)) return false;
    const MODEL04_DATA* d = plain.d;
    const SpaceCursors& s = plain.s;
    const int i1_end = plain.i1_end, r2_end = plain.r2_end;
    const double rt = RGAS * model_temperature();
    for (int i = 1; i <= COUNT; ++i) VALUES.VALUES.push_back(d->R2(s.r2 + i - 1) / rt);
    auto pair = [&](int, int, const double* l, int m) {
        for (int v = 0; v < m; ++v) VALUES.VALUES.push_back(l[v] / rt);
    };
    auto triple = [&](int, int, int, const double* l, int n) {
        for (int c = 0; c < n; ++c) VALUES.VALUES.push_back(l[c] / rt);
    };
    auto quadruple = [&](int, int, int, int, double c) { VALUES.VALUES.push_back(c / rt); };
    if (!walk_solution_excess(COUNT, pool_of(d->I1), s.i1, i1_end, pool_of(d->R2), s.r2 + COUNT, 1, r2_end,
                              [](int) { return true; }, pair, triple, quadruple)) {
        VALUES.VALUES.clear();
        return false;
    }
    for (int p = s.i1; p <= i1_end; ++p) VALUES.LIST.push_back(d->I1(p));
    return true;
}

/// The changes of solution_change_bound: of each species' part (CHANGE, by
/// species of the phase, NOT_IN_PLAY out of play), what the excess terms'
/// changes can take off at most (TAKEN), and the scale of the values; from
/// the same walk of the terms, what the excess terms at the present values
/// can take off (NOW_TAKEN, as excess_taken gives it), the least of the
/// present magnetic term (MAGNETIC, solution_magnetic_least), and the
/// phase's lists (PLAIN).
struct SolutionChange {
    std::vector<double> CHANGE;
    double TAKEN = 0.0, SCALE = 1.0, NOW_TAKEN = 0.0, MAGNETIC = 0.0;
    PlainSolution PLAIN;
};

bool solution_change_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                           const double* LAMBDA, const std::int32_t* TAKES_PART, double& LOWER,
                           SolutionChange* parts = nullptr) {
    LOWER = -1e300;
    PlainSolution plain;
    if (!plain_solution(K, FIRST, COUNT, plain)) return false;
    const MODEL04_DATA* d = plain.d;
    const SpaceCursors& s = plain.s;
    const int i1_end = plain.i1_end, r2_end = plain.r2_end;
    // The same lists: the values stand for the same terms.
    if (THEN.LIST.size() != static_cast<std::size_t>(i1_end - s.i1 + 1) ||
        THEN.VALUES.size() < static_cast<std::size_t>(COUNT))
        return false;
    for (int p = s.i1; p <= i1_end; ++p)
        if (d->I1(p) != THEN.LIST[static_cast<std::size_t>(p - s.i1)]) return false;
    auto in_play = [&](int local) { return TAKES_PART[FIRST + local - 2] != 0; };
    const double rt = RGAS * model_temperature();
    // D = sum_i y_i (G_i / R T - lambda_i) + the ideal mixing + the excess
    // terms: the ideal mixing is the same at both; the first part changes by
    // no less than its least change over the species in play.
    double reference = 1e300, scale = 1.0;
    if (parts != nullptr) parts->CHANGE.assign(static_cast<std::size_t>(COUNT), NOT_IN_PLAY);
    for (int i = 1; i <= COUNT; ++i) {
        if (!in_play(i)) continue;
        const double now = d->R2(s.r2 + i - 1) / rt - LAMBDA[FIRST + i - 2];
        const double then = THEN.VALUES[static_cast<std::size_t>(i - 1)] - LAMBDA_THEN[FIRST + i - 2];
        reference = std::min(reference, now - then);
        if (parts != nullptr) parts->CHANGE[static_cast<std::size_t>(i - 1)] = now - then;
        scale = std::max({scale, std::fabs(now), std::fabs(then)});
    }
    if (!(reference < 1e300)) return false;
    // Each excess term changes by its coefficients' changes times its
    // product of fractions: no less than minus their negative parts (an odd
    // power of a binary by magnitude) times the most the product can be.
    std::size_t at = static_cast<std::size_t>(COUNT);
    bool fits = true;
    double taken = 0.0;
    auto change = [&](double l) {
        if (at >= THEN.VALUES.size()) {
            fits = false;
            return 0.0;
        }
        const double then = THEN.VALUES[at++];
        scale = std::max({scale, std::fabs(l / rt), std::fabs(then)});
        return l / rt - then;
    };
    // The present values' part, in the order excess_taken sums it.
    double now_taken = 0.0;
    const bool now = parts != nullptr;
    auto pair = [&](int i, int j, const double* l, int m) {
        for (int v = 0; v < m; ++v) {
            const double c = change(l[v]);
            if (in_play(i) && in_play(j)) {
                const double most = pair_product_most(v);
                taken += most * (v % 2 == 1 ? std::fabs(c) : std::max(0.0, -c));
                if (now) now_taken += most * (v % 2 == 1 ? std::fabs(l[v]) : std::max(0.0, -l[v])) / rt;
            }
        }
    };
    auto triple = [&](int i, int j, int k, const double* l, int n) {
        double least = 0.0;
        for (int c = 0; c < n; ++c) least = std::min(least, change(l[c]));
        if (in_play(i) && in_play(j) && in_play(k)) {
            taken -= least / 27.0;
            if (now) now_taken += std::max(0.0, -*std::min_element(l, l + n)) / 27.0 / rt;
        }
    };
    auto quadruple = [&](int i, int j, int k, int l, double c) {
        const double dc = change(c);
        if (in_play(i) && in_play(j) && in_play(k) && in_play(l)) {
            taken += std::max(0.0, -dc) / 256.0;
            if (now) now_taken += std::max(0.0, -c) / 256.0 / rt;
        }
    };
    if (!walk_solution_excess(COUNT, pool_of(d->I1), s.i1, i1_end, pool_of(d->R2), s.r2 + COUNT, 1, r2_end,
                              [](int) { return true; }, pair, triple, quadruple) ||
        !fits || at != THEN.VALUES.size())
        return false;
    // The magnetic term, never positive, changes by no less than its least
    // now: the one it had then is taken off, and D then lay above it.
    double magnetic = 0.0;
    if (!solution_magnetic_least(*d, s, plain.q, COUNT, in_play, model_temperature(), magnetic)) return false;
    LOWER = reference - taken + magnetic - ROUNDING_MARGIN * (scale + taken - magnetic);
    if (parts != nullptr) {
        parts->MAGNETIC = magnetic;
        parts->TAKEN = taken;
        parts->SCALE = scale;
        parts->NOW_TAKEN = now_taken;
        parts->PLAIN = plain;
    }
    return std::isfinite(LOWER);
}

/// The bound of carried_value_bound for a plain solution (model 4): D now
/// lies above A(y) = LEVEL + sum_i y_i dc_i - TAKEN (the record's level
/// moved by each species' change dc_i and the excess terms' changes, linear
/// in y) and above B(y) = sum_i y_i c_i + sum_i y_i ln y_i - E (the model's
/// bound function: c_i = G_i / R T - LAMBDA_i, E what the excess terms can
/// take off, the imposed shift added), each with the least of the magnetic
/// term now (MAGNETIC, in TAKEN's and E's places), so above t A + (1 - t) B for every t
/// in [0, 1], whose least over the compositions is t (LEVEL - TAKEN) + (1 -
/// t) (shift - E) - (1 - t) ln sum_i exp(-(t dc_i + (1 - t) c_i) / (1 - t)).
/// That is concave in t: t = 1 is the record's bound alone, t = 0 the
/// model's; a golden-section search over t ends once the bound lies above
/// GOAL. A is low where the potentials rose most, on the species the phase
/// holds little of at its least composition, and B is high there.
bool solution_carried_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                            double LEVEL, const double* LAMBDA, const std::int32_t* TAKES_PART, double& BOUND,
                            double GOAL) {
    thread_local SolutionChange parts;
    double lower = 0.0;
    if (!solution_change_bound(K, FIRST, COUNT, THEN, LAMBDA_THEN, LAMBDA, TAKES_PART, lower, &parts)) return false;
    BOUND = LEVEL + lower;
    if (BOUND > GOAL) return true;
    // The walk of the change bound gave the model's own part as well.
    const PlainSolution& plain = parts.PLAIN;
    const MODEL04_DATA& d = *plain.d;
    auto in_play = [&](int local) { return TAKES_PART[FIRST + local - 2] != 0; };
    const double rt = RGAS * model_temperature();
    const double taken = parts.NOW_TAKEN;
    thread_local std::vector<double> c, w;
    c.assign(static_cast<std::size_t>(COUNT), NOT_IN_PLAY);
    double scale = parts.SCALE + parts.TAKEN + taken + std::fabs(LEVEL);
    for (int i = 1; i <= COUNT; ++i)
        if (in_play(i)) {
            const auto ui = static_cast<std::size_t>(i - 1);
            c[ui] = d.R2(plain.s.r2 + i - 1) / rt - LAMBDA[FIRST + i - 2];
            if (!(parts.CHANGE[ui] < NOT_IN_PLAY)) return true;
            scale = std::max(scale, std::fabs(c[ui]));
        }
    const double a0 = LEVEL - parts.TAKEN + parts.MAGNETIC;
    const double b0 = imposed_driving_shift(active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(K))) - taken +
                      parts.MAGNETIC;
    scale += std::fabs(b0);
    const double margin = ROUNDING_MARGIN * (scale + 1.0);
    w.resize(c.size());
    auto joined = [&](double t) {
        const double s = 1.0 - t;
        for (std::size_t i = 0; i < c.size(); ++i)
            w[i] = c[i] < NOT_IN_PLAY ? t * parts.CHANGE[i] + s * c[i] : NOT_IN_PLAY;
        const double least = least_with_mixing(w.data(), static_cast<int>(w.size()), 1, s);
        return least < NOT_IN_PLAY ? t * a0 + s * b0 + least - margin : -NOT_IN_PLAY;
    };
    // The golden-section search on (0, 1), keeping the best bound found:
    // each t gives a bound, the search only looks for a good one. The
    // function is concave: the lines through its values bound it from
    // above, and a search whose bound cannot reach GOAL within the bracket
    // ends (a phase near or below the plane, which no t settles).
    constexpr double GOLDEN = 0.6180339887498949;
    constexpr int STEPS = 16;
    double least_change = NOT_IN_PLAY;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i] < NOT_IN_PLAY) least_change = std::min(least_change, parts.CHANGE[i]);
    double lo = 0.0, hi = 1.0;
    double glo = joined(0.0), ghi = a0 + least_change - margin;
    double t1 = hi - GOLDEN * (hi - lo), t2 = lo + GOLDEN * (hi - lo);
    double g1 = joined(t1), g2 = joined(t2);
    const auto out_of_reach = [&]() {
        for (const double g : {glo, g1, g2, ghi})
            if (!std::isfinite(g) || g <= -NOT_IN_PLAY) return false;
        const double slope = (g2 - g1) / (t2 - t1);
        const double left = g1 - slope * (t1 - lo), right = g2 + slope * (hi - t2);
        const double middle = std::min(std::max(g1, glo + (g1 - glo) / (t1 - lo) * (t2 - lo)),
                                       std::max(g2, ghi + (g2 - ghi) / (hi - t2) * (hi - t1)));
        return std::max({left, right, middle}) <= GOAL;
    };
    for (int step = 0; step < STEPS; ++step) {
        BOUND = std::max({BOUND, g1, g2});
        if (BOUND > GOAL || (GOAL < NOT_IN_PLAY && out_of_reach())) break;
        if (g1 < g2) {
            lo = t1;
            glo = g1;
            t1 = t2;
            g1 = g2;
            t2 = lo + GOLDEN * (hi - lo);
            g2 = joined(t2);
        } else {
            hi = t2;
            ghi = g2;
            t2 = t1;
            g2 = g1;
            t1 = hi - GOLDEN * (hi - lo);
            g1 = joined(t1);
        }
    }
    BOUND = std::max({BOUND, g1, g2});
    return std::isfinite(BOUND);
}

/// The layout of a fixed-sublattice phase (model 5, the general layout,
/// without magnetic or pressure data, its values those of the present
/// temperature) as fixed_sublattice_value_bound reads it: the sublattices'
/// sizes, first constituents and sites, the end members, and the cursor
/// past the charges in the list.
struct SublatticeHead {
    const MODEL05_DATA* m = nullptr;
    SpaceCursors start;
    int i1_end = 0, r2_end = 0, s = 0, members = 1, ip = 0;
    int ks[MAX_SUBLATTICES + 1] = {}, first[MAX_SUBLATTICES + 2] = {};
    double a[MAX_SUBLATTICES + 1] = {};
};

bool sublattice_head(int K, int COUNT, SublatticeHead& h) {
    const MODEL05_DATA& m = model_data_store().MODEL05;
    const int q = present_ordinal(K, COUNT, 5, 19, m.L1.records());
    if (q == 0) return false;
    h.m = &m;
    h.start = cursors_after(m, q);
    const auto uq = static_cast<std::size_t>(q);
    h.i1_end = m.L1(1, uq);
    h.r2_end = m.L1(4, uq);
    if (m.IT(h.start.it) != 0 || m.IPV(h.start.ipv) != 0) return false;
    auto i1 = [&](int p) { return p <= h.i1_end ? m.I1(p) : 0; };
    h.ip = h.start.i1;
    h.s = i1(h.ip++);
    if (h.s < 1 || h.s > MAX_SUBLATTICES || h.ip + h.s > h.i1_end) return false;
    h.first[1] = 1;
    for (int v = 1; v <= h.s; ++v) {
        h.ks[v] = i1(h.ip++);
        if (h.ks[v] < 1) return false;
        h.first[v + 1] = h.first[v] + h.ks[v];
        h.members *= h.ks[v];
        h.a[v] = m.R1(h.start.r1 + v - 1);
        if (!(h.a[v] > 0.0)) return false;
    }
    if (h.first[h.s + 1] - 1 != COUNT || i1(h.ip++) != 0) return false;
    return h.start.r2 + h.members - 1 <= h.r2_end && h.start.i1 <= h.i1_end;
}

bool sublattice_values_now(int K, int COUNT, PhaseValues& VALUES) {
    SublatticeHead h;
    if (!sublattice_head(K, COUNT, h)) return false;
    const double rt = RGAS * model_temperature();
    for (int v = 1; v <= h.s; ++v) VALUES.VALUES.push_back(h.a[v]);
    for (int p = h.start.r2; p <= h.r2_end; ++p) VALUES.VALUES.push_back(h.m->R2(p) / rt);
    for (int p = h.start.i1; p <= h.i1_end; ++p) VALUES.LIST.push_back(h.m->I1(p));
    return true;
}

bool sublattice_change_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                             const double* LAMBDA, const std::int32_t* TAKES_PART, double& LOWER) {
    SublatticeHead h;
    if (!sublattice_head(K, COUNT, h)) return false;
    const MODEL05_DATA& m = *h.m;
    const int s = h.s;
    if (THEN.LIST.size() != static_cast<std::size_t>(h.i1_end - h.start.i1 + 1) ||
        THEN.VALUES.size() != static_cast<std::size_t>(s + h.r2_end - h.start.r2 + 1))
        return false;
    for (int p = h.start.i1; p <= h.i1_end; ++p)
        if (m.I1(p) != THEN.LIST[static_cast<std::size_t>(p - h.start.i1)]) return false;
    for (int v = 1; v <= s; ++v)
        if (THEN.VALUES[static_cast<std::size_t>(v - 1)] != h.a[v]) return false;
    auto i1 = [&](int p) { return p <= h.i1_end ? m.I1(p) : 0; };
    auto in_play = [&](int local) { return TAKES_PART[FIRST + local - 2] != 0; };
    const double rt = RGAS * model_temperature();
    auto then = [&](int p) { return THEN.VALUES[static_cast<std::size_t>(s + p - h.start.r2)]; };
    // The end members' part less the potentials' is a combination of the
    // end members' values with weights adding up to 1: it changes by no
    // less than the least change of an end member in play.
    double reference = 1e300, scale = 1.0;
    int c[MAX_SUBLATTICES + 1];
    for (int v = 1; v <= s; ++v) c[v] = h.first[v];
    for (int e = 1; e <= h.members; ++e) {
        bool play = true;
        double now = m.R2(h.start.r2 + e - 1) / rt, was = then(h.start.r2 + e - 1);
        for (int v = 1; v <= s; ++v) {
            play = play && in_play(c[v]);
            now -= h.a[v] * LAMBDA[FIRST + c[v] - 2];
            was -= h.a[v] * LAMBDA_THEN[FIRST + c[v] - 2];
        }
        if (play) {
            reference = std::min(reference, now - was);
            scale = std::max({scale, std::fabs(now), std::fabs(was)});
        }
        for (int v = s; v >= 1; --v) {
            if (++c[v] < h.first[v + 1]) break;
            c[v] = h.first[v];
        }
    }
    if (!(reference < 1e300)) return false;
    // Every excess term is its record's fractions times its coefficients
    // with factors within [-1, 1] (a binary's powers) or [0, 1]: its change
    // no lower than minus the negative parts of the coefficients' changes
    // (a binary's powers by magnitude) times the most the product can be.
    int ip = h.ip, ir = h.start.r2 + h.members;
    double taken = 0.0;
    if (i1(ip++) != 0) {
        constexpr int WIDTH[4] = {2, 3, 4, 2};
        constexpr double MOST[4] = {0.25, 1.0 / 27.0, 1.0 / 256.0, 1.0 / 16.0};
        for (int section = 0; section < 4; ++section) {
            if (ip > h.i1_end) return false;
            if (i1(ip++) == 0) continue;
            const int length = s + (section == 3 ? 2 : WIDTH[section] - 1);
            for (;;) {
                if (ip + length - 1 > h.i1_end) return false;
                const bool last = i1(ip) == 0;
                bool play = true;
                for (int k = 0; k < length && !last; ++k) {
                    const int r = i1(ip + k);
                    if (r < 1 || r > COUNT) return false;
                    for (int j = 0; j < k; ++j)
                        if (i1(ip + j) == r) return false;
                    play = play && in_play(r);
                }
                ip += length;
                if (last) break;
                const int n = i1(ip++);
                const bool one_ternary = section == 1 && (n == 1 || n == 3);
                const int coefficients = section == 0 ? n : (n != 0 ? (section == 1 && !one_ternary ? 3 : 1) : 0);
                if (coefficients <= 0) continue;
                if (ir + coefficients - 1 > h.r2_end) return false;
                for (int k = 0; k < coefficients; ++k) {
                    const double now = m.R2(ir + k) / rt, was = then(ir + k), change = now - was;
                    scale = std::max({scale, std::fabs(now), std::fabs(was)});
                    if (play)
                        taken += MOST[section] * (section == 0 && k > 0 ? std::fabs(change) : std::max(0.0, -change));
                }
                ir += coefficients;
            }
        }
    }
    LOWER = reference - taken - ROUNDING_MARGIN * (scale + taken);
    return std::isfinite(LOWER);
}

}  // namespace

bool phase_values_now(int K, int FIRST, int COUNT, PhaseValues& VALUES) {
    VALUES.VALUES.clear();
    VALUES.LIST.clear();
    if (K < 1 || K > ACTIVE_SYSTEM::MAX_PHASES || FIRST < 1) return false;
    bool made = false;
    switch (active_system().PHASE_MODEL_NUMBER(static_cast<std::size_t>(K))) {
        case 4: made = solution_values_now(K, FIRST, COUNT, VALUES); break;
        case 5: made = sublattice_values_now(K, COUNT, VALUES); break;
        default: break;
    }
    if (!made) {
        VALUES.VALUES.clear();
        VALUES.LIST.clear();
    }
    return made;
}

bool phase_change_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                        const double* LAMBDA, const std::int32_t* TAKES_PART, double& LOWER) {
    LOWER = -1e300;
    if (K < 1 || K > ACTIVE_SYSTEM::MAX_PHASES || FIRST < 1) return false;
    switch (active_system().PHASE_MODEL_NUMBER(static_cast<std::size_t>(K))) {
        case 4: return solution_change_bound(K, FIRST, COUNT, THEN, LAMBDA_THEN, LAMBDA, TAKES_PART, LOWER);
        case 5: return sublattice_change_bound(K, FIRST, COUNT, THEN, LAMBDA_THEN, LAMBDA, TAKES_PART, LOWER);
        default: return false;
    }
}

bool carried_value_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                         double LEVEL, const double* LAMBDA, const std::int32_t* TAKES_PART, double& BOUND,
                         double GOAL) {
    BOUND = -1e300;
    if (K >= 1 && K <= ACTIVE_SYSTEM::MAX_PHASES && FIRST >= 1 &&
        active_system().PHASE_MODEL_NUMBER(static_cast<std::size_t>(K)) == 4)
        return solution_carried_bound(K, FIRST, COUNT, THEN, LAMBDA_THEN, LEVEL, LAMBDA, TAKES_PART, BOUND, GOAL);
    double lower = 0.0;
    if (!phase_change_bound(K, FIRST, COUNT, THEN, LAMBDA_THEN, LAMBDA, TAKES_PART, lower)) return false;
    BOUND = LEVEL + lower;
    return true;
}

bool phase_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                       double& BOUND, double GOAL) {
    BOUND = -1e300;
    if (K < 1 || K > ACTIVE_SYSTEM::MAX_PHASES) return false;
    switch (active_system().PHASE_MODEL_NUMBER(static_cast<std::size_t>(K))) {
        case 4: return solution_value_bound(K, FIRST, COUNT, LAMBDA, TAKES_PART, BOUND);
        case 5: return fixed_sublattice_value_bound(K, FIRST, COUNT, LAMBDA, TAKES_PART, BOUND, GOAL);
        default: return false;
    }
}

}  // namespace kv
