// A temperature outside the ranges of the data is said at every calculation
// made there, below the data as above it: the range warnings of the unary
// (100) and interaction (101) data, whether the models evaluated their
// values anew or kept those of the calculation before, and also where a
// failed stage 2 hands back stage 1's result computed again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/error_store.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"

namespace kv::test {
namespace {

class TemperatureRange : public CalculationTest {};

bool warned(int code) {
    for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
        if (error_store().ENTRY_CODE(e) == -code) return true;
    return false;
}

TEST_F(TemperatureRange, EveryCalculationOutsideTheDataSaysSo) {
    struct Case {
        const char* file;
        std::vector<double> amounts;
    };
    for (const Case& c : {Case{"mapping/data/almg.mpi", {0.5, 0.5}}, Case{"minimiser/data/nbre.mpi", {0.25, 0.75}}})
        for (const double t : {1e-3, 1.0, 10.0, 1e8})
            for (const int stages : {1, 0}) {
                load_system(c.file, t, c.amounts, stages);
                for (const int time : {1, 2}) {
                    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(t) + " K, stage code " +
                                 std::to_string(stages) + ", calculation " + std::to_string(time));
                    INIT_ERROR();
                    SGMCC0();
                    EXPECT_TRUE(warned(100));
                    EXPECT_TRUE(warned(101));
                }
            }
}

}  // namespace
}  // namespace kv::test
