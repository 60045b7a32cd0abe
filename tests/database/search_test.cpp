// The database search for a system and the decoding of index entries: small
// databases made by the creation routine and the index save path, searched
// through the chosen list; single entries decoded by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/record_decoding.h"
#include "database/search.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "index_test_support.h"
#include "interface/system_state.h"

using namespace kv;

namespace {

// Fixture for whole searches. The system definition, the options, the error store and the chosen
// list are global, so SetUp resets them before each test. A test then builds its databases, enters
// their numbers in the chosen list and calls search; the results are read from the same global
// tables.
class Search : public kv::test::IndexTest {
protected:
    void SetUp() override {
        IndexTest::SetUp();
        reset_system_definition();
        reset_option_defaults();
        INIT_ERROR();
        clear_chosen_databases();
        // A screen capture is open during the whole test: search closes and reopens it, and
        // TearDown closes the last one.
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        unit_capture_end(SCREEN);
        IndexTest::TearDown();
    }

    /// A new database NAME holding the substances TEXTS (format 1).
    int database_with(std::string_view name, const std::vector<std::string>& texts) {
        create_database("DB-" + std::string(name), "", std::string(name) + " data", 0);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns int.
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        // A new database goes to the end of the list, so the count after creation is its number.
        const int db = available_databases().DATABASE_COUNT;
        for (const std::string& t : texts) EXPECT_EQ(save(t, db), INDEX_SAVE_OK) << t;
        return db;
    }

    /// Parses the system text and searches the chosen databases; the screen output.
    std::string search(std::string_view system) {
        parse(system);
        // Closing and reopening the capture drops the output of creation and parsing, so the
        // returned text comes from this SEARCH alone.
        unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        SEARCH(system, "", chosen_databases(), available_databases().DATABASE_COUNT, search_references());
        const std::string out = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        return out;
    }

    static std::vector<std::string> keys_searched(const std::string& screen) {
        std::vector<std::string> keys;
        const std::string tag = "SEARCHING FOR : ";
        // Keys are kept in the order of the search, repeats included, so two databases give the
        // list twice. A key ends at the carriage return; if there is none, the length becomes huge
        // and substr takes the rest of the text.
        for (std::size_t at = screen.find(tag); at != std::string::npos; at = screen.find(tag, at + 1)) {
            const std::size_t from = at + tag.size();
            keys.push_back(std::string(trim_right(screen.substr(from, screen.find('\r', from) - from))));
        }
        return keys;
    }

    static std::string species(int s) { return std::string(mod_search().SPECIES_SEARCH_NAME(s).trimmed()); }
    static std::string phase(int j) { return std::string(INIT_PHASE_NAME(j).trimmed()); }
};

TEST_F(Search, TwoElementsWalkEveryCombinationWithTheVacancyInEachDatabase) {
    const int a = database_with("first", {});
    const int b = database_with("second", {});
    database_with("third", {});  // open, not chosen
    // The position in the chosen list sets the search order, not the database number: b is made
    // second but searched first.
    chosen_databases().DATABASE(1) = b;
    chosen_databases().DATABASE(2) = 0;  // a gap is passed over
    chosen_databases().DATABASE(3) = a;
    const std::string screen = search("C,Fe");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // C, Fe and the vacancy Zz give 2^3 - 1 = 7 keys, in alphabetic order. Each chosen database
    // goes through the whole series before the next one starts.
    const std::vector<std::string> one = {"C", "CFe", "CFeZz", "CZz", "Fe", "FeZz", "Zz"};
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(keys_searched(screen), both);
    EXPECT_EQ(mod_search().DATABASES_SEARCHED, 2);
    // The second database was searched first.
    EXPECT_LT(screen.find("SECOND - second data"), screen.find("FIRST - first data"));
    // The vacancy is stored as component 3, behind the two elements, but is not counted as a
    // component.
    EXPECT_EQ(INIT_NO_OF_COMPONENTS(), 2);
    EXPECT_EQ(system_definition().COMPONENT_NAME(3), "Zz");
}

TEST_F(Search, KeysOfOneElementAndOfNone) {
    chosen_databases().DATABASE(1) = database_with("one", {});
    // One element and the vacancy give 2^2 - 1 = 3 keys.
    EXPECT_EQ(keys_searched(search("Xe")), (std::vector<std::string>{"Xe", "XeZz", "Zz"}));
}

TEST_F(Search, TenElementsGiveKeysOfAtMostNineSymbols) {
    chosen_databases().DATABASE(1) = database_with("ten", {});
    // Eleven symbols have 2048 subsets. Without the empty one, the eleven of ten symbols and the
    // one of all eleven, 2035 keys are left.
    const std::vector<std::string> keys = keys_searched(search("H,He,Li,Be,B,C,N,O,F,Ne"));
    // Every combination of 1 to 9 of the 11 symbols (ten elements and Zz).
    EXPECT_EQ(keys.size(), 2048u - 1u - 11u - 1u);
    // An element symbol has exactly one capital letter, so counting capitals counts symbols:
    // "HHeLi" has three.
    std::size_t longest = 0;
    for (const std::string& k : keys)
        longest = std::max<std::size_t>(longest, std::count_if(k.begin(), k.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_EQ(longest, 9u);
}

TEST_F(Search, EntriesOfAKeyContinuedInTheNextRecordAreAllDecoded) {
    // Index text written by hand: the first record breaks off with % inside the entry of Cu, and
    // the second repeats the key and goes on with LIQUID. The last argument lists the first key of
    // each record.
    const int db = make_database("cont", 400,
                                 {"/A)1<C0 0 0 298/Cu)1<CFCC_A1 2 1 3000/%", "/Cu)1<CLIQUID 3 1 3000/"}, "/A/Cu/");
    chosen_databases().DATABASE(1) = db;
    // CCu, CCuZz and CZz are absent from the expected keys: once C is not found, the next key in
    // the index is Cu, and these three sort before it.
    const std::vector<std::string> keys = keys_searched(search("C,Cu"));
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 2);
    EXPECT_EQ(species(1), "Cu<FCC_A1>");
    EXPECT_EQ(species(2), "Cu<LIQUID>");
    // Keys below the next key the index holds are not looked up.
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "Cu", "CuZz", "Zz"}));
}

