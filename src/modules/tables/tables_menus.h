// Menus of the tables module as its routines read them: a menu copied out of
// the loaded menu file with the prompt it is read with, its entries read as
// keywords (SGUKMT) or as answers (SGUSNM: an entry, a number or a text),
// and the messages of the module's codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/menus.h"

namespace kv {

/// A menu as the module shows it: keys, texts and counts, and its prompt.
struct MODULE_MENU {
    std::int32_t NUMBER = 0;
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> KEYS{};
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> TEXTS{};
    std::int32_t K = 0, S = 0, M = 0;
    FText<80> PROMPT;

    std::int32_t entries() const { return K + S + M; }
    /// The text of entry ITEM; the prompt for an item outside the menu.
    std::string_view text(std::int32_t item) const;
};

/// An answer to a prompt: READ_QUOTED_TEXT with TEXT (at most 120
/// characters), READ_KEYWORD with ITEM (0: nothing matched, the word is left
/// to be read again), READ_NUMBER with VALUE.
struct PROMPT_ANSWER {
    std::int32_t KIND = 0;
    std::int32_t ITEM = 0;
    std::string TEXT;
    float VALUE = 0.0f;
    std::int32_t BRACKETED = 0;
    FText<60> ARGUMENT;
};

/// Copies menu NUMBER of the loaded menus into MENU with PROMPT; false
/// (ERROR_CODE 2630, MENU unchanged) when it is not loaded.
bool fetch_menu(std::int32_t number, std::string_view prompt, MODULE_MENU& menu);

/// A keyword of MENU read with SGUKMT; BRACKETED and ARGUMENT what stood in brackets.
std::int32_t read_menu_item(const MODULE_MENU& menu, std::int32_t& bracketed, FText<60>& argument);
std::int32_t read_menu_item(const MODULE_MENU& menu);

/// An answer at MENU read with SGUSNM.
PROMPT_ANSWER read_answer(const MODULE_MENU& menu);

/// Shows error CODE: its message line after one blank on MESSAGE_UNIT;
/// ERROR_CODE is 0 afterwards.
void show_message(int code);

}  // namespace kv
