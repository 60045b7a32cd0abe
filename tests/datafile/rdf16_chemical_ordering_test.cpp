// The readers of the phases with chemical ordering (model 16): the older
// form (RDF16, RDUNC5) and the chemical-ordering form (NEWRDF16,
// NEWRDUNC5), their ordered and disordered sets, names, marks and
// refusals.
#include <gtest/gtest.h>

#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::replaced;

/// The phase BCC (NTDEPK FORM) with ordering sublattices (A, B) and (C, X)
/// of 0.5 sites each and the last (D) of 3, magnetic. The second ordered
/// end member and the first binary are marked; the second binary has no
/// coefficients (its reader leaves the marks alone); the disordered set's
/// first end member is marked.
std::string ordering_block(int form, bool newer) {
    auto end_member = [](const std::string& source, double g, const std::string& mark,
                         const std::string& magnetic) {
        return "'" + source + "'\n 1 " + mark + "\n 298.15\n 1\n " + std::to_string(g) + "\n 6000.0\n" + magnetic;
    };
    std::string b = "BCC\n" + phase_counts_line(5, 16, 1) + "\n" + phase_value_line(5) + "\n" + phase_value_line(form) +
                    "\n 3\n 2 0.5\n 2 0.5\n 1 3.0\n 0\n 1\n 0\n -1.0\n";
    b += end_member("O1", -100.0, "", " 0 0\n") + end_member("O2", -200.0, "|", " 1 0\n 300.0\n") +
         end_member("O3", -300.0, "", " 0 0\n") + end_member("O4", -400.0, "", " 0 0\n");
    b += " 1\n 1\n 1 2 3 5\n 1\n'BIN' |\n 298.15\n 1\n -50.0\n 6000.0\n 0 0\n 1 2 4 5\n 0\n 0 0\n 0 0 0 0\n 0\n 0\n 0\n 0\n";
    if (newer)
        b += end_member("D1", -10.0, "|", " 0 0\n") + end_member("D2", -20.0, "", " 1 0\n 900.0\n");
    else
        b += "'D1'\n 0 0 |\n'D2'\n 1 0\n 900.0\n";
    b += " 1\n 1\n 1 2 3\n 1\n'DB'\n 298.15\n 1\n -60.0\n 6000.0\n 0 0\n 0 0 0\n 0\n 0\n 0\n 0\n";
    return b;
}

std::string ordering_file(const std::string& block) {
    return test::mpi_text({{"A", 0.01}, {"B", 0.02}, {"C", 0.03}, {"D", 0.04}},
                          {{"A", {1, 0, 0, 0}},
                           {"B", {0, 1, 0, 0}},
                           {"C", {0, 0, 1, 0}},
                           {"X", {1, 1, 0, 0}},
                           {"D", {0, 0, 0, 1}}},
                          1, block);
}

class ChemicalOrdering : public test::ReaderTest {
protected:
    MODEL16_DATA& m = model_data_store().MODEL16;
};

TEST_F(ChemicalOrdering, TheNewerFormReadsBothSets) {
    ASSERT_EQ(load(ordering_file(ordering_block(61, true))), 0) << error_text(1);
    EXPECT_EQ(system_definition().PHASE_DATA_FORMAT_TYPE(1), 61);
    // I1: the ordered set with its two binaries, then the disordered set.
    const int i1[] = {3, 2, 2, 1, 0, 1, 1, 1, 2, 3, 5, 1, 1, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      2, 2, 1, 0, 1, 1, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 42; ++k) EXPECT_EQ(m.I1(k + 1), i1[k]) << k;
    // R1: site numbers, end members, the binary; then the disordered set's.
    EXPECT_EQ(m.R1(1), 0.5);
    EXPECT_EQ(m.R1(3), 3.0);
    EXPECT_EQ(m.R1(5), -100.0);
    EXPECT_EQ(m.R1(16), 298.15);
    EXPECT_EQ(m.R1(17), -50.0);
    EXPECT_EQ(m.R1(19), 1.0);
    EXPECT_EQ(m.R1(20), 3.0);
    EXPECT_EQ(m.R1(22), -10.0);
    EXPECT_EQ(m.R1(28), -60.0);
    // IT: switch, the four end members' flags, the copies; the disordered
    // set's switch again. RT: the factor, Tc 300, factor, Tc 900.
    EXPECT_EQ(m.IT(1), 1);
    EXPECT_EQ(m.IT(3), 1);
    EXPECT_EQ(m.RT(1), -1.0);
    EXPECT_EQ(m.RT(2), 300.0);
    EXPECT_EQ(m.RT(4), -1.0);
    EXPECT_EQ(m.RT(5), 900.0);
    // IPV: the pressure switch of each set.
    EXPECT_EQ(m.IPV(1), 0);
    EXPECT_EQ(m.IPV(2), 0);
    EXPECT_EQ(m.L1(1, 1), 42);
    EXPECT_EQ(m.L1(3, 1), 29);
    EXPECT_EQ(m.LM(3, 1), 6);
    EXPECT_EQ(m.LPV(1, 1), 2);
    // Marks: the ordered end member (1, 4, 5), the first binary (not the
    // second, which read no coefficients), the disordered end member.
    const int marks[] = {-1, 1, 4, 5, 0, 1, 2, 3, 5, 0, 1001, 1003, 0};
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.NMISC_GAP_MARKS, 14);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k + 1), marks[k]) << k;
    // Names.
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(1), "A:C:D<BCC:0.5:0.5:3>");
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_NAME(6), "A,B:C:D<BCC:0.5:0.5:3>");
    EXPECT_EQ(t.TAG_NAME(7), "A:D<BCC:1:3>");
    EXPECT_EQ(t.TAG_NAME(10), "A,B:D<BCC:1:3>");
    EXPECT_EQ(t.MAG_FACTOR(1), -1.0);
    EXPECT_EQ(t.PHASE_TAG_MODEL(1), 16);
}

