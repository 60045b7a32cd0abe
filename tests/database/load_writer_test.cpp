// The load-file writer: name lines and format lines of the datasets a search
// selected, and the round trip load -> search -> write -> load -> search.
#include <gtest/gtest.h>

#include <map>

#include "database/chosen_databases.h"
#include "database/database_records.h"
#include "database/index_tree.h"
#include "database/load_writer.h"
#include "database/name_builder.h"
#include "database/search.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "interface/system_state.h"
#include "load_test_support.h"

using namespace kv;

namespace {

// Fixture for write and reload tests. The helpers talk through global state: search_in() fills the
// search references, and found() and written() both describe whatever search ran last. A test
// therefore takes found() and calls written() before expect_loads_back(), because that helper
// searches the copy and replaces the references.
class Writer : public kv::test::LoadTest {
protected:
    // The system definition, options, error state and chosen databases are global, so they are put
    // back here; otherwise classes or choices set by one test would reach the next search.
    void SetUp() override {
        LoadTest::SetUp();
        reset_system_definition();
        reset_option_defaults();
        INIT_ERROR();
        clear_chosen_databases();
    }

    /// Searches database DB alone for the elements of SYSTEM.
    void search_in(int db, std::string_view system) {
        // Emptying the list first leaves slot 1 as the only choice, so data of the same species in
        // another open database cannot mix into the result.
        clear_chosen_databases();
        chosen_databases().DATABASE(1) = db;
        parse(system);
        SEARCH(system, "", chosen_databases(), available_databases().DATABASE_COUNT, search_references());
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        // Drops what the search printed, so that a later take(SCREEN) in a test sees only the
        // output that follows, such as the writer's warnings.
        take(SCREEN);
    }

    /// Loads the written back.loa into a new database "copy" and expects a
    /// search of it for SYSTEM to find BEFORE again.
    void expect_loads_back(std::string_view system, const std::map<std::string, std::string>& before) {
        // back.loa must already be on disk from a written() call with the default file name; this
        // helper does not write it.
        const int copy = new_database("copy");
        load_database("back.loa", "copy");
        ASSERT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
        search_in(copy, system);
        EXPECT_EQ(found(), before);
    }

    /// The load file KV_WRTLOA writes for the last search, as lines.
    std::vector<std::string> written(const std::string& file = "back.loa") {
        int unit = 0;
        FILE_OPEN(unit, file, "SU");
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        KV_WRTLOA(search_references(), unit);
        // The file is closed before it is read back, so that the lines returned are the complete
        // output.
        FILE_CLOSE(unit);
        return lines_of(slurp(file));
    }

    /// What a search found, by species search name: its phase name and its
    /// data as read back (format 1..16 through GGET); interactions by their
    /// printable name.
    std::map<std::string, std::string> found() {
        std::map<std::string, std::string> out;
        const SYSTEM_DEFINITION& sd = system_definition();
        const SEARCH_REFERENCES& refs = search_references();
        for (int i = 1; i <= sd.NUMBER_OF_SPECIES; ++i) {
            // Species of another class than 1 get no entry, so the map sizes the tests assert
            // count class 1 species and binary interactions only.
            if (sd.SPECIES_CLASS(i) != 1) continue;
            const SPECIES_REF& r = refs.SPECIES_DATA_REF(i);
            out[std::string(mod_search().SPECIES_SEARCH_NAME(i).trimmed())] =
                std::string(mod_search().PHASE_SEARCH_NAME(r.PHASE).trimmed()) + " " + data_of(r.DATA_CODE, r.FIRST_RECORD);
        }
        for (int k = 1; k <= refs.BINARY_COUNT; ++k) {
            const INTERACTION_REF& r = refs.BINARY_DATA_REF(k);
            // Entries 3 and 4 stay zero, which MKNAM takes as no further constituent.
            Array1<std::int32_t, 4> c{};
            c(1) = r.SPECIES(1);
            c(2) = r.SPECIES(2);
            FText<PRINTABLE_NAME_WIDTH> name;
            // The phase number of an interaction record can be negative; its absolute value is the
            // index of the phase name.
            MKNAM(c, mod_search().SPECIES_SEARCH_NAME, mod_search().PHASE_SEARCH_NAME(std::abs(r.PHASE)).trimmed(),
                  name);
            // Two records with the same printable name share one key, and the later replaces the
            // earlier. Where a pair of elements has two datasets in one phase, a list is needed
            // instead, as in the QC ALLOY test.
            out[name.trimmed_str()] = data_of(r.DATA_CODE, r.FIRST_RECORD);
        }
        return out;
    }

