/*
 * Finds the y of a horizontal stick by solving equilibria down a line of fixed x and comparing the
 * amounts in one phase from sample to sample. The searches share one sampling path: sample calls
 * COMPUTE_SPEC3, which sums what COMPUTE_SPEC reads after solving the point. window_search, behind
 * NEWISOHORSTICKT2 and NEWISOHORSTICKT3, looks for a sign change in third differences, while
 * NEWISOHORSTICKT widens a four-point bracket and then bisects it. A sample that cannot be
 * computed ends a search with RESULT still 0.
 */
#include "mapping/isopleth/stick_searches.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "interface/active_state.h"
#include "interface/phase_quantities.h"
#include "mapping/isopleth/boundary_sticks.h"

namespace kv {

namespace {

// One sample: the species amounts and their sum.
struct Sample {
    std::array<double, STICK_SAMPLE_SPECIES> a{};
    double total = 0.0;
};

bool active_phase(int phase) {
    const ACTIVE_SYSTEM& as = active_system();
    return phase >= 1 && phase <= as.NUMBER_OF_PHASES && phase <= ACTIVE_SYSTEM::MAX_PHASES;
}

// The species count of PHASE in the active state: false with the status
// when the search cannot begin.
bool species_count(int phase, std::int32_t& n, std::int32_t& status) {
    if (!active_phase(phase)) {
        status = STICK_Y_NOT_FOUND;
        return false;
    }
    n = active_system().PHASE_SPECIES_COUNT(static_cast<std::size_t>(phase));
    // The searches index Sample::a up to n, so a larger count is refused before the first sample
    // is taken.
    if (n > STICK_SAMPLE_SPECIES) {
        status = STICK_TOO_MANY_SPECIES;
        return false;
    }
    return true;
}

bool sample(double x, double y, int phase, Sample& s) {
    std::int32_t n = 0;
    return COMPUTE_SPEC3(x, y, phase, n, s.a.data(), s.total);
}

// The window search of NEWISOHORSTICKT2 (the amount of the species that
// changes most between the first two points) and of NEWISOHORSTICKT3
// (TOTAL: the phase amount).
void window_search(bool total, int phase, std::int32_t& n, double x, double& ystart, double ylimit, double& result,
                   std::int32_t& status) {
    result = 0.0;
    if (!species_count(phase, n, status)) return;
    // Set ahead of the sampling so that each early return below already carries the failure
    // status.
    status = STICK_Y_NOT_FOUND;
    double h = 0.01;
    constexpr double tol = 0.001;
    std::array<Sample, 7> w{};
    for (int k = 0; k < 7; ++k)
        if (!sample(x, ystart - k * h, phase, w[static_cast<std::size_t>(k)])) return;
    // The species is chosen once, from the first two samples, and kept through all later shifts
    // and halvings; on equal changes the lower index wins.
    int species = 0;
    if (!total) {
        double most = -1.0;
        for (int i = 0; i < n; ++i) {
            const double change = std::abs(w[1].a[static_cast<std::size_t>(i)] - w[0].a[static_cast<std::size_t>(i)]);
            if (change > most) most = change, species = i;
        }
    }
    // From here on v[k] belongs to y = ystart - k * h; whatever moves ystart or h must rearrange v
    // to match.
    std::array<double, 7> v{};
    const auto value = [&](const Sample& s) { return total ? s.total : s.a[static_cast<std::size_t>(species)]; };
    for (std::size_t k = 0; k < 7; ++k) v[k] = value(w[k]);
    if (std::abs(v[1] - v[0]) < 0.001) return;
    Sample s;
    for (;;) {
        std::array<double, 6> d1{};
        std::array<double, 5> d2{};
        std::array<bool, 4> positive{};
        for (std::size_t k = 0; k < 6; ++k) d1[k] = v[k + 1] - v[k];
        for (std::size_t k = 0; k < 5; ++k) d2[k] = d1[k + 1] - d1[k];
        for (std::size_t k = 0; k < 4; ++k) positive[k] = d2[k + 1] - d2[k] > 0.0;
        // c is 1 to 3 for the first pair of third differences whose signs differ, 0 for none. A
        // difference of exactly 0 counts as not positive.
        int c = 0;
        for (int k = 0; k < 3 && c == 0; ++k)
            if (positive[static_cast<std::size_t>(k)] != positive[static_cast<std::size_t>(k + 1)]) c = k + 1;
        if (c == 0) {
            // No sign change: the window slides down one step, six values are reused and one new
            // point is solved. ystart has already moved when the limit test returns.
            ystart -= h;
            std::copy(v.begin() + 1, v.end(), v.begin());
            const double last = ystart - 6.0 * h;
            if (ylimit > last) return;
            if (!sample(x, last, phase, s)) return;
            v[6] = value(s);
            continue;
        }
        // Four halvings take h from 0.01 to 0.000625, the first value below tol. The y returned is
        // that of window point c + 1, the middle of the three points kept in a refinement.
        if (h < tol) {
            result = ystart - (c + 1) * h;
            status = STICK_Y_FOUND;
            return;
        }
        // Points c to c + 2 become points 1, 3 and 5 of the half-step window, and the even ones
        // are solved anew. With c = 2 and h = 0.01 they lie 0.02 to 0.04 below ystart; h becomes
        // 0.005 and ystart drops 0.015, so point 1 is again 0.02 below the old start. The new
        // window lies inside the old one, hence no limit test.
        const auto uc = static_cast<std::size_t>(c);
        const std::array<double, 3> kept{v[uc], v[uc + 1], v[uc + 2]};
        h *= 0.5;
        ystart -= (2 * c - 1) * h;
        for (std::size_t k = 0; k < 3; ++k) v[2 * k + 1] = kept[k];
        for (int k = 0; k < 7; k += 2) {
            if (!sample(x, ystart - k * h, phase, s)) return;
            v[static_cast<std::size_t>(k)] = value(s);
        }
    }
}

}  // namespace

bool COMPUTE_SPEC(double X, double Y, int PHASE, std::int32_t& N, double* AMOUNTS, int DIM) {
    N = 0;
    if (!active_phase(PHASE) || !stick_point_equilibrium(X, Y)) return false;
    const phase_species ps = active_phase_species(PHASE);
    // N is the full species count even when DIM is smaller; only the copy is cut to DIM.
    N = ps.COUNT;
    for (int k = 1; k <= std::min(N, DIM); ++k) AMOUNTS[k - 1] = species_amount(ps, k);
    return true;
}

bool COMPUTE_SPEC3(double X, double Y, int PHASE, std::int32_t& N, double* AMOUNTS, double& TOTAL, int DIM) {
    TOTAL = 0.0;
    if (!COMPUTE_SPEC(X, Y, PHASE, N, AMOUNTS, DIM)) return false;
    for (int k = 1; k <= std::min(N, DIM); ++k) TOTAL += AMOUNTS[k - 1];
    return true;
}

void NEWISOHORSTICKT2(int PHASE, std::int32_t& N, double X, double& YSTART, double YLIMIT, double& RESULT,
                      std::int32_t& STATUS) {
    window_search(false, PHASE, N, X, YSTART, YLIMIT, RESULT, STATUS);
}

void NEWISOHORSTICKT3(int PHASE, std::int32_t& N, double X, double& YSTART, double YLIMIT, double& RESULT,
                      std::int32_t& STATUS) {
    window_search(true, PHASE, N, X, YSTART, YLIMIT, RESULT, STATUS);
}

// YSTART is taken by value here, so the caller's start is not moved as it is in the other two
// searches.
void NEWISOHORSTICKT(int PHASE, std::int32_t& N, double X, double YSTART, double YLIMIT, double& RESULT,
                     std::int32_t& STATUS) {
    RESULT = 0.0;
    if (!species_count(PHASE, N, STATUS)) return;
    STATUS = STICK_Y_NOT_FOUND;
    const int n = N;
    constexpr double d = 0.002;
    double w = d;
    double p1 = YSTART, p2 = p1 - w, p3 = p1 - 2.0 * w, p4 = p1 - 3.0 * w;
    Sample a1, a2, a3, a4;
    if (!sample(X, p1, PHASE, a1) || !sample(X, p2, PHASE, a2) || !sample(X, p3, PHASE, a3) ||
        !sample(X, p4, PHASE, a4))
        return;
    const auto at = [](const Sample& s, int i) { return s.a[static_cast<std::size_t>(i)]; };
    for (;;) {
        // The three slopes compared below all belong to one species, the one with the steepest
        // slope in any of the three intervals.
        double best = -1.0, s12 = 0.0, s23 = 0.0, s34 = 0.0;
        for (int i = 0; i < n; ++i) {
            const double b23 = std::abs(at(a3, i) - at(a2, i)) / d, b12 = std::abs(at(a2, i) - at(a1, i)) / d,
                         b34 = std::abs(at(a4, i) - at(a3, i)) / d;
            for (const double v : {b23, b12, b34})
                if (v > best) best = v, s12 = b12, s23 = b23, s34 = b34;
        }
        if (std::max({s12, s23, s34}) >= 5.0e-5 && s23 > 2.0 * s12 && s23 > 2.0 * s34) break;
        // The exact comparison works because a clamped p4 is assigned YLIMIT itself.
        if (YLIMIT == p4) return;
        // After doubling, the old p3 is exactly the new p2, so two new equilibria are enough. From
        // p1 = 0.5 the points 0.498, 0.496, 0.494 become 0.496, 0.492, 0.488.
        p2 = p3;
        a2 = a3;
        w *= 2.0;
        p3 = p1 - 2.0 * w;
        p4 = p1 - 3.0 * w;
        if (YLIMIT >= p3 || YLIMIT >= p4) {
            p4 = YLIMIT;
            p3 = 0.5 * (p2 + YLIMIT);
        }
        if (!sample(X, p3, PHASE, a3) || !sample(X, p4, PHASE, a4)) return;
    }
    Sample am;
    for (;;) {
        const double m = 0.5 * (p2 + p3);
        if (p2 - m < 0.001) {
            RESULT = p2;
            STATUS = STICK_Y_FOUND;
            return;
        }
        if (!sample(X, m, PHASE, am)) return;
        // The half that holds the steepest slope of any species is kept; on a tie it is the upper
        // one. The midpoint sample then replaces one end, so each round costs one equilibrium.
        double best = -1.0;
        bool upper = true;
        for (int i = 0; i < n; ++i) {
            const double up = std::abs(at(am, i) - at(a2, i)) / (p2 - m), lo = std::abs(at(am, i) - at(a3, i)) / (m - p3);
            if (up > best) best = up, upper = true;
            if (lo > best) best = lo, upper = false;
        }
        if (upper) {
            p3 = m;
            a3 = am;
        } else {
            p2 = m;
            a2 = am;
        }
    }
}

}  // namespace kv
