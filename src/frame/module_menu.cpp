/*
 * Copies a loaded menu into a ModuleMenu and passes its prompt, number, keys and counts to the
 * keyword readers. fetch_menu has to succeed before a menu is read. Entries count from 1 to k + s
 * + m, and item 0 means that no entry was chosen.
 */
#include "frame/module_menu.h"

#include <algorithm>

#include "frame/command_state.h"
#include "frame/keywords.h"

namespace kv {

// With k = 3, s = 1 and m = 2, items 1 to 6 give their own text, while 0 and 7 give the prompt.
// The view is into this menu, so it must not outlive it.
std::string_view ModuleMenu::text(std::int32_t item) const {
    return item >= 1 && item <= k + s + m ? texts(static_cast<std::size_t>(item)).view() : prompt.view();
}

bool ModuleMenu::unavailable(std::int32_t item) const {
    return item >= 1 && item <= k + s + m && texts(static_cast<std::size_t>(item)).at(1) == '#';
}

bool MenuAnswer::is_text() const { return kind == READ_QUOTED_TEXT; }
bool MenuAnswer::is_number() const { return kind == READ_NUMBER; }
// The kind alone is not enough, as an unrecognised word also has kind READ_KEYWORD, with item 0.
bool MenuAnswer::is_keyword() const { return kind == READ_KEYWORD && item != 0; }

bool fetch_menu(std::int32_t number, std::string_view prompt, ModuleMenu& menu) {
    // Copied in place (a menu not loaded leaves MENU as it was); the places
    // past the menu's entries are blank, as in a new menu.
    SGUGMN(number, menu.keys, menu.k, menu.s, menu.m, menu.texts);
    if (command_state().ERROR_CODE != 0) return false;
    // Without this, a 5-entry menu fetched over a 12-entry one would keep old entries 6 to 12. The
    // lower bound of 0 is applied before the unsigned conversion, so the loop starts at 1 or
    // later.
    for (std::size_t i = static_cast<std::size_t>(std::max(menu.k + menu.s + menu.m, 0)) + 1;
         i <= MENU_TABLES::MAX_MENU_ENTRIES; ++i) {
        menu.keys(i).blank();
        menu.texts(i).blank();
    }
    menu.number = number;
    menu.prompt = prompt;
    return true;
}

std::int32_t read_menu_keyword(const ModuleMenu& menu, std::int32_t& bracketed, FText<60>& argument) {
    std::int32_t item = 0;
    SGUKMT(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, item, bracketed,
           argument);
    return item;
}

std::int32_t read_menu_keyword(const ModuleMenu& menu) {
    std::int32_t bracketed = 0;
    FText<60> argument;
    return read_menu_keyword(menu, bracketed, argument);
}

MenuAnswer read_menu_answer(const ModuleMenu& menu) {
    MenuAnswer a;
    a.kind = READ_KEYWORD;
    SGUSND(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, a.item, a.kind, a.text,
           a.value, a.bracketed, a.argument);
    return a;
}

MenuAnswer read_menu_answer_single(const ModuleMenu& menu) {
    MenuAnswer a;
    // SGUSNM fills a float, widened afterwards: 0.1 arrives as about 0.100000001, not as the
    // double 0.1.
    float value = 0.0f;
    SGUSNM(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, a.item, a.kind, a.text,
           value, a.bracketed, a.argument);
    a.value = value;
    return a;
}

void reject_unknown_word(const ModuleMenu& menu) {
    std::int32_t match = 0, bracketed = 0;
    FText<60> argument;
    // Called for its report alone; the match and the bracket results are dropped.
    SGKMTX(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, match, bracketed,
           argument);
    command_state().ERROR_CODE = 0;
}

}  // namespace kv
