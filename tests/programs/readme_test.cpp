// The README followed as a newcomer follows it: every command of its code
// blocks and of its table of examples run in a fresh copy of the checkout
// (the build reused), in the README's order and in the reverse order, the
// database list it writes followed by the no-argument run; the
// pictures of docs/gallery/ checked against the pages their examples draw
// now; the bundled macros without their data files; the user guide against
// the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "programs/bundled_macro_support.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = fs::canonical(fs::path(KV_TEST_DATA) / "../../..");

using bundled::contains;

/// TEXT with every run of blanks made one blank and the ends trimmed.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

/// One instruction of the README: the commands of a code block, or the
/// command of a line of the table of examples; EXPECTED, the lines of the
/// text block that follows it (what it prints); FILES, the files the table
/// says it writes.
struct Instruction {
    std::vector<std::string> commands;
    std::vector<std::string> expected;
    std::vector<std::string> files;
};

/// Time allowed to one instruction (the assessment example takes the longest).
constexpr int COMMAND_TIMEOUT_SECONDS = 600;

/// The command that runs every test: it runs this test, so it is not run here.
const std::string TEST_COMMAND = "bash scripts/test.sh";

/// The instructions of README.md in their order, and the Python block.
struct Readme {
    std::vector<Instruction> instructions;
    std::vector<std::string> python;
    /// The line above the Python block, and the index of the instruction after it.
    std::string python_intro;
    std::size_t python_run = 0;
    std::size_t line_count = 0;
    bool test_command_seen = false;
};

std::vector<std::string> backticked(const std::string& cell) {
    std::vector<std::string> items;
    const std::regex item("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), item), end; it != end; ++it) items.push_back((*it)[1]);
    return items;
}

Readme read_readme(const fs::path& file) {
    Readme r;
    const std::vector<std::string> lines = lines_of(read_file(file));
    r.line_count = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("```") && line.size() > 3) {
            const std::string lang = line.substr(3);
            std::vector<std::string> body;
            for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) body.push_back(lines[i]);
            if (lang == "sh") {
                Instruction step;
                for (const std::string& c : body) {
                    if (c == TEST_COMMAND) r.test_command_seen = true;
                    else if (!c.empty()) step.commands.push_back(c);
                }
                if (!step.commands.empty()) r.instructions.push_back(step);
            } else if (lang == "text") {
                EXPECT_FALSE(r.instructions.empty()) << "a text block before any command";
                if (!r.instructions.empty()) r.instructions.back().expected = body;
            } else if (lang == "python") {
                r.python = body;
                for (std::size_t k = i - body.size() - 1; k-- > 0 && r.python_intro.empty();)
                    if (!lines[k].empty()) r.python_intro = lines[k];
                r.python_run = r.instructions.size();
            } else {
                ADD_FAILURE() << "a code block of an unknown kind: " << line;
            }
            continue;
        }
        if (line.starts_with("| `")) {
            std::vector<std::string> cells;
            std::string cell;
            for (const char c : line.substr(1)) {
                if (c == '|') {
                    cells.push_back(cell);
                    cell.clear();
                } else {
                    cell += c;
                }
            }
            if (cells.size() < 3) continue;
            const std::vector<std::string> command = backticked(cells[0]);
            if (command.size() != 1) continue;
            Instruction step;
            step.commands = command;
            step.files = backticked(cells[2]);
            r.instructions.push_back(step);
        }
    }
    return r;
}

/// The file that the line above the Python block names (examples/NAME.py); empty for none.
std::string python_file(const Readme& readme) {
    static const std::regex file(R"(`(examples/[a-z_]+\.py)`)");
    std::smatch m;
    return std::regex_search(readme.python_intro, m, file) ? std::string(m[1]) : std::string();
}

/// The macro NAME that a command "bash scripts/run.sh data/examples/NAME.mac" runs; empty for others.
std::string example_of(const std::string& command) {
    static const std::regex run(R"(^bash scripts/run\.sh data/examples/([a-z_]+)\.mac$)");
    std::smatch m;
    return std::regex_match(command, m, run) ? std::string(m[1]) : std::string();
}

