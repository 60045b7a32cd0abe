/*
 * Holds the one settings object of the pure-substance driver and the steps its menus are built
 * from. An answer passes from ask to the menu handlers, either directly or through
 * read_unary_number, and failures travel in the shared ERROR_CODE, not in exceptions. A helper
 * that returns false or FAILED usually leaves the code set, and report_unary_error must show it
 * before the next command is read. read_sub_menu_entry does that report itself, so its callers
 * just leave.
 */
#include "modules/pure_substance/driver_support.h"

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"

namespace kv {

PURE_SUBSTANCE_SETTINGS& pure_substance_settings() {
    static PURE_SUBSTANCE_SETTINGS settings;
    return settings;
}

void reset_visit_settings() {
    PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    // Starts from the default values, so a setting not copied below is reset on each visit; a new
    // one that should last must be added to the copies.
    PURE_SUBSTANCE_SETTINGS fresh;
    fresh.UNARY_RANGE_MIN = u.UNARY_RANGE_MIN;
    fresh.UNARY_RANGE_MAX = u.UNARY_RANGE_MAX;
    fresh.UNARY_RANGE_STEP = u.UNARY_RANGE_STEP;
    fresh.UNARY_DATA_FILE = u.UNARY_DATA_FILE;
    fresh.UNARY_OUTPUT_FILE = u.UNARY_OUTPUT_FILE;
    fresh.UNARY_METAFILE_NAME = u.UNARY_METAFILE_NAME;
    // Values the plot may have set before; the visit starts with automatic ones.
    fresh.UNARY_YMIN = u.UNARY_YMIN;
    fresh.UNARY_YMAX = u.UNARY_YMAX;
    fresh.UNARY_KEY_X = u.UNARY_KEY_X;
    fresh.UNARY_KEY_Y = u.UNARY_KEY_Y;
    fresh.UNARY_STATUS.fill(UNARY_NORMAL);
    u = fresh;
}

NumberRead read_unary_number(std::string_view prompt, double& value) {
    MenuAnswer a;
    if (!ask(UNARY_NUMBER_MENU, prompt, a)) return NumberRead::FAILED;
    if (a.is_number()) {
        value = a.value;
        return NumberRead::VALUE;
    }
    if (a.is_text()) {
        command_state().ERROR_CODE = UNARY_NUMBER_EXPECTED;
        return NumberRead::FAILED;
    }
    return NumberRead::ABANDONED;
}

void report_unary_error() {
    // Copied first, because reporting sets ERROR_CODE back to 0 and the range test below needs the
    // old value.
    const std::int32_t code = command_state().ERROR_CODE;
    if (code != 0) ERRR(code);
}

bool report_in_sub_menu() {
    const std::int32_t code = command_state().ERROR_CODE;
    report_unary_error();
    return code < 2600 || code > 2699;
}

bool read_sub_menu_entry(const ModuleMenu& menu, std::int32_t& entry, FText<60>& argument) {
    COMMAND_STATE& cs = command_state();
    std::int32_t bracketed = 0;
    entry = read_menu_keyword(menu, bracketed, argument);
    // The entry is looked up only when the reader succeeded, so the reader's own code is not
    // overwritten.
    if (cs.ERROR_CODE == 0 && menu.unavailable(entry)) cs.ERROR_CODE = UNARY_ENTRY_UNAVAILABLE;
    if (cs.ERROR_CODE == 0) return true;
    report_unary_error();
    return false;
}

bool ask(std::int32_t number, std::string_view prompt, MenuAnswer& answer) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return false;
    answer = read_menu_answer(menu);
    return true;
}

FText<40> lower_case_name(std::string_view text) { return FText<40>(LOWER_CASE(text.substr(0, 40))); }

bool take_file_name(std::string_view text, FText<40>& name) {
    constexpr std::size_t FILE_NAME_WIDTH = 40;
    if (!file_name_fits(text, FILE_NAME_WIDTH)) return false;
    name = lower_case_name(text);
    return true;
}

std::vector<FileInUse> unary_files_in_use() {
    const PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    if (u.UNARY_DATA_READ == 0 || u.UNARY_INPUT_PATH.is_blank()) return {};
    return {{u.UNARY_INPUT_PATH.view(), "THE INPUT FILE OF THE MODULE"}};
}

void open_unary_output(std::string_view name, int& unit) {
    open_for_writing(unit, name, unary_files_in_use());
}

std::int32_t truncated_entry(double value) {
    constexpr double FAR_OUTSIDE = 1.0e6;
    // Negated so that a value that is not a number also gives 0; the bound keeps the conversion
    // below within 32 bits.
    if (!(std::fabs(value) < FAR_OUTSIDE)) return 0;
    return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace kv
