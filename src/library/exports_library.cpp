// The shared library's start and end and its error functions.
#include <dlfcn.h>

#include <string>

#include "database/chosen_databases.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/menus.h"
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
        STARTUP_DATA& s = startup_data();
        s.PRESET_PREFIX_FOLDER = program;
        s.PRESET_LOG_FOLDER = log;
        s.PRESET_DATABASE_FOLDER = databases;
        record_library_path();
        // A library caller chooses its databases itself.
        clear_chosen_databases();
        const int32_t status = INITIALISE_KALVOR_2(code);
        load_message_table();
        quiet_screen();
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
        const ERROR_STORE& e = error_store();
        const int32_t k = index_in(i);
        int32_t entry_code = 0, entry_count = 0;
        if (k >= 1 && k <= e.ENTRY_COUNT && k <= ERROR_STORE::MAX_ENTRIES) {
            entry_code = e.ENTRY_CODE(k);
            entry_count = e.ENTRY_REPEATS(k);
            text_out(text, text_length, e.ENTRY_TEXT(k).view());
        } else {
            text_blank(text, text_length);
        }
        put(code, entry_code);
        put(count, entry_count);
    });
}

}  // extern "C"