TEST_F(Search, TheDummyEntryOfANewIndexIsNeverFound) {
    // Every new index holds "/A)1<C0 0 0 298/", an entry with no data record.
    chosen_databases().DATABASE(1) = database_with("fresh", {"Cu<FCC_A1>"});
    // Each system has A as a component, so the key of the dummy entry does get looked up. The
    // third system alone also reaches real data, hence one species there and none in the other
    // two.
    for (const char* system : {"A", "A,B", "A,Cu"}) {
        SCOPED_TRACE(system);
        search(system);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        const int want = std::string(system).find("Cu") != std::string::npos ? 1 : 0;
        ASSERT_EQ(INIT_NO_OF_SPECIES(), want);
        if (want == 1) {
            EXPECT_EQ(species(1), "Cu<FCC_A1>");
        }
        EXPECT_EQ(INIT_NO_OF_PHASES(), want);
    }
}

TEST_F(Search, NoOpenDatabaseFailsWith7047) {
    // Position 1 names a database although the test has created none; the search must report this
    // and leave the tables empty.
    chosen_databases().DATABASE(1) = 1;
    search("Cu,Ni");
    EXPECT_EQ(command_state().ERROR_CODE, NO_DATABASE_OPEN);
    EXPECT_EQ(INIT_NO_OF_SPECIES(), 0);
    EXPECT_EQ(INIT_NO_OF_PHASES(), 0);
}

TEST_F(Search, TheDatabaseSearchedFirstKeepsItsCopyOfASpecies) {
    const int a = database_with("alpha", {"Cu<FCC_A1>"});
    const int b = database_with("beta", {"Cu<FCC_A1>", "Cu<LIQUID>"});
    chosen_databases().DATABASE(1) = b;
    chosen_databases().DATABASE(2) = a;
    search("Cu");
    // Two species from beta and one from alpha. The second copy of Cu<FCC_A1> is not dropped: it
    // keeps its own place with class 0, while the copy found first has class 1.
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 3);
    EXPECT_EQ(species(1), "Cu<FCC_A1>");
    EXPECT_EQ(species(3), "Cu<FCC_A1>");
    EXPECT_EQ(INIT_SPECIES_CLASS(1), 1);
    EXPECT_EQ(INIT_SPECIES_CLASS(3), 0);
    const SEARCH_REFERENCES& r = search_references();
    // The data code is 1000 times the data format plus the index unit, so format 1 on unit 9 would
    // give 1009. The unit shows which database a copy came from.
    EXPECT_EQ(r.SPECIES_DATA_REF(1).DATA_CODE, 1000 + available_databases().DB(b).INDEX_UNIT);
    EXPECT_EQ(r.SPECIES_DATA_REF(3).DATA_CODE, 1000 + available_databases().DB(a).INDEX_UNIT);
    EXPECT_EQ(r.SPECIES_DATA_REF(1).FIRST_RECORD, 2);
    EXPECT_EQ(INIT_NO_OF_PHASES(), 2);
    EXPECT_EQ(phase(1), "FCC_A1");
    // The species count of a phase includes the copy that was set aside: one from beta and one
    // from alpha.
    EXPECT_EQ(NUM_SPECIES(1, 1), 2);
}

