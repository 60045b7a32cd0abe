// The system data file builder as a user runs it: a database searched for
// a system and MPFILE writing the file, checked line by line against the
// layouts the readers take, and against the published values of the data.
#include <gtest/gtest.h>

#include <cmath>

#include "datafile/reader_tables.h"
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "builder_test_support.h"
#include "database/loader.h"
#include "datafile/model_data.h"
#include "frame/undefined.h"
#include "pbsn_functions.h"

using namespace kv;

namespace {

/// The numbers of a line (free form), as a reader of the file takes them.
std::vector<double> numbers(const std::string& line) {
    // The line is read from the left up to the first token that does not begin with a number, so a
    // label after the figures is dropped: "  3 T RANGES FOR  Pb<LIQUID>" gives {3}. A blank line,
    // or one that starts with a word, gives an empty vector.
    std::vector<double> out;
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // strtod leaves END at the start of the token when it could convert nothing; that is what
        // separates a word from a true zero, since both return 0.
        if (end == token.c_str()) break;
        out.push_back(v);
    }
    return out;
}

/// G (J/mol) at T of the G-form unary record that starts at line HEAD (its
/// range head) of LINES: the range whose upper limit is the first at or
/// above T.
double written_gibbs(const std::vector<std::string>& lines, std::size_t head, double t) {
    // The count is the first number of the head line. Here and below .at() throws on a line
    // without the expected number, so a record that is out of step fails the test and does not
    // yield a wrong energy.
    const int ranges = static_cast<int>(numbers(lines[head]).at(0));
    std::size_t at = head + 2;  // past the lower limit
    for (int r = 1; r <= ranges; ++r) {
        // Each range takes its count of terms, a line of coefficients, a line of further pairs
        // when there are more than six terms, and its upper limit. AT moves past each line as it
        // is read, so this order must stay the order of the file.
        const int n = static_cast<int>(numbers(lines[at++]).at(0));
        std::vector<std::pair<double, double>> terms;
        // The first six coefficients belong to fixed powers of T, in this order. The power -100 is
        // a mark for T ln T and not a real exponent; it is sorted out in the sum below. So the
        // line "-7770.458 130.485235 -24.112392" means -7770.458 + 130.485235 T - 24.112392 T ln
        // T.
        const double powers[6] = {0, 1, -100, 2, 3, -1};
        const std::vector<double> c = numbers(lines[at++]);
        for (int k = 0; k < std::min(n, 6); ++k) terms.emplace_back(powers[k], c.at(static_cast<std::size_t>(k)));
        // Terms after the sixth have no fixed power: their line holds pairs of a power and its
        // coefficient. The loop stops at the last whole pair.
        if (n > 6) {
            const std::vector<double> p = numbers(lines[at++]);
            for (std::size_t k = 0; k + 1 < p.size(); k += 2) terms.emplace_back(p[k], p[k + 1]);
        }
        const double upper = numbers(lines[at++]).at(0);
        // The limit is read before the range is skipped, so AT already stands on the next range. A
        // T equal to the limit belongs to the lower range, and a T above the last limit is still
        // worked out with the last range.
        if (t > upper && r < ranges) continue;
        double g = 0.0;
        for (const auto& [power, coefficient] : terms)
            g += power == -100 ? coefficient * t * std::log(t) : coefficient * std::pow(t, power);
        return g;
    }
    // Reached when the head gives no range at all. EXPECT_NEAR fails for any comparison with NAN,
    // so such a record cannot pass unnoticed.
    return NAN;
}

/// True when a real pool of the model space M holds V (to 1e-12 relative).
template <typename Space>
bool model_store_holds(const Space& m, double v) {
    // The tolerance scales with V: for 5125 it is about 5e-9, and for -6.0144E-19 it shrinks in
    // step, so small coefficients are told apart from zero. For V = 0 only an exact zero would
    // match.
    auto near = [v](double x) { return std::fabs(x - v) <= 1e-12 * std::fabs(v); };
    for (std::size_t k = 1; k <= m.R1.size(); ++k)
        if (near(m.R1(k))) return true;
    // Both pools are counted from 1 through the call operator. A hit tells that the value reached
    // the store, not at which place or for which phase.
    for (std::size_t k = 1; k <= m.R2.size(); ++k)
        if (near(m.R2(k))) return true;
    return false;
}

// Every TEST_F below runs on a new object of this class. The names used in the tests without a
// declaration here, such as search, build, code_ and on_screen, come from the base class or the
// included headers.
class Builder : public kv::test::BuilderTest {
protected:
    /// The Pb-Sn database of the published tdb file, searched for Pb and Sn.
    void pbsn() {
        // The order matters: the tdb file is turned into a load file, the load file fills the new
        // database, and the search needs the number that new_database returned. A failed ASSERT
        // leaves just this method, which must return void for that; the calling test then goes on
        // to its own checks.
        ASSERT_EQ(to_load(data_file("pbsn.tdb"), "pbsn.loa"), 0);
        const int db = new_database("pbsn");
        load_database("pbsn.loa", "pbsn");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        search({db}, "Pb,Sn");
    }
};

// Three records, each the sole species of its phase. After the name and format lines come the line
// with the lower limit, the count of coefficients, the coefficients, the upper limit, and a
// closing 0 in the place where magnetic_unary writes 1 and its values.
const char* CU_O_PHASES =
    " Cu<FCC_A1> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1 TEST\n 3\n -7770.458 130.485235 -24.112392\n"
    " 1357.77\n 0\n"
    " Cu2O<CUPRITE> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1 TEST\n 2\n -193800.0 80.0\n 1500.0\n 0\n"
    " CuO<TENORITE> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1 TEST\n 2\n -165000.0 90.0\n 1400.0\n 0\n";

}  // namespace

TEST_F(Builder, AnElementTheDatabasesDoNotHoldIsNamedAndTheFileIsNotCalledGood) {
    // Pb and Bi from the Pb-Sn database: no species holds Bi, so the file
    // cannot be read back as a system ("No species for component 2").
    ASSERT_EQ(to_load(data_file("pbsn.tdb"), "pbsn.loa"), 0);
    const int db = new_database("pbsn");
    load_database("pbsn.loa", "pbsn");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    search({db}, "Pb,Bi");
    build();
    EXPECT_TRUE(on_screen("Bi WAS NOT FOUND IN THE DATABASES SEARCHED"));
    EXPECT_TRUE(on_screen("BAD DATAFILE CREATED"));
    EXPECT_FALSE(on_screen("GOOD DATAFILE CREATED"));
    // Pb is in the database, so a builder that named every element asked for, and not just the
    // absent one, would fail here.
    EXPECT_FALSE(on_screen("Pb WAS NOT FOUND"));
}

