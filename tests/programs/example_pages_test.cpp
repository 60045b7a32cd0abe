// Every page the bundled example macros draw, laid out right and legible:
// each macro of data/examples runs as the README runs it, in a fresh
// folder beside the files of the examples folder with the example
// databases PBSN and PBSNBI, in the console program that keeps the plot
// layer's record of what it draws. Every page of that record passes the
// layout check (tests/plot/page_layout.h: texts on the page and in their
// boxes, none over another, no line or fill across a text), its series
// are told apart at 100 dpi by the plot file's line styles, a wire mesh
// keeps its cells open and its pattern on each cell (so that meshes drawn
// over each other are told apart where they cross), a PostScript
// page is a landscape drawing on A4 and an EPS page stands upright, and
// every plot file it went to renders with Ghostscript to a page that is
// not blank. A second run that begins with a large character size left in
// force draws every text of every page at the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "plot/page_layout.h"
#include "plot/rendered_page.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const fs::path EXAMPLES = fs::path(KV_TEST_DATA) / "../../../data/examples";
const std::string RECORDING_PROGRAM = std::string(KV_BIN_DIR) + "/kalvor_cmd_plot_record";
const std::string LOADER = std::string(KV_BIN_DIR) + "/kv_load_database";

/// The experiments that pbsn_assess.mac replays at each evaluation: a macro
/// of the assessment module, not one a run starts with.
constexpr const char* EXPERIMENTS_MACRO = "pbsn_experiments.mac";

struct Example {
    const char* macro;
    /// The plot files (pages) the run must leave; a macro that draws only on the screen leaves none.
    int plot_files;
    /// The example databases listed for the run (the tables example makes its own).
    bool databases = true;
    /// Typed at the keyboard after the macro: the Exit of a macro that ends
    /// in a module (the record is written when the run ends by its Exit).
    const char* keyboard = "";
};

/// The macro names the case in the test's messages.
void PrintTo(const Example& example, std::ostream* out) { *out << example.macro; }

const Example EXAMPLES_TABLE[] = {
    {"abc_liquidus.mac", 1},
    {"cp_plot.mac", 1},
    {"fit_cp.mac", 1},
    {"melting.mac", 0},
    {"pbsn.mac", 0},
    {"pbsn_assess.mac", 13},
    {"pbsn_binary.mac", 1},
    {"pbsn_contours.mac", 2},
    {"pbsn_experiment.mac", 0},
    {"pbsn_gibbs.mac", 2},
    {"pbsn_gibbs_surfaces.mac", 1},
    {"pbsn_isopleth.mac", 2},
    {"pbsn_isopleth_xp.mac", 1},
    {"pbsn_liquidus.mac", 1},
    {"pbsn_plot.mac", 1},
    {"pbsn_replot.mac", 1},
    {"pbsn_scheil.mac", 0},
    {"pbsn_step.mac", 0},
    {"pbsn_surface.mac", 4},
    {"pbsnbi_contours.mac", 3},
    {"pbsnbi_section.mac", 1},
    {"pbsnbi_trisect.mac", 2},
    {"tables_plot.mac", 1, false},
};

/// The folder of the example databases, loaded once per test process.
const fs::path& example_databases() {
    static TempFolder folder;
    static const bool loaded = [] {
        for (const auto& [name, title] : {std::pair{"pbsn", "Pb-Sn example"}, std::pair{"pbsnbi", "Pb-Sn-Bi test system"}}) {
            const RunResult r = run_program(LOADER, {(EXAMPLES / (std::string(name) + ".loa")).string(), name, title},
                                            folder.path(), {}, "");
            EXPECT_EQ(r.status, 0) << r.out;
        }
        return true;
    }();
    (void)loaded;
    return folder.path();
}

/// The plot files of FOLDER that hold PostScript.
std::set<std::string> postscript_files(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("plot") && name != "plot_record.txt" && read_file(entry.path()).starts_with("%!PS-Adobe"))
            files.insert(name);
    }
    return files;
}

class ExamplePages : public ::testing::TestWithParam<Example> {};

/// A run folder as deep as a user's checkout may be, so that the stamps
/// name files with long paths (the layouts must hold them).
const fs::path RUN_FOLDER = "a-user-s-checkout-of-the-package/build-with-a-long-name/examples";

