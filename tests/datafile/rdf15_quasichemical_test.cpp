// The readers of the quasichemical phases: model 15 in both layouts (with
// RDUN7, RDUN9, RDBIN5 and the name builders) and model 21 (quadruplets),
// the ordinals the two models share and the refusals of bad blocks.
#include <gtest/gtest.h>

#include <string>

#include "datafile/quasichemical_readers.h"
#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::replaced;

/// The phase header lines of a block.
std::string head(const std::string& name, int species, int model, int ordinal, int form) {
    return name + "\n" + phase_counts_line(species, model, ordinal) + "\n" + phase_value_line(5) + "\n" +
           phase_value_line(form) + "\n";
}

/// A unary dataset of one range and one coefficient; MARK after the range count.
std::string unary(const std::string& source, double g, const std::string& mark = "") {
    return "'" + source + "'\n 1 " + mark + "\n 298.15\n 1\n " + std::to_string(g) + "\n 6000.0\n";
}

/// A newer-layout phase of two components, the second pair unary and the
/// binary marked.
std::string newer_block(int ordinal) {
    return head("||SLAG", 3, 15, ordinal, 18) + " 2\n 0\n 0\n 1.0\n 2.7\n -2.7\n 1.0\n" + unary("P1", -1000.0) +
           unary("P2", -2000.0, "|") + unary("P3", -3000.0) +
           "'C1'\n 1\n 298.15\n 2\n -10000.0 1.0\n 6000.0\n" + unary("C2", -20000.0) +
           " 1 2\n 1\n'BIN' |\n 298.15\n 2\n -5000.0 1.0\n 6000.0\n 0 0\n";
}

std::string slag_file(const std::string& blocks, int phases, std::vector<test::FileSpecies> more = {}) {
    std::vector<test::FileSpecies> species{{"AL2O3:x", {2, 0}}, {"FE-O", {0, 2}}, {"AL2O3-FEO", {1, 1}}};
    for (auto& s : more) species.push_back(s);
    return test::mpi_text({{"AL2O3", 0.10196}, {"FEO", 0.07185}}, species, phases, blocks);
}

/// An older-layout phase of three components A, B, C: component 1 marked,
/// pairs (1,2) of two terms (form 0), (1,3) empty, (2,3) marked (form 1),
/// the ternary (2,3,1).
std::string older_file(int form) {
    const std::string block =
        head("LIQ", 6, 15, 1, form) + " 0\n 3\n 2.0\n 0.5\n" + unary("S", -100.0, "|") + " 0.6\n" + unary("S", -200.0) +
        " 0.7\n" + unary("S", -300.0) + " 2\n'B12'\n 298.15\n 1\n -10.0\n 1.0\n -20.0\n 6000.0\n 0\n" +
        " 1\n'B23' |\n 298.15\n 1\n -30.0\n 6000.0\n 1\n 2 3 1\n 1\n'T231'\n 298.15\n 1\n 2.0\n -40.0\n 6000.0\n 0 0 0\n";
    return test::mpi_text({{"A", 0.01}, {"B", 0.02}, {"C", 0.03}},
                          {{"A", {2, 0, 0}},
                           {"B", {0, 2, 0}},
                           {"C", {0, 0, 2}},
                           {"A-B", {1, 1, 0}},
                           {"A-C", {1, 0, 1}},
                           {"B-C", {0, 1, 1}}},
                          1, block);
}

class Quasichemical : public test::ReaderTest {
protected:
    MODEL15_DATA& m = model_data_store().MODEL15;
};