TEST_F(Search, CuNiPhasesSpeciesAndInteractionsFromASavedDatabase) {
    // Fe<BCC_A2> is there to be ignored, since Fe is not in the system searched.
    const int db = database_with("cuni", {"Cu<FCC_A1>", "Cu<LIQUID>", "Cu<G>", "Ni<FCC_A1>", "Ni<LIQUID>",
                                          "Cu,Ni<FCC_A1>", "Cu,Ni<LIQUID>", "Fe<BCC_A2>"});
    chosen_databases().DATABASE(1) = db;
    search("Cu,Ni");
    ASSERT_EQ(command_state().ERROR_CODE, 0);

    // Species follow the key order, with those of Cu before those of Ni, not the order of saving
    // across elements. The gas phase saved as G appears as "g" in the species name.
    const std::vector<std::string> want_species = {"Cu<FCC_A1>", "Cu<LIQUID>", "Cu<g>", "Ni<FCC_A1>", "Ni<LIQUID>"};
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 5);
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(species(s), want_species[s - 1]);
        // This second name table holds at most 20 characters of the name, hence the cut.
        EXPECT_EQ(std::string(SPECIES_NAME(s, 1).trimmed()), want_species[s - 1].substr(0, 20));
        EXPECT_EQ(INIT_SPECIES_CLASS(s), 1);
    }
    ASSERT_EQ(INIT_NO_OF_PHASES(), 3);
    EXPECT_EQ(phase(1), "FCC_A1");
    EXPECT_EQ(phase(2), "LIQUID");
    EXPECT_EQ(phase(3), "GAS");
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(INIT_PHASE_CLASS(j), 1);
    EXPECT_EQ(NUM_SPECIES(1, 1), 2);
    EXPECT_EQ(NUM_SPECIES(3, 1), 1);
    // Per-phase codes by name: gas model 2, type 3; others model 1.
    const SYSTEM_DEFINITION& s = system_definition();
    EXPECT_EQ(s.PHASE_MODEL_NUMBER(3), 2);
    EXPECT_EQ(s.PHASE_TYPE_CODE(3), 3);
    EXPECT_EQ(s.PHASE_FOURTH_CODE(3), 5);
    EXPECT_EQ(s.PHASE_MODEL_NUMBER(1), 1);
    EXPECT_EQ(s.PHASE_FOURTH_CODE(1), 6);
    // Stoichiometry per element (Cu 1, Ni 2).
    EXPECT_DOUBLE_EQ(s.STOICHIOMETRY(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(s.STOICHIOMETRY(4, 2), 1.0);
    EXPECT_DOUBLE_EQ(s.STOICHIOMETRY(4, 1), 0.0);

    // The binaries name the end-members of their own phase; Ni's were found
    // after them and are matched at the end.
    const SEARCH_REFERENCES& r = search_references();
    // The key CuNi sorts between Cu and Ni, so both binaries are decoded while species 4 and 5 do
    // not exist yet. Their references to Ni are filled in after the walk: the FCC_A1 binary ends
    // with 1 and 4, the LIQUID one with 2 and 5.
    ASSERT_EQ(r.BINARY_COUNT, 2);
    EXPECT_EQ(r.BINARY_DATA_REF(1).PHASE, 1);
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(1), 1);
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(2), 4);
    EXPECT_EQ(r.BINARY_DATA_REF(2).PHASE, 2);
    EXPECT_EQ(r.BINARY_DATA_REF(2).SPECIES(1), 2);
    EXPECT_EQ(r.BINARY_DATA_REF(2).SPECIES(2), 5);
    // Ni<FCC_A1> and Ni<LIQUID> were noted as names still to be matched; the count stays at 2
    // after the matching.
    EXPECT_EQ(mod_search().UNARY_NAME_COUNT, 2);
}

TEST_F(Search, AnInteractionWithoutItsEndMemberKeepsANegativeReference) {
    const int db = database_with("gap", {"Cu<FCC_A1>", "Cu,Ni<FCC_A1>"});
    chosen_databases().DATABASE(1) = db;
    const std::string messages = search("Cu,Ni");  // messages go to the screen unit too
    const SEARCH_REFERENCES& r = search_references();
    ASSERT_EQ(r.BINARY_COUNT, 1);
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(1), 1);
    // A positive reference is a species number; a negative one points into the list of unmatched
    // names. Here -1 means name 1, Ni<FCC_A1>. The binary stays in the table although the message
    // calls it rejected.
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(2), -1);
    EXPECT_EQ(mod_search().UNARY_NAME_LIST(1), "Ni<FCC_A1>");
    EXPECT_NE(messages.find("WARNING: BINARY INTERACTION REJECTED - MISSING ? UNARY Ni<FCC_A1>"), std::string::npos)
        << messages;
}

