// Published tdb files through the whole road: checked, converted into a load
// file, loaded into a database and searched; a load file written back as a
// tdb file, checked and converted again; and the tool kv_tdb as a user runs
// it, including a tdb file whose function names are paths.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/database_records.h"
#include "database/search.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "interface/system_state.h"
#include "pbsn_functions.h"
#include "tdb_test_support.h"

using namespace kv;
using namespace kv::test::pbsn;

namespace {

/// G of the dataset in DATASET_BUFFER at T: the range whose upper limit is
/// the first at or above T; power -100 is T ln T, 0.5 the square root.
double dataset_gibbs(double t) {
    const DATASET_BUFFER& d = dataset_buffer();
    for (int r = 1; r <= d.NRANGE; ++r) {
        const int start = d.RANGE_START(r);
        if (t > d.SLOT(1, start + d.NTERM(r)) && r < d.NRANGE) continue;
        double g = 0.0;
        for (int s = start; s < start + d.NTERM(r); ++s) {
            const double p = d.SLOT(1, s), c = d.SLOT(2, s);
            g += p == -100.0 ? c * t * std::log(t) : p == 0.5 ? c * std::sqrt(t) : c * std::pow(t, p);
        }
        return g;
    }
    return NAN;
}

class TdbFiles : public kv::test::TdbTest {
protected:
    void SetUp() override {
        TdbTest::SetUp();
        reset_system_definition();
        reset_option_defaults();
        INIT_ERROR();
        clear_chosen_databases();
    }

    /// Loads LOAD_FILE into a new database NAME; its number.
    int load_into(const std::string& load_file, const std::string& name) {
        const int db = new_database(name);
        load_database(load_file, name);
        EXPECT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
        return db;
    }

    /// Searches database DB for SYSTEM; per species search name, its phase
    /// name, with its dataset read into DATASET_BUFFER by the caller through
    /// the reference.
    std::map<std::string, std::pair<std::string, SPECIES_REF>> search(int db, std::string_view system) {
        clear_chosen_databases();
        chosen_databases().DATABASE(1) = db;
        parse(system);
        SEARCH(system, "", chosen_databases(), available_databases().DATABASE_COUNT, search_references());
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        take(SCREEN);
        std::map<std::string, std::pair<std::string, SPECIES_REF>> found;
        const SYSTEM_DEFINITION& sd = system_definition();
        for (int i = 1; i <= sd.NUMBER_OF_SPECIES; ++i) {
            const SPECIES_REF& r = search_references().SPECIES_DATA_REF(i);
            found[std::string(mod_search().SPECIES_SEARCH_NAME(i).trimmed())] = {INIT_PHASE_NAME(r.PHASE).trimmed_str(), r};
        }
        return found;
    }

    /// Reads the unary dataset of database DB that starts at RECORD (format 1,
    /// the "G-HSER DATASET FORMAT" the conversion writes).
    static void read_dataset(int db, int record) {
        std::int32_t r = record;
        ASSERT_EQ(GGET(available_databases().DB(db).DATA_UNIT, r, 1), DATASET_OK);
    }

