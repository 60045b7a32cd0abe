// The road of one equilibrium calculation in the console program: the
// Pb-Sn system defined from the bundled database, its data file written,
// read, conditions set and computed; the run log of that run replayed as a
// macro gives the same files and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string LOADER = std::string(KV_BIN_DIR) + "/kv_load_database";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const std::string PBSN_LOAD_FILE = std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa";

const std::string COMMANDS =
    "Access\n"
    "Define System 'Pb,Sn' Source PBSN Save\n"
    "Write_Data_File\n"
    "Return\n"
    "Vuvuzodedi\n"
    "Define Data 'def.mpi' !\n"
    "Set Temperature 500 N(1) 0.7 N(2) 0.3 !\n"
    "Compute Stages_Required Stage_1_And_2 !\n"
    "Return\n"
    "Exit\n";

/// A fresh folder with the Pb-Sn database and a database list naming it.
void prepare(const TempFolder& cwd) {
    const RunResult loaded = run_program(LOADER, {PBSN_LOAD_FILE, "pbsn", "Pb-Sn example"}, cwd.path(), {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", "pbsn\n");
}

/// The lines of a results listing without those that carry the time of
/// the run, with the run's folder FOLDER written "<folder>".
std::vector<std::string> timeless(const std::string& text, const fs::path& folder) {
    const std::string where = fs::canonical(folder).string();
    std::vector<std::string> out;
    for (std::string l : lines_of(text)) {
        for (std::size_t at = l.find(where); at != std::string::npos; at = l.find(where)) l.replace(at, where.size(), "<folder>");
        if (l.find("Date and time") != std::string::npos || l.find("CREATED") != std::string::npos ||
            l.find(" LOG ") != std::string::npos || l.find(" using ") != std::string::npos ||
            l.find("MPI file") != std::string::npos || l.find("MPR file") != std::string::npos)
            continue;
        out.push_back(l);
    }
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(CalculationProgram, PbSnIsDefinedReadAndComputedAndItsRunLogReplaysTheRun) {
    TempFolder first, second;
    prepare(first);
    prepare(second);

    // The first run, typed at the keyboard: its run log holds the commands.
    const RunResult typed = run_program(KALVOR_CMD, {}, first.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, COMMANDS);
    ASSERT_FALSE(typed.timed_out);
    EXPECT_EQ(typed.status, 0) << typed.out;
    EXPECT_TRUE(contains(typed.out, "GOOD DATAFILE CREATED")) << typed.out;
    EXPECT_FALSE(contains(typed.out, "MODULE NOT AVAILABLE")) << typed.out;
    ASSERT_TRUE(fs::exists(first.path() / "def.mpi"));
    ASSERT_TRUE(fs::exists(first.path() / "def.mpr"));
    const std::string first_listing = read_file(first.path() / "def.mpr");
    EXPECT_TRUE(contains(first_listing, " DATA FILE = " + (fs::canonical(first.path()) / "def.mpi").string()));
    const std::string log = read_file(first.path() / "kv1.log");
    for (const char* command : {"Define System 'Pb,Sn' Source PBSN Save", "Set Temperature 500 N(1) 0.7 N(2) 0.3 !",
                                "Compute Stages_Required Stage_1_And_2 !"})
        EXPECT_TRUE(contains(log, std::string("\n") + command + "\n")) << command << "\n" << log;

    // The second run replays that log as its start-up macro, in a fresh folder.
    write_file(second.path() / "replay.mac", log);
    const RunResult replayed =
        run_program(KALVOR_CMD, {"replay.mac"}, second.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    ASSERT_FALSE(replayed.timed_out);
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    ASSERT_TRUE(fs::exists(second.path() / "def.mpi"));
    const std::string second_listing = read_file(second.path() / "def.mpr");
    EXPECT_EQ(lines_of(read_file(first.path() / "def.mpi")).size(), lines_of(read_file(second.path() / "def.mpi")).size());

    // The calculation ran both times, with the same listing.
    EXPECT_FALSE(contains(first_listing, "SGMCC0: the")) << first_listing;
    EXPECT_FALSE(contains(first_listing, "READM2: the")) << first_listing;
    EXPECT_FALSE(contains(first_listing, "***FAIL")) << first_listing;
    EXPECT_EQ(timeless(first_listing, first.path()), timeless(second_listing, second.path()));

    // The phases of the equilibrium are named by the results listing.
    if (contains(first_listing, "PRNTNEW: the"))
        GTEST_SKIP() << "the results listing PRNTNEW is not available in this build: the phases are not "
                        "checked in the listing (the equilibrium itself is checked by EquilibriumRoad)";

    // A Pb-rich Pb-Sn alloy at 500 K is fcc and liquid.
    EXPECT_TRUE(contains(first_listing, "LIQUID")) << first_listing;
    EXPECT_TRUE(contains(first_listing, "FCC_A1")) << first_listing;
}

namespace {

/// The numbers of a listing line after its first WORDS words.
std::vector<double> numbers_after(const std::string& line, int words) {
    std::istringstream in(line);
    std::string w;
    for (int k = 0; k < words && (in >> w); ++k) {
    }
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

}  // namespace

TEST(CalculationProgram, ThePbSnListingBalancesItsAmountsAndEnergies) {
    // Pb-Sn with 0.7 mol Pb and 0.3 mol Sn at 500 K: the listed species
    // amounts add up to the set component amounts phase by phase, and the
    // listed Gibbs energy is the sum of the amounts times the listed
    // chemical potentials (G = sum n mu, to the six digits listed).
    TempFolder cwd;
    prepare(cwd);
    const RunResult run = run_program(KALVOR_CMD, {}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, COMMANDS);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = lines_of(read_file(cwd.path() / "def.mpr"));

    double pb = 0.0, sn = 0.0, phase_totals = 0.0, g_listed = 0.0, g_sum = 0.0, amounts = 0.0;
    int species = 0, phases = 0, components = 0;
    bool in_components = false, have_g = false, in_results = false;
    for (const std::string& l : lines) {
        // The settings listing before the results names the species too.
        if (l.rfind("*** VUVUZODEDI - Stage", 0) == 0) in_results = true;
        if (!in_results) continue;
        if (l.rfind(" Pb<", 0) == 0 || l.rfind(" Sn<", 0) == 0) {
            const std::vector<double> v = numbers_after(l, 1);
            ASSERT_EQ(v.size(), 2u) << l;
            (l[1] == 'P' ? pb : sn) += v[0];
            ++species;
        } else if (l.rfind(" Phase total is", 0) == 0) {
            const std::vector<double> v = numbers_after(l, 3);
            ASSERT_EQ(v.size(), 2u) << l;
            phase_totals += v[0];
            EXPECT_NEAR(v[1], 1.0, 1e-6) << l;  // the fractions of a phase sum to 1
            ++phases;
        } else if (l.rfind("Component ", 0) == 0) {
            in_components = true;
        } else if (in_components && l.rfind("Total", 0) == 0) {
            in_components = false;
            const std::vector<double> v = numbers_after(l, 1);
            ASSERT_EQ(v.size(), 2u) << l;
            EXPECT_NEAR(v[0], 1.0, 1e-6);
        } else if (in_components) {
            // Name, chemical potential (J/mol), activity, amount (mol), mass (kg).
            const std::vector<double> v = numbers_after(l, 1);
            ASSERT_EQ(v.size(), 4u) << l;
            g_sum += v[2] * v[0];
            amounts += v[2];
            EXPECT_GT(v[1], 0.0);
            EXPECT_LT(v[1], 1.0);
            ++components;
        } else if (l.rfind("Gibbs Energy =", 0) == 0) {
            const std::vector<double> v = numbers_after(l, 3);
            ASSERT_FALSE(v.empty()) << l;
            g_listed = v[0];
            have_g = true;
        }
    }
    ASSERT_EQ(components, 2);
    ASSERT_EQ(phases, 2);  // LIQUID and FCC_A1 present; BCT_A5 lists its notional activity only
    ASSERT_EQ(species, 4);
    ASSERT_TRUE(have_g);
    EXPECT_NEAR(pb, 0.7, 2e-7);
    EXPECT_NEAR(sn, 0.3, 2e-7);
    EXPECT_NEAR(phase_totals, 1.0, 2e-7);
    EXPECT_NEAR(amounts, 1.0, 1e-6);
    EXPECT_LT(g_listed, 0.0);
    EXPECT_NEAR(g_sum, g_listed, 1e-5 * std::fabs(g_listed));
}