TEST_F(ChemicalOrdering, TheOlderFormReadsOnlyTheMagneticDataOfTheDisorderedEndMembers) {
    ASSERT_EQ(load(ordering_file(ordering_block(60, false))), 0) << error_text(1);
    EXPECT_EQ(m.R1(20), 3.0);
    EXPECT_EQ(m.R1(21), 298.15);
    EXPECT_EQ(m.R1(22), -60.0);
    // The older form keeps no pressure switch for the disordered set.
    EXPECT_EQ(m.LPV(1, 1), 1);
    EXPECT_EQ(m.RT(5), 900.0);
    const READER_LISTS& l = reader_lists();
    EXPECT_EQ(l.MISC_GAP_MARKS(11), 1001);
    EXPECT_EQ(l.MISC_GAP_MARKS(12), 1003);
    EXPECT_EQ(tag_store().TAG_NAME(7), "B:D<BCC:1:3>");
    EXPECT_EQ(tag_store().TAG_TERM(7), " Mag crit temp term");
}

TEST_F(ChemicalOrdering, DataFormsAndSiteSums) {
    struct Case {
        int form;
        std::string sites;
        int code;
        int stored;
        std::string message;
    };
    const Case cases[] = {
        {61, " 2 0.5\n 2 0.5\n", 0, 51, ""},
        {11, " 2 0.5\n 2 0.5\n", 0, 1, ""},
        {1, " 2 0.5\n 2 0.5\n", 0, 1, ""},
        {60, " 2 0.5\n 2 0.5\n", 0, 50, ""},
        {61, " 2 0.5\n 2 0.49999999995\n", 0, 51, ""},
        {61, " 2 0.5\n 2 0.4999999\n", 1, 0,
         " ***FAIL IN RDF16, Chemical Ordering Model\n First sublattice site ratios do not sum to one"},
        {61, " 2 0.5\n 1 0.5\n", 1, 0, " ***FAIL IN RDF16, Chemical Ordering Model\n Sublattice structure wrong"},
        {0, " 2 0.5\n 2 0.5\n", 1, 0, " ***FAIL in RDF16, NTDEPK should be 11 OR 61"},
        {21, " 2 0.5\n 2 0.5\n", 1, 0, " ***FAIL in RDF16, NTDEPK should be 11 OR 61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + c.sites);
        interactive();
        std::string block = replaced(ordering_block(c.form, c.form != 60), " 2 0.5\n 2 0.5\n", c.sites);
        if (c.sites.find(" 1 0.5") != std::string::npos) block = replaced(block, phase_counts_line(5, 16, 1),
                                                                           phase_counts_line(4, 16, 1));
        EXPECT_EQ(load(ordering_file(block)), c.code);
        const std::string out = listing();
        screen();
        if (c.code == 0) {
            EXPECT_EQ(system_definition().PHASE_DATA_FORMAT_TYPE(1), c.form);
        } else {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
    }
}

TEST_F(ChemicalOrdering, OneOrderingSublatticeNamesTheDisorderedSetFromTheLastSublattice) {
    // Two sublattices (A, B : C): the disordered set's constituent 3 is the
    // phase's species 3, and one ordering sublattice alone sums its sites.
    const std::string block = "L12\n" + phase_counts_line(3, 16, 1) + "\n" + phase_value_line(5) + "\n" +
                              phase_value_line(11) +
                              "\n 2\n 2 1.0\n 1 3.0\n 0\n 0\n 0\n"
                              "'O'\n 1\n 298.15\n 1\n -1.0\n 6000.0\n'O'\n 1\n 298.15\n 1\n -2.0\n 6000.0\n 0\n"
                              "'D'\n 1\n 298.15\n 1\n -3.0\n 6000.0\n'D'\n 1\n 298.15\n 1\n -4.0\n 6000.0\n"
                              " 1\n 1\n 2 3 0\n";
    const std::string text =
        test::mpi_text({{"A", 0.01}, {"B", 0.02}, {"C", 0.03}},
                       {{"A", {1, 0, 0}}, {"B", {0, 1, 0}}, {"C", {0, 0, 1}}}, 1, block);
    // The disordered binary record 2 3 0 is no form of its own: refused.
    interactive();
    EXPECT_EQ(load(text), 1);
    EXPECT_NE(listing().find(" ***FAIL, indices not in ascending order"), std::string::npos);
    screen();
    ASSERT_EQ(load(replaced(text, " 1\n 1\n 2 3 0\n", " 0\n")), 0) << error_text(1);
    EXPECT_EQ(tag_store().TAG_NAME(3), "A:C<L12:1:3>");
    EXPECT_EQ(tag_store().TAG_NAME(4), "B:C<L12:1:3>");
    EXPECT_EQ(unary_register().UNARY_ENTRY_NAME(1), "A:C<L12:1:3>");
}

TEST_F(ChemicalOrdering, RefusedRecords) {
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        // A disordered-set index beyond its c1 + cL constituents.
        {" 1\n 1\n 1 2 3\n 1\n'DB'", " 1\n 1\n 1 2 4\n 1\n'DB'", " ***FAIL, indices not in ascending order"},
        {" 1 2 3 5\n 1\n'BIN'", " 2 1 3 5\n 1\n'BIN'", " ***FAIL, indices not in ascending order"},
        {" 1 2 3 5\n 1\n'BIN'", " 1 2 3 4\n 1\n'BIN'", " ***FAIL, indices not of required form"},
        {"\n 1 3.0\n 0\n", "\n 1 3.0\n 1\n",
         " ***FAIL IN RDF16, Chemical Ordering Model\n Charged species not allowed with this model"},
        {"'O2'\n 1 |\n 298.15\n 1\n", "'O2'\n 1 |\n 298.15\n 0\n",
         " ***FAIL in RDF16, Chemical Ordering Model data\n number of coefficients wrong"},
        {" 1 2 3\n 1\n'DB'", " 1 2 3\n", " ***FAIL IN RDF16, end of file read"},
        {"\n 1 3.0\n 0\n 1\n 0\n", "\n 1 3.0\n 0\n 1\n 2\n", " ***FAIL in RDF16, IPV must be 0 or 1"},
        // A square-root reciprocal section, even an empty one.
        {" 0 0 0 0\n 0\n 0\n 0\n 0\n", " 0 0 0 0\n 0\n 0\n 0\n 1\n 0 0 0 0 0\n",
         " ***FAIL, square root reciprocal terms are not evaluated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        interactive();
        const std::string block = ordering_block(61, true);
        std::string text = replaced(block, c.from, c.to);
        if (c.message.find("end of file") != std::string::npos) text = text.substr(0, text.find(c.to) + c.to.size());
        EXPECT_EQ(load(ordering_file(text)), 1);
        EXPECT_NE(listing().find(c.message), std::string::npos);
        EXPECT_NE(screen().find(c.message), std::string::npos);
    }
    // A first phase of ordinal 2.
    interactive();
    EXPECT_EQ(load(ordering_file(replaced(ordering_block(61, true), phase_counts_line(5, 16, 1),
                                          phase_counts_line(5, 16, 2)))),
              1);
    EXPECT_NE(listing().find(" ***FAIL in RDF16, Chemical Ordering data\n NIFTK should increase by 1"),
              std::string::npos);
    screen();
}

TEST_F(ChemicalOrdering, BothFormsLoadWithTheEchoOfPrintLevelTwo) {
    for (int form : {61, 60}) {
        SCOPED_TRACE(form);
        std::string text = ordering_file(ordering_block(form, form == 61));
        text.replace(text.find(" 0\n 1.0E-6"), 2, " 2");
        interactive();
        EXPECT_EQ(load(text), 0) << error_text(1);
        const std::string out = listing();
        screen();
        EXPECT_NE(out.find("\n !(Indices of binary interactions)   1   2   3   5\n"), std::string::npos);
        EXPECT_NE(out.find("\n !(   Number of species in sublattice and number of sites = )  2  5.0000000E-01\n"),
                  std::string::npos);
    }
}

}  // namespace