    /// The datasets of a load file: comment and empty lines left out, the
    /// counts of 1 that the tdb writer writes for every element taken out of
    /// the name lines (FE1 and Fe name the same constituent).
    std::vector<std::string> datasets_of(const std::string& file) {
        std::vector<std::string> out;
        const std::regex one("([A-Za-z])1(?![0-9])");
        for (const std::string& line : lines_of(slurp(file))) {
            if (trim_right(line).empty() || line[0] == ';') continue;
            out.push_back(line.find("E/J") != std::string::npos ? std::regex_replace(line, one, "$1") : line);
        }
        return out;
    }
};

TEST_F(TdbFiles, PbSnIsCheckedConvertedLoadedAndSearchedWithTheValuesOfTheFile) {
    const CheckRun checked = check(data_file("pbsn.tdb"));
    EXPECT_EQ(checked.flag, 0);
    for (const TdbFault& f : checked.faults) EXPECT_TRUE(f.warning) << f.text;
    ASSERT_EQ(to_load(data_file("pbsn.tdb"), "pbsn.loa"), 0);
    const int db = load_into("pbsn.loa", "pbsn");

    const auto found = search(db, "Pb,Sn");
    std::set<std::string> phases;
    for (const auto& [name, entry] : found) phases.insert(entry.first);
    // the phases with the site numbers of their PHASE statements
    EXPECT_EQ(phases, (std::set<std::string>{"LIQUID", "FCC_A1:1:1", "BCT_A5:1:3"}));

    struct Unary {
        const char* species;
        double (*g)(double);
    };
    const Unary unaries[] = {{"Pb<LIQUID>", gpbliq},        {"Sn<LIQUID>", gsnliq},
                             {"Pb:Va<FCC_A1:1:1>", ghserpb}, {"Sn:Va<FCC_A1:1:1>", gsnfcc},
                             {"Pb:Va<BCT_A5:1:3>", gpbbct},  {"Sn:Va<BCT_A5:1:3>", ghsersn}};
    for (const Unary& u : unaries) {
        SCOPED_TRACE(u.species);
        ASSERT_EQ(found.count(u.species), 1u);
        const SPECIES_REF& r = found.at(u.species).second;
        read_dataset(db, r.FIRST_RECORD);
        EXPECT_DOUBLE_EQ(dataset_buffer().H1, 298.15);
        for (double t : {300.0, 600.0, 1000.0}) EXPECT_NEAR(dataset_gibbs(t), u.g(t), 1e-9) << "T = " << t;
    }
    // the limits of the file: Sn ends with its functions at 3000 K, Pb at 5000 K
    read_dataset(db, found.at("Sn<LIQUID>").second.FIRST_RECORD);
    const DATASET_BUFFER& d = dataset_buffer();
    EXPECT_EQ(d.NRANGE, 4);  // 298.15, 505.06, 505.08, 800, 3000
    EXPECT_DOUBLE_EQ(d.SLOT(1, d.RANGE_START(2) + d.NTERM(2)), 505.08);
    EXPECT_DOUBLE_EQ(d.SLOT(1, d.RANGE_START(4) + d.NTERM(4)), 3000.0);

    // the interactions: Redlich-Kister orders of the file
    const std::vector<std::string> load = lines_of(slurp("pbsn.loa"));
    const auto at = std::find(load.begin(), load.end(), " Pb,Sn<LIQUID>     E/J");
    ASSERT_NE(at, load.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 9),
              (std::vector<std::string>{"      *** (REDLICH-KISTER) DATASET FORMAT ***", " 298.15 2", " 2",
                                        " 5125.0 1.46424", " 2", " 293.82 0.0", " 6000.0", " 0 0"}));
}

