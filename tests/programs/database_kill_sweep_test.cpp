// The loader tool killed before each of its file changes, as a user's kill
// or a crash would stop it (the file layer's test seam, KV_TEST_FILE_FAULT,
// which only the crash tests' build of the tool reads: built with the tests
// unless the CMake option KV_CRASH_TESTS is off; skipped without it):
// after every stop the database opens, the index look-up the search uses
// finds every dataset the index lists with the values loaded before, the
// alias file passes its hash check, and running the same load again gives
// the result of a load that was never stopped. The children run side by
// side, in a memory folder where there is one (a kill, unlike a power loss,
// needs no disk).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/file_hash.h"
#include "database/index_search.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string TOOL = std::string(KV_BIN_DIR) + "/kv_load_database_crash_test";
/// Children run at once.
constexpr int PARALLEL_RUNS = 8;

struct Dataset {
    std::string name;  // as the index holds it (aliases put back)
    double value;
};

std::string unary(const std::string& name, double value) {
    const std::string v = std::to_string(value);
    return name + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 " + v + " 1 TEST\n 1\n " + v + "\n 3000.0\n 0\n";
}

/// A load file and the datasets it holds, in load order.
struct LoadFile {
    std::string text;
    std::vector<Dataset> datasets;
    void add(const std::string& name, double value, const std::string& written = "") {
        text += unary((written.empty() ? name : written) + "<C>", value);
        datasets.push_back({name, value});
    }
};

const std::vector<std::string> ELEMENTS = {"Al", "Co", "Cr", "Cu", "Fe", "Mg", "Mn", "Mo",
                                           "Nb", "Ni", "Si", "Ti", "Zn", "Zr", "Ca", "Ga"};

/// 240 compounds of two elements: enough for several daughter records.
LoadFile base_load() {
    LoadFile f;
    f.text = "ALIAS Cu2O CUPRITE\n";
    int k = 0;
    for (std::size_t i = 0; i < ELEMENTS.size() && k < 240; ++i)
        for (std::size_t j = i + 1; j < ELEMENTS.size() && k < 240; ++j)
            for (int s = 1; s <= 2 && k < 240; ++s, ++k)
                f.add(ELEMENTS[i] + ELEMENTS[j] + (s > 1 ? "2" : ""), 1000.0 + k);
    return f;
}

/// 31 datasets of keys in the first daughter records (it splits, and the
/// records after it move), with aliases and a made-up element among them.
LoadFile splitting_load() {
    LoadFile f;
    f.text = "ALIAS FeO WUSTITE\nELEMENT * Deuterium 0.0020141\n";
    int k = 0;
    for (int s = 3; s <= 4; ++s)
        for (std::size_t j = 1; j < ELEMENTS.size(); ++j, ++k) {
            f.add("Al" + ELEMENTS[j] + std::to_string(s), 5000.0 + k);
            if (k == 10) f.text += "ALIAS Fe2O3 HEMATITE\n";
        }
    f.add("FeO", 7.0, "WUSTITE");
    f.add("Fe2O3", 8.0, "HEMATITE");
    return f;
}

/// 30 datasets into a new database, with aliases and a made-up element.
LoadFile creating_load() {
    LoadFile f;
    f.text = "TITLE=Made by a swept load\nALIAS Cu2O CUPRITE\n";
    int k = 0;
    for (std::size_t i = 0; i < ELEMENTS.size() && k < 30; ++i)
        for (std::size_t j = i + 1; j < ELEMENTS.size() && k < 30; ++j, ++k) {
            f.add(ELEMENTS[i] + ELEMENTS[j] + "3", 300.0 + k);
            if (k == 15) f.text += "ELEMENT * Tritium 0.0030160\n";
        }
    f.add("Cu2O", 9.0, "CUPRITE");
    return f;
}

/// Starts the tool in FOLDER as a child (output thrown away), with the
/// fault FAULT ("" for none); its pid, -1 when it cannot be started.
pid_t start_tool(const fs::path& folder, const std::vector<std::string>& args, const std::string& fault) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("KV_TEST_FILE_FAULT=", 0) != 0) env.emplace_back(*e);
    if (!fault.empty()) env.push_back("KV_TEST_FILE_FAULT=" + fault);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies = args;
    std::vector<char*> argv{const_cast<char*>(TOOL.c_str())};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, TOOL.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// Runs one child per folder side by side; per folder, true when the child
/// was stopped by its fault (killed), false when it ran to its end.
std::vector<bool> run_all(const std::vector<fs::path>& folders, const std::vector<std::string>& args,
                          const std::vector<std::string>& faults) {
    std::vector<bool> stopped(folders.size(), false);
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    while (next < folders.size() || !running.empty()) {
        while (next < folders.size() && running.size() < PARALLEL_RUNS) {
            const pid_t pid = start_tool(folders[next], args, faults[next]);
            if (pid > 0) running[pid] = next;
            ++next;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) break;
        const auto it = running.find(done);
        if (it == running.end()) continue;
        stopped[it->second] = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        running.erase(it);
    }
    return stopped;
}

