// What the tests of the bundled macros share: the console program run on a
// macro in a fresh folder with the example database, and the EPS pages it
// leaves there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "programs/program_runner.h"

namespace bundled {

using namespace kvtest;
namespace fs = std::filesystem;

inline const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
inline const std::string LOADER = std::string(KV_BIN_DIR) + "/kv_load_database";
inline const std::string SHIPPED_PREFIX = std::string(KV_BIN_DIR) + "/";
inline const fs::path EXAMPLES = fs::path(KV_TEST_DATA) / "../../../data/examples";

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Runs the macro NAME (a bundled one unless CWD holds it) in CWD, as the start-up macro or (TYPED)
/// its lines at the keyboard, with the example database (loaded at the first run in CWD); the
/// program's output. DEFINES: the macro defines and saves a system; STATUS: the exit status expected.
inline std::string run_macro(const TempFolder& cwd, const std::string& name, bool typed = false, bool defines = true,
                             int status = 0) {
    if (!fs::exists(cwd.path() / "kvconfig.txt")) {
        const RunResult loaded =
            run_program(LOADER, {(EXAMPLES / "pbsn.loa").string(), "pbsn", "Pb-Sn example"}, cwd.path(), {}, "");
        EXPECT_EQ(loaded.status, 0) << loaded.out;
        write_file(cwd.path() / "kvconfig.txt", "pbsn\n");
    }
    if (!fs::exists(cwd.path() / name)) fs::copy_file(EXAMPLES / name, cwd.path() / name);
    const std::vector<std::string> arguments = typed ? std::vector<std::string>{} : std::vector<std::string>{name};
    const std::string keyboard = typed ? read_file(cwd.path() / name) : std::string();
    const RunResult run = run_program(KALVOR_CMD, arguments, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, keyboard);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, status) << run.out;
    if (defines) {
        EXPECT_TRUE(contains(run.out, "GOOD DATAFILE CREATED")) << run.out;
    }
    EXPECT_FALSE(contains(run.out, "READM2: the")) << run.out;
    EXPECT_FALSE(contains(run.out, "SGMCC0: the")) << run.out;
    return run.out;
}


/// The point in the EPS file at which the text TEXT is drawn (points from the
/// lower left, 540 a device unit); (-1, -1) when it is not there.
inline std::pair<double, double> text_point(const std::string& eps, const std::string& text) {
    const std::size_t at = eps.find("[ [(" + text + ") ");
    if (at == std::string::npos) return {-1.0, -1.0};
    const std::size_t from = eps.rfind("gsave ", at);
    std::istringstream in(eps.substr(from + 6));
    double x = 0.0, y = 0.0;
    in >> x >> y;
    return {x, y};
}

/// The plot files of CWD that hold an EPS page.
inline std::vector<fs::path> eps_pages(const TempFolder& cwd) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(cwd.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("plot") && read_file(entry.path()).starts_with("%!PS-Adobe-3.0 EPSF-3.0"))
            pages.push_back(entry.path());
    }
    return pages;
}

/// The PostScript and EPS plot files of FOLDER in the order they were made:
/// plot<date><time>.out, then "_2", "_3", ... of the same second.
inline std::vector<fs::path> plot_files_in(const fs::path& folder) {
    std::vector<std::pair<std::pair<std::string, int>, fs::path>> found;
    const std::regex name(R"(^plot([0-9]+)(?:_([0-9]+))?\.out$)");
    for (const auto& f : fs::directory_iterator(folder)) {
        const std::string file = f.path().filename().string();
        std::smatch m;
        if (!std::regex_match(file, m, name) || !contains(read_file(f.path()), "%!PS-Adobe")) continue;
        found.push_back({{m[1], m[2].matched ? std::stoi(std::string(m[2])) : 1}, f.path()});
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> plots;
    for (const auto& f : found) plots.push_back(f.second);
    return plots;
}

/// The plot files of CWD in the order they were made (plot_files_in).
inline std::vector<fs::path> plot_files(const TempFolder& cwd) { return plot_files_in(cwd.path()); }

}  // namespace bundled