/// A copy of the checkout's README, data, scripts, examples, docs and test
/// data files in a fresh folder, with the programs and the library of this
/// build linked into its build/ file by file (so a script that removes a file
/// there removes only the link).
class FreshCheckout {
public:
    FreshCheckout() {
        for (const char* part : {"README.md", "data", "scripts", "examples", "docs", "include"})
            fs::copy(SOURCE / part, root() / part, fs::copy_options::recursive);
        fs::create_directories(root() / "tests/database/data");
        fs::copy(SOURCE / "tests/database/data/tdb", root() / "tests/database/data/tdb", fs::copy_options::recursive);
        link_files(KV_BIN_DIR, root() / "build/bin");
        link_files(KV_LIB_DIR, root() / "build/lib");
    }
    fs::path root() const { return folder_.path(); }

    /// Runs COMMANDS with /bin/sh in the copy, stopping at the first that fails.
    RunResult run(const std::vector<std::string>& commands, EnvChanges env = {}) const {
        std::string script = "set -e\n";
        for (const std::string& c : commands) script += c + "\n";
        env["KV_SKIP_BUILD"] = "1";
        // The README's commands and the gallery's pages are those of the
        // default settings, also in a run of the tests without the warm step.
        env["KALVOR_WARM_STEP"] = std::nullopt;
        return run_program("/bin/sh", {"-c", script}, root(), env, "", COMMAND_TIMEOUT_SECONDS);
    }

private:
    static void link_files(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            fs::create_symlink(entry.path(), to / entry.path().filename());
    }
    TempFolder folder_;
};

/// The texts in double quotes of the comment lines of MACRO that hold "ERROR":
/// the error lines its run announces.
std::vector<std::string> announced_errors(const fs::path& macro) {
    std::vector<std::string> texts;
    const std::regex quoted("\"([^\"]*ERROR[^\"]*)\"");
    for (const std::string& line : lines_of(read_file(macro))) {
        if (!line.starts_with(";")) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it)
            texts.push_back((*it)[1]);
    }
    return texts;
}

/// The lines of OUTPUT with the word ERROR that no announced text covers.
std::vector<std::string> unannounced_errors(const std::string& output, const std::vector<std::string>& announced) {
    std::vector<std::string> left;
    const std::regex word(R"(\bERROR\b)");
    for (const std::string& line : lines_of(output)) {
        if (!std::regex_search(line, word)) continue;
        const bool covered = std::any_of(announced.begin(), announced.end(),
                                         [&](const std::string& a) { return contains(squeezed(line), squeezed(a)); });
        if (!covered) left.push_back(line);
    }
    return left;
}

/// A text piece's measured width (the last number of "[(text) font size
/// rise underline width]") replaced by "w" in the pieces whose text holds
/// PLACEHOLDER: their width follows the stamp or folder they stood for.
std::string without_widths_of(const std::string& eps, const std::string& placeholder) {
    return std::regex_replace(
        eps, std::regex(R"((\[\((?:\\.|[^()\\])*))" + placeholder + R"(((?:\\.|[^()\\])*\)[^\]]*) [0-9.]+\])"),
        "$1" + placeholder + "$2 w]");
}

/// An EPS page with its date and time stamps and the gallery's run folder
/// (/tmp/kalvor_XXXXXX) replaced by fixed texts, and the widths of the texts
/// that held them.
std::string without_stamps(const std::string& eps) {
    std::string s = std::regex_replace(eps, std::regex(R"([0-9]{2}:[0-9]{2}:[0-9]{2})"), "hh:mm:ss");
    s = std::regex_replace(s, std::regex(R"([0-9]{2}-[A-Z]{3}-[0-9]{4})"), "dd-MMM-yyyy");
    s = std::regex_replace(s, std::regex(R"(/tmp/kalvor_[A-Za-z0-9]{6})"), "<runs>");
    s = std::regex_replace(s, std::regex(R"(\.\.\./kalvor_[A-Za-z0-9]{6})"), ".../<runs>");
    for (const char* placeholder : {"<runs>", "dd-MMM-yyyy"}) s = without_widths_of(s, placeholder);
    return s;
}

