// The alloy of the application tests: the Pb-Sn assessment with 0.7 mol Pb
// and 0.3 mol Sn at 700 K, the temperature range 700 to 400 K to 0.01 K.
#pragma once

#include "interface/conditions.h"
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
};

}  // namespace kv::test
