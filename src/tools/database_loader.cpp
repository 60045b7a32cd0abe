// Tool: loads a load file into a database of the current folder, creating
// the database when it does not exist yet.
//
//   kv_load_database [--duplicates=keep|replace] [--access-word-file=FILE]
//                    LOAD_FILE NAME [TITLE]
//
// NAME is the database's base path in the current folder (at most 15
// characters, no folder); the files are NAME.inxx and NAME.dbsx, and the
// alias file, when the load file defines aliases, NAME.alsx. The load file
// is checked first: when it cannot be read nothing is made.
//
// A dataset already present is kept (--duplicates=keep) or replaced
// (--duplicates=replace); with neither the question is asked when standard
// input is a terminal, else such a dataset is refused. The access word of a
// protected database is read from the first line of FILE, or asked for
// without echo when standard input is a terminal; it is never taken from
// the command line, shown or logged. A new database takes the word of FILE.
//
// The messages of refused datasets come from the menu file beside the tool;
// refused datasets are also listed in "kvload.err". The counts of datasets
// loaded, refused and kept are written at the end. Exit status 0 when at
// least one dataset loaded and none was refused, 1 otherwise, 2 for a
// command line that is not understood.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/index_tree.h"
#include "database/loader.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "platform/file_faults.h"

namespace {

constexpr const char* USAGE =
    "usage: kv_load_database [--duplicates=keep|replace] [--access-word-file=FILE] LOAD_FILE NAME [TITLE]\n";
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
/// Characters of a database name.
constexpr std::size_t NAME_WIDTH = 15;

struct Options {
    std::string duplicates;        // "", "keep" or "replace"
    std::string access_word_file;  // "" when none
    std::vector<std::string> operands;
};

void say_error(const std::string& text) { std::fprintf(stderr, "kv_load_database: %s\n", text.c_str()); }

/// Reads the command line ("--option=value" or "--option value"); false
/// when it is not understood, the argument rejected named and the usage shown.
bool read_options(int argc, char** argv, Options& o) {
    std::string rejected;
    for (int i = 1; i < argc && rejected.empty(); ++i) {
        const std::string a = argv[i];
        if (a.size() < 2 || a[0] != '-') {
            o.operands.push_back(a);
            continue;
        }
        const std::size_t equals = a.find('=');
        const std::string option = a.substr(0, equals);
        std::string value;
        const bool given = equals != std::string::npos || i + 1 < argc;
        if (equals != std::string::npos) value = a.substr(equals + 1);
        else if (i + 1 < argc) value = argv[++i];
        const std::string shown = option + (given ? "=" + value : "");
        if (option == "--duplicates") {
            if (value == "keep" || value == "replace") o.duplicates = value;
            else
                rejected = shown + (value.empty() ? ": no answer given" : ": \"" + value + "\" is no answer") +
                           " to a dataset already present; give --duplicates=keep (keep it), --duplicates=replace "
                           "(replace it), or no --duplicates (asked at a terminal, refused otherwise)";
        } else if (option == "--access-word-file") {
            if (!value.empty()) o.access_word_file = value;
            else rejected = shown + ": the option names no file";
        } else {
            rejected = a + ": no such option (--duplicates=keep|replace, --access-word-file=FILE)";
        }
    }
    if (rejected.empty() && (o.operands.size() < 2 || o.operands.size() > 3))
        rejected = std::to_string(o.operands.size()) + " operands given; LOAD_FILE and NAME are needed, TITLE may follow";
    if (!rejected.empty()) {
        say_error(rejected);
        std::fputs(USAGE, stderr);
        return false;
    }
    return true;
}

/// True when FILE is a file that opens for reading.
bool readable_file(const std::string& file) {
    if (!kv::OSFINQ(file)) return false;
    int unit = 0;
    if (kv::KALVOR_FXOPEN(unit, file, "SOR")) {
        kv::command_state().ERROR_CODE = 0;
        return false;
    }
    kv::FILE_CLOSE(unit);
    return true;
}

/// The access word on the first line of FILE (trailing blanks and a
/// carriage return dropped); false when it cannot be read or is blank.
bool word_from_file(const std::string& file, std::string& word) {
    if (!readable_file(file)) return false;
    int unit = 0;
    if (kv::KALVOR_FXOPEN(unit, file, "SOR")) return false;
    std::string line;
    const int status = kv::unit_read_line(unit, line);
    kv::FILE_CLOSE(unit);
    if (status != kv::UNIT_OK) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    word = std::string(kv::trim_right(line));
    line.assign(line.size(), ' ');
    return !word.empty();
}

/// The message line of ERROR_CODE CODE, trimmed.
std::string message_of(int code) {
    kv::COMMAND_STATE& cs = kv::command_state();
    cs.ERROR_CODE = code;
    kv::SGUEMS();
    cs.ERROR_CODE = 0;
    return cs.MESSAGE_LINE.trimmed_str();
}

/// The access hash of open database DB; false when the header cannot be read.
bool access_hash_of(int db, double& hash) {
    std::int32_t first = 0, count = 0, status = 0;
    double title_hash = 0.0;
    kv::FText<kv::TITLE_WIDTH> title;
    kv::READ_INDEX_HEADER(kv::available_databases().DB(db).INDEX_UNIT, first, count, hash, title, title_hash, status);
    return status == kv::HEADER_OK;
}

/// Runs the tool; the exit status.
int load(const Options& o) {
    const std::string& load_file = o.operands[0];
    const std::string& name = o.operands[1];
    const std::string title = o.operands.size() == 3 ? o.operands[2] : name;
    if (name.empty() || name.size() > NAME_WIDTH || name.find('/') != std::string::npos) {
        say_error("NAME must be a plain name of at most 15 characters");
        return EXIT_USAGE;
    }
    const bool terminal = ::isatty(STDIN_FILENO) == 1;

    // Nothing is made for a load file that cannot be read.
    if (!readable_file(load_file)) {
        say_error("the load file " + load_file + " cannot be read; nothing was loaded or created");
        return EXIT_FAILED;
    }
    std::string word;
    if (!o.access_word_file.empty() && !word_from_file(o.access_word_file, word)) {
        say_error("the access word file " + o.access_word_file + " cannot be read or holds no word");
        return EXIT_FAILED;
    }

    // The message table of the menu file beside the tool.
    std::error_code ec;
    const std::filesystem::path tool = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) kv::load_menu_file(1, tool.parent_path().string() + "/");
    kv::command_state().ERROR_CODE = 0;