/// An EPS page's drawing: every text string emptied (they name the folder of
/// the run) and the measured widths of the texts left out.
std::string drawing_of(const std::string& eps) {
    const std::string s = std::regex_replace(eps, std::regex(R"(\((\\.|[^()\\])*\))"), "()");
    return std::regex_replace(s, std::regex(R"((\[\(\)[^\]]*) [0-9.]+\])"), "$1 w]");
}

/// The first line where A and B differ, for a failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    const std::vector<std::string> la = lines_of(a), lb = lines_of(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<end>", y = i < lb.size() ? lb[i] : "<end>";
        if (x != y) return "line " + std::to_string(i + 1) + ": now \"" + x + "\", kept \"" + y + "\"";
    }
    return "none";
}

/// The gallery's entries: example name and page number (from 1).
std::vector<std::pair<std::string, int>> gallery_entries(const fs::path& docs) {
    std::vector<std::pair<std::string, int>> entries;
    for (const std::string& line : lines_of(read_file(docs / "gallery/pages.txt"))) {
        if (line.empty() || line.starts_with("#")) continue;
        std::istringstream in(line);
        std::string name;
        int page = 0;
        in >> name >> page;
        entries.push_back({name, page});
    }
    return entries;
}

/// Runs the README's instructions in the order given (or REVERSED) in a
/// fresh copy: each exits 0, prints what the README says it prints, writes
/// the files the table names, announces every ERROR line it shows, and each
/// picture command renders the page of its own example.
void follow_readme(bool reversed) {
    FreshCheckout checkout;
    Readme readme = read_readme(checkout.root() / "README.md");
    ASSERT_TRUE(readme.test_command_seen) << "the README shows no test command";
    ASSERT_TRUE(std::any_of(readme.instructions.begin(), readme.instructions.end(), [](const Instruction& step) {
        return std::any_of(step.commands.begin(), step.commands.end(),
                           [](const std::string& c) { return contains(c, "> kvconfig.txt"); });
    })) << "the README lists no database of its own";
    ASSERT_GE(readme.instructions.size(), 20u);
    // The Python block pasted into the file the README says it is from, which
    // the commands below it run.
    ASSERT_FALSE(python_file(readme).empty()) << readme.python_intro;
    std::string pasted;
    for (const std::string& line : readme.python) pasted += line + "\n";
    write_file(checkout.root() / python_file(readme), pasted);
    if (reversed) std::reverse(readme.instructions.begin(), readme.instructions.end());
    const std::regex picture(R"(-sOutputFile=(\S+\.png) (build/runs/([a-z_]+)/plot\*\.out)$)");
    for (const Instruction& step : readme.instructions) {
        SCOPED_TRACE(step.commands.front());
        const RunResult r = checkout.run(step.commands);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string out = squeezed(r.out);
        for (const std::string& line : step.expected) {
            if (!squeezed(line).empty()) {
                EXPECT_TRUE(contains(out, squeezed(line))) << line << "\n" << r.out;
            }
        }
        // A database list written where the program runs takes the place of
        // the bundled one: the no-argument run there still offers the
        // bundled databases beside the ones the list adds.
        if (std::any_of(step.commands.begin(), step.commands.end(),
                        [](const std::string& c) { return contains(c, "> kvconfig.txt"); })) {
            const RunResult menu = checkout.run({"printf 'Utilities\\nStatus\\nReturn\\nExit\\n' | bash scripts/run.sh"});
            ASSERT_EQ(menu.status, 0) << menu.out;
            for (const char* database : {"\n PBSN ", "\n PBSNBI ", "\n PBSNX "})
                EXPECT_TRUE(contains(menu.out, database)) << database << "\n" << menu.out;
            EXPECT_TRUE(contains(menu.out, "3 Databases are available")) << menu.out;
        }
        for (const std::string& command : step.commands) {
            const std::string name = example_of(command);
            if (!name.empty()) {
                const fs::path macro = checkout.root() / "data/examples" / (name + ".mac");
                EXPECT_EQ(unannounced_errors(r.out, announced_errors(macro)), std::vector<std::string>{}) << r.out;
                const fs::path folder = checkout.root() / "build/runs" / name;
                for (const std::string& file : step.files) {
                    if (file == "plot*.out") {
                        EXPECT_FALSE(bundled::plot_files_in(folder).empty()) << name;
                    } else {
                        EXPECT_TRUE(fs::exists(folder / file)) << name << ": " << file;
                    }
                }
            }
            std::smatch m;
            if (std::regex_search(command, m, picture)) {
                const std::string example = m[3];
                const std::vector<fs::path> pages = bundled::plot_files_in(checkout.root() / "build/runs" / example);
                ASSERT_EQ(pages.size(), 1u) << "the picture command names one page";
                EXPECT_GT(fs::file_size(checkout.root() / std::string(m[1])), 1000u);
                const std::string kept = read_file(checkout.root() / "docs/gallery" / (example + ".eps"));
                EXPECT_EQ(drawing_of(read_file(pages.front())), drawing_of(kept))
                    << "the picture is not the page of " << example << ": "
                    << first_difference(drawing_of(read_file(pages.front())), drawing_of(kept));
            }
        }
    }
}

}  // namespace

