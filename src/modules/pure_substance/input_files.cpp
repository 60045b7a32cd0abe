// The file-definitions menu of the pure-substance module: the input file
// and its kind, the experimental-data file, the temperatures of the
// heat-capacity extraction, and the reading of the input file.
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/user_variables.h"
#include "platform/filesystem.h"
#include "modules/pure_substance/data_file_reader.h"
#include "modules/pure_substance/driver_support.h"
#include "modules/pure_substance/heat_capacity_files.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"

namespace kv {

namespace {

constexpr std::string_view EXTENSION[] = {".una", ".mpi", ".cp"};

/// NAME := NAME with EXTENSION after its last non-blank character; false,
/// NAME kept, with the refusal on the screen, when that does not fit the
/// field (the name cut would be another file's).
bool with_extension(FText<40>& name, std::string_view extension) {
    const std::string full = std::string(name.trimmed()) + std::string(extension);
    if (!file_name_fits(full, FText<40>::WIDTH)) return false;
    name = full;
    return true;
}

/// The kind the name's extension decides: the extension followed by blanks
/// up to 15 characters in the 40-character field; -1 when none does.
std::int32_t kind_of_name(const FText<40>& name) {
    for (std::int32_t kind = UNARY_INPUT_UNA; kind <= UNARY_INPUT_CP; ++kind) {
        std::string mark(EXTENSION[kind]);
        mark.resize(15, ' ');
        if (name.view().find(mark) != std::string_view::npos) return kind;
    }
    return -1;
}

/// Reads the input file into the data set; failures are reported here.
void read_input_file() {
    COMMAND_STATE& cs = command_state();
    PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    if (u.UNARY_INPUT_FILE.view().find('.') == std::string_view::npos &&
        !with_extension(u.UNARY_INPUT_FILE, EXTENSION[u.UNARY_INPUT_TYPE])) {
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    if (!OSFINQ(u.UNARY_INPUT_FILE.trimmed())) {
        cs.ERROR_CODE = UNARY_INPUT_MISSING;
        report_unary_error();
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    cs.ERROR_CODE = 0;
    int unit = 0;
    // Read only: a data file in a folder the user cannot write to still reads.
    FILE_OPEN(unit, u.UNARY_INPUT_FILE.trimmed(), "SOR");
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = UNARY_INPUT_MISSING;
        report_unary_error();
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    if (const std::int32_t kind = kind_of_name(u.UNARY_INPUT_FILE); kind >= 0) u.UNARY_INPUT_TYPE = kind;
    u.UNARY_DATA_FILE = OSUNAM(unit).view();
    const std::string full = full_path(OSUNAM(unit).trimmed());
    u.UNARY_INPUT_PATH = full.empty() ? OSUNAM(unit) : FText<260>(full);
    switch (u.UNARY_INPUT_TYPE) {
        case UNARY_INPUT_UNA:
            UNINP(unit);
            u.UNARY_DATA_READ = 1;
            break;
        case UNARY_INPUT_MPI:
            MPUINP(unit);
            u.UNARY_DATA_READ = 1;
            break;
        default:
            // The extraction closes the heat-capacity file; only a dump file
            // it has just written is read, never one left from before.
            CPEXTR(unit, u.UNARY_CP_T1_GIVEN, u.UNARY_CP_T1, u.UNARY_CP_T2_GIVEN, u.UNARY_CP_T2);
            unit = 0;
            if (cs.ERROR_CODE != 0) break;
            u.UNARY_INPUT_FILE = DUMP_FILE_NAME;
            FILE_OPEN(unit, DUMP_FILE_NAME, "SOR");
            if (cs.ERROR_CODE != 0) {
                unit = 0;
                cs.ERROR_CODE = UNARY_INPUT_MISSING;
                break;
            }
            UNINP(unit);
            u.UNARY_DATA_READ = 1;
            break;
    }
    const std::int32_t code = cs.ERROR_CODE;
    if (unit != 0) FILE_CLOSE(unit);
    if (code != 0) cs.ERROR_CODE = code;  // the reader's failure is the one to report
    if (cs.ERROR_CODE != 0) {
        report_unary_error();
        u.UNARY_DATA_READ = 0;
    }
}

/// The kind menu: true when the file menu goes on (a kind chosen), false
/// when the visit goes back to the main menu (read, return, a failure).
bool choose_kind(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    ModuleMenu kinds;
    if (!fetch_menu(UNARY_KIND_MENU, prompt, kinds)) {
        report_unary_error();
        return false;
    }
    for (;;) {
        FText<60> argument;
        std::int32_t kind = 0;
        if (!read_sub_menu_entry(kinds, kind, argument)) return false;
        if (kind > 5) kind = 1;
        switch (kind) {
            case 1: u.UNARY_INPUT_TYPE = UNARY_INPUT_UNA; return true;
            case 2: u.UNARY_INPUT_TYPE = UNARY_INPUT_MPI; return true;
            case 3: u.UNARY_INPUT_TYPE = UNARY_INPUT_CP; return true;
            case 4: read_input_file(); return false;
            case 5: return false;
            default: break;  // the kind menu again
        }
    }
}

/// A name typed in quotes at menu NUMBER into NAME, lower-cased; a number gives 5001.
/// MENU_ONE: the answer was the menu's first keyword.
void take_name(std::int32_t number, std::string_view prompt, FText<40>& name, bool& menu_one) {
    menu_one = false;
    MenuAnswer a;
    if (!ask(number, prompt, a)) return;
    if (a.is_text())
        take_file_name(a.text, name);
    else if (a.is_number())
        command_state().ERROR_CODE = UNARY_NAME_EXPECTED;
    else
        menu_one = a.item == 1;
}

}  // namespace

void unary_file_definitions(std::string_view prompt) {
    PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    u.UNARY_DATA_READ = 0;
    u.UNARY_CP_T1_GIVEN = 0;
    u.UNARY_CP_T2_GIVEN = 0;
    u.UNARY_INPUT_TYPE = UNARY_INPUT_MPI;
    run_sub_menu(UNARY_FILE_MENU, prompt, 8, [&](std::int32_t entry, std::string_view text, const FText<60>&) {
        bool none = false;
        switch (entry) {
            case 1: take_name(UNARY_INPUT_NAME_MENU, text, u.UNARY_INPUT_FILE, none); break;
            case 2: return !choose_kind(text);
            case 4:
                if (read_unary_number(text, u.UNARY_CP_T1) == NumberRead::VALUE) u.UNARY_CP_T1_GIVEN = 1;
                break;
            case 5:
                if (read_unary_number(text, u.UNARY_CP_T2) == NumberRead::VALUE) u.UNARY_CP_T2_GIVEN = 1;
                break;
            case 6: {
                FText<40> name = u.UNARY_EXP_FILE;
                take_name(UNARY_FILE_NAME_MENU, text, name, none);
                if (none) name.blank();
                if (!name.is_blank() && name.view().find('.') == std::string_view::npos &&
                    !with_extension(name, ".exp"))
                    break;
                u.UNARY_EXP_FILE = name;
                break;
            }
            case 7: read_input_file(); return true;
            case 8: return true;
            default: break;  // 0 and 3: the menu again
        }
        return false;
    });
}

}  // namespace kv
