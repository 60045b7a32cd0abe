// The Modify command's commit sets the assessment's increments: it raises
// the count of parameter changes, so that the values the model routines keep
// for a temperature are evaluated anew; a stay without a commit does not.
#include <cstdint>

#include "datafile/reader_tables.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/modify_command.h"

using namespace kv;

namespace {

class ModifyCommandCount : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        TAGGED_PARAMETER_STORE& t = tag_store();
        t.NUMBER_OF_TAGS = 2;
        for (std::size_t i = 1; i <= 2; ++i) {
            t.TAG_NAME(i) = i == 1 ? "G(Pb<FCC_A1>)" : "L0(LIQUID,Pb,Sn)";
            t.TAG_FORM(i) = "*xi";
            t.TAG_TERM(i) = "*1";
            t.TAG_VALUE(i) = 100.0;
            t.TAG_SHIFT(i) = 0.0;
        }
    }
};

TEST_F(ModifyCommandCount, ACommitRaisesTheCountOfParameterChanges) {
    const std::uint64_t before = parameter_generation();
    run(17, "Modify Index 2 Type Optimise Cancel");
    EXPECT_EQ(parameter_generation(), before);
    run(17, "Modify Index 2 Type Optimise Offset 5 !");
    EXPECT_DOUBLE_EQ(tag_store().TAG_SHIFT(2), 5.0);
    EXPECT_GT(parameter_generation(), before);
}

}  // namespace