TEST_F(Builder, PbSnIsWrittenInTheLayoutsOfTheReadersWithThePublishedValues) {
    pbsn();
    // The returned lines are counted from 0, and the checks of the head rest on fixed places. The
    // leading count 8 covers f[1] to f[8]; nine fixed lines follow from f[9] to f[17], then one
    // line per component, the stoichiometry format and the species.
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    ASSERT_GE(f.size(), 30u);
    // The head: title count, history, head line, SYSTEM line, counts.
    EXPECT_EQ(f[0], " 8");
    // The file's name in its first 80 characters, then the stamp.
    const std::string named = (std::filesystem::current_path() / "test.mpi").string().substr(0, 80);
    // The path depends on the temporary folder. If it is longer than 80 characters the cut takes
    // off the end of "/test.mpi", and just the shortened name is compared; if the name is still
    // whole, the text before the time stamp is checked as well.
    EXPECT_TRUE(f[4].starts_with(" DATAFILE = " + named + (named.ends_with("/test.mpi") ? " -  CREATED " : "")))
        << f[4];
    EXPECT_EQ(f[5], " SYSTEM = Pb,Sn,");
    EXPECT_EQ(f[6], " NUMBER OF PHASES  =    3");
    EXPECT_EQ(f[7], " NUMBER OF SPECIES =    6");
    EXPECT_EQ(std::vector<std::string>(f.begin() + 9, f.begin() + 18),
              (std::vector<std::string>{" 0000", " 0", " 1.0E-6", " 3", "    3 PHASES", "    6 SPECIES",
                                        " 1 IS THE DEFAULT STAGE", "   2 COMPONENTS", "   0 EXTRA CONSTRAINTS"}));
    // Molar masses from the element table: Pb 207.2, Sn 118.71 g/mol.
    EXPECT_EQ(f[18].substr(0, 2), "Pb");
    // The name fills the start of the line, so the number is read from character 40 on. The file
    // holds kg/mol: 207.2 g/mol becomes 0.2072.
    EXPECT_NEAR(numbers(f[18].substr(40)).at(0), 0.2072, 1e-12);
    EXPECT_NEAR(numbers(f[19].substr(40)).at(0), 0.11871, 1e-12);
    EXPECT_EQ(f[20], "  0 IS THE FORMAT OF STOICHIOMETRY ARRAY");
    // The figures after a species name are its amounts of the components in the order of the
    // SYSTEM line: one Pb and no Sn.
    EXPECT_EQ(f[21], "  'Pb<LIQUID>                              '  1.000000000000D+00  0.000000000000D+00");
    // The sublattice phases have become plain Redlich-Kister solutions.
    EXPECT_TRUE(on_screen("SIMPLIFIED MODEL USED FOR PHASE FCC_A1:1:1"));
    EXPECT_TRUE(on_screen("SIMPLIFIED MODEL USED FOR PHASE BCT_A5:1:3"));
    for (const char* name : {"'Sn<LIQUID>", "'Pb<FCC_A1>", "'Sn<BCT_A5>"})
        EXPECT_TRUE(std::any_of(f.begin(), f.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; }))
            << name;

    // Every phase: name, counts (2 species, model 4, its ordinal), gradient type 5, data format type 18.
    int ordinal = 0;
    // This is the order in which the phases stand in the file. The ordinal counts phases of the
    // same model, and as all three are of model 4 it runs 1, 2, 3.
    for (const char* phase : {"LIQUID", "BCT_A5", "FCC_A1"}) {
        SCOPED_TRACE(phase);
        const std::size_t h = find_line(f, phase);
        // The ASSERT guards the index: npos + 1 wraps round to 0, so without it a missing phase
        // would be compared with the top of the file.
        ASSERT_NE(h, std::string::npos);
        EXPECT_EQ(f[h + 1], "     2    4    " + std::to_string(++ordinal));
        EXPECT_EQ(f[h + 2], "     5");
        EXPECT_EQ(f[h + 3], "    18");
        EXPECT_EQ(f[h + 4], "    0 = MAGNETIC TERMS");
        EXPECT_EQ(f[h + 5], "    0");
        EXPECT_EQ(f[h + 6], " 'PBSN           ' = SOURCE OF UNARY DATA");
    }
    // The unary records carry the Gibbs energies of the published file.
    struct Unary {
        const char* head;
        double (*g)(double);
    };
    // The number of ranges is part of the text looked for, so a record that has lost or gained a
    // range is not found. The functions at the right are worked out apart from the builder and
    // serve as the reference.
    const Unary unaries[] = {{"  3 T RANGES FOR  Pb<LIQUID>", test::pbsn::gpbliq},
                             {"  4 T RANGES FOR  Sn<LIQUID>", test::pbsn::gsnliq},
                             {"  3 T RANGES FOR  Pb<FCC_A1>", test::pbsn::ghserpb},
                             {"  3 T RANGES FOR  Sn<FCC_A1>", test::pbsn::gsnfcc},
                             {"  3 T RANGES FOR  Pb<BCT_A5>", test::pbsn::gpbbct},
                             {"  3 T RANGES FOR  Sn<BCT_A5>", test::pbsn::ghsersn}};
    for (const Unary& u : unaries) {
        SCOPED_TRACE(u.head);
        const std::size_t h = find_line(f, u.head);
        ASSERT_NE(h, std::string::npos);
        // The record is evaluated and not compared as text, so its ranges, powers and coefficients
        // are tested together. The tolerance is relative because the energies differ in size from
        // one temperature to the next.
        for (double t : {300.0, 550.0, 1000.0, 1500.0}) EXPECT_NEAR(written_gibbs(f, h, t), u.g(t), 1e-7 * std::fabs(u.g(t)));
    }
    // The liquid's Redlich-Kister block: L0 = 5125 + 1.46424 T, L1 = 293.82.
    const std::size_t b = find_line(f, "    1    2");
    ASSERT_NE(b, std::string::npos);
    // The leading 2 counts the orders L0 and L1, and the 2 after the lower limit the coefficients
    // of each order. L1 has no term in T and is filled with a zero to the same width. At 1000 K
    // the L0 line gives 5125 + 1464.24 = 6589.24 J/mol.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(b) + 1, f.begin() + static_cast<long>(b) + 9),
              (std::vector<std::string>{"  2", " 'PBSN           ' = SOURCE OF BINARY DATA FOR  Pb,Sn<LIQUID>", "   298.150",
                                        "   2", "  5.125000000E+03  1.464240000E+00", "  2.938200000E+02  0.000000000E+00",
                                        "  6000.000", "    0    0 = NO MORE BINARY INTERACTIONS"}));
    EXPECT_TRUE(on_screen("GOOD DATAFILE CREATED"));
    EXPECT_EQ(f.back(), "    0    0 = NO MORE BINARY INTERACTIONS");  // no trailer: no fault
    // Nothing is missing from this system, so no file for missing interactions may appear, and no
    // file under the name test.mpi.kvnew may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists("misbin.loa"));
    EXPECT_FALSE(std::filesystem::exists("test.mpi.kvnew"));

    // The loader reads it back whole.
    INIT_ERROR();
    ASSERT_EQ(load_written(), 0) << error_store().ENTRY_TEXT(1).str();
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(INIT_NO_OF_PHASES(), 3);
    EXPECT_EQ(INIT_NO_OF_SPECIES(), 6);
    EXPECT_EQ(INIT_NO_OF_COMPONENTS(), 2);
    const char* phases[] = {"LIQUID", "BCT_A5", "FCC_A1"};
    // The species are numbered through all phases, two to a phase: phase J owns 2J - 1 for Pb and
    // 2J for Sn. Phase 3 thus has species 5 and 6, which agrees with the total of 6.
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(INIT_PHASE_NAME(j), phases[j - 1]);
        EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(static_cast<std::size_t>(j)), 4);
        EXPECT_EQ(NUM_SPECIES(j, 1), 2);
        EXPECT_EQ(SPECIES_NAME(2 * j - 1, 1), std::string("Pb<") + phases[j - 1] + ">");
        EXPECT_EQ(SPECIES_NAME(2 * j, 1), std::string("Sn<") + phases[j - 1] + ">");
    }
    EXPECT_NEAR(COMPONENT_MOLAR_MASS(1), 0.2072, 1e-12);
    // The parameters of the load file are in the model-4 store: the
    // Redlich-Kister terms of the three phases and unary coefficients.
    for (const double v : {5125.0, 1.46424, 293.82, 5132.41, 1.56312, 17117.78, -11.8066, -2977.928, -6.0144E-19})
        EXPECT_TRUE(model_store_holds(model_data_store().MODEL04, v)) << v;
}

TEST_F(Builder, PurePhasesAreWrittenAsModelOnePhasesAndLoad) {
    search({database(CU_O_PHASES)}, "Cu,O");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    EXPECT_EQ(f[6], " NUMBER OF PHASES  =    3");
    EXPECT_EQ(f[7], " NUMBER OF SPECIES =    3");
    // The phases in file order are the model-1 phases 1, 2 and 3.
    std::vector<std::size_t> heads;
    for (const char* phase : {"FCC_A1", "CUPRITE", "TENORITE"}) heads.push_back(find_line(f, phase));
    // The test does not fix the order of the phases in the file; it sorts the places and asks that
    // the ordinals follow them. npos is the largest value of its type, so a phase that was not
    // found comes last and meets the ASSERT before it is used as an index.
    std::sort(heads.begin(), heads.end());
    for (std::size_t k = 0; k < heads.size(); ++k) {
        ASSERT_NE(heads[k], std::string::npos);
        // One species, model 1, and the ordinal among the model-1 phases.
        EXPECT_EQ(f[heads[k] + 1], "     1    1    " + std::to_string(k + 1));
    }
    const std::size_t h = find_line(f, "CUPRITE");
    // One species, a batch of one, gradient 1, data format 18.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 2, f.begin() + static_cast<long>(h) + 11),
              (std::vector<std::string>{"     1", "     1", "    18", "    0 = MAGNETIC TERMS", "    0",
                                        " 'TST            ' = SOURCE OF UNARY DATA", "  1 T RANGES FOR  Cu2O<CUPRITE>",
                                        "   298.150", "   2"}));
    // Two coefficients for G = -193800 + 80 T, which at 1000 K is -113800 J/mol. The count of 2
    // just above tells the reader to expect no T ln T term.
    EXPECT_EQ(f[h + 11], " -1.93800000000E+05  8.00000000000E+01");
    EXPECT_EQ(f[h + 12], "  1500.000");
    // Cu2O in the order of the system "Cu,O": two Cu and one O.
    const std::size_t s = find_line(f, "  'Cu2O<CUPRITE>                           '  2.000000000000D+00  1.000000000000D+00");
    EXPECT_NE(s, std::string::npos);

    INIT_ERROR();
    ASSERT_EQ(load_written(), 0) << error_store().ENTRY_TEXT(1).str();
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(INIT_NO_OF_PHASES(), 3);
    // The phase is looked up by name, as its number after loading is not assumed. The ASSERT keeps
    // a result below 1 from being used as an index into tables counted from 1.
    const int cuprite = INIT_PHASE_NO("CUPRITE");
    ASSERT_GE(cuprite, 1);
    const int s2 = system_definition().PHASE_FIRST_SPECIES(static_cast<std::size_t>(cuprite));
    EXPECT_EQ(SPECIES_NAME(s2, 1), "Cu2O<CUPRITE>");
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(static_cast<std::size_t>(s2), 1), 2.0);
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(static_cast<std::size_t>(s2), 2), 1.0);
    EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(static_cast<std::size_t>(cuprite)), 1);
    // The two values come from different phases, Cu2O<CUPRITE> and Cu<FCC_A1>, so more than one
    // record must have reached the model-1 store.
    EXPECT_TRUE(model_store_holds(model_data_store().MODEL01, -193800.0));
    EXPECT_TRUE(model_store_holds(model_data_store().MODEL01, 130.485235));
}