TEST(Readme, EveryCommandRunsAsWrittenInItsOrder) { follow_readme(false); }

TEST(Readme, EveryCommandRunsAsWrittenInTheReverseOrder) { follow_readme(true); }

// The README stays short, runs every bundled macro (pbsn_experiments.mac
// is the assessment's experiment file, read by pbsn_assess.mac), links a
// picture of the gallery for each example the gallery holds, and its
// Python lines are those of the example that the library's tests run.
TEST(Readme, ItIsShortAndCoversEveryExample) {
    const Readme readme = read_readme(SOURCE / "README.md");
    EXPECT_LT(readme.line_count, 200u);
    std::vector<std::string> run;
    for (const Instruction& step : readme.instructions)
        for (const std::string& c : step.commands)
            if (!example_of(c).empty()) run.push_back(example_of(c));
    for (const auto& entry : fs::directory_iterator(SOURCE / "data/examples")) {
        if (entry.path().extension() != ".mac" || entry.path().filename() == "pbsn_experiments.mac") continue;
        const std::string name = entry.path().stem().string();
        EXPECT_NE(std::find(run.begin(), run.end(), name), run.end()) << name << " is not run by the README";
    }
    const std::string text = read_file(SOURCE / "README.md");
    for (const auto& [name, page] : gallery_entries(SOURCE / "docs"))
        EXPECT_TRUE(contains(text, "docs/gallery/" + name + ".png")) << name;
    ASSERT_FALSE(readme.python.empty());
    // The line above the Python block names its file and the two commands below that run it.
    EXPECT_EQ(python_file(readme), "examples/pbsn_equilibrium.py") << readme.python_intro;
    EXPECT_TRUE(contains(readme.python_intro, "run by the two commands below")) << readme.python_intro;
    ASSERT_LT(readme.python_run, readme.instructions.size());
    const std::vector<std::string>& below = readme.instructions[readme.python_run].commands;
    ASSERT_EQ(below.size(), 2u);
    EXPECT_TRUE(below[1].starts_with("python3 examples/pbsn_equilibrium.py ")) << below[1];
    const std::vector<std::string> example = lines_of(read_file(SOURCE / "examples/pbsn_equilibrium.py"));
    for (const std::string& line : readme.python)
        EXPECT_NE(std::find(example.begin(), example.end(), line), example.end()) << line;
}

