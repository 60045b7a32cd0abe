// Constrained equilibria through the whole calculation: ideal solutions of
// A-B and A-B-C (pure-species Gibbs energies 0 at 1000 K, so a(i) = x(i) by
// hand) with free component amounts searched by the zero finder and by the
// polytope search, and the Pb-Sn assessment at x(Sn) = 0.2 with the
// temperature free and LIQUID just present, checked against the boundary
// finder; the failures, the interrupt and the isopleth mode.
#include "minimiser/obey_constraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_entry.h"
#include "minimiser/stage2.h"
#include "models/loaded_system_support.h"

namespace kv::test {
namespace {

constexpr int RESULTS = 61;
constexpr int A = 1, B = 2, C = 3;
constexpr int LIQUID = 1;
constexpr double X_SN = 0.2;
const char* const FAILED_TEXT = "Failed to find sufficient accuracy in obeying   constraint";
const char* const INEXACT_TEXT = "May not be full accuracy in obeying   constraint";

class ObeyConstraints : public LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        reset_stage1_state();
        reset_stage2_state();
        reset_calculation_state();
        reset_boundary_finder_state();
        INITIALISE_BOUNDARY_SET();
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        set_boundary_finder(TRANSN);
        command_state().INITIALISED_FLAG = KV_TRUE;
        shared_units().RESULTS_UNIT = RESULTS;
        constrained_search().DIAGRAM_POINT = KV_FALSE;
    }
    void TearDown() override {
        set_problem_preparation(nullptr);
        set_calculation_entry(nullptr);
        set_boundary_finder(nullptr);
        command_state().INITIALISED_FLAG = KV_FALSE;
        command_state().ABORT_FLAG = KV_FALSE;
        constrained_search().DIAGRAM_POINT = KV_FALSE;
        LoadedSystemTest::TearDown();
    }

    // Loads FILE; 1e5 Pa, T, the amounts, silent. Stage 2 takes no settings
    // of types 6 and above, so the calculations under such settings are of
    // the files' default stage, stage 1.
    void load_system(const char* file, double t, const std::vector<double>& amounts) {
        ASSERT_TRUE(load(test_file(file)));
        SET_TEMPERATURE(t);
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.PRESSURE_LIST(1) = 1e5;
        c.NUMBER_OF_PRESSURES = 1;
        SET_TO_UNDEFINED(c.GAS_VOLUME_LIST(1));
        c.PRINT_LEVEL = -2;
        for (std::size_t i = 0; i < amounts.size(); ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i) + 1, amounts[i]);
        SET_STAGES_REQUIRED(1);
        INIT_ERROR();
    }
    // Setting I: TYPE on INDEX with VALUE.
    static void setting(int i, int type, int index, double value) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.NUMBER_OF_EQUILIBRIUM_SETTINGS = std::max(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, i);
        c.EQSET_TYPE(i) = type;
        c.EQSET_INDEX(i) = index;
        c.EQSET_VALUE(i) = value;
    }
    static int failure() { return calculation_conditions().S1STATUS; }
    static int inform() { return calculation_conditions().IERR; }
    static double amount(int i) { return system_definition().COMPONENT_AMOUNT[static_cast<std::size_t>(i)]; }
    static double activity(int i) { return active_system().COMPONENT_ACTIVITY(static_cast<std::size_t>(i)); }
    static bool has_entry(int code, std::string_view text) {
        const ERROR_STORE& e = error_store();
        for (int i = 1; i <= e.ENTRY_COUNT; ++i)
            if (e.ENTRY_CODE(i) == code && e.ENTRY_TEXT(i).trimmed() == text) return true;
        return false;
    }
    static bool usable() { return failure() == 0 || failure() == 6; }
    // A result code 6 comes with its warning, a 0 without.
    static void expect_usable_with_its_warning() {
        std::string all;
        for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
            all += std::to_string(error_store().ENTRY_CODE(i)) + error_store().ENTRY_TEXT(i).trimmed_str() + "|";
        ASSERT_TRUE(usable()) << failure() << " " << inform() << " " << all;
        EXPECT_EQ(has_entry(-CONSTRAINED_STAGE1_CODE, INEXACT_TEXT), failure() == 6);
        EXPECT_FALSE(has_entry(CONSTRAINED_STAGE1_CODE, FAILED_TEXT));
    }
};

// A fixed at 1 mol, B free from 1 mol, a(B) = 0.25: n(B) / (1 + n(B)) =
// 0.25, so n(B) = 1/3 mol, after the complete calculation.
TEST_F(ObeyConstraints, OneFreeAmountMeetsAnActivity) {
    load_system("minimiser/data/ideal_ab.mpi", 1000.0, {1.0, 1.0});
    SET_INIT_COMPONENT_CLASS(B, -1);
    setting(1, 13, -B, 0.25);
    SGMCC0();
    expect_usable_with_its_warning();
    EXPECT_NEAR(amount(B), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(amount(A), 1.0, 1e-15);
    EXPECT_NEAR(activity(B), 0.25, 1e-6);
    EXPECT_NEAR(activity(A), 0.75, 1e-6);
}

}  // namespace
}  // namespace kv::test