TEST_F(TdbFiles, TheOtherFilesGiveFaultsWithTheirLinesOrAConversionThatLoads) {
    struct Case {
        const char* file;
        int line;          // a fault the file's text shows at this line
        const char* text;  // ... and what it says
    };
    const Case cases[] = {
        {"alzn_mey.tdb", 89, "G(HCP_A3,AL,ZN;3): Order is not sequential"},            // ;3 after ;0
        {"Al-Mg_Zhong.tdb", 34, "GMGLIQ: Functions not defined: GHSERMG,"},            // defined further down
        {"alni_dupin_2001.tdb", 55, "ALNI3: Functions not defined: U1ALNI,"},          // defined further down
        {"CrFeNb_Jacob2016.tdb", 158, "G(LAVES_C14,FE:NB,CR;0): Constituent order incorrect for Fe:Nb,Cr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CheckRun run = check(data_file(c.file));
        if (run.flag == 0) {
            EXPECT_EQ(to_load(data_file(c.file), "x.loa"), 0);
            load_into("x.loa", "x");
            continue;
        }
        bool seen = false;
        for (const TdbFault& f : run.faults) {
            if (!f.warning && f.first_line == 0) {
                EXPECT_NE(f.text.find("parameter"), std::string::npos) << f.text;
            }
            seen = seen || (f.first_line == c.line && f.text == c.text);
        }
        EXPECT_TRUE(seen) << c.text;
    }
}

TEST_F(TdbFiles, TheConverterStaysInsideItsTablesOnFilesTheCheckerRefuses) {
    // the conversion relies on a clean check; run without one it must
    // still end, and write a load file
    for (const char* file : {"alzn_mey.tdb", "Al-Mg_Zhong.tdb", "alni_dupin_2001.tdb", "CrFeNb_Jacob2016.tdb"}) {
        SCOPED_TRACE(file);
        to_load(data_file(file), "x.loa");
        EXPECT_FALSE(lines_of(slurp("x.loa")).empty());
    }
}

// A phase with a disordered part (DIS_PART) has no form in a load file:
// its ordered part alone would be another phase. The conversion refuses the
// file and writes nothing, naming each such phase and the line of its
// TYPE_DEFINITION; asked to, it leaves them out (their parameters too).
TEST_F(TdbFiles, PhasesWithADisorderedPartAreRefusedOrLeftOut) {
    spit("x.loa", "");
    EXPECT_EQ(to_load(data_file("alni_dupin_2001.tdb"), "x.loa"), PARTITIONED_PHASES_REFUSED);
    EXPECT_EQ(slurp("x.loa"), "");
    const std::string said = take(SCREEN);
    EXPECT_NE(said.find(" ERROR: phase BCC_B2 has a disordered part (line 155: TYPE_DEFINITION ' GES A_P_D BCC_B2 "
                        "DIS_PART BCC_A2 ,,,!)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(" ERROR: phase FCC_L12 has a disordered part (line 202: "), std::string::npos) << said;
    EXPECT_EQ(said.find("BCC_A2 has a disordered part"), std::string::npos);

    int in = 0, out = 0;
    FILE_OPEN(in, data_file("partitioned.tdb"), "SOR");
    FILE_OPEN(out, "x.loa", "SU");
    take(SCREEN);
    std::int32_t flag = -1;
    KV_FUNDEC1(in, out, flag, true);
    FILE_CLOSE(in);
    FILE_CLOSE(out);
    EXPECT_EQ(flag, 0);
    const std::vector<std::string> screen = lines_of(take(SCREEN));
    EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                            [](const std::string& l) { return l.find("WARNING: phase BCC_B2") != std::string::npos; }),
              1);
    const std::string loa = slurp("x.loa");
    EXPECT_NE(loa.find("Al<BCC_A2>"), std::string::npos);
    EXPECT_EQ(loa.find("<BCC_B2"), std::string::npos);
}

TEST_F(TdbFiles, ALoadFileWrittenAsTdbPassesTheCheckerAndConvertsToTheSameDatasets) {
    ASSERT_EQ(to_load(data_file("pbsn.tdb"), "first.loa"), 0);
    to_tdb("first.loa", "back.tdb");
    const CheckRun again = check("back.tdb");
    EXPECT_EQ(again.flag, 0);
    for (const TdbFault& f : again.faults) EXPECT_TRUE(f.warning) << f.text;
    ASSERT_EQ(to_load("back.tdb", "second.loa"), 0);
    EXPECT_EQ(datasets_of("second.loa"), datasets_of("first.loa"));
    load_into("second.loa", "second");
}

// ------------------------------------------------------------------ the tool

class TdbTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("kv_tdb_tool_" + std::to_string(rd()));
        work_ = root_ / "work";
        std::filesystem::create_directories(work_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    /// Runs kv_tdb ARGS in the work folder; its exit status.
    int run(const std::string& args) {
        const std::string command = "cd '" + work_.string() + "' && '" + std::string(KV_BIN_DIR) + "/kv_tdb' " +
                                    args + " > tool.out 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return kvdbtest::TextHelpers::slurp((work_ / "tool.out").string()); }
    std::set<std::string> files(const std::filesystem::path& folder) const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    std::filesystem::path root_, work_;
};

TEST_F(TdbTool, ExitStatusTellsCleanFaultyAndUnreadableFilesApart) {
    const std::string data = std::string(KV_TEST_DATA) + "/tdb/";
    EXPECT_EQ(run("check '" + data + "pbsn.tdb'"), 0);
    EXPECT_EQ(run("check '" + data + "alzn_mey.tdb'"), 1);
    EXPECT_NE(output().find(" line 89: G(HCP_A3,AL,ZN;3): Order is not sequential"), std::string::npos) << output();
    EXPECT_EQ(run("to-load '" + data + "alzn_mey.tdb' alzn.loa"), 1);
    EXPECT_NE(output().find("Errors were detected during checking"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work_ / "alzn.loa"));
    EXPECT_EQ(run("check missing.tdb"), 2);
    EXPECT_EQ(run("frobnicate x"), 2);

    EXPECT_EQ(run("to-load '" + data + "pbsn.tdb' pbsn.loa"), 0);
    EXPECT_EQ(run("to-tdb pbsn.loa back.tdb"), 0);
    EXPECT_EQ(run("check back.tdb"), 0);
    EXPECT_EQ(run("to-tdb missing.loa x.tdb"), 2);
}

// A damaged load file is not converted: each kind is refused with the file
// and the line of the dataset at fault (or as holding no dataset), with
// exit status 1, and nothing is written, not even over an older file.
TEST_F(TdbTool, ADamagedLoadFileIsRefusedWithItsFileAndLineAndNothingWritten) {
    const std::string tdb = std::string(KV_TEST_DATA) + "/tdb/pbsn.tdb";
    ASSERT_EQ(run("to-load '" + tdb + "' pbsn.loa"), 0);
    const std::string good = kvdbtest::TextHelpers::slurp((work_ / "pbsn.loa").string());
    // the third dataset's name line and its line number
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k) at = good.find(" E/J", at + 1);
    at = good.rfind('\n', at) + 1;
    const std::string line = ", line " + std::to_string(std::count(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
    const std::size_t values = good.find('\n', good.find('\n', at) + 1) + 1;  // after its format line
    std::string bad_number = good;
    bad_number.insert(good.find_first_of("0123456789", values) + 1, "x");
    const struct {
        const char* file;
        std::string text;
        std::string said;
    } cases[] = {
        {"empty.loa", "", "empty.loa holds no dataset"},
        {"pbsn.tdb", kvdbtest::TextHelpers::slurp(tdb), "pbsn.tdb holds no dataset"},
        {"name.loa", good.substr(0, at + 4), std::string("name.loa") + line},
        {"format.loa", good.substr(0, good.find('\n', at) + 1), std::string("format.loa") + line},
        {"values.loa", good.substr(0, values + 5), std::string("values.loa") + line},
        {"number.loa", bad_number, std::string("number.loa") + line},
    };
    std::ofstream(work_ / "old.tdb") << "an older file\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(work_ / c.file, std::ios::binary) << c.text;
        EXPECT_EQ(run(std::string("to-tdb ") + c.file + " new.tdb"), 1) << output();
        EXPECT_NE(output().find(c.said), std::string::npos) << output();
        EXPECT_FALSE(std::filesystem::exists(work_ / "new.tdb"));
        EXPECT_EQ(run(std::string("to-tdb ") + c.file + " old.tdb"), 1);
        EXPECT_EQ(kvdbtest::TextHelpers::slurp((work_ / "old.tdb").string()), "an older file\n");
    }
    EXPECT_EQ(run("to-tdb pbsn.loa new.tdb"), 0) << output();
}

TEST_F(TdbTool, APartitionedPhaseRefusesTheConversionUnlessItIsLeftOut) {
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/tdb/partitioned.tdb", work_ / "p.tdb");
    EXPECT_EQ(run("to-load p.tdb p.loa"), 1);
    EXPECT_NE(output().find("phase BCC_B2 has a disordered part (line 17: "), std::string::npos) << output();
    EXPECT_EQ(files(work_), (std::set<std::string>{"p.tdb", "tool.out"}));  // nothing converted
    EXPECT_EQ(run("to-load --leave-out-partitioned p.tdb p.loa"), 0);
    EXPECT_NE(output().find("WARNING: phase BCC_B2 has a disordered part"), std::string::npos) << output();
    EXPECT_TRUE(std::filesystem::exists(work_ / "p.loa"));
}

// The closing list of faults holds every finding that refused the file, not
// only the checker's warnings: each phase with a disordered part with the
// line of its TYPE_DEFINITION, as an error; left out on request, as a
// warning.
TEST_F(TdbTool, TheClosingListNamesTheErrorsThatRefusedTheFile) {
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/tdb/partitioned.tdb", work_ / "p.tdb");
    EXPECT_EQ(run("to-load p.tdb p.loa"), 1);
    const std::string said = output();
    const std::size_t list = said.find(" FAULTS WITH THEIR LINES");
    ASSERT_NE(list, std::string::npos) << said;
    EXPECT_NE(said.substr(list).find(" line 17: ERROR: phase BCC_B2 has a disordered part; a load file cannot hold it"),
              std::string::npos)
        << said;
    EXPECT_EQ(run("to-load --leave-out-partitioned p.tdb p.loa"), 0);
    EXPECT_NE(output().find(" line 17: WARNING: phase BCC_B2 has a disordered part; it is left out"), std::string::npos)
        << output();
}

TEST_F(TdbTool, FunctionNamesThatArePathsCreateNoFile) {
    std::random_device rd;
    const std::string absolute = "/tmp/kvtdb" + std::to_string(rd() % 10000);
    ASSERT_LE(absolute.size(), 16u);
    kvdbtest::TextHelpers::spit((work_ / "paths.tdb").string(),
                                " PHASE LIQUID % 1 1 !\n"
                                " FUNCTION ../x 298.15 -1000+2*T; 6000 N !\n"
                                " FUNCTION " + absolute + " 298.15 +../x#+5; 6000 N !\n"
                                " PARAMETER G(LIQUID,AL;0) 298.15 +" + absolute + "#; 6000 N !\n");
    EXPECT_EQ(run("check paths.tdb"), 0) << output();
    EXPECT_EQ(run("to-load paths.tdb out.loa"), 0) << output();
    EXPECT_EQ(files(root_), (std::set<std::string>{"work"}));
    EXPECT_EQ(files(work_), (std::set<std::string>{"out.loa", "paths.tdb", "tool.out"}));
    for (const std::string& p : {absolute, absolute + ".FUN"})
        EXPECT_FALSE(std::filesystem::exists(p)) << p;
    // the functions were expanded in memory: -1000 + 2 T + 5
    const std::string load = kvdbtest::TextHelpers::slurp((work_ / "out.loa").string());
    EXPECT_NE(load.find(" Al<LIQUID>     E/J\n        *** G-HSER DATASET FORMAT ***\n 298.15 0 1\n 2\n -995.0\n 2.0\n"),
              std::string::npos)
        << load;
}

}  // namespace

// A tdb file means a binary it gives no parameter as zero; a database search
// takes a binary without a dataset as missing data and leaves the phase out.
// The conversion writes such binaries as zero datasets: each once, in the
// database's constituent order, none where the file gives one (whatever its
// order or degree), none for the gas, and the liquid's ":L" is no sublattice.
TEST_F(TdbFiles, BinariesTheFileGivesNoParameterAreWrittenAsZero) {
    const std::string tdb =
        " ELEMENT VA   VACUUM   0.0 0.0 0.0 !\n"
        " ELEMENT A    FCC_A1   10.0 0.0 0.0 !\n"
        " ELEMENT B    FCC_A1   20.0 0.0 0.0 !\n"
        " ELEMENT C    FCC_A1   30.0 0.0 0.0 !\n"
        " TYPE_DEFINITION % SEQ * !\n"
        " PHASE LIQUID:L %  1  1.0  !\n"
        "    CONSTITUENT LIQUID:L :A,B,C :  !\n"
        "   PARAMETER G(LIQUID,A;0) 298.15 -1000; 6000 N !\n"
        "   PARAMETER G(LIQUID,B;0) 298.15 -2000; 6000 N !\n"
        "   PARAMETER G(LIQUID,C;0) 298.15 -3000; 6000 N !\n"
        "   PARAMETER G(LIQUID,A,B;0) 298.15 -5000; 6000 N !\n"
        "   PARAMETER G(LIQUID,A,B;1) 298.15 700; 6000 N !\n"
        " PHASE GAS:G %  1  1.0  !\n"
        "    CONSTITUENT GAS:G :A,B :  !\n"
        "   PARAMETER G(GAS,A;0) 298.15 1000; 6000 N !\n"
        "   PARAMETER G(GAS,B;0) 298.15 2000; 6000 N !\n"
        " PHASE LAVES %  2 2   1 !\n"
        "    CONSTITUENT LAVES :A%,B : A,\n"
        "      B% :  !\n"
        "   PARAMETER G(LAVES,A:A;0) 298.15 -100; 6000 N !\n"
        "   PARAMETER G(LAVES,B:A;0) 298.15 -200; 6000 N !\n"
        "   PARAMETER G(LAVES,A:B;0) 298.15 -300; 6000 N !\n"
        "   PARAMETER G(LAVES,B:B;0) 298.15 -400; 6000 N !\n"
        "   PARAMETER G(LAVES,A:A,B;0) 298.15 -9000; 6000 N !\n";
    ASSERT_EQ(check_text(tdb).flag, 0);
    ASSERT_EQ(to_load("test.tdb", "test.loa"), 0) << take(SCREEN);
    const std::string load = slurp("test.loa");
    std::vector<std::string> names;
    for (const std::string& line : lines_of(load))
        if (line.find("E/J") != std::string::npos) names.emplace_back(trim_right(line.substr(0, line.find("E/J"))));
    std::vector<std::string> interactions;
    for (const std::string& n : names)
        if (n.find(',') != std::string::npos) interactions.push_back(n);
    EXPECT_EQ(interactions, (std::vector<std::string>{" A,B<LIQUID>", " A:A,B<LAVES:2:1>", " A,C<LIQUID>", " B,C<LIQUID>",
                                                       " A,B:A<LAVES:2:1>", " A,B:B<LAVES:2:1>", " B:A,B<LAVES:2:1>"}))
        << load;
    const std::string zero = "     E/J\n      *** (REDLICH-KISTER) DATASET FORMAT ***\n 298.15 1\n 1\n 0.0\n 6000.0\n 0 0\n";
    for (const char* name : {" A,C<LIQUID>", " B,C<LIQUID>", " A,B:A<LAVES:2:1>", " B:A,B<LAVES:2:1>"})
        EXPECT_NE(load.find(std::string(name) + zero), std::string::npos) << name << "\n" << load;
    EXPECT_NE(load.find(" A,B<LIQUID>     E/J\n      *** (REDLICH-KISTER) DATASET FORMAT ***\n 298.15 2\n"), std::string::npos);
    EXPECT_NE(load.find(" A:A,B<LAVES:2:1>     E/J\n      *** (REDLICH-KISTER) DATASET FORMAT ***\n 298.15 1\n 1\n -9000.0\n"),
              std::string::npos);
    // The database takes every dataset.
    load_into("test.loa", "zeros");
}
