// The Modify command of the assessment module on a parameter table set by
// hand: parameters of one name and labels linked to the first, kinds,
// offsets and their commit, leaving without a commit, and removal.
#include <string>
#include <vector>

#include "datafile/reader_tables.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/modify_command.h"

using namespace kv;

namespace {

class ModifyCommand : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        TAGGED_PARAMETER_STORE& t = tag_store();
        t.NUMBER_OF_TAGS = 3;
        const char* names[] = {"G(Pb<FCC_A1>)", "L0(LIQUID,Pb,Sn)", "G(Pb<FCC_A1>)"};
        for (int k = 1; k <= 3; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            t.TAG_NAME(i) = names[k - 1];
            t.TAG_FORM(i) = "*xi";
            t.TAG_TERM(i) = "*1";
            t.TAG_VALUE(i) = 100.0 * k;
            t.TAG_SHIFT(i) = 0.0;
        }
    }
    const MODIFIED_PARAMETER& slot(int k) const { return modified_parameters().SLOT(static_cast<std::size_t>(k)); }
};

TEST_F(ModifyCommand, AParameterOfSharedNameAndLabelsBringsItsTwinLinked) {
    run(17, "Modify Index 1 Type Optimise Offset 5 !");
    const MODIFIED_PARAMETERS& m = modified_parameters();
    ASSERT_EQ(m.COMMITTED, 2);
    // Parameter 1 comes first; its twin (3) follows it and takes its offset.
    EXPECT_EQ(slot(1).PARAMETER, 1);
    EXPECT_EQ(slot(1).KIND, 3);
    EXPECT_EQ(slot(2).PARAMETER, 3);
    EXPECT_EQ(slot(2).LINK, 1);
    EXPECT_EQ(slot(2).KIND, 0);
    EXPECT_DOUBLE_EQ(tag_store().TAG_SHIFT(1), 5.0);
    EXPECT_DOUBLE_EQ(tag_store().TAG_SHIFT(3), 5.0);
}

TEST_F(ModifyCommand, LeavingKeepsTheListAndKindFourRemovesAParameter) {
    run(17, "Modify Index 2 Type Fix Value 250 !");
    ASSERT_EQ(modified_parameters().COMMITTED, 1);
    EXPECT_DOUBLE_EQ(tag_store().TAG_SHIFT(2), 50.0);  // the value less the data-file value 200
    EXPECT_DOUBLE_EQ(slot(1).STORED_VALUE, 200.0);
    // Within one stay: Cancel drops what was collected, Remove takes the parameter out.
    run(17, "Modify Index 2 Type Fix !\nModify Index 2 Type Optimise Cancel\nModify Index 2 Type Remove !");
    EXPECT_EQ(modified_parameters().COMMITTED, 0);
}

TEST_F(ModifyCommand, ChoicesNeedAParameterFirstAndNumbers) {
    const std::vector<std::string> lines = run(17, "Modify Type Index 9 Index 2 Offset Cancel");
    EXPECT_EQ(count_of(lines, message(8054, 17)), 2) << lines.size();
    EXPECT_TRUE(has(lines, message(8053, 17)));
    // Outside the assessment the command does nothing.
    run(3, "Modify");
    EXPECT_EQ(modified_parameters().COMMITTED, 0);
}

// Numbers beyond the parameters are refused before any cast (found under
// the undefined-behaviour sanitizer), as an index and as a link alike.
TEST_F(ModifyCommand, NumbersBeyondTheParametersAreRefusedBeforeTheirCast) {
    for (const char* command : {"Modify Index 3e9 !", "Modify Index 3.4E39 Type Opt !", "Modify Index -3e9 !",
                                "Modify Index 2 Link 3e9 !", "Modify Index 2 Link 1e300 !"}) {
        SCOPED_TRACE(command);
        const std::vector<std::string> lines = run(17, command);
        EXPECT_TRUE(has(lines, message(8054, 17)));
        for (int k = 1; k <= modified_parameters().COMMITTED; ++k) EXPECT_EQ(slot(k).LINK, 0);
    }
}

}  // namespace
