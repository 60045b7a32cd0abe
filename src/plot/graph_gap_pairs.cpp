// Miscibility-gap pairs of a graph file: two consecutive phases of one name
// whose members follow one branch of the gap each after matching.
#include <cmath>
#include <vector>

#include "plot/graph_data.h"
#include "plot/graph_reader.h"

namespace kv {

namespace {

// One point of a pair. The totals and fractions are taken over the species whose flag is set;
// after an exchange they are swapped too, so they describe the slots as written back.
struct PointState {
    double sa = 0.0, sb = 0.0;
    std::vector<double> xa, xb;
    // Bit 1 stands for the first member, bit 2 for the second: 0 neither, 3 both.
    int state = 0;
};

// Euclidean distance; b must be at least as long as a, since only a's length bounds the loop.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s);
}

// True when one total is under a thousandth of the other, so 0 against a positive total counts and
// 0 against 0 does not. The tests on the divisor keep out a division by zero.
bool lopsided(double a, double b) { return (b > 0.0 && a / b < 0.001) || (a > 0.0 && b / a < 0.001); }

/// Both members hold the same species in the same order.
bool same_species(const GRAPH_DATA& d, int p) {
    const auto pp = static_cast<std::size_t>(p);
    const int n = d.GD_PHASE_NSPECIES(pp);
    // The second member is addressed as the n species right behind the first: with first 5 and n 3
    // they are 5-7 and 8-10, so at least 10 species must exist.
    if (n != d.GD_PHASE_NSPECIES(pp + 1) || d.GD_PHASE_FIRST(pp) + 2 * n - 1 > d.GD_NSPECIES) return false;
    for (int k = 0; k < n; ++k) {
        const auto a = static_cast<std::size_t>(d.GD_PHASE_FIRST(pp) + k), b = static_cast<std::size_t>(d.GD_PHASE_FIRST(pp) + n + k);
        if (d.GD_SPECIES_NAME(a).view() != d.GD_SPECIES_NAME(b).view()) return false;
    }
    return true;
}

// Walks the points in order and compares each with the one before as already exchanged, so a
// branch keeps its slot along the whole curve.
void match_pair(GRAPH_DATA& d, int p) {
    const auto pa = static_cast<std::size_t>(p), pb = pa + 1;
    const int n = d.GD_PHASE_NSPECIES(pa);
    const int first = d.GD_PHASE_FIRST(pa);
    const float tiny = d.GD_TINY, marker = d.GD_MARKER;
    PointState prev;
    for (int i = 1; i <= d.GD_NPOINT; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        PointState cur;
        // Species skipped for a zero flag stay 0 in both vectors and add nothing to a distance.
        cur.xa.assign(static_cast<std::size_t>(n), 0.0);
        cur.xb.assign(static_cast<std::size_t>(n), 0.0);
        for (int k = 0; k < n; ++k) {
            const auto a = static_cast<std::size_t>(first + k), b = static_cast<std::size_t>(first + n + k);
            if (d.GD_SPECIES_FLAG(a) == 0) continue;
            const double va = d.GD_SPECIES_VALUE(a, ii, 1), vb = d.GD_SPECIES_VALUE(b, ii, 1);
            if (va > tiny) cur.sa += va;
            if (vb > tiny) cur.sb += vb;
        }
        for (int k = 0; k < n; ++k) {
            const auto a = static_cast<std::size_t>(first + k), b = static_cast<std::size_t>(first + n + k);
            if (d.GD_SPECIES_FLAG(a) == 0) continue;
            const double va = d.GD_SPECIES_VALUE(a, ii, 1), vb = d.GD_SPECIES_VALUE(b, ii, 1);
            cur.xa[static_cast<std::size_t>(k)] = va > tiny && cur.sa > 0.0 ? va / cur.sa : 0.0;
            cur.xb[static_cast<std::size_t>(k)] = vb > tiny && cur.sb > 0.0 ? vb / cur.sb : 0.0;
        }
        cur.state = (cur.sa > tiny ? 1 : 0) + (cur.sb > tiny ? 2 : 0);
        auto absent = [&](std::size_t ph, int offset) {
            d.GD_PHASE_VALUE(ph, ii, 1) = marker;
            for (int k = 0; k < n; ++k) {
                const auto s = static_cast<std::size_t>(first + offset + k);
                d.GD_SPECIES_VALUE(s, ii, 2) = marker;
                d.GD_SPECIES_VALUE(s, ii, 1) = 0.0f;
            }
        };
        // Done before any exchange, so the markers move along with the values.
        if (cur.sa <= tiny) absent(pa, 0);
        if (cur.sb <= tiny) absent(pb, n);
        // Distances before a merge changes anything.
        double daa = 0, dab = 0, dba = 0, dbb = 0;
        // At the first point prev still has empty vectors, which distance would read past.
        if (i > 1) {
            // Where either point has one member nearly vanished, the totals decide which branch is
            // which instead of the compositions.
            const bool by_totals = (cur.state == 3 && lopsided(cur.sa, cur.sb)) || (prev.state == 3 && lopsided(prev.sa, prev.sb));
            if (by_totals) {
                daa = std::fabs(cur.sa - prev.sa), dab = std::fabs(cur.sa - prev.sb);
                dba = std::fabs(cur.sb - prev.sa), dbb = std::fabs(cur.sb - prev.sb);
            } else {
                daa = distance(cur.xa, prev.xa), dab = distance(cur.xa, prev.xb);
                dba = distance(cur.xb, prev.xa), dbb = distance(cur.xb, prev.xb);
            }
        }
        if (cur.state == 3 && n > 0) {
            const double dd = distance(cur.xa, cur.xb) / n;
            double limit = 1e-6;
            // A tiny total loosens the limit: totals 1 and 0.0005 give a factor of 2001, hence
            // about 0.002. The floor of 1 keeps large totals from tightening it.
            if (lopsided(cur.sa, cur.sb)) limit *= std::max(1.0, 1.0 / cur.sa + 1.0 / cur.sb);
            if (dd < limit) {
                for (int k = 0; k < n; ++k) {
                    const auto a = static_cast<std::size_t>(first + k), b = static_cast<std::size_t>(first + n + k);
                    // Members of practically one composition become a single phase, held in the
                    // first slot.
                    d.GD_SPECIES_VALUE(a, ii, 1) += d.GD_SPECIES_VALUE(b, ii, 1);
                    d.GD_SPECIES_VALUE(b, ii, 1) = 0.0f;
                    d.GD_SPECIES_VALUE(b, ii, 2) = marker;
                }
                d.GD_PHASE_VALUE(pb, ii, 1) = marker;
                cur.state = 1;
            }
        }
        bool exchange = false;
        // After a point with neither member there is nothing to follow, so the order as read
        // stands.
        if (i > 1 && prev.state >= 1) {
            // A lone member goes to the nearer earlier branch, and two lone members in different
            // slots are brought into one. With two members at both points, daa 0.2, dab 0.3, dba
            // 0.1 and dbb 0.4 exchange through the second alternative, although the first member
            // is nearer its own branch. Ties keep the order.
            const int s = cur.state, q = prev.state;
            if (s == 1 && q == 3) exchange = daa > dab;
            else if (s == 2 && q == 3) exchange = dbb > dba;
            else if ((s == 1 || s == 2) && (q == 1 || q == 2)) exchange = s != q;
            else if (s == 3 && q == 1) exchange = daa > dba;
            else if (s == 3 && q == 2) exchange = dbb > dab;
            else if (s == 3 && q == 3)
                exchange = (daa > dab && (dbb > dba || dbb > dab)) || (daa <= dab && dbb > dab && daa > dba);
        }
        if (exchange) {
            // States 0 and 3 are symmetric and stay.
            cur.state = cur.state == 1 ? 2 : cur.state == 2 ? 1 : cur.state;
            std::swap(cur.sa, cur.sb);
            std::swap(cur.xa, cur.xb);
            std::swap(d.GD_PHASE_VALUE(pa, ii, 1), d.GD_PHASE_VALUE(pb, ii, 1));
            for (int k = 0; k < n; ++k) {
                const auto a = static_cast<std::size_t>(first + k), b = static_cast<std::size_t>(first + n + k);
                std::swap(d.GD_SPECIES_VALUE(a, ii, 1), d.GD_SPECIES_VALUE(b, ii, 1));
                std::swap(d.GD_SPECIES_VALUE(a, ii, 2), d.GD_SPECIES_VALUE(b, ii, 2));
            }
        }
        prev = cur;
    }
}

}  // namespace