/// What a user finds in the database BASE of a folder.
struct Found {
    bool opened = false;
    std::vector<bool> present;        // per expected dataset
    std::vector<std::string> wrong;   // datasets found with other values
    int label_items = 0;              // entries the daughter records hold
    bool alias_sound = true;          // no alias file, or one that passes its check
    std::vector<std::string> alias_lines;
    std::vector<std::string> stray;   // files a finished load leaves none of
};

/// Opens BASE, looks every dataset up as the search does and reads its
/// values, counts the index entries and checks the alias file.
Found inspect(const fs::path& folder, const std::string& base, const std::vector<Dataset>& expected) {
    Found f;
    kv::close_all_databases();
    kv::reset_file_access_for_tests();
    kv::reset_command_state();
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.find(".journal") != std::string::npos || n.find(".tmp") != std::string::npos ||
            n.find(".kvnew") != std::string::npos)
            f.stray.push_back(n);
    }
    const std::string path = (folder / base).string();
    if (!fs::exists(path + ".inxx")) return f;
    std::int32_t failed = 0;
    kv::OPEN_DATABASE(path, failed, 0);
    if (failed != 0) return f;
    f.opened = true;
    const int db = kv::available_databases().DATABASE_COUNT;
    const kv::DATABASE_ENTRY& e = kv::available_databases().DB(db);
    static kv::INDEX_LOOKUP lookup;
    lookup = kv::INDEX_LOOKUP{};  // the master index of this folder's database is read anew
    kv::reset_equation_state();
    for (const Dataset& d : expected) {
        kv::set_equation_text(d.name + "<C>");
        kv::CHEKEQ();
        kv::PROCES();
        std::string key;
        int count = 0;
        kv::STOICHIOMETRY_TARGETS targets{};
        kv::substance_key(1, key, count, targets);
        kv::INDEX_REQUESTS r;
        r.DATABASE(1) = db;
        kv::COMPCT(1, key, count, targets, kv::LOOKUP_READ_NUMBERS, e.INDEX_UNIT, 0, r, lookup);
        const bool present = lookup.LEVEL == kv::LEVEL_MATCHED;
        f.present.push_back(present);
        if (!present) continue;
        std::int32_t record = r.DATA_NUMBERS(1, 1);
        const kv::DATASET_BUFFER& v = kv::dataset_buffer();
        if (kv::GGET(e.DATA_UNIT, record, r.DATA_NUMBERS(2, 1)) != kv::DATASET_OK || v.H2 != d.value ||
            v.SLOT(2, 1) != d.value)
            f.wrong.push_back(d.name);
    }
    for (int rec = 2; rec < e.FIRST_MASTER_RECORD; ++rec) {
        std::string text;
        kv::read_index_record(db, rec, text);
        f.label_items += static_cast<int>(std::count(text.begin(), text.end(), '<'));
    }
    kv::close_all_databases();
    const std::string alias = path + ".alsx";
    if (fs::exists(alias)) {
        std::int32_t status = 0;
        kv::FILE_CHECK_HASH_CODE(alias, status);
        f.alias_sound = status == kv::HASH_OK;
        f.alias_lines = lines_of(read_file(alias));
    }
    return f;
}

/// A folder in memory when the machine has one, else in the temporary folder.
fs::path sweep_root() {
    const fs::path memory = "/dev/shm";
    std::string templ = ((fs::is_directory(memory) ? memory : fs::temp_directory_path()) / "kv_sweep_XXXXXX").string();
    return ::mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
}

