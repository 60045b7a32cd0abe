// Shared set-up of the tests that run whole calculations on a loaded system
// data file: the stage states reset, the problem preparation, the
// calculation entry and the boundary finder registered as the shell
// registers them, the results listing on its own unit; and a loader of a
// fixture with its conditions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "models/loaded_system_support.h"

namespace kv::test {

/// The results listing of the calculation tests.
constexpr int CALCULATION_RESULTS_UNIT = 61;

/// The present flag and the amount (mol, 0 when absent) of each active
/// phase of the last result, appended to PRESENT and AMOUNT.
inline void phase_amounts(std::vector<int>& present, std::vector<double>& amount) {
    const ACTIVE_SYSTEM& as = active_system();
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        double n = 0.0;
        for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) n += as.SPECIES_AMOUNT(s);
        present.push_back(as.PHASE_PRESENT(k));
        amount.push_back(as.PHASE_PRESENT(k) != 0 ? n : 0.0);
    }
}

class CalculationTest : public LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        // A test of an earlier fixture in this process may have installed the
        // program's hooks: start as a fresh process does, without its load
        // resets, diagram-point conversions and listings.
        clear_load_resets();
        set_xy_to_quantities(nullptr);
        set_quantities_to_xy(nullptr);
        set_settings_listing(nullptr);
        set_results_listing(nullptr);
        reset_stage1_state();
        reset_stage2_state();
        reset_calculation_state();
        reset_boundary_finder_state();
        INITIALISE_BOUNDARY_SET();
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        set_boundary_finder(TRANSN);
        command_state().INITIALISED_FLAG = KV_TRUE;
        shared_units().RESULTS_UNIT = CALCULATION_RESULTS_UNIT;
    }
    void TearDown() override {
        set_problem_preparation(nullptr);
        set_calculation_entry(nullptr);
        set_boundary_finder(nullptr);
        command_state().INITIALISED_FLAG = KV_FALSE;
        command_state().ABORT_FLAG = KV_FALSE;
        tolerance_settings().RESIZE_FACTOR = UNDEFINED_MARK;
        LoadedSystemTest::TearDown();
    }

    /// Loads FILE (under tests/); the conditions: 1e5 Pa, T (K), the
    /// component amounts (mol), print level -2, the stages required STAGES
    /// (0 complete, 1 stage 1 alone); the error store cleared.
    void load_system(const char* file, double t, const std::vector<double>& amounts, int stages = 0) {
        load_system_text(test_file(file), t, amounts, stages);
    }
    /// The same for the system data file whose text is TEXT.
    void load_system_text(const std::string& text, double t, const std::vector<double>& amounts, int stages = 0) {
        ASSERT_TRUE(load(text));
        SET_TEMPERATURE(t);
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.PRESSURE_LIST(1) = 1e5;
        c.NUMBER_OF_PRESSURES = 1;
        SET_TO_UNDEFINED(c.GAS_VOLUME_LIST(1));
        c.PRINT_LEVEL = -2;
        for (std::size_t i = 0; i < amounts.size(); ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i) + 1, amounts[i]);
        SET_STAGES_REQUIRED(stages);
        INIT_ERROR();
    }
};

}  // namespace kv::test
