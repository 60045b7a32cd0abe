#include "models/phase_value_bound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datafile/model_data.h"
#include "interface/active_state.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "models/model_work.h"

namespace kv {

namespace {

constexpr int MAX_SUBLATTICES = 5;
/// The longest excess record: a quaternary over the most sublattices.
constexpr int MAX_RECORD = MAX_SUBLATTICES + 3;

}  // namespace

bool fixed_sublattice_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                                  double& BOUND) {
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
    for (int e = 1; e <= members; ++e) {
        bool play = true;
        double value = m.R2(ir + e - 1) / rt;
        for (int v = 1; v <= s && play; ++v) {
            play = in_play(c[v]);
            value -= a[v] * LAMBDA[FIRST + c[v] - 2];
        }
        if (play) {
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
    struct Term {
        int section = 0;
        int window[4] = {};
        int outside[MAX_SUBLATTICES + 1] = {};
        double most = 0.0;
    };
    thread_local std::vector<Term> terms;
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
                most *= MOST[section];
                // One constituent on each sublattice but the window's (two
                // of two for a reciprocal pair): the window is plain.
                Term t;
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
                terms.push_back(t);
            }
        }
    }
    // The same record twice adds; records of one window, the largest.
    auto same_window = [](const Term& a, const Term& b) {
        return a.section == b.section && std::equal(a.window, a.window + 4, b.window);
    };
    auto same_outside = [](const Term& a, const Term& b) {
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
    return std::isfinite(BOUND);
}

}  // namespace kv
