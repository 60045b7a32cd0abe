// The alloy of the application tests: the Pb-Sn assessment with 0.7 mol Pb
// and 0.3 mol Sn at 700 K, the temperature range 700 to 400 K to 0.01 K.
#pragma once

#include <string>
#include <string_view>

#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "mapping/application_dispatcher.h"
#include "minimiser/calculation_fixture.h"

namespace kv::test {

class PbSnAlloyTest : public CalculationTest {
protected:
    void load_pbsn_alloy() {
        load_system("minimiser/data/pbsn.mpi", 700.0, {0.7, 0.3});
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_VARIABLE = -1;
        c.RANGE_START = 700.0;
        c.RANGE_END = 400.0;
        c.RANGE_TOLERANCE = 0.01;
        c.RANGE_POINT_COUNT = 1;
    }
    /// The chosen application through the dispatcher, with KEYBOARD as the
    /// keyboard's answers; SCREEN and RESULTS get what it wrote on the
    /// screen and on the results unit.
    static void run_application(std::string_view keyboard, std::string& screen, std::string& results) {
        unit_feed_input(KEYBOARD, keyboard);
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        APPLIC();
        results = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen = unit_capture_end(SCREEN);
        unit_feed_end(KEYBOARD);
    }
};

}  // namespace kv::test