TEST_P(ExamplePages, EveryPageIsLaidOutRightAndRendersWithInk) {
    const Example& example = GetParam();
    TempFolder scratch;
    const struct {
        fs::path folder;
        const fs::path& path() const { return folder; }
    } cwd{scratch.path() / RUN_FOLDER};
    fs::create_directories(cwd.path());
    for (const auto& entry : fs::directory_iterator(EXAMPLES))
        if (entry.path().extension() != ".mac" || entry.path().filename() == example.macro ||
            entry.path().filename() == EXPERIMENTS_MACRO)
            fs::copy_file(entry.path(), cwd.path() / entry.path().filename());
    // The database list names the databases relative to the run's folder:
    // a line holds 80 characters, wherever the temporary folder lies.
    const auto list_databases = [&](const fs::path& folder) {
        const fs::path databases = fs::relative(example_databases(), folder);
        write_file(folder / "kvconfig.txt",
                   (databases / "pbsn").string() + "\n" + (databases / "pbsnbi").string() + "\n");
    };
    if (example.databases) list_databases(cwd.path());
    // The run begins as if an earlier drawing had left a large character
    // size in force, and at a fixed clock; every page keeps its sizes.
    const fs::path again = scratch.path() / "again" / RUN_FOLDER;
    fs::create_directories(again);
    fs::copy(cwd.path(), again, fs::copy_options::recursive);
    if (example.databases) list_databases(again);
    const RunResult run = run_program(RECORDING_PROGRAM, {example.macro}, cwd.path(),
                                      {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, example.keyboard, 120);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.out;
    const RunResult rerun = run_program(
        RECORDING_PROGRAM, {example.macro}, again,
        {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}, {"KALVOR_PLOT_RECORD_SIZE", "2.5"}}, example.keyboard, 120);
    ASSERT_FALSE(rerun.timed_out);
    EXPECT_EQ(rerun.status, 0) << rerun.out;

    const std::vector<kv::test::RecordedPage> pages =
        kv::test::record_pages(kv::test::parse_record(lines_of(read_file(cwd.path() / "plot_record.txt"))));
    const std::vector<kv::test::RecordedPage> pages_again =
        kv::test::record_pages(kv::test::parse_record(lines_of(read_file(again / "plot_record.txt"))));
    ASSERT_EQ(pages_again.size(), pages.size());
    for (std::size_t k = 0; k < pages.size(); ++k) {
        std::string listed;
        for (const std::string& f : kv::test::leftover_size_faults(pages[k], pages_again[k])) listed += "\n  " + f;
        EXPECT_TRUE(listed.empty()) << "page " << k + 1 << " (" << pages[k].plot_file << "):" << listed;
    }
    const std::set<std::string> files = postscript_files(cwd.path());
    EXPECT_EQ(static_cast<int>(files.size()), example.plot_files);
    std::set<std::string> checked;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const kv::test::RecordedPage& page = pages[k];
        SCOPED_TRACE("page " + std::to_string(k + 1) + " (" + page.plot_file + ")");
        const std::vector<std::string> faults = kv::test::layout_faults(page);
        std::string listed;
        for (const std::string& f : faults) listed += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << listed;
        const std::string file = fs::path(page.plot_file).filename().string();
        if (!files.contains(file)) continue;
        checked.insert(file);
        const std::string postscript = read_file(cwd.path() / file);
        const bool eps = postscript.starts_with("%!PS-Adobe-3.0 EPSF");
        std::string wrong;
        for (const std::string& f : kv::test::orientation_faults(postscript)) wrong += "\n  orientation: " + f;
        const auto styles = kv::test::postscript_line_styles(postscript);
        const auto fine_styles = kv::test::postscript_line_styles(postscript, 'F');
        for (const std::string& f : kv::test::series_faults(page, styles, false, fine_styles)) wrong += "\n  series: " + f;
        for (const std::string& f : kv::test::mesh_faults(page, styles, fine_styles)) wrong += "\n  mesh: " + f;
        EXPECT_TRUE(wrong.empty()) << file << ":" << wrong;
        const kv::test::RenderedPage image =
            eps ? kv::test::render_plot_file(cwd.path() / file, cwd.path() / "page.ppm", 710, 548)
                : kv::test::render_plot_file(cwd.path() / file, cwd.path() / "page.ppm", kv::test::A4_PAGE_WIDTH,
                                             kv::test::A4_PAGE_HEIGHT);
        EXPECT_GT(image.width, 0) << "Ghostscript could not render " << file;
        EXPECT_TRUE(image.any_ink()) << file << " renders blank";
    }
    // Every plot file is a page of the record.
    EXPECT_EQ(checked, files);
}

INSTANTIATE_TEST_SUITE_P(BundledExamples, ExamplePages, ::testing::ValuesIn(EXAMPLES_TABLE),
                         [](const ::testing::TestParamInfo<Example>& info) {
                             // pbsn_gibbs_surfaces.mac: PbsnGibbsSurfaces
                             std::string name;
                             bool upper = true;
                             for (const char c : fs::path(info.param.macro).stem().string()) {
                                 if (c == '_') {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 upper = false;
                             }
                             return name;
                         });

// A new example macro is checked too: the table names every macro of the
// examples folder but the experiments file.
TEST(ExamplePages, TheTableNamesEveryBundledMacro) {
    std::set<std::string> bundled, listed;
    for (const auto& entry : fs::directory_iterator(EXAMPLES))
        if (entry.path().extension() == ".mac" && entry.path().filename() != EXPERIMENTS_MACRO)
            bundled.insert(entry.path().filename().string());
    for (const Example& e : EXAMPLES_TABLE) listed.insert(e.macro);
    EXPECT_EQ(listed, bundled);
}

}  // namespace