TEST_F(Search, APhaseOnlyInteractionsNameIsClassifiedAbsent) {
    const int db = database_with("only", {"Cu<FCC_A1>", "Cu,Ni<LIQUID>"});
    chosen_databases().DATABASE(1) = db;
    const std::string messages = search("Cu,Ni");  // messages go to the screen unit too
    ASSERT_EQ(INIT_NO_OF_PHASES(), 2);
    EXPECT_EQ(phase(2), "LIQUID");
    // The binary alone brought LIQUID into the phase table. With no species of its own the phase
    // gets class 0.
    EXPECT_EQ(INIT_PHASE_CLASS(2), 0);
    EXPECT_EQ(NUM_SPECIES(2, 1), 0);
    EXPECT_NE(messages.find(" **** PHASE LIQUID CLASSIFIED ABSENT - NO UNARY DATA ****"), std::string::npos);
}

TEST_F(Search, SupplementaryPhaseHandsItsBinariesToTheMainPhase) {
    const int db = database_with("supp", {"Cu<FCC_A1>", "Ni<FCC_A1>", "Cu,Ni<~FCC_A1>"});
    chosen_databases().DATABASE(1) = db;
    search("Cu,Ni");
    // The phase with the tilde keeps its own row with class 0, while its binary is moved to phase
    // 1 and refers to the FCC_A1 species 1 and 2.
    ASSERT_EQ(INIT_NO_OF_PHASES(), 2);
    EXPECT_EQ(phase(2), "~FCC_A1");
    EXPECT_EQ(INIT_PHASE_CLASS(2), 0);
    const SEARCH_REFERENCES& r = search_references();
    ASSERT_EQ(r.BINARY_COUNT, 1);
    EXPECT_EQ(r.BINARY_DATA_REF(1).PHASE, 1);
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(1), 1);
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(2), 2);
}

TEST_F(Search, MetastablePassesRunOnlyWithTheOption) {
    // "Zz" alone: a vacancy phase holds no element.
    const int db = database_with("vac", {"Cu<FCC_A1>", "Va<VOID>"});
    chosen_databases().DATABASE(1) = db;
    search("Cu");
    ASSERT_EQ(INIT_NO_OF_PHASES(), 2);
    EXPECT_EQ(phase(2), "VOID");
    EXPECT_EQ(INIT_PHASE_CLASS(2), 0);
    // After the reset to defaults the first search sets the vacancy phase to class 0. With this
    // switch off, a second search of the same data leaves it at class 1.
    option_switches().METASTABLE_PHASES_ABSENT_ON = KV_FALSE;
    search("Cu");
    EXPECT_EQ(INIT_PHASE_CLASS(2), 1);
}

TEST_F(Search, VacancyEndMembersOfAWildcardPhaseTakeEachConstituent) {
    // Amounts stand in key order, with a colon between sublattices. For ClCu, "0 1:1 0" puts Cu on
    // the first and Cl on the second, giving Cu:Cl; the same amounts for ClZz give Va:Cl. The
    // asterisk marks the wildcard phase.
    const int db = make_database("ionic", 400,
                                 {"/A)1<C0 0 0 298/ClCu)0 1:1 0<CIONIC_LIQ* 2 1 3000/ClNi)0 1:1 0<CIONIC_LIQ* 3 1 3000"
                                  "/ClZz)0 1:1 0<CIONIC_LIQ* 4 1 3000/"},
                                 "/A/");
    chosen_databases().DATABASE(1) = db;
    const std::string screen = search("Cl,Cu,Ni");
    // Decoding gives Cu:Cl, Ni:Cl and Va:Cl. The third is then rewritten as Cu:Cl in its own
    // place, and Ni:Cl is added as the fourth.
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 4);
    EXPECT_EQ(phase(1), "IONIC_LIQ*:1:1");
    EXPECT_EQ(NUM_SPECIES(1, 1), 4);
    // The vacancy end-member becomes Cu:Cl and a new species Ni:Cl; the
    // copies decoded before it are set aside.
    EXPECT_EQ(species(3), "Cu:Cl<IONIC_LIQ>");
    EXPECT_EQ(species(4), "Ni:Cl<IONIC_LIQ>");
    EXPECT_EQ(INIT_SPECIES_CLASS(1), 0);
    EXPECT_EQ(INIT_SPECIES_CLASS(2), 0);
    EXPECT_EQ(INIT_SPECIES_CLASS(3), 1);
    EXPECT_EQ(INIT_SPECIES_CLASS(4), 1);
    // Record 4 belongs to the vacancy entry, which shows that the new Ni:Cl uses that data and not
    // record 3 of the entry ClNi.
    EXPECT_EQ(search_references().SPECIES_DATA_REF(4).FIRST_RECORD, 4);
    EXPECT_NE(screen.find(" WARNING: TWO SETS OF DATA FOUND FOR Ni:Cl<IONIC_LIQ>"), std::string::npos) << screen;
}

