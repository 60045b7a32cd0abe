// A module's menus as its driver reads them: a menu copied out of the loaded
// menu files with the prompt it is read with, its entries read as keywords
// (SGUKMT) or as answers (SGUSND, SGUSNM: an entry, a number or a text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/keywords.h"
#include "frame/menus.h"

namespace kv {

/// A menu as shown: its keys, texts and counts, and the prompt it is read with.
struct ModuleMenu {
    std::int32_t number = 0;
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts{};
    std::int32_t k = 0, s = 0, m = 0;
    FText<80> prompt;
};

/// An answer to a prompt: READ_QUOTED_TEXT with TEXT, READ_KEYWORD with
/// ITEM (0: nothing matched, the word is left to be read again),
/// READ_NUMBER with VALUE.
struct MenuAnswer {
    std::int32_t kind = READ_KEYWORD;
    std::int32_t item = 0;
    std::string text;
    double value = 0.0;
    std::int32_t bracketed = 0;
    FText<60> argument;
};

/// Copies menu NUMBER out of the loaded menus into MENU with PROMPT; false
/// (ERROR_CODE 2630, MENU unchanged) when it is not loaded.
bool fetch_menu(std::int32_t number, std::string_view prompt, ModuleMenu& menu);

/// The text of entry ITEM of MENU (the prompt of what it leads to); the
/// menu's prompt for an item outside it.
std::string_view menu_entry_text(const ModuleMenu& menu, std::int32_t item);

/// A keyword of MENU (SGUKMT); BRACKETED and ARGUMENT what stood in brackets after it.
std::int32_t read_menu_item(const ModuleMenu& menu, std::int32_t& bracketed, FText<60>& argument);
std::int32_t read_menu_item(const ModuleMenu& menu);

/// An answer at MENU read with SGUSND (a double-precision number).
MenuAnswer read_menu_value(const ModuleMenu& menu);

/// An answer at MENU read with SGUSNM (a single-precision number).
MenuAnswer read_menu_value_single(const ModuleMenu& menu);

}  // namespace kv
