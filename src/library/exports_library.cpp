// The shared library's start and end and its error functions.
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "database/chosen_databases.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/text_helpers.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "library/library_start.h"
#include "library/export_boundary.h"
#include "shell/startup.h"

namespace kv {

void record_export_failure(const char* name) noexcept {
    try {
        SET_ERROR(LIBRARY_CALL_FAILED_CODE, std::string("Library call failed inside: ") + name);
    } catch (...) {
        // Nothing more can be done without risking the caller.
    }
}

void record_bad_argument(std::string_view what) noexcept {
    try {
        ++export_detail::bad_argument_count();
        SET_ERROR(LIBRARY_ARGUMENT_CODE,
                  std::string("Library call ") + export_detail::running_export() + ": " + std::string(what));
    } catch (...) {
        // As above.
    }
}

namespace {

/// What initialise_kalvor_dll returns for a refused caller code.
constexpr std::int32_t REFUSED_CALLER_CODE = STARTUP_REFUSED;

// The library's program folder is the folder of this shared-library file, not
// that of the host executable: the set-up reads it from argument 0.
void record_library_path() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&initialise_kalvor_dll), &info) != 0 && info.dli_fname != nullptr) {
        const char* argv[] = {info.dli_fname};
        record_command_line(1, argv);
    } else {
        record_command_line(0, nullptr);
    }
}

/// What initialise_kalvor_dll returns when the start-up ran but a folder
/// the caller named does not exist.
constexpr std::int32_t FOLDER_MISSING_STATUS = 1;
/// Error-store code of a folder the caller named that does not exist.
constexpr int FOLDER_MISSING_CODE = 9002;

/// A folder text as the start-up joins it to file names: blank stays blank
/// (the default), any other ends with the separator "/", added when missing.
std::string folder_text(std::string_view text) {
    std::string folder(trim_right(text));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

/// Records each folder of WHAT that is named but is no folder; true when all are there.
bool folders_there(const std::array<std::pair<const char*, std::string>, 3>& folders) {
    bool all = true;
    for (const auto& [what, folder] : folders) {
        std::error_code ec;
        if (folder.empty() || std::filesystem::is_directory(folder, ec)) continue;
        SET_ERROR(FOLDER_MISSING_CODE, std::string("initialise_kalvor_dll: the ") + what + " " + folder +
                                           " does not exist");
        all = false;
    }
    return all;
}

/// The base menu file, which holds the message table.
constexpr std::int32_t BASE_MENU_FILE = 1;

// The error reports read their texts from the message table: it comes from
// the menu file of the prefix folder, as in the programs, else from the one
// beside the library.
void load_message_table() {
    COMMAND_STATE& cs = command_state();
    SGUMEN(BASE_MENU_FILE);
    const FText<260>& own = startup_data().PROGRAM_FOLDER;
    if (cs.ERROR_CODE != 0 && !own.is_blank() && own != folder_settings().PREFIX_FOLDER)
        load_menu_file(BASE_MENU_FILE, own.view());
    cs.ERROR_CODE = 0;
}

/// The host's standard output is not the library's: the lines the common
/// code writes to the screen unit whatever the screen switch says (progress
/// and warning lines of the search, the loader and the calculation) go to
/// the null device. The unit is closed with every other at the shut-down.
void quiet_screen() {
    COMMAND_STATE& cs = command_state();
    int unit = 0;
    FILE_OPEN(unit, "/dev/null", "SU");
    if (cs.ERROR_CODE == 0 && unit > 0) {
        cs.SCREEN_UNIT = unit;
        cs.MESSAGE_UNIT = unit;
        calculation_conditions().CALC_SCREEN_UNIT = unit;
    }
    cs.ERROR_CODE = 0;
}

}  // namespace

}  // namespace kv

using namespace kv;

