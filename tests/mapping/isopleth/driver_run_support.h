// The driver run in the test process as a bundled macro runs it: in a
// folder of its own, in batch mode with the program's screen output (a
// calculation without it sets the print level of a replot), no plot
// device, the results listing "def.mpr" (so the result file is def.iso or
// def.tri).
#pragma once

#include <filesystem>

#include "frame/command_state.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/mapping_driver.h"
#include "plot/device_state.h"
#include "programs/program_runner.h"

namespace kv::test {

class DriverRunTest : public IsoplethTest {
protected:
    void SetUp() override {
        IsoplethTest::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        screen_output_ = command_state().SCREEN_OUTPUT_ON;
    }
    void TearDown() override {
        command_state().BATCH_MODE = KV_FALSE;
        command_state().SCREEN_OUTPUT_ON = screen_output_;
        std::filesystem::current_path(old_);
        IsoplethTest::TearDown();
    }
    /// Application APP on the loaded system and the settings made.
    static void run_driver(int app) {
        PUTNUM("APPLICATION_CODE", app);
        calculation_conditions().RESULTS_FILE_NAME = "def.mpr";
        SET_PRINT_LEVEL(-3);
        command_state().BATCH_MODE = KV_TRUE;
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        device_state() = DEVICE_STATE{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        ITR14();
    }

private:
    kvtest::TempFolder folder_;
    std::filesystem::path old_;
    LOGICAL screen_output_ = KV_FALSE;
};

}  // namespace kv::test