namespace {

// A record with one range up to 3000 and a single coefficient, so G is the constant VALUE.
// std::to_string writes six decimals, which turns -1000.0 into -1000.000000; a value below about
// 5e-7 in size would come out as zero.
std::string g_unary(std::string_view name, double value) {
    return " " + std::string(name) + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1 TEST\n 1\n " +
           std::to_string(value) + "\n 3000.0\n 0\n";
}

}  // namespace

TEST_F(Builder, AMissingUnaryUnderMissingDataFailMakesABadFile) {
    // Cu and Ni on the first sublattice and C and Va on the second give four end members. Two of
    // them have data here, Cu:Va and Ni:C, which leaves Cu:C and Ni:Va missing.
    search({database(g_unary("Cu:Va<FCC:1:1>", -1000.0) + g_unary("Ni:C<FCC:1:1>", -2000.0))}, "C,Cu,Ni");
    // The switch has to be on before build, because the verdict checked below is the one given
    // under it.
    option_switches().MISSING_DATA_FAIL = KV_TRUE;
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // The file lists the constituents; its unaries are the four end members
    // in the order the constituents are listed, the missing ones in the missing-data form.
    EXPECT_NE(find_line(f, "  'Cu:1<FCC>                               '  0.000000000000D+00  1.000000000000D+00  0.000000000000D+00"),
              std::string::npos);
    const std::size_t h = find_line(f, "FCC");
    ASSERT_NE(h, std::string::npos);
    // Four constituents over both sublattices (Cu, Ni, C, Va), model 5, the first phase of that
    // model.
    EXPECT_EQ(f[h + 1], "     4    5    1");
    // The search starts at the phase line H, so that a match above the phase cannot be taken.
    const std::size_t first = find_line(f, " REMOVE THIS LINE AND INSERT DATA FOR MISSING UNARY", h);
    ASSERT_NE(first, std::string::npos);
    // A missing unary still gets a complete record, with one range, one coefficient and the value
    // zero, so the lines after it keep their places. The REMOVE line in front of it marks the spot
    // where data are to be inserted.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(first) + 1, f.begin() + static_cast<long>(first) + 8),
              (std::vector<std::string>{"    0", "    0", " 'NODATA' = SOURCE OF UNARY DATA", "  1 T RANGES FOR Cu:C<FCC>",
                                        "   298.150", "   1", "  0.000000000E+00"}));
    std::vector<std::string> heads;
    for (const std::string& l : f)
        if (l.find(" T RANGES FOR ") != std::string::npos) heads.push_back(l.substr(l.find("FOR ") + 4));
    // The leading blanks are part of the check. A record with data has two blanks after FOR, of
    // which the cut leaves one; the missing-data form has a single blank. So Cu:C and Ni:Va are
    // the missing ones, and they also lack the site numbers.
    EXPECT_EQ(heads, (std::vector<std::string>{"Cu:C<FCC>", " Cu:Va<FCC:1:1>", " Ni:C<FCC:1:1>", "Ni:Va<FCC>"}));
    // The four are Cu,Ni with C or with Va on the second sublattice, and C,Va with Cu or with Ni
    // on the first. The same number is found again in misbin.loa and in the count of loaded
    // datasets.
    EXPECT_NE(find_line(f, " REMOVE THIS LINE TO TREAT THE     4  MISSING BINARY INTERACTIONS AS IDEAL."), std::string::npos);
    // The trailer: one phase with incorrect data, its fault line.
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[f.size() - 2], "     1 = NUMBER OF PHASES WITH INCORRECT OR UNASSESSED DATA");
    // The second number goes with the kind of fault: in these tests 1 is a missing unary, 2 a
    // missing binary, 4 magnetic data and 10 a phase that was not written.
    EXPECT_EQ(f.back(), "     1     1  Missing data for unary(s)");
    EXPECT_TRUE(on_screen("ERROR: NO DATA FOUND FOR UNARY Cu:C<FCC>"));
    EXPECT_TRUE(on_screen(" ******  BAD DATAFILE CREATED (use [MISSING_DATA=CONTINUE ?)  ******"));
    EXPECT_FALSE(on_screen("GOOD DATAFILE CREATED"));

    // The four missing binaries load back as datasets of a database.
    const std::vector<std::string> misbin = trimmed(lines_of(slurp("misbin.loa")));
    EXPECT_EQ(std::count(misbin.begin(), misbin.end(), " *** GEX REDLICH-KISTER DATA FORMAT ***"), 4);
    EXPECT_NE(find_line(misbin, " Cu:C,Va<FCC:1:1> E/J"), std::string::npos);
    // A new database starts empty, so the 4 datasets counted below can come from misbin.loa alone.
    new_database("back");
    take(SCREEN);
    load_database("misbin.loa", "back");
    EXPECT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
    EXPECT_EQ(load_counts().LOADED, 4);
}

TEST_F(Builder, AMissingRedlichKisterBinaryGoesToMisbin) {
    search({database(g_unary("Cu<LIQUID>", -1000.0) + g_unary("Ni<LIQUID>", -2000.0))}, "Cu,Ni");
    // The old file is longer than the new one. The comparison of the whole file below would show
    // any of the y characters left behind if the new text were laid over the old.
    spit("misbin.loa", std::string(40, 'x') + "\n" + std::string(2000, 'y') + "\n");  // an older, longer file
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    EXPECT_TRUE(on_screen(" ERROR: NO DATA FOR BINARY INTERACTION Cu,Ni<LIQUID>"));
    // The interaction list is closed in the normal way even though its pair was missing; the
    // trailer of two lines stands after it.
    EXPECT_EQ(f[f.size() - 3], "    0    0 = NO MORE BINARY INTERACTIONS");
    EXPECT_EQ(f[f.size() - 2], "     1 = NUMBER OF PHASES WITH INCORRECT OR UNASSESSED DATA");
    EXPECT_EQ(f.back(), "     1     2  Missing data for binary interaction(s)");
    // A missing binary by itself does not make the file bad: the verdict stays GOOD with a remark,
    // and code_ is 0.
    EXPECT_TRUE(on_screen(" ****** GOOD DATAFILE CREATED (but missing/inconsistent data) ******"));
    EXPECT_TRUE(on_screen("* FOR MISSING INTERACTION DATA SEE FILE misbin.loa *"));
    const std::vector<std::string> misbin = trimmed(lines_of(slurp("misbin.loa")));
    // The dataset is a form to fill in: one range, one order, one coefficient of 0.00 and an upper
    // limit of 1000. The closing pair of zeros stands where rk_binary writes its counts of
    // magnetic terms.
    EXPECT_EQ(misbin, (std::vector<std::string>{"", "; This database loading file contains interactions identified",
                                                "; as missing during the last unsuccessful database search.",
                                                "; Please insert the correct data for these interactions and",
                                                "; load into the database of your choice.", "", " Cu,Ni<LIQUID> E/J",
                                                " *** GEX REDLICH-KISTER DATA FORMAT ***", "       298.15    1",
                                                "                 1", "         0.00", "      1000.00", "         0      0"}));
    // A second build without the gap leaves the old file alone and writes no new one.
    std::filesystem::remove("misbin.loa");
    // The number of the database was not kept above. Databases are counted from 1, so the count is
    // also the number of the last one made. With Cu alone there is no pair, and so nothing can be
    // missing.
    search({available_databases().DATABASE_COUNT}, "Cu");
    build();
    EXPECT_FALSE(std::filesystem::exists("misbin.loa"));
}

TEST_F(Builder, ComponentsThatDoNotSpanTheSystemWriteNoFileAndKeepTheOldOne) {
    search({database(g_unary("Cu<LIQUID>", -1000.0) + g_unary("Ni<LIQUID>", -2000.0))}, "Cu,Ni");
    // This text stands for the result of an earlier run; both cases below must leave it as it is.
    spit("test.mpi", "an older file\n");
    struct Case {
        const char* first;
        const char* second;
    };
    // Cu with Cu gives the rows (1, 0) and (1, 0) in terms of Cu and Ni, whose determinant is 0,
    // so Ni cannot be formed. O2 and O3 hold neither element of the system.
    for (const Case c : {Case{"Cu", "Cu"}, Case{"O2", "O3"}}) {
        SCOPED_TRACE(c.second);
        // Clears the entry left by the case before. Otherwise the second case would find two
        // entries where exactly one is expected.
        INIT_ERROR();
        // The components are replaced after the search, so the data found still belong to Cu and
        // Ni while build meets names that do not fit them.
        system_definition().COMPONENT_NAME(1) = c.first;
        system_definition().COMPONENT_NAME(2) = c.second;
        build();
        EXPECT_EQ(code_, COMPONENTS_DO_NOT_SPAN);
        EXPECT_EQ(error_store().ENTRY_COUNT, 1);
        EXPECT_EQ(error_store().ENTRY_CODE(1), COMPONENTS_DO_NOT_SPAN);
        EXPECT_TRUE(on_screen(" ERROR - THE CHOSEN COMPONENTS DO NOT SPAN THE SYSTEM"));
        EXPECT_EQ(slurp("test.mpi"), "an older file\n");
        EXPECT_FALSE(std::filesystem::exists("test.mpi.kvnew"));
    }
}