extern "C" {

int32_t initialise_kalvor_dll(const int32_t* caller_code, const char* program_folder,
                              int32_t program_folder_length, const char* log_folder,
                              int32_t log_folder_length, const char* database_folder,
                              int32_t database_folder_length) {
    return guarded("initialise_kalvor_dll", REFUSED_CALLER_CODE, [&]() -> int32_t {
        // A bad argument refuses the start-up: nothing is run.
        const long long bad = export_detail::bad_argument_count();
        const auto given = int_in(caller_code);
        const std::string_view program = text_in(program_folder, program_folder_length);
        const std::string_view log = text_in(log_folder, log_folder_length);
        const std::string_view databases = text_in(database_folder, database_folder_length);
        if (!given || export_detail::bad_argument_count() != bad) return REFUSED_CALLER_CODE;
        const int32_t code = *given;
        if (refused_outside_caller_code(code)) return REFUSED_CALLER_CODE;
        const std::array<std::pair<const char*, std::string>, 3> folders = {
            {{"program folder", folder_text(program)},
             {"log folder", folder_text(log)},
             {"database folder", folder_text(databases)}}};
        STARTUP_DATA& s = startup_data();
        s.PRESET_PREFIX_FOLDER = folders[0].second;
        s.PRESET_LOG_FOLDER = folders[1].second;
        s.PRESET_DATABASE_FOLDER = folders[2].second;
        record_library_path();
        // A library caller chooses its databases itself.
        clear_chosen_databases();
        int32_t status = INITIALISE_KALVOR_2(code);
        // The library's calculations are prepared through its own gate.
        set_problem_preparation(LIBRARY_PREPARATION);
        load_message_table();
        quiet_screen();
        // The start-up went on without what a missing folder holds (the
        // log file, the sign-on file, the database list): said here, after
        // the start-up has emptied the error store.
        if (!folders_there(folders) && status == STARTUP_COMPLETED) status = FOLDER_MISSING_STATUS;
        return status;
    });
}

void deinitialise_kalvor(void) {
    guarded_void("deinitialise_kalvor", [] {
        DEINITIALISE_KALVOR();
        // The library's null screen unit was among those closed.
        COMMAND_STATE& cs = command_state();
        cs.SCREEN_UNIT = COMMAND_STATE{}.SCREEN_UNIT;
        cs.MESSAGE_UNIT = COMMAND_STATE{}.MESSAGE_UNIT;
        calculation_conditions().CALC_SCREEN_UNIT = cs.SCREEN_UNIT;
    });
}

int32_t number_of_errors(void) { return guarded("number_of_errors", 0, [] { return NUMBER_OF_ERRORS(); }); }

void write_error(void) { guarded_void("write_error", [] { WRITE_ERROR(); }); }

void init_error(void) { guarded_void("init_error", [] { INIT_ERROR(); }); }

int32_t test_error(const int32_t* code) {
    return guarded("test_error", KV_FALSE, [&] {
        const auto c = int_in(code);
        return c ? TEST_ERROR(*c) : KV_FALSE;
    });
}

void get_error(char* text, int32_t text_length, const int32_t* i, int32_t* code, int32_t* count) {
    guarded_void("get_error", [&] {
        // The reader of the store never adds to it, not even for its own bad
        // arguments: an index that is null or outside the entries gives
        // blanks, code 0 and count 0; an output that is not there is passed over.
        // Entry i is the i-th one in force: the calculation clears the
        // entries of a trial it does not keep, and a cleared one (code 0)
        // would read as the end of the store.
        const ERROR_STORE& e = error_store();
        const int32_t wanted = i != nullptr ? *i : NO_INDEX;
        int32_t k = 0;
        for (int32_t seen = 0, j = 1; wanted >= 1 && j <= std::min(e.ENTRY_COUNT, ERROR_STORE::MAX_ENTRIES); ++j)
            if (e.ENTRY_CODE(j) != 0 && ++seen == wanted) {
                k = j;
                break;
            }
        const bool entry = k >= 1;
        if (text != nullptr && text_length > 0) {
            const std::string_view t = entry ? e.ENTRY_TEXT(k).view() : std::string_view();
            const std::size_t n = std::min(t.size(), static_cast<std::size_t>(text_length));
            std::copy(t.data(), t.data() + n, text);
            std::fill(text + n, text + text_length, ' ');
        }
        if (code != nullptr) *code = entry ? e.ENTRY_CODE(k) : 0;
        if (count != nullptr) *count = entry ? e.ENTRY_REPEATS(k) : 0;
    });
}

}  // extern "C"
