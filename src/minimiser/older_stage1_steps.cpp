// Two further entries of the first minimisation stage, beside the live
// forms of the infeasibility restart and the copy tidy-up: KV_S1NFS widens
// the rows of the stage-1 problem around species below their lower limits,
// OLD_KV_S1OMISC is the earlier tidy-up of equivalent sublattices and of
// coinciding miscibility-gap copies. Both read the stage-1 state as it is.
#include <algorithm>
#include <cmath>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/misc_gap_copies.h"
#include "minimiser/older_stage1.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/stage1_driver.h"

namespace kv {

namespace {

/// Phase kinds (PHASE_TYPE_CODE) the restart tells apart.
constexpr int PURE_CONDENSED = 1;
constexpr int AQUEOUS = 6;
/// Restart mode 1 refuses violations deeper than this.
constexpr double DEEP_VIOLATION = -2e-6;
/// From this monitor level on the restart line is not written.
constexpr int GRAPH_LEVEL = 20000;

/// From this many equivalent sublattices on the tidy-up stops.
constexpr int TOO_MANY_EQUIVALENT = 5;
/// Fractions that sum below this in the compared copies do not count.
constexpr double NEGLIGIBLE_FRACTIONS = 1e-5;

const ACTIVE_SYSTEM& as() { return active_system(); }
int phase_count() { return std::clamp(as().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }
int species_of(int k) { return as().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); }
int copy_of(int k) { return as().MISC_COPY_NUMBER(static_cast<std::size_t>(k)); }
bool in_play(int s) { return as().SPECIES_IN_PLAY(static_cast<std::size_t>(s)) != 0; }

void print_line(const RecordItems& items) { unit_write_line(RESULTS_FILE(), write_list(items)); }

// The leading equivalent sublattices of the ordering phase k put in order of
// falling measure. False when there are too many of them.
bool order_equivalent_sublattices(int k, int first, double* X, double* Y, int& CHANGED) {
    const auto uk = static_cast<std::size_t>(k);
    SublatticeLayout layout;
    if (!read_sublattice_layout(as().PHASE_MODEL_NUMBER(uk), as().PHASE_MODEL_ORDINAL(uk), species_of(k), layout))
        return true;
    const int isame = leading_equivalent_sublattices(layout);
    const int print = stage1_data().TRACE_LEVEL;
    if (print >= 1) print_line({" Phase certified, isame", isame});
    if (isame == 1) return true;
    if (isame >= TOO_MANY_EQUIVALENT) return false;

    const int m = layout.N[1];
    constexpr int MAX_BLOCKS = TOO_MANY_EQUIVALENT - 1;
    static double saved_x[MAX_BLOCKS][ACTIVE_SYSTEM::MAX_SPECIES];
    static double saved_y[MAX_BLOCKS][ACTIVE_SYSTEM::MAX_SPECIES];
    double measure[MAX_BLOCKS] = {};
    bool taken[MAX_BLOCKS] = {};
    for (int b = 0; b < isame; ++b) {
        double* x = X + first - 1 + b * m;
        double* y = Y + first - 1 + b * m;
        double sum = 0.0;
        for (int i = 0; i < m; ++i) sum += x[i];
        for (int i = 0; i < m; ++i) y[i] = sum >= EMPTY_SUBLATTICE_AMOUNT ? x[i] / sum : 0.0;
        measure[b] = composition_measure(y, m);
        std::copy_n(x, m, saved_x[b]);
        std::copy_n(y, m, saved_y[b]);
    }
    CHANGED = 1;
    for (int p = 0; p < isame; ++p) {
        int chosen = -1;
        for (int b = 0; b < isame; ++b)
            if (!taken[b] && (chosen < 0 || measure[b] > measure[chosen])) chosen = b;
        taken[chosen] = true;
        if (print >= 1) print_line({" j,icf(j),XMEAS(IMAX)", p + 1, chosen + 1, measure[chosen]});
        std::copy_n(saved_x[chosen], m, X + first - 1 + p * m);
        std::copy_n(saved_y[chosen], m, Y + first - 1 + p * m);
    }
    return true;
}

// The copies of one immiscible phase: copy c (1..3) starts at start[c]
// and has n species; X amounts, Y fractions.
struct Copies {
    int n = 0;
    int start[4] = {};
    double* X = nullptr;
    const double* Y = nullptr;
    double& x(int c, int i) const { return X[start[c] + i - 2]; }
    double y(int c, int i) const { return Y[start[c] + i - 2]; }
    // Copies u and v differ at species i.
    bool differ_at(int u, int v, int i) const {
        const double sum = y(u, i) + y(v, i);
        if (sum <= 0.0) return false;
        return std::fabs(y(v, i) - y(u, i)) / sum > copy_difference_tolerance(x(u, i), x(v, i));
    }
    // No species whose fractions in u and v count makes them differ.
    bool same(int u, int v) const {
        for (int i = 1; i <= n; ++i)
            if (y(u, i) + y(v, i) >= NEGLIGIBLE_FRACTIONS && differ_at(u, v, i)) return false;
        return true;
    }
    // The same for the three pairs, counting a species by its three fractions.
    bool same3() const {
        for (int i = 1; i <= n; ++i) {
            if (y(1, i) + y(2, i) + y(3, i) < NEGLIGIBLE_FRACTIONS) continue;
            if (differ_at(1, 2, i) || differ_at(1, 3, i) || differ_at(2, 3, i)) return false;
        }
        return true;
    }
    // Species i of copy from moves into copy to, 1e-12 left behind.
    void merge(int to, int from, int i) const {
        x(to, i) = std::max(EMPTIED_COPY_AMOUNT, x(to, i) + x(from, i) - EMPTIED_COPY_AMOUNT);
        x(from, i) = EMPTIED_COPY_AMOUNT;
    }
};

// Three copies, phase k the third: the first coinciding set merges.
void merge_three(const Copies& c, int third, const double* RESET, int OFFSET, int& CHANGED) {
    double total = 0.0;
    for (int i = 1; i <= c.n; ++i) total += c.x(1, i);
    if (total == 0.0) return;
    // Species whose third-copy species takes part and has an amount in COPY.
    auto movable = [&](int i, int copy) { return in_play(third + i - 1) && c.x(copy, i) != 0.0; };
    if (c.same3()) {
        for (int i = 1; i <= c.n; ++i) {
            if (!movable(i, 3)) continue;
            c.x(1, i) = std::max(EMPTIED_COPY_AMOUNT, c.x(1, i) + c.x(2, i) + c.x(3, i) - 2.0 * EMPTIED_COPY_AMOUNT);
            c.x(3, i) = EMPTIED_COPY_AMOUNT;
            c.x(2, i) = RESET[OFFSET + third + i - 2];
            CHANGED = 1;
        }
        return;
    }
    // The first coinciding pair of 1-2, 1-3, 2-3 merges into its lower copy.
    const bool s12 = c.same(1, 2), s13 = !s12 && c.same(1, 3), s23 = !s12 && !s13 && c.same(2, 3);
    if (!(s12 || s13 || s23)) return;
    const int to = s23 ? 2 : 1, from = s12 ? 2 : 3;
    for (int i = 1; i <= c.n; ++i) {
        if (!movable(i, from)) continue;
        c.merge(to, from, i);
        CHANGED = 1;
    }
}

}  // namespace

void KV_S1NFS(int& RESTARTED, double& WORST, double* BL, double* BU, const int&, int* ROW_FLAGS, const int& P,
              const int& Q, int& RESTART_ALLOWED, const double* VALUES, const double* LOWER, const int& MODE,
              const int& MONITOR_LEVEL, const double* RESIDUALS, const int&, int& FAILED) {
    if (RESTART_ALLOWED == 0) {
        FAILED = 1;
        return;
    }
    WORST = 0.0;
    for (int i = 0; i < 2 * P + Q; ++i) WORST = std::max(WORST, -RESIDUALS[i]);
    RESTARTED = 1;

    const ACTIVE_SYSTEM& a = as();
    const STAGE1_DATA& d = stage1_data();
    const int rows = std::clamp(a.NUMBER_OF_ROWS, 0, ACTIVE_SYSTEM::MAX_ROWS);
    const int first_group = std::clamp(rows - a.ADDED_ROW_COUNT, 0, rows);
    const bool deep_allowed = MODE != 1 || (d.NSET != 0 && d.IFREEMETHOD == 1);
    const ActivePhaseStarts start;
    for (int j = 1; j <= phase_count(); ++j) {
        const int kind = a.PHASE_TYPE_CODE(static_cast<std::size_t>(j));
        for (int s = start(j); s < start(j + 1); ++s) {
            if (!in_play(s)) continue;
            double v = VALUES[s - 1];
            if (kind == AQUEOUS && s == start(j)) v += system_definition().AQUEOUS_OFFSET_AMOUNT;
            const double o = kind == PURE_CONDENSED ? v : v - LOWER[s - 1];
            if (!(o < 0.0)) continue;
            if (!deep_allowed && o < DEEP_VIOLATION) {
                FAILED = 1;
                return;
            }
            const auto us = static_cast<std::size_t>(s);
            for (int l = 1; l <= first_group; ++l) {
                const double shift = 2.0 * o * std::fabs(a.STOICHIOMETRY(us, static_cast<std::size_t>(l)));
                BL[l - 1] -= shift;
                BU[l - 1] -= shift;
                ROW_FLAGS[l - 1] = 0;
            }
            for (int l = first_group + 1; l <= rows; ++l) {
                const double c = a.STOICHIOMETRY(us, static_cast<std::size_t>(l));
                if (ROW_FLAGS[l - 1] == 1 && c >= 0.0) continue;
                BL[l - 1] -= 2.0 * o * c;
                BU[l - 1] -= 2.0 * o * c;
            }
        }
    }
    RESTART_ALLOWED = 0;
    if (d.TRACE_LEVEL > 1 || (MONITOR_LEVEL != 0 && MONITOR_LEVEL < GRAPH_LEVEL))
        print_line({" Infeasibility restart"});
    FAILED = 0;
}

void OLD_KV_S1OMISC(const int&, double* X, int& CHANGED, const double*, const double* RESET, const int& OFFSET,
                    const double&, const double&, double* Y, const double&, const double&, int& STOP) {
    STOP = 0;
    CHANGED = 0;
    const ActivePhaseStarts start;
    const int p = phase_count();
    for (int k = 1; k <= p; ++k) {
        if (!is_ordering_phase(k) || !any_species_in_play(start(k), species_of(k))) continue;
        if (!order_equivalent_sublattices(k, start(k), X, Y, CHANGED)) {
            STOP = 1;
            return;
        }
    }
    for (int k = 2; k <= p; ++k) {
        const int n = species_of(k);
        if (!any_species_in_play(start(k), n)) continue;
        Copies c;
        c.n = n;
        c.X = X;
        c.Y = Y;
        if (k >= 3 && copy_of(k - 1) == 2 && copy_of(k) == 3) {
            c.start[1] = start(k - 2);
            c.start[2] = start(k - 1);
            c.start[3] = start(k);
            merge_three(c, start(k), RESET, OFFSET, CHANGED);
        } else if (copy_of(k) == 2) {
            // A third copy that takes part merges all three at its own turn.
            if (k < p && copy_of(k + 1) == 3 && any_species_in_play(start(k + 1), species_of(k + 1))) continue;
            c.start[1] = start(k - 1);
            c.start[2] = start(k);
            if (!c.same(1, 2)) continue;
            for (int i = 1; i <= n; ++i) {
                if (!in_play(start(k) + i - 1) || c.x(2, i) == 0.0) continue;
                c.merge(1, 2, i);
                CHANGED = 1;
            }
        }
    }
}

}  // namespace kv