TEST_F(Builder, TheSearchTemplateClassifiesAndRenamesPhases) {
    const int a = database(g_unary("Cu<LIQUID>", -1.0) + g_unary("Cu<FCC_A1>", -2.0), "a");
    const int b = database(g_unary("Cu<BCC_A2>", -3.0) + g_unary("Cu<HCP_A3>", -4.0), "b");
    option_settings().SEARCH_TEMPLATE = "template.txt";
    // One round for one template: it writes the template, searches both databases again, builds
    // the file and returns the phase names in file order. Each round replaces test.mpi, so a check
    // of that file sees the latest round.
    auto phases = [&](std::string_view lines) {
        spit("template.txt", lines);
        search({a, b}, "Cu");
        const std::vector<std::string> f = build();
        std::vector<std::string> names;
        // Each phase here has one species of model 1, so its count line starts with these 15
        // characters and the name is on the line above. The loop starts at 1 because it looks back
        // one line.
        for (std::size_t i = 1; i < f.size(); ++i)
            if (f[i].substr(0, 15) == "     1    1    ") names.push_back(f[i - 1]);
        return names;
    };
    // ABSENT(ALL) takes out every phase, and a name on a later line brings that phase back.
    EXPECT_EQ(phases("ABSENT(ALL)\nLIQUID\n"), (std::vector<std::string>{"LIQUID"}));
    // The argument may be the name of a database as well as of a phase: B takes out both phases
    // that come from database b.
    EXPECT_EQ(phases("ABSENT(B)\n"), (std::vector<std::string>{"FCC_A1", "LIQUID"}));
    // Just the second line has an effect here. The database answers to the capital B, so the small
    // b matches nothing and its phases stay; the two lines without a usable name change nothing
    // either.
    EXPECT_EQ(phases("ABSENT(b)\nABSENT(FCC_A1)\n=nothing\nABSENT()\n"),
              (std::vector<std::string>{"LIQUID", "BCC_A2", "HCP_A3"}));
    // LIQUID gets the new name SLAG in the phase list and, as the next check shows, in its species
    // names. L is not taken as the start of LIQUID: a name must match whole.
    EXPECT_EQ(phases("LIQUID=SLAG\nL=GAS\n"), (std::vector<std::string>{"FCC_A1", "SLAG", "BCC_A2", "HCP_A3"}));
    EXPECT_NE(find_line(trimmed(lines_of(slurp("test.mpi"))), "  'Cu<SLAG>                                '  1.000000000000D+00"),
              std::string::npos);
    // The order of the lines counts. LIQUID comes before ABSENT(ALL) and is lost, while HCP_A3
    // comes after it and is kept, under its new name.
    EXPECT_EQ(phases("LIQUID\nABSENT(ALL)\nHCP_A3=HCP\n"), (std::vector<std::string>{"HCP"}));
}

TEST_F(Builder, TheAccessOutputModeWritesTheSelectedDatasetsOfOpenDatabasesOnly) {
    const int db = database(g_unary("Cu<LIQUID>", -1.0) + g_unary("Ni<LIQUID>", -2.0), "cuni");
    option_switches().ACCESS_OUTPUT_ON = KV_TRUE;
    search({db}, "Cu,Ni");
    // The second argument is the number of the calling module. With the switch on, module 2 gets a
    // load file, def.loa, in place of def.mpi, and so build has no lines of a system data file to
    // return.
    EXPECT_TRUE(build("def.mpi", 2).empty());
    ASSERT_EQ(code_, 0);
    const std::vector<std::string> l = trimmed(lines_of(slurp("def.loa")));
    ASSERT_GE(l.size(), 11u);
    EXPECT_EQ(l[0], ";");
    EXPECT_EQ(l[1], "; SELECTED DATA FOR SYSTEM Cu,Ni,");
    EXPECT_EQ(l[2], "; SENT TO LOAD FILE def.loa");
    EXPECT_EQ(l[3], "; TAKEN FROM DATABASES CUNI");
    EXPECT_EQ(l[4].substr(0, 5), "; AT ");
    EXPECT_EQ(l[6], "; TITLES OF DATABASES SEARCHED");
    EXPECT_EQ(l[7], "; CUNI Load test");
    // The title ends with the same time stamp as the "; AT" line.
    EXPECT_EQ(l[9], "TITLE=Selected data from CUNI " + l[4].substr(5));
    EXPECT_EQ(l[10], ":");
    EXPECT_NE(find_line(l, " Cu<LIQUID> E/J"), std::string::npos);
    // The datasets load into a database again.
    new_database("copy");
    take(SCREEN);
    load_database("def.loa", "copy");
    EXPECT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
    // Both unaries went through the file and back: the Cu and the Ni record of the liquid.
    EXPECT_EQ(load_counts().LOADED, 2);

    // A module other than 2 writes the system data file as usual.
    search({db}, "Cu,Ni");
    // The switch is still on; the module number 3 alone makes the difference.
    EXPECT_FALSE(build("other.mpi", 3).empty());

    // A database whose access word is not this run's gives nothing away.
    const int locked = new_database("locked", "secret");
    load(g_unary("Cu<FCC_A1>", -3.0), "locked");
    // The access word is blanked after the locked database has been made and loaded with it. From
    // here on it no longer equals "secret", while the open database cuni is unaffected.
    available_databases().CURRENT_ACCESS_WORD.blank();
    INIT_ERROR();
    search({db, locked}, "Cu,Ni");
    build("prot.mpi", 2);
    EXPECT_EQ(code_, ACCESS_OUTPUT_REFUSED);
    EXPECT_EQ(error_store().ENTRY_CODE(1), ACCESS_OUTPUT_REFUSED);
    // One locked database is enough to refuse the whole output, although cuni could have been
    // written by itself. Neither kind of file may appear.
    EXPECT_FALSE(std::filesystem::exists("prot.loa"));
    EXPECT_FALSE(std::filesystem::exists("prot.mpi"));
}

namespace {

// Like g_unary, but the record ends with 1 and the three values TC, BETA and P. The quasichemical
// test uses the same three places for other numbers, 6, 2 and -1, so the loader's form and not the
// name of this helper gives them their meaning.
std::string magnetic_unary(std::string_view name, double g, double tc, double beta, double p) {
    return " " + std::string(name) + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1 TEST\n 1\n " + std::to_string(g) +
           "\n 3000.0\n 1\n " + std::to_string(tc) + " " + std::to_string(beta) + " " + std::to_string(p) + "\n";
}

// One range up to 6000 with a single constant L0. EXTRA is the end of the record: two counts, then
// the values. " 0 0" means no magnetic terms, and " 1 1\n 1650.0\n 0.5\n" one Tc term and one beta
// term.
std::string rk_binary(std::string_view name, double l0, std::string_view extra = " 0 0\n") {
    return " " + std::string(name) + " E/J\n *** REDLICH-KISTER DATASET FORMAT ***\n 298.15 1\n 1\n " + std::to_string(l0) +
           "\n 6000.0\n" + std::string(extra);
}

}  // namespace

