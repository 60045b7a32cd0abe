/*
 * Takes a private copy of a loaded menu and reads the user's input against it. A successful
 * fetch_menu comes first, because the readers hand the copy's number, keys and counts on to the
 * frame routines. Failures travel through the shared ERROR_CODE, which show_message prints and
 * clears.
 */
#include "modules/tables/tables_menus.h"

#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/messages.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Answer texts are kept to this width.
constexpr std::size_t ANSWER_WIDTH = 120;

}  // namespace

std::string_view MODULE_MENU::text(std::int32_t item) const {
    // With K + S + M = 5, items 1 to 5 give their own texts, while 0 and 6 give the prompt.
    return item >= 1 && item <= entries() ? TEXTS(static_cast<std::size_t>(item)).view() : PROMPT.view();
}

bool fetch_menu(std::int32_t number, std::string_view prompt, MODULE_MENU& menu) {
    MODULE_MENU copy;
    SGUGMN(number, copy.KEYS, copy.K, copy.S, copy.M, copy.TEXTS);
    // The code stays set for the caller, and the half-filled copy is dropped.
    if (command_state().ERROR_CODE != 0) return false;
    copy.NUMBER = number;
    copy.PROMPT = prompt;
    menu = copy;
    return true;
}

std::int32_t read_menu_item(const MODULE_MENU& menu, std::int32_t& bracketed, FText<60>& argument) {
    std::int32_t item = 0;
    SGUKMT(menu.PROMPT.view(), menu.NUMBER, KeywordList(menu.KEYS), menu.K, menu.S, menu.M, item, bracketed,
           argument);
    return item;
}

std::int32_t read_menu_item(const MODULE_MENU& menu) {
    std::int32_t bracketed = 0;
    FText<60> argument;
    return read_menu_item(menu, bracketed, argument);
}

PROMPT_ANSWER read_answer(const MODULE_MENU& menu) {
    PROMPT_ANSWER a;
    SGUSNM(menu.PROMPT.view(), menu.NUMBER, KeywordList(menu.KEYS), menu.K, menu.S, menu.M, a.ITEM, a.KIND, a.TEXT,
           a.VALUE, a.BRACKETED, a.ARGUMENT);
    if (a.TEXT.size() > ANSWER_WIDTH) a.TEXT.resize(ANSWER_WIDTH);
    return a;
}

void show_message(int code) {
    COMMAND_STATE& cs = command_state();
    // SGUEMS takes no argument, so the code must be in the command state before the call.
    cs.ERROR_CODE = code;
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
    cs.ERROR_CODE = 0;
}

}  // namespace kv