    // Turns a dataset into text that can be compared. The data code yields the format and the
    // unit, NUMDB turns the unit into a database number, and GGET reads the record into the shared
    // dataset buffer, from which the text is made at once, before another read can replace it.
    static std::string data_of(int code, int record) {
        const int format = data_code_format(code);
        const int db = NUMDB(data_code_unit(code));
        std::ostringstream s;
        // Seventeen significant digits identify a double uniquely, so equal texts mean equal
        // values. This is also why 298.15 appears as 298.14999999999998.
        s.precision(17);
        s << "format " << format << ":";
        std::int32_t r = record;
        // The test db < 1 comes first, so DB() is not indexed with a number below 1 when the unit
        // belongs to no database.
        if (db < 1 || GGET(available_databases().DB(db).DATA_UNIT, r, format) != DATASET_OK) return "unreadable";
        const DATASET_BUFFER& d = dataset_buffer();
        s << " " << d.H1 << " " << d.H2 << " " << d.NRANGE;
        // RANGE_START(NRANGE + 1) is one past the last used slot, so the loop covers the slots of
        // all ranges. With NRANGE 1 it runs up to, but not including, RANGE_START(2).
        for (int k = 1; k < d.RANGE_START(d.NRANGE + 1); ++k) s << " (" << d.SLOT(1, k) << "," << d.SLOT(2, k) << ")";
        s << " E " << d.EXTRA_CODE;
        return s.str();
    }