TEST_F(Builder, MagneticDataOfAMagneticPhaseAndOfOneThatTakesNone) {
    search({database(magnetic_unary("Fe<BCC_A2>", -1000.0, 1043.0, 2.22, 0.4) +
                     magnetic_unary("Cr<BCC_A2>", -2000.0, -311.5, -0.008, 0.4) +
                     rk_binary("Cr,Fe<BCC_A2>", 20500.0, " 1 1\n 1650.0\n 0.5\n") + g_unary("Cr<LIQUID>", -1.0) +
                     g_unary("Fe<LIQUID>", -2.0) + rk_binary("Cr,Fe<LIQUID>", -100.0, " 1 1\n 10.0\n 0.1\n"))},
           "Cr,Fe");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // The magnetic phase: indicator 1, no pressure, the structure parameter,
    // each unary with its counts, Tc and beta, the binary with its magnetic series.
    const std::size_t h = find_line(f, "BCC_A2");
    ASSERT_NE(h, std::string::npos);
    // In a non-magnetic phase the first of these lines reads 0 and the structure parameter is
    // absent, so lines after this point shift by one. The 0.4 is written once for the phase,
    // though both unaries carry it.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 4, f.begin() + static_cast<long>(h) + 7),
              (std::vector<std::string>{"    1 = MAGNETIC TERMS", "    0", " 0.4"}));
    const std::size_t cr = find_line(f, "  1 T RANGES FOR  Cr<BCC_A2>");
    ASSERT_NE(cr, std::string::npos);
    // The offset follows from the record: head, lower limit, count, one coefficient and upper
    // limit fill cr to cr + 4. The two counts are one term for Tc and one for beta, here the
    // -311.5 and -0.008 of Cr.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(cr) + 5, f.begin() + static_cast<long>(cr) + 8),
              (std::vector<std::string>{"    1    1", " -3.115000000E+02", " -8.000000000E-03"}));
    const std::size_t b = find_line(f, " 'TST            ' = SOURCE OF BINARY DATA FOR  Cr,Fe<BCC_A2>");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(b) + 4, f.begin() + static_cast<long>(b) + 9),
              (std::vector<std::string>{"  6000.000", "    1    1", "   1.65000000000000E+03", "   5.00000000000000E-01",
                                        "    0    0 = NO MORE BINARY INTERACTIONS"}));
    // The liquid takes no magnetic data: its binary's are left out, and the
    // file does not read until a user accepts that.
    EXPECT_TRUE(on_screen(" INCONSISTENT DATA IGNORED: PHASE NON MAGNETIC BUT MAGNETIC DATA FOR"));
    const std::size_t l = find_line(f, " 'TST            ' = SOURCE OF BINARY DATA FOR  Cr,Fe<LIQUID>");
    ASSERT_NE(l, std::string::npos);
    // The magnetic counts of the dataset, 1 and 1 with 10.0 and 0.1, are gone: the end of the list
    // follows the upper limit directly.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(l) + 4, f.begin() + static_cast<long>(l) + 7),
              (std::vector<std::string>{"  6000.000", "    0    0 = NO MORE BINARY INTERACTIONS",
                                        " REMOVE THIS LINE TO ACCEPT A NON-MAGNETIC MODEL FOR THE ABOVE PHASE"}));
    EXPECT_EQ(f.back(), "     2     4  Incorrect or inconsistent magnetic data");
    EXPECT_TRUE(on_screen(" ******  BAD DATAFILE CREATED (magnetic data in non-magnetic phase)  ******"));
}

TEST_F(Builder, APhaseThatCannotBeWrittenWholeNeverGivesAGoodVerdict) {
    // Unaries of two dataset types in one phase, without the conversion.
    search({database(g_unary("Cu<LIQUID>", -1.0) +
                     " Ni<LIQUID> E/J\n H-S-CP\n 0.0 -10.0 30.0 1\n 20.0 0.0 0.0 0.0 3000.0 0.0\n")},
           "Cu,Ni");
    option_switches().CP_DATA_CONVERT = KV_FALSE;
    const std::vector<std::string> f = build();
    // A result of 0 tells that a file was written, not that it is good. The verdict on the screen
    // and the trailer carry that, and here both speak of an error.
    ASSERT_EQ(code_, 0);
    EXPECT_TRUE(on_screen(" ERROR: DATA TYPE MISMATCH FOR Ni<LIQUID>"));
    EXPECT_TRUE(on_screen(" *** DATA FILE WILL BE IN ERROR ***"));
    EXPECT_FALSE(on_screen("GOOD DATAFILE CREATED"));
    EXPECT_TRUE(on_screen(" ******  BAD DATAFILE CREATED (phase data in error)  ******"));
    EXPECT_EQ(f.back(), "     1    10  Phase data not written - DATAFILE IN ERROR");
}

TEST_F(Builder, TwoChargedComponentsWriteNoFile) {
    search({database(g_unary("Cu<LIQUID>", -1.0) + g_unary("O<LIQUID>", -2.0))}, "Cu,O");
    // The names are changed after the search, so the data found are neutral and the clash lies in
    // the components alone. A single charged component is accepted, as the aqueous system "H,O,/-"
    // shows.
    system_definition().COMPONENT_NAME(1) = "Cu/+";
    system_definition().COMPONENT_NAME(2) = "O/-";
    build();
    EXPECT_EQ(code_, CHARGES_DO_NOT_FIT);
    EXPECT_TRUE(on_screen(" ONLY ONE CHARGED COMPONENT ALLOWED - THE SYSTEM SHOULD BE REDEFINED"));
    EXPECT_EQ(error_store().ENTRY_CODE(1), CHARGES_DO_NOT_FIT);
    EXPECT_FALSE(std::filesystem::exists("test.mpi"));
    EXPECT_FALSE(std::filesystem::exists("test.mpi.kvnew"));
}

TEST_F(Builder, AFileThatCannotBeOpenedIsReported) {
    search({database(g_unary("Cu<LIQUID>", -1.0))}, "Cu");
    // The test runs in a fresh folder where none of these folders exist, so opening the file must
    // fail.
    build("no/such/folder/test.mpi");
    EXPECT_EQ(code_, FILE_OPEN_FAILED);
    EXPECT_TRUE(on_screen(" ERROR IN OPENING VUVUZODEDI DATAFILE : no/such/folder/test.mpi"));
    EXPECT_EQ(error_store().ENTRY_CODE(1), FILE_OPEN_FAILED);
}

TEST_F(Builder, ARepeatedBinaryOfALaterDatabaseIsDropped) {
    const int a = database(g_unary("Cu<LIQUID>", -1.0) + g_unary("Ni<LIQUID>", -2.0) + rk_binary("Cu,Ni<LIQUID>", 111.0), "a");
    const int b = database(rk_binary("Cu,Ni<LIQUID>", 222.0), "b");
    search({a, b}, "Cu,Ni");
    EXPECT_EQ(search_references().BINARY_COUNT, 2);
    const std::vector<std::string> f = build();
    // The build itself shortens the list that the search left behind: 2 before, 1 after. The set
    // of the database named first in the search, 111, is the one kept.
    EXPECT_EQ(search_references().BINARY_COUNT, 1);
    EXPECT_NE(find_line(f, "  1.110000000E+02"), std::string::npos);
    EXPECT_EQ(find_line(f, "  2.220000000E+02"), std::string::npos);
}

namespace {

// The same record as g_unary; the word ORDERED in the format line is the one difference, and it
// marks the phase for the pairing tested below.
std::string ordered_unary(std::string_view name, double g) {
    return " " + std::string(name) + " E/J\n ****** G-HSER(ORDERED) DATASET FORMAT ******\n 298.15 0 1 TEST\n 1\n " +
           std::to_string(g) + "\n 3000.0\n 0\n";
}

}  // namespace

TEST_F(Builder, AnOrderedPhaseIsPairedWithItsDisorderedPartAndTakesItsEndMemberData) {
    // The disordered part has the sites 1:1 and the ordered part 0.75:0.25:1; the two fractions
    // add up to the first site of the disordered part. Al:Al and Ni:Ni are given the value 0 on
    // purpose, so that values taken from the disordered part can be recognised.
    search({database(ordered_unary("Al:Va<FCC:1:1>", -1.0) + ordered_unary("Ni:Va<FCC:1:1>", -2.0) +
                     ordered_unary("Al:Al:Va<FCC:0.75:0.25:1>", 0.0) + ordered_unary("Al:Ni:Va<FCC:0.75:0.25:1>", -5.0) +
                     ordered_unary("Ni:Al:Va<FCC:0.75:0.25:1>", -6.0) + ordered_unary("Ni:Ni:Va<FCC:0.75:0.25:1>", 0.0))},
           "Al,Ni");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // One phase header: the ordered part, model 16, with its three sublattices;
    // the disordered part's block follows it without a header of its own.
    EXPECT_EQ(f[6], " NUMBER OF PHASES  =    1");
    EXPECT_EQ(f[7], " NUMBER OF SPECIES =    5");
    const std::size_t h = find_line(f, "FCC");
    ASSERT_NE(h, std::string::npos);
    // The five constituents are Al and Ni on the first sublattice, Al and Ni on the second and Va
    // on the third. After the 3 each sublattice has its count and its sites: 2 on 0.75, 2 on 0.25
    // and 1 on 1.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 13),
              (std::vector<std::string>{"     5   16    1", "     5", "    10", "   3", "   2", "   0.75", "   2", "   0.25", "   1",
                                        "   1", "   0", "    0 = MAGNETIC TERMS"}));
    // The pure ordered end members have the data of the disordered species.
    for (const auto& [head, value] : std::vector<std::pair<const char*, const char*>>{
             {"  1 T RANGES FOR  Al:Al:Va<FCC:0.75:0.25:1>", " -1.00000000000E+00"},
             {"  1 T RANGES FOR  Al:Ni:Va<FCC:0.75:0.25:1>", " -5.00000000000E+00"},
             {"  1 T RANGES FOR  Ni:Ni:Va<FCC:0.75:0.25:1>", " -2.00000000000E+00"}}) {
        const std::size_t u = find_line(f, head);
        ASSERT_NE(u, std::string::npos) << head;
        // Al:Al takes the -1 of Al:Va and Ni:Ni the -2 of Ni:Va, in place of their own zeros. The
        // mixed member Al:Ni has no such partner and keeps its -5.
        EXPECT_EQ(f[u + 3], value) << head;
    }
    EXPECT_EQ(std::count(f.begin(), f.end(), "    1 = INTERACTION DATA FOLLOWS"), 2);
    EXPECT_EQ(f.back(), "     1     2  Missing data for binary interaction(s)");
    // The caller's tables: the disordered part is of model 16 too, the prefixes are gone from the names.
    EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(1), 16);
    // The file shows one phase but the tables still hold two: the disordered part keeps its own
    // entry.
    EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(2), 16);

    // Without the disordered part the ordered one is absent.
    search({database(ordered_unary("Al:Al:Va<FCC:0.75:0.25:1>", 0.0) + ordered_unary("Ni:Ni:Va<FCC:0.75:0.25:1>", 0.0) +
                     g_unary("Al<LIQUID>", -1.0), "alone")},
           "Al,Ni");
    build();
    EXPECT_TRUE(on_screen(" ERROR: NO DATA FOR DISORDERED PART OF PHASE FCC:0.75:0.25:1"));
    EXPECT_TRUE(on_screen(" ****** PHASE CLASSIFIED ABSENT ******"));
}

