// The composition line of a binary system's searches: group 1 the first
// component alone, group 2 the second, the search running from 1 to 2; and
// the phases of a complete equilibrium on it, to check the searches by.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

namespace kv::test {

inline void pure_component_line() {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_GROUPS = 2;
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 2; ++k) SET_GROUP_COMPOSITION(g, k, g == k ? 1.0 : 0.0);
    c.START_GROUP = 1;
    c.END_GROUP = 2;
}

/// The stable phases, by name in order, of a complete equilibrium of the
/// binary system at T and the fraction X of component 2.
inline std::vector<std::string> stable_phases_at(double t, double x) {
    SET_TEMPERATURE(t);
    SET_COMPONENT_AMOUNT(1, 1.0 - x);
    SET_COMPONENT_AMOUNT(2, x);
    calculation_conditions().PRINT_LEVEL = -2;
    SET_STAGES_REQUIRED(0);
    SGMCC0();
    const int s = calculation_conditions().S1STATUS;
    EXPECT_TRUE(s == 0 || s == 6) << t << " " << x;
    std::vector<std::string> names;
    const ACTIVE_SYSTEM& as = active_system();
    for (int i = 1; i <= as.NUMBER_OF_PHASES; ++i)
        if (as.PHASE_PRESENT(i) != 0) names.push_back(as.PHASE_NAME(i).trimmed_str());
    std::sort(names.begin(), names.end());
    return names;
}

/// The fields met from A to B (either way) by a scan of POINTS equilibria
/// AT, and where each field after the first begins, bisected to TOL. With
/// CHECKED, no field hides between two scan points: the next field holds a
/// hundred TOL past the change (a trace amount may come and go nearer it).
inline void scan_fields(const std::function<std::vector<std::string>(double)>& at, double a, double b, int points,
                        double tol, std::vector<std::vector<std::string>>& fields, std::vector<double>& starts,
                        bool checked = false) {
    fields = {at(a)};
    starts.clear();
    double before = a;
    for (int i = 1; i <= points; ++i) {
        const double v = a + (b - a) * i / points;
        const std::vector<std::string> here = at(v);
        if (here != fields.back()) {
            double lo = before, hi = v;
            while (std::fabs(hi - lo) > tol) {
                const double mid = 0.5 * (lo + hi);
                (at(mid) == fields.back() ? lo : hi) = mid;
            }
            const double past = std::copysign(std::min(100.0 * tol, std::fabs(v - hi)), v - hi);
            if (checked) {
                EXPECT_EQ(at(hi + past), here) << hi;
            }
            fields.push_back(here);
            starts.push_back(hi);
        }
        before = v;
    }
}

/// The fields of the boundary finder's last search (phase names, sorted)
/// and its boundaries as BOUNDARY gives them.
inline void finder_fields(double (*boundary)(const int&), std::vector<std::vector<std::string>>& fields,
                          std::vector<double>& boundaries) {
    fields.clear();
    boundaries.clear();
    const int n = number_of_phase_fields();
    for (int k = 1; k <= n; ++k) {
        std::vector<std::string> names;
        for (int j = 1; j <= BOUNDARY_NO_OF_PHASES(k); ++j)
            names.push_back(active_system().PHASE_NAME(BOUNDARY_PHASE_NO(j, k)).trimmed_str());
        std::sort(names.begin(), names.end());
        fields.push_back(names);
        if (k < n) boundaries.push_back(boundary(k));
    }
}

}  // namespace kv::test