// Each picture of docs/gallery/ is the current rendering of its example's
// page: scripts/gallery.sh, run in a fresh copy, draws every page again,
// and each is the page kept beside the picture up to its date and time
// stamps and the name of its run folder; the kept pictures are small PNG
// files. After a change of a drawing, `bash scripts/gallery.sh` renders them
// again.
TEST(Gallery, EveryPictureIsTheCurrentPageOfItsExample) {
    FreshCheckout checkout;
    const auto entries = gallery_entries(SOURCE / "docs");
    ASSERT_GE(entries.size(), 15u);
    const RunResult r = checkout.run({"bash scripts/gallery.sh"});
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const auto& [name, page] : entries) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(contains(r.out, "docs/gallery/" + name + ".png (page " + std::to_string(page) + " ")) << r.out;
        const fs::path kept = SOURCE / "docs/gallery" / (name + ".eps");
        const fs::path picture = SOURCE / "docs/gallery" / (name + ".png");
        ASSERT_TRUE(fs::exists(kept));
        const std::string now = without_stamps(read_file(checkout.root() / "docs/gallery" / (name + ".eps")));
        const std::string before = without_stamps(read_file(kept));
        EXPECT_EQ(now, before) << "run bash scripts/gallery.sh: " << first_difference(now, before);
        ASSERT_TRUE(fs::exists(picture));
        EXPECT_LT(fs::file_size(picture), 100000u);
        EXPECT_TRUE(read_file(picture).starts_with("\x89PNG"));
    }
    for (const auto& file : fs::directory_iterator(SOURCE / "docs/gallery")) {
        const std::string stem = file.path().stem().string();
        const bool listed = std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == stem; });
        EXPECT_TRUE(listed || file.path().filename() == "pages.txt") << file.path() << " is no page of the gallery";
    }
}

// A bundled macro whose data file is missing ends with status 1 and says
// why (the binary replot, which draws nothing then, by its status alone);
// so does a macro that names a macro file that is not there.
TEST(Readme, AMacroWithoutItsDataFileEndsWithStatusOne) {
    struct Case {
        const char* macro;
        const char* data_file;
        const char* message;
    };
    const Case cases[] = {
        {"melting", "melting.cp", "THE INPUT FILE DOES NOT EXIST OR CANNOT BE OPENED"},
        {"cp_plot", "solid.una", "THE INPUT FILE DOES NOT EXIST OR CANNOT BE OPENED"},
        {"fit_cp", "t.fap", "CANNOT BE OPENED"},
        {"abc_liquidus", "abc_eutectic.mpi", "CANNOT BE OPENED"},
        {"tables_plot", "tables.loa", "CANNOT BE OPENED"},
        {"pbsn_replot", "lens.nbr", ""},
        {"pbsn_assess", "pbsn_experiments.mac", "THE EXPERIMENT FILE pbsn_experiments.mac CANNOT BE OPENED"},
    };
    FreshCheckout checkout;
    for (const Case& c : cases) fs::remove(checkout.root() / "data/examples" / c.data_file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const RunResult r = checkout.run({std::string("bash scripts/run.sh data/examples/") + c.macro + ".mac"});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, std::string("run.sh: ") + c.macro + ".mac ended with status 1")) << r.out;
    }
    fs::create_directories(checkout.root() / "mine");
    write_file(checkout.root() / "mine/outer.mac", "'inner.mac'\nExit\n");
    const RunResult r = checkout.run({"bash scripts/run.sh mine/outer.mac"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "MACRO FILE CANNOT BE OPENED")) << r.out;
    EXPECT_TRUE(fs::exists(checkout.root() / "build/runs/outer/kv1.log"));
}