TEST_F(Builder, AnInterstitialPhaseListsNoVacancyOfItsOwn) {
    search({database(g_unary("Fe:Va<FCC*>", -1.0) + g_unary("Fe:C<FCC*>", -2.0) + g_unary("Cr:Va<FCC*>", -3.0))}, "C,Cr,Fe");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // Three constituents listed (the vacancy of the second sublattice is
    // the reader's own), model 12, counts per sublattice and charge magnitudes.
    EXPECT_EQ(f[7], " NUMBER OF SPECIES =    3");
    const std::size_t h = find_line(f, "FCC");
    ASSERT_NE(h, std::string::npos);
    // The counts 2 and 2 add up to four, one more than the three constituents listed, because the
    // second sublattice counts the vacancy beside C. The charge lines follow the list and are
    // therefore three.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 12),
              (std::vector<std::string>{"     3   12    1", "     5", "    19", "   2", "   2", "   2", "    0.00000", "    0.00000",
                                        "    0.00000", "    0 = NON MAGNETIC PHASE", "    0 = NO PRESSURE DEPENDENCE"}));
    std::vector<std::string> heads;
    for (const std::string& l : f)
        if (l.find(" T RANGES FOR ") != std::string::npos) heads.push_back(l.substr(l.find("FOR ") + 4));
    // Cr:C has no data and, without the leading blank, shows the missing-data form; the other
    // three records are found. The vacancy still appears in the end members although it is not
    // listed as a species.
    EXPECT_EQ(heads, (std::vector<std::string>{"Cr:C<FCC>", " Cr:Va<FCC>", " Fe:C<FCC>", " Fe:Va<FCC>"}));
    EXPECT_EQ(f.back(), "     1     1  Missing data for unary(s)");
}

TEST_F(Builder, AnIdealAqueousPhaseKeepsItsChargeBalanceAsAnExtraConstraint) {
    const int db = database(g_unary("H2O<AQ>", -1.0) + g_unary("H/+<AQ>", 0.0) + g_unary("OH/-<AQ>", -3.0) +
                            g_unary("H2<G>", 0.0) + g_unary("H/+<G>", 5.0));
    search({db}, "H,O,/-");
    std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // The charged component is last: two components and one charge balance.
    EXPECT_EQ(f[5], " SYSTEM = H,O,/-,");
    EXPECT_EQ(f[16], "   2 COMPONENTS");
    // The three names of the SYSTEM line split into two components and one constraint. The
    // electron keeps its line among the components, at f[20], which moves the species list down by
    // one line.
    EXPECT_EQ(f[17], "   1 EXTRA CONSTRAINTS");
    EXPECT_EQ(f[20].substr(0, 2), "/-");
    EXPECT_NEAR(numbers(f[20].substr(40)).at(0), 5.4858026e-7, 1e-15);  // the electron
    // H/+ is written as one H and minus one electron, so its amount of /- has the opposite sign to
    // its charge.
    EXPECT_NE(find_line(f, "  'H/+<aq>                                 '  1.000000000000D+00  0.000000000000D+00 -1.000000000000D+00"),
              std::string::npos);
    // The charged gas species is left out under SEARCH=NO_PLASMA.
    EXPECT_EQ(find_line(f, "  'H/+<g>                                  '  1.000000000000D+00  0.000000000000D+00  0.000000000000D+00"),
              std::string::npos);
    const std::size_t h = find_line(f, "AQUEOUS");
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 10),
              (std::vector<std::string>{"     3   14    1", "     6", "    15", "   0.000000", "  -1.000000", "   1.000000",
                                        "   0.000000 = amount of water added", "     0 = 1 FOR DEBYE-HUCKEL TERMS",
                                        " 'TST            ' = SOURCE OF UNARY DATA"}));
    EXPECT_TRUE(on_screen(" ****** NOTE: IDEAL MODEL USED FOR AQUEOUS SOLUTION"));

    // With SEARCH=DEF the gas keeps its ion: the gas lists its charged species.
    tolerance_settings().SEARCH_MODE = UNDEFINED_VALUE();
    search({db}, "H,O,/-");
    f = build();
    ASSERT_EQ(code_, 0);
    const std::size_t g = find_line(f, "GAS");
    ASSERT_NE(g, std::string::npos);
    // Now the gas has two species, H2 and H/+, where the search before left H2 alone. The last
    // line names species 2 as the charged one, with the magnitude 1.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(g) + 1, f.begin() + static_cast<long>(g) + 8),
              (std::vector<std::string>{"     2    2    1", "     3", "    18", "     0 = CONSTANT PRESSURE",
                                        "     101325.0 = DEFAULT PRESSURE IN Pa", "     1 = NUMBER OF CHARGED SPECIES IN GAS PHASE",
                                        "     2   1.000000"}));
}

TEST_F(Builder, ADiluteSolutionListsItsSolventFirstAndPairsEachSoluteWithItself) {
    search({database(g_unary("Fe(SOLVENT)<LIQ>", -1.0) + g_unary("C<LIQ>", -2.0) + g_unary("Si<LIQ>", -3.0) +
                     " C,Si<LIQ> E/J\n *** DILUTE SOLUTION DATASET FORMAT ***\n 298.15 1\n 2\n 100.0 1.0\n 6000.0\n 0 0\n")},
           "C,Fe,Si");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    EXPECT_EQ(f[22], "  'Fe<LIQ>                                 '  0.000000000000D+00  1.000000000000D+00  0.000000000000D+00");
    const std::size_t h = find_line(f, "LIQ");
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(f[h + 1], "     3   18    1");
    // With the solvent as species 1, C and Si are numbers 2 and 3.
    const std::size_t b = find_line(f, "    2    3");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(b) + 1, f.begin() + static_cast<long>(b) + 10),
              (std::vector<std::string>{"  1", " 'TST            ' = SOURCE OF BINARY DATA FOR  C,Si<LIQ>", "   298.150", "   2",
                                        "  1.000000000E+02  1.000000000E+00", "  6000.000", "    0    0 = NO MORE BINARY INTERACTIONS",
                                        "    0 = NO TERNARY INTERACTIONS", "    0 = NO QUATERNARY INTERACTIONS"}));
    EXPECT_TRUE(on_screen(" ERROR: NO DATA FOR BINARY INTERACTION C,C<LIQ>"));
    EXPECT_TRUE(on_screen(" ERROR: NO DATA FOR BINARY INTERACTION Si,Si<LIQ>"));
    const std::vector<std::string> misbin = trimmed(lines_of(slurp("misbin.loa")));
    // Two solutes make three pairs: C,C and C,Si and Si,Si. One is in the database, so two go to
    // the file for missing data.
    EXPECT_EQ(std::count(misbin.begin(), misbin.end(), " *** DILUTE SOLUTION DATA FORMAT ***"), 2);
}

TEST_F(Builder, AQuasichemicalPhaseListsItsBondPairs) {
    // The last three arguments are not magnetic data here: 6 comes out as the maximum ordering
    // parameter and 2 as the coordination number Z. The binary's three values are a power, 0, and
    // the coefficients -1000 and 2.
    search({database(magnetic_unary("Cu<LIQ>", -1.0, 6.0, 2.0, -1.0) + magnetic_unary("Ni<LIQ>", -2.0, 6.0, 2.0, -1.0) +
                     " Cu,Ni<LIQ> E/J\n ****** QUASI-CHEM DATASET FORMAT ******\n 298.15 1\n 3\n 0.0 -1000.0 2.0\n 6000.0\n"
                     " 0 0\n 0\n 0\n")},
           "Cu,Ni");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // The pairs A-A, B-B and A-B; the pure pairs per 2/(6 x 2) of the species, the mixed pair their mean.
    EXPECT_EQ(std::vector<std::string>(f.begin() + 21, f.begin() + 24),
              (std::vector<std::string>{"  'Cu-Cu<LIQ>                              '  1.666666666667D-01  0.000000000000D+00",
                                        "  'Ni-Ni<LIQ>                              '  0.000000000000D+00  1.666666666667D-01",
                                        "  'Cu-Ni<LIQ>                              '  8.333333333333D-02  8.333333333333D-02"}));
    const std::size_t h = find_line(f, "LIQ");
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 9),
              (std::vector<std::string>{"     3   15    1", "     5", "    15", "            1 = FOR SYMMETRIC FORM OF MODEL",
                                        "            2 = NUMBER OF UNARY DATA ITEMS",
                                        "  2.00000E+00 = CONSTANT COORDINATION NUMBER (Z)",
                                        "  6.00000E+00 = MAXIMUM ORDERING PARAMETER", " 'TST            ' = SOURCE OF UNARY DATA"}));
    // The binary: one composition term (mode 0: its power is 0), two coefficients.
    const std::size_t b = find_line(f, " 'TST            ' = SOURCE OF BINARY DATA FOR  Cu,Ni<LIQ>");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(f[b - 1], "  1");
    // The comparison runs to f.end(), so the file must stop after the upper limit, with no list
    // end and no trailer of faults.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(b) + 1, f.end()),
              (std::vector<std::string>{"   298.150", "   2", " -1.000000000E+03  2.000000000E+00", "  6000.000"}));
}