class KillSweep : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(TOOL)) GTEST_SKIP() << "the crash tests' loader is built with -DKV_CRASH_TESTS=ON";
        root_ = sweep_root();
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
        kv::close_all_databases();
        kv::reset_file_access_for_tests();
    }

    /// Sweeps a fault of KIND over every file change of loading LOAD into
    /// database "db" of a folder holding the files of TEMPLATE (empty: a new
    /// database). BEFORE: datasets already in it, which must never be lost.
    void sweep(const std::string& kind, const fs::path& template_folder, const LoadFile& load,
               const std::vector<Dataset>& before) {
        const std::vector<std::string> args = {"--duplicates=keep", "swept.loa", "db"};
        std::vector<Dataset> all = before;
        all.insert(all.end(), load.datasets.begin(), load.datasets.end());
        auto prepare = [&](const fs::path& folder) {
            fs::create_directories(folder);
            if (!template_folder.empty())
                for (const auto& e : fs::directory_iterator(template_folder)) fs::copy(e.path(), folder / e.path().filename());
            write_file(folder / "swept.loa", load.text);
        };

        // The load never stopped: the result every completed load must give.
        const fs::path reference = root_ / "reference";
        prepare(reference);
        ASSERT_EQ(run_all({reference}, args, {""}), std::vector<bool>{false});
        const Found want = inspect(reference, "db", all);
        ASSERT_TRUE(want.opened);
        ASSERT_EQ(std::count(want.present.begin(), want.present.end(), true), static_cast<long>(all.size()));
        ASSERT_TRUE(want.wrong.empty());
        ASSERT_TRUE(want.alias_sound);

        int stops = 0;
        bool ended = false;
        for (int first = 1; !ended; first += 4 * PARALLEL_RUNS) {
            std::vector<fs::path> folders;
            std::vector<std::string> faults;
            for (int n = first; n < first + 4 * PARALLEL_RUNS; ++n) {
                folders.push_back(root_ / ("n" + std::to_string(n)));
                faults.push_back(kind + ":" + std::to_string(n));
                prepare(folders.back());
            }
            const std::vector<bool> stopped = run_all(folders, args, faults);
            // The load is run again on a copy of the stopped folder, so that
            // the tool itself meets what the stop left (the open here rolls
            // an unfinished index change back).
            std::vector<fs::path> copies;
            for (const fs::path& folder : folders) {
                copies.push_back(folder.string() + "_again");
                fs::copy(folder, copies.back());
            }
            for (std::size_t i = 0; i < folders.size(); ++i) {
                const std::string at = kind + " before change " + faults[i].substr(kind.size() + 1);
                if (!stopped[i]) ended = true;
                else ++stops;
                const Found f = inspect(folders[i], "db", all);
                if (!f.opened) {
                    // Only a database not made yet may be missing.
                    EXPECT_TRUE(before.empty() && !fs::exists(folders[i] / "db.inxx")) << at;
                } else {
                    std::string lost;
                    for (std::size_t d = 0; d < before.size(); ++d)
                        if (!f.present[d]) lost += " " + all[d].name;
                    EXPECT_EQ(lost, "") << at << ": datasets of the database before the load lost";
                    // What was loaded is a start of the load, with its values.
                    const auto first_missing = std::find(f.present.begin(), f.present.end(), false);
                    EXPECT_EQ(std::find(first_missing, f.present.end(), true), f.present.end()) << at;
                    EXPECT_TRUE(f.wrong.empty()) << at << " " << f.wrong.front();
                    EXPECT_EQ(f.label_items, std::count(f.present.begin(), f.present.end(), true) + 1) << at;
                }
                // The alias file: as before the load, or with a start of its
                // new lines (after the hash line, which differs).
                EXPECT_TRUE(f.alias_sound) << at;
                if (f.alias_lines.empty()) {
                    EXPECT_FALSE(!template_folder.empty() && fs::exists(template_folder / "db.alsx")) << at;
                } else {
                    ASSERT_LE(f.alias_lines.size(), want.alias_lines.size()) << at;
                    EXPECT_TRUE(std::equal(f.alias_lines.begin() + 1, f.alias_lines.end(), want.alias_lines.begin() + 1))
                        << at;
                }
            }
            // The same load again, to its end.
            const std::vector<bool> again = run_all(copies, args, std::vector<std::string>(folders.size()));
            for (std::size_t i = 0; i < folders.size(); ++i) {
                const std::string at = kind + " before change " + faults[i].substr(kind.size() + 1) + ", loaded again";
                EXPECT_FALSE(again[i]) << at;
                const Found f = inspect(copies[i], "db", all);
                ASSERT_TRUE(f.opened) << at;
                EXPECT_EQ(f.present, want.present) << at;
                EXPECT_TRUE(f.wrong.empty()) << at;
                EXPECT_EQ(f.label_items, want.label_items) << at;
                EXPECT_EQ(f.alias_lines, want.alias_lines) << at;
                EXPECT_TRUE(f.stray.empty()) << at << " " << f.stray.front();
                std::error_code ec;
                fs::remove_all(folders[i], ec);
                fs::remove_all(copies[i], ec);
            }
            ASSERT_FALSE(HasFailure());
        }
        EXPECT_GT(stops, 100);  // every change of a load of many datasets
    }

    /// A folder holding database "db" loaded with BASE, never stopped.
    fs::path base_database(const LoadFile& base) {
        const fs::path folder = root_ / "base";
        fs::create_directories(folder);
        write_file(folder / "base.loa", base.text);
        EXPECT_EQ(run_all({folder}, {"base.loa", "db"}, {""}), std::vector<bool>{false});
        fs::remove(folder / "base.loa");
        return folder;
    }

    fs::path root_;
};

TEST_F(KillSweep, ALoadThatSplitsIndexRecordsAndAddsAliases) {
    const LoadFile base = base_load();
    sweep("stop", base_database(base), splitting_load(), base.datasets);
}

TEST_F(KillSweep, TornWritesOfALoadThatSplitsIndexRecords) {
    const LoadFile base = base_load();
    sweep("tear", base_database(base), splitting_load(), base.datasets);
}

TEST_F(KillSweep, CreatingADatabaseAndLoadingIt) {
    sweep("stop", fs::path(), creating_load(), {});
}

}  // namespace