    kv::AVAILABLE_DATABASES& table = kv::available_databases();
    if (kv::OSFINQ(name + ".inxx")) {
        std::int32_t failed = 0;
        kv::OPEN_DATABASE(name, failed, 0);
        if (failed != 0) {
            say_error("database " + name + " cannot be opened (damaged, or not writable)");
            return EXIT_FAILED;
        }
    } else {
        kv::create_database(name, word, title, 0);
        if (kv::command_state().ERROR_CODE != 0) {
            say_error("database " + name + " cannot be created: " + message_of(kv::command_state().ERROR_CODE));
            return EXIT_FAILED;
        }
    }
    const int db = table.DATABASE_COUNT;

    // The access word: from the file, else asked at a terminal when the
    // default word does not open the database.
    double hash = 0.0;
    if (!access_hash_of(db, hash)) {
        say_error("the header of database " + name + " cannot be read");
        return EXIT_FAILED;
    }
    table.CURRENT_ACCESS_WORD = word;
    if (!kv::access_granted(hash) && word.empty()) {
        if (!terminal) {
            say_error("database " + name +
                      " is protected by an access word: give it in a file with --access-word-file=FILE, or run at a "
                      "terminal to be asked for it");
            return EXIT_FAILED;
        }
        if (kv::read_secret("PASSWORD =", word, kv::ACCESS_WORD_WIDTH) != 0) word.clear();
        table.CURRENT_ACCESS_WORD = word;
    }
    word.assign(word.size(), ' ');
    if (!kv::access_granted(hash)) {
        say_error("the access word does not open database " + name + "; nothing was loaded");
        kv::close_all_databases();
        return EXIT_FAILED;
    }

    kv::index_save_state().DUPLICATE_ANSWER = o.duplicates == "keep"      ? kv::DUPLICATE_STOP
                                              : o.duplicates == "replace" ? kv::DUPLICATE_OVERWRITE
                                              : terminal                  ? kv::DUPLICATE_ASK
                                                                          : kv::DUPLICATE_REFUSE;
    kv::load_database(load_file, name);
    const int code = kv::command_state().ERROR_CODE;
    kv::close_all_databases();

    const kv::LOAD_COUNTS& n = kv::load_counts();
    std::string counts = "datasets loaded: " + std::to_string(n.LOADED) + ", refused: " + std::to_string(n.REFUSED);
    if (n.KEPT > 0) counts += ", kept (already present): " + std::to_string(n.KEPT);
    std::printf("kv_load_database: %s\n", counts.c_str());
    std::fflush(stdout);
    if (n.UNANSWERED > 0)
        say_error("datasets refused as already present: " + std::to_string(n.UNANSWERED) +
                  "; give --duplicates=keep or --duplicates=replace to keep or replace them");
    if (code != 0 && code != kv::LOAD_DATASETS_REFUSED)
        say_error("the load of " + load_file + " ended with code " + std::to_string(code) + ": " + message_of(code));
    if (n.LOADED == 0) {
        say_error("no dataset was loaded");
        return EXIT_FAILED;
    }
    return code == 0 ? 0 : EXIT_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KV_CRASH_TEST_PROGRAM
    // The crash tests' build of the tool stops where KV_TEST_FILE_FAULT says.
    kv::enable_file_faults_from_environment();
#endif
    Options o;
    if (!read_options(argc, argv, o)) return EXIT_USAGE;
    return load(o);
}
