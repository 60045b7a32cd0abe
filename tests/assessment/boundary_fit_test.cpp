// Least squares on phase boundaries: x(Zn) of FCC_A1 and of LIQUID on the
// FCC_A1 + LIQUID boundary of Al-Zn at 700 to 850 K, the database's own to
// 8 digits, fitted to FCC_A1's order-0 constant term (7297.5 J/mol in the
// database) moved 1000 to 4000 J/mol up. The first Gauss-Newton step from
// there overshoots to terms at which boundaries vanish and experiments are
// penalised (1e12 each in the sum of squares, against some 1e3 to 1e4 at
// the start); the fit still ends at the term, converged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/assessment_state.h"
#include "assessment/parameter_mapping.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/modify_command.h"

namespace kv {
namespace {

/// FCC_A1's order-0 constant term: its parameter and the database's value.
constexpr int FCC_L0 = 32;
constexpr double FCC_L0_VALUE = 7297.5;

class BoundaryFit : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        use_real_calculations();
        command_state().INITIALISED_FLAG = KV_TRUE;
        test::write_file("def.mpi", test::read_file(std::string(KV_TEST_DATA) + "/alzn.mpi"));
        test::write_file("alzn.mac", test::read_file(std::string(KV_TEST_DATA) + "/alzn_fcc_liquid.mac"));
    }
    void TearDown() override {
        command_state().ABORT_FLAG.store(KV_FALSE);
        CalculationModuleTest::TearDown();
    }
};

TEST_F(BoundaryFit, LeastSquaresReachesTheTermFromEachOffset) {
    for (const int offset : {1000, 2000, 2500, 3000, 4000}) {
        SCOPED_TRACE(offset);
        INIT_ERROR();
        const std::vector<std::string> screen =
            run(17, "Define Data 'def.mpi' Experiment 'alzn.mac' !\nModify Index " + std::to_string(FCC_L0) +
                        " Type Optimise Offset " + std::to_string(offset) +
                        " !\nOptimise Method Least_Squares Monitor 1 Go");
        ASSERT_EQ(data_file_value(FCC_L0), FCC_L0_VALUE);
        ASSERT_EQ(modified_parameters().COMMITTED, 1);
        EXPECT_FALSE(contains(screen, "RUN FAILED")) << screen.size();
        EXPECT_EQ(assessment_state().INFORM, 0);
        // The tag's value is the final change of the term: 0 at the database's term.
        EXPECT_NEAR(modified_parameters().SLOT(1).OFFSET, 0.0, 0.01);
        EXPECT_FALSE(contains(screen, "This includes penalty function additions")) << screen.size();
    }
}

}  // namespace
}  // namespace kv
