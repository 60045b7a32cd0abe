// The end of the console program: a run that ends by Exit, at the end of
// its input or after a failing macro leaves its files whole on the disk,
// the same files whichever way it ended. The plot file of the drawn page
// stays open to the end (the next page's file is opened beside it), so it
// reaches the disk only through the end of the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "programs/bundled_macro_support.h"

namespace {

using namespace bundled;

/// TEXT with what differs between two runs of the same macro masked: the
/// run's folder (a page's line that names it, whose width is the name's,
/// whole), time stamps, dates and times.
std::string masked(std::string text, const fs::path& folder) {
    for (std::size_t at; (at = text.find(folder.string())) != std::string::npos;)
        text.replace(at, folder.string().size(), "FOLDER");
    const std::string name = folder.filename().string();
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "FOLDER");
    text = std::regex_replace(text, std::regex(R"(\[ \[\([^\n]*FOLDER[^\n]*)"), "NAMED");
    text = std::regex_replace(text, std::regex(R"(\d{14})"), "STAMP");
    text = std::regex_replace(text, std::regex(R"(\d\d:\d\d:\d\d)"), "TIME");
    return std::regex_replace(text, std::regex(R"(\d\d-[A-Z]{3}-\d{4}|\d{4}-\d\d-\d\d)"), "DATE");
}

/// The plot files of the run in CWD, by name (the page's first, then the
/// next page's "_2").
std::vector<fs::path> plot_files(const fs::path& cwd) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(cwd)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("plot", 0) == 0 && entry.path().extension() == ".out") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

struct Ending {
    const char* name;
    const char* after_compute;  // lines put after the map's Compute command
    bool exit_line;             // the macro keeps its Exit
    int status;
    const char* last_log_line;
    std::size_t plot_files;  // an Exit removes the next page's unused file; the end of input leaves it
};

TEST(ProcessEnd, EveryEndingLeavesTheSameWholeFiles) {
    const Ending endings[] = {
        {"Exit", "", true, 0, "KALVOR terminates normally", 1},
        {"end of input", "", false, 1, "KALVOR terminates at end of file", 2},
        {"failing macro", "No_Such_Word\n", true, 1, "KALVOR terminates at end of file", 2},
    };
    const std::vector<std::string> results = {"pbsn_binary.mpi", "pbsn_binary.mpr", "pbsn_binary1.nbr",
                                              "pbsn_binary1.inv", "count.rep", "kalvor.count"};
    std::vector<std::string> first_run;  // the files of the Exit's run, masked; the page last
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        TempFolder cwd;
        std::string macro;
        for (const std::string& line : lines_of(read_file(EXAMPLES / "pbsn_binary.mac"))) {
            if (line == "Exit" && !e.exit_line) continue;
            macro += line + "\n";
            if (line.rfind("Compute ", 0) == 0) macro += e.after_compute;
        }
        write_file(cwd.path() / "run.mac", macro);
        run_macro(cwd, "run.mac", false, true, e.status);

        const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(std::regex_match(log.back(), std::regex(std::string(R"(^;\d{14} )") + e.last_log_line + "$")))
            << log.back();
        EXPECT_EQ(read_file(cwd.path() / "kalvor.count"), " 1 0 0 0 0 0 0 0 0 0\n");

        const std::vector<fs::path> plots = plot_files(cwd.path());
        ASSERT_EQ(plots.size(), e.plot_files);
        const std::string page = read_file(plots[0]);
        EXPECT_EQ(page.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
        ASSERT_GE(page.size(), 16u);
        EXPECT_EQ(page.substr(page.size() - 16), "%%Trailer\n%%EOF\n");
        if (plots.size() > 1) {
            EXPECT_EQ(fs::file_size(plots[1]), 0u);
        }

        std::vector<std::string> files;
        for (const std::string& name : results) files.push_back(masked(read_file(cwd.path() / name), cwd.path()));
        files.push_back(masked(page, cwd.path()));
        if (first_run.empty()) {
            first_run = files;
            continue;
        }
        for (std::size_t k = 0; k < files.size(); ++k)
            EXPECT_EQ(files[k], first_run[k]) << (k < results.size() ? results[k] : "the page");
    }
}

}  // namespace
