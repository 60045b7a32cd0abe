// Base of the tests of the binary-diagram files, labels and drawings: the
// drawing fixture (fresh folder, recorder, no device) with a Pb-Sn system
// of two components and three active phases, 1E5 Pa, the temperature unit
// K, a run log "run.log" and a fresh binary run state and frame datum.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_run.h"
#include "modules/calculation/module_state.h"
#include "plot/binary_frame.h"
#include "plot/plot_test_support.h"

namespace kv::test {

class BinaryDiagramTest : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        reset_states();
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 2;
        sd.COMPONENT_NAME(1) = "Pb";
        sd.COMPONENT_NAME(2) = "Sn";
        sd.COMPONENT_MOLAR_MASS(1) = 0.2072;
        sd.COMPONENT_MOLAR_MASS(2) = 0.11871;
        ACTIVE_SYSTEM& as = active_system();
        as.NUMBER_OF_PHASES = 3;
        as.PHASE_NAME(1) = "LIQUID";
        as.PHASE_NAME(2) = "FCC";
        as.PHASE_NAME(3) = "FCC";
        SET_PRESSURE(1.0e5);
        int unit = 0;
        FILE_OPEN(unit, "run.log", "SU");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        mod_trace().LOG_UNIT = unit;
    }
    void TearDown() override {
        mod_trace().LOG_UNIT = 0;
        reset_states();
        PlotTest::TearDown();
    }

    /// The system, the conditions, the module state and the binary data fresh.
    static void reset_states() {
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        module_state() = MODULE_STATE{};
        reset_binary_run();
        binary_frame() = BINARY_FRAME{};
        unit_settings() = UNIT_SETTINGS{};
    }

    /// The lines of a file of the fresh folder as they stand now.
    std::vector<std::string> file_lines(const std::string& name) {
        unit_flush(-1);
        return lines_of(read_file(dir / name));
    }
};

}  // namespace kv::test
