/*
 * Shows error messages and free text on the screen unit and reads one choice at the module menu.
 * The message helpers work through the shared COMMAND_STATE: the code goes into ERROR_CODE, SGUEMS
 * turns it into MESSAGE_LINE, and the code stays set until someone clears it, as item_error_exit
 * and error_display do after showing it.
 */
#include "modules/calculation/command_support.h"

#include <algorithm>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"
#include "frame/user_commands.h"
#include "interface/results_file.h"

namespace kv {

std::string message_line(std::int32_t code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    return cs.MESSAGE_LINE.str();
}

void show_message_line(std::int32_t code) {
    const std::string line = message_line(code);
    screen_free(trim_right(line));
}

std::string number_shown(double v) {
    const FText<20> t = SGUDTC(v);
    const std::string_view text = t.trimmed();
    // For an all-blank text find_first_not_of gives npos; the limit to size() makes substr return
    // an empty string instead of throwing.
    return std::string(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

void screen_free(std::string_view text) { unit_write_line(command_state().SCREEN_UNIT, " " + std::string(text)); }

void report_error_store() {
    if (RESULTS_FILE() > 0) LOG_ERROR(RESULTS_FILE());
    WRITE_ERROR();
}

void item_error_exit() {
    COMMAND_STATE& cs = command_state();
    SGUEBF();
    show_message_line(cs.ERROR_CODE);
    unit_write_line(cs.SCREEN_UNIT, "");
    report_error_store();
    cs.ERROR_CODE = 0;
}

namespace {

constexpr int NUMBER_FOR_ITEM = 2612;
constexpr int ITEM_MARKED_UNAVAILABLE = 2640;

/// The rest of the line dropped, the message of ERROR_CODE shown, the code cleared.
void error_display() {
    COMMAND_STATE& cs = command_state();
    SGUEBF();
    show_message_line(cs.ERROR_CODE);
    cs.ERROR_CODE = 0;
}

}  // namespace

bool read_module_item(const ModuleMenu& menu, std::int32_t& item) {
    COMMAND_STATE& cs = command_state();
    const MenuAnswer a = read_menu_answer(menu);
    item = a.item;
    if (a.is_text()) {
        MYMAC(a.text, item);
        if (cs.ERROR_CODE != 0) {
            note_refused_word();
            error_display();
        }
        // False even when the user command succeeded: it has already run, so the caller has no
        // entry to carry out.
        return false;
    }
    if (!a.is_number() && item == 0) {
        reject_unknown_word(menu);
        return false;
    }
    if (a.is_number()) cs.ERROR_CODE = NUMBER_FOR_ITEM;
    else if (menu.unavailable(item)) cs.ERROR_CODE = ITEM_MARKED_UNAVAILABLE;
    if (cs.ERROR_CODE == 0) return true;
    note_refused_word();
    error_display();
    return false;
}

}  // namespace kv
