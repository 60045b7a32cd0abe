// The console program on damaged result files, as a user replots them: the
// refusal names the file and the record, nothing is drawn, and the run ends
// with exit status 1; the undamaged file draws its page and the run ends
// with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/program_runner.h"

namespace {

using namespace kvtest;
namespace fs = std::filesystem;

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const fs::path SOURCE = fs::path(KV_TEST_DATA) / "../../..";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The plot files of CWD that hold a page (a refused file leaves none).
std::size_t pages(const TempFolder& cwd) {
    std::size_t n = 0;
    for (const auto& f : fs::directory_iterator(cwd.path()))
        n += f.path().filename().string().starts_with("plot") && contains(read_file(f.path()), "showpage");
    return n;
}

struct Replot {
    const char* what;
    fs::path file;       // the undamaged file
    std::string name;    // as the macro names it
    std::vector<std::pair<fs::path, std::string>> beside;
    std::string macro;
    std::size_t line;    // the line damaged
    std::string damaged; // the line it becomes
    std::string said;
};

// The binary diagram of the examples with a boundary temperature NaN, its
// invariants with a word in place of a composition (replotted by the
// example's macro, which annotates them), and the ternary section of the
// bundled macro without its second head line.
TEST(DamagedFilesProgram, ARefusedFileIsNamedDrawsNothingAndEndsTheRunWithStatusOne) {
    const Replot cases[] = {
        {"binary", SOURCE / "data/examples/lens.nbr", "lens.nbr", {{SOURCE / "data/examples/lens.inv", "lens.inv"}},
         "[TER=NO\n[HCPY=EPS\n[MODE=B\nBinary\nPlot Title 'lens.nbr' Plot\nReturn\nExit\n", 10,
         " NaN  0.700000  LIQUID  0.850000  ALPHA    -40000.00000   -50000.00000",
         "lens.nbr is refused at record 10: a boundary temperature is not a finite number"},
        {"binary invariants", SOURCE / "data/examples/lens.inv", "lens.inv",
         {{SOURCE / "data/examples/lens.nbr", "lens.nbr"}}, read_file(SOURCE / "data/examples/pbsn_replot.mac"), 4,
         "  900.000  LIQUID ALPHA BETA  0.60000  0.30000  abc  *",
         "lens.inv is refused at record 4: a word stands where a composition belongs"},
        {"ternary", SOURCE / "tests/mapping/data/def1.tnr", "sec.tnr",
         {{SOURCE / "tests/minimiser/data/pbsnbi.mpi", "pbsnbi.mpi"}},
         "[TER=NO\n[HCPY=EPS\n[MODE=B\nTernary\nDefine Data 'pbsnbi.mpi' !\nPlot File 'sec.tnr' !\nReturn\nExit\n", 2,
         "", "sec.tnr is refused at record 2: the head line \"Calculated ...\" is missing"},
    };
    for (const Replot& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool damage : {false, true}) {
            TempFolder cwd;
            std::vector<std::string> lines = lines_of(read_file(c.file));
            if (damage && c.damaged.empty()) lines.erase(lines.begin() + static_cast<long>(c.line - 1));
            else if (damage) lines[c.line - 1] = c.damaged;
            std::string text;
            for (const std::string& l : lines) text += l + "\n";
            write_file(cwd.path() / c.name, text);
            for (const auto& [from, to] : c.beside) write_file(cwd.path() / to, read_file(from));
            write_file(cwd.path() / "replot.mac", c.macro);
            const RunResult run =
                run_program(KALVOR_CMD, {"replot.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.status, damage ? 1 : 0) << run.out;
            EXPECT_EQ(contains(run.out, c.said), damage) << run.out;
            EXPECT_EQ(pages(cwd), damage ? 0u : 1u);
        }
    }
}

}  // namespace
