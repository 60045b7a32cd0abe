// The Classify command on the Pb-Sn system: classes committed only by the
// commit word, lists and "all", species outside the system and constrained
// species, miscibility counts, component constraint values and references.
#include <string>
#include <vector>

#include "modules/calculation/calculation_test_support.h"

using namespace kv;

namespace {

class ClassifyCommand : public test::CalculationModuleTest {
protected:
    std::vector<std::string> classify(const std::string& commands) {
        return define_pbsn(commands);
    }
    static const SYSTEM_DEFINITION& s() { return system_definition(); }
};

TEST_F(ClassifyCommand, ClassesChangeOnlyAtTheCommit) {
    classify("Classify Absent Phase(1,3) Substance(2) Cancel");
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(s().PHASE_CLASS(static_cast<std::size_t>(p)), 1) << p;
    EXPECT_EQ(s().SPECIES_CLASS(2), 1);
    classify("Classify Absent Phase(1,3) Substance(2) !");
    EXPECT_EQ(s().PHASE_CLASS(1), 0);
    EXPECT_EQ(s().PHASE_CLASS(2), 1);
    EXPECT_EQ(s().PHASE_CLASS(3), 0);
    EXPECT_EQ(s().SPECIES_CLASS(2), 0);
    // "all" and a range; a number beyond the phases is reported and dropped.
    const std::vector<std::string> lines = classify("Classify Absent Phase(*) Normal Phase(2-3) Phase(7) !");
    EXPECT_EQ(s().PHASE_CLASS(1), 0);
    EXPECT_EQ(s().PHASE_CLASS(2), 1);
    EXPECT_EQ(s().PHASE_CLASS(3), 1);
    EXPECT_TRUE(has(lines, message(7013)));
}

TEST_F(ClassifyCommand, AbsentComponentsLoseTheirAmounts) {
    classify("Set N(1) 0.5 N(2) 0.5 !\nClassify Absent Component(Sn) !");
    EXPECT_EQ(s().COMPONENT_CLASS(2), 0);
    EXPECT_DOUBLE_EQ(s().COMPONENT_AMOUNT[2], UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(s().COMPONENT_AMOUNT[1], 0.5);
}

TEST_F(ClassifyCommand, ClassesThatAKindCannotTake) {
    const std::vector<std::string> lines =
        classify("Classify Constrained Phase(1) Absent Temperature Free Phase(1) Free Temperature !");
    EXPECT_TRUE(has(lines, message(7037)));
    EXPECT_TRUE(has(lines, message(7038)));
    EXPECT_TRUE(has(lines, message(7043)));
    EXPECT_EQ(calculation_conditions().TEMPERATURE_CLASS, -1);
}

TEST_F(ClassifyCommand, ConstrainedSpeciesAreRejectedAtTheCommit) {
    const std::vector<std::string> lines =
        classify("Set X(Sn<LIQUID>) 0.3 !\nClassify Absent 'Sn<LIQUID>' !");
    const int sn = SPECIES_NUM("Sn<LIQUID>", 1);
    ASSERT_NE(sn, 0);
    EXPECT_EQ(s().SPECIES_CLASS(static_cast<std::size_t>(sn)), 3 + 6);
    EXPECT_TRUE(has(lines, " CONSTRAINED SUBSTANCES REJECTED"));
}

TEST_F(ClassifyCommand, MiscibilityCountsOfPhases) {
    const std::vector<std::string> lines =
        classify("Classify Miscibility(2) 2 Miscibility(3) 4 Miscibility(3) 'x' 12 !");
    EXPECT_EQ(s().PHASE_CLASS(2), -2);
    EXPECT_EQ(s().PHASE_MISC(2), 2);
    EXPECT_EQ(s().PHASE_CLASS(3), -12);
    EXPECT_TRUE(has(lines, message(7039)));
    EXPECT_TRUE(has(lines, message(7019)));
    // Normal keeps the count; the miscibility word Normal clears it.
    classify("Classify Miscibility(2) 2 !\nClassify Normal Phase(2) !");
    EXPECT_EQ(s().PHASE_CLASS(2), -2);
    classify("Classify Miscibility(2) 2 !\nClassify Miscibility(2) Normal !");
    EXPECT_EQ(s().PHASE_CLASS(2), 1);
    EXPECT_EQ(s().PHASE_MISC(2), 0);
}

TEST_F(ClassifyCommand, ConstraintValuesAndReferencesOfComponents) {
    classify("Classify Value(Pb) 0.25 Value 0.5 Value(Sn) Undefined !");
    EXPECT_DOUBLE_EQ(s().COMPONENT_ASSESSMENT_VALUE(1), 0.5);
    EXPECT_DOUBLE_EQ(s().COMPONENT_ASSESSMENT_VALUE(2), UNDEFINED_MARK);
    // A reference: a phase of models 1 to 5 by name, -1000, not 7; set at once.
    const std::vector<std::string> lines = classify("Classify Reference(1) LIQUID Reference(2) -1000 Reference(2) 7 Cancel");
    EXPECT_EQ(system_definition().REFERENCE_CODE(1), 1);
    EXPECT_EQ(system_definition().REFERENCE_CODE(2), -1000);
    EXPECT_TRUE(has(lines, message(7067)));
}

// Numbers beyond what they stand for are refused with their message before
// any cast, and change no class or reference.
TEST_F(ClassifyCommand, NumbersBeyondTheirRangeChangeNothing) {
    struct Case {
        const char* command;
        int message;
    };
    const Case cases[] = {
        {"Classify Marked -2147483649 !", 7011},
        {"Classify Marked 7 !", 7011},
        {"Classify Miscibility(2) 3e9 !", 7039},
        {"Classify Reference(1) 1e10 Cancel", 7067},
        {"Classify Reference(1) -2147483648 Cancel", 7067},
        {"Classify Reference(1) -10007 Cancel", 7067},  // -10000 less a species beyond the six
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<std::string> lines = classify(c.command);
        EXPECT_TRUE(has(lines, message(c.message)));
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(s().SPECIES_CLASS(static_cast<std::size_t>(i)), 1) << i;
        EXPECT_EQ(s().PHASE_CLASS(2), 1);
        EXPECT_EQ(s().REFERENCE_CODE(1), 0);
    }
    // The last species is a reference: -10000 less its number.
    classify("Classify Reference(1) -10006 Cancel");
    EXPECT_EQ(s().REFERENCE_CODE(1), -10006);
}

}  // namespace