TEST_F(Quasichemical, TheNewerLayoutFillsTheSpacesAndNames) {
    ASSERT_EQ(load(slag_file(newer_block(1), 1)), 0) << error_text(1);
    const int i2[] = {2, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m.I2(k + 1), i2[k]) << k;
    const double r1[] = {1.0, 2.7, -2.7, 1.0, 298.15, -1000.0, 6000.0, 298.15, -2000.0, 6000.0, 298.15, -3000.0,
                         6000.0, 298.15, -10000.0, 1.0, 6000.0, 298.15, -20000.0, 6000.0, 298.15, -5000.0, 1.0, 6000.0};
    for (int k = 0; k < 24; ++k) EXPECT_EQ(m.R1(k + 1), r1[k]) << k;
    const int i1[] = {1, 2, 1, 0, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(m.I1(k + 1), i1[k]) << k;
    EXPECT_EQ(m.IT(1), 0);
    EXPECT_EQ(m.IPV(1), 0);
    EXPECT_EQ(m.L1(1, 1), 5);
    EXPECT_EQ(m.L1(2, 1), 12);
    EXPECT_EQ(m.L1(3, 1), 24);
    EXPECT_EQ(m.L1(5, 1), 24);
    EXPECT_EQ(m.LM(1, 1), 1);
    EXPECT_EQ(m.LPV(1, 1), 1);
    EXPECT_EQ(system_definition().PHASE_DATA_FORMAT_TYPE(1), 18);
    // The component table goes to the quasichemical list cut toward zero.
    const READER_LISTS& l = reader_lists();
    const int qc[] = {-1, 2, 1, 2, -2, 1};
    ASSERT_EQ(l.QC_LIST_COUNT, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(l.QC_LIST(k + 1), qc[k]) << k;
    // Marks: the pair unary and the binary, both as the pair's components.
    const int marks[] = {-1, 1, 2, 0, 1, 2, 0};
    ASSERT_EQ(l.NMISC_GAP_MARKS, 8);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k + 1), marks[k]) << k;
    // Names: three per pair, then the components; the group covers them all.
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_NAME(1), "AL2O3-FE<SLAG>;0");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(2), "AL2O3-FE<SLAG>;AL2O3");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(3), "AL2O3-FE<SLAG>;FE");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(4), "AL2O3<SLAG>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(5), "FE<SLAG>");
    EXPECT_EQ(u.UNARY_ENTRY_COUNT, 5);
    EXPECT_EQ(u.UNARY_GROUP_COUNT, 1);
    EXPECT_EQ(u.UNARY_GROUP_SIZE(1), 5);
    EXPECT_EQ(system_definition().SPECIES_BASE_NAME(1), "AL2O3");
    EXPECT_EQ(system_definition().SPECIES_BASE_NAME(2), "FE-O");
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_FORM(1), "*xij");
    EXPECT_EQ(t.TAG_TERM(1), "*1");
    EXPECT_EQ(t.TAG_FORM(4), "*xi");
    EXPECT_EQ(t.TAG_TERM(5), "*T");
    EXPECT_EQ(t.TAG_NAME(7), "AL2O3,FE<||SLAG>");
    EXPECT_EQ(t.TAG_FORM(8), "*xi*xj");
    EXPECT_EQ(t.PHASE_TAG_MODEL(1), 15);
}

TEST_F(Quasichemical, TheOlderLayoutReservesItsValuesAndFormsThePairs) {
    ASSERT_EQ(load(older_file(15)), 0) << error_text(1);
    EXPECT_EQ(system_definition().PHASE_DATA_FORMAT_TYPE(1), 15);
    const int i2[] = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(m.I2(k + 1), i2[k]) << k;
    // z, the component values, the form codes 0, 0, 1, then the data.
    const double r1[] = {2.0,   0.5,    0.6,    0.7,   0.0,    0.0,    1.0,    298.15, -100.0, 6000.0,
                         298.15, -200.0, 6000.0, 298.15, -300.0, 6000.0, 298.15, -10.0,  1.0,    -20.0,
                         6000.0, 298.15, -30.0,  6000.0, 298.15, 2.0,    -40.0,  6000.0};
    for (int k = 0; k < 28; ++k) EXPECT_EQ(m.R1(k + 1), r1[k]) << k;
    const int i1[] = {2, 0, 1, 1, 2, 3, 1, 1, 0, 0, 0};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(m.I1(k + 1), i1[k]) << k;
    EXPECT_EQ(m.L1(1, 1), 11);
    EXPECT_EQ(m.L1(2, 1), 10);
    EXPECT_EQ(m.L1(3, 1), 28);
    // The marked component unary is recorded as its component; the older
    // pairs record no mark.
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.NMISC_GAP_MARKS, 4);
    EXPECT_EQ(l.MISC_GAP_MARKS(1), -1);
    EXPECT_EQ(l.MISC_GAP_MARKS(2), 1);
    EXPECT_EQ(l.MISC_GAP_MARKS(3), 0);
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_NAME(3), "C<LIQ>");
    EXPECT_EQ(u.UNARY_GROUP_SIZE(1), 3);
    // The pair (1,2): "*1", then the powered term of form 0; the ternary of form 10.
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_FORM(4), "*1");
    EXPECT_EQ(t.TAG_FORM(5), "*(Ui/Sum Ui)**POWER");
    EXPECT_EQ(t.TAG_VALUE(5), -20.0);
    EXPECT_EQ(t.TAG_FORM(6), "*1");
    EXPECT_EQ(t.TAG_FORM(7), "*(Uk/Uj+Uk)**POWER");
    EXPECT_EQ(t.TAG_NAME(7), " Ternary");
}