void match_gap_pairs() {
    GRAPH_DATA& d = graph_data();
    // Pairs overlap: in a run of three phases of one name, the second and third are matched after
    // the first pair has been settled.
    for (int p = 1; p + 1 <= d.GD_NPHASE; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        if (d.GD_PHASE_NAME(pp).view() != d.GD_PHASE_NAME(pp + 1).view()) continue;
        if (d.GD_PHASE_FLAG(pp) == 0 || d.GD_PHASE_FLAG(pp + 1) == 0 || d.GD_NPOINT < 1) continue;
        if (!same_species(d, p)) continue;
        match_pair(d, p);
    }
    for (int p = 1; p <= d.GD_NPHASE; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        // The last phase also needs a first-species entry behind it, which ends its range.
        for (int s = d.GD_PHASE_FIRST(pp); s < d.GD_PHASE_FIRST(pp + 1); ++s) {
            const auto ss = static_cast<std::size_t>(s);
            if (d.GD_SPECIES_FLAG(ss) == 0) continue;
            double sum = 0.0;
            // Absolute values keep coefficients such as 1 and -1 from cancelling to an empty
            // formula.
            for (int k = 1; k <= d.GD_NCOMP; ++k) sum += std::fabs(d.GD_STOICH(static_cast<std::size_t>(k), ss));
            if (sum < 1e-6) {
                if (d.GD_SPECIES_NAME(ss).str().substr(0, 3) != "/-<") d.GD_PHASE_FLAG(pp) = 10;
                // The first species without components settles the phase, even when its name
                // prefix leaves the flag alone.
                break;
            }
        }
    }
}

}  // namespace kv