TEST_F(Builder, AnIrsidCellularPhaseListsItsSpeciesPerOxygenAndTheirExchangePairs) {
    // SiO2 holds two oxygens and so does not fit a list of species with one oxygen each; it is
    // reported and left out. Si0.5O describes the same oxide per oxygen and is the one used.
    search({database(g_unary("CaO<SLAG>", -1.0) + g_unary("Si0.5O<SLAG>", -2.0) + g_unary("FeO<SLAG>", -4.0) +
                     g_unary("SiO2<SLAG>", -3.0) +
                     " CaO,Si0.5O<SLAG> E/J\n ****** IRSID-SLAG DATASET FORMAT ******\n 298.15 1\n 4\n 1.0 2.0 3.0 4.0\n"
                     " 6000.0\n 0 0\n")},
           "Ca,Fe,O,Si");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    EXPECT_TRUE(on_screen(" WARNING: OXYGEN STOICHIOMETRY NOT UNITY FORO2Si<SLAG>"));
    // Sorted by cation per oxygen (a tie by the first element): three species and three exchange pairs.
    std::vector<std::string> names;
    // A species line starts with two blanks and a quote, while a source line has one blank, so the
    // test picks species alone. The next 40 characters are the name field.
    for (const std::string& l : f)
        if (l.substr(0, 3) == "  '") names.push_back(std::string(trim_right(l.substr(3, 40))));
    // Si0.5O has 0.5 cation per oxygen and comes before CaO and FeO with 1 each; Ca then goes
    // before Fe. Three species give 3 x 2 / 2 = 3 pairs, six names in all.
    EXPECT_EQ(names, (std::vector<std::string>{"OSi0.5<SLAG>", "CaO<SLAG>", "FeO<SLAG>", "OSi0.5CaO<SLAG>", "OSi0.5FeO<SLAG>",
                                               "CaOFeO<SLAG>"}));
    const std::size_t h = find_line(f, "SLAG");
    ASSERT_NE(h, std::string::npos);
    // Model 6 and the valency marks: one cation to two oxygens, then one to one.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 8),
              (std::vector<std::string>{"     6    6    1", "     5", "    14", "     3", "     1    2", "     1    1", "     1    1"}));
    // The two passes carry the odd and the even terms of the set.
    const std::size_t b = find_line(f, " 'TST            ' = SOURCE OF BINARY DATA FOR  OSi0.5,CaO<SLAG>");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(f[b + 2], "  1.000000000E+00  3.000000000E+00");
    // The same heading occurs once in each pass, so the second search must start after the first
    // hit. The terms 1 2 3 4 of the set split into 1 and 3, then 2 and 4.
    const std::size_t b2 = find_line(f, " 'TST            ' = SOURCE OF BINARY DATA FOR  OSi0.5,CaO<SLAG>", b + 1);
    ASSERT_NE(b2, std::string::npos);
    EXPECT_EQ(f[b2 + 2], "  2.000000000E+00  4.000000000E+00");
    EXPECT_NE(find_line(f, "  0 = NO TERNARY INTERACTIONS"), std::string::npos);
}

TEST_F(Builder, MagneticGasAndSublatticePhasesLoadBack) {
    search({database(magnetic_unary("Fe<BCC_A2>", -1000.0, 1043.0, 2.22, 0.4) +
                     magnetic_unary("Cr<BCC_A2>", -2000.0, -311.5, -0.008, 0.4) +
                     rk_binary("Cr,Fe<BCC_A2>", 20500.0, " 1 1\n 1650.0\n 0.5\n") + g_unary("Fe<G>", 400000.0) +
                     g_unary("Cr<G>", 350000.0) + g_unary("Fe:C<CEM:3:1>", -25000.0) + g_unary("Cr:C<CEM:3:1>", -40000.0) +
                     rk_binary("Cr,Fe:C<CEM:3:1>", 25278.0))},
           "C,Cr,Fe");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    EXPECT_TRUE(on_screen("                GOOD DATAFILE CREATED                 ******"));
    const std::size_t h = find_line(f, "CEM");
    ASSERT_NE(h, std::string::npos);
    // Two sublattices of site numbers 3 and 1: no simplification, model 5.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 10),
              (std::vector<std::string>{"     3    5    1", "     5", "    19", "   2", "   2", "   3", "   1", "   1", "   0"}));
    const std::size_t b = find_line(f, "    1 = SOME BINARY INTERACTIONS");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(f[b + 1], "    1    2    3");  // Cr and Fe on the first sublattice, C on the second
    EXPECT_EQ(f[b + 2], "  1");
    EXPECT_EQ(f[b + 3], " 'TST            ' = SOURCE OF BINARY DATA FOR  Cr,Fe:C<CEM:3:1>");
    EXPECT_EQ(f[b + 8], "    0    0    0");

    INIT_ERROR();
    ASSERT_EQ(load_written(), 0) << error_store().ENTRY_TEXT(1).str();
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(INIT_NO_OF_PHASES(), 3);
    // The numbers of the phases after loading are not assumed; each is found by name, and its
    // model tells that the reader took the layout of that phase as it was meant.
    for (const auto& [name, model] : std::vector<std::pair<const char*, int>>{{"BCC_A2", 4}, {"GAS", 2}, {"CEM", 5}}) {
        const int j = INIT_PHASE_NO(name);
        ASSERT_GE(j, 1) << name;
        EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(static_cast<std::size_t>(j)), model) << name;
    }
    EXPECT_TRUE(model_store_holds(model_data_store().MODEL04, 20500.0));
    EXPECT_TRUE(model_store_holds(model_data_store().MODEL05, 25278.0));
    EXPECT_TRUE(model_store_holds(model_data_store().MODEL05, -40000.0));
}

namespace {

/// A unary of the G form with pressure and property entries (format 6):
/// no pressure terms, then GROUPS (a count, then per entry its code, its
/// number of values and the values).
std::string property_unary(std::string_view name, double g, std::string_view groups) {
    // The two zeros after the upper limit say that there are no magnetic and no pressure terms.
    // GROUPS follows directly: " 1\n 19 3\n 1.5 2.5 3.5\n" is one entry of code 19 with three
    // values.
    return " " + std::string(name) + " E/J\n ****** G-HSER(T,P,Z) DATASET FORMAT ******\n 298.15 0 1 TEST\n 1\n " +
           std::to_string(g) + "\n 3000.0\n 0\n 0\n" + std::string(groups);
}

/// The tags the loader made from the written file: term label and value.
std::vector<std::pair<std::string, double>> tagged_terms() {
    // A list of pairs and not a map, because labels repeat: "*1" occurs for each constant term,
    // and the order is part of what is tested. Trailing blanks go but leading ones stay, which is
    // why some expected labels begin with a blank.
    std::vector<std::pair<std::string, double>> out;
    const TAGGED_PARAMETER_STORE& t = tag_store();
    for (int k = 1; k <= t.NUMBER_OF_TAGS; ++k)
        out.emplace_back(std::string(trim_right(t.TAG_TERM(static_cast<std::size_t>(k)).view())), t.TAG_VALUE(static_cast<std::size_t>(k)));
    return out;
}

}  // namespace

