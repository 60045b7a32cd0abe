// The phase-boundary finder along a composition line that crosses many
// fields: Cu-Mg at 700 K from copper to magnesium (FCC_A1, the Laves phase
// CU2MG with its range, the line compound CUMG2 at x(Mg) = 2/3 and HCP_A3).
// The boundaries of fields with a width are checked against a separate
// bisection of complete equilibria, the line compound's against its
// stoichiometry.
#include "minimiser/boundary_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/composition_line_support.h"

namespace kv::test {
namespace {

constexpr double T = 700.0;
constexpr double ACCURACY = 0.001;

class BoundaryFinderFields : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        load_system("mapping/data/cumg.mpi", T, {0.5, 0.5});
        // The line from pure Cu to pure Mg.
        pure_component_line();
    }

    // The names of the phases of field K of the last search, as the active system orders them.
    static std::vector<std::string> field(int k) {
        std::vector<std::string> names;
        for (int j = 1; j <= BOUNDARY_NO_OF_PHASES(k); ++j)
            names.push_back(active_system().PHASE_NAME(BOUNDARY_PHASE_NO(j, k)).trimmed_str());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The stable phases of a complete equilibrium at x(Mg) = X.
    static std::vector<std::string> stable_at(double x) { return stable_phases_at(T, x); }

    // The search over the whole line: the number of fields.
    static int search() {
        double a1 = 0.001, a2 = 0.999, a3 = ACCURACY, a6 = 0.0, start = 0.0, end = 0.0;
        int a4 = 0, a5 = 0, ifail = -9, ierr = -9;
        COMPUTE_BOUNDARY_COMPOSITION(a1, a2, a3, a4, a5, a6, start, end, ifail, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(ifail, 2);  // the end of the range
        return number_of_phase_fields();
    }
};

TEST_F(BoundaryFinderFields, EveryBoundaryOfTheLineLiesWhereABisectionOfCompleteEquilibriaFindsIt) {
    using Names = std::vector<std::string>;
    // The fields from Cu to Mg; CUMG2 alone is met at the trial just past
    // its composition (a trial lands within the accuracy of a change).
    const std::vector<Names> expected = {{"FCC_A1"}, {"CU2MG", "FCC_A1"}, {"CU2MG"},
                                         {"CU2MG", "CUMG2"}, {"CUMG2"}, {"CUMG2", "HCP_A3"}};
    const int fields = search();
    ASSERT_EQ(fields, static_cast<int>(expected.size()));
    std::vector<double> at;
    for (int k = 1; k <= fields; ++k) {
        EXPECT_EQ(field(k), expected[static_cast<std::size_t>(k - 1)]) << k;
        if (k < fields) at.push_back(PHASE_BOUNDARY_COMPOSITION(k));
    }
    // The boundaries between fields of some width: field k + 1 holds at
    // the boundary, field k just before it, and a bisection of complete
    // equilibria finds the change within the accuracy before it.
    for (std::size_t k = 0; k < 3; ++k) {
        const double x = at[k];
        const double before = k == 0 ? 0.001 : std::max(at[k - 1], x - 2.0 * ACCURACY);
        ASSERT_EQ(stable_at(x), expected[k + 1]) << x;
        ASSERT_EQ(stable_at(before), expected[k]) << before;
        double lo = before, hi = x;
        while (hi - lo > 1e-7) {
            const double mid = 0.5 * (lo + hi);
            (stable_at(mid) == expected[k] ? lo : hi) = mid;
        }
        EXPECT_LE(x - hi, ACCURACY + 1e-6) << k;
    }
    // CUMG2 takes everything at its own composition: its field of no width
    // begins within the accuracy past x(Mg) = 2/3 and ends within it.
    EXPECT_GE(at[3], 2.0 / 3.0 - 1e-9);
    EXPECT_LE(at[3] - 2.0 / 3.0, ACCURACY + 1e-6);
    EXPECT_GT(at[4], at[3]);
    EXPECT_LE(at[4] - at[3], ACCURACY + 1e-6);
    EXPECT_EQ(stable_at(2.0 / 3.0 - 2.0 * ACCURACY), expected[3]);
    EXPECT_EQ(stable_at(at[4]), expected[5]);
    // Magnesium takes so little copper at 700 K that the last field reaches the end.
    EXPECT_EQ(stable_at(0.999), expected[5]);
}

}  // namespace
}  // namespace kv::test
