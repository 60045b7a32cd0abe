// A published Cr-Fe-Nb assessment as a user takes it through the programs:
// kv_tdb converts it, kv_load_database loads it, "Access" writes the data
// file and "Vuvuzodedi" computes with it. A tdb file gives no parameter for
// most binaries of its Laves, sigma and mu phases, meaning them as zero; the
// data file must keep those phases (no missing data), and the equilibria are
// those of the file's own expressions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const fs::path TESTS = fs::path(KV_TEST_DATA) / "../..";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The lines of TEXT from line FROM (1-based) on.
std::vector<std::string> lines_from(const std::string& text, std::size_t from) {
    const std::vector<std::string> all = lines_of(text);
    return from - 1 < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from - 1), all.end())
                                 : std::vector<std::string>{};
}

class CrFeNbTdbRoad : public ::testing::Test {
protected:
    /// Converts, loads and writes the data file crfenb.mpi in the folder.
    void SetUp() override {
        const std::string bin = KV_BIN_DIR;
        converted_ = run_program(bin + "/kv_tdb", {"to-load", (TESTS / "minimiser/data/crfenb.tdb").string(), "crfenb.loa"},
                                 cwd_.path(), {}, "");
        ASSERT_EQ(converted_.status, 0) << converted_.out;
        const RunResult loaded = run_program(bin + "/kv_load_database", {"crfenb.loa", "crfenb", "Cr-Fe-Nb"}, cwd_.path(), {}, "");
        ASSERT_EQ(loaded.status, 0) << loaded.out;
        write_file(cwd_.path() / "kvconfig.txt", "crfenb\n");
        write_file(cwd_.path() / "access.mac",
                   "Access\nDefine System 'Cr,Fe,Nb' Source CRFENB Output_Data_File 'crfenb.mpi' Save\n"
                   "Write_Data_File\nReturn\nExit\n");
        access_ = run("access.mac");
        ASSERT_EQ(access_.status, 0) << access_.out;
    }

    RunResult run(const std::string& macro) const {
        return run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {macro}, cwd_.path(),
                           {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "", 120);
    }

    /// One equilibrium of both stages at T and the mole amounts of Cr, Fe, Nb.
    RunResult equilibrium(double t, double cr, double fe, double nb) const {
        write_file(cwd_.path() / "eq.mac",
                   "[MODE=B\nVuvuzodedi\nDefine Data 'crfenb.mpi' !\nSet Temperature " + std::to_string(t) +
                       " Pressure 1e5 N(1) " + std::to_string(cr) + " N(2) " + std::to_string(fe) + " N(3) " +
                       std::to_string(nb) + " !\nCompute Stages_Required Stage_1_And_2 !\nReturn\nExit\n");
        return run("eq.mac");
    }

    static double gibbs_energy(const std::string& out) {
        std::smatch m;
        const std::regex g("Gibbs Energy = *([-+0-9.E]+) J");
        return std::regex_search(out, m, g) ? std::strtod(m[1].str().c_str(), nullptr) : NAN;
    }

    /// The phases with an amount, in the order of the listing.
    static std::vector<std::string> present(const std::string& out) {
        std::vector<std::string> phases;
        std::string phase;
        for (const std::string& line : lines_of(out)) {
            if (line.rfind("Phase ", 0) == 0 && !contains(line, "total")) phase = line.substr(6, line.find_last_not_of(' ') - 5);
            else if (contains(line, " Phase total is") && !phase.empty()) phases.push_back(phase);
        }
        return phases;
    }

    TempFolder cwd_;
    RunResult converted_, access_;
};

