// Shared set-up of the tests of the problem preparation and the calculation
// entry: the stage-1 set-up's clean state and hand-built systems, the
// calculation's own state, the minimiser's routines behind the interface's
// entries, the conditions of a plain calculation (1000 K, 1e5 Pa given, the
// screen output off), and systems loaded from tests/minimiser/data.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "datafile/system_loader.h"
#include "frame/text_file_test_support.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/reference_states.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_fixture.h"
#include "models/model_state.h"
#include "plot/graph_state.h"

namespace kv::test {

class PreparationTest : public Stage1Test {
protected:
    void SetUp() override {
        Stage1Test::SetUp();
        reset_calculation_state();
        reset_reference_records();
        reference_list() = REFERENCE_LIST{};
        model_state() = MODEL_STATE{};
        graph_module_state() = GRAPH_MODULE_STATE{};
        set_problem_preparation(prepare_problem);
        set_calculation_entry(run_calculation_entry);
        set_results_listing(nullptr);
        set_settings_listing(nullptr);
        COMMAND_STATE& cs = command_state();
        cs.SCREEN_OUTPUT_ON = KV_FALSE;
        cs.MODULE_NUMBER = 3;
        SET_TEMPERATURE(1000.0);
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        cc.PRESSURE_LIST(1) = 1e5;
        cc.CALC_PRESSURE = 1e5;
        cc.PRESSURE_VOLUME_SWITCH = KV_TRUE;
        cc.PRINT_LEVEL = 0;
    }
    void TearDown() override {
        set_calculation_entry(nullptr);
        set_results_listing(nullptr);
        set_settings_listing(nullptr);
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        command_state().MODULE_NUMBER = 1;
        Stage1Test::TearDown();
    }

    /// The preparation; on failure the test sees the first stored error.
    ::testing::AssertionResult prepared() {
        if (prepare_problem() == 0) return ::testing::AssertionSuccess();
        const ERROR_STORE& e = error_store();
        return ::testing::AssertionFailure()
               << (e.ENTRY_COUNT > 0 ? std::to_string(e.ENTRY_CODE(1)) + e.ENTRY_TEXT(1).trimmed_str() : "no entry");
    }
    /// The preparation fails with CODE (an error entry, both status words 1).
    ::testing::AssertionResult fails_with(int code) {
        if (prepare_problem() != 1) return ::testing::AssertionFailure() << "prepared";
        const CALCULATION_CONDITIONS& cc = calculation_conditions();
        if (cc.IERR != 1 || cc.S1STATUS != 1 || cc.PROBLEM_FAILED != 1)
            return ::testing::AssertionFailure() << "status words not 1";
        if (!is_true(TEST_ERROR(code))) {
            const ERROR_STORE& e = error_store();
            return ::testing::AssertionFailure()
                   << "no " << code << "; first: "
                   << (e.ENTRY_COUNT > 0 ? std::to_string(e.ENTRY_CODE(1)) + e.ENTRY_TEXT(1).trimmed_str() : "none");
        }
        return ::testing::AssertionSuccess();
    }

    /// A system of PHASES whose species are each made of one component (the
    /// k-th species of a phase of component k, cycling), the phase kinds KINDS.
    static void simple_system(const std::vector<PhaseSetup>& phases, const std::vector<int>& kinds,
                              const std::vector<double>& amounts) {
        define_system(phases, amounts);
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COLUMNS = static_cast<int>(amounts.size());
        const std::size_t nc = amounts.size();
        int s = 0;
        for (std::size_t p = 1; p <= phases.size(); ++p) {
            sd.PHASE_TYPE_CODE(p) = p <= kinds.size() ? kinds[p - 1] : 3;
            for (int k = 0; k < phases[p - 1].species; ++k) {
                std::vector<double> a(nc, 0.0);
                a[static_cast<std::size_t>(k) % nc] = 1.0;
                set_stoichiometry(++s, a);
            }
        }
    }

    /// Loads tests/minimiser/data/NAME through the system data file reader.
    ::testing::AssertionResult load(const std::string& name) {
        set_formula_parser(split_formula);
        unit_feed_input(42, read_file(std::string(KV_TEST_DATA) + "/" + name));
        datafile_state().DATAFILE_UNIT = 42;
        SGMC10();
        unit_feed_end(42);
        if (command_state().ERROR_CODE == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error_store().ENTRY_TEXT(1).trimmed_str();
    }
};

}  // namespace kv::test