TEST_F(Search, ABinaryOfVacancyEndMembersIsRepeatedForEveryFurtherConstituent) {
    // Constituents Cu and Ni of the first sublattice; vacancy end-members
    // Va:Cl and Va:O with a binary between them.
    const int db = make_database("ionic2", 400,
                                 {"/A)1<C0 0 0 298/ClCu)0 1:1 0<CIONIC_LIQ* 2 1 3000/ClNi)0 1:1 0<CIONIC_LIQ* 3 1 3000"
                                  "/ClOZz)0 0 1:1 0 0,0 1 0<CIONIC_LIQ* 6 2 3000/ClZz)0 1:1 0<CIONIC_LIQ* 4 1 3000"
                                  "/OZz)0 1:1 0<CIONIC_LIQ* 5 1 3000/"},
                                 "/A/");
    chosen_databases().DATABASE(1) = db;
    search("Cl,Cu,Ni,O");
    // Species 1 and 2 are the plain Cu:Cl and Ni:Cl. The vacancy members Va:Cl and Va:O turn into
    // 3 and 4 for Cu, and copies for Ni are added as 5 and 6.
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 6);
    EXPECT_EQ(species(3), "Cu:Cl<IONIC_LIQ>");
    EXPECT_EQ(species(4), "Cu:O<IONIC_LIQ>");
    EXPECT_EQ(species(5), "Ni:Cl<IONIC_LIQ>");
    EXPECT_EQ(species(6), "Ni:O<IONIC_LIQ>");
    const SEARCH_REFERENCES& r = search_references();
    ASSERT_EQ(r.BINARY_COUNT, 2);
    // The first binary keeps its references, because its two end-members were renamed in place
    // from Va to Cu.
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(1), 3);
    EXPECT_EQ(r.BINARY_DATA_REF(1).SPECIES(2), 4);
    // the copy for the second constituent Ni, with the same data
    EXPECT_EQ(r.BINARY_DATA_REF(2).SPECIES(1), 5);
    EXPECT_EQ(r.BINARY_DATA_REF(2).SPECIES(2), 6);
    EXPECT_EQ(r.BINARY_DATA_REF(2).PHASE, 1);
    EXPECT_EQ(r.BINARY_DATA_REF(2).FIRST_RECORD, 6);
    EXPECT_EQ(r.BINARY_DATA_REF(2).DATA_CODE, r.BINARY_DATA_REF(1).DATA_CODE);
}

TEST_F(Search, AWildcardPhaseOfVacancyEndMembersOnlyLosesTheVacancy) {
    const int db = make_database("va", 400, {"/A)1<C0 0 0 298/ClZz)0 1:1 0<CIONIC_LIQ* 2 1 3000/"}, "/A/");
    chosen_databases().DATABASE(1) = db;
    search("Cl");
    // No other constituent can take the place of the vacancy, so no species is added and the empty
    // sublattice leaves the name: Va:Cl becomes Cl.
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 1);
    EXPECT_EQ(species(1), "Cl<IONIC_LIQ>");
    EXPECT_EQ(phase(1), "IONIC_LIQ>");
}

TEST_F(Search, AMarkedPhaseWithAMultipleOfAnotherSpeciesIsAbsent) {
    // One key, FeO, carries three sets of amounts, 1 1, 2 2 and 2 3, each with its own phase. A
    // question mark before the phase name marks it as metastable.
    const int db = make_database("mark", 400,
                                 {"/A)1<C0 0 0 298/FeO)1 1<CWUSTITE 2 1 3000)2 2<C?DIMER 3 1 3000)2 3<C?HEMATITE 4 1 3000/"},
                                 "/A/");
    chosen_databases().DATABASE(1) = db;
    const std::string screen = search("Fe,O");
    ASSERT_EQ(INIT_NO_OF_PHASES(), 3);
    EXPECT_EQ(species(2), "Fe2O2<DIMER>");
    // The question mark is taken off the phase name and kept as this mark, which the later
    // classification uses.
    EXPECT_EQ(mod_search().METASTABLE_MARK(2), 1);
    EXPECT_EQ(phase(2), "DIMER");
    EXPECT_EQ(INIT_PHASE_CLASS(1), 1);
    EXPECT_EQ(INIT_PHASE_CLASS(2), 0);  // Fe2O2 is twice FeO
    EXPECT_EQ(INIT_PHASE_CLASS(3), 1);  // Fe2O3 is no multiple of another species
    EXPECT_NE(screen.find(" **** PHASE DIMER MARKED METASTABLE AND CLASSIFIED ABSENT"), std::string::npos) << screen;
}