// The property variants of a liquid whose unaries carry property entries:
// written with their data format type and property lines, and read back
// value for value (a code-20 or -21 entry of five values keeps values 2 to 5).
TEST_F(Builder, PropertyVariantsReadBackValueForValue) {
    using Tags = std::vector<std::pair<std::string, double>>;
    struct Case {
        const char* cu;
        const char* ni;
        const char* format_type;
        Tags tags;
    };
    const Case cases[] = {
        {" 1\n 19 3\n 1.5 2.5 3.5\n", " 1\n 19 3\n 4.5 5.5 6.5\n", "    19",
         {{"*1", -1000}, {"Viscosity A", 1.5}, {"Viscosity E", 2.5}, {"Viscosity F", 3.5},
          {"*1", -2000}, {"Viscosity A", 4.5}, {"Viscosity E", 5.5}, {"Viscosity F", 6.5}, {"*1", -5000}}},
        {" 1\n 20 5\n 9 1.5 2.5 3.5 4.5\n", " 1\n 20 5\n 9 5.5 6.5 7.5 8.5\n", "    20",
         {{"*1", -1000}, {" Visc Fi", 1.5}, {" Visc log10Ai", 2.5}, {" Visc Ei", 3.5}, {" Visc Bi", 4.5},
          {"*1", -2000}, {" Visc Fi", 5.5}, {" Visc log10Ai", 6.5}, {" Visc Ei", 7.5}, {" Visc Bi", 8.5}, {"*1", -5000}}},
        {" 2\n 20 5\n 9 1.5 2.5 3.5 4.5\n 21 5\n 8 11.5 12.5 13.5 14.5\n",
         " 2\n 20 5\n 9 5.5 6.5 7.5 8.5\n 21 5\n 8 15.5 16.5 17.5 18.5\n", "    21",
         {{"*1", -1000}, {" Visc Fi", 1.5}, {" Visc log10Ai", 2.5}, {" Visc Ei", 3.5}, {" Visc Bi", 4.5},
          {" ElecCond Fi", 11.5}, {" ElecCond log10Ai", 12.5}, {" ElecCond Ei", 13.5}, {" ElecCond Bi", 14.5},
          {"*1", -2000}, {" Visc Fi", 5.5}, {" Visc log10Ai", 6.5}, {" Visc Ei", 7.5}, {" Visc Bi", 8.5},
          {" ElecCond Fi", 15.5}, {" ElecCond log10Ai", 16.5}, {" ElecCond Ei", 17.5}, {" ElecCond Bi", 18.5},
          {"*1", -5000}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format_type);
        // The databases of the earlier rounds are still there, so each round gets a name of its
        // own: p1, p2, p3.
        search({database(property_unary("Cu<LIQUID>", -1000.0, c.cu) + property_unary("Ni<LIQUID>", -2000.0, c.ni) +
                             rk_binary("Cu,Ni<LIQUID>", -5000.0),
                         "p" + std::to_string(++n))},
               "Cu,Ni");
        const std::vector<std::string> f = build();
        ASSERT_EQ(code_, 0);
        const std::size_t h = find_line(f, "LIQUID");
        ASSERT_NE(h, std::string::npos);
        EXPECT_EQ(f[h + 3], c.format_type);
        INIT_ERROR();
        ASSERT_EQ(load_written(), 0) << error_store().ENTRY_TEXT(1).str();
        // The tags come in file order: the constant of Cu, its properties, the same for Ni, then
        // the binary's -5000. Exact comparison is possible because all values are whole numbers or
        // halves, which a double holds exactly.
        EXPECT_EQ(tagged_terms(), c.tags);
    }
}

// A reciprocal dataset of two orders of 2 and 1 terms in a model-11 phase:
// two sub-records, the first with the halved order 1 and order 2 (filled to
// m1 = 2 values, as the reader takes them), the second with the halved order
// 1; the file reads back with the two halves and order 2 as written.
TEST_F(Builder, AModelElevenReciprocalRecordReadsBack) {
    const std::string phase = "IL**:1:1";
    auto end_member = [&](const char* name, double g) { return g_unary(std::string(name) + "<" + phase + ">", g); };
    // Cu and Ni against O and S give four end members, all with data, and one plain binary of one
    // term. The reciprocal set then has two orders: -700 + 3 T with two terms, and 40 with one.
    search({database(end_member("Cu:O", -1000.0) + end_member("Ni:O", -2000.0) + end_member("Cu:S", -3000.0) +
                     end_member("Ni:S", -4000.0) + rk_binary("Cu,Ni:O<" + phase + ">", -100.0) + " Cu,Ni:O,S<" + phase +
                     "> E/J\n *** REDLICH-KISTER DATASET FORMAT ***\n 298.15 2\n 2\n -700 3\n 1\n 40\n 6000.0\n 0 0\n")},
           "Cu,Ni,O,S");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    const std::size_t h = find_line(f, "IL");
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(f[h + 1], "     4   11    1");
    const std::size_t r = find_line(f, "    1 = RECIPROCAL INTERACTIONS FOR THIS PHASE");
    ASSERT_NE(r, std::string::npos);
    const std::vector<std::string> record(f.begin() + static_cast<long>(r) + 1, f.begin() + static_cast<long>(r) + 16);
    const std::string source = " 'TST            ' = SOURCE OF RECIPROCAL DATA FOR  Cu,Ni:O,S<IL*>";
    // Each sub-record holds half of order 1, -350 + 1.5 T, so the two add up to -700 + 3 T. Order
    // 2 is not halved; the line "  0" after 40 fills its absent T term, which keeps two values per
    // order.
    EXPECT_EQ(record, (std::vector<std::string>{"    1    2    3    4", "    2", source, "   298.150", "    2",
                                               " -3.500000000E+02  1.500000000E+00", "  4.000000000E+01", "  0",
                                               "  6000.000", "    1", source, "   298.150", "    2",
                                               " -3.500000000E+02  1.500000000E+00", "  6000.000"}));
    INIT_ERROR();
    ASSERT_EQ(load_written(), 0) << error_store().ENTRY_TEXT(1).str();
    const std::vector<std::pair<std::string, double>> tags = tagged_terms();
    ASSERT_EQ(tags.size(), 11u);
    using Tags = std::vector<std::pair<std::string, double>>;
    const Tags want = {{"*1", -350.0}, {"*T", 1.5}, {"*1", 40.0}, {"*T", 0.0}, {"*1", -350.0}, {"*T", 1.5}};
    // The first five tags are the four end members and the binary, each with one coefficient. The
    // remaining six are the three lines of two values of the reciprocal record, with the filling
    // zero among them: 5 + 6 = 11.
    EXPECT_EQ(Tags(tags.begin() + 5, tags.end()), want);
}

// A liquid of the coordination-number form: species with one coordination
// number each (6 and 4) and a bond dataset of four ranges whose first holds
// the pair's numbers (8, 10). The species become pairs weighted 2/Z for like
// pairs and 1/Zi + 1/Zj for the mixed one; the head lists the numbers and
// the three bond functions of ranges 2 to 4.
TEST_F(Builder, ACoordinationNumberPhaseListsItsPairsAndBonds) {
    search({database(property_unary("Cu<LIQ>", -1000.0, " 1\n 1 1\n 6.0\n") +
                     property_unary("Ni<LIQ>", -2000.0, " 1\n 1 1\n 4.0\n") +
                     " Cu,Ni<LIQ> E/J\n ****** QC ALLOY DATASET FORMAT ******\n 298.15 4\n 3\n 8 10 0\n 2\n -300 1.5\n"
                     " 1\n -50\n 1\n -60\n 3000\n 0 0\n")},
           "Cu,Ni");
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    // Worked out with the numbers given: 2/6 = 0.3333 for Cu-Cu, 2/4 = 0.5 for Ni-Ni, and for the
    // mixed pair 1/8 = 0.125 of Cu and 1/10 = 0.1 of Ni.
    const std::size_t s = find_line(f, "  'Cu-Cu<LIQ>                              '  3.333333333333D-01  0.000000000000D+00");
    ASSERT_NE(s, std::string::npos);
    EXPECT_EQ(f[s + 1], "  'Ni-Ni<LIQ>                              '  0.000000000000D+00  5.000000000000D-01");
    EXPECT_EQ(f[s + 2], "  'Cu-Ni<LIQ>                              '  1.250000000000D-01  1.000000000000D-01");
    const std::size_t h = find_line(f, "LIQ");
    ASSERT_NE(h, std::string::npos);
    // Two of the three constituents are real unaries, and the third is the mixed pair. The bond
    // dataset gives a single upper limit, 3000, after its last range, and each of the three
    // functions is written with it: -300 + 1.5 T, then -50, then -60.
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.begin() + static_cast<long>(h) + 30),
              (std::vector<std::string>{
                  "     3   15    1", "     5", "    15", "     2 = NUMBER OF REAL UNARIES",
                  "            2 = NUMBER OF UNARY DATA ITEMS", "    0 = MAGNETIC TERMS", "    0",
                  "     6 = COORDINATION NUMBER FOR UNARY", "     4 = COORDINATION NUMBER FOR UNARY",
                  "     8 = COORDINATION NUMBER FOR BOND", "    10 = COORDINATION NUMBER FOR BOND",
                  " 'TST            ' = SOURCE OF BOND DATA FOR Cu-Ni;0<LIQ>", "   1", "   298.150", "     2",
                  " -3.000000000E+02  1.500000000E+00", "   3000.000",
                  " 'TST            ' = SOURCE OF BOND DATA FOR Cu-Ni;Cu<LIQ>", "   1", "   298.150", "     1",
                  " -5.000000000E+01", "   3000.000", " 'TST            ' = SOURCE OF BOND DATA FOR Cu-Ni;Ni<LIQ>",
                  "   1", "   298.150", "     1", " -6.000000000E+01", "   3000.000"}));
}