TEST_F(Quasichemical, RefusedBlocks) {
    interactive();
    EXPECT_EQ(load(older_file(14)), 1);
    EXPECT_NE(listing().find(" ***FAIL IN RDF15, NTDEPK SHOULD BE 4 OR 5 IN QUASICHEMICAL MODEL"), std::string::npos);
    EXPECT_NE(screen().find(" ***FAIL IN RDF15, NTDEPK SHOULD BE 4 OR 5"), std::string::npos);
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        // An ordinal that skips one.
        {slag_file(newer_block(1) + replaced(newer_block(3), "||SLAG", "LIQ2"), 2,
                   {{"AL2O3:y", {2, 0}}, {"FE-O2", {0, 2}}, {"AL2O3-FE", {1, 1}}}),
         " FAIL IN RDF15, QUASICHEMICAL DATA, NIFTK SHOULD INCREASE BY 1"},
        // No component.
        {slag_file(replaced(newer_block(1), "\n 2\n 0\n 0\n", "\n 0\n 0\n 0\n"), 1),
         " ***FAIL in MDLR15,    Number of components in quasichemical phase should be >0"},
        // Binary indices that do not ascend.
        {slag_file(replaced(newer_block(1), " 1 2\n 1\n'BIN'", " 2 1\n 1\n'BIN'"), 1),
         " ***FAIL, binary indices not in ascending order"},
        // A pressure flag other than 0 and 1.
        {slag_file(replaced(newer_block(1), "\n 2\n 0\n 0\n", "\n 2\n 0\n 3\n"), 1),
         " ***FAIL in RDF15, IPV must be 0 or 1"},
        // The file ends inside the table.
        {slag_file(newer_block(1).substr(0, newer_block(1).find(" 2.7")), 1),
         " ***FAIL IN RDF15, end of file read in Q_Chem R-K data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        interactive();
        EXPECT_EQ(load(c.text), 1);
        EXPECT_NE(listing().find(c.message), std::string::npos);
        screen();
    }
}

TEST_F(Quasichemical, TheNameBuildersCutAtColonDashAndBars) {
    SYSTEM_DEFINITION& sd = system_definition();
    sd.SPECIES_NAME(1) = "AL2O3:x";
    sd.SPECIES_NAME(2) = "FE-O";
    sd.SPECIES_NAME(3) = "CAO";
    sd.PHASE_NAME(1) = "||||||SLAG";
    DATAFILE_STATE& ds = datafile_state();
    ds.IPHASE_CUR = 1;
    ds.FIRST_SPECIES = 1;
    unary_register().UNARY_ENTRY_COUNT = 4;
    OLDNMQCHUNRY(2);
    // Five leading bars lose only four.
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(5), "AL2O3<||SLAG>");
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(6), "FE<||SLAG>");
    EXPECT_EQ(sd.SPECIES_BASE_NAME(2), "FE-O");
    sd.PHASE_NAME(1) = "SLAG";
    NMQCHUNRY(3);
    const char* names[] = {"AL2O3-FE<SLAG>;0", "AL2O3-FE<SLAG>;AL2O3", "AL2O3-FE<SLAG>;FE", "AL2O3-CAO<SLAG>;0",
                           "AL2O3-CAO<SLAG>;AL2O3", "AL2O3-CAO<SLAG>;CAO", "FE-CAO<SLAG>;0", "FE-CAO<SLAG>;FE",
                           "FE-CAO<SLAG>;CAO", "AL2O3<SLAG>", "FE<SLAG>", "CAO<SLAG>"};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(5 + k), names[k]) << k;
    EXPECT_EQ(unary_register().UNARY_ENTRY_COUNT, 4);
    // One component: its name only, at count + 1.
    NMQCHUNRY(1);
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(5), "AL2O3<SLAG>");
}

