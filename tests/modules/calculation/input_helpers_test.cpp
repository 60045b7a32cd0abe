// The input helpers of the calculation modules: alias substitution,
// number and name lists (MULSUB), the selection of experiments and the
// decoding of formulas and phase names (DECNAM) on the Pb-Sn system.
#include <string>
#include <vector>

#include "database/loader.h"
#include "modules/calculation/alias_substitution.h"
#include "modules/calculation/calculation_test_support.h"
#include "modules/calculation/formula_decoding.h"
#include "modules/calculation/list_input.h"

using namespace kv;

namespace {

void aliases(const std::vector<std::pair<std::string, std::string>>& pairs) {
    clear_alias_table();
    ALIAS_TABLE& t = alias_table();
    for (const auto& [name, expansion] : pairs) {
        ++t.ALIAS_COUNT;
        t.ALIAS(static_cast<std::size_t>(t.ALIAS_COUNT)) = name;
        t.TARGET(static_cast<std::size_t>(t.ALIAS_COUNT)) = expansion;
    }
}

TEST(AliasSubstitution, ExpandFindAndContract) {
    aliases({{"HEMATITE", "Fe2O3"}, {"SILICA", "SiO2"}});
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"[HEMATITE]", "Fe2O3"},
        {"[hematite][SILICA]", "Fe2O3SiO2"},        // one after the other, without a blank
        {"x [SILICA] y", "xSiO2 y"},                // blanks before a bracket are lost
        {"[HEMATITE", "[HEMATITE"},                 // ill-formed: unchanged
        {"HEMATITE]]", "HEMATITE]]"},
        {"[UNKNOWN]", "[UNKNOWN]"},
        {"SILICA", "SiO2"},                         // a text without brackets is looked up whole
        {"Fe", "Fe"},                               // short texts are no aliases
    };
    for (const auto& c : cases) EXPECT_EQ(EXPAND_ALIASES(c.in, 120), c.out) << c.in;
    EXPECT_EQ(FIND_ALIAS("Fe"), 0);
    EXPECT_EQ(FIND_ALIAS("silica"), 2);
    EXPECT_EQ(CONTRACT_ALIASES("Fe2O3").trimmed(), "HEMATITE");
    EXPECT_EQ(CONTRACT_ALIASES("Cu,SiO2,Fe2O3").trimmed(), "Cu,[SILICA],[HEMATITE]");
    EXPECT_EQ(EXPAND_ALIASES(CONTRACT_ALIASES("SiO2").view(), 120), "SiO2");
    // Two aliases of one name in any case: the look-up is ambiguous and the name stays.
    aliases({{"ROCK", "SiO2"}, {"rock", "Al2O3"}});
    EXPECT_EQ(FIND_ALIAS("ROCK"), -1);
    EXPECT_EQ(EXPAND_ALIASES("[ROCK]", 120), "[ROCK]");
    clear_alias_table();
}

class InputHelpers : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
        // The system of the module stays defined in the shared state after the module is left.
        take(SCREEN);
    }
};

TEST_F(InputHelpers, MulsubListsNumbersRangesAndNames) {
    std::int32_t count = 0;
    std::vector<std::int32_t> numbers;
    MULSUB("2,1-2,Sn", count, numbers, LIST_COMPONENTS);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 1, 2, 2}));
    MULSUB("*", count, numbers, LIST_PHASES);
    EXPECT_EQ(count, -1);
    MULSUB("All", count, numbers, LIST_PHASES);  // neither "ALL" nor "all": a name that matches nothing
    EXPECT_EQ(count, 0);
    take(SCREEN);
    MULSUB("3-1,0-2,5", count, numbers, LIST_SPECIES);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(count_of(lines_of(take(SCREEN)), message(7015)), 2);
    MULSUB("1,30001,2", count, numbers, LIST_SPECIES);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(has(lines_of(take(SCREEN)), message(7016)));
    // The list holds 30000 numbers: the next one is refused.
    MULSUB("1-30000,5", count, numbers, LIST_SPECIES);
    EXPECT_EQ(count, 30000);
    EXPECT_EQ(numbers.back(), 30000);
    const std::vector<std::string> full = lines_of(take(SCREEN));
    EXPECT_TRUE(has(full, message(7014)));
    EXPECT_TRUE(has(full, " TOO MANY ITEMS - SUBSCRIPT LIST TRUNCATED"));
}

TEST_F(InputHelpers, ExperimentsAreSelectedByNumberAndLabel) {
    EXPERIMENT_STORE& e = experiment_store();
    e.COUNT = 6;
    const char* labels[] = {"alpha", "beta", "apple", "cherry", "avocado", "cream"};
    for (int k = 1; k <= 6; ++k) {
        e.LABEL(static_cast<std::size_t>(k)) = labels[k - 1];
        e.SELECTED(static_cast<std::size_t>(k)) = 0;
    }
    auto selected = [&]() {
        std::vector<int> out;
        for (int k = 1; k <= 6; ++k)
            if (e.SELECTED(static_cast<std::size_t>(k)) > 0) out.push_back(k);
        for (int k = 1; k <= 6; ++k) e.SELECTED(static_cast<std::size_t>(k)) = 0;
        return out;
    };
    MARK_EXPERIMENT_LIST("2-4");
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    // Labels beginning with A, then the first from there on beginning with C.
    MARK_EXPERIMENT_LIST("a-c");
    EXPECT_EQ(selected(), (std::vector<int>{1, 3, 5, 6}));
    take(SCREEN);
    MARK_EXPERIMENT_LIST("1,,2");
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    EXPECT_TRUE(has(lines_of(take(SCREEN)), " ERROR IN LIST"));
    MARK_EXPERIMENT_LIST("ALL");
    EXPECT_EQ(selected().size(), 6u);
}

TEST_F(InputHelpers, FormulasAndPhaseNamesOfTheSystem) {
    std::int32_t result = 0;
    std::vector<double> composition;
    DECNAM(DECODE_SPECIES, "Sn", result, composition);
    EXPECT_EQ(result, SPECIES_NUM("Sn<LIQUID>", 1));  // the first in system order
    EXPECT_EQ(composition, (std::vector<double>{0.0, 1.0}));
    DECNAM(DECODE_SPECIES_IN_PHASE, "Sn<FCC_A1>", result, composition);
    EXPECT_EQ(result, SPECIES_NUM("Sn<FCC_A1>", 1));
    DECNAM(DECODE_PHASE, "bct", result, composition);
    EXPECT_EQ(system_definition().PHASE_NAME(static_cast<std::size_t>(result)).trimmed().substr(0, 6), "BCT_A5");
    take(SCREEN);
    const struct {
        int mode;
        const char* text;
        int code;
    } failures[] = {
        {DECODE_SPECIES, "2Sn", 7027},       // a coefficient
        {DECODE_SPECIES, "Cu", 7023},        // no component
        {DECODE_SPECIES, "PbSn", 7025},      // no species of that composition
        {DECODE_SPECIES_IN_PHASE, "Pb<>", 7029},
        {DECODE_PHASE, "GAS", 7021},
    };
    for (const auto& f : failures) {
        DECNAM(f.mode, f.text, result, composition);
        EXPECT_EQ(result, 0) << f.text;
        EXPECT_EQ(command_state().ERROR_CODE, f.code) << f.text;
        command_state().ERROR_CODE = 0;
    }
}

}  // namespace