    static std::string example_file() { return std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa"; }
};

// Gas labels come back in lower case, with or without a number ("<G,2>" becomes "<g,2>"), while
// the condensed "<C>" keeps its capital. The second half changes phase classes without a new
// search, which works because the writer reads the current system definition.
TEST_F(Writer, GasSubstancesAndCondensedSubstancesWithoutLabel) {
    const int db = new_database();
    load("CO2<G> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 -393500.0 1\n 2\n -393500 -3.0\n 3000\n 0\n"
         "C2H4<G,2> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 52000.0 1\n 1\n 52000\n 3000\n 0\n"
         "C<C> E/J\n\n 0.0 5.74 0.0 1 SRC\n\n 16.86 0.00477 -854000 0 1100 0\n");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    search_in(db, "C,H,O");
    const std::vector<std::string> lines = written();
    bool co2 = false;
    // The format line must follow the name line directly. Writing the bound as i + 1 < size keeps
    // lines[i + 1] in range and also holds for an empty list, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == " CO2<g> E/J") co2 = lines[i + 1] == " ****** G-HSER DATASET FORMAT ******";
    EXPECT_TRUE(co2);
    EXPECT_TRUE(has(lines, " C2H4<g,2> E/J"));
    EXPECT_TRUE(has(lines, " C<C> E/J"));
    // The enthalpy -393500 is written with nine decimals and an exponent. The loaded header line
    // names no source after its 1, yet the written line ends in PBSN.
    EXPECT_TRUE(has(lines, "   298.150  -3.935000000E+05    1 PBSN"));

    // a phase of class 0 is left out; a miscibility class is reported lost
    const SYSTEM_DEFINITION& sd = system_definition();
    for (int j = 1; j <= sd.NUMBER_OF_PHASES; ++j) {
        const std::string name(mod_search().PHASE_SEARCH_NAME(j).trimmed());
        if (name == "GAS") system_definition().PHASE_CLASS(j) = 0;
        if (name != "GAS") system_definition().PHASE_CLASS(j) = -1;
    }
    const std::vector<std::string> fewer = written("fewer.loa");
    EXPECT_FALSE(has(fewer, " CO2<g> E/J"));
    // Class -1 does not remove a phase: C<C> is still written, and only the classification is
    // lost, which the warning below reports.
    EXPECT_TRUE(has(fewer, " C<C> E/J"));
    EXPECT_NE(take(SCREEN).find("WARNING: MISCIBILITY GAP CLASSIFICATIONS HAVE BEEN LOST"), std::string::npos);
}

TEST_F(Writer, AqueousSpeciesKeepTheirLabel) {
    const int db = new_database();
    load("Na/+<AQ> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 -240000.0 1\n 1\n -240000\n 600\n 0\n");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    search_in(db, "Na,/-");
    const std::vector<std::string> lines = written();
    EXPECT_TRUE(has(lines, " Na/+<aq> E/J"));
    // Parsing the written name shows that the lower-case "<aq>" is still read as an aqueous label,
    // so the file can be loaded again.
    parse("Na/+<aq>");
    EXPECT_EQ(equation_state().LABEL_TYPE(1), LABEL_AQUEOUS);
}

// The solvent has two names: "H2O(SOLVENT)<AQ>" in a load file and "SOLVENT_H2O<AQ>" in the
// search. The writer has to turn the second back into the first, or the copy would not hold the
// same species.
TEST_F(Writer, TheSolventIsWrittenAsTheLoaderNamesIt) {
    const int db = new_database();
    load("H2O(SOLVENT)<AQ> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 -285830.0 1\n 1\n -285830\n 600\n 0\n");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    search_in(db, "H,O");
    const std::map<std::string, std::string> before = found();
    ASSERT_EQ(before.count("SOLVENT_H2O<AQ>"), 1u);
    // This call also creates the back.loa that is loaded below.
    EXPECT_TRUE(has(written(), " H2O(SOLVENT)<AQ> E/J"));

    expect_loads_back("H,O", before);
}

TEST_F(Writer, DataOfADatabaseOnAUnitAbove99AreWrittenFromIt) {
    // Fifty databases open before it push the database's index unit past 99.
    create_database("filler", "", "Filler", 0);
    // The loop opens f1 to f49; together with "filler" itself that makes the fifty.
    for (int k = 1; k < 50; ++k) {
        std::int32_t failed = 0;
        OPEN_DATABASE("f" + std::to_string(k) + "=filler", failed, 0);
        ASSERT_EQ(failed, 0);
    }
    const int db = new_database();
    // Checks the precondition. With an index unit of 99 or less the rest could pass without
    // testing what the test is for.
    ASSERT_GT(available_databases().DB(db).INDEX_UNIT, 99);
    load("CO2<G> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 -393500.0 1\n 2\n -393500 -3.0\n 3000\n 0\n");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    search_in(db, "C,O");
    const std::map<std::string, std::string> before = found();
    ASSERT_EQ(before.count("CO2<g>"), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test: one range, its
    // two coefficients -393500 and -3, then the upper limit 3000. What follows the limit is left
    // open.
    EXPECT_EQ(before.at("CO2<g>").rfind("GAS format 1: 298.14999999999998 -393500 1 (0,-393500) (1,-3) (3000,", 0), 0u)
        << before.at("CO2<g>");
    const std::vector<std::string> lines = written();
    EXPECT_TRUE(has(lines, " CO2<g> E/J"));
    EXPECT_TRUE(has(lines, "   298.150  -3.935000000E+05    1 PBSN"));
}

TEST_F(Writer, RoundTripOfTheBundledExample) {
    const int first = new_database();
    load_database(example_file(), "pbsn");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    search_in(first, "Pb,Sn");
    const std::map<std::string, std::string> before = found();
    ASSERT_EQ(before.size(), 9u);  // six substances, three interactions
    EXPECT_EQ(before.count("Pb,Sn<LIQUID>"), 1u);
    EXPECT_EQ(before.count("Pb,Sn:Va<FCC_A1:1:1>"), 1u);
    // Called only for the file it writes; the lines themselves are not needed here.
    written();

    expect_loads_back("Pb,Sn", before);
}

TEST_F(Writer, InteractionsOfEveryLayoutLoadBack) {
    // quasi-chemical formats, a second order with fewer terms, extra data,
    // a pressure tail of nine groups and an aqueous (Pitzer) interaction
    const int db = new_database();
    // Cu,Ni has a first order of 8 terms, six plain values and two pairs, and a second order of 3.
    // The nine counts of Cu,Zn, "1 0 0 0 0 0 0 0 2", announce one value (1.5) in the first group
    // and two (2.5 3.5) in the ninth. Ni,Zn has an order with no terms at all.
    const std::string text =
        "Cu<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 1\n 1.0\n 3000\n 0\n"
        "Ni<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 1\n 2.0\n 3000\n 0\n"
        "Zn<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 1\n 3.0\n 3000\n 0\n"
        "Cu,Ni<LIQUID> E/J\n ****** QUASI-CHEMICAL(ASYMMETRIC) DATASET FORMAT ******\n 298.15 2\n 8\n"
        " 1 2 3 4 5 6\n 7.000 7.5\n -9.000 8.5\n 3\n 9 10 11\n 3000\n 0 1\n\n 12.5\n"
        "Cu,Zn<LIQUID> E/J\n ****** REDLICH-KISTER(T,P) DATASET FORMAT ******\n 298.15 1\n 1\n -5\n 3000\n 1 0\n"
        " 0.25\n\n 1 0 0 0 0 0 0 0 2\n 1.5\n 2.5 3.5\n"
        "Ni,Zn<LIQUID> E/J\n ****** QUASI-CHEMICAL(SYMMETRIC) DATASET FORMAT ******\n 298.15 1\n 0\n\n 2000\n 0 0\n 0\n 0\n";
    load(text);
    ASSERT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
    search_in(db, "Cu,Ni,Zn");
    std::map<std::string, std::string> before = found();
    // Three pure liquids and three binaries. The size is checked before the lookups below because
    // operator[] would add an empty entry for a missing name.
    ASSERT_EQ(before.size(), 6u);
    EXPECT_NE(before["Cu,Ni<LIQUID>"].find("format 7"), std::string::npos);
    EXPECT_NE(before["Ni,Zn<LIQUID>"].find("format 6"), std::string::npos);
    const std::vector<std::string> lines = written();
    EXPECT_TRUE(has(lines, " ****** QUASI-CHEMICAL(ASYMMETRIC) DATASET FORMAT ******"));
    expect_loads_back("Cu,Ni,Zn", before);
}

TEST_F(Writer, AQcAlloyInteractionLoadsBackBesideTheOrdinaryOne) {
    // The QC ALLOY data of Cu,Zn are filed apart from its Redlich-Kister data
    // (under the supplementary label "~LIQUID") and join the liquid in the search.
    const int db = new_database();
    load("Cu<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 1\n 1.0\n 3000\n 0\n"
         "Zn<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 1\n 3.0\n 3000\n 0\n"
         "Cu,Zn<LIQUID> E/J\n ****** REDLICH-KISTER DATASET FORMAT ******\n 298.15 1\n 1\n -5\n 3000\n 0 0\n"
         "Cu,Zn<LIQUID> E/J\n ****** QC ALLOY DATASET FORMAT ******\n 298.15 1\n 1\n -7\n 3000\n 0 0\n");
    ASSERT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
    // Collects the binaries as a sorted list, since found() would keep one of the two
    // Cu,Zn<LIQUID> records. Sorting makes the comparison independent of record order, and as text
    // "format 16" comes before "format 2", so the QC ALLOY data are before[0].
    auto binaries = [] {
        std::vector<std::string> out;
        const SEARCH_REFERENCES& refs = search_references();
        for (int k = 1; k <= refs.BINARY_COUNT; ++k) {
            const INTERACTION_REF& r = refs.BINARY_DATA_REF(k);
            out.push_back(std::string(mod_search().PHASE_SEARCH_NAME(std::abs(r.PHASE)).trimmed()) + " " +
                          data_of(r.DATA_CODE, r.FIRST_RECORD));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    search_in(db, "Cu,Zn");
    const std::vector<std::string> before = binaries();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before[0].find("LIQUID format 16"), std::string::npos) << before[0];
    EXPECT_NE(before[1].find("LIQUID format 2"), std::string::npos) << before[1];
    written();

    const int copy = new_database("copy");
    // If the loader took the second Cu,Zn dataset for a duplicate, this answer would drop it and
    // the final comparison would find one binary instead of two.
    index_save_state().DUPLICATE_ANSWER = 2;  // a second Cu,Zn<LIQUID> would be a duplicate: keep the first
    load_database("back.loa", "copy");
    // The answer is global state, so it is set back before anything else is loaded.
    index_save_state().DUPLICATE_ANSWER = 0;
    ASSERT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
    search_in(copy, "Cu,Zn");
    EXPECT_EQ(binaries(), before);
}

TEST(InteractionName, MknamCombinesSublattices) {
    // Constituent numbers count from 1, so {1, 2} means FE<FCC> and NI<FCC>. For {3, 4} the first
    // sublattices differ and are joined as "FE,NI", while the equal second ones give a single
    // "VA".
    const std::vector<FText<120>> names = {"FE<FCC>", "NI<FCC>", "FE:VA<BCC>", "NI:VA<BCC>",
                                            "AL", "AL:VA", "AL:C", "CU"};
    const std::span<const FText<120>> table(names);
    struct Case { std::array<int, 4> c; const char* phase; const char* want; };
    const Case cases[] = {
        {{1, 2, 0, 0}, "FCC", "FE,NI<FCC>"},
        {{3, 4, 0, 0}, "BCC", "FE,NI:VA<BCC>"},
        {{5, 5, 0, 0}, "LIQUID", "AL,AL<LIQUID>"},
        {{6, 7, 0, 0}, "LIQUID", "AL:VA,C<LIQUID>"},
        {{1, 2, 8, 0}, "LIQUID", "FE,NI,CU<LIQUID>"},
        {{1, 2, 0, 0}, "C#FCC  ", "FE,NI<FCC>"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        Array1<std::int32_t, 4> c{};
        // The case array counts from 0 and the Array1 from 1, hence the shift by one.
        for (int i = 1; i <= 4; ++i) c(i) = k.c[static_cast<std::size_t>(i - 1)];
        FText<PRINTABLE_NAME_WIDTH> out;
        MKNAM(c, table, k.phase, out);
        EXPECT_EQ(out, k.want);
    }
}

}  // namespace
