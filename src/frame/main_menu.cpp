/*
 * Runs the main menu from start-up to exit and carries out the commands typed as quoted text.
 * INITIALISE_CHARACTER_INTERFACE loads menu 1, runs the start-up macro once, then loops: it reads
 * a choice, and calls a module driver through DISPATCH, shows the version, leaves, or reports an
 * error. Quoted text goes to MYMAC, which starts an editor, runs an operating system command or
 * opens a macro file. The steps share command_state(), whose ERROR_CODE carries the outcome from
 * one call to the next, so it must be tested or replaced before another call changes it.
 */
#include "frame/main_menu.h"

#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "database/utilities.h"
#include "frame/arrays.h"
#include "frame/banner.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/startup.h"
#include "frame/unit_io.h"
#include "modules/calculation_modules.h"
#include "modules/function_fitting_module.h"
#include "modules/pure_substance_module.h"
#include "modules/tables_module.h"
#include "platform/environment.h"

// POSIX leaves this declaration to the program; run_editor passes it on so that the editor
// inherits the environment.
extern char** environ;

namespace kv {
namespace {

constexpr int MAIN_MENU = 1;
// Must equal MENU_TABLES::MAX_MENU_ENTRIES, because SGUGMN takes arrays of exactly that size by
// reference.
constexpr int MAX_MENU_ENTRIES = 100;
constexpr std::string_view ABNORMAL_END = " KALVOR ENDS ABNORMALLY, PLEASE CHECK KALVOR PREFIX";

/// The loop's copy of the main menu.
struct MainMenuCopy {
    FText<80> title;
    Array1<FText<20>, MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MAX_MENU_ENTRIES> texts{};
    // Counts of the three kinds of entry, which follow one another in keys and texts from index 1
    // to k + s + m.
    std::int32_t k = 0, s = 0, m = 0;
};

/// Main-menu choices.
enum Choice : int {
    CHOICE_ASSESSMENT = 14,
    CHOICE_VERSION = 15,
    CHOICE_EXIT = 16,
};

/// Module number and driver of each main-menu choice 1 to 14.
struct Dispatch {
    std::int32_t module;
    void (*driver)(std::string_view);
};
// The row is the choice minus one, so the order must follow the menu. Module numbers do not run in
// step: choice 4 is module 6 and choice 5 is module 5.
constexpr Dispatch DISPATCH[] = {
    {2, SGMC00},  {3, SGMC00},  {4, SGMC00},   {6, SGMC00},  {5, SGMT00},  {7, SGMC00},  {8, SGMC00},
    {11, SGMFAP}, {12, SGMC00}, {13, SGMC00},  {14, SGMC00}, {15, UNARY},  {16, UTILS},  {17, SGMC00},
};

/// Writes the message line of ERROR_CODE after one blank on MESSAGE_UNIT.
void write_message() {
    COMMAND_STATE& cs = command_state();
    // MESSAGE_LINE is made from the present ERROR_CODE, so this comes before the line is used.
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
}

/// Copies menu number 1 into COPY; false (ERROR_CODE 2630) when it is not loaded.
bool copy_main_menu(MainMenuCopy& copy) {
    // When the menu is not found, SGUGMN returns before it writes to its arguments, and the copy
    // keeps its contents.
    SGUGMN(MAIN_MENU, copy.keys, copy.k, copy.s, copy.m, copy.texts);
    return command_state().ERROR_CODE == 0;
}

/// Exit: the closing log lines, and the innermost macro level closed
/// without a macro-end event.
void exit_main_menu() {
    COMMAND_STATE& cs = command_state();
    KV_TRACE(TRACE_NORMAL_END, 0, " ");
    if (cs.MACRO_DEPTH >= 1) {
        // The file is closed while MACRO_DEPTH still points to it. From depth 2, level 2 is closed
        // and MACRO_UNIT becomes the unit of level 1; from depth 1 it becomes 0.
        FILE_CLOSE(cs.MACRO_STACK(cs.MACRO_DEPTH));
        cs.MACRO_DEPTH -= 1;
        cs.MACRO_UNIT = cs.MACRO_DEPTH >= 1 ? cs.MACRO_STACK(cs.MACRO_DEPTH) : 0;
    }
}

/// The start-up macro of the command line, when its file exists.
void run_startup_macro() {
    STARTUP_DATA& s = startup_data();
    if (s.STARTUP_MACRO_NAME.length() > 4 && OSFINQ(s.STARTUP_MACRO_NAME.view())) {
        std::int32_t choice = 0;
        MYMAC(s.STARTUP_MACRO_NAME.view(), choice);
    }
    // Blanked whether or not the macro was found, so the name is used once.
    s.STARTUP_MACRO_NAME.blank();
}

}  // namespace

void run_os_command(std::string_view command) {
    // Output still in the buffer must reach the screen before the command writes its own.
    unit_flush(SCREEN);
    const std::string text(trim_right(command));
    const int status = std::system(text.c_str());
    (void)status;  // the command's outcome is not used
}

void run_editor(std::string_view file) {
    unit_flush(SCREEN);
    // $EDITOR may carry options ("emacs -nw"): its words are split at blanks,
    // never handed to a shell, and the file name follows as one argument.
    std::vector<std::string> words;
    // An unset or blank EDITOR leaves no words, and "vi" is taken.
    std::istringstream editor(environment_variable("EDITOR").value_or(""));
    for (std::string word; editor >> word;) words.push_back(word);
    if (words.empty()) words.push_back("vi");
    const std::string name(trim_right(file));
    if (!name.empty()) words.push_back(name);
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change from here until the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The name is looked up in PATH. A failure comes back as a nonzero error number, and the call
    // then ends without a message.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    // A signal can interrupt the wait; it is taken up again so that the menu does not go on while
    // the editor still runs.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void OSDIR(std::string_view PATTERN) {
    namespace fs = std::filesystem;
    std::string pattern(trim_right(PATTERN));
    std::string folder, shown_folder, name_pattern;
    std::error_code ec;
    if (!pattern.empty() && fs::is_directory(pattern, ec)) {
        // Names are appended directly to shown_folder, so it has to end in a slash.
        shown_folder = pattern.back() == '/' ? pattern : pattern + "/";
        folder = shown_folder;
        name_pattern = "*";
    } else {
        const std::size_t slash = pattern.rfind('/');
        shown_folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
        folder = shown_folder.empty() ? std::string(".") : shown_folder;
        name_pattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        if (name_pattern.empty()) name_pattern = "*";
    }
    std::vector<std::string> names;
    // The constructor sets ec afresh, so an error left by is_directory does not count. A folder
    // that cannot be opened lists nothing; an error on the way ends the loop and keeps the names
    // found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // With FNM_PERIOD a leading dot must be matched by a dot: "*" passes over ".profile", ".*"
        // finds it.
        if (fnmatch(name_pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) names.push_back(name);
    }
    // Directory iteration has no set order.
    std::sort(names.begin(), names.end());
    const int screen = command_state().SCREEN_UNIT;
    for (const std::string& name : names) unit_write_line(screen, " " + shown_folder + name);
}

void report_module_not_available(std::string_view ENTRY_TEXT) {
    const std::string what(trim_right(ENTRY_TEXT));
    unit_write_line(command_state().MESSAGE_UNIT, " MODULE NOT AVAILABLE YET: " + what);
    SET_ERROR(ITEM_NOT_AVAILABLE, "Module not available yet: " + what);
}

void MYMAC(std::string_view TEXT, std::int32_t& CHOICE) {
    COMMAND_STATE& cs = command_state();
    if (!TEXT.empty() && TEXT[0] == '$') {
        const std::string_view rest = TEXT.substr(1);
        if (rest.substr(0, 3) == "ed " || rest.substr(0, 3) == "ED ") {
            // Position 4 is just past "$ed ", so "$ed notes.txt" gives "notes.txt". Without the
            // blank after it, "$ed" goes to the operating system as a command.
            const std::string_view file = trim_right(TEXT.substr(4));
            KV_TRACE(TRACE_EDITING, 0, file);
            run_editor(file);
        } else {
            const std::string_view command = trim_right(rest);
            KV_TRACE(TRACE_OS_COMMAND, 0, command);
            run_os_command(command);
        }
        CHOICE = 0;
        return;
    }
    std::int32_t unit = 0;
    bool opened = false;
    // At full depth no file is opened, and the request ends in the same message as a file that
    // cannot be opened.
    if (cs.MACRO_DEPTH < COMMAND_STATE::MAX_MACRO_DEPTH) {
        FILE_OPEN(unit, FText<260>(TEXT).view(), "SOR");
        opened = cs.ERROR_CODE == 0;
    }
    if (!opened) {
        // Replaces whatever code FILE_OPEN left, before SGUEMS makes the message from it.
        cs.ERROR_CODE = MACRO_CANNOT_BE_OPENED;
        SGUEMS();
        SGUEBF();
        unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
        return;
    }
    open_macro_level(unit);
}

void INITIALISE_CHARACTER_INTERFACE() {
    COMMAND_STATE& cs = command_state();
    error_store().ENTRY_COUNT = 0;
    cs.ERROR_CODE = 0;
    cs.MODULE_NUMBER = 1;

    MainMenuCopy menu;
    SGUMEN(MAIN_MENU);
    if (cs.ERROR_CODE == 0) copy_main_menu(menu);
    if (cs.ERROR_CODE != 0) {
        // Two messages are written: first the cause found by the load or the copy, then the
        // general one.
        write_message();
        cs.ERROR_CODE = MAIN_MENU_NOT_LOADED;
        write_message();
        unit_write_line(cs.MESSAGE_UNIT, ABNORMAL_END);
        return;
    }
    // SGUGMN does not return the title, so it is taken here once.
    menu.title = menu_tables().TITLE;
    cs.ERROR_CODE = 0;
    run_startup_macro();

    for (;;) {
        // A module may have loaded other menu files: take menu 1 again, or
        // keep the last copy when it is gone.
        MainMenuCopy fresh = menu;
        if (copy_main_menu(fresh)) menu = fresh;
        else cs.ERROR_CODE = 2630;

        std::int32_t choice = 0, kind = 0, bracketed = 0;
        for (;;) {
            reset_trace_history();
            std::string text;
            double value = 0.0;
            FText<60> argument;
            SGUSND(menu.title.view(), MAIN_MENU, KeywordList(menu.keys), menu.k, menu.s, menu.m, choice, kind,
                   text, value, bracketed, argument);
            if (kind == READ_QUOTED_TEXT) {
                MYMAC(text, choice);
                // Quoted text is dealt with here and the menu read again; the inner loop ends only
                // with a choice or number for the tests below.
                continue;
            }
            if (kind == READ_KEYWORD && choice == 0) {
                std::int32_t unused = 0;
                SGKMTX(menu.title.view(), MAIN_MENU, KeywordList(menu.keys), menu.k, menu.s, menu.m, unused,
                       bracketed, argument);
                continue;
            }
            break;
        }

        if (kind == READ_NUMBER) {
            // This test comes first so that a typed number never reaches the lookup of texts by
            // choice.
            cs.ERROR_CODE = MAIN_MENU_NUMBER_TYPED;
        } else if (menu.texts(choice).at(1) == '#') {
            // A menu text that begins with "#" marks an entry that cannot be chosen.
            cs.ERROR_CODE = ITEM_NOT_AVAILABLE;
        } else if (choice >= 1 && choice <= CHOICE_ASSESSMENT) {
            const Dispatch& d = DISPATCH[choice - 1];
            // Set before the driver starts, which gets the entry's menu text as its argument.
            cs.MODULE_NUMBER = d.module;
            if (choice == CHOICE_ASSESSMENT) KV_TRACE(TRACE_ASSESSMENT, mod_trace().LOG_UNIT, " ");
            d.driver(menu.texts(choice).view());
            continue;
        } else if (choice == CHOICE_VERSION) {
            VERWRT();
            continue;
        } else if (choice == CHOICE_EXIT) {
            exit_main_menu();
            return;
        } else {
            continue;  // 17 or more: nothing
        }
        // Reached only from the two branches that set ERROR_CODE; the others continue or return.
        SGUEBF();
        write_message();
    }
}

}  // namespace kv
