// Names of the tdb conversions: mixed case (KV_CHNAME), the canonical order
// of constituents (CHKORD, NOMOEL) and the CONSTITUENT statement of a phase
// (CHECK_CONSTITUENT_LIST).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/constituent_names.h"
#include "database/reaction_equation.h"
#include "database/load_settings.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

class ConstituentNames : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        reset_command_state();
        reset_equation_state();
        reset_load_settings();
        unit_capture_begin(SCREEN);
    }
    void TearDown() override { unit_test_hooks_clear(); }

    /// Scans TEXT as the checker does and gives CHKORD's verdict.
    static bool in_order(std::string_view text) {
        reaction_equation().EQUATION_TEXT = text;
        command_state().ERROR_CODE = 0;
        EQTION();
        return CHKORD();
    }
};

TEST_F(ConstituentNames, ChnameWritesCapitalsInTheSystemsMixedCase) {
    struct Case {
        const char* name;
        const char* converted;
    };
    const Case cases[] = {{"AL:CR", "Al:Cr"},       {"FE+2", "Fe/+2"},   {"CU+2,O-2", "Cu/+2,O/-2"},
                          {"Fe", "Fe"},             {"AL2O3", "Al2O3"},  {"NACL", "NaCl"},
                          {"CAO", "CaO"},           {"CO", "Co"},        {"H2O", "H2O"},
                          {"ABC", "AbC"},           {"AL,NI:VA", "Al,Ni:Va"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FText<50> out;
        KV_CHNAME(c.name, out);
        EXPECT_EQ(out.trimmed(), c.converted);
    }
    // a name of 50 characters with one "+" loses its last character
    const std::string long_name = "FE+" + std::string(46, 'X') + "Z";
    FText<50> out;
    KV_CHNAME(long_name, out);
    std::string want = "Fe/+";
    for (int k = 0; k < 23; ++k) want += "Xx";  // the final Z is pushed out
    EXPECT_EQ(out.trimmed(), want);
}

TEST_F(ConstituentNames, ChkordAcceptsTheCanonicalOrderOfEachSublattice) {
    struct Case {
        const char* text;
        bool in_order;
    };
    const Case cases[] = {
        {"Al", true},          {"Al,Cr:Va", true},    {"Cr,Al:Va", false},   {"Fe,FeO", true},
        {"FeO,Fe", false},     {"Fe:Al,Cr", true},    {"Fe:Cr,Al", false},   {"Fe,Fe2", true},
        {"Fe2,Fe", false},     {"Al,AlCr", true},     {"AlCr,Al", false},    {"Al,Cr,Ni:Va", true},
        {"Al,Ni,Cr:Va", false}, {"Pb,Sn<LIQUID>", true}, {"Al:*:Va", false},  // an unreadable text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(in_order(c.text), c.in_order);
    }
    // an unreadable text leaves the parser's code
    in_order("Al,*");
    EXPECT_EQ(command_state().ERROR_CODE, BAD_EQUATION_TEXT);
    EXPECT_FALSE(is_true(equation_state().VALID));
}

TEST_F(ConstituentNames, NomoelLooksAtElementsFromTheOneNamedOn) {
    in_order("Al,Cr:Va");  // elements Al (1), Cr (2), then the vacancy
    EXPECT_FALSE(NOMOEL(1, 1, 1));  // Al has element 1
    EXPECT_TRUE(NOMOEL(1, 1, 2));   // ... and none from 2 on
    EXPECT_FALSE(NOMOEL(1, 2, 2));
    EXPECT_TRUE(NOMOEL(1, 2, equation_state().ELEMENT_COUNT + 1));  // beyond the elements
}

TEST_F(ConstituentNames, ConstituentListsGainEachConstituentOnce) {
    std::vector<FText<500>> lists = {FText<500>("CONSTITUENT LIQUID : : !"), FText<500>("CONSTITUENT BCC_A2 : : : !")};
    CHECK_CONSTITUENT_LIST("FE1:VA1", lists, 2, 2);
    CHECK_CONSTITUENT_LIST("NI1:VA1", lists, 2, 2);
    EXPECT_EQ(lists[1].trimmed(), "CONSTITUENT BCC_A2 : FE1 NI1 : VA1 : !");
    CHECK_CONSTITUENT_LIST("FE1,NI1:VA1", lists, 2, 2);  // both present already
    EXPECT_EQ(lists[1].trimmed(), "CONSTITUENT BCC_A2 : FE1 NI1 : VA1 : !");
    // FE1 is not taken for present where the section holds FE12
    CHECK_CONSTITUENT_LIST("FE12", lists, 1, 1);
    CHECK_CONSTITUENT_LIST("FE1", lists, 1, 1);
    EXPECT_EQ(lists[0].trimmed(), "CONSTITUENT LIQUID : FE12 FE1 : !");
    EXPECT_EQ(lists[1].trimmed(), "CONSTITUENT BCC_A2 : FE1 NI1 : VA1 : !");  // other rows stay

    // a name with fewer ":" than the sublattices: the rest goes to the last
    std::vector<FText<500>> two = {FText<500>("CONSTITUENT X : : : !")};
    CHECK_CONSTITUENT_LIST("AL1", two, 1, 2);
    EXPECT_EQ(two[0].trimmed(), "CONSTITUENT X : : AL1 : !");
    // a "<" ends the name
    CHECK_CONSTITUENT_LIST("CR1:VA1<BCC_A2>", two, 1, 2);
    EXPECT_EQ(two[0].trimmed(), "CONSTITUENT X : CR1 : AL1 VA1 : !");
}

}  // namespace
