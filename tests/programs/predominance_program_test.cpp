// The predominance diagram of module 7 run by the console program from a
// macro: the hand-written Cu-O-S system at 1000 K, its page rendered by
// Ghostscript and looked at where the boundary between the Cu and Cu2O
// areas must be, log p(O2) = -2 x 100000 / (R ln 10 x 1000 K) = -10.44666.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapping/diagram_test_support.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
const fs::path FIXTURE = fs::path(KV_TEST_DATA) / "../../mapping/data/cuos.mpi";

const std::string MACRO =
    "[TER=NO\n"
    "[HCPY=EPS\n"
    "Predominance\n"
    "Define Data 'cuos.mpi' !\n"
    "Set Temperature 1000 N(1) 1 N(Cu<CU_S>) 1 !\n"
    "Step Log_P(7) -20 0 Log_P(8) -20 0 !\n"
    "Compute First_Setting 1 Second_Setting 0 !\n"
    "Return\n"
    "Exit\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(PredominanceProgram, TheCopperDiagramIsDrawnFromAMacro) {
    TempFolder cwd;
    fs::copy_file(FIXTURE, cwd.path() / "cuos.mpi");
    write_file(cwd.path() / "cuos.mac", MACRO);
    const RunResult run = run_program(KALVOR_CMD, {"cuos.mac"}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(contains(run.out, "not available in this build")) << run.out;
    EXPECT_FALSE(contains(run.out, "***Error***")) << run.out;

    // The six areas in the dump, and one EPS page.
    const std::vector<std::string> dump = lines_of(read_file(cwd.path() / "copout.dat"));
    ASSERT_FALSE(dump.empty()) << run.out;
    EXPECT_EQ(dump[0], "    6");
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(cwd.path()))
        if (entry.path().filename().string().starts_with("plot") &&
            read_file(entry.path()).starts_with("%!PS-Adobe-3.0 EPSF-3.0"))
            pages.push_back(entry.path());
    ASSERT_EQ(pages.size(), 1u) << run.out;

    // The axis box maps -20..0 on both axes onto the plot space 0.2..0.95 x 0.1..0.931.
    const kv::test::DiagramSpace space{0.2, 0.95, 0.1, 0.931, -20.0, 0.0, -20.0, 0.0};
    const kv::test::DiagramRender page(pages[0], cwd.path() / "page.ppm", space);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.page().ink_count(), 3000);
    EXPECT_GT(page.ink_along(-10.44666, -19.5, -10.44666, -13.8), 0.95);
    EXPECT_FALSE(page.ink_at(-18.0, -15.0, 3));
    // The key panel at the right of the diagram.
    int key_ink = 0;
    for (double x = 1.01; x < 1.29; x += 0.01)
        for (double y = 0.05; y < 0.97; y += 0.01) key_ink += page.page().ink_at_device(x, y, 0) ? 1 : 0;
    EXPECT_GT(key_ink, 20);
}