TEST_F(Search, SourceEntriesFillTheListByNumberAllOrNone) {
    for (const char* n : {"s1", "s2", "s3"}) database_with(n, {});
    struct Case {
        const char* name;
        std::vector<std::int32_t> entries;
        std::vector<std::int32_t> want;  // positions 1..4
    };
    // With three databases, the entries 1 to 3 name one of them, 4 stands for all and 5 for none.
    // In the last case 4 writes 1, 2, 3, and then 2 overwrites position 1.
    const Case cases[] = {
        {"numbers in the order given", {3, 1}, {3, 1, 9, 9}},
        {"all databases", {4}, {1, 2, 3, 9}},
        {"no database", {5}, {0, 0, 0, 0}},
        {"all, then a number written from position 1", {4, 2}, {2, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHOSEN_DATABASES list;
        // The value 9 shows which positions were written: a list of two numbers leaves positions 3
        // and 4 alone, while "no database" clears all four.
        for (int p = 1; p <= 4; ++p) list.DATABASE(p) = 9;  // earlier values
        fill_source_list(list, c.entries);
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(list.DATABASE(p), c.want[p - 1]) << p;
    }
    choose_first_database();
    EXPECT_EQ(chosen_databases().DATABASE(1), 1);
    EXPECT_EQ(chosen_database_count(), 1);
}

// ---- decoding of single entries -------------------------------------------

class Decoding : public ::testing::Test {
protected:
    // Any unit number would do here: the entries are passed as text, and the number shows up again
    // just as the last part of the data codes.
    static constexpr int UNIT = 9;
    void SetUp() override {
        reset_command_state();
        reset_system_definition();
        // These counters lie outside the system definition, so its reset is followed by setting
        // them to zero; references left from an earlier test would otherwise be counted.
        mod_search().UNARY_NAME_COUNT = 0;
        SEARCH_REFERENCES& r = search_references();
        r.BINARY_COUNT = r.TERNARY_COUNT = r.QUATERNARY_COUNT = 0;
        // The unit number is read from the command state, so the capture must start after that
        // state has been reset.
        unit_capture_begin(command_state().MESSAGE_UNIT);
    }
    void TearDown() override { unit_capture_end(command_state().MESSAGE_UNIT); }

    /// Component names 1..n; the key is made of components KEY.
    void components(const std::vector<std::string>& names) {
        for (std::size_t i = 0; i < names.size(); ++i) system_definition().COMPONENT_NAME(i + 1) = names[i];
    }
    // The key holds component numbers counted from 1, in the order of the symbols in the entry;
    // unused places stay 0.
    int decode(std::string_view entry, const std::vector<int>& key) {
        Array1<std::int32_t, MAX_COMBINATION> k{};
        for (std::size_t i = 0; i < key.size(); ++i) k(i + 1) = key[i];
        return DCODE(entry, search_references(), static_cast<int>(key.size()), k, UNIT);
    }
    static std::string species(int s) { return std::string(mod_search().SPECIES_SEARCH_NAME(s).trimmed()); }
};

TEST_F(Decoding, NamesFollowTheKeyOrderAndOmitOnes) {
    components({"C", "Fe", "Zz"});
    EXPECT_EQ(decode("/CFe)1 3<C0 7 0 2000/", {1, 2}), DECODE_OK);
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 1);
    EXPECT_EQ(species(1), "CFe3");
    // An entry with phase code 0 names no phase, so the phase takes the name of its species.
    EXPECT_EQ(std::string(INIT_PHASE_NAME(1).trimmed()), "CFe3");
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 2), 3.0);
    const SPECIES_REF& ref = search_references().SPECIES_DATA_REF(1);
    EXPECT_EQ(ref.PHASE, 1);
    EXPECT_EQ(ref.DATA_CODE, UNIT);  // format 0
    EXPECT_EQ(ref.FIRST_RECORD, 7);
    EXPECT_EQ(system_definition().PHASE_FOURTH_CODE(1), 4);
}

TEST_F(Decoding, ChargeIsNamedBySign) {
    components({"Cu", "Zy", "Zz"});
    // Zy counts negative charge: -2 makes the ion Cu/+2, and 1 makes Cu/-, where the one is left
    // out.
    decode("/CuZy)1 -2<W0 3 1 1000)1 1<W0 4 1 1000/", {1, 2});
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 2);
    EXPECT_EQ(species(1), "Cu/+2<aq>");
    EXPECT_EQ(species(2), "Cu/-<aq>");
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 2), -2.0);
    EXPECT_EQ(std::string(INIT_PHASE_NAME(1).trimmed()), "AQUEOUS");
    EXPECT_EQ(system_definition().PHASE_MODEL_NUMBER(1), 14);
    EXPECT_EQ(system_definition().COMPONENT_NAME(2), "/-");
}

