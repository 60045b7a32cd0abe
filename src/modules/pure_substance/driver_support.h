// What the pure-substance driver's menus share: the run of a sub-menu, the
// numbers read at menu 10, the report of a failure, and the sub-menus
// themselves (each returns to the module's main menu).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/module_menu.h"

namespace kv {

/// Menus of the module's menu file.
enum UnaryMenuNumber : std::int32_t {
    UNARY_MAIN_MENU = 2,
    UNARY_FILE_MENU = 3,
    UNARY_KIND_MENU = 5,
    UNARY_QUANTITY_MENU = 6,
    UNARY_RANGE_MENU = 9,
    UNARY_NUMBER_MENU = 10,
    UNARY_PLOT_MENU = 11,
    UNARY_Y_LIMITS_MENU = 13,
    UNARY_LAYOUT_MENU = 15,
    UNARY_FILE_NAME_MENU = 16,
    UNARY_LISTING_MENU = 18,
    UNARY_SETTINGS_KIND_MENU = 19,
    UNARY_PHASE_TABLE_MENU = 20,
    UNARY_PHASE_MENU = 21,
    UNARY_ENTRY_MENU = 22,
    UNARY_REFERENCE_MENU = 23,
    UNARY_NEW_NAME_MENU = 24,
    UNARY_CONDITIONS_MENU = 25,
    UNARY_OUTPUT_MENU = 26,
    UNARY_OUTPUT_NAME_MENU = 27,
    UNARY_INPUT_NAME_MENU = 53,
};

/// What reading a number at menu 10 gave.
enum class NumberRead { VALUE, ABANDONED, FAILED };
/// Reads a number at menu 10 with PROMPT: VALUE; ABANDONED for a keyword or
/// nothing recognised (left to be read again); FAILED with ERROR_CODE 5011
/// for a text, or 2630 when menu 10 is not loaded.
NumberRead read_unary_number(std::string_view prompt, double& value);

/// Message and flush: the message of a non-zero ERROR_CODE on its own
/// line, the rest of the command skipped, ERROR_CODE 0.
void report_unary_error();
/// Message and flush inside a sub-menu: true when the sub-menu goes on,
/// false when the code ends it (a missing menu, an unavailable entry, a
/// reader's failure: the codes 2600 to 2699).
bool report_in_sub_menu();
/// One keyword of a sub-menu into ENTRY; false, with the failure
/// reported, when the reader failed or the entry is not available (2640).
bool read_sub_menu_entry(const ModuleMenu& menu, std::int32_t& entry, FText<60>& argument);
/// The answer at menu NUMBER read with PROMPT; false (ERROR_CODE 2630) when the menu is not loaded.
bool ask(std::int32_t number, std::string_view prompt, MenuAnswer& answer);

/// Runs sub-menu NUMBER with PROMPT: reads a keyword (SGUKMT), maps an
/// entry above HIGHEST to entry 1 and hands it to HANDLE(entry, its text,
/// the argument in brackets after the keyword), which returns true to go
/// back to the main menu. After each entry a failure is reported; a missing
/// menu, an entry whose text begins "#" (2640) and the readers' failures
/// end the sub-menu, the module's own codes show the sub-menu again.
template <typename Handle>
void run_sub_menu(std::int32_t number, std::string_view prompt, std::int32_t highest, Handle handle) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return report_unary_error();
    for (;;) {
        FText<60> argument;
        std::int32_t entry = 0;
        if (!read_sub_menu_entry(menu, entry, argument)) return;
        if (entry > highest) entry = 1;
        if (handle(entry, menu.text(entry), argument)) return;
        if (!report_in_sub_menu()) return;
    }
}

/// The first 40 characters of TEXT, lower-cased.
FText<40> lower_case_name(std::string_view text);
/// A file name typed as TEXT into NAME, lower-cased: true when it fits the
/// 40 characters of the module's file names; else it is refused, never cut
/// into the name of another file (" ERROR: THE FILE NAME <TEXT> IS LONGER
/// THAN 40 CHARACTERS - NOT TAKEN" on the screen), NAME is left as it was
/// and false.
bool take_file_name(std::string_view text, FText<40>& name);
/// The files the module still reads from, which none of its writers may
/// write over: the input file its data were read from, while they are read.
std::vector<FileInUse> unary_files_in_use();
/// Opens NAME on a free unit to be written ("SU", which takes an existing
/// file) into UNIT, unless write_refusal refuses it (a file this run has
/// open, the module's input file): the refusal is shown and ERROR_CODE is 5
/// (FILE_OPEN_FAILED) as for a failed open. ERROR_CODE as FILE_OPEN.
void open_unary_output(std::string_view name, int& unit);

/// An entry number typed as a real, truncated; 0 when it is far outside any data set.
std::int32_t truncated_entry(double value);

/// Main-menu entries of the module, each returning to the main menu.
void unary_file_definitions(std::string_view prompt);
void unary_computation_settings(std::string_view prompt);
void unary_fixed_conditions(std::string_view prompt);
void unary_phases(std::string_view prompt);
void unary_listings(std::string_view prompt);
void unary_calculate();
void unary_plot_parameters(std::string_view prompt);
void unary_output(std::string_view prompt);

}  // namespace kv