namespace {

/// Configures the build tree TREE as the script SCRIPT of the checkout does,
/// building nothing; the targets the script would build.
std::vector<std::string> configure_as(const std::string& script, const fs::path& tree) {
    const RunResult r = run_program("/bin/bash", {(SOURCE / "scripts" / script).string()}, SOURCE,
                                    {{"KV_CONFIGURE_ONLY", "1"}, {"KV_BUILD_DIR", tree.string()}}, "", 300);
    EXPECT_EQ(r.status, 0) << script << ":\n" << r.out;
    std::vector<std::string> targets;
    for (const std::string& line : lines_of(r.out)) {
        if (!line.starts_with("targets: ")) continue;
        std::istringstream in(line.substr(9));
        for (std::string t; in >> t;) targets.push_back(t);
    }
    EXPECT_FALSE(targets.empty()) << script << ":\n" << r.out;
    return targets;
}

/// Every command that building TARGETS in TREE runs, in ninja's order.
std::string commands_of(const fs::path& tree, const std::vector<std::string>& targets) {
    std::vector<std::string> args{"ninja", "-C", tree.string(), "-t", "commands"};
    args.insert(args.end(), targets.begin(), targets.end());
    const RunResult r = run_program("/usr/bin/env", args, SOURCE, {}, "", 120);
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}

}  // namespace

// The README's two commands share one build: configured as scripts/run.sh
// configures and then as scripts/test.sh does, one scratch tree runs the same
// command for every step of either's targets, so neither rebuilds what the
// other built; what run.sh builds compiles nothing of the tests or the
// benchmarks, and test.sh builds all of it and the tests.
TEST(Readme, TheRunAndTestCommandsBuildInOneConfiguration) {
    TempFolder scratch;
    const fs::path tree = scratch.path() / "build";
    const std::vector<std::string> run_targets = configure_as("run.sh", tree);
    const std::vector<std::string> test_targets = configure_as("test.sh", tree);
    std::vector<std::string> both = run_targets;
    both.insert(both.end(), test_targets.begin(), test_targets.end());
    const std::string as_test = commands_of(tree, both);
    const std::string run_builds = commands_of(tree, run_targets);
    const std::string test_builds = commands_of(tree, test_targets);
    configure_as("run.sh", tree);
    const std::string as_run = commands_of(tree, both);
    EXPECT_TRUE(as_run == as_test) << "the configurations differ at " << first_difference(as_run, as_test);

    ASSERT_TRUE(contains(run_builds, "/src/programs/kalvor_cmd_main.cpp"));
    for (const std::string& line : lines_of(run_builds))
        for (const char* folder : {"/tests/", "/bench/"})
            EXPECT_FALSE(contains(line, " -c " + SOURCE.string() + folder)) << "run.sh builds " << line;
    const std::vector<std::string> test_lines = lines_of(test_builds);
    for (const std::string& line : lines_of(run_builds))
        EXPECT_NE(std::find(test_lines.begin(), test_lines.end(), line), test_lines.end()) << "test.sh leaves out " << line;
    for (const char* source : {"/tests/programs/readme_test.cpp", "/tests/layers/layer_table_test.cpp",
                               "/tests/programs/c_caller/pbsn_caller.c", "-DKV_CRASH_TEST_PROGRAM"})
        EXPECT_TRUE(contains(test_builds, source)) << source;
}

// docs/user-guide.md holds a section for every item of the main menu.
TEST(UserGuide, HoldsEveryModuleOfTheMainMenu) {
    const std::string guide = read_file(SOURCE / "docs/user-guide.md");
    const std::vector<std::string> menu = lines_of(read_file(SOURCE / "data/prefix/menu01"));
    ASSERT_GT(menu.size(), 4u);
    std::istringstream counts(menu[3]);
    int entries = 0;
    counts >> entries;
    ASSERT_GE(entries, 14);
    for (int k = 0; k < entries; ++k) {
        std::istringstream in(menu[4 + k]);
        std::string item;
        in >> item;
        EXPECT_TRUE(contains(guide, "\n## " + item + "\n")) << item;
    }
}