TEST_F(CrFeNbTdbRoad, TheBinariesTheFileLeavesOutAreZeroAndEveryPhaseIsKept) {
    EXPECT_FALSE(contains(converted_.out, "ERROR")) << converted_.out;
    EXPECT_FALSE(contains(converted_.out, "check order")) << converted_.out;
    const std::string load = read_file(cwd_.path() / "crfenb.loa");
    // Given in the file: kept once, with its value. Not given: zero, in the database's order.
    const std::regex given(R"( Fe:Cr,Nb<LAVES_C14:2:1>     E/J\n.*\n 298.15 1\n 1\n -100000.0\n)");
    EXPECT_TRUE(std::regex_search(load, given));
    EXPECT_EQ(load.find(" Fe:Cr,Nb<LAVES_C14:2:1> "), load.rfind(" Fe:Cr,Nb<LAVES_C14:2:1> "));
    for (const char* zero : {" Cr,Fe:Cr<LAVES_C14:2:1>", " Cr:Cr,Fe<LAVES_C15:2:1>", " Nb:Nb:Nb:Fe,Nb<MU_PHASE:1:4:2:6>",
                             " Fe:Cr:Cr,Fe<SIGMA:10:4:16>"}) {
        SCOPED_TRACE(zero);
        const std::regex record(std::string(zero) + R"(     E/J\n.*\n 298.15 1\n 1\n 0.0\n 6000.0\n 0 0\n)");
        EXPECT_TRUE(std::regex_search(load, record));
    }
    EXPECT_FALSE(contains(load, "Cr,Fe<LIQUID>     E/J\n      *** (REDLICH-KISTER) DATASET FORMAT ***\n 298.15 1\n 1\n 0.0\n"));

    EXPECT_TRUE(contains(access_.out, "GOOD DATAFILE CREATED")) << access_.out;
    EXPECT_FALSE(contains(access_.out, "missing")) << access_.out;
    EXPECT_FALSE(contains(access_.out, "NO DATA FOR BINARY")) << access_.out;
    const std::string written = read_file(cwd_.path() / "crfenb.mpi");
    EXPECT_FALSE(contains(written, "INCORRECT OR UNASSESSED DATA")) << written;
    // Below its head the file is the minimiser's fixture, which was written
    // with every phase kept whatever data it lacks.
    std::string fixture = read_file(TESTS / "minimiser/data/crfenb.mpi");
    fixture = std::regex_replace(fixture, std::regex("'MAG            '"), "'CRFENB         '");
    EXPECT_EQ(lines_from(written, 6), lines_from(fixture, 6));
}

TEST_F(CrFeNbTdbRoad, TheEquilibriaAreThoseOfTheFilesExpressions) {
    // The centre of the triangle at 1373 K: the Laves C14 phase alone. Its
    // least G at this composition, from the file's expressions minimised over
    // the site fractions by a search of our own, is -85462.7547 J/mol; the
    // liquid of the same composition lies at -77907.2077 J/mol (the liquid's
    // own expressions), so it cannot be the equilibrium there.
    const RunResult centre = equilibrium(1373.0, 0.34, 0.33, 0.33);
    ASSERT_EQ(centre.status, 0) << centre.out;
    EXPECT_EQ(present(centre.out), std::vector<std::string>{"LAVES_C14"}) << centre.out;
    EXPECT_NEAR(gibbs_energy(centre.out), -85462.7547, 1e-3) << centre.out;

    // Fe-rich bcc at 1000 K (near its Curie temperature) and at 1200 K, and
    // Fe-rich fcc at 1373 K, magnetic terms included (p 0.4 and 0.28), from
    // the file's expressions evaluated by hand.
    for (const auto& [t, cr, fe, nb, g] : {std::tuple{1000.0, 0.01, 0.989, 0.001, -42635.1980},
                                           std::tuple{1200.0, 0.3, 0.6999, 0.0001, -58328.9594}}) {
        const RunResult bcc = equilibrium(t, cr, fe, nb);
        ASSERT_EQ(bcc.status, 0) << bcc.out;
        EXPECT_EQ(present(bcc.out), std::vector<std::string>{"BCC_A2"}) << bcc.out;
        EXPECT_NEAR(gibbs_energy(bcc.out), g, 1e-3) << bcc.out;
    }
    const RunResult fcc = equilibrium(1373.0, 0.05, 0.949, 0.001);
    ASSERT_EQ(fcc.status, 0) << fcc.out;
    EXPECT_EQ(present(fcc.out), std::vector<std::string>{"FCC_A1"}) << fcc.out;
    EXPECT_NEAR(gibbs_energy(fcc.out), -71751.6927, 1e-3) << fcc.out;
}

}  // namespace
