// Conditions at the edges, through the module's commands and the real
// calculation: a volume of 0 or less is refused as the library refuses it
// (the pressure list holds volumes negated, so -1 m3 once became 1 Pa), and
// a temperature below the data's ranges is said as one above them, with no
// NaN in the results listing.
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "modules/calculation/calculation_test_support.h"

using namespace kv;

namespace {

class EdgeConditions : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
        use_real_calculations();
    }
    static std::string said(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }
};

TEST_F(EdgeConditions, AVolumeOfZeroOrLessIsRefusedAsTheLibraryRefusesIt) {
    // The library's road for the same volume.
    SET_VOLUME_OF_GAS(-1.0);
    SET_TEMPERATURE(1000.0);
    SET_COMPONENT_AMOUNT(1, 0.5);
    SET_COMPONENT_AMOUNT(2, 0.5);
    INIT_ERROR();
    SGMCC0();
    ASSERT_TRUE(is_true(TEST_ERROR(146)));
    for (const std::string v : {"-1", "0"}) {
        SCOPED_TRACE("Volume " + v);
        const std::vector<std::string> lines = run(
            3, "Define Data 'def.mpi' !\nSet Temperature 1000 Volume " + v + " N(1) 0.5 N(2) 0.5 !\nCompute !");
        EXPECT_FALSE(is_true(calculation_conditions().PRESSURE_VOLUME_SWITCH));
        EXPECT_DOUBLE_EQ(calculation_conditions().GAS_VOLUME_LIST(1), std::stod(v));
        EXPECT_FALSE(contains(lines, "Fixed pressure")) << said(lines);
        EXPECT_TRUE(contains(lines, "Pressure or volume undefined")) << said(lines);
    }
}

TEST_F(EdgeConditions, ATemperatureBelowTheDataIsSaidAndListedWithoutNaN) {
    test::write_file("almg.mpi", test::read_file(std::string(KV_SOURCE_DIR) + "/tests/mapping/data/almg.mpi"));
    for (const std::string file : {"def.mpi", "almg.mpi"})
        for (const std::string t : {"0.001", "1", "10"}) {
            SCOPED_TRACE(file + " at " + t + " K");
            const std::vector<std::string> lines =
                run(3, "Define Data '" + file + "' !\nSet Temperature " + t +
                           " Pressure 1e5 N(1) 0.5 N(2) 0.5 !\n"
                           "Compute Stages_Required Stage_1_And_2 Print_Level Default_Results !");
            EXPECT_TRUE(contains(lines, "Gibbs Energy =")) << said(lines);
            EXPECT_TRUE(contains(lines, "THE TEMPERATURE LIES OUTSIDE THE RANGES OF THE DATA")) << said(lines);
            EXPECT_FALSE(contains(lines, "NaN")) << said(lines);
            EXPECT_FALSE(contains(lines, "Inf")) << said(lines);
        }
}

}  // namespace