TEST_F(Decoding, MiscibilityBarsGiveANegativeClassAndDataCode) {
    components({"Fe", "Zz"});
    decode("/Fe)1<C||BCC_A2 5 1 3000/", {1});
    ASSERT_EQ(INIT_NO_OF_PHASES(), 1);
    EXPECT_EQ(std::string(INIT_PHASE_NAME(1).trimmed()), "BCC_A2");
    EXPECT_EQ(species(1), "Fe<BCC_A2>");
    // The number of bars is stored as a positive count and, negated, as the class. The data code
    // is negated too: -(1000 + 9) = -1009.
    EXPECT_EQ(INIT_PHASE_CLASS(1), -2);
    EXPECT_EQ(INIT_PHASE_MISC(1), 2);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(1).DATA_CODE, -(1000 + UNIT));
}

TEST_F(Decoding, ReciprocalTextGivesOneBinaryOfNegativePhase) {
    components({"A", "B", "C", "D", "Zz"});
    // A comma separates the constituents of a sublattice, so this reads A,B on the first and C,D
    // on the second.
    decode("/ABCD)1 0 0 0,0 1 0 0:0 0 1 0,0 0 0 1<CRECI:1:1 9 4 2000/", {1, 2, 3, 4});
    EXPECT_EQ(INIT_NO_OF_SPECIES(), 0);
    // The reciprocal entry is stored as one binary, with the phase number negated to tell it
    // apart. Its two names are the pairs A:C and B:D, neither of them known as a species yet.
    ASSERT_EQ(search_references().BINARY_COUNT, 1);
    const INTERACTION_REF& b = search_references().BINARY_DATA_REF(1);
    EXPECT_EQ(b.PHASE, -1);
    EXPECT_EQ(b.DATA_CODE, 4000 + UNIT);
    EXPECT_EQ(b.SPECIES(1), -1);
    EXPECT_EQ(b.SPECIES(2), -2);
    EXPECT_EQ(mod_search().UNARY_NAME_LIST(1), "A:C<RECI:1:1>");
    EXPECT_EQ(mod_search().UNARY_NAME_LIST(2), "B:D<RECI:1:1>");
    EXPECT_EQ(NUM_SPECIES(1, 1), 0);
}

TEST_F(Decoding, WaterMovesToTheFrontAndReferencesFollow) {
    components({"H", "O", "Zy", "Zz"});
    // Two entries under one key: the ion H/+ alone, then a binary between H/+ (1 -1) and H/- (1
    // 1), for which no species is given.
    decode("/HZy)1 -1<W0 2 1 1000)1 -1,1 1<W0 3 1 1000/", {1, 3});
    ASSERT_EQ(search_references().BINARY_COUNT, 1);
    EXPECT_EQ(search_references().BINARY_DATA_REF(1).SPECIES(1), 1);   // H/+<aq>
    EXPECT_EQ(search_references().BINARY_DATA_REF(1).SPECIES(2), -1);  // H/-<aq>, not found
    // Water is decoded last but must become species 1, so H/+ moves to place 2 with its amounts
    // and its data reference.
    decode("/HO)2 1<W0 4 1 1000/", {1, 2});
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 2);
    EXPECT_EQ(species(1), "H2O<aq>");
    EXPECT_EQ(species(2), "H/+<aq>");
    EXPECT_EQ(INIT_SPECIES_CLASS(1), 1);
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 1), 2.0);
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(2, 3), -1.0);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(1).FIRST_RECORD, 4);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(2).FIRST_RECORD, 2);
    // The positive reference moves with its species from 1 to 2. The negative one points into the
    // list of names, which has not moved, and must stay -1.
    EXPECT_EQ(search_references().BINARY_DATA_REF(1).SPECIES(1), 2);
    EXPECT_EQ(search_references().BINARY_DATA_REF(1).SPECIES(2), -1);
}

TEST_F(Decoding, TheSolventFoundFirstKeepsItsPlaceAndClass) {
    components({"Cu", "H", "O", "Zz"});
    decode("/Cu)1<C0 2 1 1000/", {1});
    // The solvent is decoded after Cu and yet takes place 1. Records 3 and 5 tell the two copies
    // of the solvent apart below.
    decode("/HO)2 1<C@AQ 3 1 600/", {2, 3});
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 2);
    EXPECT_EQ(species(1), "SOLVENT_H2O<AQ>");
    EXPECT_EQ(species(2), "Cu");
    // the same solvent from a database searched later stays behind, set aside
    decode("/HO)2 1<C@AQ 5 1 600/", {2, 3});
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 3);
    EXPECT_EQ(species(1), "SOLVENT_H2O<AQ>");
    EXPECT_EQ(INIT_SPECIES_CLASS(1), 1);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(1).FIRST_RECORD, 3);
    EXPECT_EQ(species(2), "Cu");
    EXPECT_EQ(species(3), "SOLVENT_H2O<AQ>");
    EXPECT_EQ(INIT_SPECIES_CLASS(3), 0);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(3).FIRST_RECORD, 5);
}