TEST_F(Quasichemical, TheCoefficientBlocksOfTheOlderLayout) {
    struct Case {
        int form;
        std::string text;
        int status;
        std::vector<double> r1;
    };
    const Case cases[] = {
        // Two terms of form 1: the second after its power.
        {1, " 2\n'S'\n 298.15\n 2\n 1.0 2.0\n 3.0\n 4.0 5.0\n 6000.0\n", 0, {298.15, 1, 2, 3, 4, 5, 6000}},
        // Form 10: a power before the only term.
        {10, " 1\n'S'\n 298.15\n 1\n 0.5\n -7.0\n 6000.0\n", 0, {298.15, 0.5, -7, 6000}},
        // Seven coefficients: six and one pair.
        {0, " 1\n'S'\n 298.15\n 7\n 1 2 3 4 5 6 9999 8\n 6000.0\n", 0, {298.15, 1, 2, 3, 4, 5, 6, 9999, 8, 6000}},
        // No term: only the count.
        {1, " 0\n", 0, {}},
        // No coefficient: the lower limit stored, the position not advanced.
        {1, " 1\n'S'\n 298.15\n 0\n", 2, {298.15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reset_model_data_store();
        tag_store().TAG_COUNT = 1;
        datafile_state().INTERACTION_NAME = "A-B";
        feed(c.text);
        int i1 = 1, i2 = 1, r1 = 1, status = -1;
        MODEL15_DATA& s = model_data_store().MODEL15;
        RDBIN5(c.form, test::DATA_UNIT, 0, 0, 0, 3, IDI115, IDI215, IDR115, i1, i2, r1, pool_of(s.I1),
               pool_of(s.I2), pool_of(s.R1), status);
        unit_feed_end(test::DATA_UNIT);
        EXPECT_EQ(status, c.status);
        for (std::size_t k = 0; k < c.r1.size(); ++k) EXPECT_EQ(s.R1(static_cast<int>(k) + 1), c.r1[k]) << k;
        if (c.status == 0) {
            EXPECT_EQ(r1, static_cast<int>(c.r1.size()) + 1);
        }
    }
    // The tags of the two-term block: "*1" twice, then the form's label.
    feed(" 2\n'S' |\n 298.15\n 2\n 1.0 2.0\n 3.0\n 4.0 5.0\n 6000.0\n");
    tag_store().TAG_COUNT = 1;
    int i1 = 1, i2 = 1, r1 = 1, status = -1;
    MODEL15_DATA& s = model_data_store().MODEL15;
    RDBIN5(1, test::DATA_UNIT, 0, 0, 0, 3, IDI115, IDI215, IDR115, i1, i2, r1, pool_of(s.I1), pool_of(s.I2),
           pool_of(s.R1), status);
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_FORM(2), "*1");
    EXPECT_EQ(t.TAG_TERM(2), "*T");
    EXPECT_EQ(t.TAG_FORM(3), "*(Ui/(Ui+Uj))**POWER");
    EXPECT_EQ(t.TAG_TERM(3), "*1");
    EXPECT_TRUE(is_true(datafile_state().BAR_MARK));
}

/// A model-21 phase of one first-sublattice species and two second ones:
/// three quadruplets, the second with one power group.
std::string quadruplet_block(int ordinal, int na = 1) {
    return head("QLIQ", 3, 21, ordinal, 10) + " " + std::to_string(na) +
           "\n 2\n 6 6 6 6\n 6 6 3 3\n 6 6 6 6\n'S1'\n -1000.0 1.0\n 0.0 0.0\n 0\n"
           "'S2'\n -2000.0 2.0\n 10.0 0.5\n 1\n 1.0 0.1\n 2.0 0.2\n 3.0 0.3\n 4.0 0.4\n"
           "'S3'\n -3000.0 3.0\n 0 0\n 0\n";
}

TEST_F(Quasichemical, AQuadrupletPhaseFollowsAPairPhaseInTheSharedSpaces) {
    const std::string text =
        slag_file(newer_block(1) + quadruplet_block(2), 2, {{"Q1:a", {1, 0}}, {"Q2-b", {1, 1}}, {"Q3", {0, 1}}});
    ASSERT_EQ(load(text), 0) << error_text(1);
    EXPECT_EQ(system_definition().PHASE_DATA_FORMAT_TYPE(2), 10);
    // I2 and R1 continue behind the model-15 phase (12 and 24 used).
    const int i2[] = {1, 2, 6, 6, 6, 6, 6, 6, 3, 3, 6, 6, 6, 6, 0, 1, 0};
    for (int k = 0; k < 17; ++k) EXPECT_EQ(m.I2(12 + k + 1), i2[k]) << k;
    const double r1[] = {-1000, 1, 0, 0, -2000, 2, 10, 0.5, 1, 0.1, 2, 0.2, 3, 0.3, 4, 0.4, -3000, 3, 0, 0};
    for (int k = 0; k < 20; ++k) EXPECT_EQ(m.R1(24 + k + 1), r1[k]) << k;
    EXPECT_EQ(m.L1(1, 2), 5);
    EXPECT_EQ(m.L1(2, 2), 29);
    EXPECT_EQ(m.L1(3, 2), 44);
    EXPECT_EQ(m.LAST_NIFTK, 2);
    EXPECT_EQ(m.LM(1, 2), m.LM(1, 1));
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_NAME(6), "Q1<QLIQ>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(7), "Q2<QLIQ>");
    EXPECT_EQ(u.UNARY_ENTRY_SOURCE(8), "S3");
    EXPECT_EQ(u.UNARY_GROUP_SIZE(2), 3);
    EXPECT_EQ(tag_store().PHASE_TAG_MODEL(2), 21);
}

TEST_F(Quasichemical, RefusedQuadrupletBlocks) {
    const std::vector<test::FileSpecies> q{{"Q1", {1, 0}}, {"Q2", {1, 1}}, {"Q3", {0, 1}}};
    struct Case {
        std::string blocks;
        int phases;
        std::string message;
    };
    const Case cases[] = {
        {quadruplet_block(1, 0), 1,
         " ***FAIL in MDLR21,    Number of species of sublattices in quasichemical phase should be >0"},
        // Phase 3 right after phase 1 of the shared ordinals.
        {newer_block(1) + quadruplet_block(3), 2, " FAIL IN RDF21, QUASICHEMICAL DATA, NIFTK SHOULD INCREASE BY 1"},
        // Two first-sublattice species make nine quadruplets, not three.
        {quadruplet_block(1, 2), 1, " ***FAIL IN RDF21, ARRAY SIZE IN Q-CHEM R-K MODEL TOO SMALL"},
        {replaced(quadruplet_block(1), " 6 6 3 3", " 6 6 0 3"), 1,
         " ***FAIL IN RDF21, coordination numbers of quadruplets should be >0"},
        {quadruplet_block(1).substr(0, quadruplet_block(1).find(" 10.0 0.5")), 1,
         " ***FAIL IN RDF21, end of file read in Q_Chem R-K data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        interactive();
        const std::string text =
            c.phases == 2 ? slag_file(c.blocks, 2, q)
                          : test::mpi_text({{"AL2O3", 0.10196}, {"FEO", 0.07185}}, q, 1, c.blocks);
        EXPECT_EQ(load(text), 1);
        EXPECT_NE(listing().find(c.message), std::string::npos);
        EXPECT_NE(screen().find(c.message), std::string::npos);
    }
}

TEST_F(Quasichemical, EveryLayoutLoadsWithTheEchoOfPrintLevelTwo) {
    const std::vector<test::FileSpecies> q{{"Q1:a", {1, 0}}, {"Q2-b", {1, 1}}, {"Q3", {0, 1}}};
    struct Case {
        std::string text, line;
    };
    const Case cases[] = {
        {slag_file(newer_block(1) + quadruplet_block(2), 2, q), "\n $(Maximum power )   1\n"},
        {slag_file(newer_block(1), 1), "\n $(Number of components in quasichemical phase is )  2\n"},
        {older_file(15), "\n $(Power is )  1.E+00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = c.text;
        text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");
        interactive();
        EXPECT_EQ(load(text), 0) << error_text(1);
        EXPECT_NE(listing().find(c.line), std::string::npos);
        screen();
    }
}

}  // namespace
