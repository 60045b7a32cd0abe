// A system read after a larger one in the same run: the resets between the
// two reads put back only what the first system used, so the second
// system's results must be those of a run that read it alone, and its
// Gibbs energy the sum of the components' amounts times their potentials.
#include <gtest/gtest.h>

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
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const fs::path SYSTEMS = fs::path(KV_TEST_DATA) / ".." / ".." / "minimiser" / "data";

struct Reading {
    const char* file;
    const char* conditions;
};

std::string calculation(const Reading& r) {
    return std::string("Define Data '") + r.file + "' !\nSet " + r.conditions +
           " !\nCompute Stages_Required Stage_1_And_2 !\n";
}

/// Runs the readings in one process and gives what it printed.
std::string run(const std::vector<Reading>& readings) {
    TempFolder cwd;
    write_file(cwd.path() / "kvconfig.txt", "\n");
    std::string macro = "Vuvuzodedi\n";
    for (const Reading& r : readings) {
        fs::copy_file(SYSTEMS / r.file, cwd.path() / r.file, fs::copy_options::overwrite_existing);
        macro += calculation(r);
    }
    write_file(cwd.path() / "run.mac", macro + "Return\nExit\n");
    const RunResult result = run_program(KALVOR_CMD, {"run.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}

/// The lines from the last system's header (after its date and file name) to the end.
std::vector<std::string> last_system(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    std::size_t from = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(" * SYSTEM = ") != std::string::npos) from = i;
    return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end());
}

/// The Gibbs energy printed and the sum of amount times potential over the
/// components of the table that precedes it.
void gibbs_energy_and_sum(const std::vector<std::string>& lines, double& g, double& sum) {
    g = NAN;
    sum = 0.0;
    bool in_table = false;
    for (const std::string& l : lines) {
        if (l.rfind("Component ", 0) == 0) {
            in_table = true;
            sum = 0.0;
            continue;
        }
        if (in_table && l.rfind("Total", 0) == 0) in_table = false;
        if (in_table) {
            std::istringstream in(l);
            std::vector<std::string> w;
            for (std::string s; in >> s;) w.push_back(s);
            if (w.size() >= 5) sum += std::stod(w[w.size() - 2]) * std::stod(w[w.size() - 4]);
        }
        if (const std::size_t at = l.find("Gibbs Energy = "); at != std::string::npos)
            g = std::stod(l.substr(at + 15));
    }
}

}  // namespace

TEST(SystemReread, ASystemReadAfterALargerOneGivesTheResultsOfAFreshRun) {
    const Reading crfenb{"crfenb.mpi", "Temperature 1200 Pressure 1e5 N(1) 0.1 N(2) 0.88 N(3) 0.02"};
    const Reading pbsnbi{"pbsnbi.mpi", "Temperature 400 Pressure 1e5 N(1) 0.3 N(2) 0.3 N(3) 0.4"};
    const Reading pbsn{"pbsn.mpi", "Temperature 450 Pressure 1e5 N(1) 0.7 N(2) 0.3"};
    const struct {
        Reading first, second;
    } cases[] = {
        {crfenb, pbsn},    // sublattice phases and more species, then two components
        {pbsnbi, pbsn},    // three components of the same phases, then two
        {crfenb, pbsnbi},  // the same number of components, other phases and models
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first.file) + " then " + c.second.file);
        const std::vector<std::string> after = last_system(run({c.first, c.second}));
        const std::vector<std::string> alone = last_system(run({c.second}));
        ASSERT_GT(alone.size(), 20u);
        EXPECT_EQ(after, alone);
        double g = 0.0, sum = 0.0;
        gibbs_energy_and_sum(after, g, sum);
        ASSERT_TRUE(std::isfinite(g));
        // The potentials are printed to six digits.
        EXPECT_NEAR(sum, g, 2e-5 * std::fabs(g));
    }
}
