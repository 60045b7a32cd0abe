// The readers of fixed-sublattice phases (model 5): the current layout
// with its sections, marks and special values, the older layout with its
// combinations, the end-member names, and the refusals of the blocks.
#include <gtest/gtest.h>

#include <string>

#include "datafile_test_support.h"
#include "datafile/sublattice_indices.h"
#include "datafile/sublattice_names.h"

using namespace kv;

namespace {

using test::fixture;

using test::replaced;

// Both layouts come from one fixture: phase 1 uses the current one, phase 2 the older. The second
// phase's data follow the first's in the same arrays, so a change to phase 1 moves the indices
// checked for phase 2.
class FixedSublattice : public test::ReaderTest {
protected:
    MODEL05_DATA& m = model_data_store().MODEL05;
};

TEST_F(FixedSublattice, TheCurrentLayoutFillsThePoolsInReadingOrder) {
    ASSERT_EQ(load(fixture("fixed_sublattice.mpi")), 0) << error_text(1);
    // Constituents are numbered through all sublattices: FE and NI are 1 and 2, CR and FE on the
    // second sublattice are 3 and 4. Thus 1 2 3 stands for FE,NI:CR and 1 2 3 4 for FE,NI:CR,FE.
    const int i1[] = {2, 2, 2, 0, 1, 1, 1, 2, 3, 1, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 26; ++k) EXPECT_EQ(m.I1(k + 1), i1[k]) << k;
    // Range and term counts of the four end members come first, then the term counts 2 and 1 of
    // the interactions. The first end member shows 6 although its record says 8, since the pairs
    // 991 and 992 are filed elsewhere.
    const int i2[] = {1, 6, 1, 1, 1, 2, 1, 1, 2, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(m.I2(k + 1), i2[k]) << k;
    const double r1[] = {1.0, 3.0, 298.15, -1e4, 1.0, 0.0, 0.0, 0.0, 0.0, 6000.0, 298.15, -2e4, 6000.0,
                         298.15, -3e4, 2.0, 6000.0, 298.15, -4e4, 6000.0, 298.15, -5000.0, 1.0, 6000.0,
                         298.15, 7000.0, 6000.0};
    for (int k = 0; k < 27; ++k) EXPECT_EQ(m.R1(k + 1), r1[k]) << k;
    EXPECT_EQ(m.IT(1), 1);
    EXPECT_EQ(m.IT(2), 1);
    EXPECT_EQ(m.IB(3), 1);
    // RT(1) holds the phase's magnetic factor, so the values read after it start at RT(2); RB has
    // no such slot.
    EXPECT_EQ(m.RT(1), -1.0);
    EXPECT_EQ(m.RT(2), 500.0);
    EXPECT_EQ(m.RT(4), -100.0);
    EXPECT_EQ(m.RB(1), 1.5);
    EXPECT_EQ(m.IPV(1), 0);
    EXPECT_EQ(m.L1(1, 1), 26);
    EXPECT_EQ(m.L1(2, 1), 10);
    EXPECT_EQ(m.L1(3, 1), 27);
    EXPECT_EQ(tag_store().MAG_FACTOR(1), -1.0);
    // The powers 991 and 992 of the first end member: its special entry.
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.M5_SPECIAL_COUNT, 1);
    EXPECT_EQ(l.M5_SPECIAL_POSITION(1), 1);
    EXPECT_EQ(l.M5_SPECIAL_SUBLATTICES(1), 2);
    EXPECT_EQ(l.M5_SPECIAL_PHASE(1), 1);
    EXPECT_EQ(l.M5_SPECIAL_SIZES(1)[1], 2);
    EXPECT_EQ(l.M5_SPECIAL_VALUE(1)[0], 5.0);
    EXPECT_EQ(l.M5_SPECIAL_VALUE(1)[1], 6.0);
    // The marked end member FE:FE (constituents 1 and 4) and the marked binary.
    const int marks[] = {-1, 1, 4, 0, 1, 2, 3, 0};
    // The list opens with the negated phase number, and a 0 closes each group of indices: -1, then
    // 1 4 0, then 1 2 3 0. These are eight values, while the count stands at 9.
    ASSERT_EQ(l.NMISC_GAP_MARKS, 9);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(l.MISC_GAP_MARKS(k + 1), marks[k]);
    // Names and tags.
    const UNARY_REGISTER& u = unary_register();
    EXPECT_EQ(u.UNARY_ENTRY_NAME(1), "FE:CR<SIG:1:3>");
    EXPECT_EQ(u.UNARY_ENTRY_NAME(4), "NI:FE<SIG:1:3>");
    const TAGGED_PARAMETER_STORE& t = tag_store();
    EXPECT_EQ(t.TAG_NAME(13), "FE,NI:CR<SIG:1:3>");
    EXPECT_EQ(t.TAG_NAME(16), "FE,NI:CR,FE<SIG:1:3>");
    EXPECT_EQ(t.TAG_FORM(15), "*xi*xj");
    EXPECT_EQ(t.TAG_TERM(15), " Mag crit temp term");
}

TEST_F(FixedSublattice, SpecialPairsBeforeAnOrdinaryPairLeaveItCompacted) {
    // 991, an ordinary T**2 pair, then 992: the ordinary pair is kept right
    // after the six coefficients, the specials still filed.
    const std::string text = replaced(fixture("fixed_sublattice.mpi"),
                                      "   8\n -1.00000000000E+04  1.00000000000E+00  0.00000000000E+00  0.00000000000E+00  "
                                      "0.00000000000E+00  0.00000000000E+00\n   991.000  5.000000000E+00   992.000  "
                                      "6.000000000E+00\n",
                                      "   9\n -1.00000000000E+04  1.00000000000E+00  0.00000000000E+00  0.00000000000E+00  "
                                      "0.00000000000E+00  0.00000000000E+00\n   991.000  5.000000000E+00   2.0  7.0   "
                                      "992.000  6.000000000E+00\n");
    ASSERT_EQ(load(text), 0) << error_text(1);
    EXPECT_EQ(m.I2(2), 7);
    EXPECT_EQ(m.R1(9), 0.0);
    // The six coefficients end at R1(9). With the pair 991 left in place, the power 2.0 would
    // stand at 12 and the upper limit at 16 instead of 10 and 12.
    EXPECT_EQ(m.R1(10), 2.0);
    EXPECT_EQ(m.R1(11), 7.0);
    EXPECT_EQ(m.R1(12), 6000.0);
    const READER_LISTS& l = reader_lists();
    ASSERT_EQ(l.M5_SPECIAL_COUNT, 1);
    EXPECT_EQ(l.M5_SPECIAL_VALUE(1)[0], 5.0);
    EXPECT_EQ(l.M5_SPECIAL_VALUE(1)[1], 6.0);
}

TEST_F(FixedSublattice, TheOlderLayoutReadsEveryCombination) {
    ASSERT_EQ(load(fixture("fixed_sublattice.mpi")), 0) << error_text(1);
    // Phase 1 ended at I1(26), so this phase starts at 27 and its twelve values end at 38, as
    // L1(1, 2) records.
    const int i1[] = {2, 2, 2, 1, 1, 0, 1, 0, 0, 0, 1, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(m.I1(27 + k), i1[k]) << k;
    EXPECT_EQ(m.I2(19), 2);
    EXPECT_EQ(m.I2(20), 1);
    EXPECT_EQ(m.I2(21), 1);
    EXPECT_EQ(m.R1(30), 298.15);
    EXPECT_EQ(m.R1(31), -1.1e4);
    EXPECT_EQ(m.R1(42), -1000.0);
    EXPECT_EQ(m.R1(43), 2.0);
    EXPECT_EQ(m.R1(45), -4000.0);
    EXPECT_EQ(m.L1(1, 2), 38);
    EXPECT_EQ(m.L1(2, 2), 21);
    EXPECT_EQ(m.L1(3, 2), 45);
    EXPECT_EQ(m.L1(5, 2), 45);
    // Two sublattices of two constituents give four end members, entries 5 to 8 after the first
    // phase's four.
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(8), "OLDB");
}

TEST_F(FixedSublattice, RefusedBlocks) {
    const std::string text = fixture("fixed_sublattice.mpi");
    struct Case {
        std::string from, to, message;
    };
    // The set 1 2 3 4 is in order and valid for FE,NI:CR,FE above, but not as a ternary. Changing
    // 12 to 11 leaves 1 once the ten is taken off, just below the permitted 2-8.
    const Case cases[] = {
        {"    2 = NUMBER OF SUBLATTICES", "    6 = NUMBER OF SUBLATTICES",
         " ***FAIL IN RDF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL"},
        {"    2  3.0\n    0 = NO", "    1  3.0\n    0 = NO", " ***FAIL IN RDF5, SPECIES OF THE SUBLATTICES DIFFER"},
        {"    1    2    3\n    1\n", "    1    3    2\n    1\n", " ***FAIL, indices not in ascending order"},
        {"    0 = NO TERNARY TERMS\n", "    1 = TERNARY TERMS\n    1    2    3    4\n",
         " ***FAIL, indices not of required form"},
        {"    4    5    2\n", "    4    5    3\n", " FAIL IN RDF5, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1"},
        {"    19\n    2 =", "    29\n    2 =", " ***FAIL IN RDF5, NTDEPK SHOULD BE 19 OR 69"},
        {"    12\n    2\n", "    11\n    2\n", " ***FAIL IN RDF5, NTDEPK SHOULD BE 2-8"},
        {"    0 = NO PRESSURE", "    2 = NO PRESSURE", " ***FAIL in RDF5, IPV must be 0 or 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        interactive();
        EXPECT_EQ(load(replaced(text, c.from, c.to)), 1);
        const std::string out = listing();
        screen();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST(SublatticeIndices, DecodesThePackedIndexLastSublatticeFastest) {
    const int sizes[3] = {2, 3, 2};
    // The nines show that unused outputs are really set to 0 and not merely left alone.
    int j[5] = {9, 9, 9, 9, 9};
    // Counting from zero, 10 is 9: 9 mod 2 = 1, 4 mod 3 = 1, then 1, hence (2, 2, 2). Adding the
    // sizes of the sublattices before gives 2, 2 + 2 = 4 and 2 + 5 = 7.
    SUBLATINDICES(3, sizes, 10, j[0], j[1], j[2], j[3], j[4]);  // (2, 2, 2)
    EXPECT_EQ(j[0], 2);
    EXPECT_EQ(j[1], 4);
    EXPECT_EQ(j[2], 7);
    EXPECT_EQ(j[3], 0);
    // A single sublattice has nothing to unpack, so even the first index is 0.
    SUBLATINDICES(1, sizes, 1, j[0], j[1], j[2], j[3], j[4]);
    EXPECT_EQ(j[0], 0);
    // The end members of the problem preparation's limit rows.
    struct Case {
        int k;
        int n[5];
        int p;
        int want[5];
    };
    const Case cases[] = {
        {2, {2, 3}, 1, {1, 3, 0, 0, 0}}, {2, {2, 3}, 3, {1, 5, 0, 0, 0}}, {2, {2, 3}, 4, {2, 3, 0, 0, 0}},
        {2, {2, 3}, 6, {2, 5, 0, 0, 0}}, {3, {2, 1, 2}, 3, {2, 3, 4, 0, 0}}, {4, {1, 1, 2, 1}, 2, {1, 2, 4, 5, 0}},
        {5, {1, 1, 1, 1, 2}, 2, {1, 2, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        // The trace joins both numbers: 23 means two sublattices and packed index 3.
        SCOPED_TRACE(c.k * 10 + c.p);
        SUBLATINDICES(c.k, c.n, c.p, j[0], j[1], j[2], j[3], j[4]);
        for (int v = 0; v < 5; ++v) EXPECT_EQ(j[v], c.want[v]) << v;
    }
}

// The name builders are called directly here, without a file, so the set-up supplies the species,
// the phase name and the current position that a load would otherwise provide.
class SublatticeNames : public test::ReaderTest {
protected:
    void SetUp() override {
        test::ReaderTest::SetUp();
        SYSTEM_DEFINITION& sd = system_definition();
        const char* names[] = {"FE", "MN:2+", "C", "VA"};
        for (int k = 0; k < 4; ++k) sd.SPECIES_NAME(static_cast<std::size_t>(k + 1)) = names[k];
        sd.PHASE_NAME(1) = "||FCC";
        datafile_state().IPHASE_CUR = 1;
        datafile_state().FIRST_SPECIES = 1;
    }
    std::string name(int u) { return unary_register().UNARY_ENTRY_NAME(static_cast<std::size_t>(u)).trimmed_str(); }
};

TEST_F(SublatticeNames, EndMemberNamesOfTheThreeBuilders) {
    const int n[2] = {2, 2};
    const double sites[2] = {1.0, 0.5};
    // The species name MN:2+ is cut at its colon, which separates sublattices in these names, and
    // VA is written Va. The cut name is also stored as the species' base name.
    NMUNR2("<FCC:1:1>", 2, n, sites, 12);
    EXPECT_EQ(name(1), "FE:C<FCC:1:1>");
    EXPECT_EQ(name(2), "FE:Va<FCC:1:1>");
    EXPECT_EQ(name(3), "MN:C<FCC:1:1>");
    EXPECT_EQ(system_definition().SPECIES_BASE_NAME(2), "MN");
    // Each builder starts again at entry 1 and overwrites the names before it. Type 5 writes the
    // site numbers and type 11 leaves them out and adds a star; both drop the bars of the phase
    // name.
    NMUNRY(2, n, sites, 5);
    EXPECT_EQ(name(1), "1FE:0.5C<FCC>");
    NMUNRY(2, n, sites, 11);
    EXPECT_EQ(name(4), "MN:VA<FCC*>");
    // Two species on each sublattice give four binaries: FE-MN beside C or VA, then C-VA beside FE
    // or MN. The parts hold the fixed text around the mixing species, and here the phase name
    // keeps its bars.
    NMBNRY(2, n, sites, 5);
    const BINARY_NAME_TABLE& b = binary_names();
    ASSERT_EQ(b.BINARY_NAME_COUNT, 4);
    EXPECT_EQ(b.BINARY_NAME_PART(1)[0], "1");
    EXPECT_EQ(b.BINARY_NAME_PART(1)[1], "0.5C:");
    EXPECT_EQ(b.BINARY_NAME_PART(3)[0], "1FE:");
    EXPECT_EQ(b.BINARY_NAME_END(1), "<||FCC>");
}

}  // namespace
