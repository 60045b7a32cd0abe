/*
 * Fetches a menu by number into the caller's ModuleMenu, then reads keywords or mixed answers at
 * it. Readers take the menu as constant and return their result by value, while a failed fetch
 * shows in the shared ERROR_CODE.
 */
#include "frame/module_menus.h"

#include "frame/command_state.h"

namespace kv {

bool fetch_menu(std::int32_t number, std::string_view prompt, ModuleMenu& menu) {
    // A fresh copy has blank places after the last entry and leaves MENU untouched on failure.
    // PROMPT is stored before MENU is overwritten, so it may be a view of MENU's own text.
    ModuleMenu copy;
    SGUGMN(number, copy.keys, copy.k, copy.s, copy.m, copy.texts);
    if (command_state().ERROR_CODE != 0) return false;
    copy.number = number;
    copy.prompt = prompt;
    menu = copy;
    return true;
}

// Item 0, an answer that matched nothing, gives the prompt.
std::string_view menu_entry_text(const ModuleMenu& menu, std::int32_t item) {
    return item >= 1 && item <= menu.k + menu.s + menu.m ? menu.texts(static_cast<std::size_t>(item)).view()
                                                           : menu.prompt.view();
}

std::int32_t read_menu_item(const ModuleMenu& menu, std::int32_t& bracketed, FText<60>& argument) {
    std::int32_t item = 0;
    SGUKMT(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, item, bracketed,
           argument);
    return item;
}

std::int32_t read_menu_item(const ModuleMenu& menu) {
    std::int32_t bracketed = 0;
    FText<60> argument;
    return read_menu_item(menu, bracketed, argument);
}

MenuAnswer read_menu_value(const ModuleMenu& menu) {
    MenuAnswer a;
    SGUSND(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, a.item, a.kind, a.text,
           a.value, a.bracketed, a.argument);
    return a;
}

MenuAnswer read_menu_value_single(const ModuleMenu& menu) {
    MenuAnswer a;
    float value = 0.0f;
    SGUSNM(menu.prompt.view(), menu.number, KeywordList(menu.keys), menu.k, menu.s, menu.m, a.item, a.kind, a.text,
           value, a.bracketed, a.argument);
    // Widening adds no digits: the value keeps single precision.
    a.value = value;
    return a;
}

}  // namespace kv