TEST_F(Decoding, SublatticeCountOfPhaseAndSpeciesMustAgree) {
    components({"Fe", "Zz"});
    // Starting a new capture limits the text to this one entry; another is opened afterwards
    // because TearDown closes one.
    unit_capture_end(command_state().MESSAGE_UNIT);
    unit_capture_begin(command_state().MESSAGE_UNIT);
    // Fe:Va has two sublattices but the first phase has three site numbers, so that phase is
    // refused. The decoding goes on to the second phase, which fits, and takes its record 6.
    decode("/FeZz)1 0:0 1<CBCC_A2:1:3:1 5 1 3000<CBCC_A2:1:3 6 1 3000/", {1, 2});
    const std::string messages = unit_capture_end(command_state().MESSAGE_UNIT);
    unit_capture_begin(command_state().MESSAGE_UNIT);
    EXPECT_NE(messages.find("ERROR: NUMBER OF SUBLATTICES IN UNARY AND IN PHASE FOUND TO BE INCONSISTENT"),
              std::string::npos);
    EXPECT_NE(messages.find("UNARY - Fe:Va"), std::string::npos);
    EXPECT_NE(messages.find("PHASE - CBCC_A2:1:3:1"), std::string::npos);
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 1);
    EXPECT_EQ(species(1), "Fe:Va<BCC_A2:1:3>");
    EXPECT_EQ(std::string(INIT_PHASE_NAME(1).trimmed()), "BCC_A2:1:3");
    // Site numbers weigh the sublattice amounts.
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 1), 1.0);
    // One vacancy on a sublattice with 3 sites counts as 1 x 3 = 3, while Fe on the single site
    // stays 1.
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 2), 3.0);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(1).FIRST_RECORD, 6);
}

TEST_F(Decoding, UnreadableAmountCountsAsZero) {
    components({"Fe", "O", "Zz"});
    decode("/FeO)1 x<C0 5 1 3000/", {1, 2});
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 1);
    // The amount "x" is read as 0, and an element with amount 0 is left out of the name; the rest
    // of the entry is still used.
    EXPECT_EQ(species(1), "Fe");
    EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(1, 2), 0.0);
    EXPECT_EQ(search_references().SPECIES_DATA_REF(1).FIRST_RECORD, 5);
}

TEST_F(Decoding, FullTablesStopTheDecodingWithoutWritingPastThem) {
    components({"Cu", "Ni", "Zz"});
    // The 30000th species is kept, then the decoding stops.
    system_definition().NUMBER_OF_SPECIES = SEARCH_MAX_SPECIES - 1;
    // One place is free: Cu<FCC_A1> takes it, and LIQUID is no longer decoded. The caller learns
    // this from the return value, as the error code stays 0.
    EXPECT_EQ(decode("/Cu)1<CFCC_A1 2 1 3000<CLIQUID 3 1 3000/", {1}), DECODE_SPECIES_FULL);
    EXPECT_EQ(INIT_NO_OF_SPECIES(), SEARCH_MAX_SPECIES);
    EXPECT_EQ(species(SEARCH_MAX_SPECIES), "Cu<FCC_A1>");
    EXPECT_EQ(command_state().ERROR_CODE, 0);

    system_definition().NUMBER_OF_SPECIES = 0;
    system_definition().NUMBER_OF_PHASES = SEARCH_MAX_PHASES;
    // The entry needs a new phase and the phase table is full, so the species is not entered
    // either and both counts stay as they were.
    EXPECT_EQ(decode("/Cu)1<CNEW_PHASE 2 1 3000/", {1}), DECODE_TABLE_FULL);
    EXPECT_EQ(INIT_NO_OF_SPECIES(), 0);
    EXPECT_EQ(INIT_NO_OF_PHASES(), SEARCH_MAX_PHASES);

    system_definition().NUMBER_OF_PHASES = 0;
    mod_search().UNARY_NAME_COUNT = SEARCH_MAX_UNARY_NAMES - 1;  // room for one name, a binary needs two
    // Neither Cu nor Ni is known in FCC_A1, so both names would have to be noted. With room for
    // one, nothing is stored, not even the first name.
    EXPECT_EQ(decode("/CuNi)1 0,0 1<CFCC_A1 2 4 3000/", {1, 2}), DECODE_TABLE_FULL);
    EXPECT_EQ(search_references().BINARY_COUNT, 0);
    EXPECT_EQ(mod_search().UNARY_NAME_COUNT, SEARCH_MAX_UNARY_NAMES - 1);
}

}  // namespace
